/*
 * Runs the macro selection window: family buttons fill the macro list, the chosen row decides the
 * picture, and keys act on whichever list was touched last. Widget signals arrive in Message(),
 * which passes them to OnSignal() to record the selection; OnKey() then uses that state to
 * confirm, edit or compose. The active entries live in the main frame and outlast the screen, so
 * the destructor detaches their widget items. Editing runs a nested modal dialog during which this
 * screen may be destroyed, so code after it must check that first.
 */
#include "ui/program/MacroSelectionScreen.h"

#include <cstdio>
#include <cstring>


#include "core/params/GeneralParams.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegButton.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegVertList.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/MacroComposedDialog.h"
#include "macros/MacroFormCatalogue.h"
#include "macros/MacroPictures.h"

using namespace gui;

namespace {

constexpr int32_t kTitle = 1109;  // "Select Macro"
constexpr int32_t kSoftKeys[8] = {708, 709, 710, 711, 712, 713, 714, 715};
constexpr UCHAR kCaptionColor = 82;
// The order must match FamilyIndex(): the button with id 4 + k sits in m_Families[k].
constexpr uint16_t kFamilyIds[4] = {4, 5, 6, 7};
constexpr uint16_t kTopFamily = 6;  // the button at the top of the column

// Gives -1 for an id outside 4 to 7, which also lets OnSignal() tell family buttons from the
// lists.
int32_t FamilyIndex(int32_t id) { return id >= 4 && id <= 7 ? id - 4 : -1; }

// One match is enough; the names found are not read. The search handle has to be closed before
// returning.
bool HasUserMacroFiles() {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("C:\\PLC\\SYS-GUI-G*.*", &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

}  // namespace

// Both lists start empty. The macro list waits for a family button, the active list for the
// kMsgRestore that MSG_SHOW queues.
MacroSelectionScreen::MacroSelectionScreen(int x, int y, PegThing* callerParent, PegThing* owner, MacroForm* form, ProgramMachine& machine, ProgramChannelMachine& channels)
    : PegDecoratedWindow(PegRect(x, y, x + 799, y + 494), FF_RAISED), m_Machine(machine), m_Channels(channels),
      m_X(x),
      m_Y(y),
      m_CallerParent(callerParent),
      m_Owner(owner),
      m_OwnerAlive(owner),
      m_Form(form) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  m_Application = gen::Int(gen::APPLICATION);
  m_MachineType = g_MainFrame.GetMachineType();
  BuildFamilies();
  m_MacroList = NewList(kMacroListId, 30, 287);
  auto* caption = new PegPrompt(PegRect(x + 390, y + 302, x + 789, y + 331), PegTextThing::LookupString(411));
  caption->SetColor(0, kCaptionColor);
  Add(caption, false);
  m_ActiveList = NewList(kActiveListId, 332, 478);
}

// The main frame's records outlive this screen, so item pointers into its active list are set to
// null before the widgets go. The run message is posted only after an executed cycle and only
// while the owner still exists.
MacroSelectionScreen::~MacroSelectionScreen() {
  MacroPictures::FreeImageBin(m_Icon);
  ClearProgramLines();
  // The entries' items die with the active list widget.
  for (MainFrame::ManualListRecord& r : g_MainFrame.GetManualList())
    if (r.item && m_ActiveList->IsAncestorOf(r.item)) r.item = nullptr;
  if (m_Executed && m_OwnerAlive.Get()) MessageQueue()->Push(PegMessage(kMsgRunProgram, m_Owner));
}

// Coordinates are relative to the screen's corner. Selection and focus signals are switched on
// because OnSignal() needs both to know which list is current.
PegVertList* MacroSelectionScreen::NewList(uint16_t id, int top, int bottom) {
  auto* list = new PegVertList(PegRect(m_X + 390, m_Y + top, m_X + 789, m_Y + bottom), id, 2);
  list->SetSignalsOn(SignalMask(SIGNAL_LIST_SELECT) | SignalMask(SIGNAL_FOCUS));
  Add(list, false);
  return list;
}

// The families by application and machine type: buttons 6, 5, 4 and "Customize" (7).
void MacroSelectionScreen::BuildFamilies() {
  const bool lathe = m_MachineType == 1.0 || m_MachineType == 4.0;
  // Indexed like m_Families, not from top to bottom. With machine type 0, for example, button 6
  // gets text 415 at the top, button 5 gets 418 below it, button 4 is dropped, and button 7 stays
  // only if user macro files exist.
  int32_t texts[4] = {0, 0, 0, 412};  // ids 4, 5, 6, 7
  bool removed[4] = {false, false, false, false};
  if (m_Application == 1) {
    texts[2] = 414;
    texts[1] = 413;
    removed[0] = removed[3] = true;
  } else if (m_MachineType == 0.0 || lathe) {
    texts[2] = lathe ? 420 : 415;
    texts[1] = lathe ? 415 : 418;
    texts[0] = 419;
    removed[0] = true;
    removed[3] = !HasUserMacroFiles();
  } else {
    removed[3] = !HasUserMacroFiles();
  }
  static const int kTops[4] = {210, 120, 30, 210};
  for (int k = 0; k < 4; ++k) {
    m_Families[k] = new PegTextButton(PegRect(m_X + 20, m_Y + kTops[k], m_X + 379, m_Y + kTops[k] + 77),
                                      texts[k] ? PegTextThing::LookupString(texts[k]) : L"", kFamilyIds[k]);
    m_Families[k]->SetFont(&Font39);
    // A dropped button is deleted before it is added to the window, and its null slot is what
    // FamilyButton() reports to callers.
    if (removed[k]) {
      delete m_Families[k];
      m_Families[k] = nullptr;
    } else {
      Add(m_Families[k], false);
    }
  }
}

PegTextButton* MacroSelectionScreen::FamilyButton(uint16_t id) const {
  const int32_t k = FamilyIndex(id);
  return k < 0 ? nullptr : m_Families[k];
}

// A family button refills the macro list once per change of family.
void MacroSelectionScreen::FillMacroList(int32_t family) {
  // A second click on the same family keeps the list and its selection. m_Family starts at 0,
  // which is no button's id, so the first click fills the list.
  if (family == m_Family) return;
  m_Family = family;
  Destroy(m_MacroList);
  m_MacroList = NewList(kMacroListId, 30, 287);
  // The old selection pointed at a row of the list just destroyed, so both the number and the
  // pointer are reset.
  m_SelectedMacro = -1;
  m_SelectedMacroItem = nullptr;
  MacroFormCatalogue& forms = g_MacroFormCatalogue;
  const bool lathe = m_MachineType == 1.0 || m_MachineType == 4.0;
  if (m_Application == 1) {
    if (family == 6) forms.ListUserMacrosInRange(m_MacroList, 500, 999);
    if (family == 5) forms.ListUserMacrosInRange(m_MacroList, 1000, 1099);
  } else if (family == 7) {
    forms.ListUserMacros(m_MacroList);
  } else if (m_MachineType == 0.0) {
    if (family == 6) forms.ListMillingMacros(m_MacroList);
    if (family == 5) forms.ListDrillingMacros(m_MacroList);
  } else if (lathe) {
    if (family == 6) forms.ListTurningMacros(m_MacroList);
    if (family == 5) forms.ListLatheDrillingMacros(m_MacroList);
  }
  if (m_MacroList->Count() > 0) m_MacroList->SetSelected(0);
  m_MacroList->Draw();
}

void MacroSelectionScreen::SetSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kSoftKeys[k], k);
}

// ---- The macro's picture ------------------------------------------------------------------------

void MacroSelectionScreen::LoadMacroIcon(int32_t g) {
  int32_t shown = g;
  // Some macros share the picture of the one ten lower: 194 loads "G184SMALL", or "G184SMALL_V"
  // when the keyboard setting is 4. The loader and m_IconMacro still get the real number.
  if (g == 191 || (g >= 193 && g <= 196)) shown = g - 10;
  char name[32];
  std::snprintf(name, sizeof name, gen::Get(gen::CNC_KEYBOARD) == 4.0 ? "G%dSMALL_V" : "G%dSMALL", shown);
  MacroPictures::FreeImageBin(m_Icon);
  m_Icon = MacroPictures::LoadImageBin(name, 2, g);
  m_IconMacro = g;
}

// Without a picture, the outline of where it would stand.
void MacroSelectionScreen::ShowMacroIcon() {
  if (!IsVisible()) return;
  BeginDraw();
  const PegRect area(m_X + 90, m_Y + 332, m_X + 300, m_Y + 479);
  // The area is filled first so that nothing of the previous picture remains. Before any macro is
  // chosen, this fill is all that shows.
  Rectangle(area, PegColor(PegColorLightGray, PegColorLightGray, CF_FILL), 0);
  if (m_Icon)
    Bitmap(PegPoint{int16_t(m_X + 90), int16_t(m_Y + 332)}, m_Icon);
  else if (m_IconMacro != -1)
    Rectangle(area, PegColor(PegColorBlack, 0), 1);
  EndDraw();
}

void MacroSelectionScreen::Draw() {
  // The picture is painted directly and is not a child widget, so it must follow the base drawing
  // and be repeated at each redraw.
  PegDecoratedWindow::Draw();
  ShowMacroIcon();
}

// ---- Messages -----------------------------------------------------------------------------------------

SIGNED MacroSelectionScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW: {
      SetSoftKeys();
      // Queued and not called here, so the active list is filled when the message is dispatched
      // later.
      MessageQueue()->Push(PegMessage(kMsgRestore, this));
      const SIGNED result = PegDecoratedWindow::Message(mesg);
      // The operator starts with a family: the top one takes the first focus, not the active
      // list that the kit's child order would give it.
      if (PegTextButton* top = FamilyButton(kTopFamily)) g_MainFrame.FocusObject(top);
      return result;
    }
    case kMsgRestore:
      RestoreActiveList();
      return 0;
    case MSG_KEY:
      if (OnKey(mesg.iData)) return 0;
      return PegDecoratedWindow::Message(mesg);
    default:
      if (IsSignal(mesg.wType) && OnSignal(mesg)) return 0;
      return PegDecoratedWindow::Message(mesg);
  }
}

bool MacroSelectionScreen::OnSignal(const PegMessage& mesg) {
  // Each widget id owns a block of 16 signal codes. An offset of 130 from MSG_SIGNAL_FIRST, for
  // example, is id 8 (130 / 16) with signal 2 (130 % 16).
  const int32_t id = (mesg.wType - MSG_SIGNAL_FIRST) / 16;
  const int32_t signal = (mesg.wType - MSG_SIGNAL_FIRST) % 16;
  if (FamilyIndex(id) >= 0 && signal == SIGNAL_CLICKED) {
    FillMacroList(id);
    return true;
  }
  if (id != kMacroListId && id != kActiveListId) return false;
  const bool macro = id == kMacroListId;
  // Exactly one list is current after a signal from either, and Enter acts on that one.
  m_MacroListCurrent = macro;
  m_ActiveListCurrent = !macro;
  if (signal != SIGNAL_LIST_SELECT) return signal == SIGNAL_FOCUS;
  auto* row = static_cast<PegThing*>(mesg.pData);
  // A selection signal without a row is consumed and leaves the earlier selection as it was.
  if (!row) return true;
  if (macro) {
    m_SelectedMacro = row->Id();
    m_SelectedMacroItem = row;
    LoadMacroIcon(m_SelectedMacro);
    ShowMacroIcon();
  } else {
    m_SelectedActive = row->Id();
    m_SelectedActiveItem = row;
  }
  return true;
}

bool MacroSelectionScreen::OnKey(int32_t key) {
  switch (key) {
    case KEY_ENTER: OnEnter(); return true;
    case KEY_ESC: MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL)); return true;
    case KEY_F1: AddToActiveList(); return true;
    case KEY_F1 + 1: RemoveFromActiveList(); return true;
    case KEY_F1 + 2:
      ClearActiveList();
      // With the list emptied there is nothing to run, so the destructor must not post
      // kMsgRunProgram.
      m_Executed = false;
      return true;
    case KEY_F1 + 3: DuplicateInActiveList(); return true;
    // The key counts as handled even when ProgramCurrent() returns false; the action is then
    // skipped.
    case KEY_F1 + 4: if (ProgramCurrent()) ShowGraphics(); return true;
    case KEY_F1 + 5: if (ProgramCurrent()) SaveComposedProgram(); return true;
    case KEY_F1 + 7: if (ProgramCurrent()) ExecuteCycle(); return true;
    case KEY_F12:
      // The setting holds the G number itself, so it is passed as direct. Zero or less means that
      // no macro is assigned to F12.
      if (gen::Int(gen::F12_ACTIVE_MACRO) > 0) EditActiveMacroByKey(gen::Int(gen::F12_ACTIVE_MACRO), true);
      return true;
    default:
      if (key < 10001 || key > 10010) return false;
      EditActiveMacroByKey(key, false);
      return true;
  }
}

// Enter confirms the chosen macro (its form into the caller's record) or edits the active entry.
void MacroSelectionScreen::OnEnter() {
  if (m_MacroListCurrent) {
    if (m_SelectedMacro == kEmptyId || !m_MacroList->GetSelected() || !Form()) return;
    // The form is cleared before it is filled, so no values of an earlier macro survive. The
    // screen closes with OK only if the catalogue delivered the form; otherwise it stays open.
    ResetMacroForm(Form());
    if (g_MacroFormCatalogue.GetForm(Form(), m_SelectedMacro))
      MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
    return;
  }
  if (!m_ActiveListCurrent || m_SelectedActive == kEmptyId || !Form()) return;
  // A row's position doubles as the index of its record, so the widget and the main frame's list
  // must keep the same order. The "EMPTY" row is at 0 while the list has size 0, and the range
  // check rejects it.
  const int32_t i = m_ActiveList->IndexOf(m_ActiveList->GetSelected());
  if (i < 0 || i >= int32_t(g_MainFrame.GetManualList().size())) return;
  ResetMacroForm(Form());
  if (g_MacroFormCatalogue.GetForm(Form(), m_SelectedActive)) EditActiveEntry(i);
}

// Restores the soft key texts and the picture once a dialog has ended.
void MacroSelectionScreen::AfterDialog() {
  SetSoftKeys();
  ShowMacroIcon();
}

// The entry's call line in the "MACRO COMPOSED" dialog; a confirmed line marks its data set.
void MacroSelectionScreen::EditActiveEntry(int32_t index) {
  // The hosted macro window writes this frame's line: the screen may be closed while it runs.
  char line[301];
  std::snprintf(line, sizeof line, "%s", g_MainFrame.GetManualList()[size_t(index)].text);
  auto* dialog = new MacroComposedDialog(0, 35, this, m_CallerParent, line, Form(), 1, m_ProgramPath.c_str(),
                                         &m_ProgramLines, m_Machine, m_Channels);
  Presentation()->Add(dialog);
  PegPresentationManager::Watch self(this);  // the screen may be closed while the dialog runs
  const SIGNED answer = dialog->Execute();
  // If the screen is gone, no member may be touched, and the edited line is dropped.
  if (!self.Get()) return;
  g_MainFrame.FocusObject(this);
  // Any other answer leaves the record's old call line in place and saves nothing.
  if (answer == ID_OK) {
    MainFrame::ManualListRecord& r = g_MainFrame.GetManualList()[size_t(index)];
    std::snprintf(r.text, sizeof r.text, "%s", line);
    r.flag = 1;
    m_Changed = true;
    SaveActiveList();
  }
  AfterDialog();
}

// A cycle key (or F12 with its G number given directly) edits the first active entry of its macro.
void MacroSelectionScreen::EditActiveMacroByKey(int32_t code, bool direct) {
  // Cycle keys are translated to a G number first, and 0 means that the key has none.
  const int32_t g = direct ? code : IsoModule::GetCycleGNumberForKey(code);
  if (g == 0 || !Form()) return;
  auto& list = g_MainFrame.GetManualList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id != g) continue;
    ResetMacroForm(Form());
    if (g_MacroFormCatalogue.GetForm(Form(), g)) EditActiveEntry(int32_t(i));
    // Ends the search after the first match, even if its form could not be loaded. Nothing may use
    // this screen's members here, since it may have been closed during EditActiveEntry().
    return;
  }
}
