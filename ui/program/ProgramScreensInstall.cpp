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

namespace {

using namespace screens;

PegThing* MakeFileManager(const ScreenArgs& a) {
  auto* s = new FileManagerScreen(0, 35, a.parent, a.values[0], a.values[1], a.text,
                                  a.openFlag, a.values[2]);
  if (a.values[3]) s->SetEditAfterChoice();
  if (a.values[4] && a.opener) s->SetCadOwner(a.opener);  // the CAD panel hears the choice
  return s;
}

// The file manager choosing for another screen: files and folders into the copy list
// (service) or, with values[0] 1, a folder written into the 256-byte buffer at path; the
// opener gets the choice's message (0x4050 files, 0x4051 folder) once it closes.
PegThing* MakeFileChooser(const ScreenArgs& a) {
  auto* s = new FileManagerScreen(0, 35, a.parent, FileManagerScreen::CncDisk, FileManagerScreen::EditProgram,
                                  a.text, a.openFlag, 0);
  s->SetSelectionMode(1, static_cast<FileCopyList*>(a.service));
  s->SetFolderMode(a.values[0] ? 1 : 0);
  s->SetNotifyTarget(a.opener);
  if (a.values[0]) s->SetFolderResultBuffer(const_cast<char*>(a.path));
  return s;
}

PegThing* MakeEditor(const ScreenArgs& a) {
  auto* s = new IsoEditorScreen(0, 35, a.parent, a.path ? a.path : "", a.values[0] ? a.values[0] : 1, a.values[1], a.views.Get<ProgramMachine>(), a.views.Get<ProgramChannelMachine>());
  if (a.values[2] == 1) s->SetSecondPass(1);
  return s;
}

PegThing* MakeSimulation(const ScreenArgs& a) {
  auto* s = new SimulationScreen(0, 35, a.parent, dynamic_cast<SimulationOpener*>(a.opener),
                                 static_cast<const std::deque<char*>*>(a.service), a.values[0], a.values[1],
                                 a.path, a.path, a.values[2], a.views.Get<ProgramMachine>(), a.views.Get<ProgramChannelMachine>());
  s->SetReusePath(static_cast<uint8_t>(a.values[3]));
  return s;
}

PegThing* MakeToolData(const ScreenArgs& a) {
  const auto* e = static_cast<const ToolDataEdit*>(a.service);
  return new ToolDataScreen(0, 35, a.parent, e->tools, e->toolIndex, e->changed, a.opener,
                            e->changedFlags, a.views.Get<ProgramMachine>(), a.views.Get<ProgramChannelMachine>());
}

// The macro screens take a MacroScreenArgs in `service`; the window values {caller kind,
// context}, the opener its owner; the selection screen's parent is the opener's caller window.
PegThing* MakeMacroWindow(const ScreenArgs& a) {
  const auto* m = static_cast<const MacroScreenArgs*>(a.service);
  return new ProgramMacroScreen(0, 35, a.values[0], m ? m->line : nullptr, a.opener, a.values[1],
                                m ? m->form : nullptr, a.views.Get<ProgramMachine>());
}

PegThing* MakeMacroSelection(const ScreenArgs& a) {
  const auto* m = static_cast<const MacroScreenArgs*>(a.service);
  auto* s = new MacroSelectionScreen(0, 35, a.parent, a.opener, m ? m->form : nullptr, a.views.Get<ProgramMachine>(), a.views.Get<ProgramChannelMachine>());
  if (m && m->executed) s->SetManualMacroFlag(m->executed);
  return s;
}

// "MACRO COMPOSED" drawing a composed program (form 2): values {form}, the program's path,
// its lines (a std::deque<char*>) in `service`, the opener's host window as parent.
PegThing* MakeMacroComposed(const ScreenArgs& a) {
  return new MacroComposedDialog(0, 35, a.opener, a.parent, nullptr, nullptr, a.values[0], a.path,
                                 static_cast<const std::deque<char*>*>(a.service), a.views.Get<ProgramMachine>(), a.views.Get<ProgramChannelMachine>());
}

// In registration order. The tool dialogs: the orientation codes' picture (the tool data
// editor's help) and the tool colour table; the macro composed dialog's title is the graphics
// it hosts.
const ScreenKind kProgramKinds[] = {
    {.id = "program.file_manager", .title = 689, .make = MakeFileManager, .count = Live<FileManagerScreen>, .file = "ui/program/FileManagerScreen.cpp"},
    {.id = "program.file_selection", .title = 689, .make = MakeFileChooser, .count = Live<FileManagerScreen>, .file = "ui/program/FileManagerScreen.cpp"},
    {.id = "program.editor", .title = 637, .make = MakeEditor, .count = Live<IsoEditorScreen>, .file = "ui/program/IsoEditorScreen.h"},
    {.id = "program.simulation", .title = 640, .make = MakeSimulation, .count = Live<SimulationScreen>, .file = "ui/program/SimulationScreen.h"},
    {.id = "program.tool_data", .title = 685, .modal = true, .make = MakeToolData, .file = "ui/program/ToolDataScreen.h"},
    {.id = "program.tool_type_info", .title = 1119, .modal = true, .make = [](const ScreenArgs&) -> PegThing* { return new ToolTypeInfoDialog(55, 140); }, .file = "ui/program/ToolDialogs.h"},
    {.id = "program.tool_colors", .title = 968, .modal = true, .make = [](const ScreenArgs&) -> PegThing* { return new ToolColorScreen(); }, .file = "ui/program/ToolDialogs.h"},
    {.id = "program.quick_macro", .title = 1095, .modal = true, .make = [](const ScreenArgs& a) -> PegThing* { return new QuickMacroScreen(100, 175, a.values[0], a.values[1], a.views.Get<ProgramMachine>()); }, .file = "ui/program/QuickMacroScreen.h"},
    {.id = "program.macro_window", .title = 1058, .make = MakeMacroWindow, .count = Live<ProgramMacroScreen>, .file = "ui/program/ProgramMacroScreen.h"},
    {.id = "program.macro_selection", .title = 1109, .modal = true, .make = MakeMacroSelection, .file = "ui/program/MacroSelectionScreen.h"},
    {.id = "program.macro_composed", .title = 640, .modal = true, .make = MakeMacroComposed, .file = "ui/program/MacroComposedDialog.h"},
};

}  // namespace

void InstallProgramScreens() {
  RegisterLeast<ToolTableScreen>("program.tool_table", 685, "ui/program/ToolTableScreen.h");
  RegisterLeast<OriginTableScreen>("program.origin_table", 686, "ui/program/OriginTableScreen.h");
  for (const ScreenKind& kind : kProgramKinds) Register(kind);
}
