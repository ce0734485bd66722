// Program screens. The file manager reads values {drive kind, mode, remember, choose-line} and
// its root folder from `text`; the editor values {slot, mode, locked} and its file from `path`;
// the simulation values {first line, last line, mode, reuse the recorded path}, the program's
// lines from `service` (none: the file), its program (name and file) from `path`, and tells the
// automatic screen that opened it when it goes; the tool data editor (modal) edits the
// `ToolDataEdit` handed over as `service`; the quick macro restart (modal) values {G, context}.
#include "ui/program/ProgramScreensInstall.h"

#include "ui/frame/ScreenRegistry.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/program/MacroComposedDialog.h"
#include "ui/program/MacroSelectionScreen.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/program/ProgramScreens.h"
#include "ui/program/QuickMacroScreen.h"
#include "ui/program/SimulationOpener.h"
#include "ui/program/SimulationScreen.h"
#include "ui/program/ToolDialogs.h"
#include "ui/program/ToolDataEdit.h"
#include "ui/program/ToolDataScreen.h"

void InstallProgramScreens() {
  using namespace screens;
  RegisterLeast<ToolTableScreen>("program.tool_table", 685, "ui/program/ToolTableScreen.h");
  RegisterLeast<OriginTableScreen>("program.origin_table", 686, "ui/program/OriginTableScreen.h");

  ScreenKind files;
  files.id = "program.file_manager";
  files.title = 689;
  files.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new FileManagerScreen(0, 35, a.parent, a.values[0], a.values[1], a.text,
                                    a.openFlag, a.values[2]);
    if (a.values[3]) s->SetEditAfterChoice();
    if (a.values[4] && a.opener) s->SetCadOwner(a.opener);  // the CAD panel hears the choice
    return s;
  };
  files.count = [] { return FileManagerScreen::GetInstanceCount(); };
  files.file = "ui/program/FileManagerScreen.cpp";
  Register(files);

  // The file manager choosing for another screen: files and folders into the copy list
  // (service) or, with values[0] 1, a folder written into the 256-byte buffer at path; the
  // opener gets the choice's message (0x4050 files, 0x4051 folder) once it closes.
  ScreenKind chooser;
  chooser.id = "program.file_selection";
  chooser.title = 689;
  chooser.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new FileManagerScreen(0, 35, a.parent, FileManagerScreen::CncDisk, FileManagerScreen::EditProgram,
                                    a.text, a.openFlag, 0);
    s->SetSelectionMode(1, static_cast<FileCopyList*>(a.service));
    s->SetFolderMode(a.values[0] ? 1 : 0);
    s->SetNotifyTarget(a.opener);
    if (a.values[0]) s->SetFolderResultBuffer(const_cast<char*>(a.path));
    return s;
  };
  chooser.count = [] { return FileManagerScreen::GetInstanceCount(); };
  chooser.file = "ui/program/FileManagerScreen.cpp";
  Register(chooser);

  ScreenKind editor;
  editor.id = "program.editor";
  editor.title = 637;
  editor.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new IsoEditorScreen(0, 35, a.parent, a.path ? a.path : "", a.values[0] ? a.values[0] : 1, a.values[1], *a.machine);
    if (a.values[2] == 1) s->SetSecondPass(1);
    return s;
  };
  editor.count = [] { return IsoEditorScreen::GetInstanceCount(); };
  editor.file = "ui/program/IsoEditorScreen.h";
  Register(editor);

  ScreenKind simulation;
  simulation.id = "program.simulation";
  simulation.title = 640;
  simulation.make = [](const ScreenArgs& a) -> PegThing* {
    auto* s = new SimulationScreen(0, 35, a.parent, dynamic_cast<SimulationOpener*>(a.opener),
                                   static_cast<const std::deque<char*>*>(a.service), a.values[0], a.values[1],
                                   a.path, a.path, a.values[2], *a.machine);
    s->SetReusePath(static_cast<uint8_t>(a.values[3]));
    return s;
  };
  simulation.count = [] { return SimulationScreen::GetInstanceCount(); };
  simulation.file = "ui/program/SimulationScreen.h";
  Register(simulation);

  ScreenKind toolData;
  toolData.id = "program.tool_data";
  toolData.title = 685;
  toolData.modal = true;
  toolData.make = [](const ScreenArgs& a) -> PegThing* {
    const auto* e = static_cast<const ToolDataEdit*>(a.service);
    return new ToolDataScreen(0, 35, a.parent, e->tools, e->toolIndex, e->changed, a.opener,
                              e->changedFlags, *a.machine);
  };
  toolData.file = "ui/program/ToolDataScreen.h";
  Register(toolData);

  // The tool dialogs: the orientation codes' picture (the tool data editor's help) and the tool
  // colour table.
  ScreenKind typeInfo;
  typeInfo.id = "program.tool_type_info";
  typeInfo.title = 1119;
  typeInfo.modal = true;
  typeInfo.make = [](const ScreenArgs&) -> PegThing* { return new ToolTypeInfoDialog(55, 140); };
  typeInfo.file = "ui/program/ToolDialogs.h";
  Register(typeInfo);

  ScreenKind colours;
  colours.id = "program.tool_colors";
  colours.title = 968;
  colours.modal = true;
  colours.make = [](const ScreenArgs&) -> PegThing* { return new ToolColorScreen(); };
  colours.file = "ui/program/ToolDialogs.h";
  Register(colours);

  ScreenKind quick;
  quick.id = "program.quick_macro";
  quick.title = 1095;
  quick.modal = true;
  quick.make = [](const ScreenArgs& a) -> PegThing* { return new QuickMacroScreen(100, 175, a.values[0], a.values[1], *a.machine); };
  quick.file = "ui/program/QuickMacroScreen.h";
  Register(quick);

  // The macro screens take a MacroScreenArgs in `service`; the window values {caller kind,
  // context}, the opener its owner; the selection screen's parent is the opener's caller window.
  ScreenKind macro;
  macro.id = "program.macro_window";
  macro.title = 1058;
  macro.make = [](const ScreenArgs& a) -> PegThing* {
    const auto* m = static_cast<const MacroScreenArgs*>(a.service);
    return new ProgramMacroScreen(0, 35, a.values[0], m ? m->line : nullptr, a.opener, a.values[1],
                                  m ? m->form : nullptr, *a.machine);
  };
  macro.count = [] { return ProgramMacroScreen::GetInstanceCount(); };
  macro.file = "ui/program/ProgramMacroScreen.h";
  Register(macro);

  ScreenKind selection;
  selection.id = "program.macro_selection";
  selection.title = 1109;
  selection.modal = true;
  selection.make = [](const ScreenArgs& a) -> PegThing* {
    const auto* m = static_cast<const MacroScreenArgs*>(a.service);
    auto* s = new MacroSelectionScreen(0, 35, a.parent, a.opener, m ? m->form : nullptr, *a.machine);
    if (m && m->executed) s->SetManualMacroFlag(m->executed);
    return s;
  };
  selection.file = "ui/program/MacroSelectionScreen.h";
  Register(selection);

  // "MACRO COMPOSED" drawing a composed program (form 2): values {form}, the program's path,
  // its lines (a std::deque<char*>) in `service`, the opener's host window as parent.
  ScreenKind composed;
  composed.id = "program.macro_composed";
  composed.title = 640;  // the graphics it hosts
  composed.modal = true;
  composed.make = [](const ScreenArgs& a) -> PegThing* {
    return new MacroComposedDialog(0, 35, a.opener, a.parent, nullptr, nullptr, a.values[0], a.path,
                                   static_cast<const std::deque<char*>*>(a.service), *a.machine);
  };
  composed.file = "ui/program/MacroComposedDialog.h";
  Register(composed);
}
