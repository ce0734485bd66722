// The commissioning tools' machine over the controller, call by call (tests/rig/EngineForwards.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commissioning/EngineCommissioningMachine.h"
#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/MachineTime.h"
#include "core/Maintenance.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisHoming.h"
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/EngineForwards.h"
#include "tests/rig/Machine.h"
#include "ui/widgets/TableRows.h"

namespace commissioning_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using engine_forwards::SamePosted;
using Row = engine_forwards::Row<EngineCommissioningMachine>;
using CommissioningForwards = engine_forwards::Forwards<EngineCommissioningMachine>;

// Every row's preparation and check reach the one global controller through this, the same object
// the tested machine is built on in the test body.
MLINK_Module& mlink() { return g_CNC.MLink(); }

// Three stations on the drive network, on axes 0, 2 and 4, connected and started.
void Stations(Engine&) {
  mlink().stationCount = 3;
  for (int i = 0; i < 3; ++i) {
    // Axis and station numbers differ for all but station 0: axis 2 is station 1 and axis 4 is
    // station 2. A row that passes an axis can therefore tell a looked-up station from an axis
    // number used directly as the index.
    mlink().config[i].axis = 2 * i;
    mlink().seq[i].connected = mlink().seq[i].started = 1;
    mlink().seq[i].idDone = 0;
  }
}

// ISO 1 opened with four axes, machine axes 7, 6, 5 and 4 in that order.
void ReversedChannelOne(Engine&) {
  g_CNC.SetAxisLetters();
  IsoTools::SetGen(gen::CHANNEL1_AXES, 4);
  // The order runs backwards, so an ISO axis and its machine axis are never the same number: 0
  // gives 7, 1 gives 6, 2 gives 5 and 3 gives 4. The parameters are written before the channel is
  // opened on them.
  for (int i = 0; i < 4; ++i) IsoTools::SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, i), 7 - i);
  IsoTools::Open(1);
}

// The fatal assertion leaves only this function, which is why it must return void; a row whose
// file can't be opened still goes on to its check.
void WriteText(const char* path, const char* text) {
  FILE* f = krn::fopen(path, "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text, f);
  std::fclose(f);
}

// Each row holds a title, a preparation that gets the rig alone, and a check that also gets the
// machine. The checks mostly pair an expected value with a neighbour that must differ (another
// axis, station, bit or parameter set), so a call forwarded with the wrong index or to the wrong
// twin fails.
const Row kRows[] = {
    // ---- Controller services, time base, stop and emergency
    {"Services", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       // Addresses are compared, not contents: the answer must be the controller itself. The cast
       // picks its services base, whose address may differ from that of the whole object.
       EXPECT_EQ(&m.Services(), static_cast<ControllerServices*>(&g_CNC));
     }},
    {"GetTimeSeconds", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.GetTimeSeconds(), g_CNC.GetTimeSeconds());
       // The equality above would also hold if both sides answered 0; the lower bound rules that
       // out.
       EXPECT_GT(m.GetTimeSeconds(), 100000);
     }},
    {"GetTickPeriod", [](Engine&) { CncProbe::TickPeriod() = 2.5; },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.GetTickPeriod(), 2.5); }},
    {"GetTickCount", [](Engine&) { CncProbe::TickCount() = 4321; },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.GetTickCount(), 4321u); }},
    {"IsStopRequested", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_FALSE(m.IsStopRequested());
       // The stop is requested on the controller, not on the machine, so the second answer shows
       // that the machine asks again at each call.
       CNC::RequestStop();
       EXPECT_TRUE(m.IsStopRequested());
     }},
    // A thread that has ended is taken off the registry; one that still waits is named on the
    // console and left.
    {"EndStoppedThread", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineCommissioningMachine& m) {
       std::string console;
       // The sink appends to the local string through the pointer handed over with it, so it has
       // to be taken off again before this lambda returns.
       krn::SetConsoleSink([](const char* text, void* out) { *static_cast<std::string*>(out) += text; },
                           &console);
       // A manual-reset event, not signalled at first: the second thread blocks on it until the
       // test releases it, and it then stays signalled.
       HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
       const HANDLE ended = krn::CreateNamedThread("Ended", 0, 0, [](void*) -> unsigned { return 0; },
                                                   nullptr, false);
       // The thread gets the address of the local handle, not its value, and reads it whenever it
       // starts running. The variable must therefore outlive the thread, which the second call on
       // it further down sees to.
       const HANDLE waiting = krn::CreateNamedThread(
           "Waiting", 0, 0,
           [](void* event) -> unsigned {
             WaitForSingleObject(*static_cast<HANDLE*>(event), INFINITE);
             return 0;
           },
           &release, false);
       g_CNC.RegisterThread(ended, "Ended");
       g_CNC.RegisterThread(waiting, "Waiting");
       // Both start as the opposite of what is expected, so a call that never ran can't pass.
       bool endedEnds = false, waitingEnds = true;
       r.Played([&] {
         endedEnds = m.EndStoppedThread(ended, "Ended");
         waitingEnds = m.EndStoppedThread(waiting, "Waiting");
       });
       EXPECT_TRUE(endedEnds);
       EXPECT_FALSE(waitingEnds);
       // The whole console text is compared, which also shows that the thread that did end was not
       // reported.
       EXPECT_EQ(console, "\nCNC stop: the thread \"Waiting\" did not end");
       bool registered = false;
       // Every slot is searched, because the test doesn't know which one the registration took.
       for (int32_t slot = 0; slot < CNC_THREAD_SLOTS; ++slot)
         registered = registered || g_CNC.GetRegisteredThreadId(slot) == ended;
       EXPECT_FALSE(registered);
       SetEvent(release);
       // The same call now succeeds. The variable still holds false from the first attempt, so
       // true can only come from this one.
       r.Played([&] { waitingEnds = m.EndStoppedThread(waiting, "Waiting"); });
       EXPECT_TRUE(waitingEnds);
       krn::SetConsoleSink(nullptr, nullptr);
       // The event is closed last, once the thread that waits on it has been reported as ended.
       CloseHandle(release);
     }},
    {"PostPowerOn", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       // Two actions are handed over: the machine's call and the controller's own post that it
       // must match. This row and the next differ in the event, so on and off can't be exchanged
       // unnoticed.
       SamePosted([&] { m.PostPowerOn(2); }, [] { g_CNC.PostEvent10011(2); });
     }},
    {"PostPowerOff", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       SamePosted([&] { m.PostPowerOff(2); }, [] { g_CNC.PostEvent10012(2); });
     }},

    // ---- Parameters
    {"AxisParam", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, axp::MOTOR_MAX_RPM, 1234.5); },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.AxisParam(4, axp::MOTOR_MAX_RPM), 1234.5);
       // Another axis must not show the value, so the axis number has to reach the controller.
       EXPECT_NE(m.AxisParam(3, axp::MOTOR_MAX_RPM), 1234.5);
     }},
    {"SetAxisParam", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       m.SetAxisParam(2, axp::MOTOR_MAX_RPM, 2345.5);
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 2, axp::MOTOR_MAX_RPM), 2345.5);
       // The same parameter number exists in the general set too; it must not have been written
       // there.
       EXPECT_NE(g_CNC.GetParam(PAR_GENERAL, 0, axp::MOTOR_MAX_RPM), 2345.5);
     }},
    {"GeneralParam", [](Engine&) { g_CNC.SetParam(PAR_GENERAL, 0, gen::PIECE_TEST_OVERRIDE, 37.5); },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.GeneralParam(gen::PIECE_TEST_OVERRIDE), 37.5);
     }},
    {"ApplyAxisParams",
     [](Engine&) {
       // One parameter is changed in each set and neither is applied here. Applying the axis set
       // must bring 12.75 into force and leave the general set's 37.5 pending.
       g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75);
       g_CNC.SetParam(PAR_GENERAL, 0, gen::PIECE_TEST_OVERRIDE, 37.5);
     },
     [](Engine&, EngineCommissioningMachine& m) {
       m.ApplyAxisParams();
       EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 4, 60), 12.75);
       EXPECT_NE(g_CNC.GetAppliedParam(PAR_GENERAL, 0, gen::PIECE_TEST_OVERRIDE), 37.5);
     }},
    {"SaveAxisParams", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, EngineCommissioningMachine& m) {
       m.SaveAxisParams();
       // The value in memory is overwritten after the save, so the 12.75 read back after loading
       // can only come from the file.
       g_CNC.SetParam(PAR_AXIS, 4, 60, 1.0);
       g_CNC.LoadParamFile(PAR_AXIS);
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 4, 60), 12.75);
     }},

    // ---- Axes of the controller object
    {"GetAxisByLetter", [](Engine&) { g_CNC.SetAxisLetters(); },  // X Y Z C A B U W
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.GetAxisByLetter('U'), 6);
       // The answer is the letter's place in the list, not in the alphabet: A stands fifth and
       // gives 4.
       EXPECT_EQ(m.GetAxisByLetter('A'), 4);
     }},
    {"GetAxisOverride",
     [](Engine& r) {
       r.Overrides();
       r.axes().SetAxisParam(1, axs::OVERRIDE, 4.0);
     },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.GetAxisOverride(1), g_CNC.GetAxisOverride(1));
       // Two zeros would satisfy the comparison above, and the next line tells the axis override
       // from the spindle's. The preparation sets the overrides up so that these values differ.
       EXPECT_NE(m.GetAxisOverride(1), 0.0);
       EXPECT_NE(m.GetAxisOverride(1), g_CNC.GetSpindleOverride());
     }},
    {"GetAxisPositionCounts", [](Engine&) { CncProbe::AxesInput().positionCounts[3] = 777.0; },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.GetAxisPositionCounts(3), 777.0); }},
    {"IncreaseSoftPot1", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       engine_forwards::SoftPotStep([&] { m.IncreaseSoftPot1(); }, 0, 55);
     }},

    // ---- The axes module
    {"MoveAxis", [](Engine& r) { r.TwoChannels(); },
     [](Engine& r, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.MoveAxis(2, 6000.0, 0.0, 0.0, 30.0, 7, 0), 1);
       EXPECT_EQ(r.axes().IsAxisMoving(2), 1);
       // Only the axis asked for may move. Its end position is compared after the standstill,
       // since the call returns with the move still under way.
       EXPECT_EQ(r.axes().IsAxisMoving(6), 0);
       r.RunToStandstill(2);
       EXPECT_NEAR(r.axes().GetAxisPosition(2), 30.0, 0.001);
     }},
    {"MoveAxesN", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineCommissioningMachine& m) {
       // Half a circle about (5, 0) from (0, 0) to (10, 0), the third axis to 3.
       EXPECT_EQ(m.MoveAxesN(0, 1, 6000.0, 0.0, 10.0, 0.0, 5.0, 0.0, 1, 2, 3.0, 7, 0), 1);
       EXPECT_EQ(r.axes().IsAxisMoving(0), 1);
       // Waiting for axis 0 also covers the third axis, which travels in the same move and must
       // stand at 3 by then. Only end points are compared, not the path of the arc.
       r.RunToStandstill(0);
       EXPECT_NEAR(r.axes().GetAxisPosition(0), 10.0, 0.001);
       EXPECT_NEAR(r.axes().GetAxisPosition(2), 3.0, 0.001);
     }},
    {"IsAxisMovingInQueue", engine_forwards::AxisTwoMoving,
     [](Engine& r, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.IsAxisMovingInQueue(2), r.axes().IsAxisMovingInQueue(2));
       // Agreement with the axes module alone would also hold if both said no, so the moving axis
       // must give a nonzero answer.
       EXPECT_NE(m.IsAxisMovingInQueue(2), 0);
       EXPECT_EQ(m.IsAxisMovingInQueue(3), 0);  // its channel moves, it does not
       EXPECT_EQ(m.IsAxisMovingInQueue(6), 0);
     }},
    {"AreSoftLimitsEnabled", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineCommissioningMachine& m) {
       r.axes().EnableSoftLimits(1);
       EXPECT_EQ(m.AreSoftLimitsEnabled(), 1);
       // The opposite setting is tried as well, so a constant answer can't pass.
       r.axes().EnableSoftLimits(0);
       EXPECT_EQ(m.AreSoftLimitsEnabled(), 0);
     }},
    {"AxisReferenceAbort",
     [](Engine& r) {
       r.Start();
       // The state is written by hand to look like a running search; no search is started, and the
       // abort has to bring it back to 0.
       g_CNC.Reference().state = 1;
     },
     [](Engine& r, EngineCommissioningMachine& m) {
       r.Played([&] { m.AxisReferenceAbort(3); });
       EXPECT_EQ(g_CNC.Reference().state, 0);
     }},
    // No search move (feed 0): the search is armed on axis 3 with the ramp and distance given,
    // and runs until it is aborted.
    {"AxisReferenceStart", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineCommissioningMachine& m) {
       int32_t started = 0;
       r.Played([&] { started = m.AxisReferenceStart(3, 0.0, 12.5, 7.25); });
       const AxisReferenceRecord& ref = g_CNC.Reference();
       EXPECT_EQ(started, 1);
       EXPECT_EQ(ref.axis, 3);
       EXPECT_EQ(ref.searchSpeed, 0.0);
       // Ramp and distance have different values, so exchanging the two arguments would show here.
       EXPECT_EQ(ref.moveValue, 12.5);
       EXPECT_EQ(ref.tolerance, 7.25);
       EXPECT_NE(ref.state, 0);
       // The search armed by this row would otherwise still be running when the row ends.
       r.Played([] { AxeReferenceAbort(3); });
     }},
    {"AxisReferenceState", [](Engine&) { g_CNC.Reference().state = 5; },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.AxisReferenceState(), 5); }},
    {"GetPitchErrorCount LoadPitchError",
     [](Engine& r) {
       r.Start();
       // The files differ in length, so the count tells which was read: three lines for axis 3,
       // two for axis 2. Axis 2's count must stay 0 although its file is there, because only axis
       // 3 is loaded.
       WriteText("C:\\PAR\\3AXEPERR.TXT", "0;0.01\n10;0.02\n20;0.03\n");
       WriteText("C:\\PAR\\2AXEPERR.TXT", "0;0.01\n10;0.02\n");
     },
     [](Engine& r, EngineCommissioningMachine& m) {
       m.LoadPitchError(3);
       EXPECT_EQ(r.axes().GetPitchErrorCount(3), 3);
       EXPECT_EQ(r.axes().GetPitchErrorCount(2), 0);
       EXPECT_EQ(m.GetPitchErrorCount(3), 3);
     }},
    {"LoadAxisMap",
     [](Engine& r) {
       r.Start();
       g_CNC.SetParam(PAR_AXIS, 3, axp::At(axp::MAP_AXIS_FIRST, 0), 3.0);
       WriteText("C:\\PAR\\3AXEMAP1.TXT", "0;0.01\n10;0.02\n");
       // A pitch error file for the same axis lies beside the map. The check expects the map's 2
       // points and a pitch error count still at 0, so loading the wrong kind of table fails.
       WriteText("C:\\PAR\\3AXEPERR.TXT", "0;0.01\n10;0.02\n20;0.03\n");
     },
     [](Engine& r, EngineCommissioningMachine& m) {
       m.LoadAxisMap(3);
       // The map is kept by channel and by the axis's slot in it, not by machine axis number,
       // hence the slot lookup.
       EXPECT_EQ(r.axes().Channel(1).Axis(r.axes().GetAxisSlot(3)).Map[0].Count, 2);
       EXPECT_EQ(r.axes().GetPitchErrorCount(3), 0);
     }},

    // ---- ISO channels
    {"MachineAxisOf", ReversedChannelOne,
     [](Engine&, EngineCommissioningMachine& m) {
       // By the reversed order, ISO axis 2 is machine axis 7 - 2 = 5.
       EXPECT_EQ(m.MachineAxisOf(1, 2), 5);
       EXPECT_EQ(m.MachineAxisOf(1, 0), 7);
     }},
    {"SpindleMachineAxis", ReversedChannelOne,
     [](Engine&, EngineCommissioningMachine& m) {
       IsoChannel& ch = g_CNC.Iso().Channel(1);
       const int32_t s = ch.GetSpindleAxis();
       // The channel gives its spindle as an ISO axis, which still has to be turned into a machine
       // axis: ISO axis 3 would be machine axis 4 here. A negative answer means no spindle and
       // must come out as -1.
       EXPECT_EQ(m.SpindleMachineAxis(1), s >= 0 ? ch.GetMachineAxis(s) : -1);
     }},

    {"ActiveTool",
     [](Engine&) {
       // The tools are set as parameters before the channels open, and the check expects each
       // channel to hold its own as the active one.
       IsoTools::SetGen(gen::SPINDLE_TOOL_ISO1, 23);
       IsoTools::SetGen(gen::SPINDLE_TOOL_ISO2, 41);
       IsoTools::Open(1);
       IsoTools::Open(2);
     },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.ActiveTool(1), 23);
       EXPECT_EQ(m.ActiveTool(2), 41);
     }},

    // ---- The general machine functions
    {"ExecM11", engine_forwards::SpindlesOnBothChannels,
     [](Engine& r, EngineCommissioningMachine& m) {
       engine_forwards::GearRangeOnIso1(r, [&](int32_t channel, int32_t speed) { return m.ExecM11(channel, speed); });
     }},
    // Both channels' spindles back to speed control.
    {"StopAllSpindles", engine_forwards::SpindlesOnBothChannels,
     [](Engine& r, EngineCommissioningMachine& m) {
       r.Played([&] { m.StopAllSpindles(); });
       // Speed control is recognised by a following alarm of 0. Axis 3 and axis 7 are both looked
       // at, so stopping the spindle of one channel only would fail.
       EXPECT_EQ(r.axes().GetAxisParam(3, axs::FOLLOWING_ALARM), 0.0);
       EXPECT_EQ(r.axes().GetAxisParam(7, axs::FOLLOWING_ALARM), 0.0);
     }},
    // No macro: a manual change, which stops the cycle; the tool, not the next one, becomes
    // ISO 1's and its parameter's.
    {"ToolChange",
     [](Engine& r) {
       r.Start();
       IsoTools::SetGen(gen::SPINDLE_TOOL_ISO1, 23);
       IsoTools::SetGen(gen::SPINDLE_TOOL_ISO2, 41);
       IsoTools::Open(1);
       IsoTools::Open(2);
     },
     [](Engine& r, EngineCommissioningMachine& m) {
       int32_t result = -1;
       r.Played([&] { result = m.ToolChange(1, 7, 9); });
       EXPECT_EQ(result, 1);
       // Tool 7 was passed as the tool and 9 as the next one, so a 9 here would mean the two were
       // exchanged. Channel 2 and its parameter must still hold 41.
       EXPECT_EQ(g_CNC.Iso().Channel(1).GetActiveTool(), 7);
       EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, gen::SPINDLE_TOOL_ISO1), 7.0);
       EXPECT_EQ(g_CNC.Iso().Channel(2).GetActiveTool(), 41);
       EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, gen::SPINDLE_TOOL_ISO2), 41.0);
     }},
    // A probe that never touches: the search runs its whole travel towards minus on axis 2 alone.
    {"TouchProbeMove",
     [](Engine& r) {
       r.Start();
       IsoTools::SetGen(gen::TOUCH_PROBE_TYPE, 1);
       IsoTools::SetGen(gen::PROBE_FAST_FEED, 3000.0);
       // Both axes get the same travel, so if the wrong one were moved it would really travel and
       // the check on axis 1 would see it.
       for (int32_t axis : {1, 2}) g_CNC.SetParam(PAR_AXIS, axis, axp::JOG_TRAVEL, 5.0);
     },
     [](Engine& r, EngineCommissioningMachine& m) {
       int32_t result = -1;
       r.Played([&] { result = m.TouchProbeMove(2, -1); });
       EXPECT_EQ(result, GENM_Module::kProbeNoContact);
       // The end position is the direction times the axis's travel: -1 * 5.0 = -5.0.
       EXPECT_NEAR(r.axes().GetAxisPosition(2), -5.0, 1e-3);
       EXPECT_EQ(r.axes().GetAxisPosition(1), 0.0);
     }},

    // ---- PLC image
    {"Output", [](Engine& r) { r.plc().SetOutputBit(4, 6, 1); },
     [](Engine& r, EngineCommissioningMachine& m) {
       EXPECT_TRUE(m.Output({4, 6}));
       EXPECT_FALSE(m.Output({4, 5}));
       // The bit was set in the output image only. The physical output still reads 0, so the true
       // answer above must come from the image; the next row is the mirror case.
       EXPECT_EQ(r.plc().GetPhysicalOutputBit(4, 6), 0);
     }},
    {"PhysicalOutput", [](Engine& r) { r.plc().SetPhysicalOutputBit(5, 3, 1); },
     [](Engine& r, EngineCommissioningMachine& m) {
       EXPECT_TRUE(m.PhysicalOutput({5, 3}));
       EXPECT_FALSE(m.PhysicalOutput({5, 2}));
       EXPECT_EQ(r.plc().GetOutputBit(5, 3), 0);
     }},
    {"InputByte", [](Engine& r) { r.plc().SetInputByte(21, 0xA5); },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.InputByte(21), 0xA5); }},
    {"FlagByte",
     [](Engine& r) {
       // The flag byte is built bit by bit: 0x5A has bits 1, 3, 4 and 6 set. The input byte of the
       // same number gets 0x33, so reading inputs in place of flags would show.
       for (int b = 0; b < 8; ++b) r.plc().SetFlagBit(25, b, (0x5A >> b) & 1);
       r.plc().SetInputByte(25, 0x33);
     },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.FlagByte(25), 0x5A); }},
    {"ForceOutputBit", Nothing,
     [](Engine& r, EngineCommissioningMachine& m) {
       m.ForceOutputBit(1, {7, 2}, 1);
       EXPECT_NE(r.plc().GetOutputForce(7, 2), 0);
       EXPECT_EQ(r.plc().GetOutputForce(7, 1), 0);
       // Inputs and outputs share the same byte and bit numbering; the input of that address must
       // stay unforced.
       EXPECT_EQ(r.plc().IsInputForced(7, 2), 0);
     }},

    // ---- Trace recorder and I/O analyser
    {"StartTrace", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       m.StartTrace(3);
       EXPECT_EQ(CncProbe::Trace().axis, 3);
       // An unused trace axis is marked by -1, so a trace of one axis leaves the second at -1 and
       // a trace of two leaves the third there.
       EXPECT_EQ(CncProbe::Trace().axis2, -1);
       EXPECT_NE(CncProbe::Trace().active, 0);
     }},
    {"StartTrace2", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       m.StartTrace2(3, 6);
       EXPECT_EQ(CncProbe::Trace().axis, 3);
       EXPECT_EQ(CncProbe::Trace().axis2, 6);
       EXPECT_EQ(CncProbe::Trace().axis3, -1);
       EXPECT_NE(CncProbe::Trace().active, 0);
     }},
    {"StopTrace", [](Engine&) { g_CNC.StartTrace2(3, 6); },
     [](Engine&, EngineCommissioningMachine& m) {
       // Without a running trace the stop would prove nothing, so the row ends here if the
       // preparation did not start one.
       ASSERT_NE(CncProbe::Trace().active, 0);
       m.StopTrace();
       EXPECT_EQ(CncProbe::Trace().active, 0);
     }},
    {"GetTraceSample", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.GetTraceSample(3), g_CNC.GetTraceSample(3));
       EXPECT_NE(m.GetTraceSample(3), g_CNC.GetTraceSample2(3));
     }},
    {"GetTraceSample2", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.GetTraceSample2(3), g_CNC.GetTraceSample2(3));
       EXPECT_NE(m.GetTraceSample2(3), g_CNC.GetTraceSample(3));
     }},
    {"StartIoAnalyzer", [](Engine&) { CncProbe::TickPeriod() = 1.0; },
     [](Engine&, EngineCommissioningMachine& m) {
       IoAnalyzerSettings s;
       s.triggerEdge = 0;
       s.delayMs = 12.5;
       s.channelType[0] = 'I';
       s.channelBit[0] = 3;
       m.StartIoAnalyzer(s);
       // The settings are read back from the analyser's own record, not from the local structure
       // that was passed.
       EXPECT_EQ(CncProbe::Analyzer().settings.delayMs, 12.5);
       EXPECT_EQ(CncProbe::Analyzer().settings.channelBit[0], 3);
       EXPECT_NE(CncProbe::Analyzer().state, 0);
     }},
    {"StopIoAnalyzer",
     [](Engine&) {
       IoAnalyzerSettings s;
       s.channelType[0] = 'I';
       s.channelBit[0] = 3;
       g_CNC.StartIoAnalyzer(s);
     },
     [](Engine&, EngineCommissioningMachine& m) {
       ASSERT_NE(CncProbe::Analyzer().state, 0);
       m.StopIoAnalyzer();
       EXPECT_EQ(CncProbe::Analyzer().state, 0);
     }},
    {"GetIoAnalyzerWriteIndex",
     [](Engine&) {
       // Index and state are both set, to different values, here and in the next row, so each
       // getter is told from the other.
       CncProbe::Analyzer().index = 23;
       CncProbe::Analyzer().state = 3;
     },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.GetIoAnalyzerWriteIndex(), 23); }},
    {"GetIoAnalyzerState",
     [](Engine&) {
       CncProbe::Analyzer().index = 23;
       CncProbe::Analyzer().state = 3;
     },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.GetIoAnalyzerState(), 3); }},
    {"GetIoAnalyzerSample", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.GetIoAnalyzerSample(4), g_CNC.GetIoAnalyzerSample(4));
       EXPECT_NE(m.GetIoAnalyzerSample(4), g_CNC.GetIoAnalyzerSample(5));
     }},

    // ---- Drives on the field bus
    {"DriveBusStatus", Nothing,
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(&m.DriveBusStatus(), &g_CNC.MLinkStatus()); }},
    {"IsDriveBusConfigured", [](Engine&) { CncProbe::MLinkFlags() = 0x12; },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_TRUE(m.IsDriveBusConfigured());
       // Both flag words are nonzero and share bit 4; they differ in bits 1 and 2. The answer thus
       // has to look at particular bits, and at each call.
       CncProbe::MLinkFlags() = 0x14;
       EXPECT_FALSE(m.IsDriveBusConfigured());
     }},
    {"DriveBusSilentStations",
     [](Engine&) { std::snprintf(CncProbe::MLinkSilent(), sizeof CncProbe::MLinkSilent(), "%s", "no answer from station 2 (Y)"); },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.DriveBusSilentStations(), "no answer from station 2 (Y)");
       // Ending the text at its first byte makes it empty, and the machine must then answer an
       // empty text instead of the earlier one.
       CncProbe::MLinkSilent()[0] = 0;
       EXPECT_EQ(m.DriveBusSilentStations(), "");
     }},
    {"ReadStationIds", Stations,
     [](Engine&, EngineCommissioningMachine& m) {
       m.ReadStationIds();
       for (int i = 0; i < 3; ++i) EXPECT_EQ(mlink().seq[i].sequence, MLINK_SEQ_ID_READ) << i;
     }},
    {"SetStationWord", Stations,
     [](Engine&, EngineCommissioningMachine& m) {
       m.SetStationWord(1, 0x55);
       // The first argument is a station number, not an axis: the word belongs in station 1, while
       // axis 1 has no station at all.
       EXPECT_EQ(g_CNC.MLinkStations().station[1].servoRequest, 0x55);
       EXPECT_NE(g_CNC.MLinkStations().station[0].servoRequest, 0x55);
     }},
    {"SelectDriveParamNames",
     [](Engine& r) {
       Stations(r);
       // The list is chosen by the model text the station reported. The text is shorter than the
       // field, so strncpy fills the rest with zeros and the string is terminated.
       std::strncpy(mlink().frame[1].idText, "SGDH-04AE", sizeof mlink().frame[1].idText - 1);
       g_CNC.SetParam(PAR_AXIS, 2, axp::MOTOR_MAX_RPM, 3000.0);
     },
     [](Engine&, EngineCommissioningMachine& m) {
       // The table must be empty beforehand, or the count after the call would prove nothing.
       ASSERT_EQ(mlink().paramTables[1].count, 0);
       m.SelectDriveParamNames(1);
       EXPECT_GT(mlink().paramTables[1].count, 0);
       EXPECT_EQ(mlink().paramTables[0].count, 0);
     }},
    {"DriveParamBytes",
     [](Engine&) {
       mlink().paramTables[1].size[3] = 4;
       mlink().paramTables[1].size[2] = 2;
     },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.DriveParamBytes(1, 3), 4);
       EXPECT_EQ(m.DriveParamBytes(1, 2), 2);
       // The same parameter index on station 0, where no size was set, gives 0, so the station
       // number counts as well.
       EXPECT_EQ(m.DriveParamBytes(0, 3), 0);
     }},
    {"ReadAxisDriveParams", Stations,
     [](Engine&, EngineCommissioningMachine& m) {
       m.ReadAxisDriveParams(2);
       // The call names axis 2, which is station 1 in this set-up; the sequence must start there
       // and station 0 stay idle.
       EXPECT_EQ(mlink().seq[1].sequence, MLINK_SEQ_PARAM_READ);
       EXPECT_EQ(mlink().seq[0].sequence, MLINK_SEQ_NONE);
     }},
    {"WriteAxisDriveParams", Stations,
     [](Engine&, EngineCommissioningMachine& m) {
       m.WriteAxisDriveParams(2);
       EXPECT_EQ(mlink().seq[1].sequence, MLINK_SEQ_PARAM_WRITE);
       EXPECT_EQ(mlink().seq[0].sequence, MLINK_SEQ_NONE);
     }},
    {"ClearAxisAlarm", Stations,
     [](Engine&, EngineCommissioningMachine& m) {
       // A follow-up left over from before is planted here; clearing the alarm has to reset it as
       // well as start the sequence. Axis 4 is station 2.
       mlink().seq[2].thenSense = 1;
       m.ClearAxisAlarm(4);
       EXPECT_EQ(mlink().seq[2].sequence, MLINK_SEQ_ALARM_CLEAR);
       EXPECT_EQ(mlink().seq[2].thenSense, 0);
       EXPECT_EQ(mlink().seq[1].sequence, MLINK_SEQ_NONE);
     }},

    {"FillDriveParamRows",
     [](Engine&) {
       DriveParamTable& t = mlink().paramTables[1];
       t.count = 2;
       t.number[0] = 0x100;
       t.number[1] = 0x101;
       t.value[0] = 321;
       t.value[1] = -45;
     },
     [](Engine&, EngineCommissioningMachine& m) {
       DriveParamRow a(1), b(2);
       // No length goes with the array: it has two rows because the station's table counts two
       // entries. The preset values include a negative one, which must arrive with its sign.
       DriveParamRow* rows[] = {&a, &b};
       m.FillDriveParamRows(rows, 1);
       EXPECT_EQ(a.GetNumber(), 0x100);
       EXPECT_EQ(a.GetValue(), 321);
       EXPECT_EQ(b.GetNumber(), 0x101);
       EXPECT_EQ(b.GetValue(), -45);
     }},
    {"LoadStationParams",
     [](Engine&) {
       DriveParamTable& t = mlink().paramTables[1];
       // The table supplies the number of entries, while the check expects numbers and values to
       // come from the rows: 0x200 and 0x201 are never put in the table.
       t.count = 2;
       t.size[0] = 2;
       t.size[1] = 4;
     },
     [](Engine&, EngineCommissioningMachine& m) {
       DriveParamRow a(1), b(2);
       a.SetNumber(0x200);
       a.SetValue(77);
       b.SetNumber(0x201);
       b.SetValue(-88);
       DriveParamRow* rows[] = {&a, &b};
       m.LoadStationParams(rows, 1);
       // The values go to the station's outgoing transfer, which is separate from its table;
       // station 0's transfer must stay empty.
       const DriveParamTransfer& out = mlink().paramTransfers[1];
       ASSERT_EQ(out.count, 2);
       EXPECT_EQ(out.number[0], 0x200);
       EXPECT_EQ(out.value[0], 77);
       EXPECT_EQ(out.number[1], 0x201);
       EXPECT_EQ(out.value[1], -88);
       EXPECT_EQ(mlink().paramTransfers[0].count, 0);
     }},

    // ---- Warm-up and the spindle's times
    {"WarmUpSettings", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       // The next line reads through this pointer, so a null one has to end the row here.
       ASSERT_NE(g_CNC.GetMaintenance(), nullptr);
       EXPECT_EQ(&m.WarmUpSettings(), g_CNC.GetMaintenance()->GetWarmUpData());
     }},
    {"InstalledWarmUpCheck", [](Engine& r) { g_CNC.SetWarmUpCheck(&r.warmUp); },
     [](Engine& r, EngineCommissioningMachine& m) { EXPECT_EQ(m.InstalledWarmUpCheck(), &r.warmUp); }},
    {"SpindleLastStopTime",
     [](Engine&) {
       // The start time is passed in, while the stop takes the controller's own time. The two thus
       // differ, and the last stop can't be mistaken for the last start.
       g_CNC.Time().OnSpindleStart(1000);
       g_CNC.Time().OnSpindleStop();
     },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.SpindleLastStopTime(), g_CNC.GetTimeSeconds());
     }},
    {"SpindleLastStartTime", [](Engine&) { g_CNC.Time().OnSpindleStart(1000); },
     [](Engine&, EngineCommissioningMachine& m) { EXPECT_EQ(m.SpindleLastStartTime(), 1000); }},
    {"SecondsSinceSpindleStop",
     [](Engine&) {
       g_CNC.Time().OnSpindleStart(1000);
       g_CNC.Time().OnSpindleStop();
       // 7000000 microseconds are 7 seconds. The lower bound in the check needs them: right after
       // the stop, an answer of 0 would also match the controller's.
       krn::AdvanceTimeUs(7000000);
     },
     [](Engine&, EngineCommissioningMachine& m) {
       EXPECT_EQ(m.SecondsSinceSpindleStop(), g_CNC.Time().GetSecondsSinceSpindleStop());
       EXPECT_GE(m.SecondsSinceSpindleStop(), 7);
     }},
    {"OnSpindleStart", Nothing,
     [](Engine&, EngineCommissioningMachine& m) {
       m.OnSpindleStart(1234);
       EXPECT_EQ(g_CNC.Time().GetSpindleLastAbsStartTime(), 1234);
     }},
    {"OnSpindleStop", [](Engine&) { g_CNC.Time().OnSpindleStart(1000); },
     [](Engine&, EngineCommissioningMachine& m) {
       m.OnSpindleStop();
       EXPECT_EQ(g_CNC.Time().GetSpindleLastAbsStopTime(), g_CNC.GetTimeSeconds());
       // Stopping must record only the stop; the earlier start time has to survive it.
       EXPECT_EQ(g_CNC.Time().GetSpindleLastAbsStartTime(), 1000);
     }},
};

// The machine is built before the row's preparation runs, so it has to look at the controller at
// each call: anything it had copied when built would miss what the preparation changes. The
// fixture itself is the rig that both steps receive.
TEST_P(CommissioningForwards, ForwardsToTheEngine) {
  EngineCommissioningMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

// The table above is joined with two sets of rows built for this machine type from shared
// templates, and each row becomes a test of its own, named from the row.
INSTANTIATE_TEST_SUITE_P(EngineCommissioningMachine, CommissioningForwards,
                         ::testing::ValuesIn(engine_forwards::WithRows(
                             kRows, {engine_forwards::SharedRows<EngineCommissioningMachine>(),
                                     engine_forwards::MachineFunctionRows<EngineCommissioningMachine>()})),
                         engine_forwards::RowName<EngineCommissioningMachine>);

}  // namespace commissioning_forwards
