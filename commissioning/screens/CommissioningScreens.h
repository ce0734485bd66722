// The drive commissioning screens that the main menu opens: the built ones' headers, and the
// least screen of each kind not built yet (instance count, open flag where the opener keeps one,
// title, Esc).
#pragma once

#include "ui/frame/LeastScreen.h"
#include "commissioning/axistest/ManualTestScreen.h"
#include "commissioning/drive/MlinkAxisTestScreen.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/tuning/AutotuneSettingsScreen.h"
#include "commissioning/tuning/OffsetAdjustDialog.h"

// The pitch-error mapping table: (x, y, 0, open flag, parent).
class ScrewMappingTableScreen : public LeastScreen<ScrewMappingTableScreen> {
 public:
  ScrewMappingTableScreen(int x, int y, int32_t, uint8_t* openFlag, PegThing*)
      : LeastScreen<ScrewMappingTableScreen>(x, y, 1681, openFlag) {}
};
