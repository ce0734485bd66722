// The main menu's own screens into the screen registry (start-up).
#pragma once

void InstallMenuScreens();
