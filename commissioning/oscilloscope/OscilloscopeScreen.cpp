/*
 * Runs one plot window in three modes: axis traces, I/O analyser and the recording of an autotune
 * run. Keys arrive through Message and HandleKey; Start stops the drawing and begins a recording,
 * and the flags m_Running and m_Acquiring tell the handlers whether one is in progress. The
 * autotune run reports by posted messages, which HandleAutotuneMessage turns into the state the
 * header shows. Signals and grid have a view each, and every zoom applied to one is applied
 * inversely to the other, so a change to either must be made in both. View keys stop the drawing,
 * change the views and start it again.
 */
#include "commissioning/oscilloscope/OscilloscopeScreen.h"

#include <cmath>
#include <cwchar>
#include <functional>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/autotune/AutotuneSettings.h"
#include "commissioning/oscilloscope/IoAnalyzerSetupDialog.h"
#include "commissioning/oscilloscope/OscilloscopeSettings.h"
#include "commissioning/oscilloscope/OscilloscopeSetupDialog.h"
#include "core/params/AxisParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/ScreenThread.h"

using namespace gui;

namespace {

constexpr int32_t kTitleScope = 3404;     // "Oscilloscope"
constexpr int32_t kTitleAnalyzer = 3374;  // "Analyzer"
constexpr int32_t kBlank = 651;
constexpr int32_t kRunMark = 653;
// Seven captions; the constructor adds "LOOP" as the eighth, so the names cover phases 0 to 7,
// which HandleAutotuneMessage derives from statuses 1 to 8.
constexpr int32_t kPhaseTexts[7] = {3616, 3601, 3602, 3603, 3604, 3605, 3608};
constexpr int32_t kRecorderHalf = 5000;

// Halvings of a reference until its whole part is below `limit`, less one: the zoom steps.
int32_t ZoomSteps(double reference, double limit) {
  // For 100 with a limit of 4 the values run 50, 25, 12.5, 6.25, 3.125: five halvings, result 4. A
  // reference already below the limit gives -1, which the loops in ApplyZoomSteps treat as no
  // step. The cap of 64 ends the loop for an infinite reference.
  int32_t halvings = 0;
  while (std::trunc(reference) >= limit && halvings < 64) {
    reference /= 2.0;
    ++halvings;
  }
  return halvings - 1;
}

}  // namespace

std::atomic<int32_t> OscilloscopeScreen::s_InstanceCount{0};
HANDLE OscilloscopeScreen::s_AcquisitionThread = 0;
HANDLE OscilloscopeScreen::s_DrawingThread = 0;

// An unknown mode falls back to the scope and an axis outside 0 to 7 to axis 0, so later code can
// use both without checking.
OscilloscopeScreen::OscilloscopeScreen(int x, int y, PegThing* mainWindow, int32_t axis, int32_t mode,
                                       uint8_t* openFlag, AutotuneSettings* settings,
                                       CommissioningControl& control, CommissioningAxes& axes,
                                       CommissioningChannel& channel, CommissioningPlc& plc,
                                       CommissioningTrace& trace)
    : PegWindow(PegRect(x, y, x + 799, y + 494), FF_NONE),
      m_Control(control),
      m_Axes(axes),
      m_Channel(channel),
      m_Plc(plc),
      m_Trace(trace),
      m_Mode(mode == kAnalyzer || mode == kAutotune ? mode : kScope),
      m_Axis(axis >= 0 && axis < 8 ? axis : 0),
      m_MainWindow(mainWindow),
      m_OpenFlag(openFlag),
      m_Viewport(this, 800, 495),
      m_View(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0),
      m_Grid(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0),
      m_TickPeriod(m_Control.GetTickPeriod()),
      m_Top(y) {
  SetColor(0, PegColorBlack);  // the plot's own background where the kit repaints the window
  if (m_Mode == kAutotune) m_TuneSettings = settings;
  // ResetViews applies the step counts, so they have to be computed first, and both calls depend
  // on m_TuneSettings set above.
  ComputeZoomSteps();
  ResetViews();
  if (m_Mode == kAnalyzer) {
    m_Settings = IoAnalyzerSettings{};
    m_Settings.triggerEdge = 0;
    m_Settings.triggerStartsReading = 1;
  }
  InitializeCriticalSection(&m_DrawingLock);
  InitializeCriticalSection(&m_AbortLock);
  for (int32_t k = 0; k < 7; ++k)
    std::swprintf(m_PhaseNames[k], 301, L"%ls", PegTextThing::LookupString(kPhaseTexts[k]));
  std::swprintf(m_PhaseNames[7], 301, L"LOOP");
  // Without settings there is no run, even in autotune mode, which is why m_Run is tested wherever
  // it is used.
  if (m_Mode == kAutotune && m_TuneSettings) m_Run = new AutotuneRun(m_TuneSettings, this, m_Control, m_Axes, m_Channel, m_Plc, m_Trace);
  ++s_InstanceCount;
}

OscilloscopeScreen::~OscilloscopeScreen() {
  if (m_OpenFlag) *m_OpenFlag = 0;
  // The run first: its end could otherwise wait for a recording nobody reads out.
  if (m_Run) m_Run->Abort();
  if (m_Running.load()) {
    // Clearing the flag asks the recording to finish; the wait then lets it do so before the
    // drawing is stopped.
    m_Acquiring = 0;
    if (s_AcquisitionThread) WaitForSingleObject(s_AcquisitionThread, INFINITE);
  }
  StopDrawing();
  // One screen at a time: its workers' handles go with it.
  EndScreenThread(m_Control.Services(), s_AcquisitionThread);
  // Both workers are ended before the run is deleted and before the two critical sections go, so
  // neither can still be using them.
  EndScreenThread(m_Control.Services(), s_DrawingThread);
  delete m_Run;
  // A run that ended, well (0) or with its failure code: the settings screen then reports it.
  if (m_Mode == kAutotune && m_Receiver && m_TuneSettings && m_TuneSettings->runEnd != 0) {
    // A runEnd of 1 is posted as 0 and any other code unchanged; 0 means that no run has ended,
    // and nothing is posted.
    const int32_t end = m_TuneSettings->runEnd;
    g_MainFrame.PostPegMessage(PegMessage(kTuningDone, m_Receiver, static_cast<int16_t>(end == 1 ? 0 : end)));
  }
  DeleteCriticalSection(&m_DrawingLock);
  DeleteCriticalSection(&m_AbortLock);
  --s_InstanceCount;
}

void OscilloscopeScreen::SetCompletionReceiver(PegThing* receiver) {
  if (m_Mode == kAutotune) m_Receiver = receiver;
}

// ---- Views ---------------------------------------------------------------------------------------

// The references of the first zoom: the axis's speed at full reference and half the recorder's
// time, or the tuning speed and the time of half a tuning move.
void OscilloscopeScreen::ComputeZoomSteps() {
  const double half = kRecorderHalf * m_TickPeriod;
  double t = half / 50.0;
  if (m_Mode == kAnalyzer) {
    m_HorizontalSteps = ZoomSteps(t, 4.0);
    m_VerticalSteps = 0;
    return;
  }
  double s = m_Axes.AxisParam(m_Axis, axp::SPEED_AT_10V) / 50.0;
  // With a speed of 6000 and a length of 100, s is 240 and t is 5, which gives 6 vertical steps
  // and 0 horizontal ones. A speed of 0 would divide by zero, so the time then falls back to half
  // the recorder.
  if (m_TuneSettings) {
    const double v = m_TuneSettings->maxSpeed, l = m_TuneSettings->maxLength;
    s = 2.0 * v / 50.0;
    t = v != 0.0 ? (l / 2.0 / v) * 60000.0 / 2.0 / 50.0 : half / 50.0;
  }
  m_VerticalSteps = ZoomSteps(s, 3.0);
  m_HorizontalSteps = ZoomSteps(t, 4.0);
}

void OscilloscopeScreen::ApplyZoomSteps() {
  if (m_Mode == kAnalyzer) {
    // Four doublings make the analyser's signals 16 times as high; its vertical step count stays 0
    // and is not used here.
    for (int32_t k = 0; k < 4; ++k) {
      m_View.ScaleY(2.0);
      m_Grid.ScaleY(0.5);
    }
  } else {
    for (int32_t k = 0; k < m_VerticalSteps; ++k) {
      m_View.ScaleY(0.5);
      m_Grid.ScaleY(2.0);
    }
  }
  for (int32_t k = 0; k < m_HorizontalSteps; ++k) {
    m_View.ScaleX(0.5);
    m_Grid.ScaleX(2.0);
  }
}

// Both views as a freshly opened screen has them.
void OscilloscopeScreen::ResetViews() {
  // The shift is the time that is to lie in the middle of the plot. With a tuning speed of 6000
  // and a length of 100 it is 250, and the origin puts that moment in column 400 of the 800. It is
  // applied before the zoom steps, so it is in unzoomed time.
  double shift = kRecorderHalf * m_TickPeriod;
  if (m_Mode == kAutotune && m_TuneSettings && m_TuneSettings->maxSpeed != 0.0)
    shift = (m_TuneSettings->maxLength / 2.0 / m_TuneSettings->maxSpeed) * 60000.0 / 2.0;
  m_View.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
  m_Grid.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
  m_View.Translate(-shift, 0.0, 0.0);
  m_View.SetScreenOrigin(400, 247 + m_Top);
  m_Grid.SetScreenOrigin(400, 247 + m_Top);
  ApplyZoomSteps();
}

// Centres the stretch from x0 to x1 and zooms by powers of two until it fills more than half of
// the room without exceeding it. Like ResetViews it sets up both views from the start, but it
// takes its scale from the data instead of the step counts.
void OscilloscopeScreen::FitViewTo(double x0, double x1, double peak) {
  constexpr double kWidth = 760.0, kHeight = 200.0;  // pixels the stretch and the peak may take
  m_View.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
  m_Grid.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
  m_View.Translate(-(x0 + x1) / 2.0, 0.0, 0.0);
  m_View.SetScreenOrigin(400, 247 + m_Top);
  m_Grid.SetScreenOrigin(400, 247 + m_Top);
  // A size of 3000 in a room of 760 is halved twice to 750; a size of 100 is doubled twice to 400,
  // since 800 would not fit. Zero, negative, infinite and NaN sizes are turned down with false and
  // leave the scale alone.
  auto fit = [](double size, double room, const std::function<void(double)>& scale) {
    if (!(size > 0.0) || !std::isfinite(size)) return false;
    for (int k = 0; k < 64 && size > room; ++k, size /= 2.0) scale(0.5);
    for (int k = 0; k < 64 && size * 2.0 <= room; ++k, size *= 2.0) scale(2.0);
    return true;
  };
  fit(x1 - x0, kWidth, [this](double f) {
    m_View.ScaleX(f);
    m_Grid.ScaleX(1.0 / f);
  });
  const bool fitted = fit(peak, kHeight, [this](double f) {
    m_View.ScaleY(f);
    m_Grid.ScaleY(1.0 / f);
  });
  // Without a usable peak, as for a flat signal, the value axis takes the zoom of a freshly opened
  // screen.
  for (int32_t k = 0; !fitted && k < m_VerticalSteps; ++k) {
    m_View.ScaleY(0.5);
    m_Grid.ScaleY(2.0);
  }
}

// ---- Soft keys and title -------------------------------------------------------------------------

void OscilloscopeScreen::RegisterKeys() {
  if (m_Mode == kAnalyzer) {
    g_MainFrame.RegisterScreen(this, kTitleAnalyzer, m_Key1Text, kBlank, 3434, kBlank, 3436, 3437, 3438, 3439);
    return;
  }
  // Kept in the member because RestoreSoftKey1 and MarkSoftKey1Running later write the caption
  // from it.
  if (m_Mode == kAutotune) m_Key1Text = kSoftKey1Tuning;
  g_MainFrame.RegisterScreen(this, kTitleScope, m_Key1Text, 3432, 3433, 3435, 3436, 3437, 3438, 3439);
}

void OscilloscopeScreen::WriteTitleSuffix() {
  if (m_Mode == kAnalyzer) return;
  // Axis 0 with the letter X gives ": 0 (X)". The step through unsigned char keeps a letter above
  // 127 from turning negative.
  std::swprintf(m_TitleSuffix, 301, L": %d (%lc)", static_cast<int>(m_Axis),
                static_cast<wchar_t>(static_cast<unsigned char>(m_Axes.GetAxisLetter(m_Axis))));
  g_MainFrame.ForwardToMainWindow(kTitleScope, m_TitleSuffix);
}

// The running mark: the key holds text id 653 (drawn in the highlight colour) with its own
// caption shown.
void OscilloscopeScreen::MarkSoftKey1Running() {
  g_MainFrame.SetSoftKeyText(kRunMark, 0);
  g_MainFrame.SetSoftKeyString(PegTextThing::LookupString(m_Key1Text), 0);
}

void OscilloscopeScreen::RestoreSoftKey1() { g_MainFrame.SetSoftKeyText(m_Key1Text, 0); }

void OscilloscopeScreen::PostToSelf(uint16_t type, int16_t param) {
  g_MainFrame.PostPegMessage(PegMessage(type, this, param));
}

// ---- Recording, analyser channels and the run's progress -----------------------------------------

void OscilloscopeScreen::Start() {
  StopDrawing();
  StartAcquisition(m_Axis);
  // The key is marked only if the recording really started; otherwise it keeps its normal caption.
  if (IsRunning()) MarkSoftKey1Running();
}

// A channel whose letter is blank is off.
void OscilloscopeScreen::ApplyAnalyzerChannels() {
  const IoAnalyzerChannel& t = m_Setup.trigger;
  // Any level but 0 selects edge 1, including the -1 of a trigger that is off.
  m_Settings.triggerEdge = t.triggerLevel != 0 ? 1 : 0;
  m_Settings.triggerStartsReading = t.startReading == 1 ? 1 : 0;
  m_Settings.delayMs = m_Setup.prePostMs;
  auto put = [this](int32_t k, const IoAnalyzerChannel& c) {
    m_Settings.channelType[k] = static_cast<char>(c.letter);
    // An off channel gets bit 0 here, while m_Setup keeps its -1 so that the dialog shows the
    // field empty again.
    m_Settings.channelBit[k] = c.letter == L' ' ? 0 : c.number;
  };
  put(0, t);
  for (int32_t k = 1; k < 10; ++k) put(k, m_Setup.channels[k - 1]);
}

// The run's status: the second data word rides in the message's pointer field.
void OscilloscopeScreen::PostAutotuneStatus(int16_t status, int32_t data1, int32_t data2) {
  // HandleAutotuneMessage undoes this packing: status in iData, data1 in lData, data2 in pData.
  // The pointer is only a carrier for a number and must not be dereferenced; going through
  // intptr_t preserves negative values.
  PegMessage m(kAutotuneStatus, this, status, data1);
  m.pData = reinterpret_cast<void*>(static_cast<intptr_t>(data2));
  g_MainFrame.PostPegMessage(m);
}

void OscilloscopeScreen::HandleAutotuneMessage(const PegMessage& mesg) {
  if (m_Mode != kAutotune) return;
  const int32_t status = mesg.iData;
  const int32_t d2 = static_cast<int32_t>(reinterpret_cast<intptr_t>(mesg.pData));
  // The two end statuses are tested before the range of phases. Either one also clears
  // m_Acquiring, so the recording ends with the run.
  if (status == AutotuneRun::kStatusFailed || status == AutotuneRun::kStatusDone) {
    if (status == AutotuneRun::kStatusFailed) {
      m_ErrorCode = mesg.lData;
      m_ErrorIndex = d2;
    }
    m_Status = status;
    RestoreSoftKey1();
    m_Acquiring = 0;
  } else if (status == AutotuneRun::kStatusBusy) {
    m_Status = status;
  } else if (status >= 1 && status <= 8) {
    m_Phase = status - 1;
    m_Value = static_cast<double>(mesg.lData);
    m_Status = status;
    // The value is taken from every message, but the header is redrawn only when the status
    // changes, so repeated reports of one phase do not repaint it.
    if (status != m_LastShownStatus) m_HeaderRedraw = 1;
    m_LastShownStatus = status;
  }
}

// ---- Messages ------------------------------------------------------------------------------------

void OscilloscopeScreen::Draw() {
  PegWindow::Draw();
  if (m_RepaintPosted) return;
  // However many Draw calls come before the message is handled, one kRepaint is queued; its
  // handler clears the flag.
  m_RepaintPosted = 1;
  MessageQueue()->Push(PegMessage(kRepaint, this));
}

SIGNED OscilloscopeScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW: {
      RegisterKeys();
      WriteTitleSuffix();
      MessageQueue()->Push(PegMessage(MSG_CURRENT, this));
      return PegWindow::Message(mesg);
    }
    case MSG_CURRENT:
      // A screen that comes back during a recording gets its running mark again and a live redraw;
      // an idle one starts its drawing.
      if (IsRunning()) {
        MarkSoftKey1Running();
        m_LiveRedraw = 1;
      } else {
        StartDrawing();
      }
      WriteTitleSuffix();
      return 0;
    case MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case MSG_TIMER:
      return 0;
    case kAutoStart:
      // Once: every pass of the untouched screen asks, and a second key 650 would abort the run.
      if (m_AutoStart.load() && !IsRunning()) HandleKey(650);
      return 0;
    case kRepaint:
      // Cleared before the work, so a Draw that follows can queue the next repaint.
      m_RepaintPosted = 0;
      if (IsRunning() && IsAcquiring()) {
        m_LiveRedraw = 1;
      } else if (!IsRunning()) {
        StopDrawing();
        StartDrawing();
      }
      return 0;
    case kAutotuneStatus:
      HandleAutotuneMessage(mesg);
      return 0;
    case kKeyBack:
      RestoreSoftKey1();
      return 0;
    case MSG_KEY:
      HandleKey(mesg.iData);
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

bool OscilloscopeScreen::HandleKey(int32_t key) {
  const bool idle = !IsRunning();
  switch (key) {
    case 650:
      // Key 650 pressed during a recording stops it. Autotune ends through the run's Abort, and
      // the other modes clear m_Acquiring, which the recording watches.
      if (!idle) {
        if (m_Mode == kAutotune && m_Run)
          m_Run->Abort();
        else if (m_Mode != kAutotune)
          m_Acquiring = 0;
        RestoreSoftKey1();
        return true;
      }
      // Autotune starts only while m_AutoStart is set, and the start below clears it, so a further
      // key 650 does not begin a second run.
      if (m_Mode == kAutotune && !(m_AutoStart.load() && m_Run && !m_Run->IsRunning())) return true;
      Start();
      // Without its recording the run is not started: the operator may try again.
      if (m_Mode == kAutotune && m_Run && IsRunning()) {
        // -10 lies outside the phases 1 to 8, so the first phase reported counts as a change and
        // redraws the header.
        m_LastShownStatus = -10;
        m_HeaderRedraw = 0;
        m_Run->StartAutotuning();
        m_AutoStart = 0;
      }
      return true;
    case 651:
      if (idle && m_Mode != kAnalyzer) OpenOscilloscopeSetup();
      return true;
    case 652:
    case 653:
      if (!idle) return true;
      StopDrawing();
      if (m_Mode != kAnalyzer) {
        const double f = key == 652 ? 0.5 : 2.0;
        m_View.ScaleY(f);
        m_Grid.ScaleY(1.0 / f);
        StartDrawing();
      } else if (key == 652) {
        OpenAnalyzerSetup();
      }
      return true;
    case 656:
      if (!idle) return true;
      StopDrawing();
      ResetViews();
      StartDrawing();
      return true;
    case 657:
      if (!idle) return true;
      StopDrawing();
      if (m_Mode == kAnalyzer)
        ExportAnalyzerCsv();
      else
        ExportAxisDataCsv();
      return true;
    case 'A':
    case 'B':
    case 'E':
    case 'J': {
      if (!idle) return true;
      const int32_t trace = key == 'A' ? TRACE_IDEAL_ACCEL : key == 'B' ? TRACE_REAL_ACCEL
                            : key == 'E' ? TRACE_ERROR : TRACE_IDEAL_JERK;
      // The switch is flipped in the global settings, the same object the setup dialog edits, so
      // both show the same choice.
      g_OscilloscopeSettings.enabled[trace] = g_OscilloscopeSettings.enabled[trace].load() ? 0 : 1;
      StartDrawing();
      return true;
    }
    case 658:
    case KEY_ESC:
      if (!idle) return true;
      StopDrawing();
      // Closing is queued instead of done here, so this handler returns before the window handles
      // it.
      MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
      return true;
    case 659:
      // Autotune may not be left this way. The other modes may, even during a recording: there is
      // no idle check, and MSG_CURRENT picks the recording up again on return.
      if (m_Mode == kAutotune) return true;
      StopDrawing();
      g_MainFrame.SetMainMenuSoftKeys();
      return true;
    case 660:
      if (m_Mode == kAutotune) return true;
      StopDrawing();
      g_MainFrame.SwitchToNextScreen(this);
      return true;
    default:
      // During a recording, view keys are swallowed and reported as handled, so the views do not
      // change under it.
      return idle ? HandleViewKey(key) : true;
  }
}

// Zoom and pan of the time and value axes.
bool OscilloscopeScreen::HandleViewKey(int32_t key) {
  const bool axisMode = m_Mode != kAnalyzer;
  // The drawing stops for the change and starts again after it.
  auto redrawn = [this](auto change) {
    StopDrawing();
    change();
    StartDrawing();
    return true;
  };
  switch (key) {
    case 654:
    case 655:
      return redrawn([&] {
        const double f = key == 654 ? 0.5 : 2.0;
        m_View.ScaleX(f);
        m_Grid.ScaleX(1.0 / f);
      });
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN:
      // The analyser has no value axis to zoom or move, so these keys, like up and down, count as
      // handled but do nothing there.
      if (!axisMode) return true;
      return redrawn([&] {
        const double f = key == KEY_PAGE_UP ? 2.0 : 0.5;
        m_View.Scale(f);
        m_Grid.Scale(1.0 / f);
      });
    case KEY_UP:
    case KEY_DOWN:
      if (!axisMode) return true;
      return redrawn([&] { m_View.Translate(0.0, key == KEY_UP ? 50.0 : -50.0, 0.0); });
    case KEY_LEFT:
    case KEY_RIGHT:
      return redrawn([&] { m_View.Translate(key == KEY_LEFT ? -50.0 : 50.0, 0.0, 0.0); });
    default:
      return false;
  }
}

void OscilloscopeScreen::OpenOscilloscopeSetup() {
  auto* dialog = new OscilloscopeSetupDialog(40, 35, &g_OscilloscopeSettings);
  // After a false result no member is touched, because the screen may have closed while the dialog
  // was open.
  if (!dialog->ExecuteFor(this)) return;
  g_MainFrame.ShowScreen(this);
  WriteTitleSuffix();  // the registered title lacks the axis
  StartDrawing();
}

void OscilloscopeScreen::OpenAnalyzerSetup() {
  IoAnalyzerSetup setup = m_Setup;  // the dialog writes this frame's copy: the screen may close
  auto* dialog = new IoAnalyzerSetupDialog(145, 100, &setup);
  if (!dialog->ExecuteFor(this)) return;
  // Taken over only after a confirmed dialog, and before ApplyAnalyzerChannels, which reads
  // m_Setup.
  m_Setup = setup;
  g_MainFrame.ShowScreen(this);
  ApplyAnalyzerChannels();
  StartDrawing();
}

int32_t OscilloscopeScreen::GetAnalyzerState() {
  // The guard lasts until the return, so the trace is read while it is held; GetAnalyzerWriteIndex
  // does the same.
  krn::SchedulerGuard rt;
  return m_Trace.GetIoAnalyzerState();
}

int32_t OscilloscopeScreen::GetAnalyzerWriteIndex() {
  krn::SchedulerGuard rt;
  return m_Trace.GetIoAnalyzerWriteIndex();
}
