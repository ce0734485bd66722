// The variables screen reads values {first, end} of the variables it lists; the language dialog
// takes the opener as its owner and the parent as the window to redraw.
#include "ui/GeneralScreensInstall.h"

#include "ui/AlarmHistoryScreen.h"
#include "ui/ChangeLanguageScreen.h"
#include "ui/OverrideLimitsScreen.h"
#include "ui/ParametricVariablesScreen.h"
#include "ui/TemporaryVariablesScreen.h"
#include "ui/frame/ScreenRegistry.h"

namespace {

using namespace screens;

PegThing* MakeVariables(const ScreenArgs& a) {
  auto* s = new ParametricVariablesScreen(0, 35, a.parent, a.values[0], a.values[1] ? a.values[1] : 100, a.views.Get<GeneralMachine>());
  s->SetOpenFlag(a.openFlag);
  return s;
}

// In registration order, after the alarm history.
const ScreenKind kGeneralKinds[] = {
    {.id = "ui.variables", .title = 3405, .make = MakeVariables, .count = Live<ParametricVariablesScreen>, .file = "ui/ParametricVariablesScreen.h"},
    {.id = "ui.temporary_variables", .title = 3429, .make = [](const ScreenArgs& a) -> PegThing* { return new TemporaryVariablesScreen(0, 35, a.parent, a.views.Get<GeneralMachine>()); }, .count = Live<TemporaryVariablesScreen>, .file = "ui/TemporaryVariablesScreen.h"},
    {.id = "ui.language", .title = 963, .modal = true, .make = [](const ScreenArgs& a) -> PegThing* { return new ChangeLanguageScreen(200, 90, a.opener, a.parent, a.views.Get<GeneralMachine>()); }, .file = "ui/ChangeLanguageScreen.h"},
    // title: "Max|Feed"
    {.id = "ui.override_limits", .title = 135, .modal = true, .make = [](const ScreenArgs& a) -> PegThing* { return new OverrideLimitsScreen(150, 140, a.views.Get<GeneralMachine>()); }, .file = "ui/OverrideLimitsScreen.h"},
};

}  // namespace

void InstallGeneralScreens() {
  RegisterLeast<AlarmHistoryScreen>("ui.alarm_history", 3410, "ui/AlarmHistoryScreen.h");
  for (const ScreenKind& kind : kGeneralKinds) Register(kind);
}
