// A vertical scroll bar that shows a position (arrows at both ends, a thumb on the track).
#pragma once

#include "platform/gui/PegThing.h"

struct PegScrollInfo {
  int32_t wMin = 0;
  int32_t wMax = 100;
  int32_t wCurrent = 0;
  int32_t wStep = 10;
  int32_t wVisible = 10;
};

class PegVScroll : public PegThing {
 public:
  PegVScroll(const PegRect& rect, const PegScrollInfo* info = nullptr, uint16_t id = 0, uint16_t style = gui::FF_NONE);
  void Draw() override;
  // New scroll information; redrawn when visible.
  void Reset(const PegScrollInfo* info);
  const PegScrollInfo& GetScrollInfo() const { return m_info; }
  // Draws a bar in `rect` for `who` (lists and text boxes draw their own with it).
  static void DrawBar(PegThing* who, const PegRect& rect, const PegScrollInfo& info);
  static constexpr int WIDTH = 16;

 private:
  PegScrollInfo m_info;
};
