#include "commissioning/mapping/AutoMappingScreen.h"

#include <cmath>
#include <cwchar>
#include <string_view>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/JobThread.h"
#include "commissioning/TravelLimits.h"
#include "commissioning/mapping/MappingTraceViewer.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr int32_t kTitle = 3563;  // "Automatic mapping"
constexpr uint16_t kTimer = 33;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kRed = 9;
constexpr int32_t kStartKey = 1374;  // "Mapping|Start|Stop"
constexpr int32_t kScaleSilent = 4006;
constexpr int32_t kScaleStoppedText = 3800;  // the scale stopped counting, the points kept
constexpr double kAtTarget = 1e-4;  // a tenth of a micrometre

JobSlot g_MappingJob("Mapping Screw", 32000);

// Caption text, field id and row of each setting, in the order the fields are read.
struct Row {
  int32_t text;
  uint16_t id;
  int top;
};
constexpr Row kRows[AutoMappingScreen::kFields] = {
    {3041, 10, 30}, {3042, 5, 60}, {3039, 4, 90}, {3176, 14, 120},
    {3043, 3, 150}, {3037, 2, 180}, {3040, 12, 210}, {3038, 21, 240},
};

std::wstring Fixed(double v) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%0.6f", v);
  return text;
}

std::wstring Whole(double v) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%ld", long(v));
  return text;
}

// What a setting takes before the screen's own checks (which turn its caption red): a number,
// the test count a whole one. An empty field is no value at all.
constexpr NumberField kSetting{.caption = 3041, .min = -99999999, .max = 99999999};
constexpr NumberField kCount{.caption = 3038, .min = -99999999, .max = 99999999, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("AutoMappingScreen", {&kSetting, &kCount});

// False for an empty field and for a text that is no number (that one also in `refused`).
bool ReadDouble(const EditField* f, const NumberField& rule, double* v, bool* refused) {
  const PEGCHAR* text = f->DataGet();
  if (!text || !*text) return false;
  const NumberCheck c = StoreNumber(rule, std::wstring_view(text), *v);
  *refused = !c.Accepted();
  return c.Accepted();
}

// The pitch error of a travel: the scale's travel taken in the axis's direction (a scale may count
// the other way) less the axis's travel.
double TravelError(double scaleTravel, double axisTravel) {
  return std::fabs(scaleTravel) * (axisTravel < 0.0 ? -1.0 : 1.0) - axisTravel;
}

double ScaleAt(CommissioningAxes& axes, int32_t axis, double resolution) {
  if (axis < 0 || axis > 7) return 0.0;
  double counts;
  {
    krn::SchedulerGuard rt;  // the real-time cycle keeps the count
    counts = axes.GetAxisPositionCounts(axis);
  }
  return counts / 1000.0 * resolution;
}

}  // namespace

AutoMappingScreen::AutoMappingScreen(int x, int y, int32_t axis, CommissioningControl& control, CommissioningAxes& axes,
                                     CommissioningChannel& channel)
    : PegDecoratedWindow(PegRect(x, y, x + 499, y + 429), FF_RAISED),
      m_Control(control),
      m_Axes(axes),
      m_Channel(channel),
      m_Thread(g_MappingJob, control.Services()),
      m_Axis(axis) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  for (int f = 0; f < kFields; ++f) {
    const Row& r = kRows[f];
    m_Captions[f] = new PegPrompt(PegRect(x + 10, y + r.top, x + 289, y + r.top + 24),
                                  PegTextThing::LookupString(r.text), 0, FF_NONE | TJ_LEFT | TT_COPY);
    m_Captions[f]->SetColor(0, kGreen);
    Add(m_Captions[f], false);
    m_Fields[f] = new EditField(PegRect(x + 290, y + r.top, x + 489, y + r.top + 24), nullptr, r.id, this);
    AddToEnd(m_Fields[f], false);  // Tab and Enter go down the fields
  }
  m_Bidirectional = new CheckBoxItem(PegRect(x + 290, y + 270, x + 489, y + 294), PegTextThing::LookupString(3036),
                                     this, 20, AF_ENABLED);
  AddToEnd(m_Bidirectional, false);
  auto prompt = [&](int l, int r, const wchar_t* text, bool caption) {
    auto* p = new PegPrompt(PegRect(x + l, y + 360, x + r, y + 389), text, 0, FF_THIN | TJ_CENTER | TT_COPY);
    if (caption) p->SetColor(0, kGreen);
    Add(p, false);
    return p;
  };
  prompt(10, 53, L"ID", true);
  m_Position = prompt(54, 223, L"", false);
  prompt(276, 319, L"Err", true);
  m_Error = prompt(320, 489, L"", false);
  m_Bar = new PegProgressBar(PegRect(x + 10, y + 395, x + 489, y + 424), FF_RECESSED | PS_SHOW_VALUE, 0, 100, 0);
  Add(m_Bar, false);
  m_Settings.scaleAxis = m_Channel.SpindleMachineAxis(1);
  ShowSettings();
}

// The window closes only once its run has ended: its thread is closed with it.
AutoMappingScreen::~AutoMappingScreen() {
  m_Continue = 0;
  m_Thread.Join();
}

void AutoMappingScreen::ShowSettings() {
  const Settings& s = m_Settings;
  const std::wstring texts[kFields] = {Fixed(s.step),  Fixed(s.length),    Fixed(s.speed),       Whole(s.acceleration),
                                       Fixed(s.dwell), Whole(s.scaleAxis), Whole(s.resolution), Whole(s.tests)};
  for (int f = 0; f < kFields; ++f) m_Fields[f]->DataSet(texts[f].c_str());
  m_Bidirectional->SetSelected(s.bidirectional != 0);
}

bool AutoMappingScreen::ReadSettings() {
  Settings& s = m_Settings;
  double v[kFields] = {s.step, s.length, s.speed, s.acceleration, s.dwell, s.scaleAxis, s.resolution, double(s.tests)};
  bool given[kFields];
  int firstRefused = -1;
  for (int f = 0; f < kFields; ++f) {
    bool refused = false;
    given[f] = ReadDouble(m_Fields[f], f == kTests ? kCount : kSetting, &v[f], &refused);
    if (refused && firstRefused < 0) firstRefused = f;
  }
  s.step = v[kStep];
  s.length = v[kLength];
  s.speed = v[kSpeed];
  s.acceleration = v[kAcceleration];
  s.dwell = v[kDwell];
  s.scaleAxis = v[kScaleAxis];
  s.resolution = v[kResolution];
  s.tests = given[kTests] ? static_cast<int32_t>(v[kTests]) : 0;
  const bool valid[kFields] = {s.step != 0.0,        s.length > 0.0,
                               s.speed > 0.0,         s.acceleration >= 0.0,
                               s.dwell > 0.0,         s.scaleAxis >= 0.0 && s.scaleAxis < 8.0,
                               s.resolution >= 0.0,   s.tests >= 1 && s.tests <= 5};
  bool all = true;
  for (int f = 0; f < kFields; ++f) {
    const bool ok = given[f] && valid[f];
    all = all && ok;
    const UCHAR colour = ok ? kGreen : kRed;
    if (m_Captions[f]->GetColor(0) != colour) {
      m_Captions[f]->SetColor(0, colour);
      m_Captions[f]->Invalidate();
      m_Captions[f]->Draw();
    }
  }
  s.bidirectional = m_Bidirectional->IsSelected() ? 1 : 0;
  // A text that is no number is also said, with the field's name.
  if (firstRefused >= 0)
    ShowRefusal(firstRefused == kTests ? kCount : kSetting, this, PegTextThing::LookupString(kRows[firstRefused].text));
  return all;
}

double AutoMappingScreen::ReadScalePosition(int32_t axis) { return ScaleAt(m_Axes, axis, m_Settings.resolution); }

MappingRunInfo AutoMappingScreen::GetRunInfo() {
  std::lock_guard<std::mutex> lock(m_RunLock);
  return m_RunInfo;
}

// ---- Messages ----------------------------------------------------------------------------------

namespace {

void SetSoftKeys(bool running) {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kStartKey + k, k);
  // A run in progress: the key keeps its caption in the highlight colour.
  if (running) {
    g_MainFrame.SetSoftKeyText(653, 0);
    g_MainFrame.SetSoftKeyString(PegTextThing::LookupString(kStartKey), 0);
  }
}

}  // namespace

void AutoMappingScreen::Highlight(uint16_t id, bool focused) {
  for (EditField* f : m_Fields)
    if (f->Id() == id) {
      f->SetColor(0, focused ? PegColorDarkCyan : PegColorWhite);
      if (f->IsVisible()) f->Draw();
    }
}

SIGNED AutoMappingScreen::Message(const PegMessage& mesg) {
  int id = 0;
  bool gained = false;
  if (IsFocusSignal(mesg.wType, &id, &gained)) {
    Highlight(uint16_t(id), gained);
    return 0;
  }
  switch (mesg.wType) {
    case MSG_SHOW: {
      SetSoftKeys(IsRunning());
      const int32_t period = TICKS_PER_SECOND / 40;
      SetTimer(kTimer, period, period);
      return PegDecoratedWindow::Message(mesg);
    }
    case MSG_TIMER:
      m_Bar->Update(m_Progress.load());
      ShowLivePositions();
      if (m_ShownRunning && !IsRunning()) {
        PegPresentationManager::Watch self(this);
        OnRunEnded();
        if (self.Get() && m_CloseAtEnd) {
          KillTimer(kTimer);
          MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
        }
      }
      return 0;
    case MSG_CHILD_ESC:
      // During a run Esc is its stop: the window closes once the run has ended (its timer
      // sees the end), so that no key waits out a run of minutes.
      if (IsRunning()) {
        m_Continue = 0;
        m_CloseAtEnd = true;
        return 0;
      }
      KillTimer(kTimer);
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case 650:
          if (IsRunning()) {
            m_Continue = 0;  // the cycle stops at its next look
          } else if (ReadSettings() && PathKeepsToLimits()) {
            SetSoftKeys(true);
            StartRun();
          }
          return 0;
        case 657:
          OpenTraceViewer();
          return 0;
        case 658:
          if (IsRunning()) return 0;
          KillTimer(kTimer);
          // Points the run did not keep are no table: the table keeps its own.
          if (m_Discarded)
            MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
          else
            MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
          return 0;
        default:
          return PegDecoratedWindow::Message(mesg);
      }
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

// Drawn in place and only on a change: an invalidation 40 times a second would have the kit
// repaint the trace viewer over this window.
void AutoMappingScreen::ShowLivePositions() {
  auto show = [](PegPrompt* p, const std::wstring& text) {
    if (p->DataGet() && text == p->DataGet()) return;
    p->DataSet(text.c_str());
    p->Draw();
  };
  const double position = m_Axes.GetAxisPosition(m_Axis);
  show(m_Position, Fixed(position));
  if (m_Settings.scaleAxis < 0.0 || m_Settings.scaleAxis >= 8.0) return;
  // The scale's count is no position of the axis (it starts wherever the scale stood at power-on,
  // and may count the other way): the error is taken from a reading where it was 0.
  const int32_t scaleAxis = static_cast<int32_t>(m_Settings.scaleAxis);
  const double scale = ReadScalePosition(scaleAxis);
  LiveReference ref;
  {
    std::lock_guard<std::mutex> lock(m_RunLock);
    if (m_Live.scaleAxis != scaleAxis || m_Live.resolution != m_Settings.resolution)
      m_Live = {scaleAxis, m_Settings.resolution, scale, position};
    ref = m_Live;
  }
  show(m_Error, Fixed(TravelError(scale - ref.scale, position - ref.position)));
}

// The start key's normal colour again; a result file that could not be written, or a scale
// that counted nothing, is told now.
void AutoMappingScreen::OnRunEnded() {
  m_ShownRunning = false;
  g_MainFrame.SetSoftKeyText(kStartKey, 0);
  if (m_ScaleSilent.exchange(0)) {
    const int32_t kept = m_PointsKept.load();
    m_Discarded = kept == 0;
    wchar_t text[200];
    if (kept == 0)
      std::swprintf(text, 200, PegTextThing::LookupString(kScaleSilent), static_cast<int>(m_Run.scaleAxis));
    else
      std::swprintf(text, 200, PegTextThing::LookupString(kScaleStoppedText), m_SilentAt.load(),
                    static_cast<int>(m_Run.scaleAxis), static_cast<int>(kept));
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBox(1123, 651, this, text);
    if (!self.Get()) return;
    g_MainFrame.FocusObject(this);
    SetSoftKeys(false);
  }
  if (m_WriteFailed.exchange(0)) {
    PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
    g_MainFrame.ShowMessageBox(1123, 1125, this, L"");
    if (!self.Get()) return;
    g_MainFrame.FocusObject(this);
    SetSoftKeys(false);
  }
}

void AutoMappingScreen::OpenTraceViewer() {
  {
    PegPresentationManager::Watch reading(this);  // a refusal's box may outlive the screen
    ReadSettings();
    if (!reading.Get()) return;
  }
  if (m_Settings.tests < 1 || m_Settings.tests > 5) return;
  MappingRunInfo record;
  {
    std::lock_guard<std::mutex> lock(m_RunLock);
    m_RunInfo.testCount = m_Settings.tests;
    m_RunInfo.bidirectional = m_Settings.bidirectional;
    m_RunInfo.axis = m_Axis;
    m_RunInfo.totalLength = m_Settings.length;
    record = m_RunInfo;
  }
  auto* viewer = new MappingTraceViewer(0, 35, &record, m_Axes);
  if (!viewer->ExecuteFor(this)) return;
  {
    std::lock_guard<std::mutex> lock(m_RunLock);
    m_RunInfo.totalLength = record.totalLength;  // the viewer measured the traces' span
  }
  g_MainFrame.FocusObject(this);
  SetSoftKeys(IsRunning());
}

// ---- The run -----------------------------------------------------------------------------------

// The run's path from where the axis stands: the pre-position 5 before the start, the length in
// the step's direction and, both ways, the pre-position 5 past its end. One that would pass a
// software limit is said and not started.
bool AutoMappingScreen::PathKeepsToLimits() {
  const double start = m_Axes.GetAxisPosition(m_Axis);
  const double sign = m_Settings.step < 0.0 ? -1.0 : 1.0;
  const double far = start + sign * (m_Settings.length + (m_Settings.bidirectional ? 5.0 : 0.0));
  const auto refusal = TravelLimits(m_Axes).CheckTravel(m_Axis, start - 5.0 * sign, far);
  if (!refusal) return true;
  PegPresentationManager::Watch self(this);
  g_MainFrame.ShowMessageBox(1123, 651, this, TravelLimits(m_Axes).TravelRefusalText(*refusal).c_str());
  if (!self.Get()) return false;
  g_MainFrame.FocusObject(this);
  SetSoftKeys(false);
  return false;
}

// Running from the key on: a second press before the thread begins starts nothing more.
void AutoMappingScreen::StartRun() {
  if (IsRunning()) return;
  m_Running = 1;
  m_Continue = 1;
  m_WriteFailed = 0;
  m_ScaleSilent = 0;
  m_PointsKept = 0;
  m_Discarded = false;
  m_CloseAtEnd = false;
  m_ShownRunning = true;
  m_Run = m_Settings;
  if (!m_Thread.Start(&AutoMappingScreen::ThreadEntry, this)) m_Running = 0;
}

unsigned AutoMappingScreen::ThreadEntry(void* window) {
  _endthreadex(static_cast<unsigned>(static_cast<AutoMappingScreen*>(window)->Run()));
}

bool AutoMappingScreen::Stopped() const {
  return m_Continue.load() == 0 || m_Control.IsEmergency() == 1 || krn::IsStopRequested();
}

// The axis's queue empties before the smoothed command has arrived: the wait goes on until it
// stands at the target. One that stops short (a travel limit ended the move) is not waited for
// past a second.
bool AutoMappingScreen::WaitForMove(double target) {
  CommissioningAxes& axes = m_Axes;
  uint32_t settling = 0;
  bool emptied = false;
  for (;;) {
    if (Stopped()) return false;
    if (!axes.IsAxisMoving(m_Axis)) {
      if (std::fabs(axes.GetAxisPosition(m_Axis) - target) <= kAtTarget) return true;
      const uint32_t now = static_cast<uint32_t>(m_Control.Services().GetTimeMs());
      if (!emptied) settling = now;
      emptied = true;
      if (now - settling > 1000) return false;
    }
    krn::WaitForTicksOrStop(1);
  }
}

bool AutoMappingScreen::Wait(double ms) {
  const uint32_t start = static_cast<uint32_t>(m_Control.Services().GetTimeMs());
  while (static_cast<double>(static_cast<uint32_t>(m_Control.Services().GetTimeMs()) - start) < ms) {
    if (Stopped()) return false;
    krn::WaitForTicksOrStop(1);
  }
  return !Stopped();
}

// A move the motion system refuses (emergency, travel limit, pre-move macro), or one that a
// travel limit ends short of its target, ends the run as a stop does: the axis is not where
// the point would say it is.
bool AutoMappingScreen::MoveTo(double target) {
  if (Stopped()) return false;
  const double a = m_Run.acceleration;
  if (m_Axes.MoveAxis(m_Axis, m_Run.speed, a, a, target, -1, 0) != 1 || !WaitForMove(target)) {
    m_Continue = 0;
    return false;
  }
  return true;
}

// The pre-position lies 5 units before the start as the pass will measure, so that the axis
// reaches the start moving in the measuring direction.
bool AutoMappingScreen::ApproachStart(double start, double k, bool bidirectional) {
  const double before = bidirectional ? start + 5.0 * k : start - 5.0 * k;
  if (!MoveTo(before)) return false;
  Wait(200.0);
  return MoveTo(start);
}

void AutoMappingScreen::RecordPoint(double position, double error) {
  if (m_Result) m_Result->push_back({position, error});
}

// The pass's points (none without a result list); a file that cannot be written stops the run.
bool AutoMappingScreen::WriteResultFile(int32_t test, double step) {
  static const std::vector<PitchErrorPoint> kNone;
  const std::string path = MappingResultPath(m_Axis, test, step > 0.0);
  if (path.size() >= 256) return true;
  if (WritePitchErrorFile(path, m_Result ? *m_Result : kNone) == PitchFileResult::kWritten) return true;
  m_WriteFailed = 1;
  m_Continue = 0;
  return false;
}

int32_t AutoMappingScreen::Run() {
  const Settings& s = m_Run;
  CommissioningAxes& axes = m_Axes;
  const int32_t scaleAxis = static_cast<int32_t>(s.scaleAxis);
  const bool bidirectional = s.bidirectional != 0;
  {
    std::lock_guard<std::mutex> lock(m_RunLock);
    m_RunInfo.testCount = 0;
    m_RunInfo.completed = 0;
  }
  double sign = 1.0, step = s.step, start = 0.0;
  bool first = true, success = true;
  for (int32_t test = 0; test < s.tests && success; ++test) {
    for (int32_t pass = 0;; pass = 1) {
      if (step < 0.0) sign = -1.0;
      Wait(1000.0);
      if (first || bidirectional) start = axes.GetAxisPosition(m_Axis);
      const double k = first && bidirectional ? -sign : sign;
      if (!ApproachStart(start, k, bidirectional)) {
        success = false;  // no file for a pass that never began
        break;
      }
      Wait(1000.0);
      m_ScaleReference = ScaleAt(m_Axes, scaleAxis, s.resolution);
      {
        std::lock_guard<std::mutex> lock(m_RunLock);
        m_Live = {scaleAxis, s.resolution, m_ScaleReference, axes.GetAxisPosition(m_Axis)};
      }
      if (!first && bidirectional) {
        sign = -sign;
        step = -step;
      }
      if (m_Result) m_Result->clear();
      RecordPoint(start, 0.0);
      m_Progress = 0;
      double travel = 0.0, countedBefore = 0.0, travelBefore = 0.0;
      while (!Stopped()) {
        travel += step;
        if (std::fabs(travel) >= s.length) travel = sign * s.length;
        if (!MoveTo(start + travel) || !Wait(s.dwell * 1000.0)) break;
        const double counted = std::fabs(ScaleAt(m_Axes, scaleAxis, s.resolution) - m_ScaleReference);
        // Each step on its own: a scale that stops counting later is seen at its first step.
        if (std::fabs(counted - countedBefore) < std::fabs(travel - travelBefore) / 2.0) {
          // The scale did not follow the axis: an error of the whole travel is no pitch error.
          // The points measured before it stay.
          m_SilentAt = start + travel;
          m_PointsKept = m_Result && m_Result->size() > 1 ? static_cast<int32_t>(m_Result->size()) : 0;
          m_ScaleSilent = 1;
          m_Continue = 0;
          break;
        }
        const double error = counted * sign - travel;
        RecordPoint(start + travel, error);
        countedBefore = counted;
        travelBefore = travel;
        m_Progress = static_cast<int32_t>(std::fabs(travel) * 100.0 / s.length);
        if (std::fabs(travel) == s.length) break;
        Sleep(0);
      }
      if (m_ScaleSilent.load()) {
        // Nothing measured past the start: no file, no table; else the pass's points go to its
        // file as a stopped pass's do.
        if (m_PointsKept.load() == 0) {
          if (m_Result) m_Result->clear();
        } else {
          WriteResultFile(test, step);
        }
        success = false;
        break;
      }
      if (!WriteResultFile(test, step) || Stopped()) {
        success = false;
        break;
      }
      first = false;
      if (pass == 1 || !bidirectional) break;
    }
  }
  if (success) {
    std::lock_guard<std::mutex> lock(m_RunLock);
    m_RunInfo.completed = 1;
    m_RunInfo.testCount = s.tests;
    m_RunInfo.bidirectional = s.bidirectional;
    m_RunInfo.axis = m_Axis;
    m_RunInfo.totalLength = s.length;
  } else {
    axes.StopAxis(m_Axis);
  }
  m_Running = 0;  // the last touch of the window: it may close from here on
  return 0;
}
