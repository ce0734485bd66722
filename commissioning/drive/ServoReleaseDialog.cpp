/*
 * Presets three radio buttons from the caller's word and, on confirm, maps the selected one back
 * through the same table, so -1 selects m_Buttons[2] and is stored as -1.
 */
#include "commissioning/drive/ServoReleaseDialog.h"

#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {
constexpr int32_t kValues[3] = {0, 1, -1};  // Release, On, Off
}  // namespace

// The pointer is kept and written on confirm, so the word must outlive the dialog.
ServoReleaseDialog::ServoReleaseDialog(int x, int y, int32_t* choice)
    : SetupDialog(PegRect(x, y, x + 202, y + 206), {}), m_Choice(choice) {
  auto* group = new PegGroup(PegRect(x + 20, y + 19, x + 182, y + 187), L"Servo");
  m_Buttons[1] = new RadioButtonItem(PegRect(x + 47, y + 58, x + 169, y + 77), L"On", 3, this);
  m_Buttons[2] = new RadioButtonItem(PegRect(x + 47, y + 98, x + 169, y + 117), L"Off", 4, this);
  m_Buttons[0] = new RadioButtonItem(PegRect(x + 47, y + 137, x + 169, y + 156), L"Release", 2, this);
  for (int i : {1, 2, 0}) group->Add(m_Buttons[i], false);
  Add(group, false);
  // A word other than 0, 1 or -1 selects no button here.
  for (int i = 0; i < 3; ++i)
    if (m_Choice && *m_Choice == kValues[i]) m_Buttons[i]->SetSelected(true);
}

void ServoReleaseDialog::StoreChoice() {
  // A null choice is allowed; nothing is then stored.
  if (!m_Choice) return;
  for (int i = 0; i < 3; ++i) {
    if (!m_Buttons[i]->IsSelected()) continue;
    *m_Choice = kValues[i];
    return;
  }
}
