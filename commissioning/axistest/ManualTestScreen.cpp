#include "commissioning/axistest/ManualTestScreen.h"
#include "commissioning/screens/ScreenFrame.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/TravelLimits.h"
#include "core/params/ParamSource.h"
#include "commissioning/circletest/TestCircleDialog.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/ScreenRegistry.h"

namespace {

constexpr UCHAR kHighlight = 82;
constexpr UCHAR kLabel = 195;
constexpr uint16_t kStyle = gui::FF_THIN | gui::TJ_CENTER | gui::TT_COPY;
// GEN 93, bit 1: the generic and remote panels' jog keys; bit 2: the soft potentiometer keys.
constexpr gen::Number kGenSoftPot = gen::MASK_GENERIC_INPUTS;

std::wstring Format(const wchar_t* format, double value) {
  wchar_t text[64];
  std::swprintf(text, 64, format, value);
  return text;
}

std::wstring Format(const wchar_t* format, long value) {
  wchar_t text[64];
  std::swprintf(text, 64, format, value);
  return text;
}

int32_t GenSoftPotBits(CommissioningAxes& axes) { return static_cast<int32_t>(axes.GeneralParam(kGenSoftPot)); }

// The test settings and the circle's as the last screen of the session left them: the next one
// starts from them (they were lost with the screen). GUI thread.
struct Session {
  double distance = 0.0, speed = 100.0;
  int32_t acceleration = 0, dwell = 0;
  TestCircleSettings circle;
};
Session g_Session;

}  // namespace

ManualTestScreen::ManualTestScreen(int x, int y, PegThing* parent, CommissioningControl& control, CommissioningAxes& axes,
                                   CommissioningPlc& plc, CommissioningTrace& trace)
    : LeastScreen<ManualTestScreen>(x, y, 3423),
      m_Control(control),
      m_Axes(axes),
      m_Plc(plc),
      m_Trace(trace),
      m_Parent(parent) {
  SetColor(0, PegColorLightGray);
  auto add = [&](uint16_t id, int l, int t, int r, int b, const std::wstring& text, int colour) {
    auto* p = new PegPrompt(PegRect(x + l, y + t, x + r, y + b), text.c_str(), id, kStyle);
    if (colour >= 0) p->SetColor(0, UCHAR(colour));
    m_Widgets[id] = p;
    Add(p, false);
    return p;
  };
  add(53, 75, 20, 234, 49, PegTextThing::LookupString(3175), kHighlight);
  add(52, 235, 20, 364, 49, PegTextThing::LookupString(3157), kHighlight);
  add(51, 365, 20, 494, 49, PegTextThing::LookupString(3173), kHighlight);
  add(50, 495, 20, 624, 49, PegTextThing::LookupString(3172), kHighlight);
  add(71, 625, 20, 669, 49, L"iRun", kHighlight);
  add(62, 670, 20, 714, 49, L"rRun", kHighlight);
  for (int n = 0; n < 8; ++n) {
    const int top = 55 + 35 * n, bottom = 84 + 35 * n;
    const wchar_t letter[2] = {wchar_t(static_cast<unsigned char>(m_Axes.GetAxisLetter(n))), 0};
    add(uint16_t(17 - n), 20, top, 59, bottom, letter, kLabel);
    add(uint16_t(49 - n), 75, top, 234, bottom, L"0", -1);
    add(uint16_t(41 - n), 235, top, 364, bottom, L"0", -1);
    add(uint16_t(33 - n), 365, top, 494, bottom, L"0", -1);
    add(uint16_t(25 - n), 495, top, 624, bottom, L"0", -1);
    add(uint16_t(79 - n), 625, top, 669, bottom, L"0", -1);
    add(uint16_t(70 - n), 670, top, 714, bottom, L"1", -1);
    m_StateLabels[n] = add(uint16_t(61 - n), 715, top, 794, bottom, L"", kLabel);
    Remove(m_StateLabels[n], false);
  }
  add(9, 75, 360, 234, 389, PegTextThing::LookupString(3174), kHighlight);
  add(8, 235, 360, 394, 389, PegTextThing::LookupString(3177), kHighlight);
  add(7, 395, 360, 554, 389, PegTextThing::LookupString(3176), kHighlight);
  add(6, 555, 360, 714, 389, PegTextThing::LookupString(3178), kHighlight);
  add(5, 75, 395, 234, 424, L"", -1);
  add(4, 235, 395, 394, 424, L"", -1);
  add(3, 395, 395, 554, 424, L"", -1);
  add(2, 555, 395, 714, 424, L"", -1);
  add(81, 235, 425, 394, 454, L"", -1);
  add(80, 235, 455, 394, 484, L"", -1);
  m_MoveDistance = g_Session.distance;
  m_MoveSpeed = g_Session.speed;
  m_MoveAcceleration = g_Session.acceleration;
  m_DwellTime = g_Session.dwell;
  m_CircleTest = g_Session.circle;
  FormatSettings();
  ShowSettings();
}

ManualTestScreen::~ManualTestScreen() {
  g_Session = {m_MoveDistance, m_MoveSpeed, m_MoveAcceleration, m_DwellTime, m_CircleTest};
  // Hidden labels are no children of the window: they go with it all the same.
  for (PegPrompt* label : m_StateLabels)
    if (label && label->Parent() != this) delete label;
}

// Drawn in place, and only when it changed: an invalidation every 20 ms would have the kit
// repaint the windows over this screen, wiping the pictures the circle test's threads draw.
void ManualTestScreen::SetText(uint16_t id, const std::wstring& text) {
  PegPrompt* p = m_Widgets[id];
  if (!p) return;
  if (p->DataGet() && text == p->DataGet()) return;
  p->DataSet(text.c_str());
  p->Draw();
}

void ManualTestScreen::SetLabelText(PegPrompt* label, const wchar_t* text) {
  if (label->DataGet() && std::wcscmp(label->DataGet(), text) == 0) return;
  label->DataSet(text);
  label->Draw();
}

void ManualTestScreen::SetSettings(double distance, double speed, int32_t acceleration, int32_t dwell) {
  m_MoveDistance = distance;
  m_MoveSpeed = speed;
  m_MoveAcceleration = acceleration;
  m_DwellTime = dwell;
  FormatSettings();
  ShowSettings();
}

void ManualTestScreen::FormatSettings() {
  m_SettingTexts[0] = Format(L"%.6f", m_MoveDistance);
  m_SettingTexts[1] = Format(L"%6.2f", m_MoveSpeed);
  m_SettingTexts[2] = Format(L"%ld", long(m_MoveAcceleration));
  m_SettingTexts[3] = Format(L"%ld", long(m_DwellTime));
}

void ManualTestScreen::ShowSettings() {
  for (int k = 0; k < 4; ++k) SetText(uint16_t(5 - k), m_SettingTexts[k]);
}

// ---- Messages ----------------------------------------------------------------------------------

SIGNED ManualTestScreen::Message(const PegMessage& mesg) {
  static constexpr ScreenFrame kFrame{3423, {3531, 3532, 3533, 3534, 3535, 3536, 3537, 3538}, kTimer,
                                      gui::TICKS_PER_SECOND / 50};
  const int32_t softPot = GenSoftPotBits(m_Axes);
  if (mesg.wType == gui::MSG_CLOSE) {
    // Nobody watches a loop, a jog or a zero-point search once the screen has gone: they stop
    // with it (a search went on moving the axis).
    if (m_LoopActive || m_JogPlusActive || m_JogMinusActive) m_Axes.StopAxis(m_SelectedAxis);
    if (m_SearchActive) AbortZeroPointSearch(m_SelectedAxis);
    m_LoopActive = m_JogPlusActive = m_JogMinusActive = m_SearchActive = 0;
  }
  auto refresh = [this] {
    if (m_Control.IsEmergency() == 1 && m_LoopActive) StopLoop();
    Refresh();
    LoopStep();
    UpdateZeroPointSearch(m_SelectedAxis);
    JogPlusStep();
    JogMinusStep();
  };
  SIGNED result = 0;
  if (kFrame.Handles(this, mesg, &result, refresh)) return result;
  if (mesg.wType != gui::MSG_KEY) return PegWindow::Message(mesg);
  switch (mesg.iData) {
    case 606: case 607: case 650: case 651: case 652: case 653: case 654:
      if (IsAnyAxisMoving()) break;
      HideStateLabels();
      AxisKey(mesg.iData);
      break;
    case 655:
      if (m_SearchActive) {
        m_SearchActive = 0;
        AbortZeroPointSearch(m_SelectedAxis);
        HideStateLabels();
      } else if (!IsAnyAxisMoving()) {
        StartZeroPointSearch(m_SelectedAxis);
      }
      break;
    case 656:
      HideStateLabels();
      OpenSettingsDialog();
      break;
    case 657:
      OpenParamList();
      break;
    case 658:
      if (!IsAnyAxisMoving() && !s_ParamListOpen) Close();
      break;
    case 604:
      if (softPot & 4) m_Axes.IncreaseSoftPot1();
      break;
    case 605:
      if (softPot & 4) m_Axes.DecreaseSoftPot1();
      break;
    case gui::KEY_ESC:
      if (m_LoopActive) StopLoop();
      else if (!s_ParamListOpen) Close();
      break;
    default:
      break;
  }
  return 0;
}

// The keys that act on the selected axis, taken only while no axis moves.
void ManualTestScreen::AxisKey(int32_t key) {
  switch (key) {
    case 606:
      if (m_SelectedAxis > 0) --m_SelectedAxis;
      break;
    case 607:
      if (m_SelectedAxis < 7) ++m_SelectedAxis;
      break;
    case 650: m_Axes.PresetAxisPosition(m_SelectedAxis, 0.0); break;
    case 651: ResetErrors(m_SelectedAxis); break;
    case 652:
      if (PathKeepsToLimits(0.0, std::fabs(m_MoveDistance))) MovePositive(m_SelectedAxis);
      break;
    case 653:
      if (PathKeepsToLimits(-std::fabs(m_MoveDistance), 0.0)) MoveNegative(m_SelectedAxis);
      break;
    case 654:
      // The loop goes there and back, first the distance's way.
      if (!PathKeepsToLimits(m_MoveDistance > 0.0 ? 0.0 : -std::fabs(m_MoveDistance),
                             m_MoveDistance > 0.0 ? m_MoveDistance : 0.0))
        break;
      m_LoopActive = 1;
      m_LoopPositive = m_MoveDistance > 0.0 ? 1 : 0;
      StartMove(m_SelectedAxis, m_LoopPositive ? 0 : 1);
      ShowStateLabel(m_SelectedAxis);
      break;
    default: break;
  }
}

// The timer goes on while the dialog's modal loop runs: the table keeps following the axes.
void ManualTestScreen::OpenSettingsDialog() {
  auto* dialog = new TestCircleDialog(150, 35, this, &m_MoveDistance, &m_MoveSpeed, &m_MoveAcceleration, &m_DwellTime,
                                      &m_CircleTest, m_Control, m_Axes, m_Trace);
  SIGNED result = 0;
  if (!dialog->ExecuteFor(this, &result)) return;
  g_MainFrame.ApplySoftKeys(this);
  if (result != gui::ID_OK) return;
  FormatSettings();
  ShowSettings();
}

void ManualTestScreen::OpenParamList() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (screens::LiveCount("params.list") == 0) {
    ScreenArgs args;
    args.parent = m_Parent;
    args.opener = this;
    args.openFlag = &s_ParamListOpen;
    const int32_t values[6] = {150, PAR_AXIS, GetParamListTitle(m_SelectedAxis), 1382, 1531, m_SelectedAxis + 1};
    std::copy(std::begin(values), std::end(values), args.values);
    s_ParamListOpen = 1;
    m_ParamList = screens::Open("params.list", args);
    if (!m_ParamList) s_ParamListOpen = 0;
  } else if (s_ParamListOpen && m_ParamList) {
    g_MainFrame.ShowScreen(m_ParamList);
  }
}

// ---- Refresh -----------------------------------------------------------------------------------

void ManualTestScreen::Refresh() {
  HighlightSelectedAxis();
  ReadAxisValues();
  ShowAxisPositions();
  ShowFollowingErrors();
  UpdateMinErrors();
  UpdateMaxErrors();
  ShowRunFlags();
  ShowQueueRunFlags();
  ShowOverride();
}

void ManualTestScreen::HighlightSelectedAxis() {
  for (int n = 0; n < 8; ++n) {
    PegPrompt* letter = m_Widgets[17 - n];
    const UCHAR colour = n == m_SelectedAxis ? kHighlight : kLabel;
    if (letter->GetColor(0) != colour) {
      letter->SetColor(0, colour);
      letter->Draw();
    }
  }
}

void ManualTestScreen::ReadAxisValues() {
  CommissioningAxes& axes = m_Axes;
  for (int n = 0; n < 8; ++n) {
    m_AxisPositions[n] = axes.GetAxisPosition(n);
    m_FollowingErrors[n] = axes.GetFollowingError(n);
  }
}

void ManualTestScreen::ShowAxisPositions() {
  for (int n = 0; n < 8; ++n) SetText(uint16_t(49 - n), Format(L"%.6f", m_AxisPositions[n]));
}

void ManualTestScreen::ShowFollowingErrors() {
  for (int n = 0; n < 8; ++n) SetText(uint16_t(41 - n), Format(L"%.6f", m_FollowingErrors[n]));
}

// An extreme that never left 0 keeps the text it had: "0" until the first reset.
void ManualTestScreen::UpdateMinErrors() {
  for (int n = 0; n < 8; ++n) {
    if (m_FollowingErrors[n] < m_MinErrors[n]) m_MinErrors[n] = m_FollowingErrors[n];
    if (m_MinErrors[n] < 0) SetText(uint16_t(33 - n), Format(L"%.6f", m_MinErrors[n]));
  }
}

void ManualTestScreen::UpdateMaxErrors() {
  for (int n = 0; n < 8; ++n) {
    if (m_FollowingErrors[n] > m_MaxErrors[n]) m_MaxErrors[n] = m_FollowingErrors[n];
    if (m_MaxErrors[n] > 0) SetText(uint16_t(25 - n), Format(L"%.6f", m_MaxErrors[n]));
  }
}

void ManualTestScreen::ShowRunFlags() {
  for (int n = 0; n < 8; ++n) SetText(uint16_t(79 - n), m_Axes.IsAxisMoving(n) == 1 ? L"1" : L"0");
}

void ManualTestScreen::ShowQueueRunFlags() {
  for (int n = 0; n < 8; ++n) SetText(uint16_t(70 - n), m_Axes.IsAxisMovingInQueue(n) == 1 ? L"1" : L"0");
}

// The effective speed never exceeds the set one: an override above 100 % counts as 100 %.
void ManualTestScreen::ShowOverride() {
  double override = m_Axes.GetAxisOverride(m_SelectedAxis);
  if (override > 100.0) override = 100.0;
  SetText(80, Format(L"%.02f", override) + L"%");
  SetText(81, Format(L"%5.2f", override / 100.0 * m_MoveSpeed));
}

void ManualTestScreen::ResetErrors(int32_t axis) {
  if (axis < 0 || axis > 7) return;
  m_Axes.ResetAxis(axis);
  m_FollowingErrors[axis] = m_MinErrors[axis] = m_MaxErrors[axis] = 0.0;
  SetText(uint16_t(41 - axis), Format(L"%.6f", 0.0));
  SetText(uint16_t(33 - axis), Format(L"%.6f", 0.0));
  SetText(uint16_t(25 - axis), Format(L"%.6f", 0.0));
}

// ---- Moves -------------------------------------------------------------------------------------

// The test moves go from the axis's position the screen holds by the distance: a span from
// there that would pass a software limit is said and not moved.
bool ManualTestScreen::PathKeepsToLimits(double below, double above) {
  const double at = m_AxisPositions[m_SelectedAxis];
  const auto refusal = TravelLimits(m_Axes).CheckTravel(m_SelectedAxis, at + below, at + above);
  if (!refusal) return true;
  g_MainFrame.ShowMessageBox(1123, 651, this, TravelLimits(m_Axes).TravelRefusalText(*refusal).c_str());
  return false;
}

void ManualTestScreen::MovePositive(int32_t axis) {
  const double a = m_MoveAcceleration;
  m_Axes.MoveAxis(axis, m_MoveSpeed, a, a, m_AxisPositions[axis] + std::fabs(m_MoveDistance), -1, 0);
}

void ManualTestScreen::MoveNegative(int32_t axis) {
  const double a = m_MoveAcceleration;
  m_Axes.MoveAxis(axis, m_MoveSpeed, a, a, m_AxisPositions[axis] - std::fabs(m_MoveDistance), -1, 0);
}

void ManualTestScreen::StartMove(int32_t axis, int32_t direction) {
  if (direction == 0) MovePositive(axis);
  else if (direction == 1) MoveNegative(axis);
}

bool ManualTestScreen::IsAnyAxisMoving() {
  for (int n = 0; n < 8; ++n)
    if (m_Axes.IsAxisMoving(n) == 1) return true;
  return false;
}

void ManualTestScreen::ShowStateLabel(int32_t axis) {
  if (m_StateLabels[axis]->Parent() != this) Add(m_StateLabels[axis]);
}

void ManualTestScreen::HideStateLabels() {
  for (PegPrompt* label : m_StateLabels)
    if (label->Parent() == this) Remove(label);
}

void ManualTestScreen::StopLoop() {
  m_Axes.StopAxis(m_SelectedAxis);
  HideStateLabels();
  m_LoopActive = 0;
  m_LoopPositive = 0;
}

void ManualTestScreen::LoopStep() {
  if (!m_LoopActive) return;
  SetLabelText(m_StateLabels[m_SelectedAxis], L"Loop");
  if (m_Axes.IsAxisMoving(m_SelectedAxis) != 0) return;
  m_DwellCounter += 50;
  if (m_DwellCounter < m_DwellTime) return;
  m_LoopPositive = m_LoopPositive ? 0 : 1;
  StartMove(m_SelectedAxis, m_LoopPositive ? 0 : 1);
  m_DwellCounter = 0;
}

void ManualTestScreen::StartZeroPointSearch(int32_t axis) {
  m_Axes.AxisReferenceStart(axis, m_MoveSpeed, double(m_MoveAcceleration), m_MoveDistance);
  ShowStateLabel(axis);
  m_SearchActive = 1;
}

void ManualTestScreen::AbortZeroPointSearch(int32_t axis) { m_Axes.AxisReferenceAbort(axis); }

void ManualTestScreen::UpdateZeroPointSearch(int32_t axis) {
  if (!m_SearchActive) return;
  if (m_Control.IsEmergency() == 1) m_Axes.AxisReferenceAbort(axis);
  const wchar_t* text = nullptr;
  const int32_t state = m_Axes.AxisReferenceState();
  switch (state) {
    case 0: text = L"Abort"; break;
    case 1: text = L"Search"; break;
    case 4: text = L"Done"; break;
    case 2: text = L"Nothing"; break;
    case 3: text = L"Anomaly"; break;
    default: return;
  }
  if (state != 1) m_SearchActive = 0;
  SetLabelText(m_StateLabels[axis], text);
}

bool ManualTestScreen::JogStep(bool request, uint8_t& active, double target) {
  if (IsAnyAxisMoving() && !active) return false;
  if (request && !active) {
    active = 1;
    const double a = m_MoveAcceleration;
    m_Axes.MoveAxis(m_SelectedAxis, m_MoveSpeed, a, a, target, -1, 0);
  } else if (!request && active) {
    active = 0;
    m_Axes.StopAxis(m_SelectedAxis);
  }
  return true;
}

namespace {

// A jog request of the image: the input, the PLC program's flag or the panel key; the generic
// and remote panels' keys only with bit 1 of GEN 93.
bool JogRequest(CommissioningPlc& plc, CommissioningAxes& axes, PlcBit input, PlcBit flag, PlcBit key, PlcBit panel,
                PlcBit remote) {
  auto flagOn = [&plc](PlcBit b) { return plc.Flag(b); };
  bool request = plc.Input(input) || flagOn(flag) || flagOn(key);
  if (GenSoftPotBits(axes) & 2) request = request || flagOn(panel) || flagOn(remote);
  return request;
}

}  // namespace

void ManualTestScreen::JogPlusStep() {
  using namespace plcbit;
  JogStep(JogRequest(m_Plc, m_Axes, kTestJogPlusInput, kTestJogPlus, kKeyJogPlus, kPanelJogPlus, kRemoteJogPlus),
          m_JogPlusActive, 10000.0);
}

void ManualTestScreen::JogMinusStep() {
  using namespace plcbit;
  JogStep(JogRequest(m_Plc, m_Axes, kTestJogMinusInput, kTestJogMinus, kKeyJogMinus, kPanelJogMinus, kRemoteJogMinus),
          m_JogMinusActive, -10000.0);
}
