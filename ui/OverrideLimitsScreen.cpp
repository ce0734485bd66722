/*
 * Lays out two groups of four radio buttons from small tables and carries the chosen scales
 * between them and the machine. Group index 0 is feed and 1 is speed, and the machine's override
 * number is that index plus one. A button's row, caption and scale share one index, so kRows,
 * kScaleText and kScales must keep the same order.
 */
#include "ui/OverrideLimitsScreen.h"

#include "ui/GeneralMachine.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

struct ButtonRow {
  uint16_t id[2];  // feed, speed
  int top;
};
// 100 % first: the order of TAB inside each group.
constexpr ButtonRow kRows[4] = {{{11, 6}, 105}, {{10, 5}, 145}, {{9, 4}, 185}, {{8, 3}, 225}};
constexpr int kGroupLeft[2] = {60, 275};
constexpr int kButtonLeft[2] = {85, 302};
constexpr int kButtonRight[2] = {199, 416};
const PEGCHAR* const kScaleText[4] = {L"100%", L"120%", L"150%", L"200%"};
const PEGCHAR* const kGroupText[2] = {L"FEED", L"SPEED"};

// The button of a scale, 100 % for a value that is none of the four.
int ScaleIndex(double scale) {
  // The cast drops the fraction before the compare: 120.7 selects the 120 % button, while 99.9
  // becomes 99, matches nothing and falls back to index 0.
  int32_t value = static_cast<int32_t>(scale);
  for (int i = 0; i < 4; ++i)
    if (OverrideLimitsScreen::kScales[i] == value) return i;
  return 0;
}

}  // namespace

OverrideLimitsScreen::OverrideLimitsScreen(int x, int y, GeneralMachine& machine)
    : ModalEntryWindow(PegRect(x, y, x + 499, y + 319), FF_RAISED), m_Machine(machine) {
  Add(new PegTitle(L"FEED - SPEED MAX"), false);
  for (int g = 0; g < 2; ++g) {
    auto* group = new TabFocusGroup(PegRect(x + kGroupLeft[g], y + 60, x + kGroupLeft[g] + 162, y + 271),
                                    kGroupText[g], false, AF_ENABLED);
    group->SetFont(&Font19);
    for (int i = 0; i < 4; ++i) {
      // For speed at 150 % (g = 1, i = 2) this gives x + 302 to x + 416 and y + 185 to y + 209.
      PegRect r(x + kButtonLeft[g], y + kRows[i].top, x + kButtonRight[g], y + kRows[i].top + 24);
      auto* button = new RadioButtonItem(r, kScaleText[i], kRows[i].id[g], this);
      button->SetFont(&Font19);
      group->AddToEnd(button, false);
      m_Buttons[g][i] = button;
    }
    group->SetFirstControl(m_Buttons[g][0]);
    group->SetLastControl(m_Buttons[g][3]);
    // The focus control is named by id, 11 for feed and 6 for speed, which is the 100 % button
    // whatever scale SelectCurrent selects.
    group->SetFocusControl(kRows[0].id[g]);
    m_Groups[g] = group;
  }
  // The feed group in front: it takes the focus first.
  AddToEnd(m_Groups[0], false);
  AddToEnd(m_Groups[1], false);
  SelectCurrent();
}

OverrideLimitsScreen::~OverrideLimitsScreen() = default;

void OverrideLimitsScreen::SelectCurrent() {
  m_Buttons[0][ScaleIndex(m_Machine.GetOverride(1))]->SetSelected(true);
  m_Buttons[1][ScaleIndex(m_Machine.GetOverride(2))]->SetSelected(true);
}

void OverrideLimitsScreen::Apply() {
  for (int g = 0; g < 2; ++g)
    for (int i = 0; i < 4; ++i)
      if (m_Buttons[g][i]->IsSelected()) m_Machine.SetOverride(g + 1, double(kScales[i]));
}
