/*
 * Keeps the rows in m_items beside the base class's child list, and places them by stacking their
 * heights so that row m_top sits at the client's top. Keys, focus changes and SetSelected calls
 * with a valid index all end in Select, which scrolls, moves the focus and sends the signal.
 * Layout must run after a change to m_items or m_top, since drawing uses the rectangles it leaves
 * in the rows.
 */
#include "platform/gui/PegVertList.h"

#include <algorithm>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegVScroll.h"

using namespace gui;

PegVertList::PegVertList(const PegRect& rect, uint16_t id, uint16_t style) : PegThing(rect, id, style) {
  m_type = TYPE_LIST;
  m_colors[0] = PegColorWhite;
  m_signals = SignalMask(SIGNAL_LIST_SELECT);
  // The tab order in PegWindow.cpp treats TYPE_LIST as a single stop and does not step into the
  // rows; it still needs PS_TAB_STOP here to pick the list.
  m_status |= PS_ACCEPTS_FOCUS | PS_SELECTABLE | PS_TAB_STOP;
}

void PegVertList::Add(PegThing* what, bool draw) { AddToEnd(what, draw); }

void PegVertList::AddToEnd(PegThing* what, bool draw) {
  if (!what) return;
  m_items.push_back(what);
  // The row is placed before the base class adds it, so that a draw there already finds it in
  // position.
  Layout();
  PegThing::AddToEnd(what, draw);
}

PegThing* PegVertList::Remove(PegThing* what, bool draw) {
  int index = IndexOf(what);
  // A child that was never a row is left to the base class, and the rows stay as they are.
  if (index < 0) return PegThing::Remove(what, draw);
  m_items.erase(m_items.begin() + index);
  if (m_selected >= int(m_items.size()) || m_selected == index) m_selected = -1;
  else if (m_selected > index) --m_selected;
  PegThing* removed = PegThing::Remove(what, draw);
  Layout();
  if (draw) Invalidate();
  return removed;
}

int PegVertList::IndexOf(const PegThing* row) const {
  auto it = std::find(m_items.begin(), m_items.end(), row);
  return it == m_items.end() ? -1 : int(it - m_items.begin());
}

PegThing* PegVertList::GetItem(int index) const {
  return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)] : nullptr;
}

PegThing* PegVertList::GetSelected() const { return GetItem(m_selected); }

PegRect PegVertList::ChildArea() const {
  PegRect area = mReal;
  // The children end one pixel left of the bar, which Draw starts at wRight - WIDTH + 1.
  if (ShowsBar()) area.wRight = int16_t(mClient.wRight - PegVScroll::WIDTH);
  return area;
}

void PegVertList::SetScrollMode(int mode) {
  m_scrollMode = mode;
  Layout();
}

bool PegVertList::ShowsBar() const {
  if (m_scrollMode == 1) return true;
  if (m_scrollMode != 2) return false;
  int total = 0;
  for (const PegThing* row : m_items) total += row->mReal.Height();
  return total > mClient.Height();
}

int PegVertList::RowsShown() const {
  // The first row's height stands for all of them, so page steps and scrolling count on rows of
  // equal height.
  int h = m_items.empty() ? 1 : std::max(1, m_items.front()->mReal.Height());
  return std::max(1, mClient.Height() / h);
}

// Rows from m_top down from the client's top; rows above it lie above the list and are clipped.
void PegVertList::Layout() {
  // With rows 20 high, m_top 2 and the client's top at 10, row 0 starts at -30 and row 2 at 10.
  int y = mClient.wTop;
  for (int i = m_top - 1; i >= 0; --i) y -= m_items[size_t(i)]->mReal.Height();
  for (PegThing* row : m_items) {
    row->Shift(mClient.wLeft - row->mReal.wLeft, y - row->mReal.wTop);
    y += row->mReal.Height();
  }
}

void PegVertList::Select(int index) {
  if (m_items.empty()) return;
  index = std::clamp(index, 0, int(m_items.size()) - 1);
  int shown = RowsShown(), top = m_top;
  if (index < m_top) m_top = index;
  // Scrolls just far enough to make the row the last one shown: index 7 with 5 shown gives m_top
  // 3, rows 3 to 7.
  if (index >= m_top + shown) m_top = index - shown + 1;
  bool changed = index != m_selected;
  // Set before SetFocus, so that a FocusChanged it may set off finds the same index and reports no
  // second change.
  m_selected = index;
  if (top != m_top) {
    Layout();
    if (IsVisible()) Draw();
  }
  PegThing* row = m_items[size_t(index)];
  if (HasFocus() && row->AcceptsFocus()) Presentation()->SetFocus(row);
  if (changed) CheckSendSignal(SIGNAL_LIST_SELECT, index, row);
}

void PegVertList::SetSelected(int index) {
  // Clearing sends no signal and draws nothing; a row pointer not in the list also ends here, as
  // IndexOf gives -1.
  if (index < 0 || index >= int(m_items.size())) {
    m_selected = -1;
    return;
  }
  Select(index);
}

void PegVertList::SetSelected(PegThing* row) { SetSelected(IndexOf(row)); }

void PegVertList::FocusChanged(bool gained) {
  if (!gained) return;
  int index = IndexOf(ChildHolding(Presentation()->GetInputFocus()));
  if (index >= 0) {
    Select(index);
  } else if (!m_items.empty()) {
    Select(m_selected < 0 ? 0 : m_selected);
  }
}

SIGNED PegVertList::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_KEY && !m_items.empty()) {
    int at = IndexOf(ChildHolding(Presentation()->GetInputFocus()));
    // With neither a focused nor a selected row, at is -1, and Select clamps either cursor key to
    // row 0.
    if (at < 0) at = m_selected;
    int page = RowsShown();
    switch (mesg.iData) {
      case KEY_UP: Select(at - 1); return 0;
      case KEY_DOWN: Select(at + 1); return 0;
      case KEY_PAGE_UP: Select(at - page); return 0;
      case KEY_PAGE_DOWN: Select(at + page); return 0;
      default: break;
    }
  }
  if (IsSignal(mesg.wType) && mesg.pSource != this) return 0;  // the rows' own signals end here
  return PegThing::Message(mesg);
}

void PegVertList::Draw() {
  BeginDraw();
  StandardBorder(m_colors[0]);
  DrawChildren();
  if (ShowsBar()) {
    int total = int(m_items.size());
    // Counted in rows, not pixels: 20 rows with 5 shown give a travel of 15, which m_top reaches
    // when the last row is shown.
    PegScrollInfo info{0, std::max(0, total - 1), m_top, 1, RowsShown()};
    PegVScroll::DrawBar(this, PegRect(mClient.wRight - PegVScroll::WIDTH + 1, mClient.wTop, mClient.wRight, mClient.wBottom), info);
  }
  EndDraw();
}
