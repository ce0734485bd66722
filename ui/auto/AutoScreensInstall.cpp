// The automatic screen reads values {start line, resume mode, resume sub-mode, start-line mode,
// DNC network mode, line to start at, opened from the manual screen}, its program from `path`;
// `opener` is told when it goes (from the manual screen), `openFlag` is the opener's flag.
#include "ui/auto/AutoScreensInstall.h"

#include "ui/auto/AutoMachine.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/frame/ScreenRegistry.h"

void InstallAutoScreens() {
  ScreenKind run;
  run.id = "auto.run";
  run.title = 635;
  run.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new IsoRunScreen(0, 35, a.parent, a.opener, a.path, a.values[0], a.values[1], a.values[2],
                               static_cast<uint8_t>(a.values[6]), a.views.Get<AutoMachine>());
    if (a.values[3]) s->SetStartLineMode();
    if (a.values[4]) s->SetDncNetworkMode();
    if (a.values[3]) s->SetStartLine(a.values[5]);
    if (a.openFlag) s->SetOpenerFlag(a.openFlag);
    return s;
  };
  run.count = [] { return IsoRunScreen::GetInstanceCount(); };
  run.closeKey = 657;  // "Cycle|End"
  run.file = "ui/auto/IsoRunScreen.h";
  screens::Register(run);
}
