/*
 * Draws one framed text whose colours follow the focus, redrawing it when the focus changes.
 */
#include "platform/gui/PegPrompt.h"

#include "platform/gui/PegFont.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

PegPrompt::PegPrompt(const PegRect& rect, const PEGCHAR* text, uint16_t id, uint16_t style)
    : PegThing(rect, id, style), PegTextThing(text, style & TT_COPY, FONT_PROMPT) {
  m_type = TYPE_PROMPT;
  m_colors[0] = PegColorWhite;
  // Called here so that the copy mode and focusability follow the style from the start, as after a
  // later change.
  Style(style);
}

PegPrompt::PegPrompt(int x, int y, const PEGCHAR* text, uint16_t id, uint16_t style)
    : PegPrompt(PegRect(x, y, x, y), text, id, style) {
  // The delegated constructor has already set the font and frame. Text 50 wide in a frame of 1
  // gives 50 + 2 + 2 = 54.
  int width = TextWidth(text, m_font) + 2 + 2 * FrameWidth();
  Resize(PegRect(x, y, x + width - 1, y + m_font->Height() + 2 * FrameWidth() - 1));
}

void PegPrompt::Style(uint16_t style) {
  PegThing::Style(style);
  SetCopyMode(style & TT_COPY);
  SetFocusable(style & AF_ENABLED);
}

void PegPrompt::Draw() {
  bool focus = HasFocus();
  BeginDraw();
  StandardBorder(focus ? m_colors[1] : m_colors[0]);
  UCHAR text = focus ? m_colors[3] : m_colors[2];
  DrawAlignedText(this, mClient, m_text, m_font, PegColor(text, m_colors[0]), m_style);
  DrawChildren();
  EndDraw();
}

void PegPrompt::FocusChanged(bool) {
  if (IsVisible()) Draw();
}
