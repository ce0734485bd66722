/*
 * Measures text with the screen's font metrics to place one line in an area or to break a longer
 * text into lines. WrapText first splits at '\n' with SplitLines, then wraps each paragraph on its
 * own, so line breaks in the text survive.
 */
#include "platform/gui/TextDraw.h"

#include "platform/gui/PegFont.h"
#include "platform/gui/PegScreen.h"
#include "platform/gui/PegThing.h"

namespace gui {

void DrawAlignedText(PegThing* who, const PegRect& area, const PEGCHAR* text, PegFont* font,
                     const PegColor& color, uint16_t style) {
  if (!text || !*text || !font) return;
  PegScreen* screen = Screen();
  int width = screen->TextWidth(text, font);
  // Too wide for its field ("100%" in an override cell): the condensed letters of the same height.
  if (PegFont* narrower = width > area.Width() ? font->Narrower() : nullptr) {
    font = narrower;
    width = screen->TextWidth(text, font);
  }
  // A text still too wide starts left of the area when centred (width 50 in 40 gives -5), and the
  // clipping cuts both ends.
  int x = area.wLeft + (area.Width() - width) / 2;
  if (style & TJ_LEFT) x = area.wLeft + 1;
  // Tested last, so right wins when both bits are set.
  if (style & TJ_RIGHT) x = area.wRight - width;
  int y = area.wTop + (area.Height() - font->Height()) / 2;
  screen->BeginDraw(who, area);
  screen->DrawText(who, PegPoint{int16_t(x), int16_t(y)}, text, color, font);
  screen->EndDraw();
}

std::vector<std::wstring> SplitLines(const PEGCHAR* text, PEGCHAR separator) {
  // Starting with one line means the result is never empty: null gives one empty line, and "a;;b"
  // split at ';' gives "a", "" and "b".
  std::vector<std::wstring> lines(1);
  for (const PEGCHAR* p = text ? text : L""; *p; ++p) {
    if (*p == separator) {
      lines.emplace_back();
    } else {
      lines.back() += *p;
    }
  }
  return lines;
}

namespace {

// Appends one paragraph (no '\n') broken at blanks, or anywhere when a word is too long.
void WrapParagraph(const std::wstring& para, PegFont* font, int width, std::vector<std::wstring>& out) {
  PegScreen* screen = Screen();
  std::wstring line;
  size_t i = 0;
  while (i < para.size()) {
    size_t end = para.find(L' ', i);
    // The word keeps its trailing blank, so joining words needs no separator, and the blank counts
    // in the measured width.
    std::wstring word = para.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i + 1);
    i = end == std::wstring::npos ? para.size() : end + 1;
    if (!line.empty() && screen->TextWidth((line + word).c_str(), font) > width) {
      out.push_back(line);
      line.clear();
    }
    while (screen->TextWidth(word.c_str(), font) > width && word.size() > 1) {
      size_t n = word.size() - 1;
      while (n > 1 && screen->TextWidth(word.c_str(), font, int(n)) > width) --n;
      // At least one character goes out per turn, so the loop ends even when the width is smaller
      // than a single letter.
      out.push_back(word.substr(0, n));
      word.erase(0, n);
    }
    line += word;
  }
  // Also pushed when empty, which keeps blank lines between paragraphs.
  out.push_back(line);
}

}  // namespace

std::vector<std::wstring> WrapText(const PEGCHAR* text, PegFont* font, int width) {
  std::vector<std::wstring> out;
  for (const std::wstring& para : SplitLines(text, L'\n')) WrapParagraph(para, font, width, out);
  return out;
}

}  // namespace gui
