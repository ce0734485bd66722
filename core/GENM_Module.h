// Channel-level machine functions: the M-function handshake with the machine builder's macros,
// tool change, spindle and coolant, gear range and tool clamp, axis clamps, power start and stop,
// rotary table, tailstock, probing move and the internal emergency.
//
// Every operation runs on its caller's thread (channel threads, the "Bios" thread, the GUI
// thread, worker threads). Channels are 0 PLC, 1 ISO 1, 2 ISO 2, 3 graphic; every operation on
// channel 3 does nothing, so simulation never touches the machine. Results: 0 done, 1 stop the
// cycle (or failed), 2 abort.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel/kernel.h"

class IsoChannel;

constexpr int GENM_LOCKS = 7;

// GENM locks, each held for the whole of its family of sequences.
enum GenmLock : int32_t {
  GENM_LOCK_TOOL = 0,
  GENM_LOCK_M15 = 1,
  GENM_LOCK_CLAMP = 2,
  GENM_LOCK_GEAR = 3,
  GENM_LOCK_SPINDLE = 4,
  GENM_LOCK_COOLANT = 5,
  GENM_LOCK_AXIS_CLAMP = 6,
};

// What the macro handshake decided.
enum GenmMacroOutcome : int32_t {
  GENM_NO_MACRO = 0,   // no macro loaded: the built-in sequence runs
  GENM_MACRO_ERROR,    // run error or #100 = -1
  GENM_MACRO_DONE,     // #100 = 0 or 1: the macro did everything (1 also stopped the cycle)
  GENM_MACRO_BUILTIN,  // #100 = 2, 3 or any other value: the built-in sequence runs as well
};

class GENM_Module {
 public:
  GENM_Module();
  virtual ~GENM_Module();
  GENM_Module(const GENM_Module&) = delete;
  GENM_Module& operator=(const GENM_Module&) = delete;

  int32_t Init_Module();
  void Stop();

  // ---- Handshake, auxiliary functions and M15 -------------------------------------------------
  // #105/#106 to the macro SYS-M<slot>, #100 back; 1 and 3 stop the cycle.
  int32_t MacroHandshake(int32_t channel, int32_t slot, const double* p105, const double* p106);
  int32_t ExecMFunction(int32_t channel, int32_t code);
  int32_t ExecM15(int32_t channel);
  int32_t IsChannelFree(int32_t channel);

  // ---- Tool change ------------------------------------------------------------------------------
  int32_t ToolChange(int32_t channel, int32_t tool, int32_t nextTool);
  void SetChannelToolNumber(int32_t channel, int32_t tool);
  int32_t GetChannelToolNumber(int32_t channel);

  // ---- Spindle and coolant ----------------------------------------------------------------------
  int32_t SpindleStart(int32_t channel, int32_t direction);
  int32_t SpindleStop(int32_t channel);
  int32_t CoolantOn(int32_t channel, int32_t m);
  int32_t CoolantOff(int32_t channel);
  void ResetSpindle(int32_t channel, int32_t speedMode);
  void StopAllSpindles();
  void SetSpindlePosition(int32_t axis, double period);

  // ---- Gear range and tool clamp ----------------------------------------------------------------
  int32_t ExecM11(int32_t channel, int32_t speed);
  int32_t ExecM12M13(int32_t channel, int32_t which);
  int32_t IsToolUnclamped();

  // ---- Machine sequences ------------------------------------------------------------------------
  void ResetChannel(int32_t channel);
  int32_t ExecM2(int32_t channel);
  int32_t ExecM16(int32_t channel, int32_t axis1 = -1, int32_t axis2 = -1, int32_t axis3 = -1,
                  int32_t axis4 = -1, int32_t axis5 = -1, double value = -1.0);
  int32_t ExecM16FromManual(int32_t channel);
  int32_t ExecM16FromHoming(int32_t channel);
  void ExecM17A(int32_t channel);
  void ExecM17B(int32_t channel);
  int32_t StopAuxAxis(int32_t channel, int32_t unclamp);
  int32_t SetTailstock(int32_t on);
  // 0 done, 1 interrupted (or no probe), 2 probe not ready, 3 battery low, kProbeNoContact the
  // search went its whole travel (AXIS 33) without a touch: the axis stands at its end.
  static constexpr int32_t kProbeNoContact = 4;
  int32_t TouchProbeMove(int32_t axis, int32_t direction);
  void StopAxesAndEmergency();
  void InternalEmergency();

  CRITICAL_SECTION* Lock(int32_t n) { return &m_Locks[n]; }

  // Polls made by the sequences' waits so far (each poll reads the time base once, then yields).
  static uint32_t GetPollCount() { return s_Polls.load(); }

 private:
  // Built-in steps of the sequences, one per function.
  int32_t SpindleOrientation(int32_t channel);
  int32_t SpindleToSpeedMode(int32_t channel);
  int32_t ToolChangeBuiltin(int32_t channel, int32_t tool);
  int32_t SpindleStartBuiltin(IsoChannel& ch, int32_t direction);
  int32_t SpindleStopBuiltin(IsoChannel& ch);
  int32_t GearManual(IsoChannel& ch, int32_t channel, bool high);
  int32_t GearWithInputs(int32_t channel, int32_t type, bool high);
  int32_t GearTimed(int32_t channel, bool high);
  int32_t StartOscillation(int32_t channel);
  int32_t ClampBuiltin(int32_t which);
  int32_t WaitClampConfirmation(int32_t type, int32_t which, int32_t p);
  void ClampManagedAxes(int32_t wanted);
  int32_t ProbeBody(int32_t axis, int32_t direction, int32_t type);
  int32_t ProbeMoveUntil(int32_t axis, double travel, double speed, int32_t type, bool level,
                         bool capture);

  CRITICAL_SECTION m_Locks[GENM_LOCKS];
  static std::atomic<uint32_t> s_Polls;
  friend struct GenmWait;
};
