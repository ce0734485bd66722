// The interface's general screens (alarm history, variables, language) into the screen registry
// (start-up).
#pragma once

void InstallGeneralScreens();
