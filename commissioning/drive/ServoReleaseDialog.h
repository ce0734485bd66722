// The servo choice of one drive-network station: "On" (1), "Off" (-1) or "Release" (0, the
// machine logic switches the servo again). It only records the choice in the caller's word on
// the confirm key (1002); Esc on a button ends it with 1003 and the word unchanged. Modal, GUI
// thread.
#pragma once

#include <cstdint>

#include "commissioning/screens/SetupDialog.h"
#include "platform/gui/gui.h"

class RadioButtonItem;

class ServoReleaseDialog : public SetupDialog {
 public:
  ServoReleaseDialog(int x, int y, int32_t* choice);
  // Writes the selected button's value; with none selected the word stays.
  void StoreChoice();

  // The buttons by choice: 0 "Release", 1 "On", 2 "Off".
  RadioButtonItem* Button(int index) const { return m_Buttons[index]; }

 private:
  bool Confirm() override {
    StoreChoice();
    return true;
  }

  RadioButtonItem* m_Buttons[3] = {};
  int32_t* m_Choice;
};
