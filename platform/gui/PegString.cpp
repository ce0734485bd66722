/*
 * Keeps an editable line of text in m_copy and turns key messages into edits of it. Message
 * handles the confirming, restoring and focus-moving keys itself and passes the rest to EditKey;
 * Draw then works out the scroll position from the cursor. m_atFocus holds the last confirmed
 * text, which decides whether leaving the field reports a change. Code here that edits m_copy
 * directly must set m_text again, because the string's buffer can move.
 */
#include "platform/gui/PegString.h"

#include <algorithm>
#include <climits>

#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"

using namespace gui;

PegString::PegString(const PegRect& rect, const PEGCHAR* text, uint16_t id, uint16_t style, int maxLength)
    : PegThing(rect, id, style), PegTextThing(text ? text : L"", true, FONT_STRING), m_maxLength(maxLength) {
  m_type = TYPE_STRING;
  m_colors[0] = PegColorWhite;
  m_signals = SignalMask(SIGNAL_EDIT_DONE);
  // Virtual calls made while the base class is constructed don't reach this override, so the style
  // is applied again here to set whether the field takes the focus.
  Style(style);
  m_cursor = int(m_copy.size());
}

void PegString::Style(uint16_t style) {
  PegThing::Style(style);
  SetFocusable((style & EF_EDIT) && (style & AF_ENABLED));
}

void PegString::DataSet(const PEGCHAR* text) {
  std::wstring t = text ? text : L"";
  // A negative limit means no limit; with a limit of 4, "12345" becomes "1234" and the cursor
  // lands at 4.
  if (m_maxLength >= 0 && int(t.size()) > m_maxLength) t.resize(size_t(m_maxLength));
  PegTextThing::DataSet(t.c_str());
  m_cursor = int(m_copy.size());
  m_firstShown = 0;
  m_marked = false;
}

void PegString::MarkAll() {
  m_marked = !m_copy.empty();
  m_cursor = int(m_copy.size());
  if (IsVisible()) Draw();
}

void PegString::FocusChanged(bool gained) {
  if (gained) {
    m_atFocus = m_copy;
    m_cursor = int(m_copy.size());
  } else {
    m_marked = false;
    if (m_copy != m_atFocus) {
      // Enter stores the confirmed text in the same way, so leaving the field right after Enter
      // doesn't signal a second time.
      m_atFocus = m_copy;
      CheckSendSignal(SIGNAL_EDIT_DONE);
    }
  }
  if (IsVisible()) Draw();
}

// True when the key was an editing key of the field.
bool PegString::EditKey(int key) {
  const bool printable = key >= KEY_SPACE && key < KEY_DELETE && key != 127;
  const bool editing = printable || key == KEY_BACKSPACE || key == KEY_DELETE;
  // With "123" marked, typing 7 empties the text and then inserts, giving "7" with the cursor at
  // 1. A cursor key keeps the text, drops the mark and still moves the cursor below.
  if (m_marked && (editing || key == KEY_LEFT || key == KEY_RIGHT || key == KEY_HOME || key == KEY_END)) {
    m_marked = false;
    if (editing) {
      m_copy.clear();
      m_cursor = 0;
      m_text = m_copy.c_str();
      if (!printable) return true;  // clearing the marked text was the whole edit
    }
  }
  int n = int(m_copy.size());
  switch (key) {
    case KEY_BACKSPACE:
      if (m_cursor > 0) m_copy.erase(size_t(--m_cursor), 1);
      break;
    case KEY_DELETE:
      if (m_cursor < n) m_copy.erase(size_t(m_cursor), 1);
      break;
    case KEY_LEFT: m_cursor = std::max(0, m_cursor - 1); break;
    case KEY_RIGHT: m_cursor = std::min(n, m_cursor + 1); break;
    case KEY_HOME: m_cursor = 0; break;
    case KEY_END: m_cursor = n; break;
    default:
      if (!printable) return false;
      // In a full field the character is dropped, but the key still counts as handled and doesn't
      // reach the parent.
      if (m_maxLength < 0 || n < m_maxLength) m_copy.insert(size_t(m_cursor++), 1, PEGCHAR(key));
  }
  m_text = m_copy.c_str();
  return true;
}

void PegString::MoveFocusVertically(bool down) {
  // Climbs to the enclosing window, or to the topmost object below the presentation manager, so
  // the search covers that whole subtree. If no neighbour is found the focus stays here.
  PegThing* top = this;
  while (top->Parent() && top->Parent() != Presentation() && top->Type() < TYPE_WINDOW) top = top->Parent();
  if (PegThing* best = NearestFocusable(top, this, down)) Presentation()->SetFocus(best);
}

SIGNED PegString::Message(const PegMessage& mesg) {
  if (mesg.wType != MSG_KEY || !(m_style & EF_EDIT)) return PegThing::Message(mesg);
  switch (mesg.iData) {
    case KEY_ENTER:
      m_atFocus = m_copy;
      CheckSendSignal(SIGNAL_EDIT_DONE);
      return 0;
    case KEY_ESC:
      // After an Enter this brings back the text confirmed then, not the one present when the
      // focus arrived.
      DataSet(m_atFocus.c_str());
      Draw();
      return 0;
    case KEY_UP:
    case KEY_DOWN:
      MoveFocusVertically(mesg.iData == KEY_DOWN);
      return 0;
    default:
      if (!EditKey(mesg.iData)) return PegThing::Message(mesg);
      Draw();
      return 0;
  }
}

void PegString::Draw() {
  BeginDraw();
  StandardBorder(m_colors[0]);
  if (m_font) {
    PegRect area(mClient.wLeft + 2, mClient.wTop, mClient.wRight - 2, mClient.wBottom);
    // Scrolled to keep the cursor in view only while the text is being edited; otherwise a text
    // wider than the field shows its start (a number its leading digits).
    const bool editing = HasFocus() && (m_style & EF_EDIT);
    m_firstShown = editing ? std::min(m_firstShown, m_cursor) : 0;
    // Drops characters on the left until the part before the cursor fits, with 2 pixels spared for
    // the cursor line. With 8-pixel characters, an area 42 wide and the cursor at 7, the start
    // moves from 0 to 2, as 5 characters take exactly 40.
    while (editing && m_firstShown < m_cursor &&
           TextWidth(m_copy.c_str() + m_firstShown, m_font, m_cursor - m_firstShown) > area.Width() - 2)
      ++m_firstShown;
    int y = area.wTop + (area.Height() - m_font->Height()) / 2;
    // A nested bracket that clips the text to the inside of the border; it needs its own EndDraw.
    BeginDraw(area);
    const PegColor color = m_marked ? PegColor(m_colors[0], m_colors[2], CF_FILL) : PegColor(m_colors[2], m_colors[0]);
    DrawText(PegPoint{area.wLeft, int16_t(y)}, m_copy.c_str() + m_firstShown, color, m_font);
    if (HasFocus() && (m_style & EF_EDIT)) {
      int x = area.wLeft + TextWidth(m_copy.c_str() + m_firstShown, m_font, m_cursor - m_firstShown);
      Line(x, y, x, y + m_font->Height() - 1, PegColor(m_colors[2], m_colors[2]));
    }
    EndDraw();
  }
  EndDraw();
}
