// Milling, pattern and contouring cycles: their entries in the channel's cycle table.
#pragma once

#include <cstdint>

// Fills the cycle table with these cycles (start-up, before the channels run).
void InstallMillingCycles();

class IsoChannel;
namespace cyc {
class CycleChannel;
}

// Disc drilling (the form "G101: Disc drilling"): G102 without rim slots, spokes and lattice
// shift, on the channel's current block. No G number reaches it.
int32_t DiscDrillingCycle(IsoChannel& ch);
