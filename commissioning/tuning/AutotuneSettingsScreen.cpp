#include "commissioning/tuning/AutotuneSettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/TravelLimits.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/tuning/ReportTuningWindow.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {
constexpr int32_t kLengthRow = 4, kKvRow = 8;
constexpr int32_t kHighestKvText = 4007, kLongestText = 4008;
}  // namespace

namespace {

constexpr int32_t kTitle = 3375;  // "Autotuning"
constexpr UCHAR kRed = 9;
constexpr const wchar_t* kAxisLetters = L"XYZCABUW";

enum Kind : int32_t { kLetter, kInteger, kReal };
// The rows of the layout: group, top, caption, field id, what is read.
struct FieldRow {
  int32_t group;
  int top;
  int32_t caption;
  uint16_t id;
  Kind kind;
};
constexpr FieldRow kRows[AutotuneSettingsScreen::kFields] = {
    {0, 40, 3600, 19, kLetter},  {0, 65, 3609, 21, kInteger}, {0, 90, 3610, 20, kInteger},
    {0, 115, 3617, 28, kInteger}, {0, 140, 3611, 18, kReal},  {0, 165, 3612, 17, kReal},
    {0, 190, 3613, 30, kReal},   {0, 215, 3614, 16, kReal},   {0, 240, 3615, 15, kReal},
    {2, 315, 3606, 4, kReal},    {2, 340, 3607, 31, kReal},
};
// What a number field takes before the screen's own checks (which mark a value outside what the
// tuning can use, and store it all the same): a whole number for outputs and times, a decimal
// for lengths, speeds, accelerations, errors and gains.
constexpr NumberField kWholeSetting{.caption = 3609, .min = -2147483648.0, .max = 2147483647.0,
                                    .kind = NumberField::Kind::Whole, .emptyMeans = kEmptyKeeps};
constexpr NumberField kDecimalSetting{.caption = 3611, .min = -99999999, .max = 99999999,
                                      .emptyMeans = kEmptyKeeps};
const NumberFieldTable kNumberFields("AutotuneSettingsScreen", {&kWholeSetting, &kDecimalSetting});

constexpr int32_t kPhaseTexts[7] = {3616, 3601, 3602, 3603, 3604, 3605, 3608};
constexpr uint16_t kPhaseIds[7] = {27, 26, 25, 24, 23, 22, 33};

PegRect At(int x, int y, int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); }

bool IsAxisLetter(const PEGCHAR* text) {
  return text && text[0] && !text[1] && std::wcschr(kAxisLetters, text[0]) != nullptr;
}

}  // namespace

std::atomic<int32_t> AutotuneSettingsScreen::s_InstanceCount{0};

AutotuneSettingsScreen::AutotuneSettingsScreen(int x, int y, PegThing* parent, CommissioningControl& control,
                                               CommissioningAxes& axes, CommissioningChannel& channel,
                                               CommissioningPlc& plc, CommissioningTrace& trace,
                                               CommissioningDrives& drives)
    : PegWindow(PegRect(x, y, x + 799, y + 494), FF_NONE),
      m_Control(control),
      m_Axes(axes),
      m_Channel(channel),
      m_Plc(plc),
      m_Trace(trace),
      m_Drives(drives),
      m_Parent(parent) {
  SetColor(0, PegColorLightGray);
  struct Box {
    int32_t title;
    int l, t, r, b;
  } boxes[3] = {{3589, 100, 10, 699, 274}, {3590, 50, 285, 329, 490}, {3591, 350, 285, 749, 380}};
  for (int32_t g = 0; g < 3; ++g) {
    const Box& b = boxes[g];
    m_Groups[g] = new TabFocusGroup(At(x, y, b.l, b.t, b.r, b.b), PegTextThing::LookupString(b.title), false);
    m_Groups[g]->SetFont(&Font13);
    AddToEnd(m_Groups[g], false);
  }
  for (int32_t k = 0; k < kFields; ++k) {
    const FieldRow& r = kRows[k];
    const bool target = r.group == 2;
    m_Captions[k] = new PegPrompt(At(x, y, target ? 360 : 110, r.top, target ? 608 : 539, r.top + 23),
                                  PegTextThing::LookupString(r.caption), 0, FF_NONE | TJ_LEFT);
    m_Captions[k]->SetFont(&Font13);
    m_Captions[k]->SetColor(0, PegColorLightGray);
    m_Fields[k] = new EditField(At(x, y, target ? 610 : 540, r.top, target ? 739 : 669, r.top + 23), L"", r.id, this);
    m_Fields[k]->SetFont(&Font13);
    m_Groups[r.group]->AddToEnd(m_Captions[k], false);
    m_Groups[r.group]->AddToEnd(m_Fields[k], false);
  }
  for (int32_t p = 0; p < 7; ++p) {
    const int top = 310 + 25 * p;
    m_Phases[p] = new CheckBoxItem(At(x, y, 60, top, 321, top + 24), PegTextThing::LookupString(kPhaseTexts[p]),
                                   this, kPhaseIds[p], AF_ENABLED);
    m_Phases[p]->SetFont(&Font13);
    m_Groups[1]->AddToEnd(m_Phases[p], false);
  }
  // Added in the form's reading order: that is the order Tab walks, box after box.
  m_Groups[0]->SetFirstControl(m_Fields[0]);
  m_Groups[0]->SetLastControl(m_Fields[8]);
  m_Groups[1]->SetFirstControl(m_Phases[0]);
  m_Groups[1]->SetLastControl(m_Phases[6]);
  m_Groups[2]->SetFirstControl(m_Fields[9]);
  m_Groups[2]->SetLastControl(m_Fields[10]);
  m_Groups[0]->SetFocusControl(kRows[0].id);
  m_Groups[1]->SetFocusControl(kPhaseIds[0]);
  m_Groups[2]->SetFocusControl(kRows[9].id);
  ShowSettings();
  ++s_InstanceCount;
}

// Only a shut-down takes the screen away while its tuning screen lives: that screen and its run
// use the record here, so they go first.
AutotuneSettingsScreen::~AutotuneSettingsScreen() {
  if (m_TuningOpen && m_Tuning) {
    g_MainFrame.UnregisterScreen(m_Tuning, 0);
    delete m_Tuning;
  }
  if (m_OpenFlag) *m_OpenFlag = 0;
  --s_InstanceCount;
}

// ---- Record and widgets --------------------------------------------------------------------------

void AutotuneSettingsScreen::ShowSettings() {
  const AutotuneSettings& s = m_Settings;
  wchar_t text[64];
  const int32_t code = static_cast<int32_t>(m_Axes.AxisParam(s.axis, axp::AXIS_NAME));
  text[0] = code != 0 ? static_cast<wchar_t>(code) : L'X';
  text[1] = 0;
  m_Fields[0]->DataSet(text);
  const double values[kFields] = {0.0,          double(s.enableOutput), double(s.brakeOutput), double(s.brakeWaitMs),
                                  s.maxLength,  s.maxSpeed,             s.acceleration,        s.maxFollowingError,
                                  s.startKv,    s.maxErrorSteady,       s.maxErrorTransient};
  static const wchar_t* const kFormats[kFields] = {L"",     L"%ld",   L"%ld", L"%ld", L"%f", L"%.0f",
                                                   L"%.0f", L"%f",    L"%.0f", L"%f",  L"%f"};
  for (int32_t k = 1; k < kFields; ++k) {
    if (kRows[k].kind == kInteger)
      std::swprintf(text, 64, kFormats[k], static_cast<long>(values[k]));
    else
      std::swprintf(text, 64, kFormats[k], values[k]);
    m_Fields[k]->DataSet(text);
  }
  for (int32_t p = 0; p < 7; ++p) m_Phases[p]->SetSelected(s.phaseEnable[p] == 1);
}

void AutotuneSettingsScreen::Mark(int32_t k, bool wrong) {
  m_Captions[k]->SetColor(0, wrong ? kRed : PegColorLightGray);
  m_Captions[k]->Invalidate();
}

// False when the field is wrong; its value is stored all the same, unless the text is no number
// (marked and reported with the field's name, nothing stored). An empty field is skipped.
bool AutotuneSettingsScreen::ReadField(int32_t k, bool& reported) {
  const PEGCHAR* text = m_Fields[k]->DataGet();
  if (!text || !*text) return true;
  AutotuneSettings& s = m_Settings;
  const NumberField& rule = kRows[k].kind == kInteger ? kWholeSetting : kDecimalSetting;
  const NumberCheck typed = CheckNumber(rule, std::wstring_view(text));
  if (kRows[k].kind != kLetter && !typed.Accepted()) {
    Mark(k, true);
    if (!reported) ShowRefusal(rule, this, PegTextThing::LookupString(kRows[k].caption));
    reported = true;
    return false;
  }
  const double v = typed.value;
  const int32_t n = static_cast<int32_t>(v);
  bool wrong = false;
  switch (k) {
    case 0:
      wrong = !IsAxisLetter(text);
      s.axis = m_Axes.GetAxisByLetter(static_cast<char>(text[0]));
      break;
    case 1: s.enableOutput = n, wrong = n < 1 || n > 152; break;
    case 2: s.brakeOutput = n, wrong = n < 0 || n > 152; break;
    case 3: s.brakeWaitMs = n; break;
    case 4: s.maxLength = v, wrong = v == 0.0; break;
    case 5: s.maxSpeed = std::fabs(v), wrong = v == 0.0; break;
    case 6: s.acceleration = v, wrong = v < 0.0; break;
    case 7: s.maxFollowingError = std::fabs(v), wrong = v == 0.0; break;
    case 8: s.startKv = std::fabs(v), wrong = v == 0.0; break;
    case 9: s.maxErrorSteady = std::fabs(v), wrong = v == 0.0; break;
    default: s.maxErrorTransient = std::fabs(v), wrong = v == 0.0; break;
  }
  Mark(k, wrong);
  return !wrong;
}

bool AutotuneSettingsScreen::ReadSettings() {
  AutotuneSettings& s = m_Settings;
  for (int32_t p = 0; p < 7; ++p) s.phaseEnable[p] = m_Phases[p]->IsSelected() ? 1 : 0;
  bool right = true, reported = false;
  PegPresentationManager::Watch self(this);
  for (int32_t k = 0; k < kFields && self.Get(); ++k) right = ReadField(k, reported) && right;
  if (!self.Get()) return false;
  // The starting gain takes the direction of the axis's gain.
  s.startKv = std::fabs(s.startKv);
  if (m_Axes.AxisParam(s.axis, axp::PID_GAIN) < 0.0) s.startKv = -s.startKv;
  const int32_t spindle = static_cast<int32_t>(m_Axes.GeneralParam(gen::SPINDLE_AXIS_ISO1));
  s.spindleAxis = spindle != 0 && static_cast<int32_t>(m_Axes.GeneralParam(
                                      gen::At(gen::CHANNEL1_AXIS_FIRST, spindle))) == s.axis
                      ? 1
                      : 0;
  return right;
}

// An axis on the drive network is tuned only when the control closes its loop (bit 6 of its
// station word); any other needs an analogue set-point. The network counts as configured by
// bits 0 and 1 of its word, whatever further bits it carries.
bool AutotuneSettingsScreen::CheckAxisTunable() {
  AutotuneSettings& s = m_Settings;
  const uint32_t station = static_cast<uint32_t>(m_Axes.AxisParam(s.axis, axp::DRIVE_ADDRESS));
  s.mlinkAxis = 0;
  if (m_Drives.IsDriveBusConfigured() && (station & axp::kStationNumber) != 0) {
    s.PhaseEnable(PHASE_OFFSET) = 0;
    s.mlinkAxis = 1;
    if ((station & axp::kStationLoopSetPoint) == 0) return false;
  }
  return m_Axes.AxisSetting(s.axis, axs::DRIVE_TYPE) == 1.0;
}

void AutotuneSettingsScreen::ClearResults() {
  AutotuneSettings& s = m_Settings;
  for (double& r : s.results) r = 0.0;
  s.followingErrorMax = s.followingErrorMin = s.plateauErrorForward = s.plateauErrorReturn = 0.0;
  s.runEnd = 0;
}

// The length and the starting gain as the axis takes them. The test moves go from where the
// axis stands to the length and to minus its half: they keep to the software limits, and one
// move at the tuning speed (with its ramp) lasts at most a quarter of the recorder's span of
// 10000 cycles. The starting gain closes the loop at KV x the speed at full reference / 32768
// per second: at most a quarter of the real-time cycle's rate, beyond which the loop runs away
// into the following-error alarm. The field that is wrong turns red and the box says why.
bool AutotuneSettingsScreen::CheckAxisBounds() {
  const AutotuneSettings& s = m_Settings;
  const double tick = m_Control.GetTickPeriod() / 1000.0;
  if (!(tick > 0.0)) return true;
  wchar_t text[256] = L"";
  const double length = s.maxLength, at = m_Axes.GetAxisPosition(s.axis);
  const double speed = s.maxSpeed / 60.0, ramp = s.acceleration > 0.0 ? speed / s.acceleration : 0.0;
  const double recorder = 10000.0 * tick;
  const double longest = std::max(0.0, (recorder / 4.0 - ramp) * speed);
  const double fullSpeed = m_Axes.AxisParam(s.axis, axp::SPEED_AT_10V) / 60.0;
  const double highestKv = fullSpeed > 0.0 ? std::floor(0.25 / tick * 32768.0 / fullSpeed) : 0.0;
  if (std::fabs(length) > longest) {
    Mark(kLengthRow, true);
    std::swprintf(text, 256, PegTextThing::LookupString(kLongestText), PegTextThing::LookupString(3611), longest,
                  recorder);
  } else if (const auto refusal = TravelLimits(m_Axes).CheckTravel(s.axis, at + std::min(length, -length / 2.0),
                                                                  at + std::max(length, -length / 2.0))) {
    Mark(kLengthRow, true);
    std::swprintf(text, 256, L"%ls", TravelLimits(m_Axes).TravelRefusalText(*refusal).c_str());
  } else if (highestKv > 0.0 && std::fabs(s.startKv) > highestKv) {
    Mark(kKvRow, true);
    std::swprintf(text, 256, PegTextThing::LookupString(kHighestKvText), PegTextThing::LookupString(3615), highestKv,
                  wint_t(static_cast<unsigned char>(m_Axes.GetAxisLetter(s.axis))));
  }
  if (!*text) return true;
  g_MainFrame.ShowMessageBox(1123, 651, this, text);
  return false;
}

// ---- Tuning and the report -----------------------------------------------------------------------

void AutotuneSettingsScreen::StartTuning() {
  if (!ReadSettings()) return;
  if (!CheckAxisBounds()) return;
  if (!CheckAxisTunable()) {
    g_MainFrame.ShowMessageBox(1123, 3472, this, L"");
    return;
  }
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (OscilloscopeScreen::GetInstanceCount() == 0) {
    ClearResults();
    m_Tuning = new OscilloscopeScreen(0, 35, m_Parent, m_Settings.axis, OscilloscopeScreen::kAutotune, &m_TuningOpen,
                                      &m_Settings, m_Control, m_Axes, m_Channel, m_Plc, m_Trace);
    if (m_Settings.mlinkAxis == 1) m_Tuning->SetMechatrolinkAxis();
    m_Tuning->SetCompletionReceiver(this);
    m_TuningOpen = 1;
    m_Parent->Add(m_Tuning);
    g_MainFrame.ShowScreen(m_Tuning);
  } else if (m_TuningOpen == 1 && m_Tuning) {
    g_MainFrame.ShowScreen(m_Tuning);
    MessageQueue()->Push(PegMessage(MSG_CURRENT, m_Tuning));
  }
}

bool AutotuneSettingsScreen::ReadCurrentGains(AutotuneSettings* out) {
  const PEGCHAR* text = m_Fields[0]->DataGet();
  const bool right = IsAxisLetter(text);
  Mark(0, !right);
  if (!right) return false;
  out->axis = m_Axes.GetAxisByLetter(static_cast<char>(text[0]));
  static constexpr axp::Number kParams[TUNE_RESULTS] = {
      axp::PID_GAIN,       axp::PID_DERIVATIVE,     axp::PID_INTEGRAL,      axp::PID_INTEGRAL_LIMIT,
      axp::FEED_FORWARD,   axp::ACCEL_FEED_FORWARD, axp::JERK_FEED_FORWARD, axp::FOLLOWING_ALARM,
      axp::UNITS_PER_REV,  axp::ANALOG_OFFSET};
  for (int32_t r = 0; r < TUNE_RESULTS; ++r) out->results[r] = m_Axes.AxisParam(out->axis, kParams[r]);
  return true;
}

void AutotuneSettingsScreen::RunReport(AutotuneSettings* record) {
  auto* report = new ReportTuningWindow(100, 100, record, m_Axes);
  if (!report->ExecuteFor(this)) return;
  g_MainFrame.ShowScreen(this);
}

void AutotuneSettingsScreen::ModifyGains() {
  AutotuneSettings current;
  if (ReadCurrentGains(&current)) RunReport(&current);
}

// ---- Messages ------------------------------------------------------------------------------------

TabFocusGroup* AutotuneSettingsScreen::GroupOf(PegThing* control) const {
  for (TabFocusGroup* g : m_Groups)
    if (control && control->Parent() == g) return g;
  return nullptr;
}

SIGNED AutotuneSettingsScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW: {
      const SIGNED r = PegWindow::Message(mesg);
      g_MainFrame.RegisterScreen(this, kTitle, 3592, 3593, 3594, 3595, 3596, 3597, 3598, 3599);
      g_MainFrame.FocusObject(m_Fields[0]);  // the axis first, as the form reads
      return r;
    }
    case MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case MSG_CURRENT:
      return 0;
    case kTuningDone:  // well or not: the report shows its values, or why it failed
      RunReport(&m_Settings);
      return 0;
    case MSG_CHILD_ESC:
      if (!m_TuningOpen) MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case 650:
          m_Settings.PhaseEnable(PHASE_DRIVE_LOOP) = 1;
          MessageQueue()->Push(PegMessage(MSG_KEY, this, 651));
          break;
        case 651: StartTuning(); break;
        case 652: ModifyGains(); break;
        case KEY_ESC:
        case 658:
          if (!m_TuningOpen) MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
          break;
        case 659: g_MainFrame.SetMainMenuSoftKeys(); break;
        case 660: g_MainFrame.SwitchToNextScreen(this); break;
        case KEY_TAB:  // the window's own: every field and box in the form's order, round again
          return PegWindow::Message(mesg);
        default: break;
      }
      return 0;
    default:
      break;
  }
  if (IsSignal(mesg.wType)) {
    const int signal = (mesg.wType - MSG_SIGNAL_FIRST) % 16;
    PegThing* control = mesg.pSource;
    TabFocusGroup* group = GroupOf(control);
    if (group && (signal == SIGNAL_FOCUS || signal == SIGNAL_FOCUS_LOST)) {
      ShowFieldFocus(mesg, dynamic_cast<EditField*>(control));
      if (signal == SIGNAL_FOCUS) group->SetFocusControl(static_cast<uint16_t>(mesg.iData));
      return 0;
    }
  }
  return PegWindow::Message(mesg);
}
