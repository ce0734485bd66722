// The modal "FEED - SPEED MAX" dialog: the operator chooses the scale that the full travel of the
// feed and of the spindle-speed override selectors stands for (100, 120, 150 or 200 %). It opens
// on the scales in force and writes both on the confirm key; Esc on a button leaves them. The
// automatic execution screen opens it at (150, 140) and runs it with Execute. GUI thread.
#pragma once

#include <cstdint>

#include "ui/widgets/ModalEntryWindow.h"
#include "ui/GeneralMachine.h"

class TabFocusGroup;
class RadioButtonItem;

class OverrideLimitsScreen : public ModalEntryWindow {
  GeneralMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  OverrideLimitsScreen(int x, int y, GeneralMachine& machine);
  ~OverrideLimitsScreen() override;

  // Selects in each group the button of the scale in force (100 % for any other value).
  void SelectCurrent();
  // Writes the selected scales: override 1 (feed) and 2 (spindle speed).
  void Apply() override;

  static constexpr int32_t kScales[4] = {100, 120, 150, 200};

 private:
  friend class OverrideLimitsScreenProbe;  // the tests' view of the widgets
  // The buttons of a group (0 feed, 1 speed) by scale index 0..3 (100..200 %).
  RadioButtonItem* GetButton(int group, int index) const { return m_Buttons[group][index]; }
  TabFocusGroup* GetGroup(int group) const { return m_Groups[group]; }
  TabFocusGroup* m_Groups[2] = {};
  RadioButtonItem* m_Buttons[2][4] = {};
};
