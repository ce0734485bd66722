// Milling, pattern and contouring cycles: their entries in the channel's cycle table.
#pragma once

// Fills the cycle table with these cycles (start-up, before the channels run).
void InstallMillingCycles();
