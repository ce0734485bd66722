#include "ui/widgets/TextReadout.h"

#include <algorithm>
#include <cwchar>

#include "platform/gui/PegScreen.h"

using namespace gui;

TextReadout::TextReadout(PegRect rect, const PEGCHAR* text, uint16_t id, PegFont* font)
    : PegThing(rect, id, FF_NONE), m_Font(font) {
  RemoveStatus(PS_MOVEABLE | PS_SIZEABLE);
  mClient = mReal;
  SetText(text);
  int h = Screen()->TextHeight(L"A", font);
  m_TextX = rect.wLeft;
  m_TextY = int16_t(rect.wTop + (rect.wBottom - rect.wTop - h) / 2 + 1);
}

// A longer text is cut to the 300 characters the readout holds.
void TextReadout::SetText(const PEGCHAR* text) {
  size_t n = text ? std::wcslen(text) : 0;
  if (n > 300) n = 300;
  if (n) std::wmemcpy(m_Text, text, n);
  m_Text[n] = L'\0';
}

void TextReadout::SetTextColor(int index, UCHAR color) {
  if (index == 0) m_Color.uBackground = color;
  if (index == 2) m_Color.uForeground = color;
  m_Color.uFlags = CF_FILL;
}

void TextReadout::Draw() {
  BeginDraw();
  Rectangle(mReal, PegColor(PegColorBlack, PegColorBlack, CF_FILL), 0);
  DrawChildren();
  DrawText(PegPoint{m_TextX, m_TextY}, m_Text, m_Color, m_Font);
  NoteDrawn();
  EndDraw();
}

// Only the text, and the black ground where a wider previous text stood beyond it (a value that
// gets shorter leaves no digits behind). The text drawn last in the same colours would give the
// same pixels: a refresh that changes nothing draws nothing (a worker refreshes every turn).
void TextReadout::Redraw() {
  BeginDraw();
  if (!m_DrawnValid || std::wcscmp(m_Drawn, m_Text) != 0 || m_DrawnColor.uForeground != m_Color.uForeground ||
      m_DrawnColor.uBackground != m_Color.uBackground || m_DrawnColor.uFlags != m_Color.uFlags) {
    if (m_DrawnValid) ClearBeyond(TextWidth(m_Text, m_Font), TextWidth(m_Drawn, m_Font));
    DrawText(PegPoint{m_TextX, m_TextY}, m_Text, m_Color, m_Font);
    NoteDrawn();
  }
  EndDraw();
}

void TextReadout::ClearBeyond(int newWidth, int oldWidth) {
  if (oldWidth <= newWidth) return;
  PegRect strip = mReal;
  strip.wLeft = int16_t(m_TextX + newWidth);
  strip.wRight = int16_t(std::min<int>(mReal.wRight, m_TextX + oldWidth - 1));
  if (strip.wLeft <= strip.wRight) Rectangle(strip, PegColor(PegColorBlack, PegColorBlack, CF_FILL), 0);
}

// Inside the drawing bracket, whose lock also guards this record.
void TextReadout::NoteDrawn() {
  std::wmemcpy(m_Drawn, m_Text, std::wcslen(m_Text) + 1);
  m_DrawnColor = m_Color;
  m_DrawnValid = true;
}
