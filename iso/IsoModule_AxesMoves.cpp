// The ISO side's decisions about an axis move, taken before the move reaches the axes object:
// which ISO channel owns the move (its M16 macro may veto it), and how fast the feed may be with
// the guard open. The axes object gets them in the move request and never asks back.
#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/math/Numbers.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"

namespace {

int32_t RunM16(void*, int32_t owner, const int32_t axes[5], double feed) {
  return g_CNC.Genm().ExecM16(owner, axes[0], axes[1], axes[2], axes[3], axes[4], feed);
}

}  // namespace

void IsoModule::PrepareAxesMove(AxesMoveRequest& r) {
  IsoModule& iso = g_CNC.Iso();
  r.gate.owner = iso.FindAxisOwnerChannel(r.axes[0]);
  r.gate.guardFeedLimit = iso.GuardFeedLimit();
  r.gate.preMove = &RunM16;
  r.gate.context = nullptr;
}

// ISO channel 1 is searched first; an axis of neither is the PLC channel's (0).
int32_t IsoModule::FindAxisOwnerChannel(int32_t axis) {
  for (int32_t k = 1; k <= 2; ++k) {
    IsoChannel& ch = Channel(k);
    for (int32_t a = 0; a < ch.GetAxisCount(); ++a)
      if (ch.GetMachineAxis(a) == axis) return k;
  }
  return 0;
}

// The feed limit with the guard open, 0 when the feed is free: the PLC program in charge
// (flag 1.7) with no saved interruption point of ISO 1, a closed guard, or a guard mode that
// never limits.
double IsoModule::GuardFeedLimit() {
  PLC_Module& plc = g_CNC.Plc();
  if (plcbit::Flag(plc, plcbit::kAutoMode) && !Channel(1).IsInterruptionSaved()) return 0.0;
  const int32_t m = TruncToInt32OrZero(gen::Get(gen::DOOR_MANAGEMENT));
  const bool open = (m == 4 && plc.GetInputBit(3, 6)) || (m == 5 && plc.GetFlagBit(19, 1));
  if (!open) return 0.0;
  const double limit = gen::Get(gen::DOOR_FEED_LIMIT);
  return limit > 0.0 ? limit : 2000.0;
}
