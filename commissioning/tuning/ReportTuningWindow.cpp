#include "commissioning/tuning/ReportTuningWindow.h"

#include <cmath>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/autotune/AutotuneRun.h"
#include "commissioning/autotune/AutotuneSettings.h"
#include "core/params/AxisParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr int32_t kTitle = 3576;  // "Report tuning"
constexpr int32_t kSavedLine = 4091;  // "Saved in the AXIS parameters:"
constexpr int32_t kAxisText = 299;  // "Axis"

// Per row: label, the AXIS parameter it shows and writes, the result it shows, the format.
struct Row {
  const wchar_t* label;
  axp::Number param;
  int32_t result;
  const wchar_t* format;
};
constexpr Row kTable[ReportTuningWindow::kRows] = {
    {L"KV", axp::PID_GAIN, TUNE_KV, L"%.0f"},
    {L"KD", axp::PID_DERIVATIVE, TUNE_KD, L"%.0f"},
    {L"KI", axp::PID_INTEGRAL, TUNE_KI, L"%.0f"},
    {L"KIL", axp::PID_INTEGRAL_LIMIT, TUNE_KIL, L"%.0f"},
    {L"FFV", axp::FEED_FORWARD, TUNE_FFV, L"%f"},
    {L"FFA", axp::ACCEL_FEED_FORWARD, TUNE_FFA, L"%f"},
    {L"FFJ", axp::JERK_FEED_FORWARD, TUNE_FFJ, L"%f"},
    {L"Error", axp::FOLLOWING_ALARM, TUNE_ALARM, L"%f"},
};
constexpr uint16_t kFirstEditId = 35;  // row 1 is 35, row 8 is 28
// A gain, feed forward or error as the axis parameter takes it; an emptied field writes 0.
constexpr NumberField kResult{.name = L"KV KD KI KIL FFV FFA FFJ Error", .min = -99999999, .max = 99999999,
                              .emptyMeans = kEmptyIsZero};
const NumberFieldTable kNumberFields("ReportTuningWindow", {&kResult});

PegRect At(int x, int y, int l, int t, int r) { return PegRect(x + l, y + t, x + r, y + t + 23); }

}  // namespace

namespace {

bool AfterARun(const AutotuneSettings* s) { return s && s->runEnd != 0; }

// Text ids of the phases' names, as the tuning screen shows them (8: the drive loop).
constexpr int32_t kPhaseNames[8] = {3616, 3601, 3602, 3603, 3604, 3605, 3608, 0};

// How the run ended and, for a failure, what ended it.
std::wstring RunEndText(const AutotuneSettings& s) {
  std::wstring text = AutotuneRun::ResultText(s.runEnd == 1, s.runEnd);
  if (s.runEnd == 1) return text;
  if (s.runEndCause == TUNE_END_ABORT) return text + L" - stopped by the operator";
  if (s.runEndCause == TUNE_END_EMERGENCY) {
    MainWindow* root = g_MainFrame.GetMainWindow();  // the alarm on show says which
    return text + L" - emergency: " + (root ? root->GetShownLine() : std::wstring());
  }
  if (s.runEndPhase >= 1 && s.runEndPhase <= 7)
    return text + L" - phase: " + PegTextThing::LookupString(kPhaseNames[s.runEndPhase - 1]);
  if (s.runEndPhase == 8) return text + L" - phase: LOOP";
  return text;
}

}  // namespace

ReportTuningWindow::ReportTuningWindow(int x, int y, AutotuneSettings* settings, CommissioningAxes& axes)
    : SetupDialog(PegRect(x, y, x + 599, y + 314 + (AfterARun(settings) ? kRunLineHeight : 0)),
                    {.escCancels = true}),
      m_Axes(axes),
      m_Settings(settings) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  auto prompt = [&](int l, int t, int r, const PEGCHAR* text) {
    auto* p = new PegPrompt(At(x, y, l, t, r), text, 0, FF_NONE | TJ_LEFT | TT_COPY);
    p->SetFont(&Font13);
    Add(p, false);
    return p;
  };
  prompt(90, 40, 219, PegTextThing::LookupString(3473));
  prompt(260, 40, 389, PegTextThing::LookupString(3471));
  prompt(430, 40, 559, PegTextThing::LookupString(3474));
  for (int32_t row = 0; row < kRows; ++row) {
    const int top = 70 + 30 * row;
    prompt(10, top, 84, kTable[row].label);
    m_Previous[row] = prompt(90, top, 219, L"");
    m_Calculated[row] = prompt(260, top, 389, L"");
    m_Edits[row] = new EditField(At(x, y, 430, top, 559), L"", uint16_t(kFirstEditId - row), this);
    m_Edits[row]->SetFont(&Font13);
    Add(m_Edits[row], false);
  }
  if (AfterARun(settings)) {
    m_RunText = RunEndText(*settings);
    m_RunLine = prompt(10, 310, 589, m_RunText.c_str());
    m_RunLine->SetColor(2, settings->runEnd == 1 ? 82 : PegColorRed);
  }
  SetAxisTitle();
  FillValues();
}

void ReportTuningWindow::SetAxisTitle() {
  if (!m_Settings) return;
  std::swprintf(m_TitleText, 301, L"%ls - %ls %lc", PegTextThing::LookupString(kTitle),
                PegTextThing::LookupString(kAxisText),
                static_cast<wchar_t>(static_cast<unsigned char>(m_Axes.GetAxisLetter(m_Settings->axis))));
  Title()->DataSet(m_TitleText);
}

void ReportTuningWindow::FillValues() {
  if (!m_Settings) return;
  for (int32_t row = 0; row < kRows; ++row) {
    const Row& r = kTable[row];
    std::swprintf(m_PreviousText[row], 301, r.format, m_Axes.AxisParam(m_Settings->axis, r.param));
    std::swprintf(m_CalculatedText[row], 301, r.format, m_Settings->results[r.result]);
    m_Previous[row]->DataSet(m_PreviousText[row]);
    m_Calculated[row]->DataSet(m_CalculatedText[row]);
    m_Previous[row]->Invalidate();
    m_Calculated[row]->Invalidate();
  }
  CopyCalculatedToEdits();
}

// After a failed run the values to write start as those in force: a confirm keeps the axis as
// it was rather than writing what the run left half found.
void ReportTuningWindow::CopyCalculatedToEdits() {
  const bool failed = m_Settings && m_Settings->runEnd != 0 && m_Settings->runEnd != 1;
  for (int32_t row = 0; row < kRows; ++row) {
    m_Edits[row]->DataSet((failed ? m_Previous[row] : m_Calculated[row])->DataGet());
    m_Edits[row]->Invalidate();
  }
}

// An emptied field writes 0. A text that is no number is refused, named by its row, with the
// focus on it, and nothing is written (it was written as 0).
bool ReportTuningWindow::ReadEdits() {
  double values[kRows] = {};
  for (int32_t row = 0; row < kRows; ++row) {
    const PEGCHAR* text = m_Edits[row]->DataGet();
    if (StoreNumber(kResult, std::wstring_view(text ? text : L""), values[row]).verdict ==
        NumberCheck::Verdict::Refused) {
      PegPresentationManager::Watch self(this);
      ShowRefusal(kResult, nullptr, kTable[row].label);
      if (self.Get()) g_MainFrame.FocusObject(m_Edits[row]);
      return false;
    }
  }
  for (int32_t row = 0; row < kRows; ++row) m_Settings->results[kTable[row].result] = values[row];
  return true;
}

bool ReportTuningWindow::Update() {
  if (!m_Settings) return true;
  ReadEdits();
  const int32_t axis = m_Settings->axis;
  for (const Row& r : kTable) m_Axes.SetAxisParam(axis, r.param, m_Settings->results[r.result]);
  m_Axes.SetAxisParam(axis, axp::ANALOG_OFFSET, m_Settings->results[TUNE_OFFSET]);
  m_Axes.SetAxisParam(axis, axp::UNITS_PER_REV, m_Settings->results[TUNE_FEEDBACK_SCALE]);
  m_Axes.ApplyAxisParams();
  return m_Axes.SaveAxisParams() == 1;
}

void ReportTuningWindow::SetSoftKeys() {
  g_MainFrame.SetSoftKeyText(3470, 0);  // "Save|Paramet.|Tuning"
  for (int32_t k = 1; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
}

EditField* ReportTuningWindow::FocusField(uint16_t id) {
  const int32_t row = kFirstEditId - id;
  return row >= 0 && row < kRows ? m_Edits[row] : nullptr;
}

// "axis C, KV 64, KD 0, ..., Error 4, scale 360, offset 0": what the save wrote, by row.
std::wstring ReportTuningWindow::SavedText() const {
  wchar_t text[400];
  int n = std::swprintf(text, 400, L"axis %lc", static_cast<wchar_t>(static_cast<unsigned char>(m_Axes.GetAxisLetter(m_Settings->axis))));
  auto add = [&](const wchar_t* label, double v) {
    if (n < 0 || n >= 400) return;
    n += std::swprintf(text + n, 400 - n, v == std::trunc(v) && std::fabs(v) < 1e15 ? L", %ls %.0f" : L", %ls %g", label, v);
  };
  for (const Row& r : kTable) add(r.label, m_Settings->results[r.result]);
  add(L"scale", m_Settings->results[TUNE_FEEDBACK_SCALE]);
  add(L"offset", m_Settings->results[TUNE_OFFSET]);
  return text;
}

bool ReportTuningWindow::Confirm() {
  if (m_Settings && !ReadEdits()) return false;  // a refused field keeps the window
  // What was saved is said, and a file that could not be saved too (the values stay applied).
  PegPresentationManager::Watch self(this);  // the window may be closed while the box runs
  if (!Update())
    g_MainFrame.ShowMessageBox(1098, 482, this, nullptr);
  else if (m_Settings)
    g_MainFrame.ShowMessageBox(651, kSavedLine, this, SavedText().c_str());
  return self.Get() != nullptr;
}
