// The reload of the PLC programs that the main menu's start and the PLC test screen run after
// their "PLC Compilation" wait: the stop request that interrupts the wait, and the load of
// channels 0, 1 and 2 in turn, each switched on when it loaded. GUI thread.
#pragma once

class PegThing;
class FrameMachine;

namespace plcreload {

// The operator's abort key (I19.2), the PLC program's abort flag (F23.7), or code 44 of the
// upper keyboard on machine type 3.
bool IsStopRequested(FrameMachine& machine);

// Loads the SYS-PLC program and the M-function macros of each channel and switches its PLC on;
// a channel that fails stays off and is told in a "Warning!" box naming the channel (preceded by
// the failing macro's slot when `withSlot`), after which the next channel is loaded.
void LoadChannels(FrameMachine& machine, PegThing* returnTo, bool withSlot);

}  // namespace plcreload
