/*
 * Forwards the PLC runtime's questions to channel ISO 1, and the one resumption to the PLC
 * channel. Nothing is kept here: the channel is looked up through g_CNC at the call, so the
 * answers follow its present state.
 */
#include "io/plc/PlcChannelAccess.h"

#include "core/CNC.h"
#include "iso/IsoModule.h"

namespace {

IsoChannel& Iso1() { return g_CNC.Iso().Channel(CH_ISO1); }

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

// A nonzero answer becomes exactly 1 here, while IsInterruptionSaved and IsProgramExecuting pass
// the channel's value on unchanged.
int32_t PlcChannelAccess::IsProgramActive() { return Iso1().IsProgramActive() != 0 ? 1 : 0; }

int32_t PlcChannelAccess::IsCycleStarted() { return Iso1().IsCycleStarted() != 0 ? 1 : 0; }

int32_t PlcChannelAccess::IsInterruptionSaved() { return Iso1().IsInterruptionSaved(); }

int32_t PlcChannelAccess::IsProgramExecuting(int32_t slot) {
  return Iso1().IsProgramExecuting(slot);
}

double PlcChannelAccess::GetVariable(int32_t n) { return Iso1().GetVariable(n); }

void PlcChannelAccess::SetVariable(int32_t n, double value) { Iso1().SetVariable(n, value); }

int32_t PlcChannelAccess::GetCorrector() { return Iso1().GetCorrector(); }

void PlcChannelAccess::ResumeSyncPlcThread() {
  g_CNC.Iso().Channel(CH_PLC).ResumeSyncPlcThread();
}
