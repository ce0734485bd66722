// The CAD screens into the screen registry (start-up).
#pragma once

void InstallCadScreens();
