#include "ui/service/plcdebug/PlcSourceView.h"

#include <cstring>
#include <string>

#include "ui/service/ServicePlcMachine.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegThing.h"
#include "ui/service/plcdebug/PlcDebugPictures.h"

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kCursor = 87;
constexpr uint8_t kWatchRow = 18;
constexpr uint8_t kDefault = 7;
constexpr uint8_t kComment = 82;
constexpr uint8_t kAxisLetter = 9;
constexpr uint8_t kAddressLetter = 199;
constexpr int kTextWidth = 717;
constexpr int kMarkColumn = 0, kKindColumn = 25, kTextColumn = 50;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

PlcSourceView::PlcSourceView(int width, int height, int left, int top, PegThing* parent,
                             std::vector<PlcFileListing>* listings, ServicePlcMachine& machine)
    : m_Machine(machine), m_Width(width), m_Height(height), m_Left(left), m_Top(top), m_Parent(parent), m_Listings(listings) {}

PlcFileListing* PlcSourceView::Shown() const {
  if (m_CurrentFile < 0 || m_CurrentFile >= ListingCount()) return nullptr;
  return &(*m_Listings)[size_t(m_CurrentFile)];
}

int32_t PlcSourceView::RowsOf(int32_t line) const {
  PlcListingLine l;
  const PlcFileListing* shown = Shown();
  if (!m_ShowWatchRows || !shown || !shown->GetLine(line, l)) return 1;
  return l.GetRowCount() == 2 ? 2 : 1;
}

int32_t PlcSourceView::RowLimit() const {
  const int cell = m_Parent->TextWidth(L"C", &Font25);
  return cell > 0 ? kTextWidth / cell : 0;
}

bool PlcSourceView::IsAddressLetter(char c) { return c && std::strchr("ADFGKMNOPRSTV", c) != nullptr; }

uint8_t PlcSourceView::CharColour(const char* text, int32_t n, int32_t i) const {
  const char* open = static_cast<const char*>(std::memchr(text, '(', size_t(n)));
  if (open) {
    const int32_t a = int32_t(open - text);
    int32_t b = -1;
    for (int32_t k = n - 1; k > a; --k)
      if (text[k] == ')') {
        b = k;
        break;
      }
    if (b > a && i >= a && i <= b) return kComment;
  }
  // A letter beside another letter belongs to a word (IF, GOTO): only single letters are coloured.
  if ((i + 1 < n && IsUpper(text[i + 1])) || (i > 0 && IsUpper(text[i - 1]))) return kDefault;
  const char c = text[i];
  if (c && std::memchr(m_Letters, c, sizeof m_Letters)) return kAxisLetter;
  if (IsAddressLetter(c)) return kAddressLetter;
  return kDefault;
}

void PlcSourceView::LoadAxisLetters() {
  const PlcFileListing* shown = Shown();
  if (!shown) return;
  int32_t channel = shown->GetRecord().GetChannel();
  if (channel < 0 || channel > 2) channel = 1;
  for (int32_t a = 0; a < 8; ++a) {
    m_Letters[a] = static_cast<char>(m_Machine.GetAxisLetter(channel, a));
    m_Letters[8 + a] = static_cast<char>(m_Machine.GetCentreLetter(channel, a));
  }
}

void PlcSourceView::ClearArea() {
  m_Parent->BeginDraw();
  m_Parent->Rectangle(PegRect(m_Left, m_Top, m_Left + m_Width - 1, m_Top + m_Height - 1),
                      PegColor(kBlack, kBlack, CF_FILL), 0);
  m_Parent->EndDraw();
}

void PlcSourceView::Redraw() {
  if (!HasListings()) return;
  ClearArea();
  LoadAxisLetters();
  Draw();
}

void PlcSourceView::OnTimer() {
  if (m_ShowWatchRows && s_TimerTicks % 10 == 0 && HasListings()) {
    LoadAxisLetters();
    Draw();
  }
  ++s_TimerTicks;
}

int32_t PlcSourceView::FirstVisibleLine(bool* watchRowOnly) {
  *watchRowOnly = false;
  if (m_CursorRow == 0) return m_CurrentLine;
  int32_t remainder = m_CursorRow;
  int32_t above = 0;  // display rows of the lines above the current one
  for (int32_t j = m_CurrentLine - 1; j >= 0; --j) {
    const int32_t rows = RowsOf(j);
    remainder -= rows;
    above += rows;
    if (remainder == 0) return j;
    if (remainder < 0) {
      *watchRowOnly = true;
      return j;
    }
  }
  // Fewer rows above the current line than the cursor row: the cursor row is moved onto the
  // current line, which would otherwise be drawn elsewhere than the row the keys act on.
  m_CursorRow = above;
  return 0;
}

void PlcSourceView::Draw() {
  const PlcFileListing* shown = Shown();
  if (!shown) return;
  bool watchRowOnly = false;
  const int32_t first = FirstVisibleLine(&watchRowOnly);
  m_Parent->BeginDraw();
  int32_t row = 0;
  for (int32_t j = first; j < shown->GetLineCount() && row < kRows; ++j) {
    PlcListingLine line;
    if (!shown->GetLine(j, line)) continue;
    if (!(watchRowOnly && j == first)) {
      DrawMarks(row, line);
      DrawTextLine(row, line.GetText(), row == m_CursorRow ? kCursor : kBlack);
      DrawRowKind(row, line.GetRowCount() == 2 ? plcdebug::PIC_WATCH : plcdebug::PIC_NO_WATCH);
      if (++row >= kRows) break;
    }
    if (m_ShowWatchRows && line.GetRowCount() == 2) {
      const char* watch = line.GetWatchText(m_Machine);
      DrawTextLine(row, watch ? watch : "", kWatchRow);
      DrawRowKind(row, plcdebug::PIC_WATCH_ROW);
      ++row;
    }
  }
  m_Parent->EndDraw();
}

void PlcSourceView::DrawMarks(int32_t row, const PlcListingLine& line) {
  const bool breakpoint = line.GetBreakpointMark() == 1;
  const int32_t run = line.GetRunMark();
  const PegPoint at{int16_t(m_Left + kMarkColumn), int16_t(m_Top + kRowHeight * row)};
  if (breakpoint && run == 1) {
    m_Parent->Bitmap(at, plcdebug::GetPicture(plcdebug::PIC_BREAK_HALT));
    return;
  }
  if (breakpoint) m_Parent->Bitmap(at, plcdebug::GetPicture(plcdebug::PIC_BREAKPOINT));
  if (run == 1) m_Parent->Bitmap(at, plcdebug::GetPicture(plcdebug::PIC_HALT));
  if (run == 2) m_Parent->Bitmap(at, plcdebug::GetPicture(plcdebug::PIC_STEP));
}

void PlcSourceView::DrawRowKind(int32_t row, int picture) {
  const PegPoint at{int16_t(m_Left + kKindColumn), int16_t(m_Top + kRowHeight * row)};
  m_Parent->Bitmap(at, plcdebug::GetPicture(plcdebug::Picture(picture)));
}

std::string PlcSourceView::RowText(const char* text, int32_t limit) {
  std::string shown(text);
  const int32_t n = static_cast<int32_t>(shown.size());
  if (n > limit && limit >= 3) shown[size_t(limit - 1)] = shown[size_t(limit - 2)] = shown[size_t(limit - 3)] = '.';
  return shown;
}

void PlcSourceView::DrawTextLine(int32_t row, const char* text, uint8_t background) {
  const int32_t limit = RowLimit();
  const int cell = m_Parent->TextWidth(L"C", &Font25);
  const std::string shown = RowText(text, limit);
  const int32_t n = static_cast<int32_t>(shown.size());
  const int y = m_Top + kRowHeight * row;
  const int x0 = m_Left + kTextColumn;
  m_Parent->Rectangle(PegRect(x0, y, x0 + limit * cell - 1, y + kRowHeight - 1), PegColor(background, background, CF_FILL),
                      0);
  for (int32_t i = 0; i < limit && i < n; ++i) {
    const char c = shown[size_t(i)];
    const PEGCHAR glyph[2] = {c == '\n' ? PEGCHAR(';') : PEGCHAR(static_cast<unsigned char>(c)), 0};
    const uint8_t colour = CharColour(shown.c_str(), n, i);
    m_Parent->DrawText(PegPoint{int16_t(x0 + i * cell), int16_t(y)}, glyph, PegColor(colour, background, CF_FILL),
                       &Font25);
  }
}

// ---- Moves ------------------------------------------------------------------------------------

void PlcSourceView::SavePosition() {
  if (PlcFileListing* shown = Shown()) {
    shown->SetSavedLine(m_CurrentLine);
    shown->SetSavedRow(m_CursorRow);
  }
}

void PlcSourceView::RestorePosition() {
  const PlcFileListing* shown = Shown();
  if (!shown) return;
  m_CurrentLine = shown->GetSavedLine();
  m_CursorRow = shown->GetSavedRow();
  if (!m_ShowWatchRows && m_CurrentLine < kRows - 1) m_CursorRow = m_CurrentLine;
}

bool PlcSourceView::LineUp() {
  if (!Shown() || (m_CursorRow == 0 && m_CurrentLine == 0)) return false;
  if (m_CurrentLine > 0) --m_CurrentLine;
  if (m_CursorRow > 0) {
    if (RowsOf(m_CurrentLine) == 2)
      m_CursorRow = m_CursorRow < 3 ? 0 : m_CursorRow - 2;
    else
      --m_CursorRow;
  }
  SavePosition();
  return true;
}

bool PlcSourceView::LineDown() {
  const PlcFileListing* shown = Shown();
  if (!shown || m_CurrentLine >= shown->GetLineCount() - 1) return false;
  const int32_t left = RowsOf(m_CurrentLine);
  ++m_CurrentLine;
  if (left == 2)
    m_CursorRow = m_CursorRow < kRows - 2 ? m_CursorRow + 2 : kRows - 1;
  else if (m_CursorRow < kRows - 1)
    ++m_CursorRow;
  if (RowsOf(m_CurrentLine) == 2 && m_CursorRow == kRows - 1) m_CursorRow = kRows - 3;
  SavePosition();
  return true;
}

bool PlcSourceView::PageUp() {
  const PlcFileListing* shown = Shown();
  if (!shown || (m_CursorRow == 0 && m_CurrentLine == 0) || shown->GetLineCount() < kRows) return false;
  if (!m_ShowWatchRows) {
    m_CurrentLine -= kRows;
    if (m_CurrentLine < 0) m_CurrentLine = m_CursorRow = 0;
  } else {
    int32_t sum = 0, found = -1;
    for (int32_t j = m_CurrentLine - 1; j >= 0; --j) {
      sum += RowsOf(j);
      if (sum >= kRows) {
        found = j;
        break;
      }
    }
    if (found < 1)
      m_CurrentLine = m_CursorRow = 0;
    else
      m_CurrentLine = found;
  }
  SavePosition();
  return true;
}

bool PlcSourceView::PageDown() {
  const PlcFileListing* shown = Shown();
  if (!shown) return false;
  const int32_t count = shown->GetLineCount();
  if (m_CurrentLine >= count - 1 || count < kRows) return false;
  if (!m_ShowWatchRows) {
    m_CurrentLine = m_CurrentLine + kRows < count ? m_CurrentLine + kRows : count - 1;
  } else {
    int32_t sum = 0, found = count - 1;
    for (int32_t j = m_CurrentLine; j < count; ++j) {
      sum += RowsOf(j);
      if (sum > kRows - 1) {
        found = j;
        break;
      }
    }
    m_CurrentLine = found;
    if (RowsOf(m_CurrentLine) == 2 && m_CursorRow > kRows - 3) m_CursorRow = kRows - 2;
  }
  SavePosition();
  return true;
}

void PlcSourceView::NextFile() {
  if (!HasListings()) return;
  m_CurrentFile = m_CurrentFile + 1 < ListingCount() ? m_CurrentFile + 1 : 0;
  RestorePosition();
}

void PlcSourceView::PreviousFile() {
  if (!HasListings()) return;
  m_CurrentFile = m_CurrentFile > 0 ? m_CurrentFile - 1 : ListingCount() - 1;
  RestorePosition();
}

void PlcSourceView::SelectFile(int32_t index) {
  if (index >= 0 && index < ListingCount()) m_CurrentFile = index;
}

void PlcSourceView::GotoLine(int32_t line) {
  const PlcFileListing* shown = Shown();
  if (!shown || line < 0 || line >= shown->GetLineCount()) return;
  m_CurrentLine = line;
  m_CursorRow = line % kRows;
}

void PlcSourceView::ToggleWatchRows() {
  if (m_ShowWatchRows && m_CurrentLine < kRows - 1) m_CursorRow = m_CurrentLine;
  m_ShowWatchRows = !m_ShowWatchRows;
}

void PlcSourceView::ShowExecution(int32_t file, int32_t line) {
  if (file < 0 || file >= ListingCount()) return;
  if (file != m_LastShownFile) {
    m_CurrentFile = file;
    m_CursorRow = line % kRows;
    m_CurrentLine = line;
    Redraw();
  } else {
    m_CurrentFile = file;
    if (line != m_LastShownLine) {
      m_CursorRow = m_LastShownRow;
      if (line == m_CurrentLine + 1) {
        LineDown();
      } else {
        m_CurrentLine = line;
        m_CursorRow = line % kRows;
        SavePosition();
      }
      Redraw();
    }
  }
  m_LastShownRow = m_CursorRow;
  m_LastShownFile = file;
  m_LastShownLine = line;
}

void PlcSourceView::ResetFollow() { m_LastShownFile = m_LastShownLine = m_LastShownRow = -2; }

int32_t PlcSourceView::FindListing(int32_t slot, int32_t channel) const {
  for (int32_t k = 0; k < ListingCount(); ++k) {
    const PlcFileRecord r = (*m_Listings)[size_t(k)].GetRecord();
    if (r.GetChannel() == channel && r.GetSlot() == slot) return k;
  }
  return -1;
}
