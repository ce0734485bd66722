// The main menu's own screens into the screen registry (start-up); the main menu's network
// servers reach the machine through `net`, which outlives them.
#pragma once

class NetMachine;

void InstallMenuScreens(NetMachine& net);
