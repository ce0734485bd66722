// Channel events: operator commands posted as codes to a channel's event list and executed by
// the channel's service step, and the PLC flags that request cycle start, hold and stop.
#include "core/CNC.h"
#include "core/GenmSupport.h"

using namespace genm;

namespace {

constexpr int32_t kInternalEmergency = 612;
constexpr int32_t kPowerStartA = 10011;
constexpr int32_t kPowerStartB = 10012;
constexpr int32_t kCoolantOn = 10013;
constexpr int32_t kCoolantOff = 10014;
constexpr int32_t kSpindleKeys = 10015;
constexpr int32_t kSpindleCw = 10016;
constexpr int32_t kSpindleCcw = 10017;
constexpr int32_t kSpindleStop = 10018;
constexpr int32_t kCycleStart = 10021;
constexpr int32_t kCycleStop = 10022;
constexpr int32_t kCycleHold = 10023;

// Cycle start and hold are refused while flag 22.4 or FMD 0.6 (guard open) is set.
bool StartAllowed() { return !Flag(22, 4) && !Fmd(0, 6); }

bool RunWithoutSavedPoint(IsoChannel& ch) {
  return ch.IsProgramActive() == 1 && ch.IsInterruptionSaved() == 0;
}

}  // namespace

// Rules 1-9: the first that matches runs; 1 when one did.
static int32_t ExecCommandEvent(CNC& cnc, int32_t channel, int32_t code) {
  IsoChannel& ch = cnc.Iso().Channel(channel);
  GENM_Module& genm = cnc.Genm();
  if (code == kInternalEmergency) {
    // A line typed on a manual screen ends too, so that the screen takes the next one.
    for (int32_t c = 1; c <= 2; ++c) cnc.Iso().Channel(c).StopImmediateLine();
    cnc.ClearParamsReset();
    genm.InternalEmergency();
    cnc.ClearMessages();
  } else if (code == kPowerStartA && !Out(1, 0)) {
    cnc.ClearParamsReset();
    genm.ExecM17A(channel);
  } else if (code == kPowerStartB) {
    genm.ExecM17B(channel);
  } else if ((code == kCycleStart || Flag(3, 6)) && StartAllowed()) {
    if (ch.IsProgramActive() == 1 && ch.IsInterruptionSaved()) {
      ReturnToInterruptionPoint(ch);
    } else if (ch.IsProgramActive() == 1) {
      SetFlag(3, 6, 0);
      ch.CycleStart();
      SetFlag(3, 0, 0);
    } else {
      SetFlag(3, 0, 0);
    }
  } else if ((code == kCycleHold || Flag(40, 6)) && StartAllowed()) {
    if (RunWithoutSavedPoint(ch)) {
      SetFlag(40, 6, 0);
      ch.HoldOrStep();
    }
    SetFlag(3, 0, 0);
  } else if (code == kCycleStop || Flag(3, 2)) {
    if (RunWithoutSavedPoint(ch)) {
      ch.CycleStop();
      SetFlag(3, 0, 1);
    } else if (code == kCycleStop) {
      ch.StopImmediateLine();
    }
    SetFlag(3, 2, 0);
  } else if (code == kCoolantOn) {
    genm.CoolantOn(channel, (In(20, 1) || Flag(24, 2)) ? 7 : 8);
  } else if (code == kCoolantOff) {
    genm.CoolantOff(channel);
  } else if (code == kSpindleKeys) {
    if (!Flag(0, 2)) SetFlag(0, 5, Flag(0, 5) ? 0 : 1);
  } else {
    return 0;
  }
  return 1;
}

// The spindle keys act only while flag 0.5 (toggled by 10015) enables them.
static int32_t ExecSpindleKeyEvent(CNC& cnc, int32_t channel, int32_t code) {
  if (!Flag(0, 5)) return 0;
  if (code == kSpindleCw)
    cnc.Genm().SpindleStart(channel, 1);
  else if (code == kSpindleCcw)
    cnc.Genm().SpindleStart(channel, -1);
  else if (code == kSpindleStop)
    cnc.Genm().SpindleStop(channel);
  else
    return 0;
  return 1;
}

int32_t CNC::ExecChannelEvent(int32_t channel, int32_t code) {
  if (channel < 0 || channel > 3) return 0;
  int32_t handled = ExecCommandEvent(*this, channel, code);
  handled |= ExecSpindleKeyEvent(*this, channel, code);
  return (handled || code == 0) ? 1 : 0;
}

// Channels come from the screens: one outside 0-3 gets nothing.
static void Post(CNC& cnc, int32_t channel, int32_t code) {
  if (channel >= 0 && channel <= 3) cnc.Iso().Channel(channel).PostEvent(code);
}

void CNC::PostEvent10011(int32_t channel) { Post(*this, channel, kPowerStartA); }

void CNC::PostEvent10012(int32_t channel) { Post(*this, channel, kPowerStartB); }

void CNC::PostInternalEmergency() { Post(*this, 1, kInternalEmergency); }

void CNC::PostCycleStart(int32_t channel) { Post(*this, channel, kCycleStart); }

void CNC::PostCycleStop(int32_t channel) { Post(*this, channel, kCycleStop); }

void CNC::PostCycleHold(int32_t channel) { Post(*this, channel, kCycleHold); }
