// The service and diagnostic screens into the screen registry (start-up).
#pragma once

void InstallServiceScreens();
