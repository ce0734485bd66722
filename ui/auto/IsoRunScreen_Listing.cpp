// The automatic execution screen's program listing: the lines around the executing one, drawn
// character by character in a fixed pitch with simple syntax colours, the current line on row 3.
#include <cstdio>
#include <string>
#include <vector>

#include "ui/auto/AutoMachine.h"
#include "ui/auto/IsoRunScreen.h"

namespace {

constexpr int kLeft = 5, kTop = 245, kRight = 550, kBottom = 490;
constexpr int kTextX = 10;
constexpr UCHAR kCurrentRow = PegColorDarkBlue;  // light grey and the syntax colours read well on it
constexpr UCHAR kAxisColour = 9;
constexpr UCHAR kAddressColour = 199;
constexpr UCHAR kCommentColour = 82;


bool IsUpper(wchar_t c) { return c >= L'A' && c <= L'Z'; }

// The comment of a line runs from its first "(" to the last ")" after it; when the row shows
// only the first `kept` characters, that ")" may lie past them.
bool CommentCutOff(const std::string& line, const std::wstring& shown, int32_t kept) {
  if (shown.size() > line.size() || kept <= 0) return false;
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  return open != std::string::npos && close != std::string::npos && open < close &&
         open < static_cast<size_t>(kept) && close >= static_cast<size_t>(kept);
}

}  // namespace

void IsoRunScreen::ShowListing() {
  const ExecutionPosition& pos = m_Snap.position;
  if (pos.inMacro != 0) return;
  const bool validSlot = pos.slot >= 0 && pos.slot < PROGRAM_SLOTS;
  if (m_DncNetworkMode) ShowProgramName(m_DisplayName);
  else if (validSlot) ShowProgramName(m_Machine.GetProgramName(m_Channel, pos.slot));
  if (!validSlot) return;
  // A line-by-line run refills its slot as it reads: the count was taken under the slot's lock.
  const int32_t lines = m_Snap.sourceLines;
  // The channel frees an ended run's program: the rows last listed stand for it.
  if (lines == 0) return;
  const int32_t c = m_Snap.currentLine;
  const bool called = m_Snap.calledProgram;
  if (!called && c >= 0) ShowTimeToEnd(pos, c);
  if (pos.slot == m_ShownSlot && c == m_ShownLine && m_RedrawAll == 0) return;
  if (c == -1) return;
  std::string line;
  if (!called) {
    if (c >= lines || c - 2 >= lines) return;
    // Read before anything is cleared: a program freed meanwhile leaves the rows shown.
    std::vector<ListedRow> rows(static_cast<size_t>(m_ListingRows > 0 ? m_ListingRows : 0));
    for (int32_t j = 0; j < m_ListingRows; ++j) {
      const int32_t i = c - 2 + j;
      if (i < 0 || i >= lines) continue;
      ListedRow& row = rows[static_cast<size_t>(j)];
      row.shown = m_Machine.GetSourceLine(m_Channel, pos.slot, i, 0, row.text);
      row.current = i == c;
      if (row.current && !row.shown) return;
    }
    m_ListedRows = std::move(rows);
  }
  m_ShownSlot = pos.slot;
  m_ShownLine = c;
  m_RedrawAll = 0;
  if (called) {
    const int32_t total = pos.fileSize <= 0 ? 1 : pos.fileSize;
    const int32_t count = pos.bytesRead > total ? total : pos.bytesRead;
    m_ScrollInfo.wMax = 100;
    m_ScrollInfo.wCurrent = static_cast<int32_t>(count * 100.0 / total);
  } else {
    m_ScrollInfo.wMax = lines;
    m_ScrollInfo.wCurrent = c;
  }
  m_ScrollInfo.wStep = 1;
  m_ScrollInfo.wVisible = 1;
  m_ListingScroll->Reset(&m_ScrollInfo);
  wchar_t number[32];
  std::swprintf(number, 32, L"NR: %ld", long(c + 1));
  SetFieldText(m_LineNumberField, number);
  std::wstring text;
  if (called) {
    m_ListedRows.clear();
    ClearListing();
    if (m_Machine.GetSourceLine(m_Channel, pos.slot, 0, 0, line)) {
      FitListingLine((line + ";").c_str(), text);
      DrawListingLine(text, kTextX, kTop + m_CharHeight, PegColor(0, kCurrentRow, CF_FILL),
                      CommentCutOff(line, text, m_ListingColumns - 4));
    }
    return;
  }
  DrawListedRows();
}

// The rows as last listed, drawn again where a draw of the screen painted over them.
void IsoRunScreen::DrawListedRows() {
  ClearListing();
  std::wstring text;
  int y = kTop;
  for (const ListedRow& row : m_ListedRows) {
    if (row.shown) {
      FitListingLine((row.text + ";").c_str(), text);
      const UCHAR back = row.current ? kCurrentRow : PegColorBlack;
      DrawListingLine(text, kTextX, y, PegColor(PegColorLightGray, back, CF_FILL),
                      CommentCutOff(row.text, text, m_ListingColumns - 4));
    }
    y += m_CharHeight;
  }
}

void IsoRunScreen::ClearListing() {
  BeginDraw();
  Rectangle(PegRect(mReal.wLeft + kLeft, mReal.wTop + kTop, mReal.wLeft + kRight,
                    mReal.wTop + kBottom),
            PegColor(PegColorBlack, PegColorBlack, CF_FILL), 0);
  EndDraw();
}

// A line longer than the row keeps its first N - 4 characters and "...".
void IsoRunScreen::FitListingLine(const char* line, std::wstring& out) const {
  out.clear();
  for (const char* c = line; *c; ++c) out += wchar_t(static_cast<unsigned char>(*c));
  if (m_ListingColumns > 4 && static_cast<int32_t>(out.size()) > m_ListingColumns)
    out = out.substr(0, m_ListingColumns - 4) + L"...";
}

void IsoRunScreen::ShowProgramName(const char* name) {
  std::wstring text;
  for (const char* c = name; c && *c; ++c) text += wchar_t(static_cast<unsigned char>(*c));
  SetFieldText(m_ProgramNameLine, text);
}

void IsoRunScreen::DrawListingLine(const std::wstring& text, int x, int y, PegColor colour,
                                   bool commentCut) {
  BeginDraw();
  const size_t open = text.find(L'(');
  const size_t close = open == std::wstring::npos ? std::wstring::npos : text.rfind(L')');
  m_CommentStart = open == std::wstring::npos ? -1 : static_cast<int32_t>(open);
  m_CommentEnd = close == std::wstring::npos || close < open ? -1 : static_cast<int32_t>(close);
  if (commentCut && m_CommentStart >= 0) m_CommentEnd = static_cast<int32_t>(text.size()) - 1;
  for (size_t i = 0; i < text.size(); ++i) {
    GetCharColour(static_cast<int32_t>(i), text, static_cast<uint8_t>(text[i] & 0xFF), colour);
    wchar_t one[2] = {text[i] == L'\n' ? L';' : text[i], 0};
    DrawText(PegPoint{int16_t(mReal.wLeft + x), int16_t(mReal.wTop + y)}, one, colour, &Font25);
    x += m_CharWidth;
  }
  EndDraw();
}

void IsoRunScreen::GetCharColour(int32_t index, const std::wstring& text, uint8_t c,
                                 PegColor& colour) const {
  const size_t i = static_cast<size_t>(index);
  if (m_CommentStart >= 0 && m_CommentEnd >= 0 && index >= m_CommentStart && index <= m_CommentEnd)
    colour.uForeground = kCommentColour;
  else if (i + 1 < text.size() && IsUpper(text[i + 1]))
    colour.uForeground = PegColorLightGray;
  else if (i >= 1 && IsUpper(text[i - 1]))
    colour.uForeground = PegColorLightGray;
  else if (IsAxisLetter(c))
    colour.uForeground = kAxisColour;
  else if (IsAddressLetter(c))
    colour.uForeground = kAddressColour;
  else
    colour.uForeground = PegColorLightGray;
}

bool IsoRunScreen::IsAxisLetter(uint8_t c) const {
  for (int i = 0; i < 8; ++i)
    if (c == m_AxisLetters[i] || c == m_CentreLetters[i]) return true;
  return false;
}

bool IsoRunScreen::IsAddressLetter(uint8_t c) {
  for (char a : {'G', 'M', 'T', 'S', 'N', 'A', 'R', 'F', 'O', 'V', 'K', 'D', 'P'})
    if (c == static_cast<uint8_t>(a)) return true;
  return false;
}
