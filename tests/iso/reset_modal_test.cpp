// The reset of the modal state at a program end, and the source line a channel shows while its
// axes run the moves of earlier blocks.
#include <atomic>
#include <thread>

#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class ResetModal : public PositioningFixture {
 protected:
  // Modal state as a program leaves it: a drilling cycle, compensation, mirror, rotation,
  // scales, offsets and a rotary axis on a diameter.
  void DirtyModalState() {
    ch->SetActiveCycle(191);
    ASSERT_EQ(StartCompensation("G41"), 0);
    IsoChannelProbe::Modal(*ch).m_ModalWords[0] = 4;
    IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection = 1;
    ch->SetMirrorMode(1);
    ch->SetRotationMode(1);
    SetUpLine(*ch, "G51 X2 Y2 Z2 C2 A2 B2 U2 W2");
    SetUpLine(*ch, "G58 X5 Y5 Z5 C5 A5 B5 U5 W5");
    ch->SetRotaryAxisDiameter(C, 50.0);
  }
  void ExpectModalDefaults(IsoChannel& c) {
    EXPECT_EQ(IsoChannelProbe::Modal(c).m_ActiveCycle, 80);
    EXPECT_EQ(IsoChannelProbe::RadiusComp(c).m_RadiusCompCode, 40);
    EXPECT_EQ(IsoChannelProbe::Modal(c).m_ModalWords[0], -1);
    EXPECT_EQ(IsoChannelProbe::RadiusComp(c).m_ProfileCollection, 0);
    EXPECT_EQ(IsoChannelProbe::MirrorRotation(c).m_MirrorState[0], 0);
    EXPECT_EQ(IsoChannelProbe::MirrorRotation(c).m_RotationState[0], 0);
    for (int a = 0; a < CHANNEL_AXES; ++a) {
      EXPECT_EQ(IsoChannelProbe::Modal(c).m_AxisScale[a], 1.0) << a;
      EXPECT_EQ(IsoChannelProbe::Modal(c).m_AxisOffset[a], 0.0) << a;
      EXPECT_EQ(IsoChannelProbe::Feeds(c).m_RotaryDiameter[a], 0.0) << a;
    }
  }
};

// On an ISO channel the reset also leaves program mode, clears the frame, takes the rotary
// diameter off the axis and restores the planner settings, after half a second.
TEST_F(ResetModal, IsoChannelResetsTheAxesToo) {
  AXES_Module& axes = g_CNC.Axes();
  // Frame requests are answered by the axes' cycle that the test drives.
  SetGen(35, 0.02);
  DirtyModalState();
  ASSERT_EQ(axes.GetAxisParam(C, axs::REFERENCE_DIAMETER), 50.0);
  ASSERT_EQ(axes.AddFrameTransform(X, 2, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  int entered = 0, applied = 0;
  Do([&] {
    applied = axes.ApplyFrame(X);
    entered = ch->EnterProgramMode(X, 0, 1);
    axes.SetAxisParam(X, axs::TOLERANCE, 0.5);
  });
  ASSERT_EQ(applied, 1);
  ASSERT_EQ(entered, 1);
  ASSERT_EQ(axes.IsProgramMode(X), 1);
  ASSERT_EQ(axes.IsFrameActive(X), 1);
  int32_t start = 0, end = 0;
  Do([&] {
    start = g_CNC.GetTimeMs();
    ch->ResetModalState();
    end = g_CNC.GetTimeMs();
  });
  ExpectModalDefaults(*ch);
  EXPECT_GE(end - start, 500);
  EXPECT_EQ(axes.IsProgramMode(X), 0);
  EXPECT_EQ(axes.IsFrameActive(X), 0);
  EXPECT_EQ(axes.GetAxisParam(C, axs::REFERENCE_DIAMETER), 0.0);
  EXPECT_DOUBLE_EQ(axes.GetAxisParam(X, axs::TOLERANCE), 0.02);
}

// M30 of the block executor ends the program with this reset.
TEST_F(ResetModal, M30ResetsTheModalState) {
  ch->ResetState(-1, 0, 1, 1);  // a started run
  DirtyModalState();
  ASSERT_EQ(Exec("M30"), 0);
  ExpectModalDefaults(*ch);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(C, axs::REFERENCE_DIAMETER), 0.0);
}

// The graphic channel touches no axis; a program that ends inside a called program takes the
// plane of the simulated ISO channel again.
TEST_F(ResetModal, GraphicChannelReloadsThePlaneInsideACall) {
  for (int n : {65, 69, 66, 67, 68}) SetGen(n, n == 66 ? -1 : n - 64);        // 1 5 -1 3 4
  for (int n : {523, 527, 524, 525, 526}) SetGen(n, n == 524 ? -1 : n - 522);  // 1 5 -1 3 4
  SetGen(65, 2);
  SetGen(523, 0);
  struct Case {
    int iso, depth;
    int tool, fourth, sign, plane1, plane2;
  } cases[] = {
      {1, 1, 2, 5, -1, 3, 4},   {2, 2, 0, 5, -1, 3, 4},
      {3, 1, -1, -1, 1, -1, -1}, {1, 0, 6, 6, 6, 6, 6},  // no call open: unchanged
  };
  const double diameter = g_CNC.Axes().GetAxisParam(C, axs::REFERENCE_DIAMETER);
  for (const Case& c : cases) {
    IsoChannel& g = Open(CH_GRAPHIC, c.iso);
    // Axis roles no reset gives (the channels simulated have no such axes), and the calls open.
    IsoChannelProbe::Axes(g).m_ToolAxis = IsoChannelProbe::Axes(g).m_SecondLengthAxis =
        IsoChannelProbe::Axes(g).m_ToolAxisSign = IsoChannelProbe::Axes(g).m_PlaneAxis1 =
            IsoChannelProbe::Axes(g).m_PlaneAxis2 = 6;
    for (int k = 0; k < c.depth; ++k) ASSERT_EQ(g.PushCallFrame(ExecutionPosition{}, 0), 1);
    g.SetActiveCycle(191);
    g.SetRotaryAxisDiameter(C, 50.0);
    g.ResetModalState();
    while (g.PopCallFrame()) {
    }
    EXPECT_EQ(IsoChannelProbe::Modal(g).m_ActiveCycle, 80);
    EXPECT_EQ(IsoChannelProbe::Feeds(g).m_RotaryDiameter[C], 0.0);
    EXPECT_EQ(g.GetThirdAxis(), c.tool) << c.iso << "/" << c.depth;
    EXPECT_EQ(g.GetFourthAxis(), c.fourth) << c.iso << "/" << c.depth;
    EXPECT_EQ(g.GetToolAxisDirection(), c.sign) << c.iso << "/" << c.depth;
    EXPECT_EQ(g.GetPlaneAxis1(), c.plane1) << c.iso << "/" << c.depth;
    EXPECT_EQ(g.GetPlaneAxis2(), c.plane2) << c.iso << "/" << c.depth;
  }
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(C, axs::REFERENCE_DIAMETER),
            diameter);  // the graphic channel moves no axis
}

// While the first axis runs the segment of an earlier block, the channel shows that block's
// line; once it stands, the line of the position. The graphic channel, whose axis letters are
// those of the machine, shows its own position all the time.
TEST_F(ResetModal, CurrentSourceLineFollowsTheMovingAxis) {
  const std::vector<std::string> lines = {"G1 X1", "G1 X2", "G1 X3", "G1 X4"};
  IsoChannel& graphic = Open(CH_GRAPHIC, 1);
  ASSERT_EQ(graphic.GetMachineAxis(0), X);
  for (IsoChannel* c : {ch, &graphic}) {
    Load(*c, SLOT_MAIN, lines);
    ASSERT_EQ(c->CompileProgram(SLOT_MAIN, 0, 0), 0);
  }
  ch->SetExecutionPosition(3, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  graphic.SetExecutionPosition(2, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  EXPECT_EQ(ch->GetCurrentSourceLine(), 3);
  // The line the move is tagged with
  ch->GetPathRecord()->sourceLine = 1;
  int seen = -1, graphicSeen = -1;
  std::atomic<bool> read{false};
  // Well into the segment the clock waits for the reads: a run on a busy host (or a fast build)
  // ended the move before the worker got round to them.
  eachTick = [&] {
    while (g_CNC.Axes().GetAxisPosition(X) >= 5.0 && !read) std::this_thread::yield();
  };
  Do([&] {
    ch->MoveAxis(0, 500.0, 100.0, 100.0, 20.0);
    while (g_CNC.Axes().GetAxisPosition(X) < 5.0) Sleep(0);
    seen = ch->GetCurrentSourceLine();
    graphicSeen = graphic.GetCurrentSourceLine();
    read = true;
    ch->WaitAxisMotionEnd(0, 1);
  });
  eachTick = nullptr;
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0].block, 1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(graphicSeen, 2);
  EXPECT_EQ(ch->GetCurrentSourceLine(), 3);
}

}  // namespace
