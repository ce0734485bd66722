#include "ui/menu/MenuScreensInstall.h"

#include "ui/frame/ScreenRegistry.h"
#include "ui/frame/MainFrame.h"
#include "ui/menu/AccessLevelDialog.h"
#include "ui/menu/ServiceScreen.h"

namespace {
NetMachine* s_Net = nullptr;  // set at start-up, before the main menu opens
}  // namespace

void InstallMenuScreens(NetMachine& net) {
  s_Net = &net;
  const ScreenKind kinds[] = {
      {.id = "menu.main",
       .title = 644,
       .make = [](const ScreenArgs& a) -> PegThing* {
         auto* s = new ServiceScreen(0, 35, a.parent, *s_Net, *a.machine);
         g_MainFrame.SetMainMenu(s, s, s);
         return s;
       },
       .count = [] { return g_MainFrame.GetMainMenuScreen() ? 1 : 0; },
       .file = "ui/menu/ServiceScreen.h"},
      {.id = "menu.access_level",
       .title = 3583,
       .modal = true,
       .make = [](const ScreenArgs&) -> PegThing* { return new AccessLevelDialog(290, 160); },
       .file = "ui/menu/AccessLevelDialog.h"}};
  for (const ScreenKind& kind : kinds) screens::Register(kind);
}
