// The root window: the whole screen, behind every screen of the operator interface.
#pragma once

#include "platform/gui/gui.h"

class MainWindow : public PegWindow {
 public:
  MainWindow();
  void Draw() override;
  SIGNED Message(const PegMessage& mesg) override;

 private:
  bool m_Shown = false;
};
