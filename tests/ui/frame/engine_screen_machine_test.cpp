// The screens' machine over the controller, call by call (tests/rig/EngineForwards.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/MATH_Module.h"
#include "core/math/FrameSet.h"
#include "core/params/AxisParams.h"
#include "core/params/CanParams.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "io/plc/PlcLayout.h"
#include "iso/CompiledProgram.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "iso/PathRecordQueue.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/files.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/rig/EngineForwards.h"
#include "ui/frame/EngineScreenMachine.h"
#include "ui/frame/MachineSnapshot.h"

namespace screen_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using engine_forwards::SamePosted;
using Row = engine_forwards::Row<ScreenMachine>;
using ScreenForwards = engine_forwards::Forwards<ScreenMachine>;

const Row kRows[] = {
    {"TakeSnapshot",
     [](Engine& r) {
       IsoTools::SetUpChannels();
       IsoTools::Open(1);
       for (int k = 0; k < MachineSnapshot::kPlcWords; ++k) r.plc().SetTemporary(k, 1000 + k);
       for (int b = 0; b < 8; ++b) r.plc().SetFlagBit(3, b, (0x3C >> b) & 1);
       r.plc().SetLoadWord(0, 111);
       r.plc().SetLoadWord(1, 222);
     },
     [](Engine&, ScreenMachine& m) {
       const int32_t rows[] = {0, 1, 2};
       auto snapshot = std::make_unique<MachineSnapshot>();
       m.TakeSnapshot(1, rows, 3, *snapshot);
       EXPECT_EQ(snapshot->channel, 1);
       EXPECT_EQ(snapshot->PlcWord(7), 1007);
       EXPECT_EQ(snapshot->PlcWord(MachineSnapshot::kPlcWords - 1), 1000 + MachineSnapshot::kPlcWords - 1);
       EXPECT_EQ(snapshot->flagByte3, 0x3C);
       EXPECT_EQ(snapshot->loadWords[0], 111);
       EXPECT_EQ(snapshot->loadWords[1], 222);
       EXPECT_EQ(snapshot->axes[1].letter, 'Y');
       EXPECT_EQ(snapshot->axes[1].machineAxis, 1);
       EXPECT_EQ(snapshot->axes[4].machineAxis, -1);
     }},

    // ---- PLC image
    {"Flag", [](Engine& r) { r.plc().SetFlagBit(17, 3, 1); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_TRUE(m.Flag({17, 3}));
       EXPECT_FALSE(m.Flag({17, 2}));
     }},
    {"Input", [](Engine& r) { r.plc().SetInputByte(19, 0x20); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_TRUE(m.Input({19, 5}));
       EXPECT_FALSE(m.Input({19, 4}));
     }},
    {"GetInputBit", [](Engine& r) { r.plc().SetInputByte(21, 0x04); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetInputBit(21, 2), 1);
       EXPECT_EQ(m.GetInputBit(21, 3), 0);
     }},
    {"GetHardwareInputBit", [](Engine& r) { r.plc().SetHardwareInputByte(22, 0x40); },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.GetHardwareInputBit(22, 6), 1);
       EXPECT_EQ(r.plc().GetInputBit(22, 6), 0);  // not yet through the cycle
     }},
    {"GetFlagBit", [](Engine& r) { r.plc().SetFlagBit(23, 1, 1); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetFlagBit(23, 1), 1);
       EXPECT_EQ(m.GetFlagBit(23, 0), 0);
     }},
    {"SetFlagBit", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.SetFlagBit(24, 5, 1);
       EXPECT_EQ(r.plc().GetFlagBit(24, 5), 1);
       EXPECT_EQ(r.plc().GetFmdBit(24, 5), 0);
     }},
    {"GetFlagByte",
     [](Engine& r) {
       for (int b = 0; b < 8; ++b) r.plc().SetFlagBit(25, b, (0x5A >> b) & 1);
     },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetFlagByte(25), 0x5A); }},
    {"GetFmdBit", [](Engine& r) { r.plc().SetFmdBit(2, 3, 1); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetFmdBit(2, 3), 1);
       EXPECT_EQ(m.GetFmdBit(2, 2), 0);
       EXPECT_EQ(m.GetFlagBit(2, 3), 0);
     }},
    {"SetFmdBit", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.SetFmdBit(1, 2, 1);
       EXPECT_EQ(r.plc().GetFmdBit(1, 2), 1);
       EXPECT_EQ(r.plc().GetFlagBit(1, 2), 0);
     }},
    {"GetPhysicalOutputBit", [](Engine& r) { r.plc().SetPhysicalOutputBit(5, 3, 1); },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.GetPhysicalOutputBit(5, 3), 1);
       EXPECT_EQ(r.plc().GetOutputBit(5, 3), 0);
     }},
    {"ForceInputBit", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.ForceInputBit(1, 6, 1, 1);
       EXPECT_EQ(r.plc().IsInputForced(6, 1), 1);
       EXPECT_EQ(r.plc().GetOutputForce(6, 1), 0);
     }},
    {"ForceOutputBit", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.ForceOutputBit(1, 7, 2, 1);
       EXPECT_NE(r.plc().GetOutputForce(7, 2), 0);
       EXPECT_EQ(r.plc().IsInputForced(7, 2), 0);
     }},
    {"IsInputForced", [](Engine& r) { r.plc().ForceInputBit(1, 8, 3, 1); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.IsInputForced(8, 3), 1);
       EXPECT_EQ(m.IsInputForced(8, 4), 0);
     }},
    {"GetOutputForce", [](Engine& r) { r.plc().ForceOutputBit(1, 9, 4, 1); },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_NE(m.GetOutputForce(9, 4), 0);
       EXPECT_EQ(m.GetOutputForce(9, 4), r.plc().GetOutputForce(9, 4));
       EXPECT_EQ(m.GetOutputForce(9, 5), 0);
     }},
    {"GetTemporary", [](Engine& r) { r.plc().SetTemporary(31, 7331); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTemporary(31), 7331); }},
    {"SetTemporary", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.SetTemporary(32, 8442);
       EXPECT_EQ(r.plc().GetTemporary(32), 8442);
     }},
    {"GetLoadWord",
     [](Engine& r) {
       r.plc().SetLoadWord(0, 111);
       r.plc().SetLoadWord(1, 222);
     },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetLoadWord(0), 111);
       EXPECT_EQ(m.GetLoadWord(1), 222);
     }},
    {"GetModeWord", [](Engine& r) { r.plc().SetModeWord(9); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetModeWord(), 9); }},
    {"GetSelectedAxis", [](Engine& r) { r.plc().SetSelectedAxis(6); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetSelectedAxis(), 6); }},
    {"GetTemperature", [](Engine& r) { r.plc().SetTemperature(47); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTemperature(), 47); }},
    {"StartTimer", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.StartTimer(3, 700);
       EXPECT_NE(r.plc().GetTimerStatus(3), 0);
       EXPECT_EQ(r.plc().GetTimerStatus(4), 0);
     }},
    {"ResetTimer",
     [](Engine& r) {
       r.plc().StartTimer(4, 700);
       r.plc().StartTimer(5, 700);
     },
     [](Engine& r, ScreenMachine& m) {
       m.ResetTimer(4);
       EXPECT_EQ(r.plc().GetTimerStatus(4), 0);
       EXPECT_NE(r.plc().GetTimerStatus(5), 0);
     }},
    {"GetTimerValue", [](Engine& r) { r.plc().StartTimer(5, 700); },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.GetTimerValue(5), r.plc().GetTimerValue(5));
       EXPECT_NE(m.GetTimerValue(5), r.plc().GetTimerStatus(5));
     }},
    {"GetTimerStatus", [](Engine& r) { r.plc().StartTimer(6, 700); },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.GetTimerStatus(6), r.plc().GetTimerStatus(6));
       EXPECT_NE(m.GetTimerStatus(6), 0);
       EXPECT_NE(m.GetTimerStatus(6), r.plc().GetTimerValue(6));
     }},
    {"PresetMFunction", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.PresetMFunction(2, 345);
       EXPECT_EQ(r.plc().GetMFunctionValue(2), 345u);
       EXPECT_EQ(r.plc().GetMFunctionValue(3), 0u);
     }},
    {"ResetMFunction",
     [](Engine& r) {
       r.plc().PresetMFunction(3, 77);
       r.plc().PresetMFunction(4, 78);
     },
     [](Engine& r, ScreenMachine& m) {
       const uint32_t before = r.plc().GetMFunctionValue(3);
       const int32_t status = r.plc().GetMFunctionStatus(3);
       m.ResetMFunction(3);
       EXPECT_TRUE(r.plc().GetMFunctionValue(3) != before || r.plc().GetMFunctionStatus(3) != status);
       EXPECT_EQ(r.plc().GetMFunctionValue(4), 78u);
     }},
    {"GetMFunctionValue", [](Engine& r) { r.plc().SetMFunction(4, 901); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetMFunctionValue(4), 901u); }},
    {"GetMFunctionStatus", [](Engine& r) { r.plc().SetMFunctionStatus(1, 1); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetMFunctionStatus(1), 1);
       EXPECT_EQ(m.GetMFunctionStatus(2), 0);
       EXPECT_EQ(m.GetMFunctionValue(1), 0u);
     }},

    // ---- Axes
    {"GetAxisParam", [](Engine& r) { r.axes().SetAxisParam(3, axs::OVERRIDE, 4.0); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetAxisParam(3, axs::OVERRIDE), 4.0);
       EXPECT_NE(m.GetAxisParam(2, axs::OVERRIDE), 4.0);
     }},
    {"SetAxisParam", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.SetAxisParam(3, axs::OVERRIDE, 5.0);
       EXPECT_EQ(r.axes().GetAxisParam(3, axs::OVERRIDE), 5.0);
       EXPECT_NE(r.axes().GetAxisParam(2, axs::OVERRIDE), 5.0);
     }},
    {"IsChannelMode", [](Engine& r) { r.Start(); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.IsChannelMode(), 1); }},
    {"GetAxisPosition", [](Engine& r) { r.PlaceAxis5(); },
     [](Engine&, ScreenMachine& m) { EXPECT_NEAR(m.GetAxisPosition(5), 0.5, 1e-9); }},
    {"GetAxisActualPosition", [](Engine& r) { r.PlaceAxis5(); },
     [](Engine&, ScreenMachine& m) { EXPECT_NEAR(m.GetAxisActualPosition(5), 4.5, 1e-9); }},
    {"GetFollowingError", [](Engine& r) { r.PlaceAxis5(); },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.GetFollowingError(5), r.axes().GetFollowingError(5));
       EXPECT_NEAR(std::abs(m.GetFollowingError(5)), 4.0, 1e-9);
     }},
    {"GetCorrectionTotal",
     [](Engine& r) {
       g_CNC.SetParam(PAR_AXIS, 3, axp::COMPENSATIONS, 1.0);  // the pitch table on
       r.Start();
       FILE* f = krn::fopen("C:\\PAR\\3AXEPERR.TXT", "w");
       ASSERT_NE(f, nullptr);
       std::fputs("-100;0.25\n100;0.25\n", f);
       std::fclose(f);
       r.axes().LoadAxePerr(3);
       r.axes().EnableSoftLimits(1);         // referenced: the tables apply
       r.axes().SetAxisParam(3, axs::BACKLASH_STEP, 0.01);  // the correction's step per cycle
       r.Ticks(200);
     },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.GetCorrectionTotal(3), r.axes().GetCorrectionTotal(3));
       EXPECT_NE(m.GetCorrectionTotal(3), 0.0);
       EXPECT_EQ(m.GetCorrectionTotal(2), 0.0);
     }},
    {"IsAxisMoving",
     [](Engine& r) {
       r.TwoChannels();
       r.axes().MoveAxis(2, 6000.0, 0.0, 0.0, 30.0, 7, 0);
     },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.IsAxisMoving(2), 1);
       EXPECT_EQ(m.IsAxisMoving(3), 1);  // the channel moves, if not axis 3 itself
       EXPECT_EQ(m.IsAxisMoving(6), 0);
     }},
    {"GetQueuedSegmentCount",
     [](Engine& r) {
       r.Start();
       for (double target : {10.0, 20.0, 30.0}) r.axes().MoveAxis(2, 6000.0, 0.0, 0.0, target, 7, 0);
     },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.GetQueuedSegmentCount(2), r.axes().GetQueuedSegmentCount(2));
       EXPECT_GT(m.GetQueuedSegmentCount(2), 1);
     }},
    {"StopAxis",
     [](Engine& r) {
       r.Start();
       r.axes().MoveAxis(2, 6000.0, 0.0, 0.0, 300.0, 7, 0);
       r.Ticks(20);
     },
     [](Engine& r, ScreenMachine& m) {
       ASSERT_EQ(r.axes().IsAxisMoving(2), 1);
       r.Played([&] { m.StopAxis(2); });
       r.RunToStandstill(2);
       EXPECT_LT(r.axes().GetAxisPosition(2), 299.0);
       EXPECT_EQ(r.axes().IsAxisMoving(2), 0);
     }},
    {"ResetAxis", [](Engine& r) { r.PlaceAxis5(); },
     [](Engine& r, ScreenMachine& m) {
       ASSERT_NEAR(r.axes().GetFollowingError(5), -4.0, 1e-9);
       int32_t done = 0;
       r.Played([&] { done = m.ResetAxis(5); });
       EXPECT_EQ(done, 1);
       EXPECT_NEAR(r.axes().GetFollowingError(5), 0.0, 1e-9);
     }},
    {"LimitFeedForOpenGuard",
     [](Engine& r) {
       g_CNC.SetParam(PAR_GENERAL, 0, gen::DOOR_MANAGEMENT, 5);
       g_CNC.SetParam(PAR_GENERAL, 0, gen::DOOR_FEED_LIMIT, 1500);
       g_CNC.ApplyParamFile(PAR_GENERAL);
       r.plc().SetFlagBit(19, 1, 1);  // the guard open
     },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.LimitFeedForOpenGuard(3000.0), 1500.0);
       EXPECT_EQ(m.LimitFeedForOpenGuard(1000.0), 1000.0);
     }},
    {"PresetAxisPosition", [](Engine& r) { r.Start(); },
     [](Engine& r, ScreenMachine& m) {
       m.PresetAxisPosition(6, 7.25);
       EXPECT_NEAR(r.axes().GetAxisPosition(6), 7.25, 1e-9);
       EXPECT_NEAR(r.axes().GetAxisPosition(5), 0.0, 1e-9);
     }},
    {"StartAxisCoupling", [](Engine& r) { r.Start(); },
     [](Engine& r, ScreenMachine& m) {
       EXPECT_EQ(m.StartAxisCoupling(0, 4, 3, 2.0, 1.0), 1);
       EXPECT_NE(r.axes().IsAxisCoupled(4), 0);
       EXPECT_EQ(r.axes().IsAxisCoupled(2), 0);
     }},
    {"StopAxisCoupling",
     [](Engine& r) {
       r.Start();
       r.axes().StartAxisCoupling(0, 4, 3, 2.0, 1.0);
     },
     [](Engine& r, ScreenMachine& m) {
       ASSERT_NE(r.axes().IsAxisCoupled(4), 0);
       m.StopAxisCoupling(0, 4);
       EXPECT_EQ(r.axes().IsAxisCoupled(4), 0);
     }},

    // ---- Parameters
    {"GetParam", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetParam(PAR_AXIS, 4, 60), 12.75);
       EXPECT_NE(m.GetParam(PAR_AXIS, 3, 60), 12.75);
     }},
    {"SetParam", Nothing,
     [](Engine&, ScreenMachine& m) {
       m.SetParam(PAR_AXIS, 2, 61, 3.5);
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 2, 61), 3.5);
     }},
    {"SaveParamFile", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, ScreenMachine& m) {
       m.SaveParamFile(PAR_AXIS);
       g_CNC.SetParam(PAR_AXIS, 4, 60, 1.0);
       g_CNC.LoadParamFile(PAR_AXIS);
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 4, 60), 12.75);
     }},
    {"ApplyParamFile", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, ScreenMachine& m) {
       ASSERT_NE(g_CNC.GetAppliedParam(PAR_AXIS, 4, 60), 12.75);
       m.ApplyParamFile(PAR_AXIS);
       EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 4, 60), 12.75);
     }},
    {"SetDefaultParams", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, ScreenMachine& m) {
       m.SetDefaultParams(PAR_AXIS);
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 4, 60), CNC::DefaultParamValue(PAR_AXIS, 4, 60));
     }},

    {"ConvertOldParamFile",
     [](Engine&) {
       FILE* f = krn::fopen("C:\\PAR\\PAR33.TXT", "w");
       ASSERT_NE(f, nullptr);
       std::fputs("005 = 17\n", f);
       std::fclose(f);
     },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.ConvertOldParamFile(), 1);
       EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 5), 17.0);
     }},

    // ---- Events of the channels
    {"PostCycleStart", Nothing,
     [](Engine&, ScreenMachine& m) {
       SamePosted([&] { m.PostCycleStart(2); }, [] { g_CNC.PostCycleStart(2); });
     }},
    {"PostCycleStop", Nothing,
     [](Engine&, ScreenMachine& m) {
       SamePosted([&] { m.PostCycleStop(2); }, [] { g_CNC.PostCycleStop(2); });
     }},
    {"PostCycleHold", Nothing,
     [](Engine&, ScreenMachine& m) {
       SamePosted([&] { m.PostCycleHold(2); }, [] { g_CNC.PostCycleHold(2); });
     }},
    {"PostEvent10011", Nothing,
     [](Engine&, ScreenMachine& m) {
       SamePosted([&] { m.PostEvent10011(2); }, [] { g_CNC.PostEvent10011(2); });
     }},
    {"PostEvent10012", Nothing,
     [](Engine&, ScreenMachine& m) {
       SamePosted([&] { m.PostEvent10012(2); }, [] { g_CNC.PostEvent10012(2); });
     }},
    {"PostInternalEmergency", Nothing,
     [](Engine&, ScreenMachine& m) {
       SamePosted([&] { m.PostInternalEmergency(); }, [] { g_CNC.PostInternalEmergency(); }, 1);
     }},

    // ---- Machine state
    {"StartMachineCycle", Nothing,
     [](Engine&, ScreenMachine& m) {
       ASSERT_NE(CncProbe::CycleEnable(), 1);
       m.StartMachineCycle();
       EXPECT_EQ(CncProbe::CycleEnable(), 1);
     }},
    {"IsEmergency", [](Engine&) { g_CNC.SetEmergency(1); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.IsEmergency(), 1); }},
    {"IsPlcSynchronous", [](Engine&) { CncProbe::SyncPlcMode() = 1; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.IsPlcSynchronous(), 1); }},
    {"IsChannelFree", Nothing,
     [](Engine&, ScreenMachine& m) {
       // The first asks ISO 1 for its M95 and finds it busy; the request stays posted.
       EXPECT_EQ(m.IsChannelFree(1), 0);
       EXPECT_EQ(g_CNC.Iso().Channel(1).GetPendingMFunction(), 95);
       EXPECT_EQ(g_CNC.Iso().Channel(2).GetPendingMFunction(), 0);
       EXPECT_EQ(m.IsChannelFree(3), 1);
     }},
    {"SetChannelToolNumber", Nothing,
     [](Engine&, ScreenMachine& m) {
       m.SetChannelToolNumber(1, 37);
       EXPECT_EQ(g_CNC.Genm().GetChannelToolNumber(1), 37);
       EXPECT_NE(g_CNC.Genm().GetChannelToolNumber(0), 37);
     }},
    {"IncreaseSoftPot1", [](Engine&) { ManualClockMachine::StartTimeBase(); },
     [](Engine&, ScreenMachine& m) {
       g_CNC.SetParam(PAR_GENERAL, 0, gen::MASK_GENERIC_INPUTS, 4);
       g_CNC.ApplyParamFile(PAR_GENERAL);
       CncProbe::SoftPot()[0] = CncProbe::SoftPot()[1] = 50;
       m.IncreaseSoftPot1();
       EXPECT_EQ(CncProbe::SoftPot()[0], 55);
       EXPECT_EQ(CncProbe::SoftPot()[1], 50);
     }},
    {"DecreaseSoftPot1", Nothing,
     [](Engine&, ScreenMachine& m) {
       g_CNC.SetParam(PAR_GENERAL, 0, gen::MASK_GENERIC_INPUTS, 4);
       g_CNC.ApplyParamFile(PAR_GENERAL);
       CncProbe::SoftPot()[0] = CncProbe::SoftPot()[1] = 50;
       m.DecreaseSoftPot1();
       EXPECT_EQ(CncProbe::SoftPot()[0], 45);
       EXPECT_EQ(CncProbe::SoftPot()[1], 50);
     }},
    {"IncreaseSoftPot2", Nothing,
     [](Engine&, ScreenMachine& m) {
       g_CNC.SetParam(PAR_GENERAL, 0, gen::MASK_GENERIC_INPUTS, 4);
       g_CNC.ApplyParamFile(PAR_GENERAL);
       CncProbe::SoftPot()[0] = CncProbe::SoftPot()[1] = 50;
       m.IncreaseSoftPot2();
       EXPECT_EQ(CncProbe::SoftPot()[1], 55);
       EXPECT_EQ(CncProbe::SoftPot()[0], 50);
     }},
    {"DecreaseSoftPot2", Nothing,
     [](Engine&, ScreenMachine& m) {
       g_CNC.SetParam(PAR_GENERAL, 0, gen::MASK_GENERIC_INPUTS, 4);
       g_CNC.ApplyParamFile(PAR_GENERAL);
       CncProbe::SoftPot()[0] = CncProbe::SoftPot()[1] = 50;
       m.DecreaseSoftPot2();
       EXPECT_EQ(CncProbe::SoftPot()[1], 45);
       EXPECT_EQ(CncProbe::SoftPot()[0], 50);
     }},

    // ---- Overrides: each selector and maximum its own value
    {"GetOverride", [](Engine& r) { r.Overrides(); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetOverride(3), g_CNC.GetOverride(3));
       EXPECT_NE(m.GetOverride(3), g_CNC.GetOverride(2));
     }},
    {"SetOverride", Nothing,
     [](Engine&, ScreenMachine& m) {
       const double other = g_CNC.GetOverride(3);
       m.SetOverride(4, 73.0);
       EXPECT_EQ(g_CNC.GetOverride(4), 73.0);
       EXPECT_EQ(g_CNC.GetOverride(3), other);
     }},
    {"GetAxisOverride",
     [](Engine& r) {
       r.Overrides();
       r.axes().SetAxisParam(1, axs::OVERRIDE, 4.0);
     },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetAxisOverride(1), g_CNC.GetAxisOverride(1));
       EXPECT_NE(m.GetAxisOverride(1), g_CNC.GetSpindleOverride());
     }},
    {"GetSpindleOverride", [](Engine& r) { r.Overrides(); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetSpindleOverride(), g_CNC.GetSpindleOverride());
       EXPECT_NE(m.GetSpindleOverride(), g_CNC.GetOverrideFromSelector(2));
     }},
    {"GetOverrideFromSelector", [](Engine& r) { r.Overrides(); },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetOverrideFromSelector(0), 100.0);
       EXPECT_EQ(m.GetOverrideFromSelector(2), g_CNC.GetOverrideFromSelector(2));
     }},
    {"GetAxisLetter", [](Engine&) { CncProbe::AxisLetter()[3] = 'Q'; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetAxisLetter(3), 'Q'); }},
    {"GetAxisRpm", [](Engine&) { CncProbe::Speed().speed[2] = 1234.0; },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetAxisRpm(2), 1234);
       EXPECT_EQ(m.GetAxisRpm(1), 0);
     }},

    // ---- Modules and records handed out: the engine's own
    {"Channel", Nothing,
     [](Engine&, ScreenMachine& m) {
       for (int k = 0; k < 4; ++k) EXPECT_EQ(&m.Channel(k), &g_CNC.Iso().Channel(k)) << k;
     }},
    {"GetPlane3DData", Nothing,
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetPlane3DData(), g_CNC.Math().GetPlane3DData()); }},
    {"Plane3DFromPoints",
     [](Engine&) {
       Plane3DData& p = *g_CNC.Math().GetPlane3DData();
       p.P0 = {0, 0, 0};
       p.P1 = {10, 0, 2};
       p.P2 = {0, 10, 3};
       p.P3 = {0, 0, 50};
     },
     [](Engine&, ScreenMachine& m) {
       double x = 0, y = 0, ex = 0, ey = 0;
       const int32_t got = m.Plane3DFromPoints(x, y);
       EXPECT_EQ(got, g_CNC.Math().Plane3DFromPoints(ex, ey));
       EXPECT_EQ(x, ex);
       EXPECT_EQ(y, ey);
       EXPECT_NE(x, 0.0);
     }},
    {"GetToolRecord", Nothing,
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetToolRecord(4), g_CNC.GetToolRecord(4));
       EXPECT_NE(m.GetToolRecord(4), g_CNC.GetToolRecord(5));
     }},
    {"SaveToolFile", [](Engine&) { g_CNC.GetToolRecord(4)->R = 6.125; },
     [](Engine&, ScreenMachine& m) {
       m.SaveToolFile(4);
       g_CNC.GetToolRecord(4)->R = 1.0;
       g_CNC.LoadToolFile(4);
       EXPECT_EQ(g_CNC.GetToolRecord(4)->R, 6.125);
     }},
    {"GetTimeMs",
     [](Engine&) {
       CncProbe::TickPeriod() = 2.0;
       CncProbe::TickCount() = 4321;
     },
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetTimeMs(), g_CNC.GetTimeMs());
       EXPECT_EQ(m.GetTimeMs(), 8642);
     }},
    {"WaitMs", [](Engine& r) { r.Start(); },
     [](Engine& r, ScreenMachine& m) { EXPECT_GE(r.TicksWaited([&] { m.WaitMs(30); }), 30); }},
    {"Time", Nothing, [](Engine&, ScreenMachine& m) { EXPECT_EQ(&m.Time(), &g_CNC.Time()); }},
    {"GetMaintenance", Nothing,
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetMaintenance(), g_CNC.GetMaintenance()); }},
    {"GetWarmUpCheck", [](Engine& r) { g_CNC.SetWarmUpCheck(&r.warmUp); },
     [](Engine& r, ScreenMachine& m) { EXPECT_EQ(m.GetWarmUpCheck(), &r.warmUp); }},
    {"IsProductionStarted",
     [](Engine& r) {
       r.log.started = 1;
       g_CNC.SetProductionLog(&r.log);
     },
     [](Engine&, ScreenMachine& m) { EXPECT_TRUE(m.IsProductionStarted()); }},
    {"LogProductionEvent", [](Engine& r) { g_CNC.SetProductionLog(&r.log); },
     [](Engine& r, ScreenMachine& m) {
       m.LogProductionEvent(14, 321);
       EXPECT_EQ(r.log.lastEvent, 14);
       EXPECT_EQ(r.log.lastValue, 321);
     }},

    // ---- Threads, files, start-up log
    {"RegisterThread", Nothing,
     [](Engine&, ScreenMachine& m) {
       m.RegisterThread(0x4321, "forwarded");
       bool found = false;
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s)
         found |= g_CNC.GetRegisteredThreadId(s) == 0x4321u;
       EXPECT_TRUE(found);
     }},
    {"UnregisterThread", [](Engine&) { g_CNC.RegisterThread(0x4322, "forwarded"); },
     [](Engine&, ScreenMachine& m) {
       m.UnregisterThread(0x4322);
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s) EXPECT_NE(g_CNC.GetRegisteredThreadId(s), 0x4322u);
     }},
    {"GetRegisteredThreadId", [](Engine&) { g_CNC.RegisterThread(0x4323, "forwarded"); },
     [](Engine&, ScreenMachine& m) {
       bool found = false;
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s) {
         EXPECT_EQ(m.GetRegisteredThreadId(s), g_CNC.GetRegisteredThreadId(s)) << s;
         found |= m.GetRegisteredThreadId(s) == 0x4323u;
       }
       EXPECT_TRUE(found);
     }},
    {"GetRegisteredThreadName", [](Engine&) { g_CNC.RegisterThread(0x4324, "forwarded"); },
     [](Engine&, ScreenMachine& m) {
       bool found = false;
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s)
         if (g_CNC.GetRegisteredThreadId(s) == 0x4324u) {
           ASSERT_NE(m.GetRegisteredThreadName(s), nullptr);
           EXPECT_EQ(m.GetRegisteredThreadName(s), g_CNC.GetRegisteredThreadName(s));
           found = true;
         }
       EXPECT_TRUE(found);
     }},
    {"OpenUnicodeFile ReadUnicodeLine",
     [](Engine&) {
       FILE* f = krn::fopen("C:\\SYS\\FWD.TXT", "wb");
       ASSERT_NE(f, nullptr);
       for (unsigned char c : std::string("\xFF\xFEl\0i\0n\0e\0 \0o\0n\0e\0\n\0", 20)) std::fputc(c, f);
       std::fclose(f);
     },
     [](Engine&, ScreenMachine& m) {
       FILE* f = m.OpenUnicodeFile("C:\\SYS\\FWD.TXT", "rb");
       ASSERT_NE(f, nullptr);
       wchar_t line[40] = {};
       EXPECT_NE(m.ReadUnicodeLine(line, 40, f), nullptr);
       std::fclose(f);
       EXPECT_NE(std::wstring(line).find(L"line one"), std::wstring::npos);
     }},
    {"IsUsbKeyInserted", [](Engine&) { CncProbe::UsbInserted() = 1; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.IsUsbKeyInserted(), 1); }},
    {"WriteStartUpLog", Nothing,
     [](Engine& r, ScreenMachine& m) {
       m.WriteStartUpLog(1, "forwarded line");
       EXPECT_NE(r.LogText().find("forwarded line"), std::string::npos);
     }},
    {"HasStartupErrors", [](Engine&) { g_CNC.WriteStartUpLog(3, "an error"); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.HasStartupErrors(), 1); }},

    // ---- Tick statistics: each word its own value
    {"GetTickLatency", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTickLatency(), 13); }},
    {"GetTickLatencyMin", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTickLatencyMin(), 15); }},
    {"GetTickLatencyMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTickLatencyMax(), 14); }},
    {"ResetTickLatencyMin", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) {
       m.ResetTickLatencyMin();
       EXPECT_EQ(CncProbe::Stats().latencyMin, 1000000000);
       EXPECT_EQ(CncProbe::Stats().latencyMax, 14);
       EXPECT_EQ(CncProbe::Stats().execTimeMax, 12);
     }},
    {"ResetTickLatencyMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) {
       m.ResetTickLatencyMax();
       EXPECT_EQ(CncProbe::Stats().latencyMax, 0);
       EXPECT_EQ(CncProbe::Stats().latencyMin, 15);
       EXPECT_EQ(CncProbe::Stats().execTimeMax, 12);
     }},
    {"GetTickEventAverage",
     [](Engine&) {
       CncProbe::Stats() = {11, 12, 13, 14, 15, 9, 0, 0};
       CncProbe::TickCount() = 1000;
     },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTickEventAverage(), 9); }},
    {"GetCycleExecTime", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetCycleExecTime(), 11); }},
    {"GetCycleExecTimeMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetCycleExecTimeMax(), 12); }},
    {"ResetCycleExecTimeMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, ScreenMachine& m) {
       m.ResetCycleExecTimeMax();
       EXPECT_EQ(CncProbe::Stats().execTimeMax, 0);
       EXPECT_EQ(CncProbe::Stats().latencyMax, 14);
     }},

    // ---- Trace recorder
    {"GetTraceWriteIndex", [](Engine&) { CncProbe::Trace().index = 17; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTraceWriteIndex(), 17); }},
    {"GetTraceSample", Nothing,
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetTraceSample(3), g_CNC.GetTraceSample(3)); }},
    {"GetTraceSample2", Nothing,
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetTraceSample2(3), g_CNC.GetTraceSample2(3));
       EXPECT_NE(m.GetTraceSample2(3), g_CNC.GetTraceSample(3));
       EXPECT_NE(m.GetTraceSample2(3), g_CNC.GetTraceSample3(3));
     }},
    {"GetTraceSample3", Nothing,
     [](Engine&, ScreenMachine& m) {
       EXPECT_EQ(m.GetTraceSample3(3), g_CNC.GetTraceSample3(3));
       EXPECT_NE(m.GetTraceSample3(3), g_CNC.GetTraceSample(3));
     }},
    {"StartTrace3", Nothing,
     [](Engine&, ScreenMachine& m) {
       m.StartTrace3(1, 4, 6);
       EXPECT_EQ(CncProbe::Trace().axis, 1);
       EXPECT_EQ(CncProbe::Trace().axis2, 4);
       EXPECT_EQ(CncProbe::Trace().axis3, 6);
       EXPECT_NE(CncProbe::Trace().active, 0);
     }},
    {"StopTrace", [](Engine&) { g_CNC.StartTrace3(1, 4, 6); },
     [](Engine&, ScreenMachine& m) {
       ASSERT_NE(CncProbe::Trace().active, 0);
       m.StopTrace();
       EXPECT_EQ(CncProbe::Trace().active, 0);
     }},

    // ---- Field buses
    {"GetCanConfigState", [](Engine&) { g_CNC.SetParam(PAR_CAN, 0, canp::CARD_TYPE, 1.0); },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetCanConfigState(), 2); }},
    {"IsMLinkConfigured", [](Engine&) { CncProbe::MLinkFlags() = 0x12; },
     [](Engine&, ScreenMachine& m) {
       EXPECT_TRUE(m.IsMLinkConfigured());
       CncProbe::MLinkFlags() = 0x14;
       EXPECT_FALSE(m.IsMLinkConfigured());
     }},
    {"GetMLinkFlags", [](Engine&) { CncProbe::MLinkFlags() = 0x35; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.GetMLinkFlags(), 0x15u); }},
    {"MLinkStatus", [](Engine&) { g_CNC.MLinkStatus().periodMax = 4321; },
     [](Engine&, ScreenMachine& m) { EXPECT_EQ(m.MLinkStatus().periodMax, 4321); }},
    {"DisconnectMLink",
     [](Engine&) {
       g_CNC.MLink().stationCount = 2;
       for (int i = 0; i < 2; ++i) g_CNC.MLink().frame[i].hasCurrent = 0;
     },
     [](Engine&, ScreenMachine& m) {
       m.DisconnectMLink();
       for (int i = 0; i < 2; ++i) EXPECT_EQ(g_CNC.MLink().frame[i].hasCurrent, 1) << i;
       EXPECT_EQ(g_CNC.MLink().frame[2].hasCurrent, 0);
     }},
    {"GetMLinkMasterSettings", [](Engine&) {
       CncProbe::MLinkFlags() = 1;
       g_CNC.MLink().ApplyConfig(2);
     },
     [](Engine&, ScreenMachine& m) {
       const MLinkMasterSettings a = m.GetMLinkMasterSettings();
       const MLinkMasterSettings b = g_CNC.MLink().GetMasterSettings();
       EXPECT_EQ(a.cycle, b.cycle);
       EXPECT_EQ(a.frameBytes, b.frameBytes);
       EXPECT_EQ(a.stationBytes, b.stationBytes);
       EXPECT_NE(a.cycle + a.frameBytes + a.stationBytes, 0);
     }},
};

TEST_P(ScreenForwards, ForwardsToTheEngine) {
  EngineScreenMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, ScreenForwards, ::testing::ValuesIn(kRows),
                         engine_forwards::RowName<ScreenMachine>);

}  // namespace screen_forwards

// ---- The general screens' view's own calls
namespace general_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using Row = engine_forwards::Row<GeneralMachine>;
using GeneralForwards = engine_forwards::Forwards<GeneralMachine>;

const Row kRows[] = {
    {"GetVariable",
     [](Engine&) {
       g_CNC.Iso().Channel(2).SetVariable(14, -3.25);
       g_CNC.Iso().Channel(1).SetVariable(14, 8.5);
       g_CNC.Iso().Channel(2).SetVariable(15, 6.0);
     },
     [](Engine&, GeneralMachine& m) {
       EXPECT_EQ(m.GetVariable(2, 14), -3.25);
       EXPECT_EQ(m.GetVariable(1, 14), 8.5);
       EXPECT_EQ(m.GetVariable(2, 15), 6.0);
     }},
    {"SetVariable", Nothing,
     [](Engine&, GeneralMachine& m) {
       m.SetVariable(3, 16, 41.5);
       EXPECT_EQ(g_CNC.Iso().Channel(3).GetVariable(16), 41.5);
       EXPECT_EQ(g_CNC.Iso().Channel(0).GetVariable(16), 0.0);
       EXPECT_EQ(g_CNC.Iso().Channel(3).GetVariable(17), 0.0);
     }},
};

TEST_P(GeneralForwards, ForwardsToTheEngine) {
  EngineScreenMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, GeneralForwards, ::testing::ValuesIn(kRows),
                         engine_forwards::RowName<GeneralMachine>);

}  // namespace general_forwards

// ---- The program screens' views' own calls: each row gives ISO 1 and the graphic channel (or
// two record numbers) values of their own, so a call forwarded to the wrong channel or the
// wrong IsoChannel call fails.
namespace program_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using MachineRow = engine_forwards::Row<ProgramMachine>;
using ChannelRow = engine_forwards::Row<ProgramChannelMachine>;
using ProgramMachineForwards = engine_forwards::Forwards<ProgramMachine>;
using ProgramChannelMachineForwards = engine_forwards::Forwards<ProgramChannelMachine>;
using P = IsoChannelProbe;

IsoChannel& Ch(int kind) { return g_CNC.Iso().Channel(kind); }
// ISO 1 and the graphic channel set up on the eight axes X Y Z C A B U W, without threads.
void TwoChannels(Engine&) {
  IsoTools::SetUpChannels();
  IsoTools::Open(1);
  IsoTools::Open(3);
}

const MachineRow kMachineRows[] = {
    {"StartGraphCompile", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       const std::vector<std::string> lines = {"G1 X10 F1000", "G1 Y20", "M30"};
       EXPECT_EQ(m.StartGraphCompile(3, nullptr, 2, nullptr, &lines, 0), 1);
       Ch(3).WaitCompileThread();
       EXPECT_EQ(P::Compile(Ch(3)).m_HasSourceList, 1);
       EXPECT_EQ(P::Identity(Ch(3)).m_IsoNumber, 2);
       EXPECT_EQ(P::Compile(Ch(1)).m_HasSourceList, 0);
     }},
    {"StopGraphCompile", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       m.StopGraphCompile(3);
       EXPECT_EQ(P::Compile(Ch(3)).m_CompileStopRequest, 1);
       EXPECT_EQ(P::Compile(Ch(1)).m_CompileStopRequest, 0);
     }},
    {"IsProgramActive",
     [](Engine& r) {
       TwoChannels(r);
       P::Run(Ch(3)).m_ProgramActive = 1;
     },
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(m.IsProgramActive(3), 1);
       EXPECT_EQ(m.IsProgramActive(1), 0);
     }},
    {"PathRecords", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(&m.PathRecords(3), &Ch(3).PathRecords());
       EXPECT_EQ(&m.PathRecords(1), &Ch(1).PathRecords());
     }},
    {"GetOperationCount",
     [](Engine& r) {
       TwoChannels(r);
       Ch(3).CountOperation(static_cast<CycleOperation>(1));
       Ch(3).CountOperation(static_cast<CycleOperation>(1));
       Ch(1).CountOperation(static_cast<CycleOperation>(1));
       Ch(3).CountOperation(static_cast<CycleOperation>(0));
     },
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(m.GetOperationCount(3, static_cast<CycleOperation>(1)), 2);
       EXPECT_EQ(m.GetOperationCount(1, static_cast<CycleOperation>(1)), 1);
       EXPECT_EQ(m.GetOperationCount(3, static_cast<CycleOperation>(0)), 1);
     }},
    {"GetSimulatedTime",
     [](Engine& r) {
       TwoChannels(r);
       Ch(3).PathRecords().m_SimulatedTime = 75.6;
     },
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(m.GetSimulatedTime(3), 75);
       EXPECT_EQ(m.GetSimulatedTime(1), 0);
     }},
    {"GetDisplayPosition",
     [](Engine& r) {
       TwoChannels(r);
       P::Compile(Ch(3)).m_DisplayLine = 41;
       P::Compile(Ch(3)).m_DisplayPosition.slot = 7;
       P::Compile(Ch(1)).m_DisplayLine = 12;
     },
     [](Engine&, ProgramMachine& m) {
       ExecutionPosition a, b;
       EXPECT_EQ(m.GetDisplayPosition(3, &a), 41);
       EXPECT_EQ(a.slot, 7);
       EXPECT_EQ(m.GetDisplayPosition(1, &b), 12);
     }},
    {"GetProgramName",
     [](Engine& r) {
       TwoChannels(r);
       std::snprintf(P::Programs(Ch(3)).m_ProgramNames[5], 256, "%s", "C:\\PRG\\G.ISO");
       std::snprintf(P::Programs(Ch(1)).m_ProgramNames[5], 256, "%s", "C:\\PRG\\ONE.ISO");
     },
     [](Engine&, ProgramMachine& m) {
       EXPECT_STREQ(m.GetProgramName(3, 5), "C:\\PRG\\G.ISO");
       EXPECT_STREQ(m.GetProgramName(1, 5), "C:\\PRG\\ONE.ISO");
     }},
    {"GetSourceLine",
     [](Engine& r) {
       TwoChannels(r);
       IsoTools::Load(Ch(3), 4, {"N1 G0 X0", "N2 G1 X7"});
       IsoTools::Load(Ch(1), 4, {"N1 M3", "N2 M5"});
     },
     [](Engine&, ProgramMachine& m) {
       std::string a, b;
       EXPECT_TRUE(m.GetSourceLine(3, 4, 1, 0, a));
       EXPECT_NE(a.find("N2 G1 X7"), std::string::npos) << a;
       EXPECT_TRUE(m.GetSourceLine(1, 4, 1, 0, b));
       EXPECT_NE(b.find("N2 M5"), std::string::npos) << b;
     }},
    {"GetCycleErrorParameter",
     [](Engine& r) {
       TwoChannels(r);
       Ch(3).SetCycleErrorParameter(6);
       Ch(1).SetCycleErrorParameter(2);
     },
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(m.GetCycleErrorParameter(3), 6);
       EXPECT_EQ(m.GetCycleErrorParameter(1), 2);
     }},
    {"LockImmediateSlot", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       auto held = m.LockImmediateSlot(3);
       EXPECT_TRUE(held.owns_lock());
       EXPECT_FALSE(P::Immediate(Ch(3)).m_ImmediateSlotLock.try_lock());
       ASSERT_TRUE(P::Immediate(Ch(1)).m_ImmediateSlotLock.try_lock());
       P::Immediate(Ch(1)).m_ImmediateSlotLock.unlock();
     }},
    {"Program", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(&m.Program(3, SLOT_IMMEDIATE), &Ch(3).Program(SLOT_IMMEDIATE));
       EXPECT_EQ(&m.Program(1, 2), &Ch(1).Program(2));
     }},
    {"CompileLine", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       IsoTools::Load(Ch(3), SLOT_IMMEDIATE, {"G1 X12 Y3"});
       int32_t compensation = 0;
       EXPECT_GE(m.CompileLine(3, SLOT_IMMEDIATE, "G1 X12 Y3", 0, -1, compensation), 0);
       EXPECT_GT(Ch(3).Program(SLOT_IMMEDIATE).GetBlockWordCount(0), 1);
       EXPECT_EQ(Ch(1).Program(SLOT_IMMEDIATE).GetBlockWordCount(0), 0);
     }},
    {"GetActiveTool",
     [](Engine& r) {
       TwoChannels(r);
       P::Tools(Ch(1)).m_ToolNumber = 17;
       P::Tools(Ch(3)).m_ToolNumber = 4;
     },
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(m.GetActiveTool(1), 17);
       EXPECT_EQ(m.GetActiveTool(3), 4);
     }},
    {"GetActiveMacroNumber",
     [](Engine& r) {
       TwoChannels(r);
       P::Position(Ch(1)).m_MacroActive = 612;
     },
     [](Engine&, ProgramMachine& m) {
       EXPECT_EQ(m.GetActiveMacroNumber(1), 612);
       EXPECT_EQ(m.GetActiveMacroNumber(3), 0);
     }},
    {"SetVariable", Nothing,
     [](Engine&, ProgramMachine& m) {
       m.SetVariable(1, 33, -2.5);
       EXPECT_EQ(Ch(1).GetVariable(33), -2.5);
       EXPECT_EQ(Ch(3).GetVariable(33), 0.0);
     }},
    {"SetResumeDepth", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       m.SetResumeDepth(1, -7.25);
       EXPECT_EQ(Ch(1).GetResumeRequest().depth, -7.25);
       EXPECT_EQ(Ch(3).GetResumeRequest().depth, 0.0);
     }},
    {"SetResumeHole", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       m.SetResumeHoles(1, 2, 9);
       m.SetResumeHole(1, 5);
       EXPECT_EQ(Ch(1).GetResumeRequest().hole, 5);
       EXPECT_EQ(Ch(1).GetResumeRequest().row, 9);
       EXPECT_EQ(Ch(3).GetResumeRequest().hole, ResumeRequest{}.hole);
     }},
    {"SetResumeHoles", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       m.SetResumeHoles(1, 3, 8);
       EXPECT_EQ(Ch(1).GetResumeRequest().hole, 3);
       EXPECT_EQ(Ch(1).GetResumeRequest().row, 8);
       EXPECT_EQ(Ch(3).GetResumeRequest().row, ResumeRequest{}.row);
     }},
};

TEST_P(ProgramMachineForwards, ForwardsToTheEngine) {
  EngineScreenMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, ProgramMachineForwards,
                         ::testing::ValuesIn(kMachineRows),
                         engine_forwards::RowName<ProgramMachine>);

// ISO 1 and the graphic channel with axes, planes and correctors of their own.
void Distinct(Engine& r) {
  TwoChannels(r);
  ChannelAxisConfig& a1 = P::Axes(Ch(1));
  ChannelAxisConfig& a3 = P::Axes(Ch(3));
  a1.m_AxisCount = 5;
  a3.m_AxisCount = 3;
  a1.m_AxisLetters[4] = 'B';
  a1.m_MachineAxisByLetter[uint8_t('B')] = 3;
  a3.m_AxisLetters[4] = 'B';
  a3.m_MachineAxisByLetter[uint8_t('B')] = 5;
  a1.m_MachineAxisByLetter[uint8_t('W')] = 2;
  a3.m_MachineAxisByLetter[uint8_t('W')] = 6;
  a1.m_AxisLetters[5] = 'V';
  a3.m_AxisLetters[5] = 'U';
  a1.m_AxisLetters[6] = 'X';
  a3.m_AxisLetters[6] = 'Z';
  a1.m_PlaneAxis1 = 1, a1.m_PlaneAxis2 = 3, a1.m_ToolAxis = 1;
  a3.m_PlaneAxis1 = 2, a3.m_PlaneAxis2 = 0, a3.m_ToolAxis = 4;
  a1.m_SecondLengthAxis = 7, a3.m_SecondLengthAxis = 3;
  a1.m_ToolAxisSign = 1, a3.m_ToolAxisSign = -1;
  ChannelToolState& t1 = P::Tools(Ch(1));
  ChannelToolState& t3 = P::Tools(Ch(3));
  t1.m_Corrector = 4, t3.m_Corrector = 7;
  t1.m_LengthCorrector = 5, t3.m_LengthCorrector = 8;
  t1.m_CorrectorBase = 1, t3.m_CorrectorBase = 1;
  t1.m_ActiveOrigin = 4, t3.m_ActiveOrigin = 9;
  t1.m_CorrectorLength1[4] = 11.5, t3.m_CorrectorLength1[4] = 22.5;
  t1.m_CorrectorRadius[3] = 3.5, t3.m_CorrectorRadius[6] = 1.25;
  P::Feeds(Ch(1)).m_DisplayedFeedPerMinute = 1234.0;
  P::Feeds(Ch(3)).m_DisplayedFeedPerMinute = 77.0;
}

// The graphic channel with one frame snapshot that moves a point by (10, 0, 0), and a first
// path record stamped with it.
void Framed(Engine& r) {
  TwoChannels(r);
  FrameData data;
  data.enabled = 1;
  data.count[FRAME_APPLIED_LIST] = 1;
  data.lists[FRAME_APPLIED_LIST][0].TRS_X = 10.0;
  P::Frames(Ch(3)).m_FrameSnapshotData.push_back(data);
  P::Frames(Ch(3)).m_FrameSnapshots = 1;  // the stamp the next record takes
  Ch(3).PathRecords().Add(PathRecord{});
}

const ChannelRow kChannelRows[] = {
    {"GetAxisCount", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetAxisCount(1), 5);
       EXPECT_EQ(m.GetAxisCount(3), 3);
     }},
    {"GetMachineAxis", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetMachineAxis(1, 4), 3);
       EXPECT_EQ(m.GetMachineAxis(3, 4), 5);
     }},
    {"GetMachineAxisOfLetter", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetMachineAxisOfLetter(1, 'W'), 2);
       EXPECT_EQ(m.GetMachineAxisOfLetter(3, 'W'), 6);
     }},
    {"GetAxisLetter", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetAxisLetter(1, 5), 'V');
       EXPECT_EQ(m.GetAxisLetter(3, 5), 'U');
     }},
    {"GetCentreLetter", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetCentreLetter(1, 6), 'I');
       EXPECT_EQ(m.GetCentreLetter(3, 6), 'K');
     }},
    {"GetPlaneAxis1", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetPlaneAxis1(1), 1);
       EXPECT_EQ(m.GetPlaneAxis1(3), 2);
     }},
    {"GetPlaneAxis2", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetPlaneAxis2(1), 3);
       EXPECT_EQ(m.GetPlaneAxis2(3), 0);
     }},
    {"GetToolAxis", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetToolAxis(1), -1);  // on the plane: none
       EXPECT_EQ(m.GetToolAxis(3), 4);
     }},
    {"GetThirdAxis", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetThirdAxis(1), 1);
       EXPECT_EQ(m.GetThirdAxis(3), 4);
     }},
    {"GetFourthAxis", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetFourthAxis(1), 7);
       EXPECT_EQ(m.GetFourthAxis(3), 3);
     }},
    {"GetToolAxisDirection", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetToolAxisDirection(1), 1);
       EXPECT_EQ(m.GetToolAxisDirection(3), -1);
     }},
    {"GetTargetPosition",
     [](Engine& r) {
       r.PlaceAxis5();
       TwoChannels(r);
     },
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetTargetPosition(1, 5), Ch(1).GetTargetPosition(5));
       EXPECT_NE(m.GetTargetPosition(1, 5), 0.0);
       EXPECT_EQ(m.GetTargetPosition(1, 4), Ch(1).GetTargetPosition(4));
     }},
    {"GetTargetPositionForView",
     [](Engine& r) {
       r.PlaceAxis5();
       TwoChannels(r);
       P::Tools(Ch(1)).m_ActiveOrigin = 3;
       g_CNC.SetParam(PAR_ORIGIN, 2, 5, 2.0);  // the program position leaves it out, the view not
     },
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetTargetPositionForView(1, 5), Ch(1).GetTargetPositionForView(5));
       EXPECT_NE(m.GetTargetPositionForView(1, 5), 0.0);
       EXPECT_DOUBLE_EQ(m.GetTargetPosition(1, 5), m.GetTargetPositionForView(1, 5) - 2.0);
     }},
    {"GetRadiusCompensation", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetRadiusCompensation(1, 3), 3.5);
       EXPECT_EQ(m.GetRadiusCompensation(3, 2), 1.25);
       EXPECT_EQ(m.GetRadiusCompensation(1, 0), 0.0);  // off the plane
     }},
    {"GetToolLengthOffset",
     [](Engine& r) {
       Distinct(r);
       P::Axes(Ch(1)).m_LengthCompOn = 1;
     },
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetToolLengthOffset(1, 1), Ch(1).GetToolLengthOffset(1));
       EXPECT_NE(m.GetToolLengthOffset(1, 1), 0.0);  // ISO 1's tool axis: its H's length
       EXPECT_EQ(m.GetToolLengthOffset(3, 4), 0.0);  // length compensation off
     }},
    {"GetCorrector", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetCorrector(1), 4);
       EXPECT_EQ(m.GetCorrector(3), 7);
     }},
    {"GetLengthCorrector", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetLengthCorrector(1), 5);
       EXPECT_EQ(m.GetLengthCorrector(3), 8);
     }},
    {"GetCorrectorLength1", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetCorrectorLength1(1, 5), 11.5);
       EXPECT_EQ(m.GetCorrectorLength1(3, 5), 22.5);
     }},
    {"GetActiveOrigin", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetActiveOrigin(1), 4);
       EXPECT_EQ(m.GetActiveOrigin(3), 9);
     }},
    {"GetDisplayFeed", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetDisplayFeed(1), 1234.0);
       EXPECT_EQ(m.GetDisplayFeed(3), 77.0);
     }},
    {"GetPathFeedPerMinute",
     [](Engine& r) {
       r.TwoChannels();  // axis 6 alone on motion channel 2
       TwoChannels(r);
       P::Axes(Ch(3)).m_AxisLetters[0] = 'U';
       P::Axes(Ch(3)).m_MachineAxisByLetter[uint8_t('U')] = 6;
       r.axes().MoveAxis(0, 6000.0, 0.0, 0.0, 300.0, 7, 0);
       r.Ticks(20);
     },
     [](Engine& r, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetPathFeedPerMinute(1), r.axes().GetPathSpeed(0));
       EXPECT_GT(m.GetPathFeedPerMinute(1), 0.0);
       EXPECT_EQ(m.GetPathFeedPerMinute(3), 0.0);  // its first axis stands
     }},
    {"GetSpindleSpeedWord",
     [](Engine& r) {
       Distinct(r);
       r.plc().SetTemporary(5, 1500);
     },
     [](Engine&, ProgramChannelMachine& m) { EXPECT_EQ(m.GetSpindleSpeedWord(1), 1500.0); }},
    {"TransformPointForDisplay", Framed,
     [](Engine&, ProgramChannelMachine& m) {
       double x = 1.0, y = 2.0, z = 3.0, ex = 1.0, ey = 2.0, ez = 3.0;
       m.TransformPointForDisplay(1, &x, &y, &z, -1);
       Ch(1).TransformPointForDisplay(&ex, &ey, &ez, -1);
       EXPECT_EQ(x, ex);
       EXPECT_EQ(y, ey);
       EXPECT_EQ(z, ez);
       // The graphic channel's record 0 names snapshot 1: its frame moves the point.
       double gx = 1.0, gy = 2.0, gz = 3.0;
       m.TransformPointForDisplay(3, &gx, &gy, &gz, 0);
       const FramePoint p =
           FrameSet::Apply(P::Frames(Ch(3)).m_FrameSnapshotData[0], 1.0, 2.0, 3.0, 0);
       EXPECT_DOUBLE_EQ(gx, p.x);
       EXPECT_DOUBLE_EQ(gz, p.z);
       EXPECT_NE(gx, 1.0);
     }},
    {"TransformPointThroughSnapshot", Framed,
     [](Engine&, ProgramChannelMachine& m) {
       double x = 1.0, y = 2.0, z = 3.0;
       m.TransformPointThroughSnapshot(3, &x, &y, &z, 1);
       const FramePoint p =
           FrameSet::Apply(P::Frames(Ch(3)).m_FrameSnapshotData[0], 1.0, 2.0, 3.0, 0);
       EXPECT_DOUBLE_EQ(x, p.x);
       EXPECT_DOUBLE_EQ(y, p.y);
       EXPECT_NE(x, 1.0);
       double n = 1.0, o = 2.0, q = 3.0;
       m.TransformPointThroughSnapshot(3, &n, &o, &q, 0);  // snapshot 0: none, no record's
       EXPECT_EQ(n, 1.0);
       m.TransformPointThroughSnapshot(1, &n, &o, &q, 1);  // ISO 1 keeps no snapshots
       EXPECT_EQ(n, 1.0);
     }},
};

TEST_P(ProgramChannelMachineForwards, ForwardsToTheEngine) {
  EngineScreenMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, ProgramChannelMachineForwards,
                         ::testing::ValuesIn(kChannelRows),
                         engine_forwards::RowName<ProgramChannelMachine>);

}  // namespace program_forwards

// ---- The frame's view's own calls
namespace frame_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using Row = engine_forwards::Row<FrameMachine>;
using FrameForwards = engine_forwards::Forwards<FrameMachine>;
using P = IsoChannelProbe;

IsoChannel& Ch(int kind) { return g_CNC.Iso().Channel(kind); }
void Channels(Engine&) {
  IsoTools::SetUpChannels();
  for (int kind : {1, 2, 3}) IsoTools::Open(kind);
}

const Row kRows[] = {
    {"LoadPlcPrograms",
     [](Engine& r) {
       Channels(r);
       P::PlcScan(Ch(1)).m_PlcState = 1;
       P::PlcScan(Ch(2)).m_PlcState = 1;
     },
     [](Engine& r, FrameMachine& m) {
       int32_t failed = 5, loaded = -1;
       r.Played([&] { loaded = m.LoadPlcPrograms(1, &failed); });
       EXPECT_EQ(loaded, 1);
       EXPECT_EQ(failed, SLOT_PLC - 1);  // the last M program slot looked up
       EXPECT_EQ(P::PlcScan(Ch(1)).m_PlcProgramsLoaded, 1);
       EXPECT_EQ(P::PlcScan(Ch(2)).m_PlcProgramsLoaded, 0);
       EXPECT_EQ(P::PlcScan(Ch(1)).m_PlcState, 0);
       EXPECT_EQ(P::PlcScan(Ch(2)).m_PlcState, 1);
     }},
    {"SetPlcEnabled", Channels,
     [](Engine&, FrameMachine& m) {
       m.SetPlcEnabled(2, true);
       EXPECT_EQ(P::PlcScan(Ch(2)).m_PlcState, 1);
       EXPECT_EQ(P::PlcScan(Ch(1)).m_PlcState, 0);
       m.SetPlcEnabled(2, false);
       EXPECT_EQ(P::PlcScan(Ch(2)).m_PlcState, 0);
     }},
    {"IsPlcEnabled",
     [](Engine& r) {
       Channels(r);
       Ch(1).SetPlcEnabled(true);
     },
     [](Engine&, FrameMachine& m) {
       EXPECT_TRUE(m.IsPlcEnabled(1));
       EXPECT_FALSE(m.IsPlcEnabled(2));
     }},
    {"GetProgressWindow",
     [](Engine& r) {
       Channels(r);
       static int windows[2];
       P::Compile(Ch(3)).m_ProgressWindow = &windows[0];
       P::Compile(Ch(1)).m_ProgressWindow = &windows[1];
     },
     [](Engine&, FrameMachine& m) {
       EXPECT_EQ(m.GetProgressWindow(3), P::Compile(Ch(3)).m_ProgressWindow);
       EXPECT_EQ(m.GetProgressWindow(1), P::Compile(Ch(1)).m_ProgressWindow);
       EXPECT_NE(m.GetProgressWindow(3), m.GetProgressWindow(1));
     }},
    {"GetExecutionPosition",
     [](Engine& r) {
       Channels(r);
       P::Position(Ch(3)).m_ExecPos.slot = 6;
       P::Position(Ch(3)).m_ExecPos.block = 17;
       P::Position(Ch(1)).m_ExecPos.slot = 2;
     },
     [](Engine&, FrameMachine& m) {
       ExecutionPosition a, b;
       m.GetExecutionPosition(3, &a);
       m.GetExecutionPosition(1, &b);
       EXPECT_EQ(a.slot, 6);
       EXPECT_EQ(a.block, 17);
       EXPECT_EQ(b.slot, 2);
     }},
    {"Source", Channels,
     [](Engine&, FrameMachine& m) {
       EXPECT_EQ(&m.Source(3, 4), &Ch(3).Source(4));
       EXPECT_EQ(&m.Source(1, 4), &Ch(1).Source(4));
       EXPECT_EQ(&m.Source(3, 5), &Ch(3).Source(5));
     }},
};

TEST_P(FrameForwards, ForwardsToTheEngine) {
  EngineScreenMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, FrameForwards, ::testing::ValuesIn(kRows),
                         engine_forwards::RowName<FrameMachine>);

}  // namespace frame_forwards
