// The manual screen reads values {ISO memo mode, unlocked travel, channel (1 when 0), open-loop
// test, safety-limit page, repositioning for the opener}; `opener` receives its messages (0x4035
// at its end when it repositions for the opener), `openFlag` is the opener's flag.
#include "ui/manual/ManualScreensInstall.h"

#include "ui/dialogs/DialogMachine.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "ui/manual/ManualScreen.h"

void InstallManualScreens() {
  ScreenKind manual;
  manual.id = "manual.screen";
  manual.title = 642;
  manual.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new ManualScreen(0, 35, g_MainFrame.GetMainWindow(), a.values[0], a.values[1],
                               a.values[2] ? a.values[2] : 1, a.openFlag, a.opener,
                               static_cast<uint8_t>(a.values[3]), a.views.Get<ManualMachine>(),
                               a.views.Get<ManualChannel>(), a.views.Get<DialogMachine>());
    if (a.values[4]) s->ShowSafetyLimitPage();
    if (a.values[5]) s->SetReturnScreen(a.opener);
    return s;
  };
  manual.count = [] { return ManualScreen::GetInstanceCount(); };
  manual.file = "ui/manual/ManualScreen.h";
  screens::Register(manual);
}
