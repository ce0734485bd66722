// The automatic execution screen into the screen registry (start-up).
#pragma once

void InstallAutoScreens();
