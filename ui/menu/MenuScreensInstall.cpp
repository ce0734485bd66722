/*
 * Registers the main menu and the access level dialog with the screen registry and keeps what the
 * main menu needs to be built. InstallMenuScreens fills the two file statics before it registers
 * the kinds; MakeMainMenu later dereferences both without a check, so no main menu may be made
 * before the install has run.
 */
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

PegThing* MakeMainMenu(const ScreenArgs& a) {
  auto* s = new ServiceScreen(0, 35, a.parent, *s_Net, a.views.Get<MenuMachine>(),
                              s_Commissioning->control, s_Commissioning->axes,
                              s_Commissioning->plc);
  // The same object fills all three roles in the main frame; its destructor clears them while it
  // is still the registered menu.
  g_MainFrame.SetMainMenu(s, s, s);
  return s;
}

const ScreenKind kMenuKinds[] = {
    {.id = "menu.main", .title = 644, .make = MakeMainMenu, .count = [] { return g_MainFrame.GetMainMenuScreen() ? 1 : 0; }, .file = "ui/menu/ServiceScreen.h"},
    {.id = "menu.access_level", .title = 3583, .modal = true, .make = [](const ScreenArgs&) -> PegThing* { return new AccessLevelDialog(290, 160); }, .file = "ui/menu/AccessLevelDialog.h"},
};

}  // namespace

void InstallMenuScreens(NetMachine& net, const CommissioningMachine& commissioning) {
  s_Net = &net;
  s_Commissioning.emplace(commissioning);
  for (const ScreenKind& kind : kMenuKinds) screens::Register(kind);
}
