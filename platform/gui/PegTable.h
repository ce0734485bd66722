// A table: a header row and rows of text cells; per column a width, a justification and a
// header text. One row is selected: cursor up and down and page up and down move it (scrolling
// it into view) and report it with the selection signal (12; data word = row). -1: none.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/PegThing.h"

class PegTable : public PegThing {
 public:
  PegTable(const PegRect& rect, uint16_t id, int rows, int columns, uint16_t style = gui::FF_THIN);

  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  void SetColumnWidth(int column, int width);
  void SetColumnJustify(int column, uint16_t justify);
  void SetHeader(int column, const PEGCHAR* text);
  void SetCellText(int row, int column, const PEGCHAR* text);
  const PEGCHAR* GetCellText(int row, int column) const;
  // Adds or drops rows at the end (new rows are empty).
  void SetRowCount(int rows);
  int RowCount() const { return int(m_cells.size()); }
  int ColumnCount() const { return int(m_columns.size()); }
  void SetFont(PegFont* font) { m_font = font; }
  int GetSelectedRow() const { return m_selected; }
  void SelectRow(int row);
  int TopRow() const { return m_top; }

 protected:
  void FocusChanged(bool gained) override;

 private:
  struct Column {
    int width = 60;
    uint16_t justify = gui::TJ_LEFT;
    std::wstring header;
  };
  int RowHeight() const;
  int RowsShown() const;
  void DrawRow(int row, int y, bool header);

  std::vector<Column> m_columns;
  std::vector<std::vector<std::wstring>> m_cells;
  PegFont* m_font;
  int m_selected = -1;
  int m_top = 0;
};
