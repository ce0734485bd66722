// The screens' machine over the controller, call by call (tests/rig/EngineForwards.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
#include "app/EngineScreenMachine.h"
#include "ui/frame/MachineSnapshot.h"

// The channels the views' rows read: a channel by kind, and ISO 1, ISO 2 and the graphic
// channel initialised without their threads.
namespace forward_channels {
// Hands out the controller's own channel by reference, so a value a row puts in through
// IsoChannelProbe lands in the very object that EngineScreenMachine later reaches through g_CNC.
// The later namespaces of rows build on this: they set on Ch(kind) and read through the view, or
// call the view and read back on Ch(kind).
IsoChannel& Ch(int kind) { return g_CNC.Iso().Channel(kind); }
// The Engine argument is not used; it is there so that Channels can stand directly as the first
// function of a row, or be called at the start of a longer one. Values poked through the probe go
// in after this call, on channels that are already set up.
void Channels(engine_forwards::Engine&) {
  // The shared axis set-up comes first and the channels are opened on it afterwards. The rows rely
  // on what it gives an untouched channel: eight axes, index 0 as X, 1 as Y and 2 as Z.
  IsoTools::SetUpChannels();
  for (int kind : {CH_ISO1, CH_ISO2, CH_GRAPHIC}) IsoTools::Open(kind);
}
}  // namespace forward_channels

namespace screen_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using engine_forwards::SamePosted;
using Row = engine_forwards::Row<EngineScreenMachine>;
using ScreenForwards = engine_forwards::Forwards<EngineScreenMachine>;

// The calls tested through EngineScreenMachine itself. A row is a name, a function that prepares
// the engine, and a function that calls the machine and compares. The preparation goes to the
// engine directly for a getter; for a setter the check calls the machine and then reads the
// engine. Where it can, a row also looks at a neighbouring bit, axis or slot that must not have
// changed, so a swapped argument fails as well as a missing call.
const Row kRows[] = {
    {"TakeSnapshot",
     [](Engine& r) {
       // The snapshot reports axis letters and machine axes, so ISO 1 has to be set up and opened
       // before it is taken. Without a mapped channel there would be no Y on axis 1 to compare.
       IsoTools::SetUpChannels();
       IsoTools::Open(1);
       // Each word carries its own index, so a copy that is shifted by one is seen: word 7 must
       // read 1007, not 1006 or 1008. The check also reads the last index, which fails if the copy
       // stops one word short.
       for (int k = 0; k < MachineSnapshot::kPlcWords; ++k) r.plc().SetTemporary(k, 1000 + k);
       // The byte is built bit by bit from 0x3C, which sets bits 2 to 5 and clears 0, 1, 6 and 7.
       // The check then expects the same 0x3C from the snapshot as one whole byte.
       for (int b = 0; b < 8; ++b) r.plc().SetFlagBit(3, b, (0x3C >> b) & 1);
       r.plc().SetLoadWord(0, 111);
       r.plc().SetLoadWord(1, 222);
     },
     [](Engine& r, EngineScreenMachine& m) {
       // Only channel axes 0, 1 and 2 are asked for, and the 3 passed below is the length of this
       // array. That is why axes[4] is expected to hold -1 as its machine axis, although the
       // channel has an axis with that index.
       const int32_t rows[] = {0, 1, 2};
       auto snapshot = std::make_unique<MachineSnapshot>();
       // The operator's START: its key (input 18.6) or the PLC program's flag (23.6).
       for (const auto& [input, flag] : {std::pair{0, 0}, std::pair{0x40, 0}, std::pair{0, 1}}) {
         // 0x40 is bit 6 of input byte 18. Input and flag are both written on each pass, so the
         // third pass, with input 0 and flag 1, has lost the key of the second and can only pass
         // through the flag.
         r.plc().SetInputByte(18, input);
         r.plc().SetFlagBit(23, 6, flag);
         // The same snapshot object is filled three times. The start key must therefore be worked
         // out anew on each call: false for 0 and 0, true for 0x40 and 0, true for 0 and 1. The
         // checks below the loop read what the last call left.
         m.TakeSnapshot(1, rows, 3, *snapshot);
         EXPECT_EQ(snapshot->startKey, input != 0 || flag != 0) << input << " " << flag;
       }
       EXPECT_EQ(snapshot->channel, 1);
       EXPECT_EQ(snapshot->PlcWord(7), 1007);
       EXPECT_EQ(snapshot->PlcWord(MachineSnapshot::kPlcWords - 1), 1000 + MachineSnapshot::kPlcWords - 1);
       EXPECT_EQ(snapshot->flagByte3, 0x3C);
       EXPECT_EQ(snapshot->loadWords[0], 111);
       EXPECT_EQ(snapshot->loadWords[1], 222);
       EXPECT_EQ(snapshot->axes[1].letter, 'Y');
       EXPECT_EQ(snapshot->axes[1].machineAxis, 1);
       // Axis 4 was not among the rows asked for, and -1 marks an entry without a machine axis. 0
       // could not serve as that mark, because it is a valid machine axis.
       EXPECT_EQ(snapshot->axes[4].machineAxis, -1);
     }},

    // ---- PLC image
    {"GetInputBit", [](Engine& r) { r.plc().SetInputByte(21, 0x04); },
     [](Engine&, EngineScreenMachine& m) {
       // The arguments are byte, then bit. 0x04 has only bit 2 set, so bit 3 of the same byte must
       // read 0.
       EXPECT_EQ(m.GetInputBit(21, 2), 1);
       EXPECT_EQ(m.GetInputBit(21, 3), 0);
     }},
    {"GetHardwareInputBit", [](Engine& r) { r.plc().SetHardwareInputByte(22, 0x40); },
     [](Engine& r, EngineScreenMachine& m) {
       // 0x40 is bit 6. The value was put on the hardware side only, so the machine must read that
       // side; a call forwarded to the ordinary input image would return the 0 that the next line
       // finds there.
       EXPECT_EQ(m.GetHardwareInputBit(22, 6), 1);
       EXPECT_EQ(r.plc().GetInputBit(22, 6), 0);  // not yet through the cycle
     }},
    {"GetFlagBit", [](Engine& r) { r.plc().SetFlagBit(23, 1, 1); },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetFlagBit(23, 1), 1);
       EXPECT_EQ(m.GetFlagBit(23, 0), 0);
     }},
    {"SetFlagBit", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       // Flag bits and FMD bits share the same byte and bit numbering but are separate stores.
       // Reading 24.5 in both shows that the write went to the flags and to nothing else at that
       // address.
       m.SetFlagBit(24, 5, 1);
       EXPECT_EQ(r.plc().GetFlagBit(24, 5), 1);
       EXPECT_EQ(r.plc().GetFmdBit(24, 5), 0);
     }},
    {"GetFlagByte",
     [](Engine& r) {
       // 0x5A is 01011010, so bits 1, 3, 4 and 6 are set one at a time and the machine must return
       // them gathered into one byte.
       for (int b = 0; b < 8; ++b) r.plc().SetFlagBit(25, b, (0x5A >> b) & 1);
     },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetFlagByte(25), 0x5A); }},
    {"GetFmdBit", [](Engine& r) { r.plc().SetFmdBit(2, 3, 1); },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetFmdBit(2, 3), 1);
       EXPECT_EQ(m.GetFmdBit(2, 2), 0);
       EXPECT_EQ(m.GetFlagBit(2, 3), 0);
     }},
    {"SetFmdBit", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       m.SetFmdBit(1, 2, 1);
       EXPECT_EQ(r.plc().GetFmdBit(1, 2), 1);
       EXPECT_EQ(r.plc().GetFlagBit(1, 2), 0);
     }},
    {"GetPhysicalOutputBit", [](Engine& r) { r.plc().SetPhysicalOutputBit(5, 3, 1); },
     [](Engine& r, EngineScreenMachine& m) {
       // The physical output and the output bit of the PLC image are two stores. Only the physical
       // one was set, so a forward to GetOutputBit would give 0 here.
       EXPECT_EQ(m.GetPhysicalOutputBit(5, 3), 1);
       EXPECT_EQ(r.plc().GetOutputBit(5, 3), 0);
     }},
    {"ForceInputBit", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       // The second and third arguments are the byte and the bit: the force is found again at 6.1.
       // Inputs and outputs keep their forces apart, so the output at the same address must stay
       // unforced.
       m.ForceInputBit(1, 6, 1, 1);
       EXPECT_EQ(r.plc().IsInputForced(6, 1), 1);
       EXPECT_EQ(r.plc().GetOutputForce(6, 1), 0);
     }},
    {"ForceOutputBit", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       m.ForceOutputBit(1, 7, 2, 1);
       EXPECT_NE(r.plc().GetOutputForce(7, 2), 0);
       EXPECT_EQ(r.plc().IsInputForced(7, 2), 0);
     }},
    {"IsInputForced", [](Engine& r) { r.plc().ForceInputBit(1, 8, 3, 1); },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.IsInputForced(8, 3), 1);
       EXPECT_EQ(m.IsInputForced(8, 4), 0);
     }},
    {"GetOutputForce", [](Engine& r) { r.plc().ForceOutputBit(1, 9, 4, 1); },
     [](Engine& r, EngineScreenMachine& m) {
       // The force is compared with zero and with the engine's own answer rather than with a
       // literal. The row therefore holds whatever non-zero value the engine uses for a forced
       // output.
       EXPECT_NE(m.GetOutputForce(9, 4), 0);
       EXPECT_EQ(m.GetOutputForce(9, 4), r.plc().GetOutputForce(9, 4));
       EXPECT_EQ(m.GetOutputForce(9, 5), 0);
     }},
    {"GetTemporary", [](Engine& r) { r.plc().SetTemporary(31, 7331); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetTemporary(31), 7331); }},
    {"SetTemporary", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       m.SetTemporary(32, 8442);
       EXPECT_EQ(r.plc().GetTemporary(32), 8442);
     }},
    {"GetModeWord", [](Engine& r) { r.plc().SetModeWord(9); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetModeWord(), 9); }},
    {"GetSelectedAxis", [](Engine& r) { r.plc().SetSelectedAxis(6); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetSelectedAxis(), 6); }},
    {"GetTemperature", [](Engine& r) { r.plc().SetTemperature(47); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetTemperature(), 47); }},
    {"StartTimer", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       m.StartTimer(3, 700);
       EXPECT_NE(r.plc().GetTimerStatus(3), 0);
       EXPECT_EQ(r.plc().GetTimerStatus(4), 0);
     }},
    {"ResetTimer",
     [](Engine& r) {
       // Two timers are started so that the reset can be seen to hit one and spare the other. With
       // timer 4 alone, a call that reset every timer would pass.
       r.plc().StartTimer(4, 700);
       r.plc().StartTimer(5, 700);
     },
     [](Engine& r, EngineScreenMachine& m) {
       m.ResetTimer(4);
       EXPECT_EQ(r.plc().GetTimerStatus(4), 0);
       EXPECT_NE(r.plc().GetTimerStatus(5), 0);
     }},
    {"GetTimerValue", [](Engine& r) { r.plc().StartTimer(5, 700); },
     [](Engine& r, EngineScreenMachine& m) {
       // A just started timer has a value and a status that differ. The second comparison uses
       // this to catch a forward to GetTimerStatus, which the first could not explain. The row for
       // GetTimerStatus makes the same comparison the other way round.
       EXPECT_EQ(m.GetTimerValue(5), r.plc().GetTimerValue(5));
       EXPECT_NE(m.GetTimerValue(5), r.plc().GetTimerStatus(5));
     }},
    {"GetTimerStatus", [](Engine& r) { r.plc().StartTimer(6, 700); },
     [](Engine& r, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetTimerStatus(6), r.plc().GetTimerStatus(6));
       EXPECT_NE(m.GetTimerStatus(6), 0);
       EXPECT_NE(m.GetTimerStatus(6), r.plc().GetTimerValue(6));
     }},
    {"PresetMFunction", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       m.PresetMFunction(2, 345);
       EXPECT_EQ(r.plc().GetMFunctionValue(2), 345u);
       EXPECT_EQ(r.plc().GetMFunctionValue(3), 0u);
     }},
    {"ResetMFunction",
     [](Engine& r) {
       // Slots 3 and 4 hold 77 and 78, so that slot 4 can show that the reset stayed within its
       // slot.
       r.plc().PresetMFunction(3, 77);
       r.plc().PresetMFunction(4, 78);
     },
     [](Engine& r, EngineScreenMachine& m) {
       // Value and status are taken before the call because the row accepts a change in either
       // one. It asks that the reset did something to slot 3, without fixing how the engine marks
       // a slot as reset.
       const uint32_t before = r.plc().GetMFunctionValue(3);
       const int32_t status = r.plc().GetMFunctionStatus(3);
       m.ResetMFunction(3);
       EXPECT_TRUE(r.plc().GetMFunctionValue(3) != before || r.plc().GetMFunctionStatus(3) != status);
       EXPECT_EQ(r.plc().GetMFunctionValue(4), 78u);
     }},
    {"GetMFunctionValue", [](Engine& r) { r.plc().SetMFunction(4, 901); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetMFunctionValue(4), 901u); }},
    {"GetMFunctionStatus", [](Engine& r) { r.plc().SetMFunctionStatus(1, 1); },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetMFunctionStatus(1), 1);
       EXPECT_EQ(m.GetMFunctionStatus(2), 0);
       // Only the status of slot 1 was set. Its value must still be 0, which tells a status read
       // from a value read.
       EXPECT_EQ(m.GetMFunctionValue(1), 0u);
     }},

    // ---- Axes
    {"GetAxisParam", [](Engine& r) { r.axes().SetAxisParam(3, axs::OVERRIDE, 4.0); },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetAxisParam(3, axs::OVERRIDE), 4.0);
       EXPECT_NE(m.GetAxisParam(2, axs::OVERRIDE), 4.0);
     }},
    {"SetAxisParam", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       m.SetAxisParam(3, axs::OVERRIDE, 5.0);
       EXPECT_EQ(r.axes().GetAxisParam(3, axs::OVERRIDE), 5.0);
       EXPECT_NE(r.axes().GetAxisParam(2, axs::OVERRIDE), 5.0);
     }},
    {"IsChannelMode", [](Engine& r) { r.Start(); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.IsChannelMode(), 1); }},
    {"GetCorrectionTotal",
     [](Engine& r) {
       // The order matters here. The parameter that turns the table on is set before the engine
       // starts, the file is written before LoadAxePerr reads it, and the ticks come last, because
       // the correction is built up in steps while the cycle runs.
       g_CNC.SetParam(PAR_AXIS, 3, axp::COMPENSATIONS, 1.0);  // the pitch table on
       r.Start();
       FILE* f = krn::fopen("C:\\PAR\\3AXEPERR.TXT", "w");
       ASSERT_NE(f, nullptr);
       // The table gives 0.25 at both -100 and 100, so it does not matter where between them axis
       // 3 stands. At 0.01 per cycle the full correction takes 25 steps.
       std::fputs("-100;0.25\n100;0.25\n", f);
       std::fclose(f);
       r.axes().LoadAxePerr(3);
       r.axes().EnableSoftLimits(1);         // referenced: the tables apply
       r.axes().SetAxisParam(3, axs::BACKLASH_STEP, 0.01);  // the correction's step per cycle
       r.Ticks(200);
     },
     [](Engine& r, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetCorrectionTotal(3), r.axes().GetCorrectionTotal(3));
       EXPECT_NE(m.GetCorrectionTotal(3), 0.0);
       // Axis 2 has no table, so its total must be exactly zero. That separates a forwarded axis
       // number from one that is ignored.
       EXPECT_EQ(m.GetCorrectionTotal(2), 0.0);
     }},
    {"LimitFeedForOpenGuard",
     [](Engine& r) {
       // SetParam alone changes only the edited value. ApplyParamFile makes both settings the ones
       // in force, and without it the limit would not be seen by the motion side.
       g_CNC.SetParam(PAR_GENERAL, 0, gen::DOOR_MANAGEMENT, 5);
       g_CNC.SetParam(PAR_GENERAL, 0, gen::DOOR_FEED_LIMIT, 1500);
       g_CNC.ApplyParamFile(PAR_GENERAL);
       r.plc().SetFlagBit(19, 1, 1);  // the guard open
     },
     [](Engine&, EngineScreenMachine& m) {
       // The limit only cuts: 3000 comes back as the configured 1500, while 1000 lies below it and
       // comes back unchanged.
       EXPECT_EQ(m.LimitFeedForOpenGuard(3000.0), 1500.0);
       EXPECT_EQ(m.LimitFeedForOpenGuard(1000.0), 1000.0);
     }},
    {"StartAxisCoupling", [](Engine& r) { r.Start(); },
     [](Engine& r, EngineScreenMachine& m) {
       // Axis 4 is the one that becomes coupled. The axis asked about afterwards as the
       // counter-example is 2, which is no part of the call.
       EXPECT_EQ(m.StartAxisCoupling(0, 4, 3, 2.0, 1.0), 1);
       EXPECT_NE(r.axes().IsAxisCoupled(4), 0);
       EXPECT_EQ(r.axes().IsAxisCoupled(2), 0);
     }},
    {"StopAxisCoupling",
     [](Engine& r) {
       r.Start();
       r.axes().StartAxisCoupling(0, 4, 3, 2.0, 1.0);
     },
     [](Engine& r, EngineScreenMachine& m) {
       // The coupling is confirmed before it is stopped. Otherwise a coupling that never started
       // would make the last comparison pass without any work by the machine.
       ASSERT_NE(r.axes().IsAxisCoupled(4), 0);
       m.StopAxisCoupling(0, 4);
       EXPECT_EQ(r.axes().IsAxisCoupled(4), 0);
     }},

    // ---- Parameters
    {"GetParam", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetParam(PAR_AXIS, 4, 60), 12.75);
       EXPECT_NE(m.GetParam(PAR_AXIS, 3, 60), 12.75);
     }},
    {"SetParam", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       m.SetParam(PAR_AXIS, 2, 61, 3.5);
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 2, 61), 3.5);
     }},
    {"SaveParamFile", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, EngineScreenMachine& m) {
       // The saved value can only be seen through the file. 12.75 is saved, the value in memory is
       // overwritten with 1.0, and the file is loaded again. If nothing had been written, the load
       // could not bring 12.75 back.
       m.SaveParamFile(PAR_AXIS);
       g_CNC.SetParam(PAR_AXIS, 4, 60, 1.0);
       g_CNC.LoadParamFile(PAR_AXIS);
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 4, 60), 12.75);
     }},
    {"ApplyParamFile", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, EngineScreenMachine& m) {
       // There are two copies of a parameter, the edited one and the applied one. The set-up
       // changed only the edited one, and this makes sure of it, so that the 12.75 read after the
       // call must come from ApplyParamFile.
       ASSERT_NE(g_CNC.GetAppliedParam(PAR_AXIS, 4, 60), 12.75);
       m.ApplyParamFile(PAR_AXIS);
       EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 4, 60), 12.75);
     }},
    {"SetDefaultParams", [](Engine&) { g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75); },
     [](Engine&, EngineScreenMachine& m) {
       m.SetDefaultParams(PAR_AXIS);
       // The expected value is asked from the CNC's own table of defaults, so the row stays right
       // if a default changes. What it proves is that the 12.75 set before is gone.
       EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 4, 60), CNC::DefaultParamValue(PAR_AXIS, 4, 60));
     }},

    {"ConvertOldParamFile",
     [](Engine&) {
       FILE* f = krn::fopen("C:\\PAR\\PAR33.TXT", "w");
       ASSERT_NE(f, nullptr);
       // One line in the old form, number 005 with value 17, must arrive as general parameter 5
       // with 17.0. The check needs no other line in the file.
       std::fputs("005 = 17\n", f);
       std::fclose(f);
     },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.ConvertOldParamFile(), 1);
       EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 5), 17.0);
     }},

    // ---- Events of the channels
    {"PostCycleStart", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       // SamePosted gets two calls, one through the machine and one straight on the controller
       // with the same channel, and holds what they post against each other. The row thus names no
       // message numbers. The four rows after it work in the same way.
       SamePosted([&] { m.PostCycleStart(2); }, [] { g_CNC.PostCycleStart(2); });
     }},
    {"PostCycleStop", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       SamePosted([&] { m.PostCycleStop(2); }, [] { g_CNC.PostCycleStop(2); });
     }},
    {"PostCycleHold", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       SamePosted([&] { m.PostCycleHold(2); }, [] { g_CNC.PostCycleHold(2); });
     }},
    {"PostEvent10011", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       SamePosted([&] { m.PostEvent10011(2); }, [] { g_CNC.PostEvent10011(2); });
     }},
    {"PostEvent10012", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       SamePosted([&] { m.PostEvent10012(2); }, [] { g_CNC.PostEvent10012(2); });
     }},

    // ---- Machine state
    {"StartMachineCycle", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       // The cycle must not be enabled yet. If it were, the 1 read after the call would prove
       // nothing.
       ASSERT_NE(CncProbe::CycleEnable(), 1);
       m.StartMachineCycle();
       EXPECT_EQ(CncProbe::CycleEnable(), 1);
     }},
    {"IsPlcSynchronous", [](Engine&) { CncProbe::SyncPlcMode() = 1; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.IsPlcSynchronous(), 1); }},
    {"IsChannelFree", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       // The first asks ISO 1 for its M95 and finds it busy; the request stays posted.
       EXPECT_EQ(m.IsChannelFree(1), 0);
       // Asking whether channel 1 is free is not a plain read: it leaves M95 pending on ISO 1.
       // Channel 2 must have none, which shows that the request went to the channel asked about.
       // Channel 3 answers free at once.
       EXPECT_EQ(g_CNC.Iso().Channel(1).GetPendingMFunction(), 95);
       EXPECT_EQ(g_CNC.Iso().Channel(2).GetPendingMFunction(), 0);
       EXPECT_EQ(m.IsChannelFree(3), 1);
     }},
    {"SetChannelToolNumber", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       m.SetChannelToolNumber(1, 37);
       EXPECT_EQ(g_CNC.Genm().GetChannelToolNumber(1), 37);
       EXPECT_NE(g_CNC.Genm().GetChannelToolNumber(0), 37);
     }},
    {"IncreaseSoftPot1", [](Engine&) { ManualClockMachine::StartTimeBase(); },
     [](Engine&, EngineScreenMachine& m) {
       // SoftPotStep takes the call to make, an index and the value expected. Index 0 with 55
       // belongs to the first pot, 1 with 55 and 1 with 45 to the second one up and down, so the
       // three calls cannot be exchanged unnoticed.
       engine_forwards::SoftPotStep([&] { m.IncreaseSoftPot1(); }, 0, 55);
     }},
    {"IncreaseSoftPot2", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       engine_forwards::SoftPotStep([&] { m.IncreaseSoftPot2(); }, 1, 55);
     }},
    {"DecreaseSoftPot2", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       engine_forwards::SoftPotStep([&] { m.DecreaseSoftPot2(); }, 1, 45);
     }},

    // ---- Overrides: each selector and maximum its own value
    {"GetOverride", [](Engine& r) { r.Overrides(); },
     [](Engine&, EngineScreenMachine& m) {
       // The expected value comes from the controller for the same selector. The second comparison
       // depends on Overrides() having given selectors 2 and 3 different values.
       EXPECT_EQ(m.GetOverride(3), g_CNC.GetOverride(3));
       EXPECT_NE(m.GetOverride(3), g_CNC.GetOverride(2));
     }},
    {"SetOverride", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       // Selector 3 is read before the call and compared after it, so the row needs no knowledge
       // of its starting value to show that only selector 4 changed.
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
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetAxisOverride(1), g_CNC.GetAxisOverride(1));
       EXPECT_NE(m.GetAxisOverride(1), g_CNC.GetSpindleOverride());
     }},

    // ---- Modules and records handed out: the engine's own
    {"GetPlane3DData", Nothing,
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetPlane3DData(), g_CNC.Math().GetPlane3DData()); }},
    {"Plane3DFromPoints",
     [](Engine&) {
       // P1 lies 2 higher over 10 along X and P2 lies 3 higher over 10 along Y, so the plane is
       // tilted both ways. A level plane could give zeros, which would look the same as outputs
       // that were never written.
       Plane3DData& p = *g_CNC.Math().GetPlane3DData();
       p.P0 = {0, 0, 0};
       p.P1 = {10, 0, 2};
       p.P2 = {0, 10, 3};
       p.P3 = {0, 0, 50};
     },
     [](Engine&, EngineScreenMachine& m) {
       // The outputs start at 0 and the machine and the module each fill a pair of their own. The
       // result code is compared as well, and the last line makes sure that x was really
       // calculated.
       double x = 0, y = 0, ex = 0, ey = 0;
       const int32_t got = m.Plane3DFromPoints(x, y);
       EXPECT_EQ(got, g_CNC.Math().Plane3DFromPoints(ex, ey));
       EXPECT_EQ(x, ex);
       EXPECT_EQ(y, ey);
       EXPECT_NE(x, 0.0);
     }},
    {"GetToolRecord", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       // These are pointers. Equality means that the machine hands out the controller's own
       // record, so a screen that edits it edits the live tool. The second line rules out that the
       // tool number is ignored.
       EXPECT_EQ(m.GetToolRecord(4), g_CNC.GetToolRecord(4));
       EXPECT_NE(m.GetToolRecord(4), g_CNC.GetToolRecord(5));
     }},
    {"SaveToolFile", [](Engine&) { g_CNC.GetToolRecord(4)->R = 6.125; },
     [](Engine&, EngineScreenMachine& m) {
       // The same round trip as for the parameter file: save 6.125, overwrite it with 1.0 in
       // memory, load, and find 6.125 again. The number 4 has to reach the save for the load of 4
       // to find it.
       m.SaveToolFile(4);
       g_CNC.GetToolRecord(4)->R = 1.0;
       g_CNC.LoadToolFile(4);
       EXPECT_EQ(g_CNC.GetToolRecord(4)->R, 6.125);
     }},
    {"GetTimeMs",
     [](Engine&) {
       // The time is the tick count times the period: 4321 ticks of 2.0 ms make 8642 ms. With a
       // period other than 1, a forward that returned the bare tick count would fail.
       CncProbe::TickPeriod() = 2.0;
       CncProbe::TickCount() = 4321;
     },
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetTimeMs(), g_CNC.GetTimeMs());
       EXPECT_EQ(m.GetTimeMs(), 8642);
     }},
    {"Time", Nothing, [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(&m.Time(), &g_CNC.Time()); }},
    {"GetMaintenance", Nothing,
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetMaintenance(), g_CNC.GetMaintenance()); }},
    {"GetWarmUpCheck", [](Engine& r) { g_CNC.SetWarmUpCheck(&r.warmUp); },
     [](Engine& r, EngineScreenMachine& m) { EXPECT_EQ(m.GetWarmUpCheck(), &r.warmUp); }},
    {"IsProductionStarted",
     [](Engine& r) {
       // The controller is given the address of the fixture's log, so the log must live as long as
       // the controller may use it. The row checks the pointer's effect only: a log marked as
       // started is reported as started.
       r.log.started = 1;
       g_CNC.SetProductionLog(&r.log);
     },
     [](Engine&, EngineScreenMachine& m) { EXPECT_TRUE(m.IsProductionStarted()); }},
    {"LogProductionEvent", [](Engine& r) { g_CNC.SetProductionLog(&r.log); },
     [](Engine& r, EngineScreenMachine& m) {
       m.LogProductionEvent(14, 321);
       EXPECT_EQ(r.log.lastEvent, 14);
       EXPECT_EQ(r.log.lastValue, 321);
     }},

    // ---- Threads, files, start-up log
    {"RegisterThread", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       m.RegisterThread(0x4321, "forwarded");
       bool found = false;
       // The controller chooses the slot, so the row looks through the whole table for the id
       // instead of expecting it at a fixed place. The other rows on registered threads search in
       // the same way.
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s)
         found |= g_CNC.GetRegisteredThreadId(s) == 0x4321u;
       EXPECT_TRUE(found);
     }},
    {"UnregisterThread", [](Engine&) { g_CNC.RegisterThread(0x4322, "forwarded"); },
     [](Engine&, EngineScreenMachine& m) {
       m.UnregisterThread(0x4322);
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s) EXPECT_NE(g_CNC.GetRegisteredThreadId(s), 0x4322u);
     }},
    {"GetRegisteredThreadId", [](Engine&) { g_CNC.RegisterThread(0x4323, "forwarded"); },
     [](Engine&, EngineScreenMachine& m) {
       bool found = false;
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s) {
         // Comparing slot by slot shows that the index is passed on. The flag collected next to it
         // shows that the table was not simply empty, in which case two rows of equal zeros would
         // have matched.
         EXPECT_EQ(m.GetRegisteredThreadId(s), g_CNC.GetRegisteredThreadId(s)) << s;
         found |= m.GetRegisteredThreadId(s) == 0x4323u;
       }
       EXPECT_TRUE(found);
     }},
    {"GetRegisteredThreadName", [](Engine&) { g_CNC.RegisterThread(0x4324, "forwarded"); },
     [](Engine&, EngineScreenMachine& m) {
       bool found = false;
       for (int s = 0; s < CNC_THREAD_SLOTS; ++s)
         if (g_CNC.GetRegisteredThreadId(s) == 0x4324u) {
           // The name is compared as a pointer, not as text, so the machine must return the
           // controller's own string for that slot. The flag at the end keeps the row from passing
           // when the id is found in no slot.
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
       // This is UTF-16, little end first, behind its byte order mark. The length 20 has to be
       // given because the text contains zero bytes, at the first of which a plain string
       // constructor would stop: 2 bytes of mark, 16 for the eight characters of "line one", 2 for
       // the line end. The mode "wb" keeps the line end from being widened to two characters,
       // which would break the pairs.
       for (unsigned char c : std::string("\xFF\xFEl\0i\0n\0e\0 \0o\0n\0e\0\n\0", 20)) std::fputc(c, f);
       std::fclose(f);
     },
     [](Engine&, EngineScreenMachine& m) {
       // The file is opened and read through the machine, so one row covers both calls. The handle
       // is an ordinary FILE pointer that the caller closes.
       FILE* f = m.OpenUnicodeFile("C:\\SYS\\FWD.TXT", "rb");
       ASSERT_NE(f, nullptr);
       wchar_t line[40] = {};
       EXPECT_NE(m.ReadUnicodeLine(line, 40, f), nullptr);
       std::fclose(f);
       // A search instead of an equality, so it does not matter whether the reader keeps the line
       // end in the buffer.
       EXPECT_NE(std::wstring(line).find(L"line one"), std::wstring::npos);
     }},
    {"IsUsbKeyInserted", [](Engine&) { CncProbe::UsbInserted() = 1; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.IsUsbKeyInserted(), 1); }},
    {"WriteStartUpLog", Nothing,
     [](Engine& r, EngineScreenMachine& m) {
       m.WriteStartUpLog(1, "forwarded line");
       EXPECT_NE(r.LogText().find("forwarded line"), std::string::npos);
     }},
    {"HasStartupErrors", [](Engine&) { g_CNC.WriteStartUpLog(3, "an error"); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.HasStartupErrors(), 1); }},

    // ---- Tick statistics: each word its own value
    {"GetTickLatency", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetTickLatency(), 13); }},
    {"GetTickLatencyMin", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetTickLatencyMin(), 15); }},
    {"GetTickLatencyMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetTickLatencyMax(), 14); }},
    {"ResetTickLatencyMin", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) {
       // The statistics words are filled with 11 to 15, and the reading rows fix their order: run
       // time 11, its maximum 12, latency 13, its maximum 14, its minimum 15. The minimum is reset
       // to a very large number, not to 0, since a later sample could never fall below 0. The
       // other two extremes must keep 14 and 12.
       m.ResetTickLatencyMin();
       EXPECT_EQ(CncProbe::Stats().latencyMin, 1000000000);
       EXPECT_EQ(CncProbe::Stats().latencyMax, 14);
       EXPECT_EQ(CncProbe::Stats().execTimeMax, 12);
     }},
    {"ResetTickLatencyMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) {
       // A maximum is reset to 0, so that the next sample above it takes its place. The minimum
       // beside it must stay 15.
       m.ResetTickLatencyMax();
       EXPECT_EQ(CncProbe::Stats().latencyMax, 0);
       EXPECT_EQ(CncProbe::Stats().latencyMin, 15);
       EXPECT_EQ(CncProbe::Stats().execTimeMax, 12);
     }},
    {"GetTickEventAverage",
     [](Engine&) {
       // The sixth word is the only one given 9 and stands apart from the five timing words, so an
       // answer of 9 can come only from it.
       CncProbe::Stats() = {11, 12, 13, 14, 15, 9, 0, 0};
       CncProbe::TickCount() = 1000;
     },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetTickEventAverage(), 9); }},
    {"GetCycleExecTime", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetCycleExecTime(), 11); }},
    {"GetCycleExecTimeMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetCycleExecTimeMax(), 12); }},
    {"ResetCycleExecTimeMax", [](Engine&) { CncProbe::Stats() = {11, 12, 13, 14, 15, 0, 0, 0}; },
     [](Engine&, EngineScreenMachine& m) {
       m.ResetCycleExecTimeMax();
       EXPECT_EQ(CncProbe::Stats().execTimeMax, 0);
       EXPECT_EQ(CncProbe::Stats().latencyMax, 14);
     }},

    // ---- Trace recorder
    {"GetTraceSample", Nothing,
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetTraceSample(3), g_CNC.GetTraceSample(3)); }},
    {"GetTraceSample2", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       // The three trace calls return addresses, compared here for the same index 3. Telling them
       // apart matters because their names differ by one digit: the second must be neither the
       // first nor the third.
       EXPECT_EQ(m.GetTraceSample2(3), g_CNC.GetTraceSample2(3));
       EXPECT_NE(m.GetTraceSample2(3), g_CNC.GetTraceSample(3));
       EXPECT_NE(m.GetTraceSample2(3), g_CNC.GetTraceSample3(3));
     }},
    {"GetTraceSample3", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       EXPECT_EQ(m.GetTraceSample3(3), g_CNC.GetTraceSample3(3));
       EXPECT_NE(m.GetTraceSample3(3), g_CNC.GetTraceSample(3));
     }},
    {"StartTrace3", Nothing,
     [](Engine&, EngineScreenMachine& m) {
       // Three different axes, so an exchange of any two arguments shows in the trace record.
       m.StartTrace3(1, 4, 6);
       EXPECT_EQ(CncProbe::Trace().axis, 1);
       EXPECT_EQ(CncProbe::Trace().axis2, 4);
       EXPECT_EQ(CncProbe::Trace().axis3, 6);
       EXPECT_NE(CncProbe::Trace().active, 0);
     }},
    {"StopTrace", [](Engine&) { g_CNC.StartTrace3(1, 4, 6); },
     [](Engine&, EngineScreenMachine& m) {
       // The trace must be running before it is stopped, or the final 0 would hold without the
       // call.
       ASSERT_NE(CncProbe::Trace().active, 0);
       m.StopTrace();
       EXPECT_EQ(CncProbe::Trace().active, 0);
     }},

    // ---- Field buses
    {"GetCanConfigState", [](Engine&) { g_CNC.SetParam(PAR_CAN, 0, canp::CARD_TYPE, 1.0); },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetCanConfigState(), 2); }},
    {"IsMLinkConfigured", [](Engine&) { CncProbe::MLinkFlags() = 0x12; },
     [](Engine&, EngineScreenMachine& m) {
       // 0x12 and 0x14 share the bit 0x10 and differ in 0x02 and 0x04. The first counts as
       // configured and the second does not, so 0x10 is not enough, with or without 0x04. The
       // flags are changed between the two calls, so the answer cannot be one kept from earlier.
       EXPECT_TRUE(m.IsMLinkConfigured());
       CncProbe::MLinkFlags() = 0x14;
       EXPECT_FALSE(m.IsMLinkConfigured());
     }},
    {"GetMLinkFlags", [](Engine&) { CncProbe::MLinkFlags() = 0x35; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.GetMLinkFlags(), 0x15u); }},
    {"MLinkStatus", [](Engine&) { g_CNC.MLinkStatus().periodMax = 4321; },
     [](Engine&, EngineScreenMachine& m) { EXPECT_EQ(m.MLinkStatus().periodMax, 4321); }},
    {"DisconnectMLink",
     [](Engine&) {
       // Two stations are declared and both marks are cleared. The frame array is longer than the
       // station count, and the third frame is what shows where the loop of the call ends.
       g_CNC.MLink().stationCount = 2;
       for (int i = 0; i < 2; ++i) g_CNC.MLink().frame[i].hasCurrent = 0;
     },
     [](Engine&, EngineScreenMachine& m) {
       m.DisconnectMLink();
       for (int i = 0; i < 2; ++i) EXPECT_EQ(g_CNC.MLink().frame[i].hasCurrent, 1) << i;
       // Frame 2 lies beyond the station count of 2, so a disconnect must leave it at 0.
       EXPECT_EQ(g_CNC.MLink().frame[2].hasCurrent, 0);
     }},
    {"GetMLinkMasterSettings", [](Engine&) {
       // The flags are set before the configuration is applied, and only after that do the master
       // settings hold figures. The last check, that their sum is not 0, guards against comparing
       // two empty records.
       CncProbe::MLinkFlags() = 1;
       g_CNC.MLink().ApplyConfig(2);
     },
     [](Engine&, EngineScreenMachine& m) {
       const MLinkMasterSettings a = m.GetMLinkMasterSettings();
       const MLinkMasterSettings b = g_CNC.MLink().GetMasterSettings();
       EXPECT_EQ(a.cycle, b.cycle);
       EXPECT_EQ(a.frameBytes, b.frameBytes);
       EXPECT_EQ(a.stationBytes, b.stationBytes);
       EXPECT_NE(a.cycle + a.frameBytes + a.stationBytes, 0);
     }},
};

// Runs one row. The fixture is itself the Engine that the row's functions take. The machine is
// made before the row prepares the engine, so a machine that copied values when it was constructed
// would fail: it has to go to the controller at the time of the call. An ASSERT in a row's
// function leaves that function only, so the check still runs after a set-up that gave up early.
TEST_P(ScreenForwards, ForwardsToTheEngine) {
  EngineScreenMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

// WithSharedRows puts rows kept in the shared header together with those of this table. The suites
// of the single views below run their own tables only. RowName makes the test name from the row,
// which is why a row is best named after the call it tests.
INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, ScreenForwards,
                         ::testing::ValuesIn(engine_forwards::WithSharedRows(kRows)),
                         engine_forwards::RowName<EngineScreenMachine>);

}  // namespace screen_forwards

// ---- auto view's own: each call on the channel of the kind named, not on another ----
// A view's rows, each a test on the controller's own machine.
#define VIEW_FORWARDS(Suite, View, rows)                                                   \
  using Suite = engine_forwards::Forwards<View>;                                            \
  TEST_P(Suite, ForwardsToTheEngine) {                                                     \
    EngineScreenMachine machine(g_CNC);                                                    \
    GetParam().set(*this);                                                                 \
    GetParam().check(*this, machine);                                                      \
  }                                                                                        \
  INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, Suite, ::testing::ValuesIn(rows),          \
                           engine_forwards::RowName<View>)

namespace view_forwards {

using engine_forwards::Engine;
// The row type with the view left open. The view decides the type of the second argument of a
// check, so a call in a row goes through that interface and compiles only if the view offers it,
// although the object behind it is an EngineScreenMachine.
template <typename View>
using Row = engine_forwards::Row<View>;

using forward_channels::Ch;
using forward_channels::Channels;
// The program file that the compile rows and the program name row need: one move and an M30. It
// must be written before the call that names its path.
void WriteProgram() { IsoTools::WriteFile("C:\\PAR\\RUN.ISO", "G1 X10 F1000\nM30\n"); }
// The last run of ISO 2 ended with result 7, warning 21 and alarm 33.
void RunEnded(Engine& r) {
  // The channels are opened first and the results go in afterwards. ISO 1 is left alone, and the
  // three rows that use this expect its untouched values there: 0 for the result and -1 for the
  // warning and the alarm.
  Channels(r);
  IsoChannelProbe::Run(Ch(2)).m_LastResult = 7;
  IsoChannelProbe::Run(Ch(2)).m_RefusalWarning = 21;
  IsoChannelProbe::Run(Ch(2)).m_RefusalAlarm = 33;
}

// The calls of the automatic screens. Most rows give ISO 2 a value through the probe and then ask
// for both channels, since a forward that always used one fixed channel would agree with one of
// the two answers but not with both.
const Row<AutoMachine> kAutoRows[] = {
    // ---- axes of the channel
    {"GetAxisLetter of a channel",
     [](Engine& r) {
       Channels(r);
       // Q is a letter that the set-up gives to no axis. Found on ISO 1, it could only come from a
       // call that reached the wrong channel.
       IsoChannelProbe::Axes(Ch(2)).m_AxisLetters[2] = 'Q';
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetAxisLetter(2, 2), 'Q');
       EXPECT_EQ(m.GetAxisLetter(1, 2), Ch(1).GetAxisLetter(2));
       EXPECT_NE(m.GetAxisLetter(1, 2), 'Q');
     }},
    {"GetCentreLetter", Channels,
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetAxisLetter(1, 0), 'X');
       EXPECT_EQ(m.GetCentreLetter(1, 0), 'I');
       EXPECT_EQ(m.GetCentreLetter(1, 2), 'K');
     }},
    {"GetAxisCount",
     [](Engine& r) {
       Channels(r);
       IsoChannelProbe::Axes(Ch(2)).m_AxisCount = 3;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetAxisCount(2), 3);
       EXPECT_EQ(m.GetAxisCount(1), 8);
     }},
    {"GetMachineAxisOfLetter",
     [](Engine& r) {
       Channels(r);
       // This table is indexed by the letter itself, without the list of axis letters. ISO 1
       // answers for Y with machine axis 1 from its normal set-up, which shows that the letter is
       // passed on too.
       IsoChannelProbe::Axes(Ch(2)).m_MachineAxisByLetter['Q'] = 6;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetMachineAxisOfLetter(2, 'Q'), 6);
       EXPECT_EQ(m.GetMachineAxisOfLetter(1, 'Y'), 1);
       EXPECT_NE(m.GetMachineAxisOfLetter(1, 'Q'), 6);
     }},

    // ---- compiles
    {"StartProgramCompile",
     [](Engine& r) {
       Channels(r);
       WriteProgram();
     },
     [](Engine&, AutoMachine& m) {
       // A program compile is refused on the graphic channel and returns 0. The same file on ISO 1
       // is taken and returns 1. StartGraphCompile, tested next, has it the other way round.
       EXPECT_EQ(m.StartProgramCompile(CH_GRAPHIC, "C:\\PAR\\RUN.ISO", nullptr, 0, 0, 0, 0, 0, 0),
                 0);
       // Of the row of numbers, 3 must arrive as the block search and 2 as the cycle resume. They
       // differ from each other and from the zeros around them, so an argument that slips by one
       // place is noticed.
       EXPECT_EQ(m.StartProgramCompile(1, "C:\\PAR\\RUN.ISO", nullptr, 0, 0, 3, 2, 0, 0), 1);
       // The compile runs on a thread of its own. The row waits for it to end before it reads the
       // channel's compile state and before the test is torn down around it.
       Ch(1).WaitCompileThread();
       EXPECT_EQ(IsoChannelProbe::Compile(Ch(1)).m_BlockSearch, 3);
       EXPECT_EQ(IsoChannelProbe::Compile(Ch(1)).m_CycleResume, 2);
       EXPECT_EQ(IsoChannelProbe::Compile(Ch(2)).m_BlockSearch, 0);
     }},
    {"StartGraphCompile",
     [](Engine& r) {
       Channels(r);
       WriteProgram();
     },
     [](Engine&, AutoMachine& m) {
       // The lines are handed over by address. The vector stands in the same scope as the wait
       // below, so it outlives the compile thread whatever that thread reads.
       const std::vector<std::string> lines = {"G1 X10 F1000", "M30"};
       EXPECT_EQ(m.StartGraphCompile(1, "C:\\PAR\\RUN.ISO", 1, nullptr, &lines, 1), 0);
       EXPECT_EQ(m.StartGraphCompile(CH_GRAPHIC, "C:\\PAR\\RUN.ISO", 2, nullptr, &lines, 1), 1);
       Ch(CH_GRAPHIC).WaitCompileThread();
       // The 2 is the ISO channel that the program is meant for, while the compile itself runs on
       // the graphic channel. The two numbers must not be confused: the channel keeps its kind and
       // only takes on the ISO number.
       EXPECT_EQ(IsoChannelProbe::Identity(Ch(CH_GRAPHIC)).m_IsoNumber, 2);
       EXPECT_EQ(IsoChannelProbe::Compile(Ch(CH_GRAPHIC)).m_EstimateFlag, 1);
     }},
    {"StopProgramCompile",
     [](Engine& r) {
       Channels(r);
       // Both requests are cleared first, so the 1 found afterwards can only come from the call,
       // and the 0 on ISO 1 shows that it was not stopped as well.
       IsoChannelProbe::Compile(Ch(2)).m_CompileStopRequest = 0;
       IsoChannelProbe::Compile(Ch(1)).m_CompileStopRequest = 0;
     },
     [](Engine&, AutoMachine& m) {
       m.StopProgramCompile(2);
       EXPECT_EQ(IsoChannelProbe::Compile(Ch(2)).m_CompileStopRequest, 1);
       EXPECT_EQ(IsoChannelProbe::Compile(Ch(1)).m_CompileStopRequest, 0);
     }},
    {"StopGraphCompile",
     [](Engine& r) {
       Channels(r);
       IsoChannelProbe::Compile(Ch(CH_GRAPHIC)).m_CompileStopRequest = 0;
     },
     [](Engine&, AutoMachine& m) {
       m.StopGraphCompile(CH_GRAPHIC);
       EXPECT_EQ(IsoChannelProbe::Compile(Ch(CH_GRAPHIC)).m_CompileStopRequest, 1);
     }},
    {"IsProgramCompileRunning",
     [](Engine& r) {
       Channels(r);
       // Program compiles and graph compiles have a running mark each. Setting only one of them on
       // ISO 2 lets the last check catch a call that reads the other mark of the right channel.
       IsoChannelProbe::Compile(Ch(2)).m_ProgramCompileRunning = 1;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.IsProgramCompileRunning(2), 1);
       EXPECT_EQ(m.IsProgramCompileRunning(1), 0);
       EXPECT_EQ(m.IsGraphCompileRunning(2), 0);
     }},
    {"IsGraphCompileRunning",
     [](Engine& r) {
       Channels(r);
       IsoChannelProbe::Compile(Ch(CH_GRAPHIC)).m_GraphCompileRunning = 1;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.IsGraphCompileRunning(CH_GRAPHIC), 1);
       EXPECT_EQ(m.IsGraphCompileRunning(1), 0);
       EXPECT_EQ(m.IsProgramCompileRunning(CH_GRAPHIC), 0);
     }},
    {"IsProgramPrecompiled",
     [](Engine& r) {
       Channels(r);
       IsoChannelProbe::Compile(Ch(1)).m_Precompiled = 1;
       IsoChannelProbe::Compile(Ch(2)).m_Precompiled = 0;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.IsProgramPrecompiled(1), 1);
       EXPECT_EQ(m.IsProgramPrecompiled(2), 0);
     }},
    {"GetGraphPathRecordCount",
     [](Engine& r) {
       Channels(r);
       // This call takes no channel, so the row fixes which one it means: three records on the
       // graphic channel against one on ISO 1. A count of 1 would show the wrong channel, and 4 a
       // sum over both.
       for (int k = 0; k < 3; ++k) Ch(CH_GRAPHIC).PathRecords().Add(PathRecord{});
       Ch(1).PathRecords().Add(PathRecord{});
     },
     [](Engine&, AutoMachine& m) { EXPECT_EQ(m.GetGraphPathRecordCount(), 3); }},

    // ---- the run
    {"IsProgramActive",
     [](Engine& r) {
       Channels(r);
       Ch(2).SetProgramActive(1);
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.IsProgramActive(2), 1);
       EXPECT_EQ(m.IsProgramActive(1), 0);
       EXPECT_EQ(m.IsCalledProgramActive(2), 0);
     }},
    {"IsCalledProgramActive",
     [](Engine& r) {
       Channels(r);
       // A called program is recognised by the call depth, not by the mark of the main program.
       // The depth alone makes the called program active and leaves IsProgramActive at 0.
       IsoChannelProbe::Position(Ch(2)).m_CallDepth = 1;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.IsCalledProgramActive(2), 1);
       EXPECT_EQ(m.IsCalledProgramActive(1), 0);
       EXPECT_EQ(m.IsProgramActive(2), 0);
     }},
    {"GetRapidMode",
     [](Engine& r) {
       Channels(r);
       Ch(2).SetRapidMode(4);
       Ch(1).SetRapidMode(1);
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetRapidMode(2), 4);
       EXPECT_EQ(m.GetRapidMode(1), 1);
     }},
    {"SetRapidMode", Channels,
     [](Engine&, AutoMachine& m) {
       m.SetRapidMode(2, 5);
       EXPECT_EQ(Ch(2).GetRapidMode(), 5);
       EXPECT_NE(Ch(1).GetRapidMode(), 5);
     }},
    {"SaveInterruptionPoint",
     [](Engine& r) {
       r.Start();
       Channels(r);
       // Saving the point needs the machine's stopped flag and a channel whose cycle does not
       // stand started. The flag counts for both channels, and the started mark is cleared on ISO
       // 1 only. That is why ISO 2 refuses with 0 and ISO 1 answers 1.
       r.plc().SetFlagBit(3, 0, 1);  // cycle stopped
       IsoChannelProbe::Run(Ch(1)).m_CycleStarted = 0;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.SaveInterruptionPoint(2), 0);  // its cycle stands started
       EXPECT_EQ(m.SaveInterruptionPoint(1), 1);
       EXPECT_EQ(IsoChannelProbe::Interruption(Ch(1)).m_InterruptionSaved, 1);
       EXPECT_EQ(IsoChannelProbe::Interruption(Ch(2)).m_InterruptionSaved, 0);
     }},
    {"RequestReturnToInterruption",
     [](Engine& r) {
       Channels(r);
       // Both channels are given a saved point, so the request would be possible on either. That
       // ISO 1 stays without one is then due to the channel number and not to a missing point.
       IsoChannelProbe::Interruption(Ch(1)).m_InterruptionSaved = 1;
       IsoChannelProbe::Interruption(Ch(2)).m_InterruptionSaved = 1;
     },
     [](Engine&, AutoMachine& m) {
       m.RequestReturnToInterruption(2);
       EXPECT_EQ(Ch(2).IsReturnToInterruptionRequested(), 1);
       EXPECT_EQ(Ch(1).IsReturnToInterruptionRequested(), 0);
     }},
    {"GetRunResult",
     RunEnded,
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetRunResult(2), 7);
       EXPECT_EQ(m.GetRunResult(1), 0);
     }},
    {"GetRunRefusalWarning",
     RunEnded,
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetRunRefusalWarning(2), 21);
       EXPECT_EQ(m.GetRunRefusalWarning(1), -1);
     }},
    {"GetRunEmergencyAlarm",
     RunEnded,
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetRunEmergencyAlarm(2), 33);
       EXPECT_EQ(m.GetRunEmergencyAlarm(1), -1);
     }},

    // ---- where the run is, its program, the estimate
    {"GetExecutionPosition",
     [](Engine& r) {
       Channels(r);
       // Two positions are kept apart on the same channel: the executed one at block 12, slot 3,
       // and the displayed one at block 40, slot 5. The row for the displayed position uses the
       // same four numbers and expects the other pair, so neither call can stand in for the other.
       Ch(2).SetExecutionPosition(12, 3, 0, 0, 0, nullptr, 0, 0);
       ExecutionPosition shown;
       shown.block = 40;
       shown.slot = 5;
       IsoChannelProbe::Compile(Ch(2)).m_DisplayPosition = shown;
     },
     [](Engine&, AutoMachine& m) {
       ExecutionPosition p, other;
       m.GetExecutionPosition(2, &p);
       m.GetExecutionPosition(1, &other);
       EXPECT_EQ(p.block, 12);
       EXPECT_EQ(p.slot, 3);
       EXPECT_NE(other.block, 12);
     }},
    {"GetDisplayPosition",
     [](Engine& r) {
       Channels(r);
       Ch(2).SetExecutionPosition(12, 3, 0, 0, 0, nullptr, 0, 0);
       ExecutionPosition shown;
       shown.block = 40;
       shown.slot = 5;
       IsoChannelProbe::Compile(Ch(2)).m_DisplayPosition = shown;
       IsoChannelProbe::Compile(Ch(2)).m_DisplayLine = 17;
     },
     [](Engine&, AutoMachine& m) {
       ExecutionPosition p;
       // The answer comes in two parts: the return value is the displayed line, 17, and the
       // position is written through the pointer. ISO 1 reuses p, as only its line is compared.
       EXPECT_EQ(m.GetDisplayPosition(2, &p), 17);
       EXPECT_EQ(p.block, 40);
       EXPECT_EQ(p.slot, 5);
       EXPECT_NE(m.GetDisplayPosition(1, &p), 17);
     }},
    {"GetProgramName",
     [](Engine& r) {
       Channels(r);
       WriteProgram();
       ASSERT_EQ(Ch(2).LoadProgramFile(SLOT_MAIN, "C:\\PAR\\RUN.ISO"), 1);
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_STREQ(m.GetProgramName(2, SLOT_MAIN), Ch(2).GetProgramName(SLOT_MAIN));
       // The name is looked for as a part of the stored text, since that may hold the path too. On
       // ISO 1 no program was loaded, and RUN must not turn up there.
       EXPECT_NE(std::strstr(m.GetProgramName(2, SLOT_MAIN), "RUN"), nullptr);
       EXPECT_EQ(std::strstr(m.GetProgramName(1, SLOT_MAIN), "RUN"), nullptr);
     }},
    {"GetSourceLine",
     [](Engine& r) {
       Channels(r);
       IsoTools::Load(Ch(2), SLOT_MAIN, {"N1 G0 X1", "N2 G1 Y2"});
     },
     [](Engine&, AutoMachine& m) {
       std::string line;
       EXPECT_TRUE(m.GetSourceLine(2, SLOT_MAIN, 1, 0, line));
       // Line numbers start at 0, so 1 is the second line. rfind from position 0 tests only the
       // beginning of the text, which leaves room for anything that follows the line as it was
       // loaded.
       EXPECT_EQ(line.rfind("N2 G1 Y2", 0), 0u) << line;
       line.clear();
       // ISO 1 may answer in two ways, either with no line at all or with some other line. Only a
       // success that delivers ISO 2's text counts as wrong.
       EXPECT_FALSE(m.GetSourceLine(1, SLOT_MAIN, 1, 0, line) && line.rfind("N2", 0) == 0);
     }},
    {"GetSimulatedTime",
     [](Engine& r) {
       Channels(r);
       Ch(CH_GRAPHIC).PathRecords().m_SimulatedTime = 500.0;
     },
     [](Engine&, AutoMachine& m) {
       EXPECT_EQ(m.GetSimulatedTime(CH_GRAPHIC), 500);
       EXPECT_EQ(m.GetSimulatedTime(1), 0);
     }},
    {"GetRunProgress",
     [](Engine& r) {
       Channels(r);
       Ch(CH_GRAPHIC).PathRecords().m_SimulatedTime = 500.0;
       // The channels differ in the precompiled mark, set on ISO 1 and cleared on ISO 2. The last
       // argument of GetRunProgress picks between them: with 1 there is an estimate above 0, with
       // 2 the answer is kTimeUnknown.
       IsoChannelProbe::Compile(Ch(1)).m_Precompiled = 1;
       IsoChannelProbe::Compile(Ch(2)).m_Precompiled = 0;
     },
     [](Engine&, AutoMachine& m) {
       const ExecutionPosition p;
       // The same default position, -1 and 1 go to the machine and to the channel, so the estimate
       // itself is not fixed here. Only the checks after it say that it is a real time and when
       // there is none.
       const int32_t s = m.GetRunProgress(CH_GRAPHIC, p, -1, 1);
       EXPECT_EQ(s, Ch(CH_GRAPHIC).GetRunProgress(p, -1, 1));
       EXPECT_GT(s, 0);
       EXPECT_EQ(m.GetRunProgress(CH_GRAPHIC, p, -1, 2), AutoMachine::kTimeUnknown);
       EXPECT_EQ(m.GetRunProgress(1, p, -1, 1), 0);  // only the graphic channel estimates
     }},
};

// Builds the fixture name, the test and its instance for one view from a table. The machine is
// passed to the check as a reference to the view, which is the way the screens see it.
VIEW_FORWARDS(AutoForwards, AutoMachine, kAutoRows);

// ---- dialogs view's own ----

const Row<DialogMachine> kDialogRows[] = {
    {"PostImmediateLine", Channels,
     [](Engine&, DialogMachine& m) {
       // A line that is taken returns a number other than 0. The slot holds one line at a time:
       // nothing here runs the channel, so the first line still waits and the second is turned
       // away with 0.
       const int32_t line = m.PostImmediateLine(2, "G4 F1");
       EXPECT_NE(line, 0);
       EXPECT_STREQ(IsoChannelProbe::Immediate(Ch(2)).m_ImmediateLineText, "G4 F1");
       EXPECT_EQ(IsoChannelProbe::Immediate(Ch(1)).m_ImmediateLineState, 0);
       EXPECT_EQ(m.PostImmediateLine(2, "G4 F2"), 0);  // the first is still queued
     }},
    {"GetAxisLetter of a channel",
     [](Engine& r) {
       Channels(r);
       IsoChannelProbe::Axes(Ch(2)).m_AxisLetters[1] = 'W';
     },
     [](Engine&, DialogMachine& m) {
       EXPECT_EQ(m.GetAxisLetter(2, 1), 'W');
       EXPECT_EQ(m.GetAxisLetter(1, 1), 'Y');
     }},
};

VIEW_FORWARDS(DialogForwards, DialogMachine, kDialogRows);

// ---- manual views' own: each call on the channel of the kind named, not on another ----

auto& Axes(int kind) { return IsoChannelProbe::Axes(Ch(kind)); }
// These helpers return references, and the auto& is needed for that. With a plain auto a row would
// change a copy, and the channel would keep its old state.
auto& Tools(int kind) { return IsoChannelProbe::Tools(Ch(kind)); }
auto& Immediate(int kind) { return IsoChannelProbe::Immediate(Ch(kind)); }

// ISO 1's interruption point saved with axis 1 at 0 and its lower limit at -40; the limit at 3
// since.
void PointSaved(Engine& r) {
  // The order is the point of this set-up. The limit of -40 must be in force when the point is
  // saved, because that is the value the point remembers. It is moved to 3 only afterwards, so the
  // rows can tell a restored limit, -40, from one that was left alone, 3.
  r.Start();
  Channels(r);
  r.plc().SetFlagBit(3, 0, 1);  // cycle stopped
  IsoChannelProbe::Run(Ch(1)).m_CycleStarted = 0;
  r.axes().SetAxisParam(1, axs::SW_LIMIT_MINUS, -40.0);
  ASSERT_EQ(Ch(1).SaveInterruptionPoint(), 1);
  // ISO 2 has no saved point. The three rows built on this first call the machine for channel 2
  // and expect the 3 to remain, and then call it for channel 1, where the limit must change.
  r.axes().SetAxisParam(1, axs::SW_LIMIT_MINUS, 3.0);
}

// A getter of channel 2 that reads `value` set there, while channel 1 reads another.
template <typename Set, typename Get>
Row<ManualChannel> Reads(const char* name, Set set, Get get, int32_t value) {
  // Makes a whole row from a setter and a getter. With the value 4, channel 2 is given 4 and
  // channel 1 is given 5, and both are read back. The inner functions capture by value because
  // they run long after Reads has returned; a reference to its parameters would be dangling by
  // then.
  return {name,
          [set, value](Engine& r) {
            // The channels are opened before the setter runs, since opening them afterwards could
            // replace the values just put in.
            Channels(r);
            set(2, value);
            set(1, value + 1);
          },
          [get, value](Engine&, ManualChannel& m) {
            EXPECT_EQ(get(m, 2), value);
            EXPECT_EQ(get(m, 1), value + 1);
          }};
}

// The calls of the manual screens that name a channel. GetThirdAxis and GetToolAxis are both fed
// from m_ToolAxis and give the same 4 here. They part only when the tool axis lies in the plane,
// which the rows of the program screens cover.
const Row<ManualChannel> kChannelRows[] = {
    // ---- axes
    Reads("GetAxisIndexOfLetter", [](int k, int v) { Axes(k).m_AxisIndexByLetter['Q'] = v; },
          [](ManualChannel& m, int k) { return m.GetAxisIndexOfLetter(k, 'Q'); }, 4),
    {"GetMachineAxis",
     [](Engine& r) {
       Channels(r);
       // The way goes over the letter: index 3 gives Q, and Q gives machine axis 6. Both steps are
       // set on ISO 2 only, and ISO 1 keeps index 3 on machine axis 3.
       Axes(2).m_AxisLetters[3] = 'Q';
       Axes(2).m_MachineAxisByLetter['Q'] = 6;
     },
     [](Engine&, ManualChannel& m) {
       EXPECT_EQ(m.GetMachineAxis(2, 3), 6);
       EXPECT_EQ(m.GetMachineAxis(1, 3), 3);
       EXPECT_EQ(m.GetMachineAxisOfLetter(2, 'Q'), 6);
     }},
    Reads("GetPlaneAxis1", [](int k, int v) { Axes(k).m_PlaneAxis1 = v; },
          [](ManualChannel& m, int k) { return m.GetPlaneAxis1(k); }, 4),
    Reads("GetPlaneAxis2", [](int k, int v) { Axes(k).m_PlaneAxis2 = v; },
          [](ManualChannel& m, int k) { return m.GetPlaneAxis2(k); }, 4),
    Reads("GetThirdAxis", [](int k, int v) { Axes(k).m_ToolAxis = v; },
          [](ManualChannel& m, int k) { return m.GetThirdAxis(k); }, 4),
    Reads("GetFourthAxis", [](int k, int v) { Axes(k).m_SecondLengthAxis = v; },
          [](ManualChannel& m, int k) { return m.GetFourthAxis(k); }, 4),
    Reads("GetToolAxis", [](int k, int v) { Axes(k).m_ToolAxis = v; },
          [](ManualChannel& m, int k) { return m.GetToolAxis(k); }, 4),
    Reads("GetSpindleAxis", [](int k, int v) { Axes(k).m_SpindleAxis = v; },
          [](ManualChannel& m, int k) { return m.GetSpindleAxis(k); }, 4),
    Reads("GetSpindleSelect", [](int k, int v) { Axes(k).m_SpindleSelect = v; },
          [](ManualChannel& m, int k) { return m.GetSpindleSelect(k); }, 4),

    // ---- targets and manual moves
    {"GetTargetPosition",
     [](Engine& r) {
       r.Start();
       Channels(r);
       // The axis is preset after the start, and one tick passes before the target is read. Axis 0
       // is not preset and must stay at 0, so the axis number is tested along with the channel.
       r.axes().PresetAxisPosition(1, 12.5);
       r.Tick();
     },
     [](Engine&, ManualChannel& m) {
       EXPECT_DOUBLE_EQ(m.GetTargetPosition(1, 1), Ch(1).GetTargetPosition(1));
       EXPECT_NEAR(m.GetTargetPosition(1, 1), 12.5, 1e-9);
       EXPECT_NEAR(m.GetTargetPosition(1, 0), 0.0, 1e-9);
     }},
    {"GetRadiusCompensation",
     [](Engine& r) {
       Channels(r);
       // Correctors are numbered from 1 but stored from 0: corrector 2 finds its radius in element
       // 1. The radius counts for the axes of the plane, so axis 0 gives 4.5 and axis 2 gives 0.
       // ISO 2 has no such corrector and gives 0 also on axis 0.
       Tools(1).m_Corrector = 2;
       Tools(1).m_CorrectorRadius[1] = 4.5;
     },
     [](Engine&, ManualChannel& m) {
       EXPECT_EQ(m.GetRadiusCompensation(1, 0), 4.5);  // a plane axis
       EXPECT_EQ(m.GetRadiusCompensation(1, 2), 0.0);
       EXPECT_EQ(m.GetRadiusCompensation(2, 0), 0.0);
     }},
    {"MachineToProgramPosition",
     [](Engine& r) {
       Channels(r);
       // Origin 1 is kept in record 0, one lower than its number. With 200 on axis 0, the machine
       // position 250 becomes 50 in the program.
       g_CNC.SetParam(PAR_ORIGIN, 0, 0, 200.0);
       Tools(1).m_ActiveOrigin = 1;
     },
     [](Engine&, ManualChannel& m) {
       EXPECT_DOUBLE_EQ(m.MachineToProgramPosition(1, 0, 250.0), 50.0);  // origin 1 X 200 off
       EXPECT_DOUBLE_EQ(m.MachineToProgramPosition(1, 0, 250.0), Ch(1).MachineToProgramPosition(0, 250.0));
       EXPECT_DOUBLE_EQ(m.MachineToProgramPosition(2, 0, 250.0), Ch(2).MachineToProgramPosition(0, 250.0));
     }},
    {"ManualMoveAxis",
     [](Engine& r) {
       r.Start();
       Channels(r);
     },
     [](Engine& r, ManualChannel& m) {
       // The numbers after the channel are the axis, 1, the direction, 1 or -1, and, at the end,
       // the distance of 3. The second call comes while the first move still runs and is refused,
       // so the axis must end at 3 and not back at 0.
       EXPECT_EQ(m.ManualMoveAxis(1, 1, 1, 600.0, 100.0, 100.0, 3.0),
                 IsoChannel::MANUAL_MOVE_STARTED);
       EXPECT_EQ(m.ManualMoveAxis(1, 1, -1, 600.0, 100.0, 100.0, 3.0),
                 IsoChannel::MANUAL_MOVE_REFUSED);
       // The move is started by the call but carried out in the cycle, so the row lets the cycle
       // run until axis 1 stands before it compares positions.
       r.RunToStandstill(1);
       EXPECT_NEAR(r.axes().GetAxisPosition(1), 3.0, 1e-6);
       EXPECT_NEAR(r.axes().GetAxisPosition(0), 0.0, 1e-6);
     }},
    {"TellManualLimitCut",
     [](Engine& r) {
       r.Start();
       Channels(r);
       // The upper limit is set to 20 and switched on before the move of 99 is asked for. The move
       // is then cut at the limit, and the channel has a cut to tell about.
       r.axes().SetAxisParam(1, axs::SW_LIMIT_PLUS_ON, 1.0);
       r.axes().SetAxisParam(1, axs::SW_LIMIT_PLUS, 20.0);
       r.axes().EnableSoftLimits(1);
     },
     [](Engine& r, ManualChannel& m) {
       ASSERT_EQ(m.ManualMoveAxis(1, 1, 1, 600.0, 100.0, 100.0, 99.0),
                 IsoChannel::MANUAL_MOVE_STARTED);
       // The message mark is cleared after the move has started, so a message from before cannot
       // be taken for the one expected. Channel 2 is asked first because it must leave the mark at
       // 0; in the other order its silence could not be seen.
       g_CNC.SetMessageShown(0);
       m.TellManualLimitCut(2);
       EXPECT_EQ(g_CNC.IsMessageShown(), 0);  // nothing cut there
       m.TellManualLimitCut(1);
       EXPECT_EQ(g_CNC.IsMessageShown(), 1);  // "Y > 20.000"
       // The axis is still on its way to the limit at this point. It is brought to a standstill so
       // that the test does not end in the middle of a move.
       r.RunToStandstill(1);
     }},

    // ---- tool, origin, correctors
    Reads("GetActiveTool", [](int k, int v) { Tools(k).m_ToolNumber = v; },
          [](ManualChannel& m, int k) { return m.GetActiveTool(k); }, 14),
    Reads("GetActiveOrigin", [](int k, int v) { Tools(k).m_ActiveOrigin = v; },
          [](ManualChannel& m, int k) { return m.GetActiveOrigin(k); }, 14),
    Reads("GetCorrector", [](int k, int v) { Tools(k).m_Corrector = v; },
          [](ManualChannel& m, int k) { return m.GetCorrector(k); }, 14),
    Reads("GetLengthCorrector", [](int k, int v) { Tools(k).m_LengthCorrector = v; },
          [](ManualChannel& m, int k) { return m.GetLengthCorrector(k); }, 14),
    {"SetCorrector", Channels,
     [](Engine&, ManualChannel& m) {
       m.SetCorrector(2, 7);
       EXPECT_EQ(Ch(2).GetCorrector(), 7);
       EXPECT_NE(Ch(1).GetCorrector(), 7);
     }},
    {"SetLengthCorrector",
     [](Engine& r) {
       Channels(r);
       // Corrector and length corrector are two settings of a channel. The 3 is there to stay when
       // the length corrector becomes 9, which fails if the call goes to SetCorrector.
       Tools(2).m_Corrector = 3;
     },
     [](Engine&, ManualChannel& m) {
       m.SetLengthCorrector(2, 9);
       EXPECT_EQ(Ch(2).GetLengthCorrector(), 9);
       EXPECT_EQ(Ch(2).GetCorrector(), 3);
       EXPECT_NE(Ch(1).GetLengthCorrector(), 9);
     }},
    {"LoadCorrectorTables",
     [](Engine& r) {
       Channels(r);
       // The radius of a corrector is the tool's R plus its OR: 2.0 and 0.25 make 2.25. Tool
       // record 4 feeds corrector 5, because correctors count from 1 and records from 0. Neither
       // part alone would give the expected value.
       g_CNC.GetToolRecord(4)->R = 2.0;
       g_CNC.GetToolRecord(4)->OR = 0.25;
     },
     [](Engine&, ManualChannel& m) {
       m.LoadCorrectorTables(2);
       EXPECT_EQ(Ch(2).GetCorrectorRadius(5), 2.25);
       EXPECT_NE(Ch(1).GetCorrectorRadius(5), 2.25);
     }},
    {"SelectAndSaveOrigin", Channels,
     [](Engine&, ManualChannel& m) {
       m.SelectAndSaveOrigin(2, 17);
       EXPECT_EQ(Ch(2).GetActiveOrigin(), 17);
       EXPECT_NE(Ch(1).GetActiveOrigin(), 17);
       // The choice is also kept in a general parameter of its own for ISO 2. A call that only
       // selected the origin would pass the lines above and fail here.
       EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, gen::ACTIVE_ORIGIN_ISO2), 17.0);
     }},
    {"SetOriginToValue",
     [](Engine& r) {
       r.Start();
       Channels(r);
     },
     [](Engine& r, ManualChannel& m) {
       // The call waits for the cycle, so it must run inside Played, which moves the time base on
       // meanwhile. Called directly, it would wait for ticks that nobody makes.
       r.Played([&] { m.SetOriginToValue(1, 3, 1, 5.0); });  // its wait runs on the time base
       // Origin 3 is record 2. Origin and offset are added up, so the row does not depend on which
       // of the two tables takes the change. Axis 0 of the same record must still add up to 0.
       const double total = g_CNC.GetParam(PAR_ORIGIN, 2, 1) + g_CNC.GetParam(PAR_ORIGIN_OFFSET, 2, 1);
       EXPECT_NE(total, 0.0);
       EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 2, 0) + g_CNC.GetParam(PAR_ORIGIN_OFFSET, 2, 0), 0.0);
     }},
    {"SaveOriginRotations",
     [](Engine& r) {
       Channels(r);
       // The call has work to do in this directory, so it is made first. The result of _mkdir is
       // not looked at: a directory that is already there is just as good.
       _mkdir("C:\\TEMP");
     },
     [](Engine&, ManualChannel& m) {
       // Origin 5 goes into element 4, and 1 reports success. Origins start at 1, so 0 names none
       // and is refused with 0.
       EXPECT_EQ(m.SaveOriginRotations(2, 5, 12.5), 1);
       EXPECT_EQ(IsoChannelProbe::Frames(Ch(2)).m_OriginRotation[4], 12.5);
       EXPECT_EQ(IsoChannelProbe::Frames(Ch(1)).m_OriginRotation[4], 0.0);
       EXPECT_EQ(m.SaveOriginRotations(2, 0, 12.5), 0);
     }},

    // ---- modal state and the lines run at once
    {"GetStatusBits",
     [](Engine& r) {
       Channels(r);
       // ISO 2 gets a modal state that differs from ISO 1 in two ways: absolute mode off and cycle
       // 83 active. The first shows in the bits, the second in the number returned through the
       // pointer, where ISO 1 gives 80.
       IsoChannelProbe::Modal(Ch(2)).m_AbsoluteMode = 0;
       IsoChannelProbe::Modal(Ch(2)).m_ActiveCycle = 83;
     },
     [](Engine&, ManualChannel& m) {
       int32_t cycle = 0, otherCycle = 0;
       const uint32_t bits = m.GetStatusBits(2, &cycle);
       // The channel's own call takes a null pointer when the cycle number is not wanted.
       EXPECT_EQ(bits, Ch(2).GetStatusBits(nullptr));
       EXPECT_EQ(cycle, 83);
       EXPECT_NE(bits, m.GetStatusBits(1, &otherCycle));
       EXPECT_EQ(otherCycle, 80);
     }},
    Reads("GetPendingMFunction", [](int k, int v) { Immediate(k).m_MRequestCode = v; },
          [](ManualChannel& m, int k) { return m.GetPendingMFunction(k); }, 25),
    Reads("GetImmediateLineState", [](int k, int v) { Immediate(k).m_ImmediateLineState = v; },
          [](ManualChannel& m, int k) { return m.GetImmediateLineState(k); }, 2),
    Reads("GetImmediateLineEnd", [](int k, int v) { Immediate(k).m_ImmediateLineEnd = v; },
          [](ManualChannel& m, int k) { return m.GetImmediateLineEnd(k); }, 6),
    {"ClearImmediateLineState",
     [](Engine& r) {
       Channels(r);
       // Both states are set to -1, so clearing ISO 2 can be told from clearing both.
       Immediate(1).m_ImmediateLineState = -1;
       Immediate(2).m_ImmediateLineState = -1;
     },
     [](Engine&, ManualChannel& m) {
       m.ClearImmediateLineState(2);
       EXPECT_EQ(Ch(2).GetImmediateLineState(), 0);
       EXPECT_EQ(Ch(1).GetImmediateLineState(), -1);
     }},
    {"GetImmediateRefusal", Channels,
     [](Engine&, ManualChannel& m) {
       EXPECT_EQ(m.GetImmediateRefusal(2), Ch(2).GetImmediateRefusal());
       EXPECT_EQ(m.GetImmediateRefusal(1), "");
     }},
    {"CompileImmediateWords", Channels,
     [](Engine&, ManualChannel& m) {
       BlockWord words[BLOCK_WORDS];
       // The line is compiled on the graphic channel on behalf of ISO 2, so the channel that does
       // the work and the ISO number are separate arguments. S1200 must give the letter and the
       // value in the first word.
       ASSERT_TRUE(m.CompileImmediateWords(CH_GRAPHIC, 2, "S1200", words));
       EXPECT_EQ(words[0].letter, 'S');
       EXPECT_EQ(words[0].value, 1200.0);
       EXPECT_EQ(IsoChannelProbe::Identity(Ch(CH_GRAPHIC)).m_IsoNumber, 2);
       // The expression after the equals sign is missing. The compile has to report this with
       // false rather than hand back half a word.
       EXPECT_FALSE(m.CompileImmediateWords(CH_GRAPHIC, 1, "G0 X=", words));
     }},
    {"ExecuteImmediateWord", Channels,
     [](Engine&, ManualChannel& m) {
       BlockWord words[BLOCK_WORDS];
       // Compiling and executing use different channels: the words are made on the graphic channel
       // and then run on ISO 2. M25 must be pending there with 2.5 from its Q, and ISO 1 must have
       // nothing pending.
       ASSERT_TRUE(m.CompileImmediateWords(CH_GRAPHIC, 2, "M25 Q2.5", words));
       EXPECT_EQ(m.ExecuteImmediateWord(2, words), 0u);
       EXPECT_EQ(Ch(2).GetPendingMFunction(), 25);
       EXPECT_EQ(Immediate(2).m_MRequestValue, 2.5);
       EXPECT_EQ(Ch(1).GetPendingMFunction(), 0);
     }},

    // ---- the interruption point
    Reads("IsInterruptionSaved",
          [](int k, int v) { IsoChannelProbe::Interruption(Ch(k)).m_InterruptionSaved = v; },
          [](ManualChannel& m, int k) { return m.IsInterruptionSaved(k); }, 0),
    {"PrepareAxisReturn", PointSaved,
     [](Engine& r, ManualChannel& m) {
       // The axis is moved to 8, above the saved point at 0, and one tick lets the position take
       // effect. The side matters: coming down from above, the lower limit becomes the stop at the
       // point.
       r.axes().PresetAxisPosition(1, 8.0);
       r.Tick();
       r.axes().SetAxisParam(1, axs::SW_LIMIT_MINUS, 3.0);  // the preset moved it
       // Channel 2 goes first, while the limit still holds 3. Once channel 1 has moved it to 0,
       // the row could no longer show that channel 2 had done nothing.
       m.PrepareAxisReturn(2, 1);  // no point saved there
       EXPECT_EQ(r.axes().GetAxisParam(1, axs::SW_LIMIT_MINUS), 3.0);
       m.PrepareAxisReturn(1, 1);  // the axis stands above the point: its lower limit there
       EXPECT_NEAR(r.axes().GetAxisParam(1, axs::SW_LIMIT_MINUS), 0.0, 1e-9);
     }},
    {"RestoreAxisReturnSettings", PointSaved,
     [](Engine& r, ManualChannel& m) {
       // The limit goes back from 3 to the -40 that was in force when the point was saved. Without
       // a saved point on the channel there is nothing to restore, and the 3 stays.
       m.RestoreAxisReturnSettings(2, 1);
       EXPECT_EQ(r.axes().GetAxisParam(1, axs::SW_LIMIT_MINUS), 3.0);
       m.RestoreAxisReturnSettings(1, 1);
       EXPECT_EQ(r.axes().GetAxisParam(1, axs::SW_LIMIT_MINUS), -40.0);
     }},
    {"ReturnAxisToInterruption", PointSaved,
     [](Engine& r, ManualChannel& m) {
       m.ReturnAxisToInterruption(2, 1);
       EXPECT_EQ(r.axes().GetAxisParam(1, axs::SW_LIMIT_MINUS), 3.0);
       m.ReturnAxisToInterruption(1, 1);  // the settings back first
       EXPECT_EQ(r.axes().GetAxisParam(1, axs::SW_LIMIT_MINUS), -40.0);
     }},
};

// The manual screens have two views, one for calls on a channel and one for calls on the machine
// as a whole. Each has its table and its suite, so a failure names the view as well as the call.
VIEW_FORWARDS(ManualChannelForwards, ManualChannel, kChannelRows);

const Row<ManualMachine> kMachineRows[] = {
    {"GetCycleGNumberForKey", [](Engine&) { IsoTools::SetGen(gen::At(gen::CYCLE_KEY_FIRST, 2), 555); },
     [](Engine&, ManualMachine& m) {
       // The keys count from 10001: 10003 is the third and reads the parameter at offset 2, where
       // 555 was put. 9 is no key of the row and gives 0.
       EXPECT_EQ(m.GetCycleGNumberForKey(10003), 555);
       EXPECT_EQ(m.GetCycleGNumberForKey(10001), IsoModule::GetCycleGNumberForKey(10001));
       EXPECT_NE(m.GetCycleGNumberForKey(10001), 555);
       EXPECT_EQ(m.GetCycleGNumberForKey(9), 0);
     }},
    {"SavePlane3D",
     [](Engine& r) {
       Channels(r);
       _mkdir("C:\\TEMP");
       // A unit vector with three different components: 0.36 and 0.64 add up to 1. The 0.6 in
       // first place is what the channel's saved plane is recognised by.
       g_CNC.Math().GetPlane3DData()->NORM = {0.6, 0.0, 0.8};
     },
     [](Engine&, ManualMachine& m) {
       m.SavePlane3D(2);
       EXPECT_EQ(IsoChannelProbe::Frames(Ch(2)).m_Plane3D[0], 0.6);
       EXPECT_EQ(IsoChannelProbe::Frames(Ch(1)).m_Plane3D[0], 0.0);
     }},
    {"AddFrameTransform", Channels,
     [](Engine&, ManualMachine& m) {
       // The count is taken before the call, because what matters is that a valid transform adds
       // exactly one snapshot. The second call, with -1 in place of the 0, is not carried out and
       // returns 0.
       const int32_t before = IsoChannelProbe::Frames(Ch(CH_GRAPHIC)).m_FrameSnapshots;
       EXPECT_EQ(m.AddFrameTransform(CH_GRAPHIC, 0, 0.0, 0.0, 0.0, 10.0, 0.0, 0.0), 1);
       EXPECT_EQ(IsoChannelProbe::Frames(Ch(CH_GRAPHIC)).m_FrameSnapshots, before + 1);
       EXPECT_EQ(m.AddFrameTransform(CH_GRAPHIC, -1, 0.0, 0.0, 0.0, 10.0, 0.0, 0.0), 0);
     }},
};

VIEW_FORWARDS(ManualMachineForwards, ManualMachine, kMachineRows);

}  // namespace view_forwards
// ---- menu view's own ----
namespace menu_forwards {

using engine_forwards::Engine;
using Row = engine_forwards::Row<MenuMachine>;

// ISO 1 on machine axes 6 and 3 with its spindle on channel axis 1, ISO 2 on machine axis 4
// (W) with its spindle on channel axis 0: no channel's answer is another's or an axis index.
void TwoMappedChannels(Engine&) {
  // The general parameters are written between the shared set-up and the opening of the channels,
  // so that the channels are opened on this axis map and not on the usual eight axes.
  IsoTools::SetUpChannels();
  IsoTools::SetGens({{gen::CHANNEL1_AXES, 2},
                     {gen::At(gen::CHANNEL1_AXIS_FIRST, 0), 6},
                     {gen::At(gen::CHANNEL1_AXIS_FIRST, 1), 3},
                     {gen::SPINDLE_AXIS_ISO1, 1},
                     {gen::CHANNEL2_AXES, 1},
                     {gen::At(gen::CHANNEL2_AXIS_FIRST, 0), 4},
                     {gen::At(gen::CHANNEL2_LETTER_FIRST, 0), 'W'},
                     {gen::SPINDLE_AXIS_ISO2, 0}});
  IsoTools::Open(1);
  IsoTools::Open(2);
}

const Row kRows[] = {
    {"GetActiveTool",
     [](Engine&) {
       // Open returns the channel, so the tool number can be set on it in the same line. This row
       // does not need the axis map of the two rows after it.
       IsoTools::Open(1).SetToolNumber(37);
       IsoTools::Open(2).SetToolNumber(12);
     },
     [](Engine&, MenuMachine& m) {
       EXPECT_EQ(m.GetActiveTool(1), 37);
       EXPECT_EQ(m.GetActiveTool(2), 12);
     }},
    {"GetSpindleAxis", TwoMappedChannels,
     [](Engine&, MenuMachine& m) {
       // The spindle is given as an axis index within the channel, not as a machine axis. For ISO
       // 1 that is 1, although the axis behind it is machine axis 3; for ISO 2 it is 0 and not 4.
       EXPECT_EQ(m.GetSpindleAxis(1), 1);
       EXPECT_EQ(m.GetSpindleAxis(2), 0);
     }},
    {"GetMachineAxis", TwoMappedChannels,
     [](Engine&, MenuMachine& m) {
       EXPECT_EQ(m.GetMachineAxis(1, 0), 6);
       EXPECT_EQ(m.GetMachineAxis(1, 1), 3);
       EXPECT_EQ(m.GetMachineAxis(2, 0), 4);
     }},
    {"LoadPlcPrograms",
     [](Engine&) {
       _mkdir("C:\\PLC");
       IsoTools::WriteFile("C:\\PLC\\SYS-PLC-2", "[P30]=1\n");
       // The second file has an open bracket that is never closed, so it cannot be compiled. The
       // first file is in order, and the row can thus show a load that gets part of the way.
       IsoTools::WriteFile("C:\\PLC\\SYS-M07-2", "[P30]=(\n");
       IsoTools::Open(1);
       IsoTools::Open(2);
     },
     [](Engine& r, MenuMachine& m) {
       // Both results start at -1, a value that neither is expected to end with, so an output that
       // is never written is noticed.
       int32_t failed = -1, result = -1;
       r.Played([&] { result = m.LoadPlcPrograms(2, &failed); });
       // The load as a whole failed, and the number 7 names the program at fault, SYS-M07-2. The
       // main PLC program, found under -1, is loaded all the same, and ISO 1 is not touched.
       EXPECT_EQ(result, 0);
       EXPECT_EQ(failed, 7);
       EXPECT_TRUE(g_CNC.Iso().Channel(2).IsMacroLoaded(-1));
       EXPECT_FALSE(g_CNC.Iso().Channel(1).IsMacroLoaded(-1));
     }},
    {"CheckSystemProgram",
     [](Engine&) {
       // ISO 2 holds a PLC program of one line with a text of its own, different from those
       // checked below. It is there to show at the end that a check works on the text it is given
       // and does not load it into the channel.
       IsoTools::Open(2).Source(SLOT_PLC).AddLine("[P30]=2");
     },
     [](Engine&, MenuMachine& m) {
       // The answer is the number of the faulty line counted from 1, here the second with its open
       // bracket. 0 means that the text is in order, and -1 that the name is not one of a program
       // that can be checked in this way.
       EXPECT_EQ(m.CheckSystemProgram("SYS-PLC-2", "[P30]=1\r\n[P31]=(\r\n"), 2);
       EXPECT_EQ(m.CheckSystemProgram("SYS-M07-2", "[P30]=1\r\n"), 0);
       EXPECT_EQ(m.CheckSystemProgram("SYS-MSG-2", "[P30]=1\r\n"), -1);
       // The channel's own program stays as it was.
       ASSERT_EQ(g_CNC.Iso().Channel(2).Source(SLOT_PLC).GetLineCount(), 1);
       EXPECT_STREQ(g_CNC.Iso().Channel(2).Source(SLOT_PLC).GetLine(0), "[P30]=2");
     }},
    {"SetPlcEnabled",
     [](Engine&) {
       // Channel 1 starts off and channels 0 and 2 start on. The calls then turn 1 on and 2 off,
       // so each has to change something, while 0 stays as it was.
       for (int k : {0, 1, 2}) g_CNC.Iso().Channel(k).SetPlcEnabled(k != 1);
     },
     [](Engine&, MenuMachine& m) {
       m.SetPlcEnabled(1, true);
       m.SetPlcEnabled(2, false);
       EXPECT_TRUE(g_CNC.Iso().Channel(0).IsPlcEnabled());
       EXPECT_TRUE(g_CNC.Iso().Channel(1).IsPlcEnabled());
       EXPECT_FALSE(g_CNC.Iso().Channel(2).IsPlcEnabled());
     }},
};

VIEW_FORWARDS(MenuForwards, MenuMachine, kRows);

}  // namespace menu_forwards

// ---- params view's own ----
namespace params_forwards {

using engine_forwards::Engine;
using Row = engine_forwards::Row<ParamsMachine>;

// The calls of the parameter screens: reading the values in force rather than the edited ones,
// asking whether the axes run, and finding a program file by the beginning of its name.
const Row kRows[] = {
    {"GetAppliedParam",
     [](Engine&) {
       // Set, apply, set again: 12.75 is in force and 3.5 is only edited. The general parameter
       // goes through the same steps with 700 and 800. A forward to GetParam would return the
       // later value each time.
       g_CNC.SetParam(PAR_AXIS, 4, 60, 12.75);
       g_CNC.ApplyParamFile(PAR_AXIS);
       g_CNC.SetParam(PAR_AXIS, 4, 60, 3.5);
       g_CNC.SetParam(PAR_GENERAL, 0, 62, 700.0);
       g_CNC.ApplyParamFile(PAR_GENERAL);
       g_CNC.SetParam(PAR_GENERAL, 0, 62, 800.0);
     },
     [](Engine&, ParamsMachine& m) {
       EXPECT_EQ(m.GetAppliedParam(PAR_AXIS, 4, 60), 12.75);
       EXPECT_EQ(m.GetAppliedParam(PAR_GENERAL, 0, 62), 700.0);
     }},
    {"AreAxesStarted", [](Engine&) {},
     [](Engine&, ParamsMachine& m) {
       EXPECT_FALSE(m.AreAxesStarted());
       // The state changes within the check, so the machine has to answer no and then yes to the
       // same question. A constant answer cannot pass.
       g_CNC.CNC_StartUp();
       EXPECT_TRUE(m.AreAxesStarted());
     }},
    {"FindProgramFile",
     [](Engine&) {
       _mkdir("C:\\PLCF");
       // The file name goes on after SYS-MSC, so the file is found by its beginning, and the full
       // name is returned in the buffer. SYS-MSG differs in the last letter only and must find
       // nothing in the same folder.
       IsoTools::WriteFile("C:\\PLCF\\SYS-MSC OLD", "[1]=one\n");
     },
     [](Engine&, ParamsMachine& m) {
       char path[MAX_PATH] = {};
       ASSERT_EQ(m.FindProgramFile(path, "C:\\PLCF", "SYS-MSC"), 1);
       EXPECT_STREQ(path, "C:\\PLCF\\SYS-MSC OLD");
       EXPECT_EQ(m.FindProgramFile(path, "C:\\PLCF", "SYS-MSG"), 0);
     }},
};

VIEW_FORWARDS(ParamsForwards, ParamsMachine, kRows);

}  // namespace params_forwards

// ---- service view's own ----
namespace service_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using PlcRow = engine_forwards::Row<ServicePlcMachine>;
using SystemRow = engine_forwards::Row<ServiceSystemMachine>;

using forward_channels::Ch;

// Each channel's PLC scan its own figures, no two alike: period 10+c, toggle bit on channel 1
// only, scan time 30+c, longest 40+c, lateness 50+c, largest 60+c.
void ScanFigures(Engine&) {
  // The tens digit stands for the figure and the units digit for the channel: 41 can only be the
  // longest scan time of channel 1. A wrong answer thus says at once whether the channel or the
  // figure was mixed up.
  for (int c = 0; c < 3; ++c) {
    ChannelPlcScan& scan = IsoChannelProbe::PlcScan(Ch(c));
    scan.m_PlcPeriod = 10 + c;
    // A toggle knows only 0 and 1, so it cannot have a value of its own for each channel. One
    // channel is given 1 and the others 0.
    scan.m_ScanToggle = c == 1 ? 1 : 0;
    scan.m_ScanTime = 30 + c;
    scan.m_LongestScanTime = 40 + c;
    scan.m_PlcLateness = 50 + c;
    scan.m_PlcMaxLateness = 60 + c;
  }
}

// ISO 2's macro 5 of three lines, loaded and compiled; ISO 1 holds none.
void Macro5OnIso2(Engine&) {
  _mkdir("C:\\PLC");
  IsoTools::WriteFile("C:\\PLC\\SYS-M05-2", "[P30]=1\n[P31]=2\n[P32]=3\n");
  IsoTools::Open(1);
  IsoChannel& iso2 = IsoTools::Open(2);
  // Loading and compiling report success differently, the first with 1 and the second with 0. Both
  // are asserted, since the rows that use this macro would otherwise fail with messages that lead
  // away from the cause.
  ASSERT_EQ(iso2.LoadProgramFile(5, "C:\\PLC\\SYS-M05-2"), 1);
  ASSERT_EQ(iso2.CompileProgram(5, 2, 1), 0);
}

// Breakpoints: ISO 2's macro 5 at lines 12 and 13, its macro 6 at line 3, ISO 1's macro 5 at 12.
void Breakpoints(Engine&) {
  IsoTools::Open(1);
  IsoTools::Open(2);
  Ch(2).AddBreakpoint(5, 12);
  Ch(2).AddBreakpoint(5, 13);
  Ch(2).AddBreakpoint(6, 3);
  Ch(1).AddBreakpoint(5, 12);
}

// ISO 1's axis 0 is machine axis 1 (Y), ISO 2's is machine axis 4 named Z.
void Letters(Engine&) {
  IsoTools::SetUpChannels();
  // Both channels have one axis, with index 0 in each, so only the channel number can tell Y from
  // Z. The Z of ISO 2 is a name given to machine axis 4 by a parameter, and the centre letters J
  // and K must follow these names.
  IsoTools::SetGens({{gen::CHANNEL1_AXES, 1},
                     {gen::At(gen::CHANNEL1_AXIS_FIRST, 0), 1},
                     {gen::CHANNEL2_AXES, 1},
                     {gen::At(gen::CHANNEL2_AXIS_FIRST, 0), 4},
                     {gen::At(gen::CHANNEL2_LETTER_FIRST, 0), 'Z'}});
  IsoTools::Open(1);
  IsoTools::Open(2);
}

// The graphic channel with one line compiled into its immediate slot.
void CompiledOnGraphic(Engine&) {
  IsoTools::Open(1);
  IsoChannel& graphic = IsoTools::Open(3, 1);
  ASSERT_GE(IsoTools::CompileOne(graphic, "[P30]=[P31]+1"), 0);
  // The two counts are asserted to be above 0 because the rows on clearing set one of them to 0
  // and expect the other to stay. With an empty slot neither would prove anything.
  ASSERT_GT(graphic.Program(SLOT_IMMEDIATE).GetStatementCount(), 0);
  ASSERT_GT(graphic.Program(SLOT_IMMEDIATE).GetBlockCount(), 0);
}

// The calls of the service screens on the PLC programs: the figures of the scan, the macros held,
// breakpoints and debugging, and compiling a single line. Channel and slot come first in the
// arguments, and the rows vary them separately.
const PlcRow kPlcRows[] = {
    {"IsPlcEnabled",
     [](Engine&) {
       for (int c : {0, 1, 2}) Ch(c).SetPlcEnabled(c != 1);
     },
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_TRUE(m.IsPlcEnabled(0));
       EXPECT_FALSE(m.IsPlcEnabled(1));
       EXPECT_TRUE(m.IsPlcEnabled(2));
     }},
    {"GetPlcPeriod", ScanFigures,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetPlcPeriod(1), 11);
       EXPECT_EQ(m.GetPlcPeriod(2), 12);
     }},
    {"GetPlcToggleBit", ScanFigures,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetPlcToggleBit(1), 1);
       EXPECT_EQ(m.GetPlcToggleBit(2), 0);
     }},
    {"GetPlcExecTime", ScanFigures,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetPlcExecTime(1), 31);
       EXPECT_EQ(m.GetPlcExecTime(2), 32);
     }},
    {"GetPlcExecTimeMax", ScanFigures,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetPlcExecTimeMax(1), 41);
       EXPECT_EQ(m.GetPlcExecTimeMax(2), 42);
     }},
    {"GetPlcLatency", ScanFigures,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetPlcLatency(1), 51);
       EXPECT_EQ(m.GetPlcLatency(2), 52);
     }},
    {"GetPlcLatencyMax", ScanFigures,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetPlcLatencyMax(1), 61);
       EXPECT_EQ(m.GetPlcLatencyMax(2), 62);
     }},
    {"ResetPlcTimeMax", ScanFigures,
     [](Engine&, ServicePlcMachine& m) {
       // The reset clears the two maxima of ISO 2 together, the longest scan time and the largest
       // lateness. The latest scan time, 32, is a reading and not a maximum, so it stays, as do
       // the maxima 41 and 61 of ISO 1.
       m.ResetPlcTimeMax(2);
       EXPECT_EQ(Ch(2).GetPlcExecTimeMax(), 0);
       EXPECT_EQ(Ch(2).GetPlcLatencyMax(), 0);
       EXPECT_EQ(Ch(2).GetPlcExecTime(), 32);
       EXPECT_EQ(Ch(1).GetPlcExecTimeMax(), 41);
       EXPECT_EQ(Ch(1).GetPlcLatencyMax(), 61);
     }},

    {"IsMacroLoaded", Macro5OnIso2,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_TRUE(m.IsMacroLoaded(2, 5));
       EXPECT_FALSE(m.IsMacroLoaded(2, 4));
       EXPECT_FALSE(m.IsMacroLoaded(1, 5));
     }},
    {"GetProgramName", Macro5OnIso2,
     [](Engine&, ServicePlcMachine& m) {
       const char* name = m.GetProgramName(2, 5);
       ASSERT_NE(name, nullptr);
       EXPECT_NE(std::strstr(name, "SYS-M05-2"), nullptr) << name;
       // The text was compared above; here the pointers must be the same. The machine passes on
       // the channel's own string instead of one that it has built.
       EXPECT_EQ(name, Ch(2).GetProgramName(5));
     }},
    {"GetSourceLineCount", Macro5OnIso2,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetSourceLineCount(2, 5), 6);  // and the macro's end: G40, M99, M30
       EXPECT_EQ(m.GetSourceLineCount(1, 5), 0);
     }},
    {"GetSourceLine", Macro5OnIso2,
     [](Engine&, ServicePlcMachine& m) {
       std::string text;
       // Index 1 is the second line of the macro. ISO 1 has no macro 5, and the call says so with
       // false.
       ASSERT_TRUE(m.GetSourceLine(2, 5, 1, 1, text));
       EXPECT_NE(text.find("[P31]=2"), std::string::npos) << text;
       EXPECT_FALSE(m.GetSourceLine(1, 5, 1, 1, text));
     }},
    {"IsProgramExecuting",
     [](Engine&) {
       // The table is shifted by one against the program numbers: macro 5 is in element 6. The
       // rows ask with the plain number, so the machine's answer covers the shift. ISO 1 runs
       // macro 4 and ISO 2 macro 5, and each is asked about both.
       IsoChannelProbe::PlcScan(Ch(2)).m_Executing[5 + 1] = 1;
       IsoChannelProbe::PlcScan(Ch(1)).m_Executing[4 + 1] = 1;
     },
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.IsProgramExecuting(2, 5), 1);
       EXPECT_EQ(m.IsProgramExecuting(2, 4), 0);
       EXPECT_EQ(m.IsProgramExecuting(1, 5), 0);
       EXPECT_EQ(m.IsProgramExecuting(1, 4), 1);
     }},
    {"GetExecutionPosition",
     [](Engine&) {
       Ch(1).SetExecutionPosition(3, 4, 0, 0, 0, nullptr, 0, 0);
       Ch(2).SetExecutionPosition(7, 5, 0, 0, 0, nullptr, 0, 0);
     },
     [](Engine&, ServicePlcMachine& m) {
       ExecutionPosition p;
       // One position object serves both channels in turn. The second call must overwrite what the
       // first left, or block 7 would still stand where 3 is expected.
       m.GetExecutionPosition(2, &p);
       EXPECT_EQ(p.block, 7);
       EXPECT_EQ(p.slot, 5);
       m.GetExecutionPosition(1, &p);
       EXPECT_EQ(p.block, 3);
       EXPECT_EQ(p.slot, 4);
     }},

    {"AddBreakpoint", Nothing,
     [](Engine&, ServicePlcMachine& m) {
       m.AddBreakpoint(2, 5, 12);
       EXPECT_EQ(Ch(2).IsBreakpoint(5, 12), 1);
       EXPECT_EQ(Ch(2).GetBreakpointCount(5), 1);
       EXPECT_EQ(Ch(1).IsBreakpoint(5, 12), 0);
     }},
    {"RemoveBreakpoint", Breakpoints,
     [](Engine&, ServicePlcMachine& m) {
       m.RemoveBreakpoint(2, 5, 12);
       EXPECT_EQ(Ch(2).IsBreakpoint(5, 12), 0);
       EXPECT_EQ(Ch(2).IsBreakpoint(5, 13), 1);
       EXPECT_EQ(Ch(1).IsBreakpoint(5, 12), 1);
     }},
    {"ClearBreakpoints", Breakpoints,
     [](Engine&, ServicePlcMachine& m) {
       m.ClearBreakpoints(2, 5);
       EXPECT_EQ(Ch(2).GetBreakpointCount(5), 0);
       EXPECT_EQ(Ch(2).IsBreakpoint(6, 3), 1);
       EXPECT_EQ(Ch(1).IsBreakpoint(5, 12), 1);
     }},
    {"ClearAllBreakpoints", Breakpoints,
     [](Engine&, ServicePlcMachine& m) {
       m.ClearAllBreakpoints(2);
       EXPECT_EQ(Ch(2).GetBreakpointCount(5), 0);
       EXPECT_EQ(Ch(2).GetBreakpointCount(6), 0);
       EXPECT_EQ(Ch(1).IsBreakpoint(5, 12), 1);
     }},
    {"IsBreakpoint", Breakpoints,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.IsBreakpoint(2, 6, 3), 1);
       EXPECT_EQ(m.IsBreakpoint(2, 6, 4), 0);
       EXPECT_EQ(m.IsBreakpoint(1, 6, 3), 0);
     }},
    {"GetBreakpointCount", Breakpoints,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetBreakpointCount(2, 5), 2);
       EXPECT_EQ(m.GetBreakpointCount(2, 6), 1);
       EXPECT_EQ(m.GetBreakpointCount(1, 5), 1);
     }},
    {"DebugStep", [](Engine&) { Ch(1).DebugStop(5); },
     [](Engine&, ServicePlcMachine& m) {
       // ISO 1 is stopped in macro 5 beforehand. After the step, ISO 2 shows 2 for that macro, its
       // macro 4 shows 0, and ISO 1 still shows 3. In these rows 0 is running freely, 2 a step
       // asked for and 3 stopped.
       m.DebugStep(2, 5);
       EXPECT_EQ(Ch(2).GetDebugState(5), 2);
       EXPECT_EQ(Ch(2).GetDebugState(4), 0);
       EXPECT_EQ(Ch(1).GetDebugState(5), 3);
     }},
    {"DebugRun",
     [](Engine&) {
       Ch(1).DebugStop(5);
       Ch(2).DebugStop(5);
     },
     [](Engine&, ServicePlcMachine& m) {
       // Both channels were stopped at the same macro, so it shows at once if the wrong one is let
       // go.
       m.DebugRun(2, 5);
       EXPECT_EQ(Ch(2).GetDebugState(5), 0);
       EXPECT_EQ(Ch(1).GetDebugState(5), 3);
     }},
    {"DebugStop", Nothing,
     [](Engine&, ServicePlcMachine& m) {
       m.DebugStop(2, 5);
       EXPECT_EQ(Ch(2).GetDebugState(5), 3);
       EXPECT_EQ(Ch(2).GetDebugState(4), 0);
       EXPECT_EQ(Ch(1).GetDebugState(5), 0);
     }},
    {"GetDebugState",
     [](Engine&) {
       Ch(1).DebugStop(5);
       Ch(2).DebugStep(5);
     },
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetDebugState(2, 5), 2);
       EXPECT_EQ(m.GetDebugState(1, 5), 3);
       EXPECT_EQ(m.GetDebugState(2, 4), 0);
     }},

    {"ReadOperand",
     [](Engine&) {
       // Variable 12 exists on both channels with different values. The value comes back through a
       // pointer, and the return value 0 means that the operand could be read, so it is asserted
       // before the value is looked at.
       IsoTools::Open(1).SetVariable(12, 3.5);
       IsoTools::Open(2).SetVariable(12, 9.25);
     },
     [](Engine&, ServicePlcMachine& m) {
       double value = 0.0;
       ASSERT_EQ(m.ReadOperand(2, 'P', BW_VARIABLE, 12, &value, 0), 0);
       EXPECT_EQ(value, 9.25);
       ASSERT_EQ(m.ReadOperand(1, 'P', BW_VARIABLE, 12, &value, 0), 0);
       EXPECT_EQ(value, 3.5);
     }},
    {"GetAxisLetter", Letters,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetAxisLetter(1, 0), 'Y');
       EXPECT_EQ(m.GetAxisLetter(2, 0), 'Z');
     }},
    {"GetCentreLetter", Letters,
     [](Engine&, ServicePlcMachine& m) {
       EXPECT_EQ(m.GetCentreLetter(1, 0), 'J');
       EXPECT_EQ(m.GetCentreLetter(2, 0), 'K');
     }},

    {"Init",
     [](Engine&) {
       IsoTools::Open(1);
       IsoTools::Open(3, 3);
     },
     [](Engine&, ServicePlcMachine& m) {
       // The first 3 is the channel; the rest are the arguments that the channel's own Init takes,
       // as the next row shows with 3, 1 and 0. The 1 among them arrives as the ISO number.
       ASSERT_NE(m.Init(3, 3, 1, 0), 0);
       EXPECT_TRUE(Ch(3).HasThread());
       EXPECT_EQ(Ch(3).GetIsoNumber(), 1);
       EXPECT_FALSE(Ch(1).HasThread());
       // Init has started a thread on the channel. It is closed here so that it does not run on
       // after the row, when the fixture is taken down.
       Ch(3).Close();
     }},
    {"Close", [](Engine&) { ASSERT_NE(Ch(3).Init(3, 1, 0), 0); },
     [](Engine&, ServicePlcMachine& m) {
       // The thread must exist before Close is called, or its absence afterwards would be no
       // result.
       ASSERT_TRUE(Ch(3).HasThread());
       m.Close(3);
       EXPECT_FALSE(Ch(3).HasThread());
     }},
    {"ClearStatements", CompiledOnGraphic,
     [](Engine&, ServicePlcMachine& m) {
       // Statements and blocks are two stores of a compiled program that are cleared separately.
       // The number of blocks is noted first and must be unchanged, and the row for ClearBlocks
       // does the same with the statements.
       const int32_t blocks = Ch(3).Program(SLOT_IMMEDIATE).GetBlockCount();
       m.ClearStatements(3, SLOT_IMMEDIATE);
       EXPECT_EQ(Ch(3).Program(SLOT_IMMEDIATE).GetStatementCount(), 0);
       EXPECT_EQ(Ch(3).Program(SLOT_IMMEDIATE).GetBlockCount(), blocks);
     }},
    {"ClearBlocks", CompiledOnGraphic,
     [](Engine&, ServicePlcMachine& m) {
       const int32_t statements = Ch(3).Program(SLOT_IMMEDIATE).GetStatementCount();
       m.ClearBlocks(3, SLOT_IMMEDIATE);
       EXPECT_EQ(Ch(3).Program(SLOT_IMMEDIATE).GetBlockCount(), 0);
       EXPECT_EQ(Ch(3).Program(SLOT_IMMEDIATE).GetStatementCount(), statements);
     }},
    {"CompileLine",
     [](Engine&) {
       IsoTools::Open(1);
       IsoChannel& graphic = IsoTools::Open(3, 1);
       IsoTools::Load(graphic, SLOT_IMMEDIATE, {"[P30]=[P31]+1"});
     },
     [](Engine&, ServicePlcMachine& m) {
       int32_t compensation = 0;
       // A failed compile returns -1, so any other result counts as success. The statements must
       // then be in the graphic channel's slot, with the same slot of ISO 1 still empty.
       EXPECT_NE(m.CompileLine(3, SLOT_IMMEDIATE, "[P30]=[P31]+1", 0, -1, compensation), -1);
       EXPECT_GT(Ch(3).Program(SLOT_IMMEDIATE).GetStatementCount(), 0);
       EXPECT_EQ(Ch(1).Program(SLOT_IMMEDIATE).GetStatementCount(), 0);
     }},
    {"ReadBlockWords", CompiledOnGraphic,
     [](Engine&, ServicePlcMachine& m) {
       // The words are read twice, once through the machine and once from the channel, into arrays
       // of their own. The count, the number of words and the first letter are compared. The axis
       // records go into one shared array, since they are not compared.
       BlockWord words[40] = {}, expected[40] = {};
       AxisRecord records[8] = {};
       const int32_t n = m.ReadBlockWords(3, SLOT_IMMEDIATE, 0, 0, words, 0, records, 1);
       ASSERT_GT(n, 0);
       EXPECT_EQ(n, Ch(3).ReadBlockWords(SLOT_IMMEDIATE, 0, 0, expected, 0, records, 1));
       ASSERT_GT(GetWordCount(words), 0);
       EXPECT_EQ(GetWordCount(words), GetWordCount(expected));
       EXPECT_EQ(words[0].letter, expected[0].letter);
       // Nothing was compiled on ISO 1, so its slot has no block 0 and the result is not above 0.
       EXPECT_LE(m.ReadBlockWords(1, SLOT_IMMEDIATE, 0, 0, words, 0, records, 1), 0);
     }},
};

VIEW_FORWARDS(PlcForwards, ServicePlcMachine, kPlcRows);

const SystemRow kSystemRows[] = {
    {"GetElapsedTime",
     [](Engine&) {
       // The elapsed time is the end less the start: 175 less 100 is 75, and 130 less 100 is 30.
       // Both runs start at 100, so a call that returned one of the stored times would not match
       // either.
       IsoChannelProbe::Run(Ch(1)).m_RunStartTime = 100;
       IsoChannelProbe::Run(Ch(1)).m_RunEndTime = 175;
       IsoChannelProbe::Run(Ch(2)).m_RunStartTime = 100;
       IsoChannelProbe::Run(Ch(2)).m_RunEndTime = 130;
     },
     [](Engine&, ServiceSystemMachine& m) {
       EXPECT_EQ(m.GetElapsedTime(1), 75);
       EXPECT_EQ(m.GetElapsedTime(2), 30);
     }},
};

VIEW_FORWARDS(SystemForwards, ServiceSystemMachine, kSystemRows);

}  // namespace service_forwards
// ---- The general screens' view's own calls
namespace general_forwards {

using engine_forwards::Engine;
using engine_forwards::Nothing;
using Row = engine_forwards::Row<GeneralMachine>;
using GeneralForwards = engine_forwards::Forwards<GeneralMachine>;

const Row kRows[] = {
    {"GetVariable",
     [](Engine&) {
       // The same variable on two channels and two variables on the same channel: the three values
       // together fix the order of the arguments and the use of both.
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
       // The value must be found on channel 3 under 16, and neither on channel 0 nor under the
       // next number. The channels need not be opened to hold variables.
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

using forward_channels::Ch;
// ISO 1 and the graphic channel set up on the eight axes X Y Z C A B U W, without threads.
void TwoChannels(Engine&) {
  // Only channels 1 and 3 are opened, which is enough because the rows of this namespace compare
  // just these two. Rows that set further state call this first and then write on top of it.
  IsoTools::SetUpChannels();
  IsoTools::Open(1);
  IsoTools::Open(3);
}

// The calls of the program screens on the graphic channel's compile, the programs held and the
// point at which a cycle is resumed. Some return references, and for those the rows compare
// addresses.
const MachineRow kMachineRows[] = {
    {"StartGraphCompile", TwoChannels,
     [](Engine&, ProgramMachine& m) {
       const std::vector<std::string> lines = {"G1 X10 F1000", "G1 Y20", "M30"};
       // With no file name, the program comes from the list of lines. The channel notes this in
       // m_HasSourceList. The third argument, 2, is again the ISO number and not the channel that
       // compiles.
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
       // The two addresses must be the same, as the screens draw from the channel's own queue
       // while it fills. A copy would compare unequal even with the same contents.
       EXPECT_EQ(&m.PathRecords(3), &Ch(3).PathRecords());
       EXPECT_EQ(&m.PathRecords(1), &Ch(1).PathRecords());
     }},
    {"GetOperationCount",
     [](Engine& r) {
       TwoChannels(r);
       // The counts are two and one for the same operation on the two channels, and one for
       // another operation. A count that ignored the channel would give 3.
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
       // The time is given out in whole units and cut off, not rounded: 75.6 becomes 75. Rounding
       // would give 76.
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
       // The names are written straight into the channel's table, so no file has to exist. Slot 5
       // is used on both channels, and only the channel decides which name comes back.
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
       // The call returns a lock object that already holds the slot. It has to be kept in a
       // variable: dropped at once, it would release the slot again before the checks.
       auto held = m.LockImmediateSlot(3);
       EXPECT_TRUE(held.owns_lock());
       EXPECT_FALSE(P::Immediate(Ch(3)).m_ImmediateSlotLock.try_lock());
       // The slot of ISO 1 must be free at the same time. Taking it by try_lock really takes it,
       // so it is given back by hand on the next line.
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
       // Hole and row are first set to 2 and 9. The single call then changes the hole to 5 and has
       // to leave the row at 9, which would be lost if it were forwarded to SetResumeHoles.
       m.SetResumeHoles(1, 2, 9);
       m.SetResumeHole(1, 5);
       EXPECT_EQ(Ch(1).GetResumeRequest().hole, 5);
       EXPECT_EQ(Ch(1).GetResumeRequest().row, 9);
       // The channel that was not addressed is compared with a newly made request, so the row does
       // not need to know which number stands for no hole.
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

// The same steps as in the suites made by the macro, written out by hand: the row prepares the
// engine, then its check gets the machine as the view.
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
  // Every setting below is made after the channels are opened, and in pairs, one value for ISO 1
  // and another for the graphic channel. A row that compares both channels can then take its
  // expected numbers straight from here.
  TwoChannels(r);
  ChannelAxisConfig& a1 = P::Axes(Ch(1));
  ChannelAxisConfig& a3 = P::Axes(Ch(3));
  a1.m_AxisCount = 5;
  a3.m_AxisCount = 3;
  // Axis 4 is called B on both channels, but B stands for machine axis 3 on ISO 1 and 5 on the
  // graphic channel. GetMachineAxis goes from the index to the letter and on to the axis, so it
  // must use both tables of the same channel.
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
  // On ISO 1 the tool axis, 1, is also the first axis of the plane. GetToolAxis then answers -1,
  // while GetThirdAxis still gives the 1. On the graphic channel the tool axis, 4, lies off the
  // plane 2 and 0, and both calls give 4.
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
  // Numbers start at 1 and elements at 0, so the lengths asked for under number 5 stand in element
  // 4.
  t1.m_CorrectorLength1[4] = 11.5, t3.m_CorrectorLength1[4] = 22.5;
  // The radii go where the active correctors of the two channels point: corrector 4 is element 3,
  // and corrector 7 is element 6. An equal index on both would not show whether the channel's own
  // corrector is used.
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
  // The data, the count and the record have to come in this order. The record takes the current
  // snapshot number as its stamp when it is added, and a record added before the count was raised
  // would name no snapshot.
  P::Frames(Ch(3)).m_FrameSnapshotData.push_back(data);
  P::Frames(Ch(3)).m_FrameSnapshots = 1;  // the stamp the next record takes
  Ch(3).PathRecords().Add(PathRecord{});
}

// The calls of the program screens that describe a channel's axes, tool and feeds. Most rows share
// the one set-up that gives both channels values of their own, and differ only in the call they
// make.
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
       // The axis is placed first and the channels are opened afterwards. The target of axis 5
       // must then be other than 0, since two zeros would agree even if the axis were ignored.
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
       // Origin 3 is record 2, and its value for axis 5 is 2.0. The program position is the view
       // position less this 2.0, which the last comparison of the row checks with the two calls
       // side by side.
       g_CNC.SetParam(PAR_ORIGIN, 2, 5, 2.0);  // the program position leaves it out, the view not
     },
     [](Engine&, ProgramChannelMachine& m) {
       EXPECT_EQ(m.GetTargetPositionForView(1, 5), Ch(1).GetTargetPositionForView(5));
       EXPECT_NE(m.GetTargetPositionForView(1, 5), 0.0);
       EXPECT_DOUBLE_EQ(m.GetTargetPosition(1, 5), m.GetTargetPositionForView(1, 5) - 2.0);
     }},
    {"GetRadiusCompensation", Distinct,
     [](Engine&, ProgramChannelMachine& m) {
       // ISO 1 has its plane on axes 1 and 3, the graphic channel on 2 and 0, so each is asked on
       // an axis of its own plane. The radii are those of their active correctors, 4 and 7.
       EXPECT_EQ(m.GetRadiusCompensation(1, 3), 3.5);
       EXPECT_EQ(m.GetRadiusCompensation(3, 2), 1.25);
       EXPECT_EQ(m.GetRadiusCompensation(1, 0), 0.0);  // off the plane
     }},
    {"GetToolLengthOffset",
     [](Engine& r) {
       Distinct(r);
       // Length compensation is switched on for ISO 1 only. There, tool axis 1 gets the length of
       // corrector 5. On the graphic channel the tool axis is 4, and with compensation off it gets
       // 0.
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
       // Two functions of the same name are called here: the engine's own, which sets up the
       // motion channels, and the one of this namespace, which opens ISO 1 and the graphic
       // channel.
       r.TwoChannels();  // axis 6 alone on motion channel 2
       TwoChannels(r);
       // The graphic channel's first axis is turned into U on machine axis 6, which belongs to the
       // other motion channel. Its path feed must be 0 while axis 0 moves, so the feed is looked
       // up through the channel's first axis.
       P::Axes(Ch(3)).m_AxisLetters[0] = 'U';
       P::Axes(Ch(3)).m_MachineAxisByLetter[uint8_t('U')] = 6;
       // The move is long enough to be under way still after 20 ticks, so there is a speed to read
       // that is above 0.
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
       // The -1 names no path record. The expected point is calculated on the channel from the
       // same start values, and the three coordinates are changed in place.
       m.TransformPointForDisplay(1, &x, &y, &z, -1);
       Ch(1).TransformPointForDisplay(&ex, &ey, &ez, -1);
       EXPECT_EQ(x, ex);
       EXPECT_EQ(y, ey);
       EXPECT_EQ(z, ez);
       // The graphic channel's record 0 names snapshot 1: its frame moves the point.
       double gx = 1.0, gy = 2.0, gz = 3.0;
       // The last argument is a record number here. Record 0 carries the stamp 1, and snapshot 1
       // is the first element of the stored data, so the number passes through two steps before
       // the frame is found.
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
       // Here the last argument is the snapshot number itself, without a record in between: 1 is
       // the first stored frame. The point must be moved by that frame, and the expected place
       // comes from FrameSet::Apply on the same data.
       m.TransformPointThroughSnapshot(3, &x, &y, &z, 1);
       const FramePoint p =
           FrameSet::Apply(P::Frames(Ch(3)).m_FrameSnapshotData[0], 1.0, 2.0, 3.0, 0);
       EXPECT_DOUBLE_EQ(x, p.x);
       EXPECT_DOUBLE_EQ(y, p.y);
       EXPECT_NE(x, 1.0);
       // A new point is used, as the first has already been moved. It passes through both calls
       // that must do nothing, so its first coordinate is still 1 at the end.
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

using forward_channels::Ch;
using forward_channels::Channels;

// The calls of the main frame: loading and switching the PLC programs, the window that shows
// progress, and access to a channel's position and source text.
const Row kRows[] = {
    {"LoadPlcPrograms",
     [](Engine& r) {
       Channels(r);
       // Both scans are marked as running. Loading the programs of ISO 1 must leave its own scan
       // off, and that of ISO 2 must go on.
       P::PlcScan(Ch(1)).m_PlcState = 1;
       P::PlcScan(Ch(2)).m_PlcState = 1;
     },
     [](Engine& r, FrameMachine& m) {
       // The outputs start at 5 and -1, which are not the values expected, so both must really be
       // written. The call waits for the cycle and is made inside Played.
       int32_t failed = 5, loaded = -1;
       r.Played([&] { loaded = m.LoadPlcPrograms(1, &failed); });
       EXPECT_EQ(loaded, 1);
       // The number is written even when the load succeeds, so it must not be read as a fault
       // without looking at the result, which is 1 here.
       EXPECT_EQ(failed, SLOT_PLC - 1);  // the last M program slot looked up
       EXPECT_EQ(P::PlcScan(Ch(1)).m_PlcProgramsLoaded, 1);
       EXPECT_EQ(P::PlcScan(Ch(2)).m_PlcProgramsLoaded, 0);
       EXPECT_EQ(P::PlcScan(Ch(1)).m_PlcState, 0);
       EXPECT_EQ(P::PlcScan(Ch(2)).m_PlcState, 1);
     }},
    {"SetPlcEnabled", Channels,
     [](Engine&, FrameMachine& m) {
       // Switched on and then off again on the same channel, so both values of the argument are
       // seen to arrive. ISO 1 stays at 0.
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
       // The two integers serve only as two different addresses that stand for windows. They are
       // static because the channels keep the pointers after this function has returned.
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
       // The position is written into the channel directly, with different slots on the two
       // channels. Each call fills an object of its own, so the second cannot hide a fault of the
       // first.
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
       // Three addresses: the same slot on two channels and another slot on the first. The frame
       // gets the channel's own source text by reference, so a change made through it reaches the
       // channel.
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

// The rows of the frame's own view end the set. Adding a call to the view means adding a row to
// the table above; the test and this instance pick it up without a change.
INSTANTIATE_TEST_SUITE_P(EngineScreenMachine, FrameForwards, ::testing::ValuesIn(kRows),
                         engine_forwards::RowName<FrameMachine>);

}  // namespace frame_forwards
