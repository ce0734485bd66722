// What the oscilloscope draws of an axis recording: the live sweep of the newest record while it
// records (ideal and real speed and the reference, whatever the traces' switches say), and the
// full pass over every record afterwards (each enabled trace with its scale), with the autotuning
// run's progress and result texts in mode 2. The horizontal model unit is the millisecond, the
// vertical one the quantity's own.
#include <cmath>
#include <cwchar>

#include "commissioning/LoopYield.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/oscilloscope/OscilloscopeSettings.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr double kPerMinute = 60000.0;
constexpr double kSweepLimit = 20000.0;  // ms: a wider view shows no sweep
constexpr int32_t kMlinkShift = 3;       // records the drive network's feedback lags

// Line types of the traces (the viewport's colours).
constexpr int32_t kLineType[OSCILLOSCOPE_TRACES] = {1, 16, 13, 23, 11, 19, 22, 8, 34, 10};
constexpr int32_t kInterpolatorReal = 23;
constexpr int32_t kMeanLine = 10;

// The live sweep's state: one for the program, used by the acquisition thread only.
struct LiveSweep {
  double x = 0.0, previousX = 0.0;
  double previousIdeal = 0.0, previousReal = 0.0, previousReference = 0.0;
  double lastIdealPos = 0.0, lastRealPos = 0.0;
  double left = 0.0, right = 0.0;
};
LiveSweep g_Sweep;

double Scale(int32_t trace) { return g_OscilloscopeSettings.scale[trace].load(); }
bool Enabled(int32_t trace) { return g_OscilloscopeSettings.enabled[trace].load() != 0; }

}  // namespace

void OscilloscopeScreen::Segment(double x1, double y1, double x2, double y2, int32_t type) {
  m_Viewport.DrawSegment3D(x1, y1, 0.0, x2, y2, 0.0, type, m_View);
}

void OscilloscopeScreen::VisibleRange(double& left, double& right) const {
  double m[12];
  m_View.GetMatrix(m);
  left = m[0] != 0.0 ? (-400.0 - m[3]) / m[0] : 0.0;
  right = m[0] != 0.0 ? (400.0 - m[3]) / m[0] : 0.0;
}

// ---- Live sweep ----------------------------------------------------------------------------------

void OscilloscopeScreen::PlotAxisLive(bool first) {
  if (m_Live.empty()) return;
  LiveSweep& w = g_Sweep;
  const int32_t n = static_cast<int32_t>(m_Live.size()) - 1;
  const std::deque<ScopeRecord>& r = m_Live;
  const int32_t s = m_MechatrolinkAxis ? kMlinkShift : 0;
  const double dt = m_TickPeriod, step = r[n].timeStepMs;
  double realDelta = 0.0, idealDelta = 0.0, reference = 0.0, error = 0.0;
  if (n < 2) {
    if (first) {
      VisibleRange(w.left, w.right);
      w.x = std::fabs(w.right - w.left) < kSweepLimit ? w.left - 1.0 : 0.0;
    } else {
      realDelta = r[n].realPos - w.lastRealPos;
      idealDelta = r[n].idealPos - w.lastIdealPos;
      reference = r[n].refSpeed;
    }
    if (std::fabs(w.right - w.left) > kSweepLimit) {
      w.previousIdeal = w.previousReal = 0.0;
      w.previousX = w.x = 0.0;
    }
  } else {
    realDelta = r[n].realPos - r[n - 1].realPos;
    idealDelta = r[n].idealPos - r[n - 1].idealPos;
    reference = r[n].refSpeed;
    if (!m_MechatrolinkAxis)
      error = r[n - 1].idealPos - r[n].realPos;
    else if (n > s)
      error = r[n - s - 1].idealPos - r[n].realPos;
  }
  const double ideal = step != 0.0 ? idealDelta / step * kPerMinute : 0.0;
  const double real = step != 0.0 ? realDelta / step * kPerMinute : 0.0;
  if (first) {
    w.previousIdeal = ideal;
    w.previousReal = real;
  }
  // Only a sweep writes over what it drew: a wider view grows from its left edge on the plot the
  // recording's start cleared (its box without the clear option reached back to the left edge
  // and took every line drawn before with it).
  const bool sweeping = std::fabs(w.right - w.left) <= kSweepLimit;
  // The sweep moves by the time the record covers: a poll that came late (a loaded host) took
  // the newest of several ticks, and moving by one tick drew the move squeezed into too few
  // columns, off the plot's time scale.
  const double advance = step > 0.0 ? step : dt;
  if (sweeping) ClearSweepColumn(w.x, w.x + advance);
  if (n > 1) {
    Segment(w.previousX, w.previousIdeal, w.x, ideal, kLineType[TRACE_IDEAL_SPEED]);
    Segment(w.previousX, w.previousReal, w.x, real, kLineType[TRACE_REAL_SPEED]);
    Segment(w.previousX, w.previousReference, w.x, reference, kLineType[TRACE_ANALOG_REFERENCE]);
  }
  if (m_Mode == kAutotune) DrawAutotuneHeader(n < 2 ? 0.0 : error);
  w.previousIdeal = ideal;
  w.previousReal = real;
  w.previousReference = reference;
  w.lastIdealPos = r[n].idealPos;
  w.lastRealPos = r[n].realPos;
  w.previousX = w.x;
  w.x += advance;
  if (std::fabs(w.right - w.left) < kSweepLimit && w.x > w.right) w.x = w.previousX = w.left - 1.0;
}

// The clear takes the column's whole height, and with it the grid and the labels the curves are
// read on: they are drawn again inside the column (a sweep that crossed the plot once left the
// curves on black).
void OscilloscopeScreen::ClearSweepColumn(double x1, double x2) {
  m_Viewport.FillBox(x1, 0.0, x2, 0.0, m_View, 1, 0);
  double y = 0.0, z = 0.0;
  m_View.TransformPoint(x1, y, z, true);
  m_View.TransformPoint(x2, y, z, true);
  const double origin = m_View.GetScreenOriginX();
  const int left = static_cast<int>(origin + x1 + 1), right = static_cast<int>(origin + x2 + 1);
  if (right < left) return;
  gui::Screen()->BeginDraw(this, PegRect(left, 0, right, gui::SCREEN_HEIGHT - 1));
  DrawGridAndUnits();
  gui::Screen()->EndDraw();
}

// The phase in progress and its value, and the following error of the newest record.
void OscilloscopeScreen::DrawAutotuneHeader(double error) {
  if (m_HeaderRedraw.exchange(0)) m_Viewport.ClearRect(0, 35, 800, 60);
  const int32_t status = m_Status.load();
  if (status == AutotuneRun::kStatusBusy) return;
  const int32_t phase = m_Phase.load();
  const wchar_t* name = m_PhaseNames[phase >= 0 && phase < 8 ? phase : 0];
  const double value = m_Value.load();
  wchar_t text[400];
  text[0] = 0;
  if (status == 1 || status == 8)
    std::swprintf(text, 400, L"AUTOTUNING: %ls", name);
  else if (status == 2)
    std::swprintf(text, 400, L"AUTOTUNING: %ls: %.4f", name, value / 1000.0);
  else if (status >= 3 && status <= 7)
    std::swprintf(text, 400, L"AUTOTUNING: %ls: %.2f", name, value / 100.0);
  const PegColor white(PegColorWhite, PegColorBlack, CF_FILL);
  if (text[0]) m_Viewport.DrawText(PegPoint{0, 45}, text, white, &Font13);
  std::swprintf(text, 400, L"AUTOTUNING: ERR %f", error);
  m_Viewport.DrawText(PegPoint{0, 65}, text, white, &Font13);
}

// ---- Full pass -----------------------------------------------------------------------------------

// Speeds from position differences, accelerations and jerks from the speeds as scaled; the
// drawn speeds go back into the live records for the export. With the drive network's lag the
// ideal quantities are taken three records earlier.
void OscilloscopeScreen::RedrawAxisCurves() {
  if (m_Live.empty()) return;
  m_Snapshot = m_Live;
  const std::deque<ScopeRecord>& S = m_Snapshot;
  std::deque<ScopeRecord>& L = m_Live;
  const int32_t count = static_cast<int32_t>(S.size());
  const int32_t s = m_MechatrolinkAxis ? kMlinkShift : 0;
  const int32_t i0 = m_Mode == kAutotune && m_Run ? m_Run->GetPlotStart() : 0;
  const double dt = m_TickPeriod;
  const bool technician = g_MainFrame.GetAccessLevel() == 2;
  double x = 0.0, previousX = 0.0;
  double previous[OSCILLOSCOPE_TRACES] = {}, previousMean = 0.0, previousInterpReal = 0.0;
  LoopYield yield;
  for (int32_t i = i0 < 0 ? 0 : i0; i < count; ++i) {
    if (IsAbortDraw()) return;
    double realDelta = 0.0, idealDelta = 0.0, v[OSCILLOSCOPE_TRACES] = {}, interpReal = 0.0;
    if (i > s) {
      realDelta = S[i].realPos - S[i - 1].realPos;
      idealDelta = S[i - s].idealPos - S[i - s - 1].idealPos;
      v[TRACE_ANALOG_REFERENCE] = Scale(TRACE_ANALOG_REFERENCE) * S[i].refSpeed;
      v[TRACE_INTERPOLATOR] = S[i].idealSpeed;
      interpReal = S[i].realSpeed;
      v[TRACE_TORQUE] = Scale(TRACE_TORQUE) * S[i - s].driveMonitor;
    }
    v[TRACE_IDEAL_SPEED] = idealDelta / dt * kPerMinute * Scale(TRACE_IDEAL_SPEED);
    v[TRACE_REAL_SPEED] = realDelta / dt * kPerMinute * Scale(TRACE_REAL_SPEED);
    if (i - s >= 0) L[i - s].idealSpeedCalc = v[TRACE_IDEAL_SPEED];
    L[i].realSpeedCalc = v[TRACE_REAL_SPEED];
    double mean = 0.0;
    if (m_Mode == kAutotune && i > 0) {
      // The five-record mean of the real speed over the neighbours that exist.
      int32_t terms = 0;
      for (int32_t k = i - 2; k <= i + 2; ++k)
        if (k > 0 && k < count) {
          mean += (S[k].realPos - S[k - 1].realPos) / dt * kPerMinute * Scale(TRACE_IDEAL_SPEED);
          ++terms;
        }
      if (terms) mean /= terms;
    }
    if (i > s + 1) {
      v[TRACE_IDEAL_ACCEL] = (v[TRACE_IDEAL_SPEED] - previous[TRACE_IDEAL_SPEED]) * 1000.0 / (dt * 60.0) * Scale(TRACE_IDEAL_ACCEL);
      v[TRACE_REAL_ACCEL] = (v[TRACE_REAL_SPEED] - previous[TRACE_REAL_SPEED]) * 1000.0 / (dt * 60.0) * Scale(TRACE_REAL_ACCEL);
      v[TRACE_IDEAL_JERK] = (v[TRACE_IDEAL_ACCEL] - previous[TRACE_IDEAL_ACCEL]) * 1000.0 / dt * Scale(TRACE_IDEAL_JERK);
      v[TRACE_REAL_JERK] = (v[TRACE_REAL_ACCEL] - previous[TRACE_REAL_ACCEL]) * 1000.0 / dt * Scale(TRACE_REAL_JERK);
      v[TRACE_ERROR] = (S[i - 1 - s].idealPos - S[i].realPos) * Scale(TRACE_ERROR);
      v[TRACE_INTERPOLATOR] *= Scale(TRACE_INTERPOLATOR);
      for (int32_t t = 0; t < OSCILLOSCOPE_TRACES; ++t) {
        if (!Enabled(t)) continue;
        if (t != TRACE_INTERPOLATOR) {
          Segment(previousX, previous[t], x, v[t], kLineType[t]);
        } else if (technician) {
          Segment(previousX, previous[t], x, v[t], kLineType[t]);
          Segment(previousX, previousInterpReal, x, interpReal, kInterpolatorReal);
        } else {
          Segment(previousX, 0.0, x, 0.0, kLineType[t]);
          Segment(previousX, 0.0, x, 0.0, kInterpolatorReal);
        }
      }
      if (m_Mode == kAutotune && i > 1) Segment(previousX, previousMean, x, mean, kMeanLine);
    }
    for (int32_t t = 0; t < OSCILLOSCOPE_TRACES; ++t) previous[t] = v[t];
    previousMean = mean;
    previousInterpReal = interpReal;
    previousX = x;
    x += dt;
    yield.Step();
  }
  if (m_Mode == kAutotune) DrawAutotuneResult(S, dt);
}

// The run's end: success, or its failure with the sample where the analysis found it.
void OscilloscopeScreen::DrawAutotuneResult(const std::deque<ScopeRecord>& s, double dt) {
  const int32_t status = m_Status.load();
  if (status != AutotuneRun::kStatusDone && status != AutotuneRun::kStatusFailed) return;
  const int32_t code = m_ErrorCode.load(), e = m_ErrorIndex.load();
  const bool done = status == AutotuneRun::kStatusDone;
  const wchar_t* text = AutotuneRun::ResultText(done, code);
  const bool marker = !done && (code == AutotuneRun::kOvershoot || code == AutotuneRun::kLimitError);
  if (marker && e > 1 && e < static_cast<int32_t>(s.size())) {
    const double y = (s[e].realPos - s[e - 1].realPos) / dt * kPerMinute * Scale(TRACE_REAL_SPEED);
    m_Viewport.DrawMarkerBar(e * dt, y, 0.0, kLineType[TRACE_IDEAL_SPEED], m_View);
  }
  const UCHAR colour = status == AutotuneRun::kStatusDone ? 82 : PegColorRed;
  m_Viewport.DrawText(PegPoint{0, 45}, text, PegColor(colour, PegColorBlack, CF_FILL), &Font13);
}
