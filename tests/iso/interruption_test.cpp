// The interruption point of ISO 1: saving it at a cycle stop, and the return of the axes to it
// that a cycle start performs first, against a recording axes object.
#include <atomic>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class Interruption : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    ASSERT_EQ(axes().Init_Module(1, 1.0), 1);
    // The axes' cycle answers the channel's requests: the ticks only count, Drive runs it.
    ChannelSetup::StartCycleOnFieldBus();
    for (int a = 0; a < 8; ++a) {
      axes().SetAxisParam(a, axs::SLOT, a);  // one slot per axis
      axes().SetAxisParam(a, axs::FOLLOWING_ALARM,
                          0.0);  // no following-error alarm: the axis is returned
      axes().SetAxisParam(a, axs::IN_POSITION, 0.0);  // no in-position test: the rig has no drives
      SetAxisValues(a, {{58, 8000.0}, {28, 1000.0}, {29, 3000.0}, {30, 100.0}, {31, 200.0}});
    }
    SetGen(89, 5.0);
    axes().SetMoveObserver(&Record, this);
    // A run held by a cycle stop.
    ChannelSetup::StartRunHere(*ch);
    ch->ResetState(-1, 0, 1, 0);
    ch->CycleStop();
    g_CNC.Plc().SetFlagBit(3, 0, 1);
  }
  void TearDown() override {
    axes().SetMoveObserver(nullptr, nullptr);
    BlockFixture::TearDown();
  }
  static void Record(void* context, const AxesMoveRequest& r) {
    static_cast<Interruption*>(context)->moves.push_back(r);
  }
  static AXES_Module& axes() { return g_CNC.Axes(); }
  // Runs fn on a worker while the clock and the axes' cycle run at full override; a worker
  // that does not end is aborted, so that a failing test does not hang.
  int Worker(const std::function<int()>& fn) {
    int r = -1;
    AxesInputRecord input{};
    for (int k = 0; k < 6; ++k) input.overrideSelector[k] = input.overrideMax[k] = 100.0;
    PlayOptions o;
    o.input = &input;
    o.abortOnRunAway = ch;
    Play([&] { r = fn(); }, o);
    return r;
  }
  // The targets and feeds that reached machine axis a.
  std::vector<std::pair<double, double>> MovesOf(int a) const {
    std::vector<std::pair<double, double>> out;
    for (const AxesMoveRequest& r : moves)
      for (int k = 0; k < r.n; ++k)
        if (r.axes[k] == a) out.push_back({r.targets[k], r.feed});
    return out;
  }
  // Saves the point at 0 and leaves the axes at the given positions.
  void SaveAndMoveAway(const std::vector<double>& at) {
    ASSERT_EQ(Worker([&] { return ch->SaveInterruptionPoint(); }), 1);
    for (size_t a = 0; a < at.size(); ++a)
      Worker([&] {
        axes().SetAxisActualPosition(static_cast<int>(a), at[a]);
        // the position is taken over by the axes' cycle
        for (int k = 0; k < 100 && axes().GetAxisPosition(static_cast<int>(a)) != at[a]; ++k)
          g_CNC.WaitAxesCycle();
        return 0;
      });
    g_CNC.Plc().SetTemporary(59, 0);  // the PLC program has counted it down
    moves.clear();
  }
  std::vector<AxesMoveRequest> moves;
};

TEST_F(Interruption, CycleStartReturnsToTheSavedPointFirst) {
  SetGen(43, 8.0);  // axis 3 stays where it is
  axes().SetAxisParam(0, axs::REFERENCE_DIAMETER, 40.0);
  SaveAndMoveAway({50.0, 2.0, 0.000001, 30.0});
  EXPECT_EQ(axes().GetAxisParam(0, axs::REFERENCE_DIAMETER), 0.0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(3, 0), 0);
  ch->RequestReturnToInterruption();
  ASSERT_EQ(Worker([] { return g_CNC.ExecChannelEvent(1, 10021); }), 1);

  // Farther than GEN 89: two approach moves at the speed of AXIS 29, then the last stretch.
  std::vector<std::pair<double, double>> x = MovesOf(0);
  ASSERT_EQ(x.size(), 3u);
  EXPECT_NEAR(x[0].first, 5.0, 1e-9);
  EXPECT_NEAR(x[1].first, 5.001, 1e-9);
  EXPECT_NEAR(x[2].first, 0.0, 1e-9);
  EXPECT_EQ(x[0].second, 3000.0);
  EXPECT_EQ(x[2].second, 1000.0);
  // Closer than GEN 89: only the final move.
  std::vector<std::pair<double, double>> y = MovesOf(1);
  ASSERT_EQ(y.size(), 1u);
  EXPECT_NEAR(y[0].first, 0.0, 1e-9);
  EXPECT_TRUE(MovesOf(2).empty());  // within rounding
  EXPECT_TRUE(MovesOf(3).empty());  // excluded by GEN 43

  EXPECT_EQ(ch->IsInterruptionSaved(), 0);
  EXPECT_EQ(ch->IsReturnToInterruptionRequested(), 0);
  EXPECT_EQ(ch->IsCycleStarted(), 0);  // the return does not start the cycle
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(3, 0), 1);
  EXPECT_EQ(axes().GetAxisParam(0, axs::REFERENCE_DIAMETER), 40.0);
}

TEST_F(Interruption, CycleStartWithoutRequestLeavesThePoint) {
  SaveAndMoveAway({10.0});
  ASSERT_EQ(Worker([] { return g_CNC.ExecChannelEvent(1, 10021); }), 1);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(ch->IsInterruptionSaved(), 1);
  EXPECT_EQ(ch->IsCycleStarted(), 0);
}

TEST_F(Interruption, ManualLimitsKeepTheAxisOnItsSide) {
  axes().SetAxisParam(0, axs::SW_LIMIT_MINUS, -100.0);
  axes().SetAxisParam(1, axs::SW_LIMIT_PLUS, 100.0);
  SetGen(43, 2.0);  // axis 1 excluded
  SaveAndMoveAway({10.0, 10.0});
  ch->PrepareAxisReturn(0);
  EXPECT_EQ(axes().GetAxisParam(0, axs::SW_LIMIT_MINUS), 0.0);
  ch->PrepareAxisReturn(1);
  EXPECT_EQ(axes().GetAxisParam(1, axs::SW_LIMIT_PLUS), 100.0);
  ch->RestoreAxisReturnSettings(0);
  EXPECT_EQ(axes().GetAxisParam(0, axs::SW_LIMIT_MINUS), -100.0);
}

TEST_F(Interruption, SavingIsRefusedWhileTheStateDoesNotAllowAReturn) {
  ch->CycleStart();
  EXPECT_EQ(Worker([&] { return ch->SaveInterruptionPoint(); }), 0);
  ch->CycleStop();
  g_CNC.Plc().SetFlagBit(3, 0, 0);
  EXPECT_EQ(Worker([&] { return ch->SaveInterruptionPoint(); }), 0);
  g_CNC.Plc().SetFlagBit(3, 0, 1);
  ASSERT_NE(axes().StartAxisCoupling(0, 1, 0, 1.0, 1.0), 0);
  Worker([] {
    g_CNC.WaitAxesCycle();
    return 0;
  });
  ASSERT_EQ(axes().IsAxisCoupled(1), 1);
  EXPECT_EQ(Worker([&] { return ch->SaveInterruptionPoint(); }), 0);
  EXPECT_EQ(ch->IsInterruptionSaved(), 0);
  for (int k = 0; k < CHANNEL_AXES; ++k)
    EXPECT_EQ(IsoChannelProbe::Interruption(*ch).m_Interruption.axisSaved[k], 0);
}

}  // namespace
