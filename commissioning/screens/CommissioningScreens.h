// The drive commissioning screens that the main menu opens: their headers.
#pragma once

#include "ui/frame/LeastScreen.h"
#include "commissioning/axistest/ManualTestScreen.h"
#include "commissioning/drive/MlinkAxisTestScreen.h"
#include "commissioning/mapping/ScrewMappingTableScreen.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/tuning/AutotuneSettingsScreen.h"
#include "commissioning/tuning/OffsetAdjustDialog.h"
