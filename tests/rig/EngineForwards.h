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
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/CNC.h"
#include "core/ProductionLog.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "core/WarmUpCheck.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcLayout.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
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

// The rows of the calls that the screens' and the commissioning tools' views both make, by the
// same name and to the same engine call: checked alike for each.
template <typename View>
std::vector<Row<View>> SharedRows() {
  return {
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
      {"Flag", [](Engine& r) { r.plc().SetFlagBit(17, 3, 1); },
       [](Engine&, View& m) {
         EXPECT_TRUE(m.Flag({17, 3}));
         EXPECT_FALSE(m.Flag({17, 2}));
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
}

// A view's own rows and the shared ones, one table.
template <typename View, size_t N>
std::vector<Row<View>> WithSharedRows(const Row<View> (&own)[N]) {
  std::vector<Row<View>> rows(std::begin(own), std::end(own));
  for (Row<View>& row : SharedRows<View>()) rows.push_back(std::move(row));
  return rows;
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
