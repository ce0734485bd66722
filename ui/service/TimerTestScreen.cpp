#include "ui/service/TimerTestScreen.h"

#include <cwchar>

#include "core/CNC.h"
#include "ui/frame/ScreenMachine.h"
#include "io/plc/PLC_Module.h"
#include "platform/gui/PegVertList.h"
#include "ui/service/ValueEntry.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/TableRows.h"

namespace {

// A time in ms, toward zero; zero or a negative time stops the timer at the next PLC cycle.
constexpr NumberField kTime{.caption = 1122, .min = -2147483648.0, .max = 2147483647.0};
const NumberFieldTable kNumberFields("TimerTestScreen", {&kTime});

void ShowTimer(ScreenMachine& plc, IoValueRow* row, int32_t i) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%ld", long(plc.GetTimerValue(i)));
  row->SetNameText(text);
  row->SetState(plc.GetTimerStatus(i));
}

}  // namespace

TimerTestScreen::TimerTestScreen(int x, int y, PegThing* owner, ScreenMachine& machine)
    : TestScreenFrame<TimerTestScreen>(x, y, owner, 3426, 3555, 15), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  m_List = new PegVertList(PegRect(ox + 236, oy + 100, ox + 563, oy + 444), 2, gui::FF_THIN);
  m_List->SetScrollMode(1);
  Add(m_List);
  struct Heading {
    uint16_t id;
    int left, right, text;
  } const headings[] = {{3, 447, 546, 3124}, {4, 287, 446, 516}, {5, 237, 286, 3567}};
  for (const Heading& h : headings) {
    auto* p = new PegPrompt(PegRect(ox + h.left, oy + 70, ox + h.right, oy + 99), PegTextThing::LookupString(h.text),
                            h.id, gui::FF_THIN | gui::TJ_CENTER);
    p->SetColor(0, 82);
    Add(p);
  }
}

void TimerTestScreen::OnShow() { FillTimerList(); }

void TimerTestScreen::FillTimerList() {
  for (int32_t i = 0; i < PLC_TIMERS; ++i) {
    auto* row = new IoValueRow(uint16_t(i));
    wchar_t text[16];
    std::swprintf(text, 16, L"%ld", long(i));
    row->SetNumberText(text);
    ShowTimer(m_Machine, row, i);
    m_List->AddToEnd(row);
    m_Rows[i] = row;
  }
  m_List->SetSelected(0);
}

void TimerTestScreen::Refresh() {
  for (int32_t i = 0; i < PLC_TIMERS; ++i) {
    if (!m_Rows[i]) continue;
    ShowTimer(m_Machine, m_Rows[i], i);
    m_Rows[i]->Invalidate();
    m_Rows[i]->Draw();
  }
}

bool TimerTestScreen::OnKey(int32_t key) {
  if (key == gui::KEY_F1) SetSelectedTimer();
  else if (key == gui::KEY_F1 + 1) ResetSelectedTimer();
  else return false;
  return true;
}

int32_t TimerTestScreen::SelectedTimer() const {
  const int index = m_List->GetSelectedIndex();
  return index >= 0 && index < PLC_TIMERS && m_Rows[index] ? index : -1;
}

// The dialog starts with the time shown at the last refresh; of the entry only the first ten
// characters count.
void TimerTestScreen::SetSelectedTimer() {
  const int32_t index = SelectedTimer();
  if (index < 0) return;
  int32_t ms = 0;
  if (AskValue(this, Owner(), kTime, 11, m_Rows[index]->GetNameValue(), ms)) StartTimer(index, ms);
}

void TimerTestScreen::ResetSelectedTimer() {
  const int32_t index = SelectedTimer();
  if (index >= 0) m_Machine.ResetTimer(index);
}

void TimerTestScreen::StartTimer(int32_t index, int32_t ms) { m_Machine.StartTimer(index, ms); }
