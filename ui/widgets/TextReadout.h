// A large one-line readout on a black ground (the manual screen's axis values): it keeps its
// own text, colours and font and draws the text itself; a refresh redraws only the text.
#pragma once

#include <cstdint>

#include "platform/gui/PegThing.h"

class PegFont;

class TextReadout : public PegThing {
 public:
  TextReadout(PegRect rect, const PEGCHAR* text, uint16_t id, PegFont* font);

  void SetText(const PEGCHAR* text);
  const PEGCHAR* GetText() const { return m_Text; }
  // Index 0 the background, 2 the foreground; any index switches the box behind the text on.
  void SetTextColor(int index, UCHAR color);
  void Draw() override;
  void Redraw();
  PegPoint GetTextPosition() const { return PegPoint{m_TextX, m_TextY}; }

 private:
  PEGCHAR m_Text[301] = {};
  int16_t m_TextX;
  int16_t m_TextY;
  PegColor m_Color{PegColorBlack, PegColorBlack, CF_NONE};
  PegFont* m_Font;
  // Blacks out what a text oldWidth wide left beyond one newWidth wide.
  void ClearBeyond(int newWidth, int oldWidth);
  // What the last drawing showed.
  void NoteDrawn();
  PEGCHAR m_Drawn[301] = {};
  PegColor m_DrawnColor;
  bool m_DrawnValid = false;
};
