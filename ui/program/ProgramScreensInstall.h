// The program screens into the screen registry (start-up).
#pragma once

void InstallProgramScreens();
