// The screen rig's answers to the modal dialogs (tests/rig/Dialogs.h) with the screen fixture
// whose Keys arms them.
#pragma once

#include "tests/rig/Dialogs.h"
#include "tests/ui/ScreenFixture.h"
