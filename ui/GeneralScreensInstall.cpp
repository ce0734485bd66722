// The variables screen reads values {first, end} of the variables it lists; the language dialog
// takes the opener as its owner and the parent as the window to redraw.
#include "ui/GeneralScreensInstall.h"

#include "ui/AlarmHistoryScreen.h"
#include "ui/ChangeLanguageScreen.h"
#include "ui/OverrideLimitsScreen.h"
#include "ui/ParametricVariablesScreen.h"
#include "ui/TemporaryVariablesScreen.h"
#include "ui/frame/ScreenRegistry.h"

void InstallGeneralScreens() {
  using namespace screens;
  RegisterLeast<AlarmHistoryScreen>("ui.alarm_history", 3410, "ui/AlarmHistoryScreen.h");

  ScreenKind variables;
  variables.id = "ui.variables";
  variables.title = 3405;
  variables.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new ParametricVariablesScreen(0, 35, a.parent, a.values[0], a.values[1] ? a.values[1] : 100, a.views.Get<GeneralMachine>());
    s->SetOpenFlag(a.openFlag);
    return s;
  };
  variables.count = [] { return ParametricVariablesScreen::GetInstanceCount(); };
  variables.file = "ui/ParametricVariablesScreen.h";
  Register(variables);

  ScreenKind temporary;
  temporary.id = "ui.temporary_variables";
  temporary.title = 3429;
  temporary.make = [](const ScreenArgs& a) -> PegThing* { return new TemporaryVariablesScreen(0, 35, a.parent, a.views.Get<GeneralMachine>()); };
  temporary.count = [] { return TemporaryVariablesScreen::GetInstanceCount(); };
  temporary.file = "ui/TemporaryVariablesScreen.h";
  Register(temporary);

  ScreenKind language;
  language.id = "ui.language";
  language.title = 963;
  language.modal = true;
  language.make = [](const ScreenArgs& a) -> PegThing* { return new ChangeLanguageScreen(200, 90, a.opener, a.parent, a.views.Get<GeneralMachine>()); };
  language.file = "ui/ChangeLanguageScreen.h";
  Register(language);

  ScreenKind limits;
  limits.id = "ui.override_limits";
  limits.title = 135;  // "Max|Feed"
  limits.modal = true;
  limits.make = [](const ScreenArgs& a) -> PegThing* { return new OverrideLimitsScreen(150, 140, a.views.Get<GeneralMachine>()); };
  limits.file = "ui/OverrideLimitsScreen.h";
  Register(limits);
}
