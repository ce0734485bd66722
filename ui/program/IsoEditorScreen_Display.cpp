// What the editor shows: its lines wrapped on a grid of fixed-pitch cells, each line feed drawn
// as ";", the syntax colours, the blinking cursor cell and the status fields; and how the
// cursor moves over the wrapped lines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "ui/frame/MainFrame.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/widgets/LineScrollInfo.h"

namespace {
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
}  // namespace

const PegColor IsoEditorScreen::CursorColor(PegColorWhite, PegColorBlack, CF_FILL);
const PegColor IsoEditorScreen::MarkedCursorColor(PegColorBlack, PegColorWhite, CF_FILL);
const PegColor IsoEditorScreen::TextColor(PegColorBlack, PegColorWhite, CF_FILL);
const PegColor IsoEditorScreen::MarkedTextColor(PegColorBlack, kMarkPaper, CF_FILL);
const PegColor IsoEditorScreen::AxisColor(kAxisInk, PegColorWhite, CF_FILL);
const PegColor IsoEditorScreen::AddressColor(kAddressInk, PegColorWhite, CF_FILL);
const PegColor IsoEditorScreen::CommentColor(kCommentInk, PegColorWhite, CF_FILL);

PegPoint IsoEditorScreen::CellOrigin(int32_t c, int32_t r) const {
  return PegPoint{static_cast<int16_t>(mReal.wLeft + 10 + c * m_CellWidth),
                  static_cast<int16_t>(mReal.wTop + 35 + r * m_CellHeight)};
}

int32_t IsoEditorScreen::RowsOf(int32_t line) const { return (Length(line) - 1) / m_Columns + 1; }

void IsoEditorScreen::SetPos(int32_t pos) {
  m_RowInLine = pos / m_Columns;
  m_Col = pos % m_Columns;
}

// On the last row of its line the cursor stands at most on the line feed.
void IsoEditorScreen::ClampColumn() {
  int32_t rows = RowsOf(m_CurLine);
  if (m_RowInLine > rows - 1) m_RowInLine = rows - 1;
  if (m_RowInLine == rows - 1) m_Col = std::min(m_Col, (Length(m_CurLine) - 1) % m_Columns);
}

// A pending last line is committed before the cursor leaves it; standing in the top-left cell
// the arrows leave it alone.
void IsoEditorScreen::MoveCursorKey(int key) {
  if (!m_OnStoredLine && m_Row == 0 && m_Col == 0) return;
  CommitLine();
  int32_t last = m_LastLine;
  int32_t pos = Pos();
  switch (key) {
    case gui::KEY_UP:
      if (m_RowInLine > 0) {
        --m_RowInLine;
      } else if (m_CurLine > 0) {
        --m_CurLine;
        m_RowInLine = RowsOf(m_CurLine) - 1;
      }
      break;
    case gui::KEY_DOWN:
      if (m_RowInLine < RowsOf(m_CurLine) - 1) {
        ++m_RowInLine;
      } else if (m_CurLine < last) {
        ++m_CurLine;
        m_RowInLine = 0;
      }
      break;
    case gui::KEY_RIGHT:
      if (pos < Length(m_CurLine) - 1) {
        SetPos(pos + 1);
      } else if (m_CurLine < last) {
        ++m_CurLine;
        SetPos(0);
      }
      break;
    case gui::KEY_LEFT:
      if (pos > 0) {
        SetPos(pos - 1);
      } else if (m_CurLine > 0) {
        --m_CurLine;
        m_RowInLine = RowsOf(m_CurLine) - 1;
        m_Col = m_Columns - 1;
      }
      break;
    default: break;
  }
  ClampColumn();
}

// The whole text on one page: the page keys do nothing.
static bool FitsOnePage(int32_t rows, int32_t lines, const std::function<int32_t(int32_t)>& rowsOf) {
  int32_t sum = 0;
  for (int32_t k = 0; k < lines - 1; ++k) {
    sum += rowsOf(k);
    if (sum > rows - 1) return false;
  }
  return true;
}

// The last line that shows in the view; 0 when the whole text fits on one page, which leaves the
// page keys idle.
void IsoEditorScreen::ComputeBottomLine() {
  m_BottomLine = 0;
  if (FitsOnePage(m_Rows, TextLines(), [this](int32_t k) { return RowsOf(k); })) return;
  int32_t row = -m_TopSkip;
  for (int32_t k = m_TopLine; k < TextLines() && row < m_Rows; ++k) {
    m_BottomLine = k;
    row += RowsOf(k);
  }
}

void IsoEditorScreen::PageUp() {
  ComputeBottomLine();
  if (m_BottomLine == 0 || m_TopLine == 0) return;
  m_CurLine = m_TopLine;
  m_RowInLine = 0;
  ClampColumn();
  PlaceOnBottomRow();
}

// Nothing on a pending line: it is always the last one.
void IsoEditorScreen::PageDown() {
  if (!m_OnStoredLine) return;
  ComputeBottomLine();
  if (m_CurLine == m_LastLine || m_BottomLine == 0) return;
  m_CurLine = m_BottomLine;
  m_RowInLine = 0;
  ClampColumn();
  m_TopLine = m_CurLine;
  m_TopSkip = 0;
}

void IsoEditorScreen::GoHome() {
  ComputeBottomLine();
  if (m_CurLine == 0 || m_BottomLine == 0) return;
  m_CurLine = 0;
  SetPos(0);
  m_TopLine = m_TopSkip = 0;
}

void IsoEditorScreen::GoEnd() {
  if (!m_OnStoredLine) return;
  const int32_t last = m_LastLine;
  ComputeBottomLine();
  if (m_CurLine == last || m_BottomLine == 0) return;
  m_CurLine = last;
  m_RowInLine = RowsOf(last) - 1;
  m_Col = 0;
  PlaceOnBottomRow();
}

void IsoEditorScreen::NextWord() {
  const char* text = LineText(m_CurLine);
  const char* blank = std::strchr(text + Pos(), ' ');
  if (!blank) return;
  SetPos(static_cast<int32_t>(blank - text) + 1);
  ClampColumn();
}

void IsoEditorScreen::PreviousWord() {
  const char* text = LineText(m_CurLine);
  for (int32_t k = Pos() - 1; k >= 0; --k) {
    if (text[k] != ' ') continue;
    SetPos(std::max(k - 1, 0));
    ClampColumn();
    return;
  }
}

// Above the view the cursor line is shown from the top row; below it, the view moves so that
// the cursor stands on the bottom row with the preceding lines above it.
void IsoEditorScreen::KeepCursorVisible() {
  if (m_TopLine >= TextLines()) m_TopLine = TextLines() - 1;
  if (m_TopLine < 0) m_TopLine = 0;
  if (m_CurLine < m_TopLine || (m_CurLine == m_TopLine && m_RowInLine < m_TopSkip)) {
    m_TopLine = m_CurLine;
    m_TopSkip = 0;
    m_RowInLine = 0;
    ClampColumn();
  }
  ComputeRow();
  if (m_Row >= m_Rows) PlaceOnBottomRow();
}

// The cursor on screen row `row`, the lines before it above (the topmost possibly cut). When
// they cannot fill the rows above it, the text is drawn from line 0 at the top and the cursor
// goes to line 0, column 0, row 0.
void IsoEditorScreen::PlaceAtRow(int32_t row) {
  int32_t above = row - m_RowInLine;
  int32_t line = m_CurLine;
  m_TopSkip = 0;
  if (above < 0) {
    m_TopSkip = -above;
    above = 0;
  }
  while (above > 0 && line > 0) {
    int32_t rows = RowsOf(line - 1);
    --line;
    if (rows <= above) {
      above -= rows;
    } else {
      m_TopSkip = rows - above;
      above = 0;
    }
  }
  m_TopLine = line;
  if (above > 0) {
    CommitLine();
    m_CurLine = 0;
    m_RowInLine = m_Col = 0;
    m_TopLine = m_TopSkip = 0;
    LoadCursorLine();
  }
  ComputeRow();
}

// Screen row on which a line begins in the present view (above the view: negative).
int32_t IsoEditorScreen::RowOfLine(int32_t line) const {
  int32_t row = -m_TopSkip;
  if (line >= m_TopLine) {
    for (int32_t k = m_TopLine; k < line && row < m_Rows; ++k) row += RowsOf(k);
  } else {
    for (int32_t k = m_TopLine - 1; k >= line && row >= 0; --k) row -= RowsOf(k);
    if (row >= 0) row = -1;
  }
  return row;
}

void IsoEditorScreen::ComputeRow() {
  int32_t row = -m_TopSkip;
  for (int32_t k = m_TopLine; k < m_CurLine; ++k) row += RowsOf(k);
  m_Row = row + m_RowInLine;
}

// ---- Drawing -------------------------------------------------------------------------------

void IsoEditorScreen::Draw() {
  PegWindow::Draw();
  BeginDraw();
  DrawTextArea();
  EndDraw();
}

// The cursor line keeps its screen row: the lines above it fill the rows above, the cursor line
// and the ones after it the rows below.
void IsoEditorScreen::Redraw() {
  if (!m_Shown || !IsVisible()) return;
  PlaceAtRow(std::clamp(m_Row, 0, m_Rows - 1));
  BeginDraw();
  DrawTextArea();
  EndDraw();
  UpdateScrollBar();
}

// The bar only shows where the cursor line lies in the text.
void IsoEditorScreen::UpdateScrollBar() {
  const PegScrollInfo info = LineScrollInfo(m_LastLine, m_CurLine);
  m_ScrollBar->Reset(&info);
}

// The comment of the line about to be drawn: its first "(" up to the last ")" after it.
void IsoEditorScreen::CommentBounds(const char* text) {
  const char* open = std::strchr(text, '(');
  const char* close = open ? std::strrchr(open, ')') : nullptr;
  m_CommentStart = open && close ? static_cast<int32_t>(open - text) : -1;
  m_CommentEnd = open && close ? static_cast<int32_t>(close - text) : -1;
}

PegColor IsoEditorScreen::SelectColor(int32_t index, const char* text, int32_t line) const {
  if (line == m_BlockStart || line == m_BlockEnd) return MarkedTextColor;
  if (m_CommentStart != -1 && index >= m_CommentStart && index <= m_CommentEnd) return CommentColor;
  char c = text[index];
  bool nextLetter = text[index] != '\n' && IsLetter(text[index + 1]);
  bool prevLetter = index > 0 && IsLetter(text[index - 1]);
  if (nextLetter || prevLetter || c == '\n') return TextColor;
  if (c != '\0' && (std::memchr(m_AxisLetters, c, sizeof m_AxisLetters) || std::memchr(m_CentreLetters, c, sizeof m_CentreLetters)))
    return AxisColor;
  if (std::strchr("GMTSNAROFVKDP", c) && c != '\0') return AddressColor;
  return TextColor;
}

void IsoEditorScreen::ClearTextArea() {
  PegRect area(mReal.wLeft + 10, mReal.wTop + 35, mReal.wLeft + 770, mReal.wTop + 484);
  Rectangle(area, PegColor(PegColorWhite, PegColorWhite, CF_FILL), 0);
}

// One character in its cell; the line feed shows as ";".
void IsoEditorScreen::DrawChar(int32_t column, int32_t row, char c, const PegColor& color) {
  PEGCHAR one[2] = {static_cast<PEGCHAR>(static_cast<unsigned char>(c == '\n' ? m_EndGlyph : c)), 0};
  DrawText(CellOrigin(column, row), one, color, &Font25);
}

// A line from the screen row where it begins (rows outside the area are left out); the rows
// it takes.
int32_t IsoEditorScreen::DrawLine(int32_t line, int32_t row) {
  const char* text = LineText(line);
  const int32_t len = static_cast<int32_t>(std::strlen(text));
  CommentBounds(text);
  for (int32_t i = 0; i < len; ++i) {
    const int32_t r = row + i / m_Columns;
    if (r >= 0 && r < m_Rows) DrawChar(i % m_Columns, r, text[i], SelectColor(i, text, line));
  }
  return (len - 1) / m_Columns + 1;
}

// The lines of the view above the cursor line.
void IsoEditorScreen::DrawUp() {
  int32_t row = m_Row - m_RowInLine;
  for (int32_t line = m_CurLine - 1; line >= m_TopLine && row > 0; --line) {
    row -= RowsOf(line);
    DrawLine(line, row);
  }
}

// The cursor line and the lines below it, down to the bottom row.
void IsoEditorScreen::DrawDown() {
  int32_t row = m_Row - m_RowInLine;
  for (int32_t line = m_CurLine; line < TextLines() && row < m_Rows; ++line) row += DrawLine(line, row);
}

void IsoEditorScreen::DrawTextArea() {
  ClearTextArea();
  ComputeRow();
  // The marked lines' rows follow the view.
  m_BlockStartRow = m_BlockStart >= 0 ? RowOfLine(m_BlockStart) : -1;
  m_BlockEndRow = m_BlockEnd >= 0 ? RowOfLine(m_BlockEnd) : -1;
  DrawUp();
  DrawDown();
  DrawCursorCell(true);
}

// The cell under the cursor: inverse, or in its own colour.
void IsoEditorScreen::DrawCursorCell(bool inverse) {
  if (!m_Shown || !IsVisible() || m_Row < 0 || m_Row >= m_Rows) return;
  const char* text = LineText(m_CurLine);
  int32_t pos = std::min(Pos(), static_cast<int32_t>(std::strlen(text)) - 1);
  if (pos < 0) return;
  CommentBounds(text);
  m_CursorChar = text[pos] == '\n' ? m_EndGlyph : text[pos];
  bool marked = m_CurLine == m_BlockStart || m_CurLine == m_BlockEnd;
  PegColor color = SelectColor(pos, text, m_CurLine);
  if (inverse) color = marked ? MarkedCursorColor : CursorColor;
  BeginDraw();
  DrawChar(m_Col, m_Row, m_CursorChar, color);
  EndDraw();
}

// A quarter second of the kit's timer between the two phases of the cursor cell.
void IsoEditorScreen::StartBlink() {
  m_BlinkPhase = 0;
  SetTimer(m_TimerId, gui::TICKS_PER_SECOND / 4, gui::TICKS_PER_SECOND / 4);
}

void IsoEditorScreen::StopBlink() {
  KillTimer(m_TimerId);
  m_BlinkPhase = 1;
}

void IsoEditorScreen::ShowStatus() {
  wchar_t text[300];
  std::swprintf(text, 300, L"%d Bytes", m_ByteCount);
  m_BytesField->DataSet(text);
  std::swprintf(text, 300, L"%d", m_CurLine + 1);
  m_LineField->DataSet(text);
  std::swprintf(text, 300, L"%d", m_LastLine + 1);
  m_CountField->DataSet(text);
  std::wstring path(m_Path.begin(), m_Path.end());
  m_PathField->DataSet(path.c_str());
  if (!IsVisible()) return;
  for (PegPrompt* field : {m_BytesField, m_LineField, m_CountField, m_PathField}) field->Invalidate();
}
