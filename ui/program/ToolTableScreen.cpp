/*
 * Runs the tool table on a working copy that reaches the live records only through SaveIfAllowed.
 * The constructor copies each live record twice: m_Work is edited and shown, m_Snapshot is kept to
 * detect changes made elsewhere. Message turns keys into edits, resets, orderings and searches,
 * and the steps that change rows rebuild the list from m_Work. Answers, rebuilds and closes are
 * pushed to the screen's own queue and handled in a later turn. Dialogs run while the table may be
 * closed, so code after them checks a Watch before it touches a member.
 */
#include "ui/program/ToolTableScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ui/program/ProgramMachine.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TwoFieldInputDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/ToolDataEdit.h"
#include "ui/program/ToolTableShown.h"
#include "ui/widgets/DrawGuard.h"
#include "ui/widgets/ScreenDialog.h"
#include "ui/widgets/TableRows.h"

// Goes up at the end of the constructor and down at the start of the destructor.
std::atomic<int32_t> ToolTableScreen::s_InstanceCount{0};

namespace {

constexpr uint16_t kMarkTimer = 37;
constexpr uint16_t kRebuild = 39;
constexpr uint16_t kSaveAnswer = 0x4001;
constexpr uint16_t kIsoScreenCheck = 0x4024;
constexpr uint16_t kResetAnswer = 0x4034;
constexpr UCHAR kPaleYellow = 195;
constexpr int32_t kWarning = 1123;

// The cast through unsigned char keeps a byte above 127 as its own code: 0xE9 stays 233 where a
// signed char would turn negative.
std::wstring Wide(const char* text) {
  std::wstring out;
  for (; *text; ++text) out += PEGCHAR(static_cast<unsigned char>(*text));
  return out;
}

// The buffer bounds the result: text longer than 63 characters is cut, not overrun.
template <class... A>
std::wstring Format(const char* format, A... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return Wide(text);
}

bool IsoScreenOpen() { return screens::LiveCount("auto.run") > 0; }

}  // namespace

ToolTableScreen::ToolTableScreen(int x, int y, PegThing* parent, ProgramMachine& machine)
    : ListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x, y + 35, x + 799, y + 494), 20, gui::FF_THIN), m_Machine(machine),
      m_Parent(parent) {
  SetColor(0, PegColorLightGray);
  struct Header {
    int left, right;
    const PEGCHAR* text;
  } headers[] = {{1, 75, L"T"},
                 {76, 115, L"N"},
                 {116, 272, L"L"},
                 {273, 430, PegTextThing::LookupString(545)},
                 {431, 555, L"S"},
                 {556, 680, L"F"},
                 {681, 781, PegTextThing::LookupString(3125)}};
  uint16_t id = 2;
  for (const Header& h : headers) {
    auto* p = new PegPrompt(PegRect(x + h.left, y + 5, x + h.right, y + 34), h.text, id++,
                            gui::FF_THIN | gui::TJ_CENTER);
    p->SetColor(0, kPaleYellow);
    Add(p, false);
  }
  // Both copies start equal to the live record, so a difference found later between m_Snapshot and
  // the live table comes from outside this screen's edits.
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) m_Work[k] = m_Snapshot[k] = *m_Machine.GetToolRecord(k);
  Fill();
  Add(GetList(), false);
  ToolTableShown = 0;
  SetTimer(kMarkTimer, gui::TICKS_PER_SECOND / 10, gui::TICKS_PER_SECOND / 10);
  ++s_InstanceCount;
}

ToolTableScreen::~ToolTableScreen() {
  --s_InstanceCount;
  // The flag belongs to the caller of SetOpenFlag and must outlive the screen; null means none was
  // set.
  if (m_OpenFlag) *m_OpenFlag = 0;
}

// A row's id is the tool index given in MakeRow, so the lookup holds in either order of the list.
int32_t ToolTableScreen::ToolAt(int32_t index) const {
  PegThing* row = GetList()->GetItem(index);
  return row ? int32_t(row->Id()) : -1;
}

ToolTableRow* ToolTableScreen::MakeRow(int32_t tool) {
  const ToolRecord& t = m_Work[tool];
  auto* row = new ToolTableRow(uint16_t(tool));
  // One byte longer than DESC and zeroed, so a description that fills the whole field still ends
  // in a zero.
  char desc[sizeof t.DESC + 1] = {};
  std::memcpy(desc, t.DESC, sizeof t.DESC);
  row->SetText1(Wide(desc).c_str());
  row->SetText2(Format("%03ld", long(tool + 1)).c_str());
  row->SetText3(Format("%03ld", long(t.NPOS)).c_str());
  row->SetText4(Format("%.6f", t.LEN1).c_str());
  row->SetText5(Format("%.6f", t.R).c_str());
  row->SetText6(Format("%.2f", t.S).c_str());
  row->SetText7(Format("%.2f", t.F_G94).c_str());
  std::wstring status = L"        ";
  static constexpr const char kLetters[] = "FLARETC";
  // Each bit has a fixed place, so letters line up between rows: STATUS 5 (bits 0 and 2) gives F,
  // a blank, then A.
  for (int bit = 0; bit < 7; ++bit)
    if (t.STATUS & (1 << bit)) status[size_t(bit)] = PEGCHAR(kLetters[bit]);
  row->SetText8(status.c_str());
  // Indexed by tool, not by list position; MarkActiveTool and Search find a row through it after
  // any reordering.
  m_Rows[tool] = row;
  return row;
}

// In position order the tools come by NPOS, equal positions in tool order.
void ToolTableScreen::Fill() {
  std::vector<int32_t> order(TOOL_RECORDS);
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) order[size_t(k)] = k;
  // With NPOS 3, 1, 3 in tools 0, 1, 2 the rows come as 1, 0, 2.
  if (!m_OrderByTool)
    std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) { return m_Work[a].NPOS < m_Work[b].NPOS; });
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) MakeRow(k);
  for (int32_t tool : order) AddRow(m_Rows[tool]);
  GetList()->SetSelected(m_SelectedIndex);
}

void ToolTableScreen::Rebuild() {
  // This is a list position, not a tool: after a change of order the same position may show
  // another tool. Without a selection the former position is kept.
  if (GetSelectedIndex() >= 0) m_SelectedIndex = GetSelectedIndex();
  DropList();
  Fill();
  // The new rows carry no mark, so forgetting the old tool makes the next timer tick mark the
  // active one again.
  m_MarkedTool = -1;
  // Back from the tool-data editor, or after a new order, the selected row keeps the focus:
  // it is shown, and the arrows move it.
  ShowList(true);
  GetList()->SetSelected(m_SelectedIndex);
}

void ToolTableScreen::MarkActiveTool() {
  const int32_t t = m_Machine.GetActiveTool(1);
  // ToggleSelected flips the state, so a second call for the same tool would remove its mark.
  if (t == m_MarkedTool) return;
  // Tool numbers start at 1 and rows at 0: a change from 3 to 5 toggles rows 2 and 4. A number
  // outside the table marks nothing but is still remembered.
  if (m_MarkedTool >= 1 && m_MarkedTool <= TOOL_RECORDS) m_Rows[m_MarkedTool - 1]->ToggleSelected();
  if (t >= 1 && t <= TOOL_RECORDS) m_Rows[t - 1]->ToggleSelected();
  m_MarkedTool = t;
}

SIGNED ToolTableScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 650, 949, 950, 951, 952, 953, 954, 955, 956);
      MessageQueue()->Push(PegMessage(kIsoScreenCheck, this));
      return ListScreen::Message(mesg);
    case gui::MSG_CLOSE:
      ToolTableShown = 1;
      KillTimer(kMarkTimer);
      g_MainFrame.UnregisterScreen(this, 1);
      return ListScreen::Message(mesg);
    case gui::MSG_TIMER:
      MarkActiveTool();
      return 0;
    case kRebuild:
      Rebuild();
      return 0;
    case gui::MSG_KEY:
      switch (mesg.iData) {
        case gui::KEY_ESC:
          // Tells the kSaveAnswer step that the screen is to close after the answer, whether or
          // not it was to save.
          m_Closing = true;
          if (m_Modified) AskAndPost(kSaveAnswer, 1097, 484);
          else MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
          break;
        case gui::KEY_ENTER: OpenEditor(); break;
        case 650: ConfirmReset(949, &ToolTableScreen::ResetPositions); break;
        case 651: ConfirmReset(950, &ToolTableScreen::ResetLengths); break;
        case 652: ConfirmReset(951, &ToolTableScreen::ResetRadii); break;
        case 653: OrderBy(true); break;
        case 654: OrderBy(false); break;
        case 656: AskAndPost(kResetAnswer, kWarning, 465); break;
        case 657: Search(); break;
        case gui::KEY_F9:
          // Saves without a question; a refused save leaves the table open.
          if (SaveIfAllowed()) MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
          break;
        default:
          HandleListKey(mesg);
          break;
      }
      return 0;
    case kSaveAnswer: {
      PegPresentationManager::Watch self(this);  // a refused save's box may see the table closed
      if (mesg.iData == gui::ID_OK && !SaveIfAllowed()) {
        if (self.Get()) m_Closing = false;  // refused: the edits stay on the screen
        return 0;
      }
      if (m_Closing) {
        m_Closing = false;
        MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
      }
      return 0;
    }
    case kIsoScreenCheck:
      if (IsoScreenOpen()) g_MainFrame.ShowMessageBox(kWarning, 504, this, PegTextThing::LookupString(651));
      return 0;
    case kResetAnswer:
      if (mesg.iData == gui::ID_OK) ResetAll();
      return 0;
    default:
      return ListScreen::Message(mesg);
  }
}

// Runs the question first, then hands the answer to Message as iData of a message of the given
// type; without an answer nothing is posted.
void ToolTableScreen::AskAndPost(uint16_t type, int32_t title, int32_t question) {
  const std::optional<SIGNED> answer =
      RunOverScreen(new ConfirmDialog(100, 175, title, question, PegTextThing::LookupString(651), this),
                    this);
  if (!answer) return;
  MessageQueue()->Push(PegMessage(type, this, int16_t(*answer)));
}

void ToolTableScreen::OpenEditor() {
  m_SelectedIndex = GetSelectedIndex();
  const int32_t tool = ToolAt(m_SelectedIndex);
  if (tool < 0) return;
  // The editor works on this frame's copies: the table may be closed while it runs.
  std::vector<ToolRecord> work(m_Work, m_Work + TOOL_RECORDS);
  // The editor gets pointers to these locals, which live until Run returns, so they stay valid
  // even if the table is destroyed meanwhile.
  std::vector<uint8_t> changed(m_Changed, m_Changed + TOOL_RECORDS);
  uint8_t modified = m_Modified;
  ToolDataEdit edit{work.data(), tool, &modified, changed.data()};
  ScreenArgs args;
  args.parent = m_Parent;
  args.opener = this;
  args.service = &edit;
  PegPresentationManager::Watch self(this);
  screens::Run("program.tool_data", args, this);
  // With the table gone there is no member left to copy into, and the edits end with the locals.
  if (!self.Get()) return;
  std::copy(work.begin(), work.end(), m_Work);
  std::copy(changed.begin(), changed.end(), m_Changed);
  m_Modified = modified;
  g_MainFrame.ShowScreen(this);
  MessageQueue()->Push(PegMessage(kRebuild, this));
}

// A column of every tool reset once the operator confirms the question `text`.
void ToolTableScreen::ConfirmReset(int32_t text, void (ToolTableScreen::*reset)()) {
  if (!g_MainFrame.ConfirmAction(text, this)) return;
  (this->*reset)();
  // Makes Esc ask about saving; the live records are still untouched here.
  m_Modified = 1;
  Rebuild();
}

// The rows in the order of the tool numbers (or of the positions); built again on a change only.
void ToolTableScreen::OrderBy(bool tool) {
  if (m_OrderByTool == tool) return;
  m_OrderByTool = tool;
  Rebuild();
}

void ToolTableScreen::ResetPositions() {
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) {
    // Tool index 0 gets position 1 and index 249 gets 250, so positions are unique again.
    m_Work[k].NPOS = k + 1;
    m_Changed[k] = 1;
  }
}

void ToolTableScreen::ResetLengths() {
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) {
    ToolRecord& t = m_Work[k];
    t.LEN1 = t.LEN2 = t.OLEN1 = t.OLEN2 = 0.0;
    m_Changed[k] = 1;
  }
}

void ToolTableScreen::ResetRadii() {
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) {
    m_Work[k].R = m_Work[k].OR = 0.0;
    m_Changed[k] = 1;
  }
}

// STATUS, FORM_Q, TWINFAM and the CT- values stay: they describe the tool's kind and its check.
void ToolTableScreen::ResetAll() {
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) {
    ToolRecord& t = m_Work[k];
    m_Changed[k] = 1;
    std::memset(t.DESC, 0, sizeof t.DESC);
    t.NPOS = 0;
    t.LEN1 = t.LEN2 = t.R = t.WIDTH = t.OLEN1 = t.OLEN2 = t.OR = t.OWIDTH = 0.0;
    t.S = t.F_G94 = t.F_G95 = t.Vc = t.Fz = 0.0;
    t.K = t.TYPE_TOOL = t.TLIFE = 0;
    t.TWORK = 0.0;
    t.ALARM_ms = t.S_O_LOAD = 0;
  }
  m_Modified = 1;
  // Must follow the loop, which sets NPOS to 0; the positions end as 1 to 250.
  ResetPositions();
  Rebuild();
}

// Compares all tools, also those not edited here: one outside change to any record refuses the
// whole save.
bool ToolTableScreen::CanSave() {
  for (int32_t k = 0; k < TOOL_RECORDS; ++k)
    if (!SameToolRecord(m_Snapshot[k], *m_Machine.GetToolRecord(k))) return false;
  return true;
}

// A refused save is always shown and keeps the screen open with its edits.
bool ToolTableScreen::SaveIfAllowed() {
  if (!CanSave()) {
    g_MainFrame.ShowMessageBox(kWarning, 503, this, PegTextThing::LookupString(651));
    return false;
  }
  g_MainFrame.ShowBusyWindow(485);
  PegPresentationManager::Watch self(this);  // a failed save's box may see the table closed
  SaveChangedTools();
  if (!self.Get()) {
    g_MainFrame.CloseBusyWindowFocus(nullptr);  // the focus stays where the table's close put it
    return false;
  }
  g_MainFrame.CloseBusyWindow(this);
  return true;
}

void ToolTableScreen::SaveChangedTools() {
  {
    // The manual screen's worker and the channels read the records under the drawing lock.
    DrawGuard guard(nullptr);
    // Only touched tools are copied. The guard's block ends before the files are written, so the
    // lock is not held during file work or a message box.
    for (int32_t k = 0; k < TOOL_RECORDS; ++k)
      if (m_Changed[k]) *m_Machine.GetToolRecord(k) = m_Work[k];
  }
  // Cleared only after the file of each changed tool is written. A failure returns straight after
  // its box, because the table may be gone by then.
  m_Modified = 1;
  for (int32_t k = 0; k < TOOL_RECORDS; ++k)
    if (m_Changed[k] && !m_Machine.SaveToolFile(k)) {
      g_MainFrame.ShowMessageBox(1068, 436, this, PegTextThing::LookupString(651));
      return;
    }
  m_Modified = 0;
}

// T selects the row of that tool whatever the order; N walks down from the row after the
// selected one, without wrapping.
void ToolTableScreen::Search() {
  int32_t t = 0, n = 0;
  auto* dialog = new TwoFieldInputDialog(200, 175, m_Parent, &t, &n, 1105);
  PegPresentationManager::Watch self(this);
  // Zero lies outside both ranges below, so a cancelled dialog selects nothing, whatever was
  // typed.
  if (dialog->Execute() != gui::ID_OK) t = n = 0;
  if (!self.Get()) return;
  if (t >= 1 && t <= TOOL_RECORDS) {
    GetList()->SetSelected(m_Rows[t - 1]);
  } else if (n >= 1 && n <= TOOL_RECORDS) {
    const int32_t selected = GetSelectedIndex();
    // Selected row 4 starts the search at 5; with row 0 or no row selected it starts at 0, so the
    // first row is tested too.
    const int32_t from = selected <= 0 ? 0 : selected + 1;
    for (int32_t i = from; i < GetRowCount(); ++i) {
      const int32_t tool = ToolAt(i);
      // Compares the working copy, so positions edited but not yet saved are found.
      if (tool >= 0 && m_Work[tool].NPOS == n) {
        GetList()->SetSelected(i);
        break;
      }
    }
  }
  g_MainFrame.ShowScreen(this);
}
