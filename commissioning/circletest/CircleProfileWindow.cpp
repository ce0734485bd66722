/*
 * Draws the commanded and the measured positions of two axes as two polylines over a grid. Showing
 * the window fills four vectors of equal length from the recorder; the drawing thread then reads
 * them together with the two view transforms. A view key therefore runs as stop, change, start, so
 * that a transform changes only while no thread reads it.
 */
#include "commissioning/circletest/CircleProfileWindow.h"

#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/JobThread.h"
#include "commissioning/LoopYield.h"
#include "core/CncTypes.h"
#include "ui/frame/MainFrame.h"

using namespace gui;

namespace {

JobSlot g_DrawProfileJob("Draw Test Circle", 32768);

constexpr int32_t kCommanded = 1, kMeasured = 4;
constexpr int32_t kSlots = 10000;

// An axis number outside 0 to 7 gets a dash, and GetAxisLetter is not asked for it.
char LetterOf(CommissioningAxes& axes, int32_t axis) { return axis >= 0 && axis <= 7 ? axes.GetAxisLetter(axis) : '-'; }

}  // namespace

CircleProfileWindow::CircleProfileWindow(int x, int y, int32_t axis1, int32_t axis2, int32_t endIndex,
                                         CommissioningControl& control, CommissioningAxes& axes,
                                         CommissioningTrace& trace)
    : CircleResultWindow(x, y, g_DrawProfileJob, control, axes, trace),
      m_Axis1(axis1),
      m_Axis2(axis2),
      m_Letter1(LetterOf(axes, axis1)),
      m_Letter2(LetterOf(axes, axis2)),
      m_End(endIndex) {}

void CircleProfileWindow::SetSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(3634 + k, k);
}

// Every slot, newest first: from the end of the recording back to its arming, then the slots it
// never reached (they still hold the position at arming).
void CircleProfileWindow::LoadSamples() {
  m_Ideal1.clear();
  m_Ideal2.clear();
  m_Real1.clear();
  m_Real2.clear();
  // Limited to the 10000 slots, so the two loops below stay in range and together visit each slot
  // once. An end of 3 gives the order 2, 1, 0, then 9999 down to 3; with 0 or less the first loop
  // does nothing.
  const int32_t end = m_End < 0 ? 0 : (m_End > kSlots ? kSlots : m_End);
  krn::SchedulerGuard rt;
  auto take = [&](int32_t slot) {
    const TraceSample* a = m_Trace.GetTraceSample(slot);
    const TraceSample* b = m_Trace.GetTraceSample2(slot);
    // A slot missing in either recording is left out of all four vectors, so equal indices keep
    // belonging to one slot.
    if (!a || !b) return;
    m_Ideal1.push_back(a->idealPos);
    m_Ideal2.push_back(b->idealPos);
    m_Real1.push_back(a->realPos);
    m_Real2.push_back(b->realPos);
  };
  for (int32_t s = end - 1; s >= 0; --s) take(s);
  for (int32_t s = kSlots - 1; s >= end; --s) take(s);
}

SIGNED CircleProfileWindow::Message(const PegMessage& mesg) {
  SIGNED result;
  if (HandleCommon(mesg, &result)) return result;
  switch (mesg.wType) {
    case MSG_KEY:
      if (mesg.iData == 657) {
        if (!IsDrawing()) AskScreenshotName();
        return 0;
      }
      // Waits for the drawing thread, which reads both transforms, before a case below changes
      // them.
      StopDrawing();
      switch (mesg.iData) {
        case KEY_PAGE_UP: m_Model.Scale(2.0); m_Grid.Scale(0.5); break;
        case KEY_PAGE_DOWN: m_Model.Scale(0.5); m_Grid.Scale(2.0); break;
        case KEY_UP: m_Model.Translate(0.0, 50.0, 0.0); break;
        case KEY_DOWN: m_Model.Translate(0.0, -50.0, 0.0); break;
        case KEY_LEFT: m_Model.Translate(-50.0, 0.0, 0.0); break;
        case KEY_RIGHT: m_Model.Translate(50.0, 0.0, 0.0); break;
        case 658:
        case KEY_ESC:
          MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
          return 0;
        default:
          return 0;
      }
      StartDrawing();
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

void CircleProfileWindow::DrawPolyline(const std::vector<double>& xs, const std::vector<double>& ys, int32_t kind) {
  LoopYield yield;
  // Starts at 1 because a segment needs the point before it; fewer than two points draw nothing.
  // The flag is tested before each segment, so a stop need not wait for the whole path.
  for (size_t i = 1; i < xs.size() && m_KeepDrawing; ++i) {
    m_Viewport.DrawSegment3D(xs[i - 1], ys[i - 1], 0.0, xs[i], ys[i], 0.0, kind, m_Model);
    yield.Step();
  }
}

void CircleProfileWindow::DrawPicture() {
  m_Viewport.Clear();
  m_Viewport.DrawGridLabelled2(m_Grid, m_Model, PegColorDarkBlue);
  if (!m_Ideal1.empty()) {
    DrawPolyline(m_Ideal1, m_Ideal2, kCommanded);
    DrawPolyline(m_Real1, m_Real2, kMeasured);
  }
  wchar_t text[64];
  // The cast to unsigned char keeps a letter code above 127 from turning negative when it is
  // widened.
  std::swprintf(text, 64, L"AXIS: %d - %lc", int(m_Axis1), wint_t(static_cast<unsigned char>(m_Letter1)));
  DrawText(80, 51, text, PegColorWhite, false);
  std::swprintf(text, 64, L"AXIS: %d - %lc", int(m_Axis2), wint_t(static_cast<unsigned char>(m_Letter2)));
  DrawText(80, 67, text, PegColorWhite, false);
}
