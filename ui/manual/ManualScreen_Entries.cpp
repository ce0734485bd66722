// The manual screen's value entries: feed (F), spindle speed (S), tool (T), radius and length
// correctors (D, H), origin (O) and the origin reset of the current axis. Each runs a text entry
// dialog on the GUI thread while the worker sees the entry's busy command, then applies the value.
// A text that is no number in the entry's range, an emptied one included, is refused with the
// message and the dialog stays open on it.
#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "core/params/AxisParams.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "motion/AxisSettings.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/manual/ManualScreen.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/ScreenDialog.h"

namespace {

constexpr int kEntryX = 200;
constexpr int kEntryY = 175;


// The entries: the feed within the current axis's rapid jog speed (the end set when asked), the
// spindle speed from 0 to the spindle's maximum (set when asked), tool, correctors and origin
// 0..250, the value an origin reset gives the axis.
constexpr NumberField kFeed{.caption = 1112, .min = 0.001, .max = 999999};
constexpr NumberField kSpindleSpeed{.caption = 1114, .min = 0, .max = 99999999};
constexpr NumberField kTool{.caption = 966, .min = 0, .max = 250, .kind = NumberField::Kind::Whole};
constexpr NumberField kCorrector{.caption = 962, .min = 0, .max = 250, .kind = NumberField::Kind::Whole};
constexpr NumberField kOrigin{.caption = 964, .min = 0, .max = 250, .kind = NumberField::Kind::Whole};
constexpr NumberField kOriginValue{.caption = 1090, .min = -99999999, .max = 99999999};
const NumberFieldTable kNumberFields("ManualScreen entries",
                                     {&kFeed, &kSpindleSpeed, &kTool, &kCorrector, &kOrigin, &kOriginValue});

}  // namespace

// Runs the dialog `open` makes modally over the screen, the worker holding still meanwhile: the
// dialog's result, or nothing when the screen went meanwhile or, with `needWorker`, the worker
// stopped. Before the worker goes on the screen comes to the front again (`back`).
std::optional<SIGNED> ManualScreen::RunModal(const std::function<PegWindow*()>& open, ModalBack back,
                                             bool needWorker) {
  m_ModalChildOpen = 1;
  PegWindow* dialog = open();
  PegThing::Presentation()->Add(dialog);
  const std::optional<SIGNED> result = back == ModalBack::Stay ? RunOverInPlace(this, dialog) : RunOverScreen(dialog, this);
  if (!result) return std::nullopt;
  if (back == ModalBack::FrontWithKeys) ShowPageSoftKeys();
  m_ModalChildOpen = 0;
  if (needWorker && !m_CycleThreadRunning) return std::nullopt;
  return result;
}

// Runs the entry dialog modally on the text, titled with the rule's caption or `title`; the
// dialog takes only a number of the rule (named by the title), so a confirmed text is one. The
// worker keeps the screen while it is open. The dialog's result, or nothing when the screen went
// or the worker stopped meanwhile; `showKeys`: the page's soft keys shown again before the worker
// is asked.
std::optional<int32_t> ManualScreen::RunEntryDialog(char* text, size_t size, const NumberField& rule,
                                                    const wchar_t* title, int32_t capacity, bool showKeys) {
  const std::optional<SIGNED> result = RunModal([&]() -> PegWindow* {
    m_EntryDialog = title ? new TextEntryDialog(kEntryX, kEntryY, text, size, m_MainWindow, this, title, capacity)
                          : new TextEntryDialog(kEntryX, kEntryY, text, size, m_MainWindow, this, rule.caption, capacity);
    m_EntryDialog->SetNumber(rule, title ? std::wstring(title) : std::wstring());
    return m_EntryDialog;
  }, ModalBack::Front, false);
  if (!result) return std::nullopt;
  m_EntryDialog = nullptr;
  if (showKeys) ShowPageSoftKeys();
  if (!m_CycleThreadRunning) return std::nullopt;
  return *result;
}

// What every entry does at its end: the worker applies the jog selector again, no command.
void ManualScreen::EndEntry(bool showKeys) {
  m_Control.m_JogMode = -1;
  m_Control.m_HandwheelMultiplierSelect = -1;
  SetManualCommand(0);
  if (showKeys) ShowPageSoftKeys();
  m_EntryBusy = 0;
}

// A confirmed whole number 0..250 (tool, corrector, origin); false when refused (with the
// message) or the screen ends. Esc keeps the current value.
bool ManualScreen::EnterIndex(const NumberField& rule, const wchar_t* title, int32_t current, int32_t* value,
                              int32_t* result) {
  char text[301];
  std::snprintf(text, sizeof text, "%ld", long(current));
  PegPresentationManager::Watch self(this);
  const std::optional<int32_t> entry = RunEntryDialog(text, sizeof text, rule, title, 4);
  *result = entry.value_or(0);
  if (!entry) return false;
  *value = current;
  if (*result != gui::ID_OK) return true;
  if (!TakeNumber(rule, std::string_view(text), *value, this, title ? std::wstring(title) : std::wstring())) {
    if (self.Get()) EndEntry(false);
    return false;
  }
  return true;
}

void ManualScreen::EnterFeed() {
  char text[301];
  std::snprintf(text, sizeof text, "%.2f", m_Control.s_ManualFeed.load());
  NumberField rule = kFeed;
  rule.max = AxisParam(CurrentMachineAxis(), axp::RAPID_JOG_SPEED);
  PegPresentationManager::Watch self(this);
  const std::optional<int32_t> result = RunEntryDialog(text, sizeof text, rule, nullptr, 13);
  if (!result) return;
  if (*result == gui::ID_OK) {
    double feed = 0.0;
    if (rule.max < rule.min || !TakeNumber(rule, std::string_view(text), feed, this)) {
      if (self.Get()) EndEntry(false);
      return;
    }
    m_Control.s_ManualFeed = feed;
  }
  EndEntry(true);
}

void ManualScreen::EnterSpindleSpeed() {
  int32_t spindle = m_Iso.GetSpindleAxis(m_Channel);
  if (m_Iso.GetSpindleSelect(m_Channel) >= 0) spindle = m_Iso.GetSpindleSelect(m_Channel);
  const int32_t machine = spindle >= 0 ? m_Iso.GetMachineAxis(m_Channel, spindle) : -1;
  const double maximum = AxisParam(machine, axp::SPINDLE_RPM_HIGH);
  // What the spindle can turn at: a speed past it is refused with that range, never cut to it.
  NumberField rule = kSpindleSpeed;
  rule.max = std::max(0.0, maximum);
  char text[301];
  std::snprintf(text, sizeof text, "%.2f", rule.max);
  PegPresentationManager::Watch self(this);
  const std::optional<int32_t> entry = RunEntryDialog(text, sizeof text, rule, nullptr, 13);
  if (!entry) return;
  const int32_t result = *entry;
  double speed = 0.0;
  if (result == gui::ID_OK && !TakeNumber(rule, std::string_view(text), speed, this)) {
    if (self.Get()) EndEntry(false);
    return;
  }
  if (result == gui::ID_OK) {
    char line[64];
    std::snprintf(line, sizeof line, "M%ld V%ld", 11L, long(speed));
    ExecuteWordNow(line);
    if (!self.Get()) return;
  }
  EndEntry(true);
}

void ManualScreen::EnterTool() {
  int32_t tool = 0, result = 0;
  if (!EnterIndex(kTool, nullptr, m_Iso.GetActiveTool(m_Channel), &tool, &result)) return;
  if (result == gui::ID_OK) {
    char line[64];
    std::snprintf(line, sizeof line, "M%ld V%ld", 96L, long(tool));
    PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
    ExecuteWordNow(line);
    if (!self.Get()) return;
  }
  EndEntry(true);
}

void ManualScreen::EnterCorrector(int32_t length) {
  wchar_t title[301];
  std::swprintf(title, 301, length ? L"H %ls" : L"D %ls", PegTextThing::LookupString(962));
  int32_t n = 0, result = 0;
  if (!EnterIndex(kCorrector, title, length ? m_Iso.GetLengthCorrector(m_Channel) : m_Iso.GetCorrector(m_Channel), &n, &result)) return;
  if (result == gui::ID_OK) {
    if (length)
      m_Iso.SetLengthCorrector(m_Channel, n);
    else
      m_Iso.SetCorrector(m_Channel, n);
  }
  EndEntry(true);
}

void ManualScreen::EnterOrigin() {
  int32_t n = 0, result = 0;
  if (!EnterIndex(kOrigin, nullptr, m_Iso.GetActiveOrigin(m_Channel), &n, &result)) return;
  if (result == gui::ID_OK) m_Iso.SelectAndSaveOrigin(m_Channel, n);
  EndEntry(true);
}

// The current axis made to read the typed value in the active origin (diameter and radius marks
// taken into account, as the readout shows it).
void ManualScreen::ResetOrigin() {
  const int32_t axis = m_Control.m_HandwheelAxis;
  const int32_t machine = CurrentMachineAxis();
  if (machine >= 0 && m_Machine.GetAxisParam(machine, axs::FOLLOWING_ALARM) != 0.0)
    m_Machine.ResetAxis(machine);
  wchar_t title[301];
  std::swprintf(title, 301, L"%ls %03.0f (%ls)", PegTextThing::LookupString(1090), double(m_Iso.GetActiveOrigin(m_Channel)),
                axis >= 0 && axis < kRows ? m_AxisLetterTexts[axis] : L"");
  char text[301] = "0";
  PegPresentationManager::Watch self(this);
  const std::optional<int32_t> entry = RunEntryDialog(text, sizeof text, kOriginValue, title, 23, true);
  if (!entry) return;
  const int32_t result = *entry;
  double v = 0.0;
  if (axis < 0 || axis >= kRows ||
      (result == gui::ID_OK && !TakeNumber(kOriginValue, std::string_view(text), v, this, title))) {
    if (self.Get()) EndEntry(false);
    return;
  }
  const int32_t radiusMode = m_RadiusDisplay[axis];
  const double r = radiusMode != 0 ? m_Iso.GetRadiusCompensation(m_Channel, axis) : 0.0;
  if (AxisParam(machine, axp::DIAMETER) != 0.0) v /= 2.0;
  if (radiusMode == 1) v += r;
  if (radiusMode == 2) v -= r;
  if (result == gui::ID_OK) {
    if (m_Control.m_JogInhibit != 0 && machine >= 0) v += m_Machine.GetFollowingError(machine);
    m_Iso.SetOriginToValue(m_Channel, m_Iso.GetActiveOrigin(m_Channel), axis, v);
  }
  EndEntry(false);
}
