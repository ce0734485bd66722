/*
 * Turns a mapping run's result files into point lists and paints them as curves. MSG_SHOW loads
 * the files and fits the view transforms to the span and error range found, then queues
 * MSG_CURRENT, whose handler paints. The keys change m_Selected and m_Positive, which decide both
 * the highlighted curve and the file that gets copied. Loading has to come before painting,
 * because return passes are placed with m_Span and the curves go through m_Drawing.
 */
#include "commissioning/mapping/MappingTraceViewer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

using namespace gui;

namespace {

constexpr int32_t kSelectedKind = 13;
// One drawing kind per test; kSelectedKind replaces it only for the selected test in the chosen
// direction.
constexpr int32_t kTestKinds[MappingTraceViewer::kTests] = {1, 23, 11, 19, 22};
constexpr int32_t kGridColour = PegColorDarkGray;

}  // namespace

MappingTraceViewer::MappingTraceViewer(int x, int y, MappingRunInfo* record, CommissioningAxes& axes)
    : PegDecoratedWindow(PegRect(x, y, x + 799, y + 494), FF_NONE),
      m_Axes(axes),
      m_Record(record),
      m_Viewport(this, 800, 495) {
  SetColor(0, PegColorBlack);
  // A zero length is replaced by 1 until LoadTraces stores the measured span here.
  if (m_Record && m_Record->totalLength == 0.0) m_Record->totalLength = 1.0;
  m_Drawing.SetScreenOrigin(400, 247 + y);
  m_Labels.SetScreenOrigin(400, 247 + y);
  m_Viewport.SetNoDiameterLabels();
}

void MappingTraceViewer::SetSoftKeys() {
  const int32_t keys[8] = {3710, 3711, 3712, 3713, 3714, 3715, 3716, 3717};
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(keys[k], k);
}

SIGNED MappingTraceViewer::Message(const PegMessage& mesg) {
  const int32_t tests = m_Record ? m_Record->testCount : 0;
  switch (mesg.wType) {
    case MSG_SHOW: {
      SetSoftKeys();
      LoadTraces();
      MessageQueue()->Push(PegMessage(MSG_CURRENT, this));
      return PegDecoratedWindow::Message(mesg);
    }
    case MSG_CURRENT:
      Redraw();
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case 650:
        case 651:
          m_Positive = mesg.iData == 650 ? 1 : 0;
          m_Selected = 0;
          Redraw();
          break;
        case 652:
          // The selection wraps at both ends: with 5 tests this key steps from 4 to 0, and 653
          // steps from 0 to 4.
          m_Selected = m_Selected + 1 >= tests ? 0 : m_Selected + 1;
          Redraw();
          break;
        case 653:
          m_Selected = m_Selected - 1 < 0 ? tests - 1 : m_Selected - 1;
          Redraw();
          break;
        case 657:
          SaveSelectedTrace();
          break;
        case 658:
          MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
          break;
        case KEY_ESC:
          // Esc ends the viewer with 1002 too; the mapping window ignores the result.
          MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_OK));
          break;
        default:
          break;
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

// ---- Loading -----------------------------------------------------------------------------------

void MappingTraceViewer::LoadFile(int32_t test, bool positive, bool* anyRead, double* first, double* last) {
  // The name is kept even when the file cannot be opened; the list then stays empty and
  // SaveSelectedTrace copies nothing.
  const std::string name = MappingResultPath(m_Record->axis, test, positive);
  (positive ? m_PlusNames : m_MinusNames)[test] = name;
  std::vector<PitchErrorPoint>& list = (positive ? m_Plus : m_Minus)[test];
  FILE* f = krn::fopen(name.c_str(), "r");
  if (!f) return;
  char line[300];
  while (krn::fgets(line, sizeof line, f)) {
    char* semicolon = std::strchr(line, ';');
    // Both sides of the semicolon need text: "12.5;0.003" passes, "12.5;" and ";0.003" are
    // skipped.
    if (!semicolon || semicolon == line || semicolon[1] == 0 || semicolon[1] == '\n' || semicolon[1] == '\r') continue;
    *semicolon = 0;
    const double x = std::strtod(line, nullptr), e = std::strtod(semicolon + 1, nullptr);
    // A pair that is no finite number ("nan", "inf") is no point: it would scale the view to
    // nothing, or lie nowhere on the screen.
    if (!std::isfinite(x) || !std::isfinite(e)) continue;
    if (!*anyRead) *first = x;
    *anyRead = true;
    // The span is the first file's: its last position once it has been read to the end.
    if (!m_FileRead) *last = x;
    // Both limits start at 0, so the zero line stays in the range: errors from 0.002 to 0.005 give
    // the limits 0 and 0.005.
    if (e < m_MinError) m_MinError = e;
    if (e > m_MaxError) m_MaxError = e;
    list.push_back({x, e});
  }
  std::fclose(f);
  m_FileRead = true;
}

void MappingTraceViewer::LoadTraces() {
  if (!m_Record) return;
  bool anyRead = false;
  double first = 0.0, last = 0.0;
  const int32_t tests = std::min(m_Record->testCount, kTests);
  for (int32_t t = 0; t < tests; ++t) {
    // The run's first pass is read first, since the span comes from the first file that opens.
    const bool positive = m_Record->firstPositive != 0;
    LoadFile(t, positive, &anyRead, &first, &last);
    if (m_Record->bidirectional) LoadFile(t, !positive, &anyRead, &first, &last);
  }
  m_Span = anyRead ? std::fabs(last - first) : 0.0;
  m_Record->totalLength = m_Span;
  // A span of 1000 gives 800 / 1300 = 0.615 pixels per unit, so the curve takes about 615 of the
  // 800 columns. A zero span counts as 1 to keep the division finite.
  const double sx = 800.0 / (1.3 * (m_Span == 0.0 ? 1.0 : m_Span));
  m_Drawing.Translate(-m_Span / 2.0, 0.0, 0.0);
  m_Drawing.ScaleX(sx);
  m_Labels.ScaleX(1.0 / sx);
  // The minimum is never above 0 and the maximum never below it, so this sum is their distance.
  // Limits of -0.01 and 0.03 give 0.04, a scale of 495 / 0.044 = 11250 and a shift of -0.01 that
  // centres the range.
  double range = std::fabs(m_MaxError) + std::fabs(m_MinError);
  if (range == 0.0) range = 1.0;
  const double sy = 495.0 / (1.1 * range);
  m_Drawing.Translate(0.0, -(m_MaxError / 2.0 + m_MinError / 2.0), 0.0);
  m_Drawing.ScaleY(sy);
  m_Labels.ScaleY(1.0 / sy);
}

// ---- Drawing -----------------------------------------------------------------------------------

void MappingTraceViewer::Draw() {
  PegDecoratedWindow::Draw();
  Redraw();
}

void MappingTraceViewer::Redraw() {
  m_Viewport.Clear();
  m_Viewport.DrawGrid(m_Labels, m_Drawing, kGridColour);
  const int32_t tests = m_Record ? std::min(m_Record->testCount, kTests) : 0;
  for (int32_t t = 0; t < tests; ++t) DrawTrace(t);
  DrawCaptions();
}

void MappingTraceViewer::DrawTrace(int32_t test) {
  const bool selected = test == m_Selected;
  const bool positive = m_Positive != 0;
  const std::vector<PitchErrorPoint>& current = positive ? m_Plus[test] : m_Minus[test];
  // An empty list in the chosen direction leaves out the test's opposite direction as well.
  if (current.empty()) return;
  m_Viewport.SetLineWidth(selected ? 2 : 1);
  DrawList(current, positive, selected ? kSelectedKind : kTestKinds[test]);
  // The opposite direction stays thin and in the test's own kind, even for the selected test.
  m_Viewport.SetLineWidth(1);
  DrawList(positive ? m_Minus[test] : m_Plus[test], !positive, kTestKinds[test]);
}

// A return pass lies over the forward pass: drawn from the span's end back to 0.
void MappingTraceViewer::DrawList(const std::vector<PitchErrorPoint>& list, bool positive, int32_t kind) {
  if (list.empty()) return;
  // Positions count from the list's own first point. With a span of 100, a return pass at 100, 50,
  // 0 has distances 0, 50, 100 and is drawn at 100, 50, 0. The first segment rises from the zero
  // line at the starting end.
  const double x0 = list.front().position;
  double pu = positive ? 0.0 : m_Span, pe = 0.0;
  for (const PitchErrorPoint& p : list) {
    const double d = std::fabs(p.position - x0);
    const double u = positive ? d : std::fabs(m_Span - d);
    m_Viewport.DrawSegment3D(pu, pe, 0.0, u, p.error, 0.0, kind, m_Drawing);
    m_Viewport.DrawPointSquare(u, p.error, 0.0, kind, m_Drawing);
    pu = u;
    pe = p.error;
  }
}

void MappingTraceViewer::DrawCaptions() {
  const auto x = int16_t(m_Drawing.GetScreenOriginX() - 390), y = int16_t(m_Drawing.GetScreenOriginY() - 247);
  wchar_t text[128];
  std::swprintf(text, 128, L"Nr. %ls : %ld", PegTextThing::LookupString(3709), long(m_Selected));
  const PegColor white(PegColorWhite, PegColorBlack, CF_FILL);
  m_Viewport.DrawText(PegPoint{x, y}, text, white, &Font13);
  std::swprintf(text, 128, m_Positive ? L"%ls : POS" : L"%ls : NEG", PegTextThing::LookupString(3708));
  m_Viewport.DrawText(PegPoint{x, int16_t(y + 20)}, text, white, &Font13);
}

// ---- Saving ------------------------------------------------------------------------------------

void MappingTraceViewer::SaveSelectedTrace() {
  if (!m_Record || m_Selected < 0 || m_Selected >= std::min(m_Record->testCount, kTests)) return;
  const std::string target = PitchErrorFilePath(m_Record->axis);
  if (target.size() >= 256) return;
  const bool positive = m_Positive != 0;
  const std::vector<PitchErrorPoint>& list = positive ? m_Plus[m_Selected] : m_Minus[m_Selected];
  const std::string& source = positive ? m_PlusNames[m_Selected] : m_MinusNames[m_Selected];
  // FALSE lets the copy overwrite an existing table. An empty list is reported like a failed copy.
  const bool copied = !list.empty() && CopyFileA(source.c_str(), target.c_str(), FALSE);
  PegPresentationManager::Watch self(this);  // the viewer may be closed while the box runs
  if (copied) {
    m_Axes.LoadPitchError(m_Record->axis);
    g_MainFrame.ShowFilesWritten(1123, this, {target.c_str()});
    // ScrewMappingTableScreen tests this flag after the mapping and then rereads the file instead
    // of taking the mapping's list.
    g_MainFrame.SetMappingFileSaved(true);
  } else {
    g_MainFrame.ShowMessageBox(1123, 1125, this, L"");
  }
  if (!self.Get()) return;
  SetSoftKeys();
  Redraw();
}
