// The controller's CycleChannel forwards each call to the ISO channel it was made on: every
// quantity set apart in the channel's state, then read back (or set) through the forwards, so
// that a forward to a neighbouring call of the channel reads or changes the wrong value.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/EngineCycleChannel.h"
#include "core/OperatorDisplay.h"
#include "iso/CycleTable.h"
#include "app/EngineCycleMachine.h"
#include "tests/cycles/CycleChannelFake.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

// The operator display of the pocket engine's channel alone, installed while it lives.
struct PocketDisplay : OperatorDisplay {
  PocketDisplay() { InstallOperatorDisplay(this); }
  ~PocketDisplay() override { InstallOperatorDisplay(nullptr); }
  void SetPocketChannel(int32_t kind) override { kinds.push_back(kind); }
  std::vector<int32_t> kinds;
};

class CycleChannelForwards : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    g = &Open(3, 1);
    // Each quantity its own value, none shared with a neighbour of like meaning.
    ChannelFeedState& f = IsoChannelProbe::Feeds(*g);
    f.m_RapidFeed = 6001.0;
    f.m_ProgrammedFeed = 502.0;
    f.m_RampValue = 203;
    f.m_WorkRampValue = 104;
    f.m_FeedPerRevMode = 5;
    f.m_SpindleSpeed = 1206;
    ChannelModalState& m = IsoChannelProbe::Modal(*g);
    m.m_WaitMode = 7;
    m.m_AbsoluteMode = 0;
    m.m_PlaneCode = 19;
    m.m_ActiveCycle = 83;
    m.m_AxisRecords[0].end = 12.5;
    ChannelMirrorRotation& mr = IsoChannelProbe::MirrorRotation(*g);
    mr.m_MirrorState[0] = 8;
    mr.m_RotationState[0] = 9;
    mr.m_RotationAngle = 31.5;
    ChannelToolState& t = IsoChannelProbe::Tools(*g);
    t.m_ToolNumber = 12;
    t.m_Corrector = 13;
    t.m_ActiveOrigin = 2;
    ChannelAxisConfig& a = IsoChannelProbe::Axes(*g);
    a.m_MaxToolNumber = 14;
    a.m_PlaneExtraAxis = 21;
    a.m_SpindleAxis = 22;
    a.m_SpindleSelect = 23;
    a.m_SpindleOptions = 24;
    a.m_ToolAxisSign = -1;
    ChannelSearchState& s = IsoChannelProbe::Search(*g);
    s.m_CoolantRecord = 25;
    s.m_SpindleRecord = 26;
    IsoChannelProbe::Position(*g).m_CallDepth = 3;
    g->SetVariable(40, 41.25);
    g->SetVariable(41, 42.75);
    // Origin 2 shifts machine axis 0: machine and program positions differ by it.
    g_CNC.SetParam(PAR_ORIGIN, 1, g->GetMachineAxis(0), 4.0);
  }

  IsoChannel* g = nullptr;
};

// The getters: what the forward answers, and the channel's own state it must show.
TEST_F(CycleChannelForwards, GettersReadTheirOwnState) {
  EngineCycleChannel c(*g);
  const struct {
    const char* name;
    std::function<double()> read;
    double expected;
  } cases[] = {
      {"GetRapidFeed", [&] { return c.GetRapidFeed(); }, 6001.0},
      {"GetProgrammedFeed", [&] { return c.GetProgrammedFeed(); }, 502.0},
      {"GetRapidRamp", [&] { return c.GetRapidRamp(); }, 203},
      {"GetWorkRamp", [&] { return c.GetWorkRamp(); }, 104},
      {"GetFeedPerRevolution", [&] { return c.GetFeedPerRevolution(); }, 5},
      {"GetProgrammedSpindleSpeed", [&] { return c.GetProgrammedSpindleSpeed(); }, 1206},
      {"GetMotionMode", [&] { return c.GetMotionMode(); }, 7},
      {"IsIncrementalMode", [&] { return c.IsIncrementalMode(); }, 1},
      {"GetMirrorMode", [&] { return c.GetMirrorMode(); }, 8},
      {"GetRotationMode", [&] { return c.GetRotationMode(); }, 9},
      {"GetRotationAngle", [&] { return c.GetRotationAngle(); }, 31.5},
      {"GetPlaneCode", [&] { return c.GetPlaneCode(); }, 19},
      {"GetActiveCycle", [&] { return c.GetActiveCycle(); }, 83},
      {"GetActiveTool", [&] { return c.GetActiveTool(); }, 12},
      {"GetCorrector", [&] { return c.GetCorrector(); }, 13},
      {"GetMaxToolNumber", [&] { return c.GetMaxToolNumber(); }, 14},
      {"GetActiveOrigin", [&] { return c.GetActiveOrigin(); }, 2},
      {"GetPlaneExtraAxis", [&] { return c.GetPlaneExtraAxis(); }, 21},
      {"GetSpindleAxis", [&] { return c.GetSpindleAxis(); }, 22},
      {"GetSpindleSelect", [&] { return c.GetSpindleSelect(); }, 23},
      {"GetSpindleOptions", [&] { return c.GetSpindleOptions(); }, 24},
      {"GetToolAxisDirection", [&] { return c.GetToolAxisDirection(); }, -1},
      {"GetRecordedCoolant", [&] { return c.GetRecordedCoolant(); }, 25},
      {"GetRecordedSpindleDirection", [&] { return c.GetRecordedSpindleDirection(); }, 26},
      {"GetCallDepth", [&] { return c.GetCallDepth(); }, 3},
      {"GetVariable 40", [&] { return c.GetVariable(40); }, 41.25},
      {"GetVariable 41", [&] { return c.GetVariable(41); }, 42.75},
      {"GetKind", [&] { return c.GetKind(); }, CH_GRAPHIC},
      {"GetPlaneAxis1", [&] { return c.GetPlaneAxis1(); }, 0},
      {"GetPlaneAxis2", [&] { return c.GetPlaneAxis2(); }, 1},
      {"GetToolAxis", [&] { return c.GetToolAxis(); }, 2},
      {"GetAxisPosition", [&] { return c.GetAxisPosition(0); }, 12.5},
  };
  for (const auto& k : cases) EXPECT_EQ(k.read(), k.expected) << k.name;
}

// Positions and their conversions: four readings of axis 0 that the channel itself tells apart.
TEST_F(CycleChannelForwards, PositionsAndConversionsAreTheChannelsOwn) {
  EngineCycleChannel c(*g);
  const struct {
    const char* name;
    double forwarded, own;
  } cases[] = {
      {"GetAxisPosition", c.GetAxisPosition(0), g->GetAxisPosition(0)},
      {"GetTargetPosition", c.GetTargetPosition(0), g->GetTargetPosition(0)},
      {"MachineToProgramPosition", c.MachineToProgramPosition(0, 50.0),
       g->MachineToProgramPosition(0, 50.0)},
      {"ProgramToMachinePosition", c.ProgramToMachinePosition(0, 50.0),
       g->ProgramToMachinePosition(0, 50.0)},
  };
  std::set<double> distinct;
  for (const auto& k : cases) {
    EXPECT_EQ(k.forwarded, k.own) << k.name;
    distinct.insert(k.own);
  }
  EXPECT_EQ(distinct.size(), 4u) << "the four readings must differ for the check to hold";
}

// The setters: each changes its own state, the neighbours stay.
TEST_F(CycleChannelForwards, SettersChangeTheirOwnState) {
  EngineCycleChannel c(*g);
  const struct {
    const char* name;
    std::function<void()> set;
    std::function<double()> read;
    double expected;
  } cases[] = {
      {"SetProgrammedFeed", [&] { c.SetProgrammedFeed(777.0); },
       [&] { return g->GetProgrammedFeed(); }, 777.0},
      {"SetCurrentFeed", [&] { c.SetCurrentFeed(333.0); },
       [&] { return IsoChannelProbe::Feeds(*g).m_DisplayedFeedPerMinute.load(); }, 333.0},
      {"SetMotionMode", [&] { c.SetMotionMode(3); }, [&] { return g->GetMotionMode(); }, 3},
      {"SetIncrementalMode", [&] { c.SetIncrementalMode(0); },
       [&] { return g->IsIncrementalMode(); }, 0},
      {"SetMirrorMode", [&] { c.SetMirrorMode(4); }, [&] { return g->GetMirrorMode(); }, 4},
      {"SetRotationMode", [&] { c.SetRotationMode(6); }, [&] { return g->GetRotationMode(); }, 6},
      {"SetActiveCycle", [&] { c.SetActiveCycle(81); }, [&] { return g->GetActiveCycle(); }, 81},
      {"SetCycleErrorParameter", [&] { c.SetCycleErrorParameter(17); },
       [&] { return g->GetCycleErrorParameter(); }, 17},
      {"SetCycleScratchValue", [&] { c.SetCycleScratchValue(2.5); },
       [&] { return g->GetCycleScratchValue(); }, 2.5},
      {"SetPatternCallFlag", [&] { c.SetPatternCallFlag(2, 1); },
       [&] { return g->GetPatternCallFlag(2); }, 1},
  };
  for (const auto& k : cases) {
    k.set();
    EXPECT_EQ(k.read(), k.expected) << k.name;
  }
  // None of them touched the feeds and ramps of the set-up.
  EXPECT_EQ(g->GetRapidFeed(), 6001.0);
  EXPECT_EQ(g->GetWorkRamp(), 104);
}

// What the forwards hand back to the controller: the table's cycle on this very channel, the
// sub-code digits, and the pocket engine's channel on the operator display.
TEST_F(CycleChannelForwards, TableCyclesDigitsAndThePocketDisplay) {
  EngineCycleChannel c(*g);
  static IsoChannel* s_RanOn = nullptr;
  const CycleRun saved = GetCycleRun(181);
  SetCycleRun(181, [](IsoChannel& ch) {
    s_RanOn = &ch;
    return 9;
  });
  EXPECT_EQ(c.RunTableCycle(181), 9);
  EXPECT_EQ(s_RanOn, g);
  SetCycleRun(181, nullptr);
  EXPECT_EQ(c.RunTableCycle(181), 4);
  SetCycleRun(181, saved);

  EXPECT_EQ(c.GetFractionDigit(164.1234, 1), 1);
  EXPECT_EQ(c.GetFractionDigit(164.1234, 3), 3);

  PocketDisplay display;
  c.ShowPocketProgressHere();
  EXPECT_EQ(display.kinds, std::vector<int32_t>{CH_GRAPHIC});
}

// A fake in place of the forwards: the steps' tool change asks the channel in this order, and a
// refused coolant stops the cycle before the tool is selected.
TEST_F(CycleChannelForwards, FakeShowsTheStepsCallsAndARefusal) {
  CycleChannelFake fake(*g);
  fake.refused.insert("CoolantOff");
  cyc::EngineCycleMachine machine(g_CNC);
  cyc::CycleSteps st(fake, machine);
  EXPECT_EQ(st.ChangeTool(5), cyc::STEP_STOPPED);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"CoolantOff", "Abort"}));
  EXPECT_EQ(g->GetActiveTool(), 12);
}

}  // namespace
