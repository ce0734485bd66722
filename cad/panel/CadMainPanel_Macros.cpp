// The main panel's machining macros: a cycle key or the macro selection screen opens the macro
// window on a cycle's form; the call it hands back becomes a top-level macro (tied to the
// profiles it was added for) or an under-macro of the macro under the cursor; Enter on a macro
// edits its call. Every change of the piece runs with the drawing stopped.
#include <cstdio>
#include <cstring>

#include "cad/CadEditorWindow.h"
#include "cad/generator/CadIsoGenerator.h"
#include "cad/panel/CadDialogs.h"
#include "cad/panel/CadMainPanel.h"
#include "iso/IsoModule.h"
#include "macros/MacroFormCatalogue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/TextTables.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"

using cad::CadMacro;
using cad::CadPiece;
using cad::CadProfile;

namespace {
// Shown when the catalogue has no short name for the cycle, so that a macro's tree item is never
// left without a label.
constexpr int32_t kTextMacro = 427;
constexpr int32_t kMacroWindowKind = 2;  // the CAD editor's calls
// A label of up to 16 characters stays whole. A longer one keeps its first 12 and gets "...", so
// 17 characters become 15.
constexpr size_t kLabelLimit = 16, kLabelKeep = 12;

// Characters below 256 keep their code as one byte and the others become '?', so the result has as
// many bytes as the label has characters.
std::string Narrow(const std::wstring& s) {
  std::string n;
  for (wchar_t c : s) n += char(c < 256 ? c : '?');
  return n;
}

bool IsPattern(int32_t g) { return g >= 169 && g <= 172; }
}  // namespace

// Takes the G number out of the call and looks up its short name. The returned text id stands for
// the full name even when the label was shortened. A null call is read as an empty one, and label
// may be null when just the id is wanted.
int32_t CadMainPanel::MacroLabel(const char* iso, std::wstring* label) const {
  const int32_t g = cad::CadIsoGenerator::ParseGNumber(iso ? iso : "");
  int32_t id = g_MacroFormCatalogue.GetShortNameTextId(g);
  if (id == gui::TEXT_EMPTY) id = kTextMacro;
  std::wstring text = PegTextThing::LookupString(id);
  if (text.size() > kLabelLimit) text = text.substr(0, kLabelKeep) + L"...";
  if (label) *label = text;
  return id;
}

// MacroWindowClosed passes m_MacroText itself as iso, so the buffer may be emptied only after
// AddMacroItem has used it. Away from the root nothing is added, but the text is dropped all the
// same.
void CadMainPanel::InsertMacroAtRoot(const char* iso) {
  if (AtRoot()) {
    std::wstring label;
    const int32_t id = MacroLabel(iso, &label);
    AddMacroItem(iso, label, id);
  }
  m_MacroText[0] = '\0';
}

void CadMainPanel::InsertUnderMacro(const char* iso) {
  TreeItem* cursor = m_Tree->GetCursor();
  // AddUnderMacroItem takes the father from the piece's tree cursor, so the cursor has to be
  // stored there first.
  m_Piece->SetTreeCursor(cursor);
  CadMacro* macro = cursor ? m_Piece->FindMacro(cursor->id) : nullptr;
  if (!macro) return;
  if (macro->GetIdFather() != -1) return;  // sub-macros have no sub-macros
  std::wstring label;
  const int32_t id = MacroLabel(iso, &label);
  AddUnderMacroItem(iso, label, id);
}

// The macro at the front of the machining order, its item the root's first child.
void CadMainPanel::AddMacroItem(const char* iso, const std::wstring& label, int32_t) {
  // The macro, its node and its tree item share this one id, which is how FindMacro gets from a
  // tree item to its macro. The counter moves on only at the end, when all three exist.
  const int32_t id = m_Piece->GetCounterId();
  const std::string title = Narrow(label);
  CadMacro* macro = m_Piece->NewMacro(title.c_str(), id, true);
  m_Piece->NewNode(id, true);
  const std::string text = CadPiece::TreeLabel(title, id);
  // Kept for LinkNewMacro, which selects this item and ties its macro to the profiles.
  m_NewMacroNode = m_Tree->Root()->Prepend(std::wstring(text.begin(), text.end()), id, CadPiece::kIconMacro);
  macro->SetTitle(title.c_str());
  macro->SetIsoText(iso);
  m_Piece->SetTreeCursor(m_Tree->Root());
  m_Piece->OpenTreePath(m_Tree->Root(), *m_Tree);
  m_Piece->IncCounterId();
}

// The father is the macro at the piece's tree cursor, as set by InsertUnderMacro. Without one
// nothing is added and no id is used up.
void CadMainPanel::AddUnderMacroItem(const char* iso, const std::wstring& label, int32_t) {
  TreeItem* cursor = m_Piece->GetTreeCursor();
  CadMacro* father = cursor ? m_Piece->FindMacro(cursor->id) : nullptr;
  if (!father) return;
  const int32_t id = m_Piece->GetCounterId();
  const std::string title = Narrow(label);
  m_NewMacroNode = m_Piece->AddTreeItem(id, title.c_str(), CadPiece::kIconMacro);
  CadMacro* under = father->NewUnderMacro(id, title.c_str());
  // A father id other than -1 marks the macro as an under-macro. InsertUnderMacro and
  // EditPatternMacro test it to turn such a macro away.
  under->SetIdFather(father->GetId());
  under->SetIsoText(iso);
  m_Piece->OpenTreePath(cursor, *m_Tree);
  m_Piece->IncCounterId();
}

// Second half of adding a macro through OpenSelectMacro: it needs the item that the insertion left
// in m_NewMacroNode, and does nothing if the insertion was refused.
void CadMainPanel::LinkNewMacro() {
  if (!m_NewMacroNode) return;
  CadMacro* macro = m_Piece->FindMacro(m_NewMacroNode->id);
  if (!macro) return;
  m_Tree->SelectItem(m_NewMacroNode);
  m_Piece->SetTreeCursor(m_NewMacroNode);
  if (m_Piece->CountSelectedProfiles() == 0) {
    // With no profile selected, the macro goes to the profile that was under the cursor when
    // OpenSelectMacro ran; -1 means none was noted.
    if (m_ProfileIdForMacro != -1) m_Piece->AddRefProfiles(macro, m_ProfileIdForMacro, macro->GetId());
  } else {
    // Profiles are selected, so -1 is passed in place of a single profile's id.
    m_Piece->AddRefProfiles(macro, -1, macro->GetId());
  }
  macro->SetSelected(1);
  m_NewMacroNode->icon = CadPiece::kIconMacroSelected;
  m_Piece->OpenTreePath(m_NewMacroNode, *m_Tree);
}

// The form is shared by all macro operations of the panel, so it is reset before the values of
// cycle g are loaded. The callers open no window when this returns false.
bool CadMainPanel::LoadMacroForm(int32_t g) {
  ResetMacroForm(m_Form.get());
  return g_MacroFormCatalogue.GetForm(m_Form.get(), g);
}

// The macro screens' arguments: the panel's form (and its line, when given) in the editor's window,
// the panel their opener.
ScreenArgs CadMainPanel::MacroArgs(MacroScreenArgs& macro, char* line) {
  // args.service points to the caller's macro object, which must therefore outlive the use of the
  // returned arguments.
  macro.line = line;
  macro.form = m_Form.get();
  ScreenArgs args;
  args.parent = m_Host;
  args.opener = this;
  args.service = &macro;
  return args;
}

void CadMainPanel::OpenMacroWindow() {
  if (screens::LiveCount("program.macro_window") != 0) return;
  MacroScreenArgs macro;
  ScreenArgs args = MacroArgs(macro, m_MacroText);
  args.values[0] = kMacroWindowKind;
  // Set before the window opens and taken back if opening fails.
  m_MacroWindowOpen = 1;
  if (!screens::Open("program.macro_window", args)) m_MacroWindowOpen = 0;
}

// The cursor decides where the new call will go: at the root it becomes a top-level macro, on a
// macro an under-macro, and anywhere else the key is ignored.
void CadMainPanel::OpenMacroForm(int32_t key) {
  TreeItem* cursor = m_Tree->GetCursor();
  m_Piece->SetTreeCursor(cursor);
  m_EditedMacro = cursor ? m_Piece->FindMacro(cursor->id) : nullptr;
  const bool root = AtRoot();
  if (!root && !m_EditedMacro) return;
  m_UnderMacroMode = root ? 0 : 1;
  const int32_t g = IsoModule::GetCycleGNumberForKey(key);
  // A key without a cycle gives 0. The mode is cleared on the way out so that a later macro is not
  // taken for an under-macro.
  if (g == 0 || !LoadMacroForm(g)) {
    m_UnderMacroMode = 0;
    return;
  }
  // If the window closes without handing back a call, the text is still empty and
  // MacroWindowClosed inserts nothing.
  m_MacroText[0] = '\0';
  OpenMacroWindow();
}

void CadMainPanel::OpenMacroSelection() {
  MacroScreenArgs macro;
  ScreenArgs args = MacroArgs(macro, nullptr);
  ResetMacroForm(m_Form.get());
  PegPresentationManager::Watch self(this);  // the editor may be closed while the list runs
  const SIGNED answer = screens::Run("program.macro_selection", args, this);
  if (!self.Get()) return;
  g_MainFrame.FocusObject(m_Tree);
  // The answer is posted to the panel's own queue, so the macro window is opened from a later
  // message and not from inside this call.
  MessageQueue()->Push(PegMessage(kMsgMacroChosen, this, 0, answer));
}

void CadMainPanel::MacroChosen(int32_t result) {
  if (result != gui::ID_OK) {
    m_UnderMacroMode = 0;
    m_Editor->StopDrawing();
    Refresh();
    return;
  }
  // A pattern does not go under another macro.
  if (m_UnderMacroMode && !m_MacroEditMode && IsPattern(cad::CadIsoGenerator::ParseGNumber(m_Form->name))) {
    // For example, G170 chosen for an under-macro ends here: the state is reset and the drawing
    // restarted without a macro window.
    m_Editor->StopDrawing();
    ResetMacroState();
    RestartAfterMacro();
    return;
  }
  m_MacroText[0] = '\0';
  OpenMacroWindow();
}

// Needs something to machine: either selected profiles or a cursor on a profile with elements. In
// the second case the profile's id is noted for LinkNewMacro.
void CadMainPanel::OpenSelectMacro() {
  TreeItem* cursor = m_Tree->GetCursor();
  if (m_Piece->CountSelectedProfiles() == 0) {
    const CadProfile* p = cursor ? m_Piece->FindProfile(cursor->id) : nullptr;
    if (!p || p->Elements().empty()) return;
    m_ProfileIdForMacro = p->GetId();
  }
  m_MacroAdding = 1;
  int32_t g = 163;
  // The dialog works on g through its address, and the value left there picks the form loaded
  // below.
  auto* dialog = new SelectMacroDialog(200, 190, &g);
  SIGNED answer = 0;
  if (!dialog->ExecuteFor(this, &answer)) return;
  g_MainFrame.FocusObject(m_Tree);
  m_Editor->StopDrawing();
  if (answer != gui::ID_OK) {
    m_MacroAdding = 0;
    m_ProfileIdForMacro = -1;
    m_NewMacroNode = nullptr;
    m_Editor->SetFullRedraw(true);
    m_Editor->SetSelectionHighlight(false);
    SetSoftKeys();
    m_Editor->StartDrawing();
    m_Editor->WaitDrawing();
    return;
  }
  // InsertMacroAtRoot adds a macro only at the root, so the tree is taken there before the window
  // opens.
  m_Piece->SetTreeCursor(m_Tree->Root());
  m_Piece->OpenTreePath(m_Tree->Root(), *m_Tree);
  SyncCurrentProfile();
  m_MacroText[0] = '\0';
  if (LoadMacroForm(g)) OpenMacroWindow();
  m_Editor->StartDrawing();
}

// A new call is inserted, an edited one replaces the text of m_EditedMacro, and an empty text
// changes no macro. The state is reset last because the steps before it depend on the mode flags,
// m_NewMacroNode and m_ProfileIdForMacro.
void CadMainPanel::MacroWindowClosed() {
  m_Editor->StopDrawing();
  if (!m_MacroEditMode && m_MacroText[0]) {
    if (!m_UnderMacroMode)
      InsertMacroAtRoot(m_MacroText);
    else
      InsertUnderMacro(m_MacroText);
    if (m_MacroAdding) LinkNewMacro();
  } else if (m_MacroEditMode && m_MacroText[0] && m_EditedMacro) {
    m_EditedMacro->SetIsoText(m_MacroText);
  }
  ResetMacroState();
  RestartAfterMacro();
}

void CadMainPanel::EditMacro() {
  TreeItem* cursor = m_Tree->GetCursor();
  CadMacro* macro = cursor ? m_Piece->FindMacro(cursor->id) : nullptr;
  if (!macro || screens::LiveCount("program.macro_window") != 0) return;
  // The window gets the present call in the same buffer through which it hands back the changed
  // one.
  std::snprintf(m_MacroText, sizeof m_MacroText, "%s", macro->GetIsoText().c_str());
  if (!LoadMacroForm(cad::CadIsoGenerator::ParseGNumber(m_MacroText))) {
    m_MacroText[0] = '\0';
    return;
  }
  m_EditedMacro = macro;
  m_MacroEditMode = 1;
  OpenMacroWindow();
}

void CadMainPanel::ResetMacroState() {
  m_ProfileIdForMacro = -1;
  m_MacroAdding = 0;
  m_NewMacroNode = nullptr;
  m_MacroWindowOpen = m_UnderMacroMode = m_MacroEditMode = 0;
  m_EditedMacro = nullptr;
  m_MacroText[0] = '\0';
}

// Expects the drawing to be stopped already, as MacroChosen and MacroWindowClosed do before
// calling it.
void CadMainPanel::RestartAfterMacro() {
  m_Editor->SetFullRedraw(true);
  m_Editor->SetSelectionHighlight(false);
  SetSoftKeys();
  SyncCurrentProfile();
  m_Editor->StartDrawing();
}

// ---- operations no key reaches ----

CadProfile* CadMainPanel::AddIsland() {
  TreeItem* cursor = m_Tree->GetCursor();
  CadProfile* profile = cursor && !AtRoot() ? m_Piece->FindProfile(cursor->id) : nullptr;
  // Only a top-level profile (father id -1) can take an island, so islands do not nest.
  if (!profile || profile->GetIdFather() != -1) return nullptr;
  m_Editor->StopDrawing();
  m_Piece->SetTreeCursor(cursor);
  const int32_t id = m_Piece->GetCounterId();
  CadProfile* island = profile->NewIsland(id);
  m_Piece->AddTreeItem(id, island->GetName().c_str(), CadPiece::kIconIsland);
  m_Piece->OpenTreePath(cursor, *m_Tree);
  m_Piece->IncCounterId();
  Refresh();
  return island;
}

void CadMainPanel::EditPatternMacro() {
  TreeItem* cursor = m_Tree->GetCursor();
  CadMacro* macro = cursor ? m_Piece->FindMacro(cursor->id) : nullptr;
  if (!macro || macro->GetIdFather() != -1) return;
  const int32_t g = cad::CadIsoGenerator::ParseGNumber(macro->GetIsoText());
  // Of the patterns, 170 to 172 are taken here; 169 is not.
  if (g < 170 || g > 172) return;
  m_Piece->SetTreeCursor(cursor);
  m_EditedMacro = macro;
  m_UnderMacroMode = 1;
  OpenMacroSelection();
}

void CadMainPanel::MarkMacroProfiles() {
  TreeItem* cursor = m_Tree->GetCursor();
  const CadMacro* macro = cursor ? m_Piece->FindMacro(cursor->id) : nullptr;
  if (!macro) return;
  m_Editor->StopDrawing();
  m_Editor->SetSelectedMacroId(macro->GetId());
  m_Editor->SetFullRedraw(true);
  // The highlight stays on until RestartAfterMacro or a cancelled OpenSelectMacro switches it off.
  m_Editor->SetSelectionHighlight(true);
  m_Editor->StartDrawing();
  m_Editor->WaitDrawing();
}
