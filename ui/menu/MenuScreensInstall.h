// The main menu's own screens into the screen registry (start-up); the main menu's network
// servers reach the machine through `net`, and its open-loop drive test through the views of
// `commissioning` it uses; both outlive them.
#pragma once

class NetMachine;
struct CommissioningMachine;

void InstallMenuScreens(NetMachine& net, const CommissioningMachine& commissioning);
