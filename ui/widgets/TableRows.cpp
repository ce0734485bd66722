/*
 * Builds the rows of the list screens out of text cells, and converts values to cell text and
 * back. Cells are numbered in the order AddCell creates them, so the constructors fix the column
 * numbers that the setters use. Put keeps a copy of the cut text beside the one the cell shows;
 * Show also draws the cell if the row is visible. Numbers are read back by parsing the text, so
 * they return what the cell could hold, not the exact value once passed in.
 */
#include "ui/widgets/TableRows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/gui/PegFont.h"

using namespace gui;

namespace {

constexpr uint16_t kCell = 0xA080;        // centred, no background of its own
constexpr uint16_t kCellLeft = 0xA040;    // left-justified, no background of its own
constexpr uint16_t kCellRight = 0xA020;   // right-justified, no background of its own
constexpr uint16_t kCellFilled = 0xA081;  // centred on its own background
constexpr uint16_t kCellFramed = 0xA082;  // centred on its own background, thin black frame
constexpr UCHAR kPaleYellow = 195;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kYellow = 51;

// The built-in 32 x 32 pictures of the file list: kinds folder, "..", file, "."; marks off, on.
struct RowPicture {
  // Starts from a white square and paints only the pixels of its kind. The bitmap points into the
  // pixel buffer of the same object, so the two have to live together.
  explicit RowPicture(int kind) : pixels(32 * 32, PegColorWhite) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        UCHAR& p = pixels[size_t(y * 32 + x)];
        switch (kind) {
          case 0: if (y >= 8 && y <= 26 && x >= 3 && x <= 28) p = PegColorYellow; break;
          case 1: if ((x == 10 || x == 20) && y >= 22 && y <= 26) p = PegColorBlack; break;
          case 2: if (y >= 4 && y <= 28 && x >= 8 && x <= 24) p = (x == 8 || x == 24 || y == 4 || y == 28) ? PegColorBlack : PegColorWhite; break;
          case 3: if (x >= 14 && x <= 17 && y >= 22 && y <= 25) p = PegColorBlack; break;
          case 5: if (x >= 8 && x <= 23 && y >= 8 && y <= 23) p = PegColorRed; break;
          // Kind 4, the mark that is off, has no case and stays white.
          default: break;
        }
      }
    }
    bitmap.uFlags = BMF_RAW;
    bitmap.wWidth = 32;
    bitmap.wHeight = 32;
    bitmap.pStart = pixels.data();
  }
  std::vector<UCHAR> pixels;
  PegBitmap bitmap;
};

const PegBitmap* RowBitmap(int kind) {
  // Static, so that the returned pointers stay valid while rows use them; kind must be 0 to 5 and
  // is not checked.
  static const RowPicture pictures[] = {RowPicture(0), RowPicture(1), RowPicture(2),
                                        RowPicture(3), RowPicture(4), RowPicture(5)};
  return &pictures[kind].bitmap;
}

std::wstring Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is cut at 63 characters; widening byte by byte is enough for the plain numbers
// formatted here.
std::wstring Format(const char* format, ...) {
  char buffer[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::wstring(buffer, buffer + std::strlen(buffer));
}

}  // namespace

// ---- The shared scheme -------------------------------------------------------------------------

TableRow::TableRow(const PegRect& rect, uint16_t id, uint16_t style) : PegPrompt(rect, nullptr, id, style) {
  SetColor(0, PegColorWhite);
  SetColor(1, PegColorDarkCyan);
}

PegPrompt* TableRow::AddCell(const PegRect& rect, uint16_t id, uint16_t style, PegFont* font) {
  auto* cell = new PegPrompt(rect, nullptr, id, style);
  cell->SetFont(font ? font : &Font13);
  AddToEnd(cell, false);
  // m_Cells and m_Stored grow together, so one column number indexes both; children added in
  // another way get no column.
  m_Cells.push_back(cell);
  m_Stored.emplace_back();
  return cell;
}

// What the cell shows, which can differ from the stored text; null becomes an empty string, so
// callers can parse the result directly.
const PEGCHAR* TableRow::GetCellText(int column) const {
  const PEGCHAR* text = m_Cells[size_t(column)]->DataGet();
  return text ? text : L"";
}

// Stores and sets the text without drawing, so several cells can be filled before one draw. The
// column is not checked here; a null text empties the cell.
void TableRow::Put(int column, const PEGCHAR* text, size_t cut) {
  std::wstring value = text ? text : L"";
  if (value.size() > cut) value.resize(cut);
  m_Stored[size_t(column)] = value;
  m_Cells[size_t(column)]->DataSet(value.c_str());
}

void TableRow::DrawCell(int column) {
  if (IsVisible()) m_Cells[size_t(column)]->Draw();
}

void TableRow::Show(int column, const PEGCHAR* text, size_t cut) {
  Put(column, text, cut);
  DrawCell(column);
}

void TableRow::AddCells(std::initializer_list<int> edges, int bottom, uint16_t style, int gap) {
  const int* e = edges.begin();
  // Neighbouring edges bound one cell, and its id is its place: 0, 98, 423, 519 with a gap of 1
  // give 0 to 97, 98 to 422 and 423 to 518. Fewer than two edges give no cell.
  for (size_t k = 0; k + 1 < edges.size(); ++k) AddCell(PegRect(e[k], 0, e[k + 1] - gap, bottom), uint16_t(k), style);
}

// ---- CanStationRow -----------------------------------------------------------------------------

CanStationRow::CanStationRow(uint16_t id) : TableRow(PegRect(0, 0, 760, 30), id) {
  AddCells({0, 70, 120, 170, 240, 310, 380, 430, 480, 550, 620, 690, 760}, 30, kCell);
}

void CanStationRow::SetText(int column, const PEGCHAR* text) {
  // Columns count from 1 here, cells from 0: column 12 is cell 11. A null text leaves the cell as
  // it was, unlike in Put.
  if (!text || column < 1 || column > 12) return;
  Show(column - 1, text, 9);
}

void CanStationRow::Refresh() {
  Invalidate();
  if (IsVisible()) Draw();
}

// ---- FileListRow -------------------------------------------------------------------------------

FileListRow::FileListRow(uint16_t id) : TableRow(PegRect(0, 0, 795, 31), id, 0xA041) {
  m_Kind = new PegPicture(PegRect(0, 0, 31, 31), 4);
  // Pictures 0 to 3 are the kinds, 4 and 5 the two marks; neither widget counts as a cell, so cell
  // 0 is still the name.
  for (int k = 0; k < 4; ++k) m_Kind->SetPicture(k, RowBitmap(k));
  m_Mark = new PegPicture(PegRect(32, 0, 63, 31), 2);
  for (int k = 0; k < 2; ++k) m_Mark->SetPicture(k, RowBitmap(4 + k));
  AddToEnd(m_Kind, false);
  AddToEnd(m_Mark, false);
  AddCells({64, 434, 564, 794}, 31, kCellLeft);
  if (IsVisible()) Draw();
}

void FileListRow::SetColumn(int column, const PEGCHAR* text) {
  Cell(column)->Invalidate();
  Put(column, text, 300);
  // Runs after Put because it measures the stored name and then replaces only the shown text.
  if (column == 0) FitName();
  if (IsVisible()) Draw();
}

// A name wider than its column is shown cut, ending in "...", clear of the size beside it; the
// row keeps the whole name.
void FileListRow::FitName() {
  PegPrompt* cell = Cell(0);
  const std::wstring& name = GetStored(0);
  const int room = cell->mClient.Width() - 8;
  if (cell->TextWidth(name.c_str(), cell->GetFont()) <= room) return;
  std::wstring shown = name;
  // Drops one character at a time, measuring with the dots; if nothing fits, the dots alone
  // remain.
  while (!shown.empty() && cell->TextWidth((shown + L"...").c_str(), cell->GetFont()) > room)
    shown.pop_back();
  // Set on the cell directly, since Put would overwrite the stored whole name.
  cell->DataSet((shown + L"...").c_str());
}

void FileListRow::SetName(const PEGCHAR* text) { SetColumn(0, text); }
void FileListRow::SetSize(const PEGCHAR* text) { SetColumn(1, text); }
void FileListRow::SetDate(const PEGCHAR* text) { SetColumn(2, text); }

uint64_t FileListRow::GetSizeValue() const {
  // Reads the leading decimal digits: "1234 KB" gives 1234, a text without a number gives 0.
  return static_cast<uint64_t>(std::wcstoull(GetCellText(1), nullptr, 10));
}

void FileListRow::SetIcon2(int index) {
  if (index < 0 || index > 3) return;
  m_Kind->Select(index);
  if (m_Kind->IsVisible()) m_Kind->Draw();
}

void FileListRow::SetIcon1(int index) {
  if (index < 0 || index > 1) return;
  m_Mark->Select(index);
  if (m_Mark->IsVisible()) m_Mark->Draw();
}

// ---- PlcDebugLineRow ---------------------------------------------------------------------------

PlcDebugLineRow::PlcDebugLineRow(uint16_t id) : TableRow(PegRect(0, 0, 742, 31), id) {
  AddCell(PegRect(0, 0, 521, 31), 0, kCellLeft);
  AddCell(PegRect(522, 0, 621, 31), 1, kCellFilled);
  AddCell(PegRect(622, 0, 741, 31), 2, kCellFilled);
}

void PlcDebugLineRow::SetText(const PEGCHAR* text) {
  Put(0, text, 100);
  Cell(0)->Invalidate();
  DrawCell(0);
}

void PlcDebugLineRow::SetLineNumber(int32_t number) {
  Put(1, Format("%ld", static_cast<long>(number)).c_str(), 100);
  Cell(1)->Invalidate();
  DrawCell(1);
}

// 0 shows RUN on green, 1 to 3 STEP on yellow, any other state a blank on white.
void PlcDebugLineRow::SetRunState(int32_t state) {
  const PEGCHAR* text = L" ";
  UCHAR color = PegColorWhite;
  if (state == 0) {
    text = L"RUN";
    color = kGreen;
  } else if (state >= 1 && state <= 3) {
    text = L"STEP";
    color = kYellow;
  }
  Cell(2)->SetColor(0, color);
  Put(2, text, 100);
  Cell(2)->Invalidate();
  DrawCell(2);
}

void PlcDebugLineRow::Redraw() {
  BeginDraw();
  Invalidate();
  EndDraw();
}

// ---- ThreadTableRow ----------------------------------------------------------------------------

ThreadTableRow::ThreadTableRow(uint16_t id) : TableRow(PegRect(0, 0, 500, 31), id) {
  AddCells({0, 50, 200, 350, 500}, 31, kCell);
}

void ThreadTableRow::Set(int column, const PEGCHAR* text) { Show(column, text, 29); }

// ---- OriginTableRow ----------------------------------------------------------------------------
// Cells: 0 the name, 1-8 the axis letters, 9-16 the axis values.

OriginTableRow::OriginTableRow(uint16_t id) : TableRow(PegRect(0, 0, 799, 60), id) {
  AddCell(PegRect(0, 0, 60, 60), 0, kCellFramed, &Font39)->SetColor(0, kPaleYellow);
  // Four axes to a line, 180 pixels apart: axis 5 gets its letter at x 240, y 30 and its value
  // from x 260 to 400.
  static constexpr int kLeft[] = {60, 240, 420, 600};
  for (int axis = 0; axis < 8; ++axis) {
    int x = kLeft[axis % 4], y = axis < 4 ? 0 : 30;
    AddCell(PegRect(x, y, x + 20, y + 30), 0, kCellFramed);
  }
  // A second loop, so that the letters take cells 1 to 8 and the values 9 to 16; a single loop
  // would interleave them.
  for (int axis = 0; axis < 8; ++axis) {
    int x = kLeft[axis % 4] + 20, y = axis < 4 ? 0 : 30;
    AddCell(PegRect(x, y, x + 160, y + 30), 0, kCell);
  }
}

void OriginTableRow::SetName(const PEGCHAR* text) { Show(0, text, 4); }

void OriginTableRow::SetAxisText(int axis, const PEGCHAR* text) {
  if (axis < 0 || axis > 7) return;
  Show(1 + axis, text, 4);
}

// The value field holds 19 characters: a value too large for "%.6lf" there is shown in the
// exponent form rather than cut.
void OriginTableRow::SetAxisValue(int axis, double value) {
  if (axis < 0 || axis > 7) return;
  std::wstring text = Format("%.6lf", value);
  // 999999999999 gives 19 characters and stays; 1e12 gives 20 and becomes 1.000000e+12. Format's
  // own cut at 63 still leaves huge values longer than 19, so they take this way too.
  if (text.size() > 19) text = Format("%.6e", value);
  Show(9 + axis, text.c_str(), 19);
}

double OriginTableRow::GetAxisValue(int axis) const {
  if (axis < 0 || axis > 7) return 0.0;
  // Only the digits shown come back: 1.23456789 returns as 1.234568.
  return std::wcstod(GetCellText(9 + axis), nullptr);
}

// ---- DriveParamRow -----------------------------------------------------------------------------

DriveParamRow::DriveParamRow(uint16_t id) : TableRow(PegRect(0, 0, 519, 31), id) {
  AddCells({0, 98, 423, 519}, 31, kCell, 1);
}

void DriveParamRow::SetNumber(uint16_t number) {
  m_Number = number;
  // Four hexadecimal digits with leading zeros: 255 shows as 00FF, while the number itself stays
  // in m_Number.
  Show(0, Format("%04X", unsigned(number)).c_str(), 300);
}

void DriveParamRow::SetName(const PEGCHAR* text) { Show(1, text, 49); }

void DriveParamRow::SetValue(int32_t value) { Show(2, Format("%ld", static_cast<long>(value)).c_str(), 300); }

int32_t DriveParamRow::GetValue() const {
  return static_cast<int32_t>(std::wcstol(GetStored(2).c_str(), nullptr, 10));
}

// ---- AlarmHistoryRow ---------------------------------------------------------------------------

AlarmHistoryRow::AlarmHistoryRow(uint16_t id, UCHAR background) : TableRow(PegRect(0, 0, 783, 31), id) {
  SetColor(0, background);
  AddCells({0, 90, 180, 783}, 31, kCell);
}

void AlarmHistoryRow::SetDate(const PEGCHAR* text) { Show(0, text, 8); }

void AlarmHistoryRow::SetTime(const PEGCHAR* text) { Show(1, text, 8); }

void AlarmHistoryRow::SetText(const PEGCHAR* text) {
  std::wstring value = text ? text : L"";
  // 64 characters pass whole; from 65 on, 61 are kept and the three dots bring the text back to
  // 64.
  if (value.size() >= 65) value = value.substr(0, 61) + L"...";
  Show(2, value.c_str(), 300);
}

void AlarmHistoryRow::SetKind(const PEGCHAR* text) {
  // Kept with the row, at most two characters, and not shown in a cell.
  m_Kind = text ? text : L"";
  if (m_Kind.size() > 2) m_Kind.resize(2);
}

// ---- IoValueRow --------------------------------------------------------------------------------

IoValueRow::IoValueRow(uint16_t id) : TableRow(PegRect(0, 0, 311, 31), id) {
  AddCells({0, 50, 210, 310}, 31, kCell);
}

void IoValueRow::SetNumberText(const PEGCHAR* text) { Show(0, text, 20); }

void IoValueRow::SetNameText(const PEGCHAR* text) { Show(1, text, 20); }

void IoValueRow::SetState(int32_t flag) { Show(2, flag == 0 ? L"OFF" : L"ON", 300); }

int32_t IoValueRow::GetNameValue() const { return static_cast<int32_t>(std::wcstol(GetCellText(1), nullptr, 10)); }

int32_t IoValueRow::GetNumberValue() const { return static_cast<int32_t>(std::wcstol(GetCellText(0), nullptr, 10)); }

// Any text other than OFF counts as on, an empty one too.
int32_t IoValueRow::IsStateOn() const { return std::wcscmp(GetCellText(2), L"OFF") != 0 ? 1 : 0; }

// ---- ToolTableRow ------------------------------------------------------------------------------
// Cells: 0 the number, 1 the description, 2-7 the bottom line.

ToolTableRow::ToolTableRow(uint16_t id) : TableRow(PegRect(0, 0, 798, 61), id) {
  AddCell(PegRect(0, 0, 75, 61), 0, kCellFramed, &Font39)->SetColor(0, kPaleYellow);
  AddCell(PegRect(75, 0, 748, 31), 0, kCell);
  static constexpr int kEdges[] = {75, 115, 262, 430, 555, 680, 781};
  for (int k = 0; k < 6; ++k) AddCell(PegRect(kEdges[k], 31, kEdges[k + 1], 61), uint16_t(1 + k), kCell);
}

// The fields hold 300 (description) or 16 characters: a longer text is cut to its field.
void ToolTableRow::Set(int column, const PEGCHAR* text, size_t cut) { Show(column, text, cut); }

void ToolTableRow::ToggleSelected() {
  m_Selected = !m_Selected;
  Cell(0)->SetColor(0, m_Selected ? kGreen : kPaleYellow);
  DrawCell(0);
}

// ---- VariableRow -------------------------------------------------------------------------------

VariableRow::VariableRow(uint16_t id) : TableRow(PegRect(0, 0, 798, 31), id) {
  AddCells({0, 50, 160}, 31, kCell);
}

void VariableRow::SetNumberText(const PEGCHAR* text) { Show(0, text, 16); }

void VariableRow::SetValueText(const PEGCHAR* text) { Show(1, text, 16); }

// ---- ParamListRow ------------------------------------------------------------------------------

ParamListRow::ParamListRow(uint16_t id) : TableRow(PegRect(0, 0, 774, kHeight - 1), id) {
  static constexpr int kEdges[] = {0, 60, 80, 610, 775};
  static constexpr uint16_t kStyles[] = {kCellLeft, kCell, kCellLeft, kCellRight};
  // Each cell ends one pixel before the next begins; the last edge, 775, puts the right end at
  // 774.
  for (int k = 0; k < 4; ++k) AddCell(PegRect(kEdges[k], 0, kEdges[k + 1] - 1, kHeight - 1), uint16_t(k), kStyles[k]);
}

void ParamListRow::SetTexts(const PEGCHAR* number, const PEGCHAR* mark, const PEGCHAR* description,
                            const PEGCHAR* value) {
  const PEGCHAR* texts[] = {number, mark, description, value};
  // All four texts are put first and the row is drawn once, where Show would draw cell by cell.
  for (int k = 0; k < 4; ++k) Put(k, texts[k], 300);
  if (IsVisible()) Draw();
}

