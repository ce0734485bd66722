// The editor window's working states (main panel, element drawing, element panel), its soft-key
// pages and the element commands of its keys. GUI thread; every change of the model or of a flag
// the pass reads is made between StopDrawing and StartDrawing.
#include "cad/CadEditorWindow.h"
#include "cad/panel/CadElementPanel.h"
#include "cad/panel/CadMainPanel.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/TextTables.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"

using cad::CadElement;
using cad::CadProfile;

namespace {
constexpr int32_t kTitleEditGraphics = 638;
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTextFileExisting = 982;
constexpr int32_t kTextErrorFileOpening = 983;
constexpr int32_t kQuestionRemoveSelected = 346;

// Soft-key pages, keys 1 to 8.
using gui::TEXT_EMPTY;
// Entry k labels soft key k + 1. The empty entries agree with ElementKey: key 7 has no command
// there, and in intersection mode keys 5 to 8 do nothing.
constexpr int32_t kElementKeys[8] = {85, 87, 89, 92, 97, 94, TEXT_EMPTY, 100};
constexpr int32_t kIntersectionKeys[8] = {85, 87, 90, 93, TEXT_EMPTY, TEXT_EMPTY, TEXT_EMPTY, TEXT_EMPTY};
constexpr int32_t kProfileCreationKeys[8] = {86, 88, 91, TEXT_EMPTY, 95, TEXT_EMPTY, TEXT_EMPTY, 101};

enum Key : int32_t {
  kSoft1 = 650,
  kSoft2,
  kSoft3,
  kSoft4,
  kSoft5,
  kSoft6,
  kSoft7,
  kSoft8,
  kKeyMainMenu = 659,
  kKeyNextScreen = 660,
};
constexpr int32_t kMainPanelWidth = 550;
constexpr int32_t kFullWidth = 800;
}  // namespace

SIGNED CadEditorWindow::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      PegWindow::Message(mesg);
      OnShow();
      return 0;
    case gui::MSG_CURRENT:
      OnCurrent();
      return 0;
    case gui::MSG_CLOSE:
      // The pass is stopped while the window is still whole; only then is the close passed on to
      // the base class.
      StopDrawing();
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case kMsgMainPanel:
      ShowMainPanel();
      return 0;
    case kMsgRepaint:
      // Lowered before the new pass starts, so a Draw from here on posts a repaint of its own.
      m_RepaintPosted = false;
      StopDrawing();
      // The background has covered the grid and the box too, so drawing the elements alone would
      // not be enough.
      m_DrawState.fullRedraw = true;
      StartDrawing();
      return 0;
    case kMsgEditElements:
      EditElements();
      return 0;
    case kMsgElementPanelDone:
      ElementPanelDone();
      return 0;
    case gui::MSG_KEY:
      // View keys are tried first, in whatever mode the editor is, and never reach ElementKey.
      if (ViewKey(mesg.iData)) return 0;
      ElementKey(mesg.iData, (mesg.lData & gui::KEY_SHIFT_FLAG) != 0);
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

// ---- working states ----

void CadEditorWindow::OnShow() {
  g_MainFrame.RegisterScreen(this, kTitleEditGraphics, kElementKeys[0], kElementKeys[1], kElementKeys[2],
                             kElementKeys[3], kElementKeys[4], kElementKeys[5], kElementKeys[6],
                             kElementKeys[7]);
  PegPresentationManager::Watch self(this);  // the editor may be closed while a box runs
  // Any mode but 9 stands for a new drawing, so a file already under that name is refused with a
  // warning and the editor closes.
  if (m_Mode != 9 && DrawingFileExists()) {
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextFileExisting, this, nullptr);
    // Posted and not called directly, because the window is still inside its own show message.
    if (self.Get()) MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
    return;
  }
  if (m_ReadFailed) {
    // Lowered before the box runs, so the warning comes once. The editor then goes on with
    // whatever the read put into the piece.
    m_ReadFailed = false;
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextErrorFileOpening, this, nullptr);
    if (!self.Get()) return;
  }
  m_Piece->RebuildTree();
  m_Piece->OpenTreePath(m_Piece->GetTreeRoot(), m_MainPanel->Tree());
  // Every start begins on the main panel.
  MessageQueue()->Push(PegMessage(kMsgMainPanel, this));
}

// Takes the editor up again in the mode it was left in. Without a mode it goes to the main panel,
// and no pass is started here because ShowMainPanel starts one itself.
void CadEditorWindow::OnCurrent() {
  StopDrawing();
  m_DrawState.fullRedraw = true;
  m_DrawState.selectionHighlight = true;
  if (m_IntersectionMode) {
    StartDrawing();
    SetIntersectionKeys();
  } else if (m_ProfileCreation) {
    StartDrawing();
    SetKeys(kProfileCreationKeys);
  } else {
    MessageQueue()->Push(PegMessage(kMsgMainPanel, this));
  }
}

void CadEditorWindow::SetOriginX(int32_t x) {
  // Both views move together, so the grid stays in line with the drawing. The rows are left as the
  // constructor set them.
  m_MainView.SetScreenOrigin(x, m_MainView.GetScreenOriginY());
  m_GridView.SetScreenOrigin(x, m_GridView.GetScreenOriginY());
}

void CadEditorWindow::ShowMainPanel() {
  StopDrawing();
  m_DrawWidth = kMainPanelWidth;
  m_Viewport.SetWidth(m_DrawWidth);
  // The drawing is centred in the part left of the panel: column 275 here, against 400 at full
  // width in EditElements.
  SetOriginX(kMainPanelWidth / 2);
  m_DrawState.mainPanelShown = true;
  m_SavedWholePieceView = m_DrawState.wholePieceView;
  m_DrawState.wholePieceView = true;
  StartDrawing();
  // The pass has to end before the profiles are named, because the naming runs on this thread
  // right after it. This wait lets the pass complete, where StopDrawing would cut it short.
  WaitDrawing();
  m_MainPanel->NameCircleProfiles();
  // The message can arrive while the panel is already shown, and it must not be added twice.
  if (m_MainPanel->Parent() != this) Add(m_MainPanel);
  m_MainPanel->SetSoftKeys();
}

void CadEditorWindow::EditElements() {
  StopDrawing();
  m_DrawState.fullRedraw = true;
  m_DrawState.selectionHighlight = true;
  if (m_MainPanel->Parent() == this) Remove(m_MainPanel);
  g_MainFrame.ShowScreen(this);
  m_DrawWidth = kFullWidth;
  m_Viewport.SetWidth(m_DrawWidth);
  SetOriginX(kFullWidth / 2);
  // A position behind the last element stands for no current element. It stays so when no element
  // is selected, and AddElement then appends.
  m_CurrentElement = m_CurrentProfile ? m_CurrentProfile->Elements().size() : 0;
  if (m_CurrentProfile) {
    const auto& elements = m_CurrentProfile->Elements();
    for (size_t i = 0; i < elements.size(); ++i)
      if (elements[i]->GetIsSelect()) {
        // The first selected element becomes the current one; further selected elements are not
        // looked at.
        m_CurrentElement = i;
        break;
      }
  }
  m_DrawState.mainPanelShown = false;
  m_DrawState.wholePieceView = false;
  StartDrawing();
}

void CadEditorWindow::OpenElementPanel() {
  // May be null; the panel then gets no element and type -1. No pass is started in this method:
  // its callers run it between their own stop and start, and their start draws with the narrowed
  // width.
  CadElement* e = CurrentElement();
  // The panel lies over the drawing's right columns: passes keep left of it while it is open,
  // the views unmoved.
  StopDrawing();
  // The difference is the panel's left edge within the window: the constructor places it at x +
  // 580, which gives a width of 580.
  m_Viewport.SetWidth(m_ElementPanel->mReal.wLeft - mReal.wLeft);
  // While this is set, ElementKey leaves the element commands alone, so the model does not change
  // under the open panel.
  m_ElementPanelOpen = true;
  m_ElementPanel->HideRows();
  m_ElementPanel->ClearFields();
  m_ElementPanel->SetElement(e);
  m_ElementPanel->ShowElementType(e ? e->GetType() : -1);
  if (m_ElementPanel->Parent() != this) Add(m_ElementPanel);
  m_ElementPanel->SetPasteSoftKeys();
  g_MainFrame.FocusObject(m_ElementPanel);
  m_ElementPanel->FocusFirstField();
  m_ElementPanel->DrawTypePicture();
}

void CadEditorWindow::ElementPanelDone() {
  StopDrawing();
  m_ElementPanelOpen = false;
  // Back to the width of the present state, which OpenElementPanel left untouched in m_DrawWidth.
  m_Viewport.SetWidth(m_DrawWidth);
  if (m_ElementPanel->Parent() == this) Remove(m_ElementPanel);
  g_MainFrame.ShowScreen(this);
  // Set after ShowScreen, so the intersection labels are the ones that remain.
  if (m_IntersectionMode) SetIntersectionKeys();
  StartDrawing();
}

void CadEditorWindow::SetKeys(const int32_t (&keys)[8]) {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(keys[k], k);
}

void CadEditorWindow::SetIntersectionKeys() { SetKeys(kIntersectionKeys); }

// ---- keys ----

bool CadEditorWindow::ViewKey(int32_t key) {
  // This first switch only sorts out the other keys, so that they do not interrupt a running pass.
  // The second one does the work between stop and start.
  switch (key) {
    case gui::KEY_HOME: case gui::KEY_PAGE_UP: case gui::KEY_PAGE_DOWN:
    case gui::KEY_UP: case gui::KEY_DOWN: case gui::KEY_LEFT: case gui::KEY_RIGHT:
      break;
    default:
      return false;
  }
  StopDrawing();
  switch (key) {
    // Drops the translation too, so the centring done when the file was read is lost as well.
    case gui::KEY_HOME: ResetViews(); break;
    case gui::KEY_PAGE_UP: ZoomIn(); break;
    case gui::KEY_PAGE_DOWN: ZoomOut(); break;
    case gui::KEY_UP: PanUp(); break;
    case gui::KEY_DOWN: PanDown(); break;
    case gui::KEY_LEFT: PanLeft(); break;
    case gui::KEY_RIGHT: PanRight(); break;
    default: break;
  }
  StartDrawing();
  return true;
}

bool CadEditorWindow::ElementKey(int32_t key, bool shifted) {
  const bool profile = m_CurrentProfile != nullptr;
  const bool elements = profile && !m_CurrentProfile->Elements().empty();
  // The plain element drawing, with neither of the two modes on. Connection, chamfer, tangent and
  // the way into intersection mode are offered only here.
  const bool drawing = !m_IntersectionMode && !m_ProfileCreation;
  // Each command changes the model or a flag the pass reads: no pass runs meanwhile.
  auto command = [this](auto&& fn) {
    // ReverseProfile, IntersectConstructionElements and CopyElement stop and start the pass
    // themselves, so the cases below call them without this wrapper.
    StopDrawing();
    fn();
    StartDrawing();
  };
  // Line and Arc: in intersection mode only while fewer than two construction elements exist.
  auto addCounted = [&](int32_t type) {
    if (!profile) return;
    if (m_IntersectionMode) {
      if (m_IntersectionCount >= 2) return;
      // Counted before the element exists. Deleting a construction element lowers the count again,
      // and leaving the mode sets it to 0.
      ++m_IntersectionCount;
    }
    command([&] { AddElement(type); });
  };
  // This key and the next stand before the panel test, so they work with a panel open too.
  if (key == kKeyMainMenu) {
    g_MainFrame.SetMainMenuSoftKeys();
    return true;
  }
  if (key == kKeyNextScreen) {
    g_MainFrame.SwitchToNextScreen(this);
    return true;
  }
  // The panels take their own keys.
  if (m_DrawState.mainPanelShown || m_ElementPanelOpen) return false;
  switch (key) {
    case kSoft1:
      if (m_ProfileCreation) {
        // CurrentElement can be null although the profile has elements, when the position stands
        // behind the last one.
        if (elements && CurrentElement())
          command([&] {
            CurrentElement()->ToggleSolution();
            CurrentElement()->SetIsChangeSolution(1);
          });
      } else {
        addCounted(cad::kLine);
      }
      return true;
    case kSoft2:
      if (m_ProfileCreation) {
        if (elements) command([&] { ToggleStartElement(); });
      } else {
        addCounted(cad::kArc);
      }
      return true;
    case kSoft3:
      if (m_ProfileCreation)
        ReverseProfile();
      else if (m_IntersectionMode)
        CopyElement();
      else if (profile)
        command([&] { AddElement(cad::kConnection); });
      return true;
    case kSoft4:
      if (m_IntersectionMode)
        IntersectConstructionElements();
      else if (drawing && profile)
        command([&] { AddElement(cad::kChamfer); });
      return true;
    case kSoft5:
    case 'T':
    case 't':
      if (m_ProfileCreation)
        command([&] { m_DrawState.elementMarks = !m_DrawState.elementMarks; });
      else if (drawing && profile)
        command([&] { AddElement(cad::kTangent); });
      return true;
    case kSoft6:
      if (drawing) command([&] { EnterIntersectionMode(); });
      return true;
    case kSoft8:
      // The same key enters and leaves profile creation.
      if (profile && !m_IntersectionMode) command([&] { ToggleProfileCreation(); });
      return true;
    case 'S':
    case 's':
      if (profile && !m_IntersectionMode && elements && CurrentElement())
        command([&] {
          CurrentElement()->ToggleSolution();
          CurrentElement()->SetIsChangeSolution(1);
        });
      return true;
    case gui::KEY_ENTER:
      if (profile && !m_ProfileCreation && CurrentElement()) command([&] { OpenElementPanel(); });
      return true;
    case gui::KEY_DELETE:
      if (profile && !m_ProfileCreation && CurrentElement()) {
        // The question runs modally and the editor may be closed meanwhile. The watch tells
        // whether this window still exists before any member is touched.
        PegPresentationManager::Watch self(this);
        const bool yes = Confirm(kQuestionRemoveSelected, kTitleWarning);
        if (!self.Get()) return true;
        g_MainFrame.ShowScreen(this);
        // ShowScreen comes first here as well, so that the labels of the intersection mode are not
        // lost after the question.
        if (m_IntersectionMode) SetIntersectionKeys();
        // The pass is stopped only on a yes. DeleteCurrentElement looks the element up again, so
        // no pointer is carried across the question.
        if (yes) command([&] { DeleteCurrentElement(); });
      }
      return true;
    case gui::KEY_TAB:
      // Tab moves forwards and Shift+Tab backwards.
      if (profile) command([&] { SelectNextElement(shifted); });
      return true;
    case gui::KEY_F9:
      if (m_ProfileCreation) {
        command([&] {
          m_DrawState.wholePieceView = !m_DrawState.wholePieceView;
          m_ProfileCreation = false;
        });
        // Posted, so the panel is built up after this key has been dealt with; ShowMainPanel then
        // stops the pass just started and sets its own flags.
        MessageQueue()->Push(PegMessage(kMsgMainPanel, this));
      } else if (m_IntersectionMode) {
        command([&] { LeaveIntersectionMode(true); });
      } else {
        MessageQueue()->Push(PegMessage(kMsgMainPanel, this));
      }
      return true;
    case gui::KEY_ESC:
      // Gives the found points up and restores the earlier ones. Outside the intersection mode the
      // key is taken without effect.
      if (m_IntersectionMode) command([&] { LeaveIntersectionMode(false); });
      return true;
    default:
      return false;
  }
}

// ---- modes ----

void CadEditorWindow::EnterIntersectionMode() {
  m_IntersectionMode = true;
  // Copies of both points as they were on entry, which LeaveIntersectionMode(false) puts back.
  m_Points.p1Backup = m_Points.p1;
  m_Points.p2Backup = m_Points.p2;
  // The whole-piece view is off during the mode and returns to this value on leaving.
  m_SavedWholePieceView = m_DrawState.wholePieceView;
  m_DrawState.wholePieceView = false;
  SetIntersectionKeys();
}

void CadEditorWindow::LeaveIntersectionMode(bool accept) {
  if (accept) {
    AcceptPoints();
  } else {
    m_Points.p1 = m_Points.p1Backup;
    m_Points.p2 = m_Points.p2Backup;
  }
  // The construction elements go whether the points are accepted or not: they serve only to find
  // the points.
  ClearIntersectionElements();
  m_IntersectionMode = false;
  m_DrawState.wholePieceView = m_SavedWholePieceView;
  g_MainFrame.ShowScreen(this);
}

void CadEditorWindow::ClearIntersectionElements() {
  if (!m_CurrentProfile) {
    m_IntersectionCount = 0;
    return;
  }
  CadProfile& p = *m_CurrentProfile;
  // Every mark is cleared first, so that Highlight below leaves exactly one element selected.
  for (const auto& e : p.Elements()) e->SetIsSelect(0);
  int32_t removed = 0;
  // The index moves on only when nothing was removed, because a removal pulls the next element
  // into the same place. With A, S1, S2, where both S are skip elements, S1 goes at index 1, then
  // S2 at index 1 again. It ends after two, the most the mode lets the user add.
  for (size_t i = 0; i < p.Elements().size() && removed < 2;) {
    if (p.Elements()[i]->GetIsSkip()) {
      p.RemoveElement(p.Elements()[i]->GetId());
      ++removed;
    } else {
      ++i;
    }
  }
  m_CurrentElement = p.Elements().size();
  if (!p.Elements().empty()) {
    // The last remaining element becomes current; an emptied profile leaves the position at 0,
    // where CurrentElement gives null.
    m_CurrentElement = p.Elements().size() - 1;
    Highlight();
  }
  m_IntersectionCount = 0;
}

void CadEditorWindow::ToggleProfileCreation() {
  m_ProfileCreation = !m_ProfileCreation;
  if (m_ProfileCreation) {
    // Both flags are set outright and not toggled, because soft key 5 may have changed the marks
    // during the mode.
    m_DrawState.elementMarks = false;
    m_DrawState.wholePieceView = true;
    SetKeys(kProfileCreationKeys);
  } else {
    m_DrawState.elementMarks = true;
    m_DrawState.wholePieceView = false;
    g_MainFrame.ShowScreen(this);
  }
}

void CadEditorWindow::CopyElement() {
  CadElement* current = CurrentElement();
  // Tested before the count goes up, so a refused copy does not use up one of the two places.
  if (m_IntersectionCount >= 2 || !m_CurrentProfile || !current) return;
  const int32_t type = current->GetType();
  // Only lines and arcs can be copied; lowering the pending flag keeps the next AddElement from
  // copying by mistake.
  if (type != cad::kLine && type != cad::kArc) {
    m_CopyPending = false;
    return;
  }
  ++m_IntersectionCount;
  StopDrawing();
  // Tells AddElement to fill the new element from the current one; it lowers the flag once the
  // copy is made.
  m_CopyPending = true;
  AddElement(type);
  StartDrawing();
}

// ---- elements ----

CadElement* CadEditorWindow::CurrentElement() const {
  // Covers the empty profile too: position 0 is then already behind the last element.
  if (!m_CurrentProfile || m_CurrentElement >= m_CurrentProfile->Elements().size()) return nullptr;
  return m_CurrentProfile->Elements()[m_CurrentElement].get();
}

size_t CadEditorWindow::SelectElementById(int32_t id) const {
  if (!m_CurrentProfile) return 0;
  const auto& elements = m_CurrentProfile->Elements();
  for (size_t i = 0; i < elements.size(); ++i)
    if (elements[i]->GetId() == id) return i;
  // An unknown id gives the position behind the last, for which CurrentElement returns null.
  return elements.size();
}

// The mark is drawn by the pass that the command starts (selected elements of the current
// profile in the selected style).
void CadEditorWindow::Highlight() {
  if (CadElement* e = CurrentElement()) e->SetIsSelect(1);
}

void CadEditorWindow::Unmark() {
  if (CadElement* e = CurrentElement()) e->SetIsSelect(0);
}

void CadEditorWindow::AddElement(int32_t type) {
  if (!m_CurrentProfile) return;
  CadProfile& p = *m_CurrentProfile;
  // The elements are held through smart pointers, so this pointer stays good while the list grows.
  CadElement* previous = CurrentElement();
  Unmark();
  // Only read here; IncCounterId below uses it up, so the next element gets another id.
  const int32_t id = m_Piece->GetCounterId();
  const bool isLineOrArc = type == cad::kLine || type == cad::kArc;
  // Without a current element the new one goes at the end.
  const bool append = (m_IntersectionMode && isLineOrArc) || !previous || m_CurrentElement + 1 >= p.Elements().size();
  // With five elements and position 1 current, the new one lands at position 2. In intersection
  // mode lines and arcs go to the end, whichever element is current.
  CadElement* added = append ? p.NewElement(id, type) : p.InsertElementAfter(m_CurrentElement, id, type);
  if (previous) m_CurrentElement = SelectElementById(previous->GetId());
  if (isLineOrArc) {
    if (m_CopyPending && previous) {
      // The new id is passed along because the element is looked up by it a few lines below.
      previous->CopyTo(added, id);
      m_CopyPending = false;
    } else if (p.Elements().size() > 1) {
      NoteCarryOver(previous);
    }
  }
  m_Piece->IncCounterId();
  // The skip mark is what makes it a construction element: IntersectConstructionElements counts
  // these, and ClearIntersectionElements removes them.
  if (m_IntersectionMode) added->SetIsSkip(1);
  m_CurrentElement = SelectElementById(id);
  Highlight();
  // Comes last because the panel shows CurrentElement, which is the new element only from here on.
  OpenElementPanel();
}

// Passes the end point of the element before the new one to the element panel. When that point is
// not known, nothing is passed.
void CadEditorWindow::NoteCarryOver(const CadElement* e) {
  if (!e || !m_CurrentProfile) return;
  const bool line = e->GetType() == cad::kLine, arc = e->GetType() == cad::kArc;
  // Counts the start and end coordinates not given: with XI, YI and XF set and YF open it is 1,
  // and the solver supplies the last one.
  const int32_t clearEnds = !e->GetIsSetXI() + !e->GetIsSetXF() + !e->GetIsSetYI() + !e->GetIsSetYF();
  // A line given by its length alone, without angle or any end coordinate.
  const bool lineByLength = e->GetIsSetLX() && !e->GetIsSetA() && !e->GetIsSetXI() && !e->GetIsSetYI() &&
                            !e->GetIsSetXF() && !e->GetIsSetYF();
  const bool arcByAngle = e->GetIsSetA() && e->GetIsSetR() && !e->GetIsSetXI() && !e->GetIsSetYI() &&
                          !e->GetIsSetXF() && !e->GetIsSetYF() && !e->GetIsSetXC() && !e->GetIsSetYC() &&
                          !e->GetIsSetXM() && !e->GetIsSetYM();
  // Where the end point is the solver's, its solved copy holds it.
  if ((line && (lineByLength || clearEnds == 1)) || (arc && arcByAngle)) {
    const int32_t k = m_CurrentProfile->IndexOfSolved(e->GetId());
    // No solved copy exists for this element, so there is no end point to pass on.
    if (k < 0) return;
    const CadElement& solved = m_CurrentProfile->Solved()[size_t(k)];
    m_ElementPanel->SetCarryOverPoint(solved.GetXF(), solved.GetYF());
    return;
  }
  // Here the entered end point itself is used, and both coordinates must be given. A line with an
  // angle but no length is left out even then.
  if (e->GetIsSetXF() && e->GetIsSetYF() && !(line && e->GetIsSetA() && !e->GetIsSetLX())) {
    m_ElementPanel->SetCarryOverPoint(e->GetXF(), e->GetYF());
  }
}

void CadEditorWindow::DeleteCurrentElement() {
  CadElement* current = CurrentElement();
  if (!current) return;
  CadProfile& p = *m_CurrentProfile;
  // Frees a place, so another construction element can be added in intersection mode.
  if (current->GetIsSkip() && m_IntersectionCount > 0) --m_IntersectionCount;
  const int32_t id = current->GetId();
  // The only element has no neighbour to move to, so this case ends here without a new mark.
  if (p.Elements().size() == 1) {
    p.RemoveElement(id);
    m_CurrentElement = 0;
    return;
  }
  // The element after it takes over, or the one before when the last is deleted: of four, deleting
  // position 1 picks 2, deleting 3 picks 2.
  const size_t next = m_CurrentElement + 1 == p.Elements().size() ? m_CurrentElement - 1 : m_CurrentElement + 1;
  const int32_t nextId = p.Elements()[next]->GetId();
  p.RemoveElement(id);
  // Looked up by id because the removal shifts positions: the neighbour picked at 2 stands at 1
  // once position 1 is gone.
  m_CurrentElement = SelectElementById(nextId);
  // The removed element may have been the start of the profile.
  p.EnsureStartElement();
  Highlight();
}

void CadEditorWindow::SelectNextElement(bool previous) {
  if (!m_CurrentProfile || m_CurrentProfile->Elements().empty()) return;
  const size_t n = m_CurrentProfile->Elements().size();
  Unmark();
  // With no current element the walk begins at the first, or backwards at the last. Otherwise it
  // wraps round: after position 3 of four comes 0, and before 0 comes 3.
  if (m_CurrentElement >= n) {
    m_CurrentElement = previous ? n - 1 : 0;
  } else if (previous) {
    m_CurrentElement = m_CurrentElement == 0 ? n - 1 : m_CurrentElement - 1;
  } else {
    m_CurrentElement = m_CurrentElement + 1 >= n ? 0 : m_CurrentElement + 1;
  }
  Highlight();
}

// ---- questions and files ----

bool CadEditorWindow::Confirm(int32_t questionId, int32_t titleId, const wchar_t* extra) {
  auto* dialog =
      new ConfirmDialog(100, 175, titleId, questionId, extra ? extra : PegTextThing::LookupString(TEXT_EMPTY), this);
  PegThing::Presentation()->Add(dialog);
  PegPresentationManager::Watch self(this);  // no yes for an editor closed while the question ran
  // Only the result 1002 counts as yes; any other way of ending the dialog is a no.
  const bool yes = dialog->Execute() == 1002;
  return yes && self.Get();
}

bool CadEditorWindow::DrawingFileExists() const {
  struct _stat status;
  // An empty path is answered with false without asking the file system.
  return !m_Path.empty() && _stat(m_Path.c_str(), &status) == 0;
}
