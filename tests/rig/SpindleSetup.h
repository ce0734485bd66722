// The spindle wait of a work move with every one of its conditions met: spindle 3 in speed mode
// (no following-error supervision), commanded at 1000 in automatic mode, and a rapid feed of
// 5000 that a work move's feed differs from. The channel takes spindle 3 at its opening (GEN 59).
#pragma once

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/rig/Machine.h"
#include "tests/rig/Runs.h"

struct SpindleSetup {
  static void SelectSpindle3() { IsoTools::SetGen(gen::SPINDLE_AXIS_ISO1, 3); }
  static void ReadyForSpindleWait(IsoChannel& ch) {
    PLC_Module& plc = g_CNC.Plc();
    IsoTools::SetGen(gen::ISO_OPTIONS, 0x10);
    IsoTools::SetAxis(3, axp::DEGREES_PER_REV, 1.0);
    g_CNC.Axes().SetAxisParam(3, axs::FOLLOWING_ALARM, 0.0);
    plc.SetFlagBit(1, 7, 1);
    plc.SetFlagBit(0, 2, 0);
    plc.SetOutputBit(0, 0, 1);
    plc.SetTemporary(5, 1000);
    RunTools::SetUpLine(ch, "G10 F5000");
    ch.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  }
};
