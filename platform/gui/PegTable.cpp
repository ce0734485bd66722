/*
 * Shows a grid of text cells under a header row and tracks one selected row. Keys and the first
 * focus go through SelectRow, which clamps the row, scrolls, redraws and signals. The number of
 * columns is fixed at construction, and SetRowCount gives each new row that many cells, so the
 * index checks against ColumnCount hold for every row. The setters don't redraw; the caller does.
 */
#include "platform/gui/PegTable.h"

#include <algorithm>

#include "platform/gui/PegFont.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

PegTable::PegTable(const PegRect& rect, uint16_t id, int rows, int columns, uint16_t style)
    : PegThing(rect, id, style), m_columns(size_t(std::max(columns, 0))), m_font(PegTextThing::GetDefaultFont(FONT_LIST)) {
  m_type = TYPE_TABLE;
  m_colors[0] = PegColorWhite;
  m_colors[1] = PegColorDarkCyan;
  m_signals = SignalMask(SIGNAL_LIST_SELECT);
  m_status |= PS_ACCEPTS_FOCUS | PS_SELECTABLE | PS_TAB_STOP;
  SetRowCount(rows);
}

void PegTable::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < ColumnCount()) m_columns[size_t(column)].width = width;
}

void PegTable::SetColumnJustify(int column, uint16_t justify) {
  if (column >= 0 && column < ColumnCount()) m_columns[size_t(column)].justify = justify;
}

void PegTable::SetHeader(int column, const PEGCHAR* text) {
  if (column >= 0 && column < ColumnCount()) m_columns[size_t(column)].header = text ? text : L"";
}

void PegTable::SetCellText(int row, int column, const PEGCHAR* text) {
  if (row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount())
    m_cells[size_t(row)][size_t(column)] = text ? text : L"";
}

// Outside the table this returns an empty text, not null. The pointer refers to the cell's own
// string, so it must not be kept across a change of that cell or of the row count.
const PEGCHAR* PegTable::GetCellText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return L"";
  return m_cells[size_t(row)][size_t(column)].c_str();
}

void PegTable::SetRowCount(int rows) {
  m_cells.resize(size_t(std::max(rows, 0)), std::vector<std::wstring>(m_columns.size()));
  // Cutting a table to 5 rows with row 7 selected moves the selection to 4; cutting it to 0 rows
  // gives -1, none. No signal is sent for this.
  if (m_selected >= RowCount()) m_selected = RowCount() - 1;
}

int PegTable::RowHeight() const { return (m_font ? m_font->Height() : 13) + 4; }

// One row is taken off for the header. A client height of 100 with 17-pixel rows gives 5 - 1 = 4;
// the minimum of 1 keeps the page keys moving in a very low table.
int PegTable::RowsShown() const { return std::max(1, mClient.Height() / RowHeight() - 1); }

void PegTable::SelectRow(int row) {
  if (m_cells.empty()) return;
  row = std::clamp(row, 0, RowCount() - 1);
  bool changed = row != m_selected;
  m_selected = row;
  if (row < m_top) m_top = row;
  // Scrolls just far enough to make the row the last one shown: with 4 rows shown and the top at
  // 0, selecting row 6 sets the top to 3, showing 3 to 6.
  if (row >= m_top + RowsShown()) m_top = row - RowsShown() + 1;
  if (IsVisible()) Draw();
  // Sent after the state and the picture are updated, and not when the selection was already
  // there, for example on cursor up in the first row.
  if (changed) CheckSendSignal(SIGNAL_LIST_SELECT, row);
}

void PegTable::FocusChanged(bool gained) {
  if (gained && m_selected < 0 && !m_cells.empty()) SelectRow(0);
}

SIGNED PegTable::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_KEY && !m_cells.empty()) {
    switch (mesg.iData) {
      // Row numbers may run past either end here, since SelectRow clamps them. From no selection
      // (-1), both up and down arrive at row 0.
      case KEY_UP: SelectRow(m_selected - 1); return 0;
      case KEY_DOWN: SelectRow(m_selected + 1); return 0;
      case KEY_PAGE_UP: SelectRow(m_selected - RowsShown()); return 0;
      case KEY_PAGE_DOWN: SelectRow(m_selected + RowsShown()); return 0;
      default: break;
    }
  }
  return PegThing::Message(mesg);
}

// For the header, `row` is ignored and the column's centred header text replaces the cell.
void PegTable::DrawRow(int row, int y, bool header) {
  bool selected = !header && row == m_selected;
  UCHAR back = header ? PegColorLightGray : selected ? m_colors[1] : m_colors[0];
  UCHAR text = selected ? PegColorWhite : m_colors[2];
  int x = mClient.wLeft, h = RowHeight();
  for (size_t c = 0; c < m_columns.size(); ++c) {
    // Rectangles include their right and bottom pixels, hence the -1: a column 60 wide at x 10
    // covers 10 to 69 and the next starts at 70.
    PegRect cell(x, y, x + m_columns[c].width - 1, y + h - 1);
    Rectangle(cell, PegColor(PegColorDarkGray, back, CF_FILL), 1);
    const std::wstring& t = header ? m_columns[c].header : m_cells[size_t(row)][c];
    PegRect inside(cell.wLeft + 2, cell.wTop, cell.wRight - 2, cell.wBottom);
    DrawAlignedText(this, inside, t.c_str(), m_font, PegColor(text, back), header ? uint16_t(TJ_CENTER) : m_columns[c].justify);
    x += m_columns[c].width;
  }
}

void PegTable::Draw() {
  BeginDraw();
  StandardBorder(m_colors[0]);
  BeginDraw(mClient);
  DrawRow(0, mClient.wTop, true);
  int y = mClient.wTop + RowHeight();
  // A last row that fits only partly is drawn too, and the clip to the client area cuts it off at
  // the border.
  for (int r = m_top; r < RowCount() && y <= mClient.wBottom; ++r, y += RowHeight()) DrawRow(r, y, false);
  EndDraw();
  EndDraw();
}
