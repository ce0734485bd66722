// The oscilloscope's two workers: "Oscilloscope" arms a recorder, follows it while it records
// (the newest sample plotted live) and reads the whole recording out when it stops; "Draw
// Oscill." redraws the plot from the stored records, one pass per thread. Both wait on the ticks
// of the machine's clock only, and read what the real-time cycle writes under the scheduler lock.
#include <vector>

#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "core/CNC.h"
#include "ui/frame/MainFrame.h"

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

}  // namespace

double OscilloscopeScreen::ElapsedMs(int32_t newIndex, int32_t lastIndex) const {
  int32_t n = 0;
  if (newIndex > lastIndex) n = newIndex - lastIndex;
  if (newIndex < lastIndex) n = kRecords - lastIndex + newIndex;
  return n * m_TickPeriod;
}

void OscilloscopeScreen::CloseThread(HANDLE& handle) {
  if (!handle) return;
  WaitForSingleObject(handle, INFINITE);
  g_CNC.UnregisterThread(handle);
  CloseHandle(handle);
  handle = 0;
}

// ---- Drawing and abort-draw flags ----------------------------------------------------------------

void OscilloscopeScreen::SetDrawing(int32_t on) {
  EnterCriticalSection(&m_DrawingLock);
  m_Drawing = on;
  LeaveCriticalSection(&m_DrawingLock);
}

bool OscilloscopeScreen::IsDrawing() {
  EnterCriticalSection(&m_DrawingLock);
  const bool on = m_Drawing == 1;
  LeaveCriticalSection(&m_DrawingLock);
  return on;
}

void OscilloscopeScreen::SetAbortDraw(int32_t on) {
  EnterCriticalSection(&m_AbortLock);
  m_AbortDraw = on;
  LeaveCriticalSection(&m_AbortLock);
}

bool OscilloscopeScreen::IsAbortDraw() {
  EnterCriticalSection(&m_AbortLock);
  const bool on = m_AbortDraw == 1;
  LeaveCriticalSection(&m_AbortLock);
  return on;
}

// ---- Starts and stops ----------------------------------------------------------------------------

// A thread that cannot be created leaves the screen idle, as before the start.
void OscilloscopeScreen::StartAcquisition(int32_t axis) {
  if (IsRunning()) return;
  m_AcquireAxis = axis;
  m_Running = 1;
  m_Acquiring = 1;
  CloseThread(s_AcquisitionThread);
  s_AcquisitionThread = _beginthreadex(nullptr, kStackSize, &OscilloscopeScreen::AcquisitionThread, this, 0, nullptr);
  if (!s_AcquisitionThread) {
    m_Acquiring = 0;
    m_Running = 0;
    return;
  }
  g_CNC.RegisterThread(s_AcquisitionThread, "Oscilloscope");
}

void OscilloscopeScreen::StartDrawing() {
  if ((IsRunning() && IsAcquiring()) || IsDrawing()) return;
  CloseThread(s_DrawingThread);
  SetDrawing(1);
  SetAbortDraw(0);
  s_DrawingThread = _beginthreadex(nullptr, kStackSize, &OscilloscopeScreen::DrawingThread, this, 0, nullptr);
  if (!s_DrawingThread) {
    SetDrawing(0);
    return;
  }
  g_CNC.RegisterThread(s_DrawingThread, "Draw Oscill.");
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
  m_Live.clear();
  m_Snapshot.clear();
  m_Analyzer.clear();
  m_Viewport.Clear();
  m_LiveCount = 0;
  int32_t last = 0;
  bool first = true, emergencyReported = false;
  {
    krn::SchedulerGuard rt;  // the cycle never samples while the recorder is being armed
    if (m_Mode == kAnalyzer)
      g_CNC.StartIoAnalyzer(m_Settings);
    else
      g_CNC.StartTrace(m_AcquireAxis);
  }
  // A recording runs until its stop key, the analyser's end or the program's stop.
  while (IsAcquiring() && !krn::IsStopRequested()) {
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
    ReadOutAxis();
  StartDrawing();
  m_Running = 0;
}

// False when no new sample was there.
bool OscilloscopeScreen::AcquireAxisSample(int32_t& last, int32_t& count, bool& first, bool& emergencyReported) {
  int32_t w;
  TraceSample sample;
  bool have = false;
  {
    krn::SchedulerGuard rt;
    w = g_CNC.GetTraceWriteIndex();
    if (w != last)
      if (const TraceSample* s = g_CNC.GetTraceSample(SlotBefore(w, kRecords))) {
        sample = *s;
        have = true;
      }
  }
  if (w == last) return false;
  if (!have) return true;
  ++count;
  ScopeRecord r = RecordOf(sample);
  r.timeStepMs = ElapsedMs(w, last);
  last = w;
  if (static_cast<int32_t>(m_Live.size()) >= kRecords) m_Live.pop_front();
  if (count >= kRecords) {
    m_Live.clear();
    count = 0;
  }
  m_Live.push_back(r);
  PlotAxisLive(first);
  first = false;
  if (g_CNC.IsEmergency() == 1 && !emergencyReported) {
    emergencyReported = true;
    PostToSelf(MSG_KEY, 650);  // stops the recording as soft key 1 would
  }
  return true;
}

bool OscilloscopeScreen::AcquireAnalyzerSample(int32_t& last, int32_t& count, bool& first) {
  int32_t w, state;
  uint16_t sample = 0;
  bool have = false;
  {
    krn::SchedulerGuard rt;
    w = g_CNC.GetIoAnalyzerWriteIndex();
    state = g_CNC.GetIoAnalyzerState();
    if (w != last)
      if (const uint16_t* s = g_CNC.GetIoAnalyzerSample(SlotBefore(w, kRecords))) {
        sample = *s;
        have = true;
      }
  }
  if (w == last) return false;
  if (!have) return true;
  ++count;
  last = w;
  if (count >= kRecords) {
    m_Analyzer.clear();
    count = 0;
  }
  m_Analyzer.push_back(sample);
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
void OscilloscopeScreen::ReadOutAxis() {
  {
    krn::SchedulerGuard rt;
    g_CNC.StopTrace();
  }
  g_CNC.WaitMs(100);
  std::vector<TraceSample> samples;
  samples.reserve(kRecords);
  {
    krn::SchedulerGuard rt;
    const int32_t w = g_CNC.GetTraceWriteIndex();
    if (m_Mode == kScope)
      for (int32_t i = w; i < kRecords; ++i) samples.push_back(*g_CNC.GetTraceSample(i));
    for (int32_t i = 0; i < w; ++i) samples.push_back(*g_CNC.GetTraceSample(i));
  }
  m_Snapshot.clear();
  m_Live.clear();
  for (const TraceSample& s : samples) {
    if (static_cast<int32_t>(m_Live.size()) >= kRecords) m_Live.pop_front();
    m_Live.push_back(RecordOf(s));
  }
}

void OscilloscopeScreen::ReadOutAnalyzer(int32_t last) {
  std::vector<uint16_t> samples;
  samples.reserve(kRecords);
  {
    krn::SchedulerGuard rt;
    g_CNC.StopIoAnalyzer();
    for (int32_t i = last; i < kRecords; ++i) samples.push_back(*g_CNC.GetIoAnalyzerSample(i));
    for (int32_t i = 0; i < last; ++i) samples.push_back(*g_CNC.GetIoAnalyzerSample(i));
  }
  m_Analyzer.assign(samples.begin(), samples.end());
}

// ---- Drawing pass --------------------------------------------------------------------------------

void OscilloscopeScreen::DrawPass() {
  ++m_DrawPasses;
  m_Viewport.Clear();
  if (m_Mode == kAnalyzer) {
    m_Viewport.DrawGridLabelled(m_Grid, m_View, 4, 1000, 1, 1);
    RedrawAnalyzer();
  } else {
    m_Viewport.DrawGridEx(m_Grid, m_View, 4, 1000, 1);
    RedrawAxisCurves();
    if (m_Mode == kAutotune && m_AutoStart.load() && !IsAbortDraw()) PostToSelf(kAutoStart);
  }
  if (!IsAbortDraw()) ++m_PassesDone;
  SetDrawing(0);
}
