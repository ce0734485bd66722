// The main menu's ways of opening screens (the table of its keys is MainMenuTable.cpp): the
// single-instance rule over the kept screens, the access gate of the service functions, the
// parameter lists, the configuration wizard and the file lists.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "core/params/ParamSource.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/menu/AccessLevelDialog.h"
#include "ui/menu/PasswordStore.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/ScreenDialog.h"

// ---- Single-instance opening --------------------------------------------------------------------

// The screen opened into the menu's root window and kept in `slot`, whose flag it clears when it
// goes.
PegThing* ServiceScreen::OpenInSlot(int32_t slot, const char* id, ScreenArgs args) {
  m_OpenFlag[slot] = 1;
  args.parent = m_Parent;
  args.opener = this;
  args.openFlag = &m_OpenFlag[slot];
  return m_Kept[slot] = screens::Open(id, args);
}

bool ServiceScreen::OpenKept(int32_t slot, const char* id, bool redraw, ScreenArgs args) {
  const ScreenKind* kind = screens::Find(id);
  if (!kind) return false;
  if (kind->access && !GateServiceFunction(m_Password, kind->access)) return false;
  if (g_MainFrame.CheckWindowLimit(this)) return false;
  if (screens::LiveCount(id) == 0 && m_OpenFlag[slot] == 0) {
    OpenInSlot(slot, id, args);
    return true;
  }
  if (m_OpenFlag[slot] == 1 && m_Kept[slot]) {
    g_MainFrame.ShowScreen(m_Kept[slot]);
    if (redraw) MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, m_Kept[slot]));
    return true;
  }
  return false;
}

PegThing* ServiceScreen::GetKeptScreen(int32_t slot) const {
  return slot >= 0 && slot < kSlotCount && m_OpenFlag[slot] ? m_Kept[slot] : nullptr;
}

// ---- Access gate --------------------------------------------------------------------------------

int32_t ServiceScreen::GateServiceFunction(char* buffer, int32_t function) {
  if (IsServiceFunctionAllowed(function)) return 1;
  // The dialog writes this frame's copy: the buffer may be this screen's, which may be closed
  // while the dialog runs.
  char typed[8];
  std::memcpy(typed, buffer, sizeof typed);
  const std::optional<SIGNED> result = RunOverScreen(new PasswordDialog(200, 175, 3575, typed, 8, 7), this);
  if (!result) return 0;
  std::memcpy(buffer, typed, sizeof typed);
  if (*result != gui::ID_OK) return 0;
  if (CheckServiceFunctionPassword(buffer, function)) return 1;
  buffer[0] = 0;
  m_WrongPassword = 1;
  MessageQueue()->Push(PegMessage(menu::MSG_WRONG_PASSWORD, this, 0, menu::kWrongPasswordData));
  return 0;
}

// ---- Parameter lists and the configuration wizard -----------------------------------------------

namespace {
constexpr int32_t kWarningTitle = 1123;
constexpr int32_t kEmptyText = 651;
// "The list of another axis is open: Esc closes it, then the axis key opens axis %ld; or its F8 ..."
constexpr int32_t kOtherAxisListOpen = 4076;
}  // namespace

void ServiceScreen::ParamList(int32_t count, int32_t file, int32_t title, int32_t first, int32_t last,
                              int32_t axisPlus1, bool rememberAxis) {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (screens::LiveCount("params.list") == 0 && m_OpenFlag[kParamList] == 0) {
    ScreenArgs args;
    const int32_t values[6] = {count, file, title, first, last, axisPlus1};
    std::copy(values, values + 6, args.values);
    m_ListKind = file;
    if (rememberAxis) m_ListAxis = axisPlus1 - 1;
    OpenInSlot(kParamList, "params.list", args);
    return;
  }
  if (m_OpenFlag[kParamList] != 1 || !m_Kept[kParamList] || m_ListKind != file) return;
  g_MainFrame.ShowScreen(m_Kept[kParamList]);
  // One list at a time: the list of another axis is shown, and the box says how to reach this one.
  if (rememberAxis && m_ListAxis != axisPlus1 - 1) {
    wchar_t text[300];
    std::swprintf(text, 300, PegTextThing::LookupString(kOtherAxisListOpen), long(axisPlus1 - 1));
    g_MainFrame.ShowMessageBox(kWarningTitle, kEmptyText, m_Kept[kParamList], text);
  }
}

void ServiceScreen::OpenParameterEditor(bool fresh) {
  const char* id = fresh ? "params.config_new" : "params.config_modify";
  const ScreenKind* kind = screens::Find(id);
  if (!kind || !GateServiceFunction(m_Password, kind->access)) return;
  if (screens::LiveCount(id) == 0) {
    if (fresh) {
      const double language = m_Machine.GetParam(PAR_GENERAL, 0, gen::LANGUAGE);
      if (!AskConfirmation(1123, 3104, L" ")) return;
      for (int32_t file : {1, 2, 3, 4, 5, 6, 10, 7, 8}) m_Machine.SetDefaultParams(file);
      m_Machine.SetParam(PAR_GENERAL, 0, gen::LANGUAGE, language);
    }
    OpenInSlot(kParamEditor, id, {});
  } else if (m_OpenFlag[kParamEditor] == 1 && m_Kept[kParamEditor]) {
    g_MainFrame.ShowScreen(m_Kept[kParamEditor]);
  }
}

// ---- File lists ---------------------------------------------------------------------------------

// kind -2: no file-list kind (the CAD list).
void ServiceScreen::OpenFileList(int32_t slot, int32_t drive, int32_t mode, const wchar_t* root, int32_t remember,
                                 int32_t kind) {
  if (screens::LiveCount("program.file_manager") < 2 && m_OpenFlag[slot] == 0) {
    ScreenArgs args;
    args.values[0] = drive;
    args.values[1] = mode;
    args.values[2] = remember;
    args.text = root;
    OpenInSlot(slot, "program.file_manager", args);
    if (kind != -2) m_FileKind = kind;
    return;
  }
  if (m_OpenFlag[slot] == 1 && m_Kept[slot] && (kind == -2 || m_FileKind == kind)) g_MainFrame.ShowScreen(m_Kept[slot]);
}
