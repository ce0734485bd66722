// The commissioning screens into the screen registry (start-up).
#pragma once

void InstallCommissioningScreens();
