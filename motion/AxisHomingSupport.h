// What the two homing sequences share: parameter reads, the checks that end a wait and the
// warnings of a failed reference.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/CNC.h"
#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AXES_Module.h"

namespace homing {

inline bool IsAxis(int32_t a) { return a >= 0 && a < CNC_AXES; }

inline AXES_Module& Axes() { return g_CNC.Axes(); }
inline PLC_Module& Plc() { return g_CNC.Plc(); }

// Emergency, an axis on a travel limit, or the program's stop.
inline bool MachineStopped() {
  return g_CNC.IsEmergency() != 0 || g_CNC.Axes().IsAnyAxisOnLimit() != 0 ||
         krn::IsStopRequested();
}

// The operator's abort: input 19.2, flag 23.7, or key 44 of the serial panel with keyboard
// type 3.
inline bool OperatorAbort() {
  PLC_Module& plc = g_CNC.Plc();
  return plcbit::Input(plc, plcbit::kAbortInput) || plcbit::Flag(plc, plcbit::kAbortFlag) ||
         (gen::Int(gen::CNC_KEYBOARD) == 3 && plc.GetTemporary(PLC_U_PANEL_KEY) == 44);
}

// Both marks of distance-coded reference marks are set.
inline bool HasCodedMarks(int32_t axis) {
  return axp::Get(axis, axp::CODED_PASS) != 0.0 && axp::Get(axis, axp::CODED_SPACING) != 0.0;
}

// The supervision shows FMD 2.5 as "W022 - Reference Point Anomaly" and FMD 2.6 as
// "W023 - Reference Point not Found", with the letter of the axis named here.
inline void ReportAnomaly(int32_t axis) {
  g_CNC.Reference().warningAxis = axis;
  g_CNC.ClearMessages();
  plcbit::SetFmd(g_CNC.Plc(), plcbit::kReferenceAnomaly, 1);
}
inline void ReportNotFound(int32_t axis) {
  g_CNC.Reference().warningAxis = axis;
  g_CNC.ClearMessages();
  plcbit::SetFmd(g_CNC.Plc(), plcbit::kReferenceNotFound, 1);
}

inline std::atomic_ref<int32_t> Word(int32_t& word) { return std::atomic_ref<int32_t>(word); }

}  // namespace homing
