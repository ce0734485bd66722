#include "ui/TemporaryVariablesScreen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/CNC.h"
#include "ui/frame/ScreenMachine.h"
#include "io/plc/PLC_Module.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

std::atomic<int32_t> TemporaryVariablesScreen::s_InstanceCount{0};

namespace {

constexpr uint16_t kEditResult = 0x4007;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kPaleYellow = 195;
constexpr uint16_t kHeading = FF_THIN | TJ_CENTER;
// The text entry dialog's maximum length: 11 characters, room for -2147483648.
constexpr int32_t kEntryLength = 12;
// A 32-bit word: the typed number goes toward zero.
constexpr NumberField kWord{.caption = 3429, .min = -2147483648.0, .max = 2147483647.0};
const NumberFieldTable kNumberFields("TemporaryVariablesScreen", {&kWord});

PegPrompt* Heading(int x, int y, const PegRect& r, int textId, uint16_t id, UCHAR fill) {
  auto* p = new PegPrompt(PegRect(x + r.wLeft, y + r.wTop, x + r.wRight, y + r.wBottom),
                          PegTextThing::LookupString(textId), id, kHeading);
  p->SetColor(0, fill);
  return p;
}

int32_t ReadWord(ScreenMachine& plc, int32_t n) { return plc.GetTemporary(n); }

}  // namespace

TemporaryVariablesScreen::TemporaryVariablesScreen(int x, int y, PegThing* parent, ScreenMachine& machine)
    : ListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x + 285, y + 110, x + 513, y + 444), 5, FF_THIN), m_Machine(machine),
      m_Parent(parent) {
  SetColor(0, PegColorLightGray);
  RemoveStatus(PS_MOVEABLE | PS_SIZEABLE);
  m_Title = Heading(x, y, PegRect(286, 50, 495, 79), 571, 2, kGreen);
  m_ValueHeader = Heading(x, y, PegRect(336, 80, 495, 109), 451, 3, kPaleYellow);
  m_NumberHeader = Heading(x, y, PegRect(286, 80, 335, 109), 3567, 4, kPaleYellow);
  for (PegThing* child : {static_cast<PegThing*>(m_Title), static_cast<PegThing*>(m_ValueHeader),
                          static_cast<PegThing*>(m_NumberHeader), static_cast<PegThing*>(GetList())})
    Add(child, false);
  FillList();
  ++s_InstanceCount;
}

TemporaryVariablesScreen::~TemporaryVariablesScreen() { --s_InstanceCount; }

VariableRow* TemporaryVariablesScreen::GetRow(int32_t index) const { return RowAt<VariableRow>(index); }

SIGNED TemporaryVariablesScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 3429, 3650, 3651, 3652, 3653, 3654, 3655, 3656, 3657);
      SetTimer(kTimerId, TICKS_PER_SECOND / 20, TICKS_PER_SECOND / 20);
      return PegWindow::Message(mesg);
    case MSG_CLOSE:
      KillTimer(kTimerId);
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case MSG_TIMER:
      RefreshValues();
      return 0;
    case kEditResult:
      if (mesg.iData == ID_OK) ApplyValue();
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case KEY_F1:
        case KEY_ENTER:
          EditSelected();
          break;
        default:
          HandleCommonKey(mesg.iData);
          break;
      }
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

void TemporaryVariablesScreen::FillList() {
  for (int32_t n = 0; n < kWordCount; ++n) {
    m_NewRow = new VariableRow(uint16_t(n));
    m_NewRow->SetNumberText(std::to_wstring(n).c_str());
    m_NewRow->SetValueText(std::to_wstring(ReadWord(m_Machine, n)).c_str());
    AddRow(m_NewRow);
  }
  m_NewRow = nullptr;
  GetList()->SetSelected(0);
}

// Every row gets the word's value of this moment, drawn at once where it shows.
void TemporaryVariablesScreen::RefreshValues() {
  for (int32_t n = 0; n < GetRowCount(); ++n) {
    VariableRow* row = GetRow(n);
    row->SetValueText(std::to_wstring(ReadWord(m_Machine, n)).c_str());
    if (row->IsVisible()) row->Draw();
  }
}

bool TemporaryVariablesScreen::PrepareValueText() {
  int32_t selected = GetSelectedIndex();
  if (selected < 0 || selected >= kWordCount) return false;
  std::snprintf(m_ValueText, sizeof m_ValueText, "%ld", static_cast<long>(ReadWord(m_Machine, selected)));
  return true;
}

void TemporaryVariablesScreen::EditSelected() {
  if (!PrepareValueText()) return;
  m_Dialog = new TextEntryDialog(200, 175, m_ValueText, m_Parent, this, 967, kEntryLength);
  PegPresentationManager::Watch self(this);  // the list may be closed while the entry runs
  SIGNED result = m_Dialog->Execute();
  if (!self.Get()) return;
  m_Dialog = nullptr;
  g_MainFrame.ShowScreen(this);
  MessageQueue()->Push(PegMessage(kEditResult, this, int16_t(result)));
}

// The typed number toward zero.
void TemporaryVariablesScreen::ApplyValue() {
  int32_t selected = GetSelectedIndex();
  if (selected < 0 || selected >= kWordCount) return;
  double value = 0.0;
  if (!TakeNumber(kWord, std::string_view(m_ValueText), value, this)) return;
  m_Machine.SetTemporary(selected, static_cast<int32_t>(std::trunc(value)));
}
