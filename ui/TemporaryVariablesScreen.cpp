#include "ui/TemporaryVariablesScreen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ui/GeneralMachine.h"
#include "io/plc/PLC_Module.h"
#include "ui/widgets/NumberEntry.h"

std::atomic<int32_t> TemporaryVariablesScreen::s_InstanceCount{0};

namespace {

// The text entry dialog's maximum length: 11 characters, room for -2147483648.
constexpr int32_t kEntryLength = 12;
// A 32-bit word: the typed number goes toward zero.
// An emptied entry gives the dialog nothing, and the word stays.
constexpr NumberField kWord{.caption = 3429, .min = -2147483648.0, .max = 2147483647.0, .emptyMeans = kEmptyKeeps};
const NumberFieldTable kNumberFields("TemporaryVariablesScreen", {&kWord});
constexpr VariableListScreen::Keys kKeys{3429, {3650, 3651, 3652, 3653, 3654, 3655, 3656, 3657}};

}  // namespace

TemporaryVariablesScreen::TemporaryVariablesScreen(int x, int y, PegThing* parent, GeneralMachine& machine)
    : VariableListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x + 285, y + 110, x + 513, y + 444), 5, parent,
                         kTimerId, kKeys, kWord, kEntryLength),
      m_Machine(machine) {
  m_Title = Heading(x, y, PegRect(286, 50, 495, 79), PegTextThing::LookupString(571), 2, kTitleFill);
  m_ValueHeader = Heading(x, y, PegRect(336, 80, 495, 109), PegTextThing::LookupString(451), 3, kColumnFill);
  m_NumberHeader = Heading(x, y, PegRect(286, 80, 335, 109), PegTextThing::LookupString(3567), 4, kColumnFill);
  for (PegThing* child : {static_cast<PegThing*>(m_Title), static_cast<PegThing*>(m_ValueHeader),
                          static_cast<PegThing*>(m_NumberHeader), static_cast<PegThing*>(GetList())})
    Add(child, false);
  FillList(0, kWordCount);
  ++s_InstanceCount;
}

TemporaryVariablesScreen::~TemporaryVariablesScreen() { --s_InstanceCount; }

std::wstring TemporaryVariablesScreen::ValueText(int32_t index) const {
  return std::to_wstring(m_Machine.GetTemporary(index));
}

void TemporaryVariablesScreen::PrepareValueText(int32_t index, char* out, size_t size) const {
  std::snprintf(out, size, "%ld", static_cast<long>(m_Machine.GetTemporary(index)));
}

void TemporaryVariablesScreen::StoreValue(int32_t index, double value) {
  m_Machine.SetTemporary(index, static_cast<int32_t>(std::trunc(value)));
}
