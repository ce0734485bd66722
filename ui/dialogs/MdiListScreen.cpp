/*
 * Lets the operator type an ISO line or pick an earlier one and hands it to the frame's history as
 * the pending command. Focus and list signals decide which of the two sources counts, and both the
 * start key and a timer polling the machine's start request run the same hand-over. The history
 * holds the data; the list widget only mirrors it and is destroyed and refilled after an insert or
 * a removal. Ending goes through the message queue with the dialog's result.
 */
#include "ui/dialogs/MdiListScreen.h"

#include "ui/dialogs/DialogMachine.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegTextThing.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/dialogs/ModalDialog.h"

using namespace gui;

namespace {

constexpr uint16_t kIdField = 2;
constexpr uint16_t kIdList = 3;
constexpr uint16_t kIdHint = 4;
constexpr UCHAR kPaleYellow = 195;
// 299 characters plus the terminator fill the 300-byte buffers that Narrow writes to.
constexpr size_t kLineLimit = 299;
constexpr int32_t kSoftKeys[8] = {52, 651, 651, 651, 651, 282, 283, 284};

PegRect ListRect(int x, int y) { return PegRect(x + 25, y + 75, x + 574, y + 281); }

// The START request of the operator panel: input 18.6 or flag 23.6.
bool StartRequested(DialogMachine& plc) {
  return plc.Input(plcbit::kStartInput) || plc.Flag(plcbit::kStartFlag);
}

}  // namespace

MdiListScreen::MdiListScreen(int x, int y, PegThing* parent, DialogMachine& machine)
    : PegDecoratedWindow(PegRect(x, y, x + 599, y + 338), FF_RAISED), m_Machine(machine), m_Parent(parent), m_X(x), m_Y(y) {
  Add(new PegTitle(L"MDI"), false);
  auto* hint = new PegPrompt(PegRect(x + 25, y + 295, x + 575, y + 324), PegTextThing::LookupString(498), kIdHint);
  hint->SetColor(0, kPaleYellow);
  Add(hint, false);
  m_List = new PegVertList(ListRect(x, y), kIdList);
  m_List->SetScrollMode(1);
  Add(m_List, false);
  // Added last, so first in the kit's focus order: the operator types at once.
  m_Field = new EditField(PegRect(x + 25, y + 40, x + 574, y + 64), nullptr, kIdField, EditField::kEnterIgnored, this);
  Add(m_Field, false);
  FillList();
  MdiHistory& history = g_MainFrame.GetMdiHistory();
  // The rows must be in the list before one of them can be selected.
  if (history.GetCount() > 0) m_List->SetSelected(history.GetSelected());
}

void MdiListScreen::SetSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kSoftKeys[k], k);
}

void MdiListScreen::End(int result) {
  MessageQueue()->Push(PegMessage(result == ID_OK ? MSG_OK : MSG_CANCEL, this, int16_t(result)));
}

// The two flags are opposites from the first call on; until then both are false and Start hands
// over nothing.
void MdiListScreen::SetActive(bool field) {
  m_FieldActive = field;
  m_ListActive = !field;
}

// out must have room for kLineLimit + 1 bytes; a null text gives an empty string. Only the low 8
// bits of a character are kept.
void MdiListScreen::Narrow(const PEGCHAR* text, char* out) {
  size_t i = 0;
  for (; text && text[i] && i < kLineLimit; ++i) out[i] = char(uint32_t(text[i]) & 0xFF);
  out[i] = '\0';
}

void MdiListScreen::Start() {
  char line[kLineLimit + 1];
  MdiHistory& history = g_MainFrame.GetMdiHistory();
  const auto post = [this](const char* text) { return m_Machine.PostImmediateLine(1, text); };
  if (m_FieldActive) {
    const PEGCHAR* text = m_Field->DataGet();
    if (text && *text) {
      Narrow(text, line);
      // -1 stands in for the row index, as a typed line has no row in the list.
      history.SetPendingCommand(post, line, -1);
    }
  } else if (m_ListActive) {
    auto* row = static_cast<PegPrompt*>(m_List->GetSelected());
    if (row) {
      Narrow(row->DataGet(), line);
      history.SetPendingCommand(post, line, m_List->GetSelectedIndex());
    }
  }
}

void MdiListScreen::InsertEntry() {
  const PEGCHAR* text = m_Field->DataGet();
  int index = m_List->GetSelectedIndex();
  // The field's text goes in at the selected row, so the list must be the active part; index is
  // taken before the rebuild discards the selection.
  if (!m_ListActive || !text || !*text || index < 0) return;
  char line[kLineLimit + 1];
  Narrow(text, line);
  g_MainFrame.GetMdiHistory().InsertAt(line, index);
  RebuildList();
  FillList();
  m_List->SetSelected(index);
}

void MdiListScreen::RemoveEntry() {
  int index = m_List->GetSelectedIndex();
  if (!m_ListActive || index < 0) return;
  MdiHistory& history = g_MainFrame.GetMdiHistory();
  history.Remove(index);
  history.Save();
  RebuildList();
  FillList();
  if (history.GetCount() > 0) {
    // The row that moved up is selected, or else the new last one: of 5 rows, removing index 2
    // selects 2 and removing index 4 selects 3.
    m_List->SetSelected(index < history.GetCount() ? index : history.GetCount() - 1);
  } else {
    Presentation()->MoveFocusTree(m_Field);
  }
}

void MdiListScreen::AskClear() {
  if (g_MainFrame.GetMdiHistory().GetCount() == 0) return;
  auto* confirm = new ConfirmDialog(100, 175, 1123, 344, nullptr, this);
  Presentation()->Add(confirm);
  const std::optional<SIGNED> answer = RunOverInPlace(this, confirm);  // the list may be closed meanwhile
  // No answer means this screen was destroyed while the question was open, so no member may be
  // touched from here on.
  if (!answer) return;
  Presentation()->MoveFocusTree(this);
  SetSoftKeys();
  if (*answer == ID_OK) ClearHistory();
}

void MdiListScreen::ClearHistory() {
  // The new list is left unfilled, as the history is emptied next.
  RebuildList();
  g_MainFrame.GetMdiHistory().Clear();
  Presentation()->MoveFocusTree(m_Field);
}

// The old list may be the one handling the key that got here: it goes once the message is done.
void MdiListScreen::RebuildList() {
  if (m_List) Destroy(m_List);
  m_List = new PegVertList(ListRect(m_X, m_Y), kIdList);
  m_List->SetScrollMode(1);
  Add(m_List);
}

// Appends to whatever the list holds, so it needs a new, empty list; on a filled one the rows
// would appear twice.
void MdiListScreen::FillList() {
  MdiHistory& history = g_MainFrame.GetMdiHistory();
  for (int32_t i = 0; i < history.GetCount(); ++i) {
    auto* row = new PegPrompt(PegRect(0, 0, 500, 22), history.GetEntry(i), uint16_t(1000 + i),
                              FF_NONE | TJ_LEFT | TT_COPY | AF_ENABLED);
    m_List->AddToEnd(row, false);
  }
  if (m_List->IsVisible()) m_List->Draw();
}

SIGNED MdiListScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      SetSoftKeys();
      // A fiftieth of a second, 20 ms, passes between two looks at the start request.
      SetTimer(kTimerId, TICKS_PER_SECOND / 50, TICKS_PER_SECOND / 50);
      return PegDecoratedWindow::Message(mesg);
    case MSG_CLOSE:
      KillTimer(kTimerId);
      return 0;
    case MSG_TIMER:
      if (StartRequested(m_Machine)) {
        Start();
        End(ID_OK);
      }
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case KEY_F1: Start(); End(ID_OK); break;
        case KEY_F1 + 5: InsertEntry(); break;
        case KEY_F1 + 6: RemoveEntry(); break;
        case KEY_F1 + 7: AskClear(); break;
        case KEY_ESC: End(ID_CANCEL); break;
        case KEY_TAB: return PegDecoratedWindow::Message(mesg);  // between the field and the list
        default: break;
      }
      return 0;
    case SignalType(kIdField, SIGNAL_FOCUS):
      m_Field->SetBackColor(PegColorDarkCyan);
      SetActive(true);
      return 0;
    // Losing the focus makes the list the active part at once, even before a row is selected.
    case SignalType(kIdField, SIGNAL_FOCUS_LOST):
      m_Field->SetBackColor(PegColorWhite);
      SetActive(false);
      return 0;
    case SignalType(kIdList, SIGNAL_LIST_SELECT):
      SetActive(false);
      return 0;
    case MSG_CHILD_ESC:
      End(ID_CANCEL);
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
