// A commissioning screen's place in the main frame while it is open: its title and soft keys,
// registered when it is shown and applied when it becomes current, its refresh timer, which runs
// from its show to its close, when the screen is unregistered, and the frame's keys: 659 the
// main menu's soft keys, 660 the next screen. GUI thread.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gui/gui.h"

struct ScreenFrame {
  int32_t title;
  int32_t keys[8];
  uint16_t timer;
  SIGNED period;  // ticks between refreshes

  // The show, current, close and timer messages (the timer's runs `refresh`) and the frame's
  // keys: true when it was one of them, with the result in *result.
  bool Handles(PegWindow* screen, const PegMessage& mesg, SIGNED* result, const std::function<void()>& refresh) const;
};
