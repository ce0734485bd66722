// The network and production screens into the screen registry (start-up).
#pragma once

void InstallNetScreens();
