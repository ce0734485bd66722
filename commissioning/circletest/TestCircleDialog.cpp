#include "commissioning/circletest/TestCircleDialog.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/JobThread.h"
#include "commissioning/TravelLimits.h"
#include "commissioning/circletest/CircleProfileWindow.h"
#include "commissioning/circletest/CircleTestWindow.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

JobSlot g_CircleJob("TestCircle", 32768);

// The run goes on until its stop key, the dialog's timer (an emergency) or the program's stop.
bool GoesOn(const std::atomic<uint8_t>& keepRunning) {
  return keepRunning.load() != 0 && !krn::IsStopRequested();
}

constexpr uint16_t kTimer = 31;
constexpr UCHAR kLabel = 195;
constexpr UCHAR kHeader = 82;
constexpr int32_t kStartKey = 3618, kProfileKey = 3622;
constexpr int32_t kAxesFault = 4001, kAboveZero = 4002, kZeroOrMore = 4003, kMovedNothing = 4004, kAxisMoving = 4026,
                  kNothingRecorded = 4090;

struct Row {
  int top;
  const wchar_t* caption;  // or the text id below
  int32_t text;
  uint16_t id;
};
constexpr Row kRows[TestCircleDialog::kFields] = {
    {75, nullptr, 3174, 5},       {110, nullptr, 3177, 4},       {145, nullptr, 3176, 3},
    {180, nullptr, 3178, 2},      {265, L"No. axis 1", 0, 14},   {300, L"No. axis 2", 0, 11},
    {335, L"Diameter", 0, 10},    {370, nullptr, 3177, 15},      {405, nullptr, 3176, 16},
};

bool IsAxis(int32_t a) { return a >= 0 && a <= 7; }

std::wstring Printf(const wchar_t* format, double v) {
  wchar_t text[64];
  std::swprintf(text, 64, format, v);
  return text;
}

// What each field takes, in the order of kRows: the move's distance, speed, acceleration and
// dwell, the two axes of the circle (0-7), its diameter, speed and acceleration. A field without
// text leaves its value as it was.
constexpr NumberField kLengthRule{.caption = 3174, .min = -99999999, .max = 99999999,
                                  .emptyMeans = kEmptyKeeps};
constexpr NumberField kSpeedRule{.caption = 3177, .min = -999999, .max = 999999, .emptyMeans = kEmptyKeeps};
constexpr NumberField kWholeRule{.caption = 3176, .min = -2147483648.0, .max = 2147483647.0,
                                 .kind = NumberField::Kind::Whole, .emptyMeans = kEmptyKeeps};
constexpr NumberField kAxisRule{.name = L"No. axis", .min = 0, .max = 7, .kind = NumberField::Kind::Whole,
                                .emptyMeans = kEmptyKeeps};
constexpr NumberField kAccelRule{.caption = 3176, .min = -99999999, .max = 99999999,
                                 .emptyMeans = kEmptyKeeps};
constexpr const NumberField* kRules[TestCircleDialog::kFields] = {
    &kLengthRule, &kSpeedRule, &kWholeRule, &kWholeRule, &kAxisRule, &kAxisRule, &kLengthRule, &kSpeedRule, &kAccelRule};
const NumberFieldTable kNumberFields("TestCircleDialog",
                                     {&kLengthRule, &kSpeedRule, &kWholeRule, &kAxisRule, &kAccelRule});

std::wstring_view TextOf(const EditField* f) {
  const PEGCHAR* t = f->DataGet();
  return t ? std::wstring_view(t) : std::wstring_view();
}

}  // namespace

TestCircleDialog::TestCircleDialog(int x, int y, PegThing* owner, double* moveDistance, double* moveSpeed,
                                   int32_t* moveAcceleration, int32_t* dwellTime, TestCircleSettings* circleTest,
                                   CommissioningControl& control, CommissioningAxes& axes, CommissioningTrace& trace)
    : PegDecoratedWindow(PegRect(x, y, x + 499, y + 469), FF_RAISED),
      m_Control(control),
      m_Axes(axes),
      m_Trace(trace),
      m_Thread(g_CircleJob, control.Services()),
      m_OwnerAlive(owner),
      m_OwnerDistance(moveDistance),
      m_OwnerSpeed(moveSpeed),
      m_OwnerAcceleration(moveAcceleration),
      m_OwnerDwell(dwellTime),
      m_OwnerCircle(circleTest),
      m_Own{*moveDistance, *moveSpeed, *moveAcceleration, *dwellTime, *circleTest} {
  Add(new PegTitle(L"Insert manual test values"), false);
  auto header = [&](int top, const wchar_t* text) {
    auto* p = new PegPrompt(PegRect(x + 54, y + top, x + 445, y + top + 29), text, 0, FF_NONE | TJ_CENTER | TT_COPY);
    p->SetColor(0, kHeader);
    Add(p, false);
  };
  header(40, L"Single Axis");
  header(229, L"Test circle");
  for (int f = 0; f < kFields; ++f) {
    const Row& r = kRows[f];
    auto* caption = new PegPrompt(PegRect(x + 54, y + r.top, x + 285, y + r.top + 29),
                                  r.caption ? r.caption : PegTextThing::LookupString(r.text), 0,
                                  FF_NONE | TJ_RIGHT | TT_COPY);
    caption->SetColor(0, kLabel);
    Add(caption, false);
    m_Fields[f] = new EditField(PegRect(x + 286, y + r.top, x + 445, y + r.top + 29), nullptr, r.id, this);
    Add(m_Fields[f], false);
  }
  LoadFields();
}

void TestCircleDialog::HandBack() {
  if (m_OwnerAlive.Lost()) return;
  *m_OwnerDistance = m_Own.distance;
  *m_OwnerSpeed = m_Own.speed;
  *m_OwnerAcceleration = m_Own.acceleration;
  *m_OwnerDwell = m_Own.dwell;
  *m_OwnerCircle = m_Own.circle;
}

// A run still going reads this dialog: it is stopped and waited for first; an ended one's
// thread is closed with the dialog rather than at the next start.
TestCircleDialog::~TestCircleDialog() {
  m_KeepRunning = 0;
  m_Thread.Join();
}

void TestCircleDialog::LoadFields() {
  const TestCircleSettings& c = m_Own.circle;
  const std::wstring texts[kFields] = {
      Printf(L"%.3f", m_Own.distance),     Printf(L"%.3f", m_Own.speed),  std::to_wstring(m_Own.acceleration),
      std::to_wstring(m_Own.dwell), std::to_wstring(c.firstAxis),  std::to_wstring(c.secondAxis),
      Printf(L"%.3f", c.diameter),       Printf(L"%.3f", c.speed),        Printf(L"%.3f", c.acceleration)};
  for (int f = 0; f < kFields; ++f) m_Fields[f]->DataSet(texts[f].c_str());
}

// False, with the first field that holds no number in its range named and given the focus and
// nothing stored.
bool TestCircleDialog::StoreFields() {
  for (int32_t f = 0; f < kFields; ++f) {
    if (CheckNumber(*kRules[f], TextOf(m_Fields[f])).verdict != NumberCheck::Verdict::Refused) continue;
    PegPresentationManager::Watch self(this);
    ShowRefusal(*kRules[f], nullptr, kRows[f].caption ? kRows[f].caption : PegTextThing::LookupString(kRows[f].text));
    if (self.Get()) g_MainFrame.FocusObject(m_Fields[f]);
    return false;
  }
  TestCircleSettings& c = m_Own.circle;
  StoreNumber(*kRules[kDistance], TextOf(m_Fields[kDistance]), m_Own.distance);
  StoreNumber(*kRules[kSpeed], TextOf(m_Fields[kSpeed]), m_Own.speed);
  StoreNumber(*kRules[kAcceleration], TextOf(m_Fields[kAcceleration]), m_Own.acceleration);
  StoreNumber(*kRules[kDwell], TextOf(m_Fields[kDwell]), m_Own.dwell);
  StoreNumber(*kRules[kAxis1], TextOf(m_Fields[kAxis1]), c.firstAxis);
  StoreNumber(*kRules[kAxis2], TextOf(m_Fields[kAxis2]), c.secondAxis);
  StoreNumber(*kRules[kDiameter], TextOf(m_Fields[kDiameter]), c.diameter);
  StoreNumber(*kRules[kCircleSpeed], TextOf(m_Fields[kCircleSpeed]), c.speed);
  StoreNumber(*kRules[kCircleAcceleration], TextOf(m_Fields[kCircleAcceleration]), c.acceleration);
  HandBack();
  return true;
}

bool TestCircleDialog::CheckCircleSettings() const { return CircleSettingsFault().empty(); }

// What is wrong with the circle's settings, the field named; empty when they are right.
std::wstring TestCircleDialog::CircleSettingsFault(int32_t* field) const {
  const TestCircleSettings& c = m_Own.circle;
  wchar_t text[160] = L"";
  int32_t named = -1;
  if (!CheckProfileAxes()) {
    std::swprintf(text, 160, PegTextThing::LookupString(kAxesFault));
    named = IsAxis(c.firstAxis) ? kAxis2 : kAxis1;
  } else if (!(c.diameter > 0.0)) {
    std::swprintf(text, 160, PegTextThing::LookupString(kAboveZero), L"Diameter");
    named = kDiameter;
  } else if (!(c.speed > 0.0)) {
    std::swprintf(text, 160, PegTextThing::LookupString(kAboveZero), PegTextThing::LookupString(3177));
    named = kCircleSpeed;
  } else if (!(c.acceleration >= 0.0)) {
    std::swprintf(text, 160, PegTextThing::LookupString(kZeroOrMore), PegTextThing::LookupString(3176));
    named = kCircleAcceleration;
  }
  if (field) *field = named;
  return text;
}

// The path of a run from where the axes stand: the test circle holds the entry and exit half
// circles, so each axis covers its centre ± the radius.
std::wstring TestCircleDialog::PathFault() const {
  const TestCircleSettings& c = m_Own.circle;
  const double r = c.diameter / 2.0;
  for (const int32_t a : {c.firstAxis, c.secondAxis}) {
    const double at = m_Axes.GetAxisPosition(a);
    if (const auto refusal = TravelLimits(m_Axes).CheckTravel(a, at - r, at + r))
      return TravelLimits(m_Axes).TravelRefusalText(*refusal);
  }
  return L"";
}

bool TestCircleDialog::CheckProfileAxes() const {
  const TestCircleSettings& c = m_Own.circle;
  return IsAxis(c.firstAxis) && IsAxis(c.secondAxis) && c.firstAxis != c.secondAxis;
}

bool TestCircleDialog::IsAnyAxisMoving() const {
  for (int32_t a = 0; a < 8; ++a)
    if (m_Axes.IsAxisMoving(a) == 1) return true;
  return false;
}

// ---- Messages ----------------------------------------------------------------------------------

void TestCircleDialog::SetSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kStartKey + k, k);
  if (IsCircleRunning()) MarkKey(0, kStartKey);
  if (m_ProfileRecording) MarkKey(4, kProfileKey);
}

// A run in progress: the key keeps its caption in the highlight colour.
void TestCircleDialog::MarkKey(int32_t key, int32_t textId) {
  g_MainFrame.SetSoftKeyText(653, key);
  g_MainFrame.SetSoftKeyString(PegTextThing::LookupString(textId), key);
}

void TestCircleDialog::Close(uint16_t type) {
  KillTimer(kTimer);
  MessageQueue()->Push(PegMessage(type, this, type == MSG_OK ? ID_OK : ID_CANCEL));
}

SIGNED TestCircleDialog::Message(const PegMessage& mesg) {
  int id = 0;
  bool gained = false;
  if (IsFocusSignal(mesg.wType, &id, &gained) && id >= 2 && id <= 5) {
    for (EditField* f : m_Fields)
      if (f->Id() == id) {
        f->SetColor(0, gained ? 6 : 15);
        if (f->IsVisible()) f->Draw();
      }
    return 0;
  }
  switch (mesg.wType) {
    case MSG_SHOW:
      SetSoftKeys();
      SetTimer(kTimer, TICKS_PER_SECOND / 50, TICKS_PER_SECOND / 50);
      return PegDecoratedWindow::Message(mesg);
    case MSG_TIMER:
      if (m_Control.IsEmergency() == 1 && IsCircleRunning()) m_KeepRunning = 0;
      return 0;
    case kEndOfRun:
      OnRunEnded();
      return 0;
    case MSG_CHILD_ESC:
      if (!IsCircleRunning()) Close(MSG_CANCEL);
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case 650: StartCircle(); break;
        case 651:
          if (!m_ProfileRecording) m_KeepRunning = 0;
          break;
        case 652: OpenCircleWindow(); break;
        case 654: StartProfile(); break;
        case 655: StopProfile(); break;
        case 656: OpenProfileWindow(); break;
        case 658:
          if (!IsCircleRunning() && StoreFields()) Close(MSG_OK);
          break;
        default:
          return PegDecoratedWindow::Message(mesg);
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

void TestCircleDialog::StartCircle() {
  if (IsCircleRunning() || m_ProfileRecording) return;
  // An axis that moves (or that the motion still counts as moving) is named: the start is not
  // refused without a word.
  for (int32_t a = 0; a < 8; ++a) {
    if (m_Axes.IsAxisMoving(a) != 1) continue;
    wchar_t text[120];
    std::swprintf(text, 120, PegTextThing::LookupString(kAxisMoving),
                  wint_t(static_cast<unsigned char>(m_Axes.GetAxisLetter(a))));
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBoxNoReturn(1123, 651, text);
    if (!self.Get()) return;
    g_MainFrame.FocusObject(this);
    SetSoftKeys();
    return;
  }
  if (!StoreFields()) return;
  int32_t named = -1;
  const std::wstring fault = CircleSettingsFault(&named);
  const std::wstring path = fault.empty() ? PathFault() : std::wstring();
  if (!fault.empty() || !path.empty()) {
    const std::wstring text = fault.empty() ? path : L"Setting error for the circle test data " + fault;
    PegPresentationManager::Watch self(this);  // the dialog may be closed while the box runs
    g_MainFrame.ShowMessageBoxNoReturn(1123, 651, text.c_str());
    if (!self.Get()) return;
    // The field the box named takes the focus, to be mended there.
    g_MainFrame.FocusObject(named >= 0 ? static_cast<PegThing*>(m_Fields[named]) : this);
    SetSoftKeys();
    return;
  }
  m_CircleRunning = 1;
  MarkKey(0, kStartKey);
  m_RecordEnd = 0;
  StartCircleThread();
}

// A thread that cannot be created ends the run at once: the dialog does not wait for it.
void TestCircleDialog::StartCircleThread() {
  if (m_KeepRunning.load() != 0) return;
  m_KeepRunning = 1;
  m_Moved = 0;
  m_Run = m_Own.circle;
  if (!m_Thread.Start(&TestCircleDialog::ThreadEntry, this)) {
    m_KeepRunning = 0;
    OnRunEnded();
  }
}

void TestCircleDialog::OnRunEnded() {
  m_CircleRunning = 0;
  m_Recorded = true;
  m_RecordStill = m_Moved.load() == 0;
  g_MainFrame.SetSoftKeyText(kStartKey, 0);
}

void TestCircleDialog::StartProfile() {
  if (IsCircleRunning() || m_ProfileRecording) return;
  if (!StoreFields()) return;
  if (!CheckProfileAxes()) return;
  m_ProfileRecording = 1;
  MarkKey(4, kProfileKey);
  krn::SchedulerGuard rt;  // the recorder is armed between two cycles
  m_Trace.StartTrace2(m_Own.circle.firstAxis, m_Own.circle.secondAxis);
}

void TestCircleDialog::StopProfile() {
  if (IsCircleRunning()) return;
  m_Trace.StopTrace();
  m_Control.WaitMs(100);
  {
    krn::SchedulerGuard rt;
    m_RecordEnd = m_Trace.GetTraceWriteIndex();
  }
  g_MainFrame.SetSoftKeyText(kProfileKey, 4);
  m_ProfileRecording = 0;
  m_RecordStill = false;
  m_Recorded = true;
}

// Without a run or a recording here the recorder holds no circle of this session: the window
// would show start values (E- 200.000, E+ 200.000) as if they were a result.
void TestCircleDialog::OpenCircleWindow() {
  if (IsCircleRunning() || m_ProfileRecording) return;
  if (m_RecordStill || !m_Recorded) {
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBoxNoReturn(1123, m_Recorded ? kMovedNothing : kNothingRecorded, L"");
    if (!self.Get()) return;
    g_MainFrame.FocusObject(this);
    SetSoftKeys();
    return;
  }
  const int32_t count = m_RecordEnd.load() > 9999 ? 9999 : m_RecordEnd.load();
  const TestCircleSettings& c = m_Own.circle;
  auto* window = new CircleTestWindow(0, 35, count, m_Centre[0].load(), m_Centre[1].load(), c.diameter / 2.0,
                                      c.firstAxis, c.secondAxis, c.speed, m_Control, m_Axes, m_Trace);
  if (!window->ExecuteFor(this)) return;
  g_MainFrame.FocusObject(this);
  SetSoftKeys();
}

void TestCircleDialog::OpenProfileWindow() {
  if (IsCircleRunning() || m_ProfileRecording || !CheckProfileAxes()) return;
  auto* window = new CircleProfileWindow(0, 35, m_Own.circle.firstAxis, m_Own.circle.secondAxis, m_RecordEnd.load(),
                                         m_Control, m_Axes, m_Trace);
  if (!window->ExecuteFor(this)) return;
  g_MainFrame.FocusObject(this);
  SetSoftKeys();
}

// ---- The circle run, on the "TestCircle" thread ----------------------------------------------------

unsigned TestCircleDialog::ThreadEntry(void* dialog) {
  static_cast<TestCircleDialog*>(dialog)->RunCircle();
  _endthreadex(0);
}

// A run whose axes never left the centre (every arc refused) has no result to show.
void TestCircleDialog::NoteMove(int32_t axis1, int32_t axis2) {
  if (m_Moved.load() != 0) return;
  CommissioningAxes& axes = m_Axes;
  if (std::fabs(axes.GetAxisPosition(axis1) - m_Centre[0].load()) > 1e-6 ||
      std::fabs(axes.GetAxisPosition(axis2) - m_Centre[1].load()) > 1e-6)
    m_Moved = 1;
}

// Both axes stop at once; the samples recorded so far are the record.
bool TestCircleDialog::AbortCircle(int32_t axis1, int32_t axis2) {
  NoteMove(axis1, axis2);
  m_KeepRunning = 0;
  CommissioningAxes& axes = m_Axes;
  axes.StopAxis(axis1);
  axes.StopAxis(axis2);
  {
    krn::SchedulerGuard rt;
    m_RecordEnd = m_Trace.GetTraceWriteIndex();
  }
  m_Trace.StopTrace();
  return false;
}

// At most one arc waits behind the running one, so that the four join without a stop.
bool TestCircleDialog::WaitQueue(int32_t axis1, int32_t axis2) {
  CommissioningAxes& axes = m_Axes;
  while (axes.GetQueuedSegmentCount(axis1) != 0 && axes.GetQueuedSegmentCount(axis2) != 0) {
    NoteMove(axis1, axis2);
    if (!GoesOn(m_KeepRunning)) return AbortCircle(axis1, axis2);
    krn::WaitForTicksOrStop(1);
  }
  return GoesOn(m_KeepRunning) || AbortCircle(axis1, axis2);
}

void TestCircleDialog::RunCircle() {
  const int32_t a1 = m_Run.firstAxis, a2 = m_Run.secondAxis;
  const double feed = m_Run.speed, acc = m_Run.acceleration, r = m_Run.diameter / 2.0;
  CommissioningAxes& axes = m_Axes;
  const double x0 = axes.GetAxisPosition(a1), y0 = axes.GetAxisPosition(a2);
  m_Centre[0] = x0;
  m_Centre[1] = y0;
  {
    krn::SchedulerGuard rt;  // the recorder is armed between two cycles
    m_Trace.StartTrace2(a1, a2);
  }
  // Entry half circle above the centre line, the test circle's lower and upper halves, and the
  // exit half circle below it, each clockwise; entry and exit meet the circle tangentially.
  const double arcs[4][4] = {{x0 + r, y0, x0 + r / 2.0, y0},
                             {x0 - r, y0, x0, y0},
                             {x0 + r, y0, x0, y0},
                             {x0, y0, x0 + r / 2.0, y0}};
  bool going = true;
  for (int k = 0; k < 4 && going; ++k) {
    going = k == 0 ? (GoesOn(m_KeepRunning) || AbortCircle(a1, a2)) : WaitQueue(a1, a2);
    if (going) axes.MoveAxesN(a1, a2, feed, acc, arcs[k][0], arcs[k][1], arcs[k][2], arcs[k][3], 1, -1, -1.0, -1, 0);
  }
  while (going && (axes.IsAxisMoving(a1) || axes.IsAxisMoving(a2))) {
    NoteMove(a1, a2);
    if (!GoesOn(m_KeepRunning)) going = AbortCircle(a1, a2);
    krn::WaitForTicksOrStop(1);
  }
  if (going) {
    m_KeepRunning = 0;
    {
      krn::SchedulerGuard rt;
      m_RecordEnd = m_Trace.GetTraceWriteIndex();
    }
    m_Trace.StopTrace();
  }
  MessageQueue()->Push(PegMessage(kEndOfRun, this));
}
