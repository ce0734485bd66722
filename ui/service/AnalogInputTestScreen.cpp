#include "ui/service/AnalogInputTestScreen.h"

#include <cstdint>
#include <cwchar>

#include "ui/service/ServiceMachine.h"
#include "io/plc/PLC_Module.h"

namespace {

struct Row {
  uint16_t labelId, valueId;
  int32_t text;          // text id; 0: the fixed label
  const wchar_t* label;  // the same in every language
  int32_t word;
  bool magnitude;
};
constexpr Row kRows[6] = {
    {9, 5, 3099, nullptr, 0, false},    {8, 4, 3100, nullptr, 1, false},   {6, 2, 3070, nullptr, 28, true},
    {7, 3, 3069, nullptr, 29, true},    {13, 11, 0, L"ANG5 =", 100, true}, {12, 10, 0, L"ANG6 =", 101, true},
};

}  // namespace

AnalogInputTestScreen::AnalogInputTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : TestScreenFrame<AnalogInputTestScreen>(x, y, owner, 3413, 1358, 5), m_Machine(machine) {
  const int left = mReal.wLeft, top = mReal.wTop;
  // Created in the order of their ids, 2 to 13; k < 6 the value cell of row k, else the label
  // of row k - 6.
  static constexpr int kOrder[12] = {5, 4, 11, 10, 2, 3, 1, 0, 8, 9, 7, 6};
  for (int k : kOrder) {
    const bool label = k >= 6;
    const int r = label ? k - 6 : k;
    const int rowTop = top + 80 + 60 * r;
    if (label) {
      const wchar_t* text = kRows[r].text ? PegTextThing::LookupString(kRows[r].text) : kRows[r].label;
      auto* cell = new PegPrompt(PegRect(left + 145, rowTop, left + 504, rowTop + 29), text, kRows[r].labelId,
                                 gui::FF_THIN | gui::TJ_RIGHT);
      cell->SetColor(0, 82);
      Add(cell);
    } else {
      m_Value[r] = new PegPrompt(PegRect(left + 505, rowTop, left + 654, rowTop + 29), L"", kRows[r].valueId,
                                 gui::FF_NONE | gui::TJ_CENTER | gui::TT_COPY);
      m_Value[r]->SetColor(0, PegColorWhite);
      Add(m_Value[r]);
    }
  }
}

void AnalogInputTestScreen::Refresh() {
  for (int r : {0, 1, 3, 2, 4, 5}) {
    const int32_t word = m_Machine.GetTemporary(kRows[r].word);
    // The most negative word has no positive twin: it shows as it is.
    const int32_t shown = kRows[r].magnitude && word < 0 && word != INT32_MIN ? -word : word;
    wchar_t text[16];
    std::swprintf(text, 16, L"%ld", long(shown));
    m_Value[r]->DataSet(text);
    m_Value[r]->Draw();
  }
}
