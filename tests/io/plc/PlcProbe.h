// Test access to the PLC runtime's private state: the one friend of PLC_Module. Tests play raw
// inputs and check images, edges, records and words here where no accessor of the product
// offers them.
#pragma once

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"

// Hands tests live references to PLC_Module's private members, so a test can read state no
// accessor offers or plant a value directly. A write through one bypasses the module's setters
// along with any checks they make, and no accessor here takes a lock. The default argument is
// evaluated at each call, so a bare call reaches the PLC of the current g_CNC; passing a module
// selects another. Since auto& keeps a member's exact type, arrays stay arrays and can be indexed
// by byte, axis or timer number. Renaming a member in PLC_Module means changing its accessor here,
// while the tests stay as they are.
struct PlcProbe {
  // Input images, their edges, forcing and settings.
  static auto& HardwareInput(PLC_Module& p = g_CNC.Plc()) { return p.m_HardwareInput; }
  static auto& HardwareInputPrevious(PLC_Module& p = g_CNC.Plc()) {
    return p.m_HardwareInputPrevious;
  }
  // An edge lasts one cycle: input bit 3 of byte 12 going on gives 0x08 in element 12 after that
  // tick and 0 after the next.
  static auto& HardwareInputRising(PLC_Module& p = g_CNC.Plc()) { return p.m_HardwareInputRising; }
  static auto& HardwareInputFalling(PLC_Module& p = g_CNC.Plc()) {
    return p.m_HardwareInputFalling;
  }
  static auto& Input(PLC_Module& p = g_CNC.Plc()) { return p.m_Input; }
  // The cycle's input-stop stage, for rigs that play the real-time cycle's stages themselves.
  static void WatchInputStop(PLC_Module& p = g_CNC.Plc()) { p.WatchInputStop(); }
  // A set bit reverses its input: with mask 0x81, raw bit 0 on and bit 7 off read as 0x80.
  static auto& InputInversion(PLC_Module& p = g_CNC.Plc()) { return p.m_InputInversion; }
  static auto& FilterSamples(PLC_Module& p = g_CNC.Plc()) { return p.m_FilterSamples; }

  // Output images, forcing and the enable masks.
  static auto& LogicalOutput(PLC_Module& p = g_CNC.Plc()) { return p.m_LogicalOutput; }
  // Shows the edge in the first cycle after the output is set, one cycle before
  // PhysicalOutputRising does.
  static auto& LogicalOutputRising(PLC_Module& p = g_CNC.Plc()) { return p.m_LogicalOutputRising; }
  static auto& PhysicalOutput(PLC_Module& p = g_CNC.Plc()) { return p.m_PhysicalOutput; }
  static auto& PhysicalOutputRising(PLC_Module& p = g_CNC.Plc()) {
    return p.m_PhysicalOutputRising;
  }
  static auto& OutputForceOff(PLC_Module& p = g_CNC.Plc()) { return p.m_OutputForceOff; }
  static auto& OutputForceOn(PLC_Module& p = g_CNC.Plc()) { return p.m_OutputForceOn; }
  // Counts for outputs forced on while F8 is set: in byte 1 a mask of 0x08 lets bit 3 through, in
  // byte 10 a mask of 0xF7 holds it off.
  static auto& OutputEnable(PLC_Module& p = g_CNC.Plc()) { return p.m_OutputEnable; }

  // Flags, FMD bits, temporaries.
  static auto& Flag(PLC_Module& p = g_CNC.Plc()) { return p.m_Flag; }
  static auto& FlagSnapshotA(PLC_Module& p = g_CNC.Plc()) { return p.m_FlagSnapshotA; }
  // Lags the snapshot by one cycle: a flag set between cycles is in FlagSnapshotA after the first
  // tick and here after the second only.
  static auto& FlagRising(PLC_Module& p = g_CNC.Plc()) { return p.m_FlagRising; }
  static auto& FlagFalling(PLC_Module& p = g_CNC.Plc()) { return p.m_FlagFalling; }
  static auto& Fmd(PLC_Module& p = g_CNC.Plc()) { return p.m_Fmd; }
  // PlcRig::U binds an int32_t& to an element, so the element type must stay int32_t.
  static auto& Temporary(PLC_Module& p = g_CNC.Plc()) { return p.m_Temporary; }

  // Timers, M-function records, per-axis records and the standstill watch.
  static auto& Timer(PLC_Module& p = g_CNC.Plc()) { return p.m_Timer; }
  static auto& TimerPrevious(PLC_Module& p = g_CNC.Plc()) { return p.m_TimerPrevious; }
  // PresetMFunction leaves a request in the record; the next cycle clears it to 0 and turns it
  // into the active status with its start edge.
  static auto& MFunction(PLC_Module& p = g_CNC.Plc()) { return p.m_MFunction; }
  static auto& MFunctionPrevious(PLC_Module& p = g_CNC.Plc()) { return p.m_MFunctionPrevious; }
  static auto& AxisRecord(PLC_Module& p = g_CNC.Plc()) { return p.m_AxisRecord; }
  // The cycle refreshes this copy after working out the new status, so after a tick it equals
  // AxisRecord and can't show what changed in that tick.
  static auto& AxisRecordPrevious(PLC_Module& p = g_CNC.Plc()) { return p.m_AxisRecordPrevious; }
  static auto& Standstill(PLC_Module& p = g_CNC.Plc()) { return p.m_Standstill; }

  // The runtime's own state.
  static auto& FirstCycle(PLC_Module& p = g_CNC.Plc()) { return p.m_FirstCycle; }
  static auto& CycleTime(PLC_Module& p = g_CNC.Plc()) { return p.m_CycleTime; }
  // Counts milliseconds of PLC cycles: 500 cycles of 2 ms give 1000.0.
  static auto& ElapsedTime(PLC_Module& p = g_CNC.Plc()) { return p.m_ElapsedTime; }
  static auto& Sizes(PLC_Module& p = g_CNC.Plc()) { return p.m_Sizes; }
  static auto& LogicOption50(PLC_Module& p = g_CNC.Plc()) { return p.m_LogicOption50; }
  static auto& LogicOption51(PLC_Module& p = g_CNC.Plc()) { return p.m_LogicOption51; }
  static auto& KeyState(PLC_Module& p = g_CNC.Plc()) { return p.m_KeyState; }
  static auto& EventRead(PLC_Module& p = g_CNC.Plc()) { return p.m_EventRead; }
  static auto& EventWrite(PLC_Module& p = g_CNC.Plc()) { return p.m_EventWrite; }
  static auto& IoLock(PLC_Module& p = g_CNC.Plc()) { return p.m_IoLock; }

  // Panel and drive words of the kernel's real-time cycle.
  static auto& RapidRampStep(PLC_Module& p = g_CNC.Plc()) { return p.m_RapidRampStep; }
  static auto& RapidRampValue(PLC_Module& p = g_CNC.Plc()) { return p.m_RapidRampValue; }
  static auto& SelectorWord(PLC_Module& p = g_CNC.Plc()) { return p.m_SelectorWord; }
  static auto& PanelWord(PLC_Module& p = g_CNC.Plc()) { return p.m_PanelWord; }
  static auto& ModeWord(PLC_Module& p = g_CNC.Plc()) { return p.m_ModeWord; }
  static auto& ForcedAnalog(PLC_Module& p = g_CNC.Plc()) { return p.m_ForcedAnalog; }
  static auto& RemoteEncoder(PLC_Module& p = g_CNC.Plc()) { return p.m_RemoteEncoder; }
  static auto& RemoteEncoderCount(PLC_Module& p = g_CNC.Plc()) { return p.m_RemoteEncoderCount; }
  static auto& AxisWord1(PLC_Module& p = g_CNC.Plc()) { return p.m_AxisWord1; }
  static auto& AxisWord2(PLC_Module& p = g_CNC.Plc()) { return p.m_AxisWord2; }
  static auto& AxisTenths(PLC_Module& p = g_CNC.Plc()) { return p.m_AxisTenths; }
  static auto& Override1Scale(PLC_Module& p = g_CNC.Plc()) { return p.m_Override1Scale; }
  static auto& SetPointValue(PLC_Module& p = g_CNC.Plc()) { return p.m_SetPointValue; }
  static auto& AnalogDrive(PLC_Module& p = g_CNC.Plc()) { return p.m_AnalogDrive; }
  static auto& AxisDirection(PLC_Module& p = g_CNC.Plc()) { return p.m_AxisDirection; }
  static auto& AxisGain(PLC_Module& p = g_CNC.Plc()) { return p.m_AxisGain; }
};
