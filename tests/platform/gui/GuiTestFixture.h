// Shared set-up of the kit's tests: a manual kernel clock, the fonts, the language tables from
// the data folder, and an empty screen; helpers to read pixels.
#pragma once

#include <gtest/gtest.h>

#include "platform/gui/gui.h"

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static PegPresentationManager* Pm() { return PegThing::Presentation(); }
  static PegScreen* Scr() { return gui::Screen(); }
  // Pushes a key message for the input focus (as the keyboard does) and dispatches everything.
  static void Key(int code, int32_t modifiers = 0);
  // Number of pixels of `color` inside `rect`.
  static int CountColor(const PegRect& rect, UCHAR color);
  // The bounding rectangle of the pixels of `color` inside `rect` (empty when none).
  static PegRect BoundsOf(const PegRect& rect, UCHAR color);
};

// A thing that records the messages it receives.
class RecordingWindow : public PegWindow {
 public:
  explicit RecordingWindow(const PegRect& rect) : PegWindow(rect, gui::FF_NONE) {}
  SIGNED Message(const PegMessage& mesg) override {
    received.push_back(mesg);
    return PegWindow::Message(mesg);
  }
  int Count(uint16_t type) const {
    int n = 0;
    for (const PegMessage& m : received) n += m.wType == type;
    return n;
  }
  std::vector<PegMessage> received;
};
