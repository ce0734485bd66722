// The cycles' machine over the controller, call by call (tests/rig/EngineForwards.h): each row
// sets a value that no neighbouring call of the view gives, so a forward to the wrong engine call
// fails its row.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "app/EngineCycleMachine.h"
#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/rig/EngineForwards.h"
#include "tests/rig/Machine.h"

namespace cycle_machine_forwards {

using cyc::EngineCycleMachine;
using engine_forwards::Engine;
using engine_forwards::Nothing;
using engine_forwards::SamePosted;
using engine_forwards::ToolsOnBothChannels;
using Row = engine_forwards::Row<EngineCycleMachine>;
using CycleMachineForwards = engine_forwards::Forwards<EngineCycleMachine>;

// Axis 5 at a set position of 0.5 (actual 4.5) with a move to 20 queued and not yet begun: its
// set position, actual position and command position all differ.
void Axis5Queued(Engine& r) {
  // PlaceAxis5 leaves the axis standing with its set and actual positions 4 apart; no tick follows
  // the queued move below, so the command position is already 20 while the other two keep their
  // values.
  r.PlaceAxis5();
  ASSERT_EQ(r.axes().MoveAxis(5, 600.0, 0.0, 0.0, 20.0, 7, 0), 1);
}

// Each axis in the place of its number on motion channel 1, for the special moves' slots.
void AxesInTheirPlaces(Engine& r) {
  // Axis a gets number a, for 0 to 7, so the axis numbers a row passes to a special move are the
  // ones it expects back in that move's block, such as 3 in RotaryAxis.
  for (int32_t a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, axp::CARTESIAN_NUMBER, a);
  r.Start();
}

// The rows read a move's block through this reference, to see where each argument ended up and not
// just that the call was accepted.
MotionChannel& Channel1(Engine& r) { return r.axes().Channel(1); }

// The three start helpers use separate axes, 3 and 4 here, then 0 to 2, then 5 to 7. They need to
// stay apart, because SpecialMovesRunning has all three moves active at once.
int32_t StartLevelling(Engine& r) { return r.axes().StartLevellingMove(3, 4, 25.0, 30.0, 5.0, 7.0); }
int32_t StartThreadMilling(Engine& r) {
  return r.axes().StartThreadMillingMove(0, 1, 2, 1.5, 2.5, 5.5, 0.25, 4.0, 2.0);
}
int32_t StartTurningThread(Engine& r) {
  return r.axes().StartTurningThreadMove(5, 6, 7, 360.0, 1, 0.0, 0.0, 50.0, 50.0, 0.0, 0.01, 1.0,
                                         0.0, 1.0, 0.0, 1.0, 0.0, 1.0);
}

// The levelling, the thread milling and the turning thread all running on channel 1, each on
// axes of its own: a stop stops its own move alone.
void SpecialMovesRunning(Engine& r) {
  AxesInTheirPlaces(r);
  // Each start answers 1 when it is accepted. Asserting it here keeps a later "not active" from
  // being the result of a move that never began.
  ASSERT_EQ(StartLevelling(r), 1);
  ASSERT_EQ(StartThreadMilling(r), 1);
  ASSERT_EQ(StartTurningThread(r), 1);
}
void ExpectRunning(Engine& r, bool levelling, bool milling, bool thread) {
  // Each move is asked for through one axis that it drives: 4 for the levelling, 0 for the thread
  // milling, 6 for the turning thread. Axis 5 would not do for the last, since a turning thread
  // does not report itself active on its master.
  EXPECT_EQ(r.axes().IsLevellingMoveActive(4), levelling ? 1 : 0);
  EXPECT_EQ(r.axes().IsThreadMillingMoveActive(0), milling ? 1 : 0);
  EXPECT_EQ(r.axes().IsTurningThreadMoveActive(6), thread ? 1 : 0);
}

// Axis 0's own handwheel: counter 2 at 8 counts, multiplied by 1 and divided by 4.
void HandwheelOnAxis0(Engine& r) {
  r.Start();
  g_CNC.SetParam(PAR_AXIS, 0, axp::HANDWHEEL_SOURCE, 2.0);
  g_CNC.SetParam(PAR_AXIS, 0, axp::HANDWHEEL_MULTIPLIER, 1.0);
  g_CNC.SetParam(PAR_AXIS, 0, axp::HANDWHEEL_DIVISOR, 4.0);
  // Handwheel sources count from 1 and this array from 0, so source 2 reads element 1. With the
  // factors above the displacement is 8 * 1 / 4 = 2.0, and the tick below brings the input into
  // the engine.
  r.input.handwheel[1] = 8;
  r.Tick();
}

// A row is a name, a step that prepares the engine and a check that calls the view. The
// preparation goes straight to the engine, so that the view's call under test is made in the check
// alone.
const Row kRows[] = {
    // ---- Spindle and M functions
    {"GearRangeFor", engine_forwards::SpindlesOnBothChannels,
     [](Engine& r, EngineCycleMachine& m) {
       // The check is shared with other views; the lambda hands it this view's call with the
       // channel and speed it chooses.
       engine_forwards::GearRangeOnIso1(r, [&](int32_t channel, int32_t speed) { return m.GearRangeFor(channel, speed); });
     }},
    // M91 and M90: ISO 1's PLC calls on and off, ISO 2's left.
    {"MFunction",
     [](Engine& r) {
       r.Start();
       IsoTools::Open(1);
       IsoTools::Open(2);
     },
     [](Engine& r, EngineCycleMachine& m) {
       IsoChannel& iso1 = g_CNC.Iso().Channel(1);
       IsoChannel& iso2 = g_CNC.Iso().Channel(2);
       // Both start at -1, so the 0 expected below can only come from a call that has really
       // returned.
       int32_t on = -1, off = -1;
       // Before each call ISO 2 is set to the opposite of what the call should give ISO 1: off
       // before M91, on before M90. A call that reached the wrong channel, or both, would
       // therefore change ISO 2 and show.
       iso2.SetPlcEnabled(false);
       r.Played([&] { on = m.MFunction(1, 91); });
       EXPECT_EQ(on, 0);
       EXPECT_TRUE(iso1.IsPlcEnabled());
       EXPECT_FALSE(iso2.IsPlcEnabled());
       iso2.SetPlcEnabled(true);
       r.Played([&] { off = m.MFunction(1, 90); });
       EXPECT_EQ(off, 0);
       EXPECT_FALSE(iso1.IsPlcEnabled());
       EXPECT_TRUE(iso2.IsPlcEnabled());
     }},
    {"AxisRpm", [](Engine&) { CncProbe::Speed().speed[2] = 1234.0; },
     [](Engine&, EngineCycleMachine& m) {
       // The speed is held as a double and comes back as an integer. Axis 1 was given no speed, so
       // its 0 shows that the axis number is passed on.
       EXPECT_EQ(m.AxisRpm(2), 1234);
       EXPECT_EQ(m.AxisRpm(1), 0);
     }},
    // The running outputs, not the commanded ones (both set the other way).
    {"SpindleRunningDirection", Nothing,
     [](Engine& r, EngineCycleMachine& m) {
       const PlcBit m3 = plcbit::kSpindleRunsM3, m4 = plcbit::kSpindleRunsM4;
       // With M4 commanded and neither running output on, the answer has to be 0; a view that read
       // the commanded outputs would give -1.
       r.plc().SetOutputBit(plcbit::kSpindleM4Output.byte, plcbit::kSpindleM4Output.bit, 1);
       EXPECT_EQ(m.SpindleRunningDirection(), 0);
       r.plc().SetOutputBit(m3.byte, m3.bit, 1);
       EXPECT_EQ(m.SpindleRunningDirection(), 1);
       r.plc().SetOutputBit(m3.byte, m3.bit, 0);
       r.plc().SetOutputBit(m4.byte, m4.bit, 1);
       // The commanded side is turned over to M3 while M4 runs, so -1 can again come from the
       // running outputs alone.
       r.plc().SetOutputBit(plcbit::kSpindleM4Output.byte, plcbit::kSpindleM4Output.bit, 0);
       r.plc().SetOutputBit(plcbit::kSpindleM3Output.byte, plcbit::kSpindleM3Output.bit, 1);
       EXPECT_EQ(m.SpindleRunningDirection(), -1);
     }},
    // The commanded outputs, not the running ones (set the other way).
    {"SpindleCommanded",
     [](Engine& r) {
       // M3 is commanded while M4 is shown as running. Reading the running outputs instead would
       // turn both answers round: false for 1 and true for -1.
       r.plc().SetOutputBit(plcbit::kSpindleM3Output.byte, plcbit::kSpindleM3Output.bit, 1);
       r.plc().SetOutputBit(plcbit::kSpindleRunsM4.byte, plcbit::kSpindleRunsM4.bit, 1);
     },
     [](Engine&, EngineCycleMachine& m) {
       EXPECT_TRUE(m.SpindleCommanded(1));
       EXPECT_FALSE(m.SpindleCommanded(-1));
     }},
    // The test thread plays a cycle only while the wait waits for one: a wait that does not wait
    // sees the count it began with.
    {"WaitRealTimeCycle", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineCycleMachine& m) {
       // The worker writes these while the test thread polls done, so they are atomic. The counts
       // are written before done is set, so they are complete once it reads true.
       std::atomic<bool> done{false};
       std::atomic<int32_t> before{-1}, after{-1};
       // The wait blocks its caller until a real-time cycle is played, so it runs on a thread of
       // its own and leaves the test thread free to play the ticks.
       std::thread worker([&] {
         before = r.axes().GetCycleCount();
         m.WaitRealTimeCycle();
         after = r.axes().GetCycleCount();
         done = true;
       });
       // Two limits end the loop. The 1000 ticks cover a wait that goes on waiting through them;
       // the 60 seconds of real time cover a worker that neither finishes nor shows up as a
       // waiter, since such passes count no tick.
       const auto net = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       for (int ticks = 0; !done && ticks < 1000 && std::chrono::steady_clock::now() < net;) {
         // A tick played before the worker waits would raise the count by itself and could make a
         // call that returns at once look like a real wait. Until there is a waiter this thread
         // only yields.
         if (krn::TickWaiterCount() == 0) {
           std::this_thread::yield();
           continue;
         }
         r.Tick();
         ++ticks;
       }
       // The stop has to come before the join, which would otherwise wait for a worker still held
       // in its wait.
       if (!done) CNC::RequestStop();  // ends the wait: the row has failed
       worker.join();
       EXPECT_TRUE(done);
       EXPECT_NE(after, before);
     }},
    {"PostCycleStop", Nothing,
     [](Engine&, EngineCycleMachine& m) {
       // The stop is posted once through the view and once directly, with the same argument, and
       // the two results are compared; the row needs no knowledge of what the posted message
       // holds.
       SamePosted([&] { m.PostCycleStop(2); }, [] { g_CNC.PostCycleStop(2); });
     }},

    // ---- PLC flags
    {"SetFlag", Nothing,
     [](Engine& r, EngineCycleMachine& m) {
       // The neighbouring bit and the output of the same address are read as well: the call must
       // set one bit, and in the flags rather than the outputs.
       m.SetFlag({17, 3}, true);
       EXPECT_EQ(r.plc().GetFlagBit(17, 3), 1);
       EXPECT_EQ(r.plc().GetFlagBit(17, 2), 0);
       EXPECT_EQ(r.plc().GetOutputBit(17, 3), 0);
       m.SetFlag({17, 3}, false);
       EXPECT_EQ(r.plc().GetFlagBit(17, 3), 0);
     }},

    // ---- Axis state and positions
    {"IsChannelMode", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineCycleMachine& m) {
       EXPECT_TRUE(m.IsChannelMode());
       // Starting the module again with 0 as its first argument takes it out of channel mode, so
       // the row sees both answers and a constant true would fail.
       ASSERT_EQ(r.axes().Init_Module(0, 4.0), 1);
       EXPECT_FALSE(m.IsChannelMode());
     }},
    {"AxisPosition", Axis5Queued,
     [](Engine&, EngineCycleMachine& m) { EXPECT_NEAR(m.AxisPosition(5), 0.5, 1e-9); }},
    {"AxisCommandPosition", Axis5Queued,
     [](Engine&, EngineCycleMachine& m) { EXPECT_NEAR(m.AxisCommandPosition(5), 20.0, 1e-9); }},
    {"ResetAxis", [](Engine& r) { r.PlaceAxis5(); },
     [](Engine& r, EngineCycleMachine& m) {
       // Set position 0.5 less actual position 4.5 gives -4. Asserting it first proves there is an
       // error for the reset to remove.
       ASSERT_NEAR(r.axes().GetFollowingError(5), -4.0, 1e-9);
       r.Played([&] { m.ResetAxis(5); });
       // The set-point taken from the drive: no following error left.
       EXPECT_NEAR(r.axes().GetFollowingError(5), 0.0, 1e-9);
     }},
    // An emergency, an axis on a travel limit and the program's stop, each alone.
    {"EmergencyOrLimit", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineCycleMachine& m) {
       EXPECT_FALSE(m.EmergencyOrLimit());
       // The limit input counts only once this axis parameter is on, and only after a tick has
       // read it. That is why a tick follows each change of the input, and why the engine's own
       // limit state is asserted before the view is asked.
       r.axes().SetAxisParam(4, axs::HW_LIMIT_PLUS_ON, 1.0);
       r.input.positiveLimitInput[4] = 1;
       r.Tick();
       ASSERT_EQ(r.axes().IsAnyAxisOnLimit(), 1);
       EXPECT_TRUE(m.EmergencyOrLimit());
       r.input.positiveLimitInput[4] = 0;
       r.Tick();
       ASSERT_EQ(r.axes().IsAnyAxisOnLimit(), 0);
       EXPECT_FALSE(m.EmergencyOrLimit());
       g_CNC.SetEmergency(1);
       EXPECT_TRUE(m.EmergencyOrLimit());
       g_CNC.SetEmergency(0);
       EXPECT_FALSE(m.EmergencyOrLimit());
       // The stop comes last because nothing in this row takes it back; after it, the other two
       // causes could no longer be told apart.
       CNC::RequestStop();
       EXPECT_TRUE(m.EmergencyOrLimit());
     }},

    // ---- Couplings and special moves
    // Slot 2: axis 5 follows axis 3's feedback by 2.5 / 0.5.
    {"StartAxisCoupling", AxesInTheirPlaces,
     [](Engine& r, EngineCycleMachine& m) {
       // The master source -4 means the feedback of axis 3, and the slot must hold it unchanged,
       // sign included. The two factors differ, so exchanging them would show.
       EXPECT_EQ(m.StartAxisCoupling(2, 5, -4, 2.5, 0.5), 1);
       const CouplingSlot& c = Channel1(r).m_Couplings[2];
       EXPECT_EQ(c.Active, 1u);
       EXPECT_EQ(c.SlaveAxis, 5u);
       EXPECT_EQ(c.MasterSource, -4);
       EXPECT_EQ(c.Numerator, 2.5);
       EXPECT_EQ(c.Denominator, 0.5);
       // The slot beside it stays free, which shows that the slot number was respected.
       EXPECT_EQ(Channel1(r).m_Couplings[1].Active, 0u);
     }},
    {"StopAxisCoupling",
     [](Engine& r) {
       AxesInTheirPlaces(r);
       // Both couplings follow the same master at the same ratio and differ only in slot and
       // slave, so the stop has to find its own by these.
       r.axes().StartAxisCoupling(1, 4, 1, 1.0, 1.0);
       r.axes().StartAxisCoupling(2, 5, 1, 1.0, 1.0);
     },
     [](Engine& r, EngineCycleMachine& m) {
       m.StopAxisCoupling(2, 5);
       EXPECT_EQ(r.axes().IsAxisCoupled(5), 0);
       EXPECT_EQ(r.axes().IsAxisCoupled(4), 1);
     }},
    {"StartLevellingMove", AxesInTheirPlaces,
     [](Engine& r, EngineCycleMachine& m) {
       // The six arguments all differ, so two of them exchanged on the way would fail. The block
       // keeps a distance and not the first position: 25 - 5 = 20.
       EXPECT_EQ(m.StartLevellingMove(3, 4, 25.0, 30.0, 5.0, 7.0), 1);
       const LevellingBlock& b = Channel1(r).m_Levelling;
       EXPECT_EQ(b.RotaryAxis, 3u);
       EXPECT_EQ(b.LevelledAxis, 4u);
       EXPECT_EQ(b.Distance, 20.0);  // first less start
       EXPECT_EQ(b.ReferenceAngle, 30.0);
       EXPECT_EQ(b.StartPosition, 5.0);
       EXPECT_EQ(b.LeverLength, 7.0);
       ExpectRunning(r, true, false, false);
     }},
    {"StopLevellingMove", SpecialMovesRunning,
     [](Engine& r, EngineCycleMachine& m) {
       m.StopLevellingMove(4);
       ExpectRunning(r, false, true, true);
     }},
    {"StartThreadMillingMove", AxesInTheirPlaces,
     [](Engine& r, EngineCycleMachine& m) {
       EXPECT_EQ(m.StartThreadMillingMove(0, 1, 2, 1.5, 2.5, 5.5, 0.25, 4.0, 2.0), 1);
       const ThreadMillingBlock& b = Channel1(r).m_ThreadMilling;
       EXPECT_EQ(b.FirstAxis, 0u);
       EXPECT_EQ(b.SecondAxis, 1u);
       EXPECT_EQ(b.AxialAxis, 2u);
       EXPECT_EQ(b.Centre1, 1.5);
       EXPECT_EQ(b.Centre2, 2.5);
       EXPECT_EQ(b.StartRadius, 5.5);
       EXPECT_EQ(b.RadiusNum, 0.25);
       EXPECT_EQ(b.RadiusDen, 4.0);
       EXPECT_EQ(b.Pitch, 2.0);
       ExpectRunning(r, false, true, false);
     }},
    {"StopThreadMillingMove", SpecialMovesRunning,
     [](Engine& r, EngineCycleMachine& m) {
       m.StopThreadMillingMove(0);
       ExpectRunning(r, true, false, true);
     }},
    {"StartTurningThreadMove", AxesInTheirPlaces,
     [](Engine& r, EngineCycleMachine& m) {
       // Direction is -1 here, where the StartTurningThread helper uses 1. The last eight
       // arguments are four pairs of numerator and denominator: 0.25 / 1.5 and 0.125 / 2.5, then
       // the two run ratios 0.375 / 3.5 and 0.625 / 4.5.
       EXPECT_EQ(m.StartTurningThreadMove(5, 6, 7, 360.0, -1, 11.0, 12.0, 13.0, 14.0, 15.0, 0.25,
                                          1.5, 0.125, 2.5, 0.375, 3.5, 0.625, 4.5),
                 1);
       const TurningThreadBlock& b = Channel1(r).m_TurningThread;
       EXPECT_EQ(b.MasterAxis, 5);
       EXPECT_EQ(b.FirstAxis, 6);
       EXPECT_EQ(b.InfeedAxis, 7);
       EXPECT_EQ(b.TurnLength, 360.0);
       EXPECT_EQ(b.Direction, -1);
       EXPECT_EQ(b.MasterStart, 11.0);
       EXPECT_EQ(b.ThreadValue, 12.0);
       EXPECT_EQ(b.FirstFinal, 13.0);
       EXPECT_EQ(b.FirstEnd, 14.0);
       EXPECT_EQ(b.InfeedTarget, 15.0);
       // Listed in the order of the call's arguments; the index printed on a failure names the
       // field, 4 being FirstRunNum.
       const double law[] = {b.FirstNum, b.FirstDen, b.InfeedNum, b.InfeedDen,
                             b.FirstRunNum, b.FirstRunDen, b.InfeedRunNum, b.InfeedRunDen};
       const double given[] = {0.25, 1.5, 0.125, 2.5, 0.375, 3.5, 0.625, 4.5};
       for (int k = 0; k < 8; ++k) EXPECT_EQ(law[k], given[k]) << k;
       ExpectRunning(r, false, false, true);
     }},
    {"StopTurningThreadMove", SpecialMovesRunning,
     [](Engine& r, EngineCycleMachine& m) {
       m.StopTurningThreadMove(6);
       ExpectRunning(r, true, true, false);
     }},
    // Active on the axes it drives, not on its master; the axes stand, no handwheel.
    {"IsTurningThreadMoveActive",
     [](Engine& r) {
       AxesInTheirPlaces(r);
       ASSERT_EQ(StartTurningThread(r), 1);
     },
     [](Engine&, EngineCycleMachine& m) {
       EXPECT_TRUE(m.IsTurningThreadMoveActive(6));
       EXPECT_TRUE(m.IsTurningThreadMoveActive(7));
       EXPECT_FALSE(m.IsTurningThreadMoveActive(5));
     }},
    {"ThreadMasterOffset",
     [](Engine& r) {
       AxesInTheirPlaces(r);
       // The offsets are written straight into the block with no move started. They differ, so a
       // view that read the neighbouring field would answer 3.25.
       Channel1(r).m_TurningThread.MasterOffset = 12.5;
       Channel1(r).m_TurningThread.InfeedOffset = 3.25;
     },
     [](Engine&, EngineCycleMachine& m) { EXPECT_EQ(m.ThreadMasterOffset(5), 12.5); }},
    {"SetThreadMasterOffset", AxesInTheirPlaces,
     [](Engine& r, EngineCycleMachine& m) {
       // Only the stored offset may change: the slave's stays 0 and the axis itself is not moved.
       m.SetThreadMasterOffset(5, 12.5);
       EXPECT_EQ(Channel1(r).m_TurningThread.MasterOffset, 12.5);
       EXPECT_EQ(Channel1(r).m_TurningThread.InfeedOffset, 0.0);
       EXPECT_EQ(r.axes().GetAxisPosition(5), 0.0);
     }},
    {"SetThreadSlaveOffset", AxesInTheirPlaces,
     [](Engine& r, EngineCycleMachine& m) {
       // The counterpart of the row above: the same axis number, but the value belongs in
       // InfeedOffset and the master's offset stays 0.
       m.SetThreadSlaveOffset(5, 3.25);
       EXPECT_EQ(Channel1(r).m_TurningThread.InfeedOffset, 3.25);
       EXPECT_EQ(Channel1(r).m_TurningThread.MasterOffset, 0.0);
       EXPECT_EQ(r.axes().GetAxisPosition(5), 0.0);
     }},
    {"HandwheelDisplacement", HandwheelOnAxis0,
     [](Engine&, EngineCycleMachine& m) {
       // 8 counts * 1 / 4 = 2.0. Axis 1 was given no handwheel source and so has no displacement.
       EXPECT_EQ(m.HandwheelDisplacement(0), 2.0);
       EXPECT_EQ(m.HandwheelDisplacement(1), 0.0);
     }},
    // In handwheel mode: the axis with a handwheel of its own, not another.
    {"IsHandwheelEnabled",
     [](Engine& r) {
       HandwheelOnAxis0(r);
       PlcProbe::ModeWord() = 9;
     },
     [](Engine&, EngineCycleMachine& m) {
       EXPECT_TRUE(m.IsHandwheelEnabled(0));
       EXPECT_FALSE(m.IsHandwheelEnabled(1));
     }},

    // ---- Tool timers: ISO 1's tool only
    {"StartToolTimer", ToolsOnBothChannels,
     [](Engine&, EngineCycleMachine& m) {
       m.StartToolTimer(1);
       // Record 4 belongs to ISO 1's tool and record 5 to ISO 2's. A WorkStart of 0 means the
       // timer stands, so the next line makes sure the equality did not hold merely because the
       // clock was at 0.
       EXPECT_EQ(g_CNC.GetToolRecord(4)->WorkStart, g_CNC.GetTimeSeconds());
       EXPECT_NE(g_CNC.GetToolRecord(4)->WorkStart, 0);
       EXPECT_EQ(g_CNC.GetToolRecord(5)->WorkStart, 0);
     }},
    // Started two minutes ago, both: ISO 1's tool has worked them and stands.
    {"StopToolTimer",
     [](Engine& r) {
       ToolsOnBothChannels(r);
       // TWORK counts in minutes and the clock in seconds, so 120 seconds become 2.0. Record 5
       // gets the same start, so stopping the wrong timer would show there.
       for (int32_t record : {4, 5}) g_CNC.GetToolRecord(record)->WorkStart = g_CNC.GetTimeSeconds() - 120;
     },
     [](Engine&, EngineCycleMachine& m) {
       m.StopToolTimer(1);
       EXPECT_NEAR(g_CNC.GetToolRecord(4)->TWORK, 2.0, 1e-9);
       EXPECT_EQ(g_CNC.GetToolRecord(4)->WorkStart, 0);
       EXPECT_EQ(g_CNC.GetToolRecord(5)->TWORK, 0.0);
       EXPECT_NE(g_CNC.GetToolRecord(5)->WorkStart, 0);
     }},
};

// The fixture is itself the engine the rows work on, hence *this for both steps. The view is built
// before the row prepares anything, so it has to read the engine's state when it is called, not
// when it is constructed.
TEST_P(CycleMachineForwards, ForwardsToTheEngine) {
  EngineCycleMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

// The rows above are joined with those shared by other views, for the axis, flag and machine
// functions. Row names become test names, so they must be unique across all of them and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EngineCycleMachine, CycleMachineForwards,
                         ::testing::ValuesIn(engine_forwards::WithRows(
                             kRows, {engine_forwards::AxisAndFlagRows<EngineCycleMachine>(),
                                     engine_forwards::MachineFunctionRows<EngineCycleMachine>()})),
                         engine_forwards::RowName<EngineCycleMachine>);

}  // namespace cycle_machine_forwards
