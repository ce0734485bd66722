// The drive commissioning screens that the main menu opens, each the least screen of its kind
// (instance count, open flag where the opener keeps one, title, Esc) until it is built.
#pragma once

#include "ui/frame/LeastScreen.h"
#include "commissioning/axistest/ManualTestScreen.h"
#include "commissioning/drive/MlinkAxisTestScreen.h"
#include "commissioning/mapping/ScrewMappingTableScreen.h"

class AutotuneSettingsScreen : public LeastScreen<AutotuneSettingsScreen> {
 public:
  AutotuneSettingsScreen(int x, int y, PegThing*) : LeastScreen<AutotuneSettingsScreen>(x, y, 1679) {}
};
// The servo tuning screen: (x, y, parent, 0, 1, open flag, 0).
class OscilloscopeScreen : public LeastScreen<OscilloscopeScreen> {
 public:
  OscilloscopeScreen(int x, int y, PegThing*, int32_t, int32_t, uint8_t* openFlag, int32_t)
      : LeastScreen<OscilloscopeScreen>(x, y, 3468, openFlag) {}
};
// Modal: the analog-offset self-calibration (the warm-up screen is commissioning/warmup/).
class OffsetAdjustDialog : public LeastDialog<OffsetAdjustDialog> {
 public:
  OffsetAdjustDialog(int x, int y, PegThing*) : LeastDialog<OffsetAdjustDialog>(x, y, 3574) {}
};
