// What the GENM sequences share: the PLC image bits and words they use, parameter reads, the
// channel look-ups and the polling waits on the CNC's millisecond time base.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/ParamValue.h"
#include "core/SectionLock.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"

namespace genm {

// PLC words with a fixed role for the machine functions (temporaries U<n>).
constexpr int32_t U_PROGRAMMED_SPEED = 4;   // programmed spindle speed
constexpr int32_t U_EFFECTIVE_SPEED = 5;    // speed after override and limits
constexpr int32_t U_OSCILLATION_SPEED = 6;  // speed while flag 1.3 is set
constexpr int32_t U_RAMPED_SPEED = 7;       // ramped reference x 100, 0 when the spindle stands
constexpr int32_t U_MAX_SPEED = 13;         // maximum of the engaged range
constexpr int32_t U_PANEL_KEY = 17;         // key code of the serial operator panel
constexpr int32_t U_CAUSE = 3;              // emergency cause code, the latched machine alarm
constexpr int32_t U_PROBE_STATE = 323;      // probe capture: state, input, -, level, axes
constexpr int32_t U_PROBE_INPUT = 324;
constexpr int32_t U_PROBE_FILTER = 325;     // 0: the probe's input byte unfiltered while armed
constexpr int32_t U_PROBE_LEVEL = 326;
constexpr int32_t U_PROBE_AXIS = 327;

inline PLC_Module& Plc() { return g_CNC.Plc(); }
inline AXES_Module& Axes() { return g_CNC.Axes(); }
inline IsoChannel& Channel(int32_t k) { return g_CNC.Iso().Channel(k); }

inline bool In(int32_t byte, int32_t bit) { return Plc().GetInputBit(byte, bit) != 0; }
inline bool Out(int32_t byte, int32_t bit) { return Plc().GetOutputBit(byte, bit) != 0; }
inline bool Flag(int32_t byte, int32_t bit) { return Plc().GetFlagBit(byte, bit) != 0; }
inline bool Fmd(int32_t byte, int32_t bit) { return Plc().GetFmdBit(byte, bit) != 0; }
inline void SetOut(int32_t byte, int32_t bit, int32_t v) { Plc().SetOutputBit(byte, bit, v); }
inline void SetFlag(int32_t byte, int32_t bit, int32_t v) { Plc().SetFlagBit(byte, bit, v); }
inline void SetFmd(int32_t byte, int32_t bit, int32_t v) { Plc().SetFmdBit(byte, bit, v); }
inline int32_t U(int32_t n) { return Plc().GetTemporary(n); }
inline void SetU(int32_t n, int32_t v) { Plc().SetTemporary(n, v); }

inline bool IsEmergency() { return g_CNC.IsEmergency() != 0; }

// The operator's abort of the long waits: input 19.2, flag 23.7, or key 44 of the serial panel
// with keyboard type 3.
inline bool OperatorAbort() {
  return plcbit::Input(Plc(), plcbit::kAbortInput) || plcbit::Flag(Plc(), plcbit::kAbortFlag) ||
         (gen::Get(gen::CNC_KEYBOARD) == 3.0 && U(U_PANEL_KEY) == 44);
}

// The machine axis of the channel's spindle, -1 when none.
inline int32_t SpindleMachineAxis(IsoChannel& ch) { return ch.GetMachineAxis(ch.GetSpindleAxis()); }

inline int32_t Now() { return g_CNC.GetTimeMs(); }
// Milliseconds since a reading, across the wrap of the time base.
inline int32_t Since(int32_t start) {
  return static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(start));
}

// Channel services the sequences need beyond the channel's own operations (core/GenmChannel.cpp).
// 1 when the channel took M-function request 95 (none was pending).
bool RequestM95(IsoChannel& ch);
// The channel's tool number and its radius and length correctors.
void SetChannelTool(IsoChannel& ch, int32_t tool);
// Work time of the tool in the spindle of channels 1 and 2.
void StartToolTimer(int32_t channel);
void StopToolTimer(int32_t channel);
void ClearToolTimer(int32_t channel);
// Program progress in percent for the LED bar, -1 while a called program runs.
int32_t ProgressForLedBar(IsoChannel& ch);
// Cycle start with a saved interruption point: the run returns to the point first.
void ReturnToInterruptionPoint(IsoChannel& ch);

enum WaitResult : int32_t { WAIT_DONE = 0, WAIT_EMERGENCY, WAIT_TIMEOUT };

}  // namespace genm

// Held for the whole of a sequence; the locks are recursive on one thread.
using GenmLockGuard = SectionLock;

// The polls of the sequences: one reading of the time base and the PLC image, then the wait
// for the next tick (both change only with the real-time cycle).
struct GenmWait {
  static void Yield() {
    GENM_Module::s_Polls.fetch_add(1);
    krn::WaitForTicks(1);
  }
  // Until done() holds (WAIT_DONE), an emergency, or more than timeoutMs (none when 0 or less).
  // The program's stop ends it as an emergency does, whatever endOnEmergency says.
  template <typename Done>
  static int32_t Until(Done done, int32_t timeoutMs = 0, bool endOnEmergency = true) {
    int32_t start = genm::Now();
    for (;;) {
      GENM_Module::s_Polls.fetch_add(1);
      if (done()) return genm::WAIT_DONE;
      if ((endOnEmergency && genm::IsEmergency()) || krn::IsStopRequested())
        return genm::WAIT_EMERGENCY;
      if (timeoutMs > 0 && genm::Since(start) > timeoutMs) return genm::WAIT_TIMEOUT;
      krn::WaitForTicksOrStop(1);
    }
  }
  // Waits ms milliseconds: WAIT_DONE, or WAIT_EMERGENCY when an emergency ended it early.
  static int32_t Ms(int32_t ms, bool endOnEmergency = true) {
    int32_t start = genm::Now();
    return Until([&] { return genm::Since(start) >= ms; }, 0, endOnEmergency);
  }
};
