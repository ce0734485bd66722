#include "ui/menu/MenuScreensInstall.h"

#include <optional>

#include "commissioning/CommissioningMachine.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/frame/MainFrame.h"
#include "ui/menu/AccessLevelDialog.h"
#include "ui/menu/ServiceScreen.h"

namespace {
NetMachine* s_Net = nullptr;  // set at start-up, before the main menu opens
std::optional<CommissioningMachine> s_Commissioning;
}  // namespace

void InstallMenuScreens(NetMachine& net, const CommissioningMachine& commissioning) {
  s_Net = &net;
  s_Commissioning.emplace(commissioning);
  ScreenKind main;
  main.id = "menu.main";
  main.title = 644;
  main.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new ServiceScreen(0, 35, a.parent, *s_Net, a.views.Get<MenuMachine>(),
                                s_Commissioning->control, s_Commissioning->axes,
                                s_Commissioning->plc);
    g_MainFrame.SetMainMenu(s, s, s);
    return s;
  };
  main.count = [] { return g_MainFrame.GetMainMenuScreen() ? 1 : 0; };
  main.file = "ui/menu/ServiceScreen.h";
  screens::Register(main);

  ScreenKind access;
  access.id = "menu.access_level";
  access.title = 3583;
  access.modal = true;
  access.make = [](const ScreenArgs&) -> PegThing* { return new AccessLevelDialog(290, 160); };
  access.file = "ui/menu/AccessLevelDialog.h";
  screens::Register(access);
}
