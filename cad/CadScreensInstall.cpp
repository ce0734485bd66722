// The CAD editor reads values {mode} (8 a new drawing, 9 an existing one) and its file from `path`.
#include "cad/CadScreensInstall.h"

#include "cad/CadEditorWindow.h"
#include "ui/frame/ScreenRegistry.h"

namespace {
cad::CadMachine* s_Machine = nullptr;  // set at start-up, before any editor opens
}  // namespace

void InstallCadScreens(cad::CadMachine& machine) {
  s_Machine = &machine;
  ScreenKind editor;
  editor.id = "cad.editor";
  editor.title = 638;  // "Edit Graphics"
  editor.make = [](const ScreenArgs& a) -> PegThing* {
    return new CadEditorWindow(0, 35, a.parent, a.path ? a.path : "", a.values[0] ? a.values[0] : 9, *s_Machine);
  };
  editor.count = [] { return CadEditorWindow::GetInstanceCount(); };
  editor.file = "cad/CadEditorWindow.h";
  screens::Register(editor);
}
