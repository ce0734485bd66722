// The rig of the views' engine-side tests: a fresh controller whose axes run in channel mode on
// the manual clock (axes_test::AxesDriver), and a table of rows, one per call of a view. A row
// puts into the engine a value that no other call of the view would give (or sets nothing), then
// makes the view's call and checks the engine state it read or changed: a call forwarded to a
// neighbour fails its row.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/GenmSupport.h"
#include "core/ProductionLog.h"
#include "core/ToolRecord.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "core/WarmUpCheck.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "io/plc/PlcLayout.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/files.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/Machine.h"
#include "tests/rig/PlayedCycle.h"
#include "tests/motion/axes_driver.h"

namespace engine_forwards {

// A production log that keeps what it was told.
struct RecordingLog : ProductionLog {
  int32_t Init(const char*, const char*) override { return 1; }
  int32_t LogEvent(int32_t, const char*) override { return 1; }
  int32_t LogEvent(int32_t event, int32_t value) override {
    lastEvent = event;
    lastValue = value;
    return 1;
  }
  int32_t GetAbsTime() override { return 0; }
  int32_t IsProdStarted() const override { return started; }
  int32_t started = 0, lastEvent = -1, lastValue = -1;
};

struct NoWarmUp : WarmUpCheck {
  bool CheckDue(int32_t) override { return false; }
  bool IsRunning() override { return false; }
  void GetStatus(int32_t out[10]) override { std::memset(out, 0, 10 * sizeof(int32_t)); }
};

class Engine : public axes_test::AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    _mkdir("C:\\PAR");
    _mkdir("C:\\SYS");
  }
  void TearDown() override {
    g_CNC.SetProductionLog(nullptr);
    g_CNC.SetWarmUpCheck(nullptr);
    AxesDriver::TearDown();
  }

 public:
  using AxesDriver::axes;
  using AxesDriver::Start;
  using AxesDriver::Tick;
  using AxesDriver::Ticks;
  using AxesDriver::RunToStandstill;
  using AxesDriver::input;
  PLC_Module& plc() { return g_CNC.Plc(); }
  // Axis 5 stands with its drive at 4 mm and a preset of 0.5 mm: set position 0.5, actual
  // position 4.5, following error -4, no two alike.
  void PlaceAxis5() {
    Start();
    counts[5] = 4000.0;
    Tick();
    axes().PresetAxisPosition(5, 0.5);
    Tick();
  }
  // Each override selector its own reading (potentiometers, joysticks) and each override its
  // own maximum.
  void Overrides() {
    for (int k = 0; k < 4; ++k) plc().SetTemporary(PLC_U_FORCED_SELECTOR + k, -1);
    plc().SetTemporary(PLC_U_POTENTIOMETER1, 100);
    plc().SetTemporary(PLC_U_POTENTIOMETER2, 200);
    plc().SetTemporary(PLC_U_JOYSTICK1, 40);
    plc().SetTemporary(PLC_U_JOYSTICK2, 90);
    for (int i = 0; i < 6; ++i) g_CNC.SetOverride(i, 10.0 + i);
  }
  // Axis 6 alone on motion channel 2, the others on channel 1: a move of one channel leaves
  // the other standing.
  void TwoChannels() {
    g_CNC.SetParam(PAR_AXIS, 6, axp::INTERPOLATOR, 2.0);
    g_CNC.SetParam(PAR_AXIS, 6, axp::CARTESIAN_NUMBER, 0.0);
    Start();
  }
  // `fn` on a worker while the test thread plays the axes' cycle tick by tick and moves the
  // controller's time base with it (1 ms a tick): the worker's waits for a tick wait for these
  // cycles, its waits on the time base (the machine functions') end as on the machine.
  void Played(const std::function<void()>& fn) {
    PlayedCycle played;
    CncProbe::TickPeriod() = 1.0;
    ManualClockMachine::TickWhile(fn, [] { CncProbe::TickCount().fetch_add(1); });
  }
  // The ticks of the controller's time base (1 ms each) that had passed when `wait` returned on
  // a worker, while the test moved the time base one tick at a time (the controller's tick
  // count, then the kernel's tick that wakes the wait). A sound wait of n ms gives n or more.
  int32_t TicksWaited(const std::function<void()>& wait) {
    CncProbe::TickPeriod() = 1.0;
    const int32_t start = g_CNC.GetTimeMs();
    ManualClockMachine::TickWhile(wait, [] { CncProbe::TickCount().fetch_add(1); });
    return g_CNC.GetTimeMs() - start;
  }
  std::string LogText() { return ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG"); }

  RecordingLog log;
  NoWarmUp warmUp;
};

inline void Nothing(Engine&) {}

// An event posted through the view, then the same through the engine: the same code, on
// `channel` only.
inline void SamePosted(const std::function<void()>& viaView, const std::function<void()>& viaEngine,
                       int32_t channel = 2) {
  viaView();
  const int32_t other = g_CNC.Iso().Channel(channel == 2 ? 1 : 2).TakeEvent();
  const int32_t code = g_CNC.Iso().Channel(channel).TakeEvent();
  viaEngine();
  EXPECT_EQ(code, g_CNC.Iso().Channel(channel).TakeEvent());
  EXPECT_NE(code, 0);
  EXPECT_EQ(other, 0);
}

// Axis 2 moving to 30 on motion channel 1, axis 6 standing on channel 2.
inline void AxisTwoMoving(Engine& r) {
  r.TwoChannels();
  r.axes().MoveAxis(2, 6000.0, 0.0, 0.0, 30.0, 7, 0);
}

// The soft potentiometers in use (generic inputs 4), both at 50: `step` moves pot `moved`
// (0 or 1) to `expected` and leaves the other.
inline void SoftPotStep(const std::function<void()>& step, int moved, int32_t expected) {
  g_CNC.SetParam(PAR_GENERAL, 0, gen::MASK_GENERIC_INPUTS, 4);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  CncProbe::SoftPot()[0] = CncProbe::SoftPot()[1] = 50;
  step();
  EXPECT_EQ(CncProbe::SoftPot()[moved], expected);
  EXPECT_EQ(CncProbe::SoftPot()[1 - moved], 50);
}

template <typename View>
struct Row {
  const char* name;
  std::function<void(Engine&)> set;           // the distinct engine state (or nothing)
  std::function<void(Engine&, View&)> check;  // the call and what it must read or change
};
template <typename View>
void PrintTo(const Row<View>& row, std::ostream* os) {
  *os << row.name;
}

// ISO 1 on machine axes 0-3 and ISO 2 on 4-7, each with its spindle on its last axis (machine
// axes 3 and 7) that may run as a positioned axis (spindle option 4); both spindles' following
// alarm and in-position band set apart from what a change of the spindle's mode gives them, and
// the spindle marked as positioned.
inline void SpindlesOnBothChannels(Engine& r) {
  r.Start();
  g_CNC.SetAxisLetters();
  IsoTools::SetGen(gen::CHANNEL1_AXES, 4);
  IsoTools::SetGen(gen::CHANNEL2_AXES, 4);
  for (int i = 0; i < 4; ++i) {
    IsoTools::SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, i), i);
    IsoTools::SetGen(gen::At(gen::CHANNEL2_AXIS_FIRST, i), 4 + i);
    IsoTools::SetGen(gen::At(gen::CHANNEL2_LETTER_FIRST, i), "ABUW"[i]);  // as the machine's
  }
  for (gen::Number n : {gen::SPINDLE_AXIS_ISO1, gen::SPINDLE_AXIS_ISO2}) IsoTools::SetGen(n, 3);
  for (gen::Number n : {gen::SPINDLE_OPTIONS_ISO1, gen::SPINDLE_OPTIONS_ISO2}) IsoTools::SetGen(n, 4);
  IsoTools::Open(1);
  IsoTools::Open(2);
  for (int32_t axis : {3, 7}) {
    g_CNC.SetParam(PAR_AXIS, axis, axp::FOLLOWING_ALARM, 3.5);
    r.axes().SetAxisParam(axis, axs::FOLLOWING_ALARM, 5.0);
    r.axes().SetAxisParam(axis, axs::IN_POSITION, 0.25);
  }
  r.plc().SetFlagBit(plcbit::kSpindlePositionMode.byte, plcbit::kSpindlePositionMode.bit, 1);
}

// ISO 1's tool 5 and ISO 2's tool 6 (tool records 4 and 5), neither timed yet.
inline void ToolsOnBothChannels(Engine& r) {
  r.Start();
  IsoTools::SetGen(gen::SPINDLE_TOOL_ISO1, 5);
  IsoTools::SetGen(gen::SPINDLE_TOOL_ISO2, 6);
  IsoTools::Open(1);
  IsoTools::Open(2);
  for (int32_t record : {4, 5}) *g_CNC.GetToolRecord(record) = ToolRecord{};
}

// Both channels in a program run, their tools untimed.
inline void RunsOnBothChannels(Engine& r) {
  ToolsOnBothChannels(r);
  for (int32_t channel : {1, 2}) g_CNC.Iso().Channel(channel).SetProgramActive(1);
}
// Two minutes of the time base pass with the spindle running (as its output shows).
inline void SpindleRunsTwoMinutes(Engine& r) {
  r.plc().SetOutputBit(plcbit::kSpindleRunsM3.byte, plcbit::kSpindleRunsM3.bit, 1);
  CncProbe::TickCount().fetch_add(120000);
}

// The gear range for 600 rpm asked on ISO 1 through `call` (the view's name for M11), with no
// macro and the gear change left to the operator, whose range is the right one: the speed is
// taken (U4), and ISO 1's spindle travel per cycle (#5) is worked out, ISO 2's left.
inline void GearRangeOnIso1(Engine& r, const std::function<int32_t(int32_t, int32_t)>& call) {
  IsoTools::SetGen(gen::GEAR_CHANGE_TYPE, 0);
  g_CNC.SetParam(PAR_AXIS, 3, axp::SPINDLE_RPM_LOW, 1000.0);
  for (int32_t channel : {1, 2}) g_CNC.Iso().Channel(channel).SetVariable(5, -7.0);
  int32_t result = -1;
  r.Played([&] { result = call(1, 600); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(r.plc().GetTemporary(genm::U_PROGRAMMED_SPEED), 600);
  EXPECT_NE(g_CNC.Iso().Channel(1).GetVariable(5), -7.0);
  EXPECT_EQ(g_CNC.Iso().Channel(2).GetVariable(5), -7.0);
}

// The rows of the calls on the axes and the PLC flags that every machine view makes alike.
template <typename View>
std::vector<Row<View>> AxisAndFlagRows() {
  return {
      {"PresetAxisPosition", [](Engine& r) { r.Start(); },
       [](Engine& r, View& m) {
         m.PresetAxisPosition(6, 7.25);
         EXPECT_NEAR(r.axes().GetAxisPosition(6), 7.25, 1e-9);
         EXPECT_NEAR(r.axes().GetAxisPosition(5), 0.0, 1e-9);
       }},
      {"IsAxisMoving", AxisTwoMoving,
       [](Engine&, View& m) {
         EXPECT_EQ(m.IsAxisMoving(2), 1);
         EXPECT_EQ(m.IsAxisMoving(3), 1);  // the channel moves, if not axis 3 itself
         EXPECT_EQ(m.IsAxisMoving(6), 0);
       }},
      {"Flag", [](Engine& r) { r.plc().SetFlagBit(17, 3, 1); },
       [](Engine&, View& m) {
         EXPECT_TRUE(m.Flag({17, 3}));
         EXPECT_FALSE(m.Flag({17, 2}));
       }},
  };
}

// The rows of the machine functions and axis settings that the commissioning tools' and the
// cycles' machines both make, by the same name and to the same engine call.
template <typename View>
std::vector<Row<View>> MachineFunctionRows() {
  return {
      // Counter-clockwise on ISO 1, in a run there: the machine functions' timer of ISO 1's tool
      // starts, which its spindle's stop after two minutes tells.
      {"SpindleStart",
       [](Engine& r) {
         RunsOnBothChannels(r);
         r.plc().SetOutputBit(1, 6, 1);
         r.plc().SetFlagBit(0, 4, 1);  // turning: no ramp wait
       },
       [](Engine& r, View& m) {
         int32_t result = -1;
         r.Played([&] { result = m.SpindleStart(1, -1); });
         EXPECT_EQ(result, 0);
         EXPECT_EQ(r.plc().GetOutputBit(1, 7), 1);
         EXPECT_EQ(r.plc().GetOutputBit(1, 6), 0);
         SpindleRunsTwoMinutes(r);
         r.Played([] { g_CNC.Genm().SpindleStop(1); });
         EXPECT_GE(g_CNC.GetToolRecord(4)->TWORK, 2.0);
       }},
      // On ISO 1, both spindles timed for two minutes: ISO 1's tool has worked them.
      {"SpindleStop",
       [](Engine& r) {
         RunsOnBothChannels(r);
         r.Played([] {
           for (int32_t channel : {1, 2}) g_CNC.Genm().SpindleStart(channel, 1);
         });
         SpindleRunsTwoMinutes(r);
         r.plc().SetOutputBit(1, 7, 1);
       },
       [](Engine& r, View& m) {
         int32_t result = -1;
         r.Played([&] { result = m.SpindleStop(1); });
         EXPECT_EQ(result, 0);
         EXPECT_EQ(r.plc().GetOutputBit(1, 6), 0);
         EXPECT_EQ(r.plc().GetOutputBit(1, 7), 0);
         EXPECT_GE(g_CNC.GetToolRecord(4)->TWORK, 2.0);
         EXPECT_EQ(g_CNC.GetToolRecord(5)->TWORK, 0.0);
       }},
      // To speed control: no following alarm, no in-position band; back to a positioned axis:
      // the alarm of its parameters. Only ISO 1's spindle.
      {"ResetSpindle", SpindlesOnBothChannels,
       [](Engine& r, View& m) {
         const PlcBit positioned = plcbit::kSpindlePositionMode;
         r.Played([&] { m.ResetSpindle(1, 1); });
         EXPECT_EQ(r.axes().GetAxisParam(3, axs::FOLLOWING_ALARM), 0.0);
         EXPECT_EQ(r.axes().GetAxisParam(3, axs::IN_POSITION), 0.0);
         EXPECT_EQ(r.axes().GetAxisParam(7, axs::FOLLOWING_ALARM), 5.0);
         EXPECT_EQ(r.plc().GetFlagBit(positioned.byte, positioned.bit), 0);
         r.Played([&] { m.ResetSpindle(1, 0); });
         EXPECT_EQ(r.axes().GetAxisParam(3, axs::FOLLOWING_ALARM), 3.5);
         EXPECT_EQ(r.plc().GetFlagBit(positioned.byte, positioned.bit), 1);
         EXPECT_EQ(r.axes().GetAxisParam(7, axs::FOLLOWING_ALARM), 5.0);
       }},
      {"AxisSetting", [](Engine& r) { r.axes().SetAxisParam(3, axs::OVERRIDE, 4.0); },
       [](Engine&, View& m) {
         EXPECT_EQ(m.AxisSetting(3, axs::OVERRIDE), 4.0);
         EXPECT_NE(m.AxisSetting(2, axs::OVERRIDE), 4.0);
       }},
      {"SetAxisSetting", Nothing,
       [](Engine& r, View& m) {
         m.SetAxisSetting(3, axs::OVERRIDE, 5.0);
         EXPECT_EQ(r.axes().GetAxisParam(3, axs::OVERRIDE), 5.0);
         EXPECT_NE(r.axes().GetAxisParam(2, axs::OVERRIDE), 5.0);
       }},
  };
}

// The rows of the calls that the screens' and the commissioning tools' views both make, by the
// same name and to the same engine call: checked alike for each.
template <typename View>
std::vector<Row<View>> SharedRows() {
  std::vector<Row<View>> rows = AxisAndFlagRows<View>();
  std::vector<Row<View>> more = {
      {"WaitMs", [](Engine& r) { r.Start(); },
       [](Engine& r, View& m) { EXPECT_GE(r.TicksWaited([&] { m.WaitMs(30); }), 30); }},
      {"IsEmergency", [](Engine&) { g_CNC.SetEmergency(1); },
       [](Engine&, View& m) { EXPECT_EQ(m.IsEmergency(), 1); }},
      {"PostInternalEmergency", Nothing,
       [](Engine&, View& m) {
         SamePosted([&] { m.PostInternalEmergency(); }, [] { g_CNC.PostInternalEmergency(); }, 1);
       }},
      {"GetAxisLetter", [](Engine&) { CncProbe::AxisLetter()[3] = 'Q'; },
       [](Engine&, View& m) { EXPECT_EQ(m.GetAxisLetter(3), 'Q'); }},
      {"GetAxisRpm", [](Engine&) { CncProbe::Speed().speed[2] = 1234.0; },
       [](Engine&, View& m) {
         EXPECT_EQ(m.GetAxisRpm(2), 1234);
         EXPECT_EQ(m.GetAxisRpm(1), 0);
       }},
      {"GetAxisPosition", [](Engine& r) { r.PlaceAxis5(); },
       [](Engine&, View& m) { EXPECT_NEAR(m.GetAxisPosition(5), 0.5, 1e-9); }},
      {"GetAxisActualPosition", [](Engine& r) { r.PlaceAxis5(); },
       [](Engine&, View& m) { EXPECT_NEAR(m.GetAxisActualPosition(5), 4.5, 1e-9); }},
      {"GetFollowingError", [](Engine& r) { r.PlaceAxis5(); },
       [](Engine& r, View& m) {
         EXPECT_EQ(m.GetFollowingError(5), r.axes().GetFollowingError(5));
         EXPECT_NEAR(std::abs(m.GetFollowingError(5)), 4.0, 1e-9);
       }},
      {"GetQueuedSegmentCount",
       [](Engine& r) {
         r.Start();
         for (double target : {10.0, 20.0, 30.0}) r.axes().MoveAxis(2, 6000.0, 0.0, 0.0, target, 7, 0);
       },
       [](Engine& r, View& m) {
         EXPECT_EQ(m.GetQueuedSegmentCount(2), r.axes().GetQueuedSegmentCount(2));
         EXPECT_GT(m.GetQueuedSegmentCount(2), 1);
       }},
      {"StopAxis",
       [](Engine& r) {
         r.Start();
         r.axes().MoveAxis(2, 6000.0, 0.0, 0.0, 300.0, 7, 0);
         r.Ticks(20);
       },
       [](Engine& r, View& m) {
         ASSERT_EQ(r.axes().IsAxisMoving(2), 1);
         r.Played([&] { m.StopAxis(2); });
         r.RunToStandstill(2);
         EXPECT_LT(r.axes().GetAxisPosition(2), 299.0);
         EXPECT_EQ(r.axes().IsAxisMoving(2), 0);
       }},
      {"ResetAxis", [](Engine& r) { r.PlaceAxis5(); },
       [](Engine& r, View& m) {
         ASSERT_NEAR(r.axes().GetFollowingError(5), -4.0, 1e-9);
         int32_t done = 0;
         r.Played([&] { done = m.ResetAxis(5); });
         EXPECT_EQ(done, 1);
         // The set-point taken from the drive: no following error left.
         EXPECT_NEAR(r.axes().GetFollowingError(5), 0.0, 1e-9);
       }},
      {"Input", [](Engine& r) { r.plc().SetInputByte(19, 0x20); },
       [](Engine&, View& m) {
         EXPECT_TRUE(m.Input({19, 5}));
         EXPECT_FALSE(m.Input({19, 4}));
       }},
      {"GetTraceWriteIndex", [](Engine&) { CncProbe::Trace().index = 17; },
       [](Engine&, View& m) { EXPECT_EQ(m.GetTraceWriteIndex(), 17); }},
      {"DecreaseSoftPot1", Nothing,
       [](Engine&, View& m) { SoftPotStep([&] { m.DecreaseSoftPot1(); }, 0, 45); }},
  };
  for (Row<View>& row : more) rows.push_back(std::move(row));
  return rows;
}

// A view's own rows and groups of shared ones, one table.
template <typename View, size_t N>
std::vector<Row<View>> WithRows(const Row<View> (&own)[N], std::initializer_list<std::vector<Row<View>>> groups) {
  std::vector<Row<View>> rows(std::begin(own), std::end(own));
  for (const std::vector<Row<View>>& group : groups) rows.insert(rows.end(), group.begin(), group.end());
  return rows;
}
template <typename View, size_t N>
std::vector<Row<View>> WithSharedRows(const Row<View> (&own)[N]) {
  return WithRows(own, {SharedRows<View>()});
}

template <typename View>
class Forwards : public Engine, public ::testing::WithParamInterface<Row<View>> {};

// The row's name as a test name.
template <typename View>
std::string RowName(const ::testing::TestParamInfo<Row<View>>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

}  // namespace engine_forwards
