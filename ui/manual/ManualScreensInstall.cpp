// The manual screen reads values {ISO memo mode, unlocked travel, channel (1 when 0), open-loop
// test, safety-limit page}; `opener` receives its messages, `openFlag` is the opener's flag.
#include "ui/manual/ManualScreensInstall.h"

#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/manual/ManualScreen.h"

void InstallManualScreens() {
  ScreenKind manual;
  manual.id = "manual.screen";
  manual.title = 642;
  manual.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new ManualScreen(0, 35, g_MainFrame.GetMainWindow(), a.values[0], a.values[1],
                               a.values[2] ? a.values[2] : 1, a.openFlag, a.opener,
                               static_cast<uint8_t>(a.values[3]));
    if (a.values[4]) s->ShowSafetyLimitPage();
    return s;
  };
  manual.count = [] { return ManualScreen::GetInstanceCount(); };
  manual.file = "ui/manual/ManualScreen.h";
  screens::Register(manual);
}
