#include "ui/ParametricVariablesScreen.h"

#include <cstdio>
#include <cstring>

#include "ui/GeneralMachine.h"
#include "iso/IsoModule.h"
#include "ui/widgets/NumberEntry.h"

std::atomic<int32_t> ParametricVariablesScreen::s_InstanceCount{0};

namespace {

constexpr size_t kCellChars = 16;
// The text entry dialog's maximum length: a typed value of up to 300 characters (a number of 60
// digits too), which is taken whole or refused.
constexpr int32_t kEntryLength = 301;
// A variable holds any finite number.
// An emptied entry gives the dialog nothing, and the value stays.
constexpr NumberField kValue{.caption = 3405, .min = -1.7976931348623157e308, .max = 1.7976931348623157e308,
                             .emptyMeans = kEmptyKeeps};
const NumberFieldTable kNumberFields("ParametricVariablesScreen", {&kValue});
constexpr VariableListScreen::Keys kKeys{3405, {3642, 3643, 3644, 3645, 3646, 3647, 3648, 3649}};

std::wstring Widen(const char* text) { return std::wstring(text, text + std::strlen(text)); }

}  // namespace

ParametricVariablesScreen::ParametricVariablesScreen(int x, int y, PegThing* parent, int32_t first, int32_t end, GeneralMachine& machine)
    : VariableListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x + 284, y + 80, x + 512, y + 414), 3, parent,
                         kTimerId, kKeys, kValue, kEntryLength),
      m_Machine(machine), m_First(first), m_End(end) {
  std::wcscpy(m_ChannelText, L"0");
  m_ChannelNumber = Heading(x, y, PegRect(445, 20, 494, 49), m_ChannelText, 2, kTitleFill);
  m_ValueHeader = Heading(x, y, PegRect(335, 50, 494, 79), PegTextThing::LookupString(451), 4, kColumnFill);
  m_PHeader = Heading(x, y, PegRect(285, 50, 334, 79), m_PText, 5, kColumnFill);
  m_ChannelLabel = Heading(x, y, PegRect(285, 20, 444, 49), PegTextThing::LookupString(317), 6, kTitleFill);
  for (PegThing* child : {static_cast<PegThing*>(m_ChannelNumber), static_cast<PegThing*>(GetList()),
                          static_cast<PegThing*>(m_ValueHeader), static_cast<PegThing*>(m_PHeader),
                          static_cast<PegThing*>(m_ChannelLabel)})
    Add(child, false);
  FillList(m_First, m_End - m_First);
  ++s_InstanceCount;
}

ParametricVariablesScreen::~ParametricVariablesScreen() {
  --s_InstanceCount;
  if (m_OpenFlag) *m_OpenFlag = 0;
}

bool ParametricVariablesScreen::ScreenKey(int32_t key) {
  if (key < gui::KEY_F1 + 1 || key > gui::KEY_F1 + 4) return false;
  SelectChannel(key - (gui::KEY_F1 + 1));
  return true;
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
  return m_Machine.GetVariable(m_Channel, n);
}

std::wstring ParametricVariablesScreen::ValueText(int32_t index) const {
  return FormatValue(ReadVariable(m_First + index));
}

// The value as the edit starts with it: "%f" when the dialog can take all of it, else an
// exponent form that survives a confirmation unchanged.
void ParametricVariablesScreen::PrepareValueText(int32_t index, char* out, size_t size) const {
  const double value = ReadVariable(m_First + index);
  int n = std::snprintf(out, size, "%f", value);
  if (n < 0 || n >= kEntryLength) std::snprintf(out, size, "%.14e", value);
}

void ParametricVariablesScreen::StoreValue(int32_t index, double value) {
  m_Machine.SetVariable(m_Channel, m_First + index, value);
}

void ParametricVariablesScreen::SelectChannel(int32_t channel) {
  if (channel == m_Channel) return;
  KillTimer(kTimerId);
  m_Channel = channel;
  ShowChannel();
  RebuildList();
  StartTimer();
}

void ParametricVariablesScreen::ShowChannel() {
  std::swprintf(m_ChannelText, 301, L"%ld", static_cast<long>(m_Channel));
  m_ChannelNumber->DataSet(m_ChannelText);
  if (m_ChannelNumber->IsVisible()) m_ChannelNumber->Draw();
}

void ParametricVariablesScreen::RebuildList() {
  DropList();
  FillList(m_First, m_End - m_First);
  ShowList(true);
}
