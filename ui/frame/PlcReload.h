// The reload of the PLC programs that the main menu's start and the PLC test screen run after
// their "PLC Compilation" wait: the stop request that interrupts the wait, and the load of
// channels 0, 1 and 2 in turn, each switched on when it loaded. Each takes the view of the folder
// that runs it (the main menu's MenuMachine, the PLC screens' ServicePlcMachine). GUI thread.
#pragma once

#include <cstdint>

#include "io/plc/PlcBits.h"
#include "io/plc/PlcLayout.h"
#include "platform/gui/PegPresentationManager.h"

class PegThing;

namespace plcreload {

// Machine type 3, whose upper keyboard's code 44 stops the wait.
bool IsStopKeyboard();
constexpr int32_t kPanelKeyStop = 44;

// The failed channel told in a "Warning!" box naming the channel (preceded by the failing
// macro's slot when `withSlot` and a macro failed).
void ReportFailed(int32_t kind, int32_t failed, PegThing* returnTo, bool withSlot);

// The operator's abort key (I19.2), the PLC program's abort flag (F23.7), or code 44 of the
// upper keyboard on machine type 3.
template <class Machine>
bool IsStopRequested(Machine& plc) {
  return plc.Input(plcbit::kAbortInput) || plc.Flag(plcbit::kAbortFlag) ||
         (IsStopKeyboard() && plc.GetTemporary(PLC_U_PANEL_KEY) == kPanelKeyStop);
}

// Loads the SYS-PLC program and the M-function macros of each channel and switches its PLC on;
// a channel that fails stays off and is told (ReportFailed), after which the next channel is
// loaded.
template <class Machine>
void LoadChannels(Machine& machine, PegThing* returnTo, bool withSlot) {
  // The screen may be closed while a box runs: the next boxes go back to none.
  PegPresentationManager::Watch back(returnTo);
  for (int32_t kind : {0, 1, 2}) {
    int32_t failed = -1;
    if (machine.LoadPlcPrograms(kind, &failed) == 1) {
      machine.SetPlcEnabled(kind, true);
      continue;
    }
    ReportFailed(kind, failed, back.Get(), withSlot);
  }
}

}  // namespace plcreload
