// Parameter screens. The list reads values {parameter count, file code, title text id, first and
// last description ids, axis + 1 or 0}; the configuration wizard opens as a new configuration
// (behind service function 2) or to modify the present one (behind function 1).
#include "ui/params/ParamScreensInstall.h"

#include "ui/frame/ScreenRegistry.h"
#include "ui/params/ParamScreens.h"

void InstallParamScreens() {
  using namespace screens;
  constexpr const char* kFile = "ui/params/ParamListScreen.h";
  ScreenKind list;
  list.id = "params.list";
  list.title = 3376;
  list.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new ParamListScreen(0, 35, a.parent, a.values[0], a.values[1], a.values[2], a.values[3], a.values[4],
                                  a.values[5], a.views.Get<ParamsMachine>());
    s->SetOpenFlag(a.openFlag);
    return s;
  };
  list.count = [] { return ParamListScreen::GetInstanceCount(); };
  list.file = kFile;
  Register(list);

  ScreenKind wizard;
  wizard.title = 3397;
  wizard.count = [] { return ParameterEditorScreen::GetInstanceCount(); };
  wizard.file = "ui/params/ParameterEditorScreen.h";
  wizard.id = "params.config_new";
  wizard.access = 2;
  wizard.make = [](const ScreenArgs& a) -> PegThing* { return new ParameterEditorScreen(0, 35, a.parent, a.openFlag, 1, a.views.Get<ParamsMachine>()); };
  Register(wizard);
  wizard.id = "params.config_modify";
  wizard.access = 1;
  wizard.make = [](const ScreenArgs& a) -> PegThing* { return new ParameterEditorScreen(0, 35, a.parent, a.openFlag, 0, a.views.Get<ParamsMachine>()); };
  Register(wizard);
}
