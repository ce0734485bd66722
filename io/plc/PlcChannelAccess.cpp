#include "io/plc/PlcChannelAccess.h"

#include "core/CNC.h"

namespace {

IsoChannel& Iso1() { return g_CNC.Iso().Channel(CH_ISO1); }

// The channels are being rebuilt around these operations. Until a channel offers one, the
// access reads the channel's state word, or answers "no".

template <typename Channel>
int32_t CycleStarted(Channel& channel) {
  if constexpr (requires { channel.IsCycleStarted(); })
    return channel.IsCycleStarted();
  else if constexpr (requires { channel.m_CycleStarted; })
    return channel.m_CycleStarted != 0 ? 1 : 0;
  else
    return 0;
}

template <typename Channel>
int32_t ProgramExecuting(Channel& channel, int32_t slot) {
  if constexpr (requires { channel.IsProgramExecuting(slot); })
    return channel.IsProgramExecuting(slot);
  else
    return 0;
}

template <typename Channel>
void ResumeSyncPlc(Channel& channel) {
  if constexpr (requires { channel.ResumeSyncPlcThread(); }) channel.ResumeSyncPlcThread();
}

}  // namespace

PlcChannelAccess& PlcChannelAccess::Machine() {
  static PlcChannelAccess access;
  return access;
}

int32_t PlcChannelAccess::GetSpindleAxis() { return Iso1().GetSpindleAxis(); }

int32_t PlcChannelAccess::GetMachineAxis(int32_t index) { return Iso1().GetMachineAxis(index); }

int32_t PlcChannelAccess::GetSpindleSelect() { return Iso1().GetSpindleSelect(); }

int32_t PlcChannelAccess::GetSpindleOptions() { return Iso1().GetSpindleOptions(); }

int32_t PlcChannelAccess::GetGenParam110() { return Iso1().GetGenParam110(); }

int32_t PlcChannelAccess::IsProgramActive() { return Iso1().IsProgramActive() != 0 ? 1 : 0; }

int32_t PlcChannelAccess::IsCycleStarted() { return CycleStarted(Iso1()); }

int32_t PlcChannelAccess::IsInterruptionSaved() { return Iso1().IsInterruptionSaved(); }

int32_t PlcChannelAccess::IsProgramExecuting(int32_t slot) {
  return ProgramExecuting(Iso1(), slot);
}

double PlcChannelAccess::GetVariable(int32_t n) { return Iso1().GetVariable(n); }

void PlcChannelAccess::SetVariable(int32_t n, double value) { Iso1().SetVariable(n, value); }

int32_t PlcChannelAccess::GetCorrector() { return Iso1().GetCorrector(); }

void PlcChannelAccess::ResumeSyncPlcThread() { ResumeSyncPlc(g_CNC.Iso().Channel(CH_PLC)); }
