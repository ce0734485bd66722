// The parameter screens into the screen registry (start-up).
#pragma once

void InstallParamScreens();
