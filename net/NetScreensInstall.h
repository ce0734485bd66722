// The network and production screens into the screen registry (start-up); the screens reach the
// machine through `machine`, which outlives them.
#pragma once

class NetMachine;

void InstallNetScreens(NetMachine& machine);
