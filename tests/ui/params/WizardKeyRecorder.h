// A stand-in for the wizard's frame: a window that notes every key a page passes on to it.
#pragma once

#include <vector>

#include "platform/gui/gui.h"

class KeyRecorder : public PegWindow {
 public:
  KeyRecorder() : PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE) {}
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType == gui::MSG_KEY) keys.push_back(mesg.iData);
    return PegWindow::Message(mesg);
  }
  std::vector<int> keys;
};
