/*
 * Turns the operator's keys and tree signals into changes of the piece, and keeps three cursors in
 * agreement: the tree's, the piece's and the editor's current profile. Message sorts what arrives
 * and hands keys to Key, which picks a command by key, shift state and whether the cursor is on
 * the root. An item's id is the link between tree, profile and macro: it is looked up as a profile
 * first, then as a macro. Commands stop the drawing before they touch the piece and start a new
 * pass afterwards. Steps that close a window or open another one are mostly posted to the message
 * queue, so the current handler can return first.
 */
#include "cad/panel/CadMainPanel.h"

#include "cad/CadEditorWindow.h"
#include "cad/CadMessages.h"
#include "cad/dxf/DxfReader.h"
#include "cad/model/CadDrawingFile.h"
#include "cad/panel/CadPieceDataDialog.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"

using cad::CadMacro;
using cad::CadPiece;
using cad::CadProfile;

namespace {
// CadMainPanel::kMsgCursorMoved (168) is the node-select signal for this id, so the two values
// have to change together.
constexpr uint16_t kTreeId = 2;
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kQuestionRemoveCurrent = 345;
constexpr int32_t kQuestionDeleteUnselected = 347;
constexpr int32_t kQuestionSaveBeforeEsc = 477;
constexpr int32_t kTextProfile = 428;
constexpr int32_t kTextSaving = 383;
constexpr int32_t kTextWriteError = 1125;

// Soft keys 1 to 8 are 650 to 657 without gaps, although listed out of order. They share one
// switch with the gui::KEY_ codes, so no value may coincide with one of those.
enum Key : int32_t {
  kSoft2 = 651,
  kSoft6 = 655,
  kSoft7 = 656,
  kFirstCycleKey = 10001,
  kLastCycleKey = 10010,
  kSoft1 = 650,
  kSoft3 = 652,
  kSoft4 = 653,
  kSoft5 = 654,
  kSoft8 = 657,
  kKeyMainMenu = 659,
  kKeyNextScreen = 660,
};

// Our own 20 x 20 icons: a sheet for the file, a closed contour for a profile (filled when
// selected), a smaller one for an island, a drill mark for a macro (filled when selected).
void PaintIcon(PegThing* view, int32_t icon, int x, int y) {
  const PegColor black(PegColorBlack, PegColorBlack);
  const PegRect box(x, y, x + 19, y + 19);
  switch (icon) {
    case CadPiece::kIconFile:
      view->Rectangle(PegRect(x + 3, y + 1, x + 16, y + 18), PegColor(PegColorBlack, PegColorWhite, CF_FILL), 1);
      // Four lines of writing, at r = 5, 8, 11 and 14.
      for (int r = 5; r <= 14; r += 3) view->Line(x + 6, y + r, x + 13, y + r, black);
      break;
    case CadPiece::kIconProfile:
    case CadPiece::kIconProfileSelected: {
      const UCHAR fill = icon == CadPiece::kIconProfileSelected ? PegColorRed : PegColorWhite;
      view->Rectangle(PegRect(x + 2, y + 4, x + 17, y + 15), PegColor(PegColorBlue, fill, CF_FILL), 2);
      break;
    }
    case CadPiece::kIconIsland:
      view->Rectangle(PegRect(x + 6, y + 7, x + 13, y + 12), PegColor(PegColorDarkGreen, PegColorWhite, CF_FILL), 2);
      break;
    case CadPiece::kIconMacro:
    case CadPiece::kIconMacroSelected: {
      const UCHAR fill = icon == CadPiece::kIconMacroSelected ? PegColorRed : PegColorWhite;
      view->Rectangle(PegRect(x + 4, y + 4, x + 15, y + 15), PegColor(PegColorBlack, fill, CF_FILL), 1);
      view->Line(x + 9, y + 1, x + 9, y + 18, black);
      view->Line(x + 1, y + 9, x + 18, y + 9, black);
      break;
    }
    default:
      // An icon value without a case of its own still shows, as a plain grey square.
      view->Rectangle(box, PegColor(PegColorBlack, PegColorLightGray, CF_FILL), 1);
      break;
  }
}

// Each byte becomes the character of the same value. The step through unsigned char matters where
// char is signed: byte 0xE9 gives 233, not a negative number widened. Null gives an empty text.
std::wstring Widen(const char* s) {
  std::wstring w;
  for (const char* p = s; p && *p; ++p) w += wchar_t(static_cast<unsigned char>(*p));
  return w;
}

// The reverse of Widen for characters below 256; a higher one becomes '?', so such a text does not
// survive the round trip. Null gives an empty string.
std::string Narrow(const PEGCHAR* s) {
  std::string n;
  for (const PEGCHAR* p = s; p && *p; ++p) n += char(*p < 256 ? *p : '?');
  return n;
}
}  // namespace

CadTreeView::CadTreeView(const PegRect& rect, PegThing* owner) : TreeView(rect, kTreeId), m_Owner(owner) {}

SIGNED CadTreeView::Message(const PegMessage& mesg) {
  if (mesg.wType == gui::MSG_KEY && mesg.iData == gui::KEY_ENTER) {
    // Posted, not called, so the tree has finished with the key before the panel opens a dialog or
    // the macro window. The base class does not see Enter.
    MessageQueue()->Push(PegMessage(CadMainPanel::kMsgTreeEnter, m_Owner));
    return 0;
  }
  return TreeView::Message(mesg);
}

CadMainPanel::CadMainPanel(int x, int y, CadEditorWindow* editor, CadPiece* piece, PegThing* host)
    : PegWindow(PegRect(x, y, x + 249, y + 494), gui::FF_NONE), m_Editor(editor), m_Piece(piece), m_Host(host) {
  RemoveStatus(gui::PS_MOVEABLE | gui::PS_SIZEABLE);
  SetColor(0, PegColorLightGray);
  m_Tree = new CadTreeView(PegRect(x + 5, y + 5, x + 244, y + 489), this);
  m_Tree->SetFont(&Font13);
  m_Tree->SetIconPainter(&PaintIcon);
  // The mask has the node-select bit alone, so this is the one tree signal asked for; it arrives
  // as kMsgCursorMoved.
  m_Tree->SetSignals(uint16_t(1u << TreeView::kSignalNodeSelect));
  Add(m_Tree, false);
  m_Form = NewMacroForm();
}

// Defined here because the header only declares cad::DxfReader, and the unique_ptr to it needs the
// complete type to delete it.
CadMainPanel::~CadMainPanel() = default;

void CadMainPanel::SetFileName(const char* name, int32_t icon) {
  std::string text = name ? name : "";
  // The root's text and the piece's name both get the shortened text, so they stay equal: a name
  // of 120 characters keeps its first 100.
  if (text.size() > 100) text.resize(100);
  m_Tree->Root()->text = Widen(text.c_str());
  m_Tree->Root()->icon = icon;
  m_Piece->SetName(text.c_str());
  m_Tree->Invalidate();
}

// Besides the key texts (ids 102 to 109 for keys 0 to 7) this gives the tree the focus, so calling
// it also takes the keyboard from another window.
void CadMainPanel::SetSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(102 + k, k);
  g_MainFrame.FocusObject(m_Tree);
}

bool CadMainPanel::AtRoot() const { return m_Tree->GetCursor() == m_Tree->Root(); }

// ---- messages and keys ----

SIGNED CadMainPanel::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case kMsgCursorMoved:
      CursorMoved();
      return 0;
    case kMsgRefresh:
      // Differs from Refresh in that it also sets the current profile again from the cursor, which
      // a deletion has cleared, and does not wait for the pass to end.
      m_Editor->StopDrawing();
      m_Editor->SetFullRedraw(true);
      m_Editor->SetSelectionHighlight(true);
      SetSoftKeys();
      SyncCurrentProfile();
      m_Editor->StartDrawing();
      return 0;
    case kMsgTreeEnter:
      EnterOnTree();
      return 0;
    case kMsgMacroChosen:
      MacroChosen(mesg.lData);
      return 0;
    case kMsgMacroWindowClosed:
      MacroWindowClosed();
      return 0;
    case kMsgImportDxf:
      ImportDxfFile();
      return 0;
    case cad::MSG_FILE_CHOSEN:
    case cad::MSG_FILE_CANCELLED:
      g_MainFrame.FocusObject(m_Tree);
      if (m_FileManager) MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, m_FileManager));
      // Cleared at once, as the window is about to close; ChooseDxfFile would otherwise try to
      // show it again.
      m_FileManager = nullptr;
      if (mesg.wType == cad::MSG_FILE_CHOSEN) {
        SetSoftKeys();
        // Posted so that the import, with its busy window and dialogs, starts only after this
        // handler has returned.
        MessageQueue()->Push(PegMessage(kMsgImportDxf, this));
      } else {
        Refresh();
      }
      return 0;
    case gui::MSG_KEY:
      if (Key(mesg.iData, (mesg.lData & gui::KEY_SHIFT_FLAG) != 0)) return 0;
      return PegWindow::Message(mesg);
    default:
      return PegWindow::Message(mesg);
  }
}

// True means the key is used up, even when it had no effect here; false lets Message pass it on to
// PegWindow.
bool CadMainPanel::Key(int32_t key, bool shifted) {
  // The macro window works on the panel's text: nothing else until it hands the text back.
  if (m_MacroWindowOpen && key != kKeyNextScreen) return true;
  if (key >= kFirstCycleKey && key <= kLastCycleKey) {
    OpenMacroForm(key);
    return true;
  }
  switch (key) {
    case kKeyNextScreen: {
      PegMessage m(gui::MSG_KEY);
      m.iData = int16_t(key);
      m_Editor->Message(m);
      return true;
    }
    case kKeyMainMenu:
      g_MainFrame.SetMainMenuSoftKeys();
      return true;
    case gui::KEY_HOME:
      m_Piece->SetTreeCursor(m_Tree->Root());
      // Must come before CursorMoved, which copies the tree's cursor back into the piece and would
      // otherwise overwrite the one just set.
      m_Piece->OpenTreePath(m_Tree->Root(), *m_Tree);
      CursorMoved();
      return true;
    case gui::KEY_END:
      // With nothing below the root there is no last child to take, and back() on an empty list is
      // undefined.
      if (m_Tree->Root()->children.empty()) return true;
      // The last item directly below the root, not the last one nested inside it.
      m_Piece->SetTreeCursor(m_Tree->Root()->children.back().get());
      m_Piece->OpenTreePath(m_Piece->GetTreeCursor(), *m_Tree);
      CursorMoved();
      return true;
    case gui::KEY_TAB:
      if (!AtRoot()) MoveItem(shifted);
      return true;
    case kSoft1:
      if (AtRoot()) {
        // AddProfile does not stop the drawing itself; its callers do.
        m_Editor->StopDrawing();
        AddProfile(true);
        Refresh();
      }
      return true;
    case kSoft2:
    case gui::KEY_F12:
      if (AtRoot())
        OpenMacroSelection();
      else
        OpenSelectMacro();
      return true;
    case kSoft3:
      m_Editor->StopDrawing();
      if (shifted)
        UnselectAllProfiles();
      else
        ToggleSelection();
      Refresh();
      return true;
    case kSoft4:
      m_Editor->StopDrawing();
      InsertProfilesInMacro();
      Refresh();
      return true;
    case kSoft5: {
      PegPresentationManager::Watch self(this);  // the editor may be closed while the question runs
      if (shifted) {
        if (m_Editor->Confirm(kQuestionDeleteUnselected, kTitleWarning)) {
          m_Editor->StopDrawing();
          DeleteUnselectedProfiles();
        }
      } else if (!AtRoot() && m_Editor->Confirm(kQuestionRemoveCurrent, kTitleWarning)) {
        m_Editor->StopDrawing();
        DeleteCurrentItem();
      }
      if (!self.Get()) return true;
      g_MainFrame.FocusObject(m_Tree);
      // Sent whatever the answer was. After a deletion it is this message that gives the editor a
      // current profile again.
      MessageQueue()->Push(PegMessage(kMsgRefresh, this));
      return true;
    }
    case kSoft6:
      GenerateSelectedProfiles();
      return true;
    case kSoft7:
      GeneratePiece();
      return true;
    case kSoft8:
      if (AtRoot()) ChooseDxfFile();
      return true;
    case gui::KEY_F9:
      // While the file manager is open, F9 and Esc are swallowed, so the editor is not closed from
      // here before the file choice comes back.
      if (!m_FilePickerOpen) SaveAndClose();
      return true;
    case gui::KEY_ESC:
      if (!m_FilePickerOpen) AskBeforeLeaving();
      return true;
    default:
      return false;
  }
}

// Expects the drawing to be stopped already; returns only once the new pass has ended.
void CadMainPanel::Refresh() {
  m_Editor->SetFullRedraw(true);
  m_Editor->SetSelectionHighlight(true);
  SetSoftKeys();
  m_Editor->StartDrawing();
  m_Editor->WaitDrawing();
}

void CadMainPanel::CursorMoved() {
  m_Editor->StopDrawing();
  m_Piece->SetTreeCursor(m_Tree->GetCursor());
  SyncCurrentProfile();
  m_Editor->SetFullRedraw(true);
  m_Editor->SetSelectionHighlight(true);
  // No wait here, unlike Refresh: the next cursor step can stop this pass before it is complete.
  m_Editor->StartDrawing();
}

// Afterwards at most one of the two is set: a current profile, or a macro id other than -1. On the
// root neither is.
void CadMainPanel::SyncCurrentProfile() {
  TreeItem* cursor = m_Tree->GetCursor();
  if (!cursor || cursor == m_Tree->Root()) {
    m_Editor->SetCurrentProfile(nullptr);
    m_SelectedMacroId = -1;
  } else if (CadProfile* p = m_Piece->FindProfile(cursor->id)) {
    m_Editor->SetCurrentProfile(p);
    m_SelectedMacroId = -1;
  } else {
    // An id that is not a profile's is taken for a macro's without asking the piece: for item 7,
    // unknown to FindProfile, the macro id becomes 7.
    m_Editor->SetCurrentProfile(nullptr);
    m_SelectedMacroId = cursor->id;
  }
  // Told in every case, so that -1 also clears the macro the editor had before.
  m_Editor->SetSelectedMacroId(m_SelectedMacroId);
}

void CadMainPanel::EnterOnTree() {
  // Relies on SyncCurrentProfile having followed the cursor; a current profile means that the
  // cursor is on one.
  if (m_Editor->HasCurrentProfile()) {
    MessageQueue()->Push(PegMessage(CadEditorWindow::kMsgEditElements, m_Editor));
    return;
  }
  if (!AtRoot()) {
    m_Editor->StopDrawing();
    EditMacro();
    // With the macro window open the drawing stays stopped; if EditMacro opened none, it goes on
    // here.
    if (!m_MacroWindowOpen) m_Editor->StartDrawing();
    return;
  }
  m_Editor->StopDrawing();
  auto* dialog = new CadPieceDataDialog(100, 127, m_Host, m_Piece, m_Editor->Machine().Plane(), this);
  if (!dialog->ExecuteFor(this)) return;  // the editor may be closed while the dialog runs
  g_MainFrame.FocusObject(m_Tree);
  Refresh();
}

// ---- items ----

CadProfile* CadMainPanel::AddProfile(bool refresh) {
  // AddTreeItem is given no position, so the piece's cursor is first brought in line with the
  // tree's.
  m_Piece->SetTreeCursor(m_Tree->GetCursor());
  // Tree item, profile and node share this id, and the counter moves on only when all three exist:
  // with the counter at 12 all get 12 and the next item 13.
  const int32_t id = m_Piece->GetCounterId();
  const std::string name = Narrow(PegTextThing::LookupString(kTextProfile));
  m_Piece->AddTreeItem(id, name.c_str(), CadPiece::kIconProfile);
  CadProfile* profile = m_Piece->NewProfile(name.c_str(), id);
  m_Piece->NewNode(id, false);
  // The DXF import passes false for each chain and opens the tree path once at its end.
  if (refresh) m_Piece->OpenTreePath(m_Piece->GetTreeCursor(), *m_Tree);
  m_Piece->IncCounterId();
  return profile;
}

void CadMainPanel::ToggleSelection() {
  TreeItem* cursor = m_Tree->GetCursor();
  if (!cursor || AtRoot()) return;
  if (CadProfile* p = m_Piece->FindProfile(cursor->id)) {
    // The flag in the model and the icon in the tree are separate, so each change has to set both.
    p->SetSelected(p->GetSelected() ? 0 : 1);
    cursor->icon = p->GetSelected() ? CadPiece::kIconProfileSelected : CadPiece::kIconProfile;
  } else if (CadMacro* m = m_Piece->FindMacro(cursor->id)) {
    m->SetSelected(m->GetSelected() ? 0 : 1);
    cursor->icon = m->GetSelected() ? CadPiece::kIconMacroSelected : CadPiece::kIconMacro;
  }
  m_Tree->SelectItem(cursor);
}

void CadMainPanel::UnselectAllProfiles() {
  for (auto& item : m_Tree->Root()->children) {
    CadProfile* p = m_Piece->FindProfile(item->id);
    // Only items directly below the root are visited, and macros among them give no profile and
    // are passed over.
    if (!p || !p->GetSelected()) continue;
    p->SetSelected(0);
    item->icon = CadPiece::kIconProfile;
  }
  m_Tree->Invalidate();
}

// Every item that the model's last removal took away with it (the links of macros to a removed
// profile), not only the first.
void CadMainPanel::RemoveLastRemovedItems() {
  for (const std::string& label : m_Piece->GetLastRemoved()) {
    const std::wstring text = Widen(label.c_str());
    // Each round removes the first match, so the loop ends when no item with the label is left.
    while (TreeItem* item = m_Tree->Root()->FindText(text)) {
      // The search can return the root itself if the file name equals the label; the root must not
      // be removed.
      if (item == m_Tree->Root()) break;
      m_Piece->RemoveTreeItem(*m_Tree, item, true);
    }
  }
}

void CadMainPanel::DeleteCurrentItem() {
  TreeItem* cursor = m_Tree->GetCursor();
  if (!cursor || AtRoot()) return;
  const int32_t id = m_Piece->RemoveTreeItem(*m_Tree, cursor, false);
  // A negative id means that no item was removed, so the model is left alone too.
  if (id < 0) return;
  TreeItem* keep = m_Piece->GetTreeCursor();
  // The editor lets go of its current profile before it may be freed (the cursor brings the
  // next one back).
  m_Editor->SetCurrentProfile(nullptr);
  m_Piece->RemoveNode(id);
  // False means that the id is not a profile's, and it is then removed as a macro. Either removal
  // can take linked items with it.
  if (m_Piece->RemoveProfile(id)) {
    RemoveLastRemovedItems();
  } else {
    m_Piece->RemoveMacro(id);
    RemoveLastRemovedItems();
  }
  // The cursor stays where the removal put it, unless a removed link was that item.
  bool alive = false;
  // keep may already have been freed along with a removed link, so its address is only compared,
  // not followed, until it is found among the visible items.
  for (TreeItem* t : m_Tree->VisibleItems()) alive = alive || t == keep;
  m_Piece->SetTreeCursor(alive ? keep : m_Tree->Root());
  m_Tree->SelectItem(m_Piece->GetTreeCursor());
}

void CadMainPanel::DeleteUnselectedProfiles() {
  // Collected first and deleted afterwards, because DeleteCurrentItem removes nodes from the very
  // list walked here.
  std::vector<const CadProfile*> unselected;
  for (const auto& node : m_Piece->Nodes()) {
    const CadProfile* p = m_Piece->FindProfile(node->GetIdNode());
    // Macros drop out as null; a profile with a father is not listed in its own right.
    if (p && !p->GetSelected() && p->GetIdFather() == -1) unselected.push_back(p);
  }
  bool deleted = false;
  for (const CadProfile* p : unselected) {
    const std::wstring label = Widen(CadPiece::TreeLabel(p->GetName(), p->GetId()).c_str());
    TreeItem* item = m_Tree->Root()->FindText(label);
    if (!item || item == m_Tree->Root()) continue;
    // DeleteCurrentItem works on the tree's cursor, so each item is made the cursor first.
    m_Tree->SelectItem(item);
    DeleteCurrentItem();
    deleted = true;
  }
  // If nothing was deleted, the cursor stays where the operator had it.
  if (deleted) {
    m_Piece->SetTreeCursor(m_Tree->Root());
    m_Tree->SelectItem(m_Tree->Root());
    SyncCurrentProfile();
  }
}

void CadMainPanel::MoveItem(bool up) {
  TreeItem* cursor = m_Tree->GetCursor();
  if (!cursor || AtRoot()) return;
  // Label and id are copied because the rebuild destroys the item that cursor points to.
  const std::wstring label = cursor->text;
  const int32_t id = cursor->id;
  m_Editor->StopDrawing();
  // MoveItem is tried only when MoveNode did not move anything, so one key press moves one place
  // at most; if both refuse, the tree is not rebuilt.
  if (m_Piece->MoveNode(id, up) || m_Piece->MoveItem(id, up)) RebuildTreeAt(label);
  m_Editor->SetFullRedraw(true);
  m_Editor->StartDrawing();
}

void CadMainPanel::RebuildTreeAt(const std::wstring& label) {
  m_Tree->ClearBelowRoot();
  m_Piece->SetTreeRoot(m_Tree->Root());
  m_Piece->RebuildTree();
  // Old item pointers are void after the clearing, so the item is found again by its text; if that
  // fails, the root becomes the cursor.
  TreeItem* again = m_Tree->Root()->FindText(label);
  m_Piece->SetTreeCursor(again ? again : m_Tree->Root());
  m_Piece->OpenTreePath(m_Piece->GetTreeCursor(), *m_Tree);
}

void CadMainPanel::InsertProfilesInMacro() {
  TreeItem* cursor = m_Tree->GetCursor();
  if (!cursor || AtRoot()) return;
  CadMacro* macro = m_Piece->FindMacro(cursor->id);
  if (!macro) return;
  m_Piece->SetTreeCursor(cursor);
  // The path is opened only when AddRefProfiles reports success.
  if (m_Piece->AddRefProfiles(macro, -1, cursor->id)) m_Piece->OpenTreePath(cursor, *m_Tree);
}

// ---- saving and leaving ----

bool CadMainPanel::WriteDrawingFile() {
  m_Editor->StopDrawing();
  g_MainFrame.ShowBusyWindow(kTextSaving);
  // The cad:: is needed: without it the name would mean this member function.
  const bool written = cad::WriteDrawingFile(*m_Piece, m_Editor->GetPath().c_str());
  g_MainFrame.CloseBusyWindow(this);
  if (!written) {
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBoxNoReturn(kTitleWarning, kTextWriteError, PegTextThing::LookupString(651));
    // The panel may have gone while the message was shown; its members must not be used then.
    if (!self.Get()) return false;
    g_MainFrame.FocusObject(m_Tree);
  }
  return written;
}

void CadMainPanel::SaveAndClose() {
  PegPresentationManager::Watch self(this);
  // Closing depends on a successful write, so after a failed one the editor stays open with the
  // drawing. The write has to come first, as the panel can disappear during its error message.
  if (WriteDrawingFile() && self.Get()) MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, m_Editor));
}

void CadMainPanel::AskBeforeLeaving() {
  PegPresentationManager::Watch self(this);
  const bool save = m_Editor->Confirm(kQuestionSaveBeforeEsc, kTitleWarning);
  // Checked before the answer is looked at, since both ways on use the panel's members.
  if (!self.Get()) return;
  if (!save) {
    // Answering no closes the editor without writing the file.
    MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, m_Editor));
    return;
  }
  SaveAndClose();
}
