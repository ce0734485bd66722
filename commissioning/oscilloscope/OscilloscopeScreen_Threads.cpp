// The oscilloscope's two workers: "Oscilloscope" arms a recorder, follows it while it records
// (the newest sample plotted live) and reads the whole recording out when it stops; "Draw
// Oscill." redraws the plot from the stored records, one pass per thread. Both wait on the ticks
// of the machine's clock only, and read what the real-time cycle writes under the scheduler lock.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/CommissioningMachine.h"
#include "core/params/AxisParams.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/ScreenThread.h"

using namespace gui;

namespace {

ScopeRecord RecordOf(const TraceSample& s) {
  ScopeRecord r;
  r.refSpeed = s.refSpeed;
  r.idealPos = s.idealPos;
  r.realPos = s.realPos;
  r.idealSpeed = s.idealSpeed;
  r.realSpeed = s.realSpeed;
  r.driveMonitor = s.driveMonitor;
  return r;
}

int32_t SlotBefore(int32_t index, int32_t size) { return index == 0 ? size - 1 : index - 1; }

enum class Newest { kNone, kMissing, kTaken };

// The recorder's write index into `w` and, when it moved from `last`, the sample of the slot
// before it into `out`, read in one moment under the scheduler lock together with what `also`
// reads.
template <class Sample, class Index, class At, class Also>
Newest ReadNewest(int32_t last, int32_t& w, Sample& out, Index index, At at, Also also) {
  krn::SchedulerGuard rt;
  w = index();
  also();
  if (w == last) return Newest::kNone;
  const Sample* s = at(SlotBefore(w, OscilloscopeScreen::kRecords));
  if (!s) return Newest::kMissing;
  out = *s;
  return Newest::kTaken;
}

// A live sample at the end of its list; a whole ring counted starts the list again.
template <class List, class Item>
void AppendLive(List& list, const Item& item, int32_t& count) {
  if (count >= OscilloscopeScreen::kRecords) {
    list.clear();
    count = 0;
  }
  list.push_back(item);
}

// A flag the workers and the GUI thread share, under its own lock.
void SetFlag(CRITICAL_SECTION& lock, int32_t& flag, int32_t on) {
  EnterCriticalSection(&lock);
  flag = on;
  LeaveCriticalSection(&lock);
}

bool FlagIsOn(CRITICAL_SECTION& lock, const int32_t& flag) {
  EnterCriticalSection(&lock);
  const bool on = flag == 1;
  LeaveCriticalSection(&lock);
  return on;
}

}  // namespace

double OscilloscopeScreen::ElapsedMs(int32_t newIndex, int32_t lastIndex) const {
  int32_t n = 0;
  if (newIndex > lastIndex) n = newIndex - lastIndex;
  if (newIndex < lastIndex) n = kRecords - lastIndex + newIndex;
  return n * m_TickPeriod;
}

// ---- Drawing and abort-draw flags ----------------------------------------------------------------

void OscilloscopeScreen::SetDrawing(int32_t on) { SetFlag(m_DrawingLock, m_Drawing, on); }

bool OscilloscopeScreen::IsDrawing() { return FlagIsOn(m_DrawingLock, m_Drawing); }

void OscilloscopeScreen::SetAbortDraw(int32_t on) { SetFlag(m_AbortLock, m_AbortDraw, on); }

bool OscilloscopeScreen::IsAbortDraw() { return FlagIsOn(m_AbortLock, m_AbortDraw); }

// ---- Starts and stops ----------------------------------------------------------------------------

// A thread that cannot be created leaves the screen idle, as before the start.
void OscilloscopeScreen::StartAcquisition(int32_t axis) {
  if (IsRunning()) return;
  m_AcquireAxis = axis;
  m_Running = 1;
  m_Acquiring = 1;
  EndScreenThread(m_Control.Services(), s_AcquisitionThread);
  if (!StartScreenThread(m_Control.Services(), s_AcquisitionThread, &OscilloscopeScreen::AcquisitionThread, this,
                         kStackSize, "Oscilloscope")) {
    m_Acquiring = 0;
    m_Running = 0;
  }
}

void OscilloscopeScreen::StartDrawing() {
  if ((IsRunning() && IsAcquiring()) || IsDrawing()) return;
  EndScreenThread(m_Control.Services(), s_DrawingThread);
  SetDrawing(1);
  SetAbortDraw(0);
  if (!StartScreenThread(m_Control.Services(), s_DrawingThread, &OscilloscopeScreen::DrawingThread, this, kStackSize,
                         "Draw Oscill."))
    SetDrawing(0);
}

void OscilloscopeScreen::StopDrawing() {
  if (!IsDrawing()) return;
  SetAbortDraw(1);
  if (s_DrawingThread) WaitForSingleObject(s_DrawingThread, INFINITE);
  SetAbortDraw(0);
}

unsigned OscilloscopeScreen::AcquisitionThread(void* screen) {
  static_cast<OscilloscopeScreen*>(screen)->AcquisitionLoop();
  return 0;
}

unsigned OscilloscopeScreen::DrawingThread(void* screen) {
  static_cast<OscilloscopeScreen*>(screen)->DrawPass();
  return 0;
}

// ---- Acquisition ---------------------------------------------------------------------------------

void OscilloscopeScreen::AcquisitionLoop() {
  m_LiveRedraw = 0;  // the start below draws them
  m_Live.clear();
  m_Snapshot.clear();
  m_Analyzer.clear();
  m_Viewport.Clear();
  DrawGridAndUnits();  // the live plot draws over the scale it will be read on
  m_LiveCount = 0;
  m_Recorded = 0;
  int32_t last = 0;
  bool first = true, emergencyReported = false;
  {
    krn::SchedulerGuard rt;  // the cycle never samples while the recorder is being armed
    if (m_Mode == kAnalyzer)
      m_Trace.StartIoAnalyzer(m_Settings);
    else
      m_Trace.StartTrace(m_AcquireAxis);
  }
  // A recording runs until its stop key, the analyser's end or the program's stop.
  while (IsAcquiring() && !krn::IsStopRequested()) {
    if (m_LiveRedraw.exchange(0)) {  // the screen was shown again or painted over
      m_Viewport.Clear();
      DrawGridAndUnits();
      if (m_Mode == kAnalyzer) DrawChannelLabels();
      m_HeaderRedraw = 1;
    }
    const bool fresh = m_Mode == kAnalyzer ? AcquireAnalyzerSample(last, m_LiveCount, first)
                                           : AcquireAxisSample(last, m_LiveCount, first, emergencyReported);
    if (fresh)
      Sleep(0);
    else
      krn::WaitForTicksOrStop(1);  // the next sample comes with the next tick
  }
  m_Acquiring = 0;  // ended, whichever way
  if (m_Mode == kAnalyzer)
    ReadOutAnalyzer(last);
  else
    ReadOutAxis(last);
  StartDrawing();
  m_Running = 0;
}

// False when no new sample was there.
bool OscilloscopeScreen::AcquireAxisSample(int32_t& last, int32_t& count, bool& first, bool& emergencyReported) {
  int32_t w;
  TraceSample sample;
  const Newest got = ReadNewest(
      last, w, sample, [&] { return m_Trace.GetTraceWriteIndex(); }, [&](int32_t i) { return m_Trace.GetTraceSample(i); },
      [] {});
  if (got != Newest::kTaken) return got == Newest::kMissing;
  ++count;
  ScopeRecord r = RecordOf(sample);
  r.timeStepMs = ElapsedMs(w, last);
  m_Recorded += std::llround(r.timeStepMs / m_TickPeriod);
  last = w;
  if (static_cast<int32_t>(m_Live.size()) >= kRecords) m_Live.pop_front();
  AppendLive(m_Live, r, count);
  PlotAxisLive(first);
  first = false;
  if (m_Control.IsEmergency() == 1 && !emergencyReported) {
    emergencyReported = true;
    PostToSelf(MSG_KEY, 650);  // stops the recording as soft key 1 would
  }
  return true;
}

bool OscilloscopeScreen::AcquireAnalyzerSample(int32_t& last, int32_t& count, bool& first) {
  int32_t w = 0, state = 0;
  uint16_t sample = 0;
  const Newest got = ReadNewest(
      last, w, sample, [&] { return m_Trace.GetIoAnalyzerWriteIndex(); },
      [&](int32_t i) { return m_Trace.GetIoAnalyzerSample(i); }, [&] { state = m_Trace.GetIoAnalyzerState(); });
  if (got != Newest::kTaken) return got == Newest::kMissing;
  ++count;
  last = w;
  AppendLive(m_Analyzer, sample, count);
  PlotAnalyzerLive(first);
  first = false;
  if (state == 4) {
    m_Acquiring = 0;
    PostToSelf(kKeyBack);  // soft key 1's own caption back, on the GUI thread
  }
  DrawAnalyzerState();
  return true;
}

// The recorder stopped, the last tick's sample whole: mode 0 takes the ring from its oldest slot
// (the samples of the arming first while it has not wrapped), mode 2 only what was recorded.
// Mode 0 then shows the recorded stretch across the plot: a recording of a few seconds would
// otherwise be a thin stroke at the end of the recorder's whole time.
void OscilloscopeScreen::ReadOutAxis(int32_t last) {
  {
    krn::SchedulerGuard rt;
    m_Trace.StopTrace();
  }
  m_Control.WaitMs(100);
  std::vector<TraceSample> samples;
  samples.reserve(kRecords);
  int32_t w;
  {
    krn::SchedulerGuard rt;
    w = m_Trace.GetTraceWriteIndex();
    if (m_Mode == kScope)
      for (int32_t i = w; i < kRecords; ++i) samples.push_back(*m_Trace.GetTraceSample(i));
    for (int32_t i = 0; i < w; ++i) samples.push_back(*m_Trace.GetTraceSample(i));
  }
  m_Snapshot.clear();
  m_Live.clear();
  for (const TraceSample& s : samples) {
    if (static_cast<int32_t>(m_Live.size()) >= kRecords) m_Live.pop_front();
    m_Live.push_back(RecordOf(s));
  }
  const int64_t recorded = m_Recorded + std::llround(ElapsedMs(w, last) / m_TickPeriod);
  if (m_Mode == kScope) FitRecording(recorded >= kRecords ? kRecords : static_cast<int32_t>(recorded));
}

// The recorded stretch is the newest `recorded` records; the peak the larger of both speeds.
void OscilloscopeScreen::FitRecording(int32_t recorded) {
  const int32_t count = static_cast<int32_t>(m_Live.size());
  if (recorded < 2 || count < 2) return;
  const int32_t first = count - recorded;
  double peak = 0.0;
  for (int32_t i = first + 1; i < count; ++i) {
    const double ideal = std::fabs(m_Live[i].idealPos - m_Live[i - 1].idealPos);
    const double real = std::fabs(m_Live[i].realPos - m_Live[i - 1].realPos);
    peak = std::max(peak, std::max(ideal, real) / m_TickPeriod * 60000.0);
  }
  FitViewTo(first * m_TickPeriod, count * m_TickPeriod, peak);
}

void OscilloscopeScreen::ReadOutAnalyzer(int32_t last) {
  std::vector<uint16_t> samples;
  samples.reserve(kRecords);
  {
    krn::SchedulerGuard rt;
    m_Trace.StopIoAnalyzer();
    for (int32_t i = last; i < kRecords; ++i) samples.push_back(*m_Trace.GetIoAnalyzerSample(i));
    for (int32_t i = 0; i < last; ++i) samples.push_back(*m_Trace.GetIoAnalyzerSample(i));
  }
  m_Analyzer.assign(samples.begin(), samples.end());
}

// ---- Drawing pass --------------------------------------------------------------------------------

// The labels count seconds along the time and the quantity's own unit up the values.
void OscilloscopeScreen::DrawGridAndUnits() {
  if (m_Mode == kAnalyzer)
    m_Viewport.DrawGridLabelled(m_Grid, m_View, 4, 1000, 1, 1);
  else
    m_Viewport.DrawGridEx(m_Grid, m_View, 4, 1000, 1);
  const PegColor white(PegColorWhite, PegColorNone);
  const int16_t labels = static_cast<int16_t>(m_View.GetScreenOriginY() + 231);  // the time labels' row
  m_Viewport.DrawText(PegPoint{756, labels}, L"[s]", white, &Font16);
  if (m_Mode == kScope) {
    const bool rotary = m_Axes.AxisParam(m_Axis, axp::DEGREES_PER_REV) != 0.0;
    m_Viewport.DrawText(PegPoint{0, static_cast<int16_t>(m_Top + 8)}, rotary ? L"[deg/min]" : L"[mm/min]", white, &Font16);
  }
}

void OscilloscopeScreen::DrawPass() {
  ++m_DrawPasses;
  m_Viewport.Clear();
  DrawGridAndUnits();
  if (m_Mode == kAnalyzer) {
    RedrawAnalyzer();
  } else {
    RedrawAxisCurves();
    if (m_Mode == kAutotune && m_AutoStart.load() && !IsAbortDraw()) PostToSelf(kAutoStart);
  }
  if (!IsAbortDraw()) ++m_PassesDone;
  SetDrawing(0);
}
