// The I/O analyser's plots: nine rows for channels 1-9 (the trigger, channel 0, is recorded but
// not drawn), each a line 3.125 units below the one above it and 2 units higher while its bit is
// set, one tick period per sample; the channel labels and the recorder's state word.
#include <cwchar>

#include "commissioning/LoopYield.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"

namespace {

constexpr int32_t kRows = 9;
constexpr int32_t kLineType = 16;

double Height(uint16_t mask, int32_t row) {
  return 12.5 - 3.125 * row + (((mask >> (row + 1)) & 1) ? 2.0 : 0.0);
}

// The live sweep of the analyser: one for the program, used by the acquisition thread only.
struct AnalyzerSweep {
  double x = 0.0, previousX = 0.0;
  double previous[kRows] = {};
};
AnalyzerSweep g_AnalyzerSweep;

}  // namespace

void OscilloscopeScreen::PlotAnalyzerLive(bool first) {
  if (m_Analyzer.empty()) return;
  AnalyzerSweep& w = g_AnalyzerSweep;
  const int32_t n = static_cast<int32_t>(m_Analyzer.size()) - 1;
  const uint16_t mask = m_Analyzer[n];
  double heights[kRows];
  for (int32_t k = 0; k < kRows; ++k) heights[k] = Height(mask, k);
  if (n == 0 || first) {
    for (int32_t k = 0; k < kRows; ++k) w.previous[k] = heights[k];
    w.x = w.previousX = 0.0;
  }
  m_Viewport.FillBox(w.x, 0.0, w.x + m_TickPeriod, 0.0, m_View, 1, 0);
  if (n != 0)
    for (int32_t k = 0; k < kRows; ++k) {
      Segment(w.previousX, w.previous[k], w.x, w.previous[k], kLineType);
      Segment(w.x, w.previous[k], w.x, heights[k], kLineType);
    }
  DrawChannelLabels();
  for (int32_t k = 0; k < kRows; ++k) w.previous[k] = heights[k];
  w.previousX = w.x;
  w.x += m_TickPeriod;
}

// Only the samples where a bit changed are drawn (and the last one, and one that falls on the
// right edge), so a long steady stretch is one line per row.
void OscilloscopeScreen::RedrawAnalyzer() {
  DrawChannelLabels();
  double left, right;
  VisibleRange(left, right);
  const int32_t count = static_cast<int32_t>(m_Analyzer.size());
  double x = 0.0, lastX = 0.0, heights[kRows] = {};
  uint16_t lastMask = 0;
  LoopYield yield;
  for (int32_t i = 0; i < count; ++i, x += m_TickPeriod) {
    if (IsAbortDraw()) return;
    const uint16_t mask = m_Analyzer[i];
    if (i == 0) {
      for (int32_t k = 0; k < kRows; ++k) heights[k] = Height(mask, k);
      lastMask = mask;
      continue;
    }
    if (mask == lastMask && i != count - 1 && x != right) continue;
    if (x >= left && x <= right)
      for (int32_t k = 0; k < kRows; ++k) {
        const double h = Height(mask, k);
        Segment(lastX, heights[k], x, heights[k], kLineType);
        Segment(x, heights[k], x, h, kLineType);
      }
    for (int32_t k = 0; k < kRows; ++k) heights[k] = Height(mask, k);
    lastMask = mask;
    lastX = x;
    yield.Step();
  }
}

void OscilloscopeScreen::DrawChannelLabels() {
  const PegColor white(PegColorWhite, PegColorBlack, CF_FILL);
  for (int32_t k = 0; k < kRows; ++k) {
    if (IsAbortDraw()) return;
    const IoAnalyzerChannel& c = m_Setup.channels[k];
    if (c.letter == L' ') continue;
    wchar_t text[32];
    std::swprintf(text, 32, L"%lc%ld", c.letter, static_cast<long>(c.number));
    m_Viewport.DrawText(PegPoint{50, static_cast<int16_t>(65 + 50 * k)}, text, white, &Font13);
  }
}

void OscilloscopeScreen::DrawAnalyzerState() {
  static const wchar_t* const kStates[5] = {L"STOP", L"SCROLL", L"WAIT", L"PROGRESS", L"DONE"};
  const int32_t state = GetAnalyzerState();
  m_ShownState = state;
  wchar_t text[32];
  std::swprintf(text, 32, L"%8ls", state >= 0 && state <= 4 ? kStates[state] : L" ");
  m_Viewport.DrawText(PegPoint{5, 510}, text, PegColor(PegColorWhite, PegColorBlack, CF_FILL), &Font13);
}
