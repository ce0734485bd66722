/*
 * Draws a value as the filled share of a horizontal range, with the value held inside the range so
 * that the filled part never outgrows the bar.
 */
#include "platform/gui/PegProgressBar.h"

#include <algorithm>
#include <string>

#include "platform/gui/PegFont.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

// std::clamp needs its bounds in order, so a max below min is raised to min.
PegProgressBar::PegProgressBar(const PegRect& rect, uint16_t style, int min, int max, int value)
    : PegThing(rect, 0, style), m_min(min), m_max(std::max(min, max)), m_value(std::clamp(value, min, std::max(min, max))) {
  m_type = TYPE_PROGRESSBAR;
  m_colors[0] = PegColorWhite;
  m_colors[1] = PegColorBlue;
}

void PegProgressBar::Update(int value) {
  m_value = std::clamp(value, m_min, m_max);
  if (IsVisible()) Draw();
}

void PegProgressBar::Draw() {
  BeginDraw();
  PegRect inside = (m_style & FF_MASK) ? mClient : mReal;
  StandardBorder(m_colors[0]);
  Rectangle(inside, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  // An empty range counts as nothing done, which avoids a division by zero. Width 200, range 0 to
  // 50 and value 20 give 80 pixels and 40%.
  int span = m_max - m_min, done = span ? inside.Width() * (m_value - m_min) / span : 0;
  if (done > 0) {
    PegRect bar(inside.wLeft, inside.wTop, inside.wLeft + done - 1, inside.wBottom);
    Rectangle(bar, PegColor(m_colors[1], m_colors[1], CF_FILL), 0);
  }
  if (m_style & PS_SHOW_VALUE) {
    std::wstring text = std::to_wstring(span ? 100 * (m_value - m_min) / span : 0) + L"%";
    DrawAlignedText(this, inside, text.c_str(), &Font16, PegColor(PegColorBlack, 0), TJ_CENTER);
  }
  EndDraw();
}
