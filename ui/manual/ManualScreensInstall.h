// The manual-mode screen into the screen registry (start-up).
#pragma once

void InstallManualScreens();
