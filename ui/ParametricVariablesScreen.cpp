#include "ui/ParametricVariablesScreen.h"

#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "ui/frame/ScreenMachine.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

std::atomic<int32_t> ParametricVariablesScreen::s_InstanceCount{0};

namespace {

constexpr uint16_t kEditResult = 0x4007;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kPaleYellow = 195;
constexpr uint16_t kHeading = FF_THIN | TJ_CENTER;
constexpr size_t kCellChars = 16;
// The text entry dialog's maximum length: it keeps 22 characters of a typed value.
constexpr int32_t kEntryLength = 23;
// A variable holds any finite number.
constexpr NumberField kValue{.caption = 3405, .min = -1.7976931348623157e308, .max = 1.7976931348623157e308};
const NumberFieldTable kNumberFields("ParametricVariablesScreen", {&kValue});

std::wstring Widen(const char* text) { return std::wstring(text, text + std::strlen(text)); }

PegPrompt* Heading(int x, int y, const PegRect& r, const PEGCHAR* text, uint16_t id, UCHAR fill) {
  auto* p = new PegPrompt(PegRect(x + r.wLeft, y + r.wTop, x + r.wRight, y + r.wBottom), text, id, kHeading);
  p->SetColor(0, fill);
  return p;
}

// The value as the edit starts with it: "%f" when the dialog can take all of it, else an
// exponent form that survives a confirmation unchanged.
void PrefillText(double value, char* out, size_t size) {
  int n = std::snprintf(out, size, "%f", value);
  if (n < 0 || n >= kEntryLength) std::snprintf(out, size, "%.14e", value);
}

}  // namespace

ParametricVariablesScreen::ParametricVariablesScreen(int x, int y, PegThing* parent, int32_t first, int32_t end, ScreenMachine& machine)
    : ListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x + 284, y + 80, x + 512, y + 414), 3, FF_THIN), m_Machine(machine),
      m_First(first), m_End(end), m_Parent(parent) {
  SetColor(0, PegColorLightGray);
  RemoveStatus(PS_MOVEABLE | PS_SIZEABLE);
  std::wcscpy(m_ChannelText, L"0");
  m_ChannelNumber = Heading(x, y, PegRect(445, 20, 494, 49), m_ChannelText, 2, kGreen);
  m_ValueHeader = Heading(x, y, PegRect(335, 50, 494, 79), PegTextThing::LookupString(451), 4, kPaleYellow);
  m_PHeader = Heading(x, y, PegRect(285, 50, 334, 79), m_PText, 5, kPaleYellow);
  m_ChannelLabel = Heading(x, y, PegRect(285, 20, 444, 49), PegTextThing::LookupString(317), 6, kGreen);
  for (PegThing* child : {static_cast<PegThing*>(m_ChannelNumber), static_cast<PegThing*>(GetList()),
                          static_cast<PegThing*>(m_ValueHeader), static_cast<PegThing*>(m_PHeader),
                          static_cast<PegThing*>(m_ChannelLabel)})
    Add(child, false);
  FillList();
  ++s_InstanceCount;
}

ParametricVariablesScreen::~ParametricVariablesScreen() {
  --s_InstanceCount;
  if (m_OpenFlag) *m_OpenFlag = 0;
}

VariableRow* ParametricVariablesScreen::GetRow(int32_t index) const { return RowAt<VariableRow>(index); }

SIGNED ParametricVariablesScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 3405, 3642, 3643, 3644, 3645, 3646, 3647, 3648, 3649);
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
        case KEY_F1 + 1: SelectChannel(0); break;
        case KEY_F1 + 2: SelectChannel(1); break;
        case KEY_F1 + 3: SelectChannel(2); break;
        case KEY_F1 + 4: SelectChannel(3); break;
        default:
          HandleCommonKey(mesg.iData);
          break;
      }
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

std::wstring ParametricVariablesScreen::FormatValue(double value) {
  char text[400];
  int n = std::snprintf(text, sizeof text, "%f", value);
  // The largest precision whose exponent form still fits the cell.
  for (int digits = 9; (n < 0 || size_t(n) > kCellChars) && digits >= 0; --digits)
    n = std::snprintf(text, sizeof text, "%.*e", digits, value);
  return Widen(text);
}

double ParametricVariablesScreen::ReadVariable(int32_t n) const {
  return m_Machine.Channel(m_Channel).GetVariable(n);
}

void ParametricVariablesScreen::FillList() {
  for (int32_t n = m_First; n < m_End; ++n) {
    m_NewRow = new VariableRow(uint16_t(n));
    m_NewRow->SetNumberText(std::to_wstring(n).c_str());
    m_NewRow->SetValueText(FormatValue(ReadVariable(n)).c_str());
    AddRow(m_NewRow);
  }
  m_NewRow = nullptr;
  GetList()->SetSelected(0);
}

// Every row, shown or scrolled away, gets the value of this moment. The row is drawn at once
// (clipped to where it shows), so nothing is left to invalidate.
void ParametricVariablesScreen::RefreshValues() {
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    VariableRow* row = GetRow(i);
    row->SetValueText(FormatValue(ReadVariable(m_First + i)).c_str());
    if (row->IsVisible()) row->Draw();
  }
}

bool ParametricVariablesScreen::PrepareValueText() {
  int32_t selected = GetSelectedIndex();
  if (selected < 0) return false;
  PrefillText(ReadVariable(selected + m_First), m_ValueText, sizeof m_ValueText);
  return true;
}

void ParametricVariablesScreen::EditSelected() {
  if (!PrepareValueText()) return;
  m_Dialog = new TextEntryDialog(200, 175, m_ValueText, m_Parent, this, 967, kEntryLength);
  PegPresentationManager::Watch self(this);  // the list may be closed while the entry runs
  SIGNED result = m_Dialog->Execute();
  if (!self.Get()) return;
  m_Dialog = nullptr;
  g_MainFrame.ShowScreen(this);
  MessageQueue()->Push(PegMessage(kEditResult, this, int16_t(result)));
}

void ParametricVariablesScreen::ApplyValue() {
  int32_t selected = GetSelectedIndex();
  if (selected < 0) return;
  double value = 0.0;
  if (TakeNumber(kValue, std::string_view(m_ValueText), value, this))
    m_Machine.Channel(m_Channel).SetVariable(selected + m_First, value);
}

void ParametricVariablesScreen::SelectChannel(int32_t channel) {
  if (channel == m_Channel) return;
  KillTimer(kTimerId);
  m_Channel = channel;
  ShowChannel();
  RebuildList();
  SetTimer(kTimerId, TICKS_PER_SECOND / 20, TICKS_PER_SECOND / 20);
}

void ParametricVariablesScreen::ShowChannel() {
  std::swprintf(m_ChannelText, 301, L"%ld", static_cast<long>(m_Channel));
  m_ChannelNumber->DataSet(m_ChannelText);
  if (m_ChannelNumber->IsVisible()) m_ChannelNumber->Draw();
}

void ParametricVariablesScreen::RebuildList() {
  DropList();
  FillList();
  ShowList(true);
}
