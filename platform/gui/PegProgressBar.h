// A horizontal progress bar over a range (colour 0 the empty part, colour 1 the done part);
// PS_SHOW_VALUE in the style writes the percentage in the middle.
#pragma once

#include "platform/gui/PegThing.h"
#include "platform/gui/PegWindow.h"

namespace gui {
constexpr uint16_t PS_SHOW_VALUE = 0x1000;
}

class PegProgressBar : public PegThing {
 public:
  PegProgressBar(const PegRect& rect, uint16_t style = gui::FF_RECESSED, int min = 0, int max = 100, int value = 0);
  void Draw() override;
  // New value (limited to the range); redrawn when visible.
  void Update(int value);
  void SetValue(int value) { Update(value); }
  int Value() const { return m_value; }

 private:
  int m_min, m_max, m_value;
};

// A framed window with a title, a message and a progress bar (the busy window).
class PegPrompt;
class PegProgressWindow : public PegDecoratedWindow {
 public:
  PegProgressWindow(const PegRect& rect, const PEGCHAR* title, const PEGCHAR* message, uint16_t messageStyle,
                    uint16_t barStyle, int min = 0, int max = 100);
  PegProgressBar* ProgressBar() const { return m_bar; }
  PegPrompt* MessagePrompt() const { return m_message; }

 private:
  PegProgressBar* m_bar;
  PegPrompt* m_message;
};
