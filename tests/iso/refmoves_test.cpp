// Reference-point moves G28/G29 and the approach to the tool-change position, recorded on the
// axes object.
#include <map>

#include "motion/AxisSettings.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class RefMoves : public PositioningFixture {
 protected:
  // Last target per machine axis.
  std::map<int, double> Targets() const {
    std::map<int, double> t;
    for (const AxesMoveRequest& r : moves)
      for (int i = 0; i < r.n; ++i) t[r.axes[i]] = r.targets[i];
    return t;
  }
  int G28(BlockWord* w, int code, int wait) {
    int r = -1;
    Do([&] { r = ch->ExecuteG28G29(w, code, wait); });
    return r;
  }
};

TEST_F(RefMoves, G28GoesToTheFirstReferencePointWhateverTheScale) {
  SetAxis(0, 76, 120.0);
  SetAxis(2, 76, -40.0);
  SetUpLine(*ch, "G51 X2");
  SetUpLine(*ch, "G58 X5");
  ch->SetMirrorMode(1);
  ASSERT_EQ(Exec("G28 X0 Z0"), 0);
  std::map<int, double> targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_DOUBLE_EQ(targets[0], 120.0);
  EXPECT_DOUBLE_EQ(targets[2], -40.0);
  // Scale, offset and mirror come back.
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisScale[0], 2.0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisOffset[0], 5.0);
  EXPECT_EQ(IsoChannelProbe::MirrorRotation(*ch).m_MirrorState[0], 1);
}

TEST_F(RefMoves, ValueIsAddedToTheReferencePoint) {
  SetAxis(0, 76, 120.0);
  SetAxis(0, 77, 300.0);
  ASSERT_EQ(Exec("G28 X5"), 0);
  EXPECT_DOUBLE_EQ(Targets()[0], 125.0);
  ASSERT_EQ(Exec("G29 X-10"), 0);
  EXPECT_DOUBLE_EQ(Targets()[0], 290.0);
}

TEST_F(RefMoves, BadBlocksMoveNothing) {
  EXPECT_EQ(Exec("G28"), 3);
  struct Case {
    const char* letters;
    int code;
  } cases[] = {{"XYZCAB", 28}, {"Q", 28}, {"X", 30}};  // six axes, no axis, no reference code
  for (const Case& c : cases) {
    BlockWord w[BLOCK_WORDS];
    w[0] = {0, 'G', 28.0};
    int n = 0;
    for (const char* l = c.letters; *l; ++l) w[++n] = {0, static_cast<uint8_t>(*l), 0.0};
    SetWordCount(w, n + 1);
    EXPECT_EQ(G28(w, c.code, 1), 3) << c.letters;
  }
  EXPECT_TRUE(moves.empty());
}

TEST_F(RefMoves, SkippedDuringASearchButRunAsAnImmediateCommand) {
  SetAxis(1, 76, 50.0);
  ch->ResetState(1, 0, 1, 1);  // a run searching for line 1
  ASSERT_EQ(Exec("G28 Y0"), 0);
  EXPECT_TRUE(moves.empty());
  ch->ResetState(-1, 0, 1, 1);  // the immediate line runs outside the search
  EXPECT_EQ(G28(ch->GetBlockWords(), 28, 0), 0);
  EXPECT_DOUBLE_EQ(Targets()[1], 50.0);
}

TEST_F(RefMoves, FrameIsResetForTheMoveAndSetUpAgain) {
  // Frame requests are answered by the axes' cycle that the test drives; the machine's cycle
  // stays off, so the tick itself only counts time.
  SetAxis(0, 76, 10.0);
  ASSERT_EQ(g_CNC.Axes().AddFrameTransform(0, 2, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  int applied = 0;
  Do([&] { applied = g_CNC.Axes().ApplyFrame(0); });
  ASSERT_EQ(applied, 1);
  ASSERT_EQ(g_CNC.Axes().IsFrameActive(0), 1);
  ASSERT_EQ(Exec("G28 X0"), 0);
  EXPECT_DOUBLE_EQ(Targets()[0], 10.0);  // no frame offset in the target
  EXPECT_EQ(g_CNC.Axes().IsFrameActive(0), 1);
}

TEST_F(RefMoves, ToolChangeApproachInHomingOrder) {
  SetGen(88, 0x100);
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  SetGen(71, 3);
  SetGen(72, 2);  // Z first, then X, then C
  SetGen(73, 0);
  SetGen(74, 3);
  for (int m : {0, 2, 3}) {
    SetAxis(m, 92, 1);
    g_CNC.Axes().SetAxisParam(m, axs::FOLLOWING_ALARM, 1.0);
    g_CNC.Axes().SetAxisParam(m, axs::IN_POSITION, 0.01);
  }
  SetAxis(2, 76, -5.0);
  SetAxis(0, 76, 0.0);   // no reference point: skipped
  SetAxis(3, 76, 90.0);
  SetAxis(3, 16, 1.0);   // rotary: skipped
  int r = -1;
  Do([&] { r = ch->MoveToToolChangePosition(); });
  EXPECT_EQ(r, 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].axes[0], 2);
  EXPECT_DOUBLE_EQ(moves[0].targets[0], -5.0);
  // Not configured: nothing at all.
  moves.clear();
  g_CNC.Plc().SetFlagBit(1, 7, 0);
  Do([&] { r = ch->MoveToToolChangePosition(); });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(moves.empty());
}

}  // namespace
