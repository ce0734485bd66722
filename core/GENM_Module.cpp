// The GENM module, its locks, the M-function macro handshake, the auxiliary functions (M1 with
// a V word and the cycles' codes) and the M15 sequence.
#include "core/GENM_Module.h"

#include "core/GenmSupport.h"
#include "core/params/AxisParams.h"
#include "motion/AxisSettings.h"

using namespace genm;

std::atomic<uint32_t> GENM_Module::s_Polls{0};

namespace {

constexpr int32_t kSlotM01 = 1;
constexpr int32_t kSlotM14 = 14;
constexpr int32_t kSlotM15 = 15;

}  // namespace

GENM_Module::GENM_Module() {
  for (CRITICAL_SECTION& cs : m_Locks) InitializeCriticalSection(&cs);
}

GENM_Module::~GENM_Module() {
  for (CRITICAL_SECTION& cs : m_Locks) DeleteCriticalSection(&cs);
}

int32_t GENM_Module::Init_Module() { return 1; }

void GENM_Module::Stop() {}

// The answer #100 is read as the macro left it: it is not cleared before the run.
int32_t GENM_Module::MacroHandshake(int32_t channel, int32_t slot, const double* p105,
                                    const double* p106) {
  IsoChannel& ch = Channel(channel);
  // A sequence run inside another's macro (the clamp before a move of the tool change's macro)
  // gives that macro its parameters back: it shows them after the move.
  struct KeptParameters {
    IsoChannel& ch;
    bool nested;
    double p105, p106;
    ~KeptParameters() {
      if (!nested) return;
      ch.SetVariable(105, p105);
      ch.SetVariable(106, p106);
    }
  } kept{ch, ch.IsInMacroCall() != 0, ch.GetVariable(105), ch.GetVariable(106)};
  if (p105) ch.SetVariable(105, *p105);
  if (p106) ch.SetVariable(106, *p106);
  if (!ch.IsMacroLoaded(slot)) return GENM_NO_MACRO;
  int32_t run = ch.RunMacro(slot);
  if (run == -1) return GENM_NO_MACRO;
  if (run > 0) return GENM_MACRO_ERROR;
  double answer = ch.GetVariable(100);
  if (answer == -1.0) return GENM_MACRO_ERROR;
  if (answer == 0.0) return GENM_MACRO_DONE;
  if (answer == 1.0) {
    ch.CycleStop();
    return GENM_MACRO_DONE;
  }
  if (answer == 3.0) ch.CycleStop();
  return GENM_MACRO_BUILTIN;
}

int32_t GENM_Module::ExecMFunction(int32_t channel, int32_t code) {
  if (channel == CH_GRAPHIC) return 0;
  IsoChannel& ch = Channel(channel);
  if (code == 1 || code == 2) {
    double p = code == 1 ? 1.0 : 0.0;
    int32_t m = MacroHandshake(channel, kSlotM14, &p, nullptr);
    if (m == GENM_MACRO_ERROR) return 2;
    if (m == GENM_MACRO_DONE) return 0;
    return code == 1 ? SpindleOrientation(channel) : SpindleToSpeedMode(channel);
  }
  if (code == 90 || code == 91) {
    ch.SetPlcEnabled(code == 91);
    return 0;
  }
  // Any other code means what the machine builder's SYS-M01 makes of it.
  if (!ch.IsMacroLoaded(kSlotM01)) return 0;
  double p = code;
  return MacroHandshake(channel, kSlotM01, &p, nullptr) == GENM_MACRO_ERROR ? 2 : 0;
}

// M1 V1: the spindle becomes a positioned axis, brought to 0.
int32_t GENM_Module::SpindleOrientation(int32_t channel) {
  IsoChannel& ch = Channel(channel);
  if (!(ch.GetSpindleOptions() & 4)) return 1;
  if (SpindleStop(channel) != 0) return 2;
  int32_t axis = SpindleMachineAxis(ch);
  if (axis <= 0) return 1;
  ResetSpindle(channel, 0);
  if (axp::Get(axis, axp::RAPID_JOG_SPEED) > 0.0)
    Axes().MoveAxis(axis, axp::Get(axis, axp::RAPID_JOG_SPEED), axp::Get(axis, axp::RAPID_JOG_RAMP),
                    axp::Get(axis, axp::RAPID_JOG_RAMP) + 1.0, 0.0, -1, 0);
  int32_t result = 0;
  GenmWait::Until(
      [&] {
        if (IsEmergency() || Axes().IsAnyAxisOnLimit()) {
          result = 1;
          return true;
        }
        return !Axes().IsAxisMoving(axis) && std::fabs(Axes().GetFollowingError(axis)) <=
                                                 Axes().GetAxisParam(axis, axs::IN_POSITION);
      },
      0, false);
  GenmWait::Ms(500, false);
  return result;
}

// M1 V2: back to speed mode.
int32_t GENM_Module::SpindleToSpeedMode(int32_t channel) {
  IsoChannel& ch = Channel(channel);
  if (ch.GetGenParam110() != 0) return 0;
  if (!(ch.GetSpindleOptions() & 4)) return 1;
  ResetSpindle(channel, 1);
  return 0;
}

int32_t GENM_Module::ExecM15(int32_t channel) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_M15));
  return MacroHandshake(channel, kSlotM15, nullptr, nullptr) == GENM_MACRO_ERROR ? 2 : 0;
}

int32_t GENM_Module::IsChannelFree(int32_t channel) {
  if (channel < 0 || channel > 2) return 1;
  return RequestM95(Channel(channel)) ? 0 : 1;
}
