/*
 * Draws a vertical scroll bar from a PegScrollInfo, either for a bar object that keeps its own
 * copy in m_info or, through the static DrawBar, for another object that passes its own values.
 */
#include "platform/gui/PegVScroll.h"

#include <algorithm>

using namespace gui;

PegVScroll::PegVScroll(const PegRect& rect, const PegScrollInfo* info, uint16_t id, uint16_t style)
    : PegThing(rect, id, style) {
  m_type = TYPE_VSCROLL;
  if (info) m_info = *info;
}

void PegVScroll::Reset(const PegScrollInfo* info) {
  if (info) m_info = *info;
  if (IsVisible()) Draw();
}

void PegVScroll::Draw() {
  BeginDraw();
  DrawBar(this, mReal, m_info);
  EndDraw();
}

namespace {

void Arrow(PegThing* who, const PegRect& box, bool up) {
  who->Rectangle(box, PegColor(PegColorDarkGray, PegColorLightGray, CF_FILL), 1);
  int cx = (box.wLeft + box.wRight) / 2, cy = (box.wTop + box.wBottom) / 2;
  // Each line reaches one pixel further to both sides than the one before, starting at the tip.
  for (int i = 0; i < 4; ++i) {
    int y = up ? cy - 2 + i : cy + 2 - i;
    who->Line(cx - i, y, cx + i, y, PegColor(PegColorBlack, PegColorBlack));
  }
}

}  // namespace

void PegVScroll::DrawBar(PegThing* who, const PegRect& r, const PegScrollInfo& info) {
  int w = r.Width();
  who->Rectangle(r, PegColor(PegColorDarkGray, PegColorLightGray, CF_FILL), 0);
  Arrow(who, PegRect(r.wLeft, r.wTop, r.wRight, r.wTop + w - 1), true);
  Arrow(who, PegRect(r.wLeft, r.wBottom - w + 1, r.wRight, r.wBottom), false);
  int trackTop = r.wTop + w, trackLen = std::max(1, r.Height() - 2 * w);
  int range = std::max(1, info.wMax - info.wMin + 1);
  // The lower bound is capped at trackLen because std::clamp needs low <= high, even on a track
  // shorter than 8.
  int thumbLen = std::clamp(trackLen * std::max(1, info.wVisible) / range, std::min(8, trackLen), trackLen);
  int travel = std::max(0, range - std::max(1, info.wVisible));
  // Track 168, values 0 to 100, 10 visible: thumbLen is 16 and travel 91, so wCurrent 50 gives 152
  // * 50 / 91 = 83. Travel 0 keeps the thumb at the top.
  int pos = travel ? (trackLen - thumbLen) * std::clamp(info.wCurrent - info.wMin, 0, travel) / travel : 0;
  PegRect thumb(r.wLeft + 1, trackTop + pos, r.wRight - 1, trackTop + pos + thumbLen - 1);
  who->Rectangle(thumb, PegColor(PegColorBlack, PegColorWhite, CF_FILL), 1);
}
