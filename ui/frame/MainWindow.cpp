/*
 * Shows the machine's main window: a top band of status fields, a message line that covers part of
 * it, and eight soft keys along the bottom. The first show starts the machine cycle, opens the
 * main menu and sets a timer, whose ticks refresh the band and blink the line. Alarm and warning
 * lines arrive as queue messages, and their texts are taken from the frame's pending lines, so the
 * fields change on the GUI thread. The shown line is also kept as a copy under its own lock for
 * readers elsewhere. Alarm texts and line building are shared with the frame, which uses the same
 * text to avoid writing an alarm twice.
 */
#include "ui/frame/MainWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/frame/FrameMachine.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoModule.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory_status.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/DrawGuard.h"
#include "ui/frame/WideText.h"

namespace {

constexpr UCHAR kBandFill = 195;
constexpr UCHAR kYellow = 51;
constexpr UCHAR kGreen = 82;
constexpr int32_t kBlank = 651;
constexpr int32_t kOk = 653;
constexpr int kShift = 70;  // the temperature field's width and its gap
constexpr size_t kLineLimit = 300;

// TT_COPY makes the prompt keep its own copy of each text. RefreshStatusFields relies on this: it
// passes temporaries that are gone once the DataSet statement ends.
PegPrompt* Field(MainWindow* w, int l, int r, uint16_t id, uint16_t style, UCHAR fill) {
  auto* p = new PegPrompt(PegRect(l, 5, r, 34), nullptr, id, uint16_t(style | gui::TT_COPY));
  p->SetColor(0, fill);
  w->Add(p, false);
  p->RemoveStatus(gui::PS_TAB_STOP);
  return p;
}

// Moves the two edges separately: (0, 70) widens the title from 75-384 to 75-454, while (70, 70)
// moves the memory field from 390-469 to 460-539 with its width unchanged.
void ShiftField(PegThing* field, int dl, int dr) {
  PegRect r = field->mReal;
  r.wLeft = int16_t(r.wLeft + dl);
  r.wRight = int16_t(r.wRight + dr);
  field->Resize(r);
}

}  // namespace

// ---- Alarm texts ------------------------------------------------------------------------------

int32_t MainWindow::AlarmTextId(int32_t code) {
  struct Range {
    int32_t first, last, id;
  };
  // The ranges join without a gap from 0 to 571, the same upper bound that AlarmLineText and
  // ShowAlarmLine test. An alarm added past 571 needs a change in all three places.
  static constexpr Range kRanges[] = {{0, 49, 0},       {50, 79, 252},    {80, 130, 582},
                                      {131, 131, 651},  {132, 171, 1880}, {172, 241, 1700},
                                      {242, 351, 1770}, {352, 571, 1138}};
  // The text id is the range's first id plus the offset in the range: code 60 falls in 50-79 and
  // gives 252 + 10 = 262.
  for (const Range& r : kRanges)
    if (code >= r.first && code <= r.last) return r.id + (code - r.first);
  return -1;
}

// A code outside the ranges gives an empty string and never reaches the text lookup with -1.
const wchar_t* MainWindow::AlarmTextOf(int32_t code) {
  int32_t id = AlarmTextId(code);
  return id < 0 ? L"" : PegTextThing::LookupString(id);
}

// A wide text wins over everything else. Code -1 means the caller's text alone, a null text means
// the table text alone, and with both the result is "text: alarm text". The cut applies to the
// caller's part before joining, so the joined line can be longer than 300; SetMessageLine cuts it
// for display.
std::wstring MainWindow::AlarmLineText(int32_t code, const char* text, const wchar_t* wide) {
  if (wide) return wide;
  if (code < -1 || code > 571) return {};
  std::string cut = text ? std::string(text).substr(0, kLineLimit) : std::string();
  if (code == -1) return WideText(cut.c_str());
  if (!text) return AlarmTextOf(code);
  return WideText(cut.c_str()) + L": " + AlarmTextOf(code);
}

// ---- Construction -----------------------------------------------------------------------------

MainWindow::MainWindow(int x, int y)
    : PegWindow(PegRect(x, y, x + 799, y + 599), gui::FF_NONE), m_Machine(g_MainFrame.FrameView()) {
  m_PlcState = Field(this, 5, 69, 23, gui::TJ_CENTER | gui::FF_NONE, kBandFill);
  m_Temperature = Field(this, 645, 709, 22, gui::TJ_CENTER | gui::FF_NONE, kBandFill);
  m_Page = Field(this, 715, 794, 21, gui::TJ_LEFT | gui::FF_NONE, kBandFill);
  m_MessageLine = Field(this, 72, 712, 16, gui::TJ_LEFT | gui::FF_THIN, PegColorLightGray);
  m_Time = Field(this, 560, 639, 17, gui::TJ_LEFT | gui::FF_NONE, kBandFill);
  m_Date = Field(this, 475, 554, 18, gui::TJ_LEFT | gui::FF_NONE, kBandFill);
  m_Memory = Field(this, 390, 469, 19, gui::TJ_CENTER | gui::FF_NONE, kBandFill);
  m_Title = Field(this, 75, 384, 20, gui::TJ_LEFT | gui::FF_NONE, kBandFill);
  for (int k = 7; k >= 0; --k) {
    // Key k covers x from 100 * k to 100 * k + 99 and has the id 14 - k, so F1 is id 14 at the
    // left edge and F8 is id 7 at 700.
    m_Keys[k] = new PegTextButton(PegRect(100 * k, 540, 100 * k + 99, 599), nullptr,
                                  uint16_t(14 - k), uint16_t(gui::TJ_CENTER | gui::TT_COPY), L'|');
    Add(m_Keys[k], false);
    m_Keys[k]->RemoveStatus(gui::PS_TAB_STOP);
  }
  SetColor(0, PegColorLightGray);
  m_Title->DataSet(m_TitleText.c_str());
  // The frame knows the window from here on, but it posts no alarm or warning line until FirstShow
  // has also set the GUI as started.
  g_MainFrame.SetMainWindow(this);
  // Without a message the line is not a child; without over-temperature neither is the
  // temperature field, and the title, memory, date and time fields sit 70 pixels to the right.
  Remove(m_MessageLine, false);
  Remove(m_Temperature, false);
  // Only the title's right edge moves, to 454. The time field ends at 709, just where the hidden
  // temperature field would end.
  ShiftField(m_Title, 0, kShift);
  ShiftField(m_Memory, kShift, kShift);
  ShiftField(m_Date, kShift, kShift);
  ShiftField(m_Time, kShift, kShift);
}

MainWindow::~MainWindow() {
  // Only the window the frame still points to may clear these links. The started flag goes first,
  // as the frame tests it before posting a line.
  if (g_MainFrame.GetMainWindow() == this) {
    g_MainFrame.SetGuiStarted(false);
    g_MainFrame.SetMainWindow(nullptr);
    g_MainFrame.SetMainMenu(nullptr, nullptr, nullptr);
  }
  // The screens on the window go next, in the order the kit would take them, while it is whole:
  // a screen's worker (the run screen's refresh, the manual screen's readouts) draws through it,
  // its clipping asking each parent, until that screen's destructor has ended the worker.
  for (;;) {
    // The list is read anew on each pass because the delete below changes it. Searching from the
    // back takes the last added screen first.
    const auto& children = Children();
    auto screen = std::find_if(children.rbegin(), children.rend(), [](PegThing* child) {
      return dynamic_cast<PegWindow*>(child) != nullptr;
    });
    if (screen == children.rend()) break;
    delete *screen;
  }
  // Children out of the window are ours to delete.
  if (m_MessageLine->Parent() != this) delete m_MessageLine;
  // A field that is still a child goes with the window's other children, so deleting it here as
  // well would free it twice.
  if (m_Temperature->Parent() != this) delete m_Temperature;
}

// ---- Messages ---------------------------------------------------------------------------------

void MainWindow::FirstShow() {
  m_Machine.StartMachineCycle();
  // The main menu sets itself on the frame as it is built.
  ScreenArgs args;
  args.parent = this;
  m_MainMenu = screens::Open("menu.main", args);
  SetTimer(ui::kHalfSecondTimer, 25, 25);
  // Alarms and warnings may be posted from here on; the menu and the timer that blinks the line
  // are already in place.
  g_MainFrame.SetGuiStarted(true);
  // Queued rather than called, so that the handling of the show message ends before the history
  // and tag files are loaded.
  MessageQueue()->Push(PegMessage(ui::MSG_STARTUP_TASKS, this));
}

void MainWindow::StartUpTasks() {
  LoadAlarmHistory();
  // The loaded entries are held only for this step: a list of more than 1000 is saved again, and
  // in either case the entries are then freed.
  if (!m_HistoryList.empty()) {
    if (m_HistoryList.size() > 1000) SaveAlarmHistory();
    FreeHistoryList();
  }
  g_MainFrame.LoadSysTags();
  g_MainFrame.GetMdiHistory().Load();
  for (int32_t k = 0; k < 8; ++k) DrawSoftKeyLabel(k);
}

SIGNED MainWindow::Message(const PegMessage& mesg) {
  MainFrame::PendingLine line;
  switch (mesg.wType) {
    case gui::MSG_SHOW: {
      SIGNED result = PegWindow::Message(mesg);
      // The kit may show the window again later; the flag keeps the menu, the timer and the
      // machine cycle from being started twice.
      if (!m_Shown) {
        m_Shown = true;
        FirstShow();
      }
      return result;
    }
    case gui::MSG_CLOSE:
      KillTimer(ui::kHalfSecondTimer);
      gui::EndGuiLoop();
      return PegWindow::Message(mesg);
    case gui::MSG_TIMER:
      RefreshTopBand();
      return 0;
    case gui::MSG_KEY:
      // Key 27 is Escape and goes back to the main menu. Other keys that reach the window end here
      // without effect.
      if (mesg.iData == 27 && m_MainMenu) g_MainFrame.SetCurrentScreen(m_MainMenu);
      return 0;
    case ui::MSG_ALARM:
    case ui::MSG_ALARM_TEXT:
    case ui::MSG_WARNING:
    case ui::MSG_WARNING_TEXT: {
      const bool warning = mesg.wType == ui::MSG_WARNING || mesg.wType == ui::MSG_WARNING_TEXT;
      // Set before the line is shown, because LineWithSuffix reads it to decide on the "(1-3)"
      // counter.
      m_WarningMode = warning;
      // The frame stores the line before it pushes the message, and lines come out in the order
      // they were stored. The message itself carries no text.
      if (g_MainFrame.TakePendingLine(&line)) {
        // The flags keep a missing text apart from an empty one, which the show methods treat
        // differently. The pointers refer to the local line, which outlives both calls.
        const char* text = line.hasText ? line.text.c_str() : nullptr;
        const wchar_t* wide = line.hasWide ? line.wide.c_str() : nullptr;
        if (warning) ShowWarningLine(line.code, text, wide);
        else ShowAlarmLine(line.code, text, wide);
      }
      return 0;
    }
    case ui::MSG_CLEAR_LINE:
      ClearMessageLine();
      return 0;
    case ui::MSG_NO_MEMORY:
      g_MainFrame.ShowMessageBox(1073, 294, this, PegTextThing::LookupString(kBlank));
      return 0;
    case ui::MSG_STARTUP_TASKS:
      StartUpTasks();
      return 0;
    case ui::MSG_HISTORY_FAILED:
      ShowHistoryFailureBox();
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

// ---- Soft keys and title ----------------------------------------------------------------------

void MainWindow::SetSoftKeyColorForId(int32_t index, int32_t textId) {
  // Takes no lock itself: both callers already hold the drawing lock. Text 653 makes the key
  // green, and any other id sets it back to light gray.
  if (index < 0 || index > 7) return;
  m_Keys[index]->SetColor(0, textId == kOk ? kGreen : PegColorLightGray);
}

// The soft keys and the title change under the kit's drawing lock: the automatic screen's
// refresh thread sets its keys from its turns, beside the GUI thread's changes of screen.
void MainWindow::SetSoftKeyText(int32_t textId, int32_t index) {
  if (index < 0 || index > 7) return;
  DrawGuard lock(nullptr);
  SetSoftKeyColorForId(index, textId);
  m_Keys[index]->DataSet(PegTextThing::LookupString(textId));
  m_Keys[index]->Invalidate();
  DrawSoftKeyLabel(index);
}

// A free text has no id to choose a colour from, so the key keeps the one it had.
void MainWindow::SetSoftKeyString(const wchar_t* text, int32_t index) {
  if (index < 0 || index > 7) return;
  DrawGuard lock(nullptr);
  m_Keys[index]->DataSet(text);
  m_Keys[index]->Invalidate();
  DrawSoftKeyLabel(index);
}

void MainWindow::SetSoftKeyColor(int32_t index, UCHAR color) {
  if (index < 0 || index > 7) return;
  DrawGuard lock(nullptr);
  m_Keys[index]->SetColor(0, color);
  m_Keys[index]->Invalidate();
}

// The array must hold eight ids, one for each key from F1 to F8.
void MainWindow::SetTitleAndSoftKeys(const int32_t keys[8], int32_t titleId) {
  DrawGuard lock(nullptr);
  for (int32_t k = 0; k < 8; ++k) SetSoftKeyColorForId(k, keys[k]);
  for (int32_t k = 0; k < 8; ++k) {
    m_Keys[k]->DataSet(PegTextThing::LookupString(keys[k]));
    m_Keys[k]->Invalidate();
    DrawSoftKeyLabel(k);
  }
  m_TitleText = PegTextThing::LookupString(titleId);
  m_Title->DataSet(m_TitleText.c_str());
  m_Title->Invalidate();
}

void MainWindow::SetTitleWithText(int32_t titleId, const wchar_t* text) {
  DrawGuard lock(nullptr);
  m_TitleText = PegTextThing::LookupString(titleId);
  if (text) m_TitleText += text;
  // The limit applies to the table text and the added text together.
  if (m_TitleText.size() > kLineLimit) m_TitleText.resize(kLineLimit);
  m_Title->DataSet(m_TitleText.c_str());
  m_Title->Invalidate();
}

// "F1" ... "F8" just above the keys, only with bit 12 of general parameter 93.
void MainWindow::DrawSoftKeyLabel(int32_t index) {
  if (index < 0 || index > 7) return;
  if (!(static_cast<int32_t>(gen::Get(gen::MASK_GENERIC_INPUTS)) & 0x1000)) return;
  if (!IsVisible()) return;
  wchar_t label[4];
  std::swprintf(label, 4, L"F%d", int(index + 1));
  BeginDraw();
  // The label is painted on the window, not on the key, so the methods that change a key's text
  // paint it again. Index 3 gives "F4" at x = 340, y = 511, above the keys that begin at 540.
  DrawText(PegPoint{static_cast<int16_t>(mReal.wLeft + 40 + 100 * index),
                    static_cast<int16_t>(mReal.wTop + 527 - 16)},
           label,
           PegColor(PegColorRed, 1, 0), &Font16);
  EndDraw();
}

// ---- Message line -----------------------------------------------------------------------------

std::wstring MainWindow::LineWithSuffix() const {
  int32_t count = g_MainFrame.GetActiveMessageCount();
  // The counter appears only for warnings and from two active messages on. The index counts from
  // 0, so the first of three is shown as "(1-3)".
  if (!m_WarningMode || count < 2) return m_MessageText;
  wchar_t suffix[32];
  std::swprintf(suffix, 32, L" (%d-%d)", int(g_MainFrame.GetShownMessageIndex() + 1), int(count));
  std::wstring line = m_MessageText + suffix;
  if (line.size() > kLineLimit) line.resize(kLineLimit);
  return line;
}

void MainWindow::SetMessageLine(const wchar_t* text) {
  // The text is kept without its counter, so that the counter can be built afresh as messages join
  // the list.
  m_MessageText = text ? text : L"";
  if (m_MessageText.size() > kLineLimit) m_MessageText.resize(kLineLimit);
  std::wstring line = LineWithSuffix();
  m_MessageLine->DataSet(line.c_str());
  {
    // GetShownLine may be called from another thread, so it reads this copy and never the prompt.
    std::lock_guard<std::mutex> lock(m_ShownLineLock);
    m_ShownLine = line;
  }
  m_MessageLine->Invalidate();
}

void MainWindow::SetMessageLineColor(int32_t index, UCHAR color) {
  // The blink calls this on each tick, which keeps the counter current. A numbered warning that
  // joins while another is on show is not posted, yet the line gains its "(1-2)" at the next tick.
  if (m_WarningMode && g_MainFrame.GetActiveMessageCount() >= 2) {
    std::wstring line = LineWithSuffix();
    m_MessageLine->DataSet(line.c_str());
    std::lock_guard<std::mutex> lock(m_ShownLineLock);
    m_ShownLine = line;
  }
  m_MessageLine->SetColor(int(index), color);
}

std::wstring MainWindow::GetShownLine() {
  std::lock_guard<std::mutex> lock(m_ShownLineLock);
  return m_ShownLine;
}

// The history entry is written here for the alarm that gets the line; the frame writes the entries
// of alarms that arrive behind it.
void MainWindow::ShowAlarmLine(int32_t code, const char* text, const wchar_t* wide) {
  if (code < -1 || code > 571) return;
  if (m_MessageLine->Parent() != this) Add(m_MessageLine);
  if (!wide && code == -1 && !text) return;
  std::wstring line = AlarmLineText(code, text, wide);
  m_MessageLine->SetColor(0, PegColorRed);
  m_MessageLine->SetColor(2, PegColorBlack);
  // RefreshTopBand alternates this colour with light gray, so it must match the background set for
  // the line.
  m_BlinkColor = PegColorRed;
  SetMessageLine(line.c_str());
  WriteAlarmHistory(line.c_str(), 0);
  EnableBlink();
}

// Writes no history entry, as AddActiveMessage has already done so when the warning joined the
// list. The text is put together as in the frame's BuildWarning, so line and list agree.
void MainWindow::ShowWarningLine(int32_t code, const char* text, const wchar_t* wide) {
  if (code < -1 || code > 49) return;
  if (m_MessageLine->Parent() != this) Add(m_MessageLine);
  std::wstring line;
  if (wide) {
    line = wide;
  } else {
    std::string cut = text ? std::string(text).substr(0, kLineLimit) : std::string();
    if (code == -1) {
      if (!text) return;
      line = WideText(cut.c_str());
    } else {
      line = g_MainFrame.WarningText(code);
      if (text) line = WideText(cut.c_str()) + L": " + line;
    }
  }
  m_MessageLine->SetColor(0, kYellow);
  m_MessageLine->SetColor(2, PegColorBlack);
  m_BlinkColor = kYellow;
  SetMessageLine(line.c_str());
  EnableBlink();
}

void MainWindow::ClearMessageLine() {
  // Must come before SetMessageLine: with two warnings still in the list, the empty text would
  // otherwise get a " (1-2)" behind it.
  m_WarningMode = false;
  DisableBlink();
  m_MessageLine->SetColor(0, PegColorLightGray);
  SetMessageLine(L"");
  g_MainFrame.ClearActiveMessages();
  if (m_MessageLine->Parent() == this) Remove(m_MessageLine);
  // The line lay over the title's place, which has to be painted again once it is gone.
  m_Title->Invalidate();
}

// A null text leaves the line as it is, where SetMessageLine would empty it. Colour, blinking and
// history are not touched.
void MainWindow::ShowMessageText(const wchar_t* text) {
  if (text) SetMessageLine(text);
}

// ---- Top band ---------------------------------------------------------------------------------

void MainWindow::RefreshTopBand() {
  // The shifts are relative, so each may run only once per change; the shown flag ensures that.
  // RefreshTemperature sets the alarm flag further down, so the fields move one tick after the
  // limit is crossed.
  if (m_TemperatureAlarm && !m_TemperatureShown) {
    ShowTemperature();
    m_TemperatureShown = true;
  } else if (!m_TemperatureAlarm && m_TemperatureShown) {
    HideTemperature();
    m_TemperatureShown = false;
  }
  RefreshStatusFields();
  RefreshTemperature();
  RefreshPlcState();
  if (m_BlinkOn) {
    m_BlinkPhase = !m_BlinkPhase;
    SetMessageLineColor(0, m_BlinkPhase ? PegColorLightGray : m_BlinkColor);
    m_MessageLine->Invalidate();
  }
}

// The exact reverse of HideTemperature: the time field goes back from 630-709 to 560-639 and frees
// the place at 645-709. Any change to one method must be made in the other.
void MainWindow::ShowTemperature() {
  ShiftField(m_Title, 0, -kShift);
  ShiftField(m_Memory, -kShift, -kShift);
  ShiftField(m_Date, -kShift, -kShift);
  ShiftField(m_Time, -kShift, -kShift);
  Add(m_Temperature, false);
  Invalidate(PegRect(mReal.wLeft, mReal.wTop, mReal.wLeft + 799, mReal.wTop + 34));
}

void MainWindow::HideTemperature() {
  ShiftField(m_Title, 0, kShift);
  ShiftField(m_Memory, kShift, kShift);
  ShiftField(m_Date, kShift, kShift);
  ShiftField(m_Time, kShift, kShift);
  Remove(m_Temperature, false);
  Invalidate(PegRect(mReal.wLeft, mReal.wTop, mReal.wLeft + 799, mReal.wTop + 34));
}

void MainWindow::RefreshStatusFields() {
  char time[16] = {}, date[16] = {};
  _strtime(time);
  _strdate(date);
  // The library gives month/day/year: the operator reads day/month/year.
  std::string shownDate = date;
  const char* s1 = std::strchr(date, '/');
  const char* s2 = s1 ? std::strchr(s1 + 1, '/') : nullptr;
  // "03/25/24" becomes "25/03/24": the part between the slashes, then the part before them, then
  // the rest. Without two slashes the date is shown as it came. The cast gives both ends of the
  // range the same type, which the string constructor needs.
  if (s1 && s2)
    shownDate = std::string(s1 + 1, s2) + "/" + std::string(static_cast<const char*>(date), s1) +
                "/" + std::string(s2 + 1);
  krn::MemoryStatus memory;
  uint64_t bytes = 0;
  // A failed query leaves the count at 0 and the field shows "0 MB".
  if (krn::GetMemoryStatus(&memory)) bytes = memory.availablePhysical + memory.availablePageFile;
  char mb[32];
  // The division rounds down: 3000000000 bytes give "2861 MB".
  std::snprintf(mb, sizeof mb, "%llu MB", static_cast<unsigned long long>(bytes / 1048576));
  std::wstring page = PegTextThing::LookupString(442);
  page += std::to_wstring(g_MainFrame.GetScreenCount());
  const bool lower = m_Machine.Flag(plcbit::kPanelLowerCase) != 0;
  for (wchar_t& c : page) c = lower ? wchar_t(std::towlower(c)) : wchar_t(std::towupper(c));
  m_Date->DataSet(WideText(shownDate.c_str()).c_str());
  m_Time->DataSet(WideText(time).c_str());
  m_Memory->DataSet(WideText(mb).c_str());
  m_Page->DataSet(page.c_str());
  m_Date->Invalidate();
  m_Time->Invalidate();
  m_Memory->Invalidate();
  m_Page->Invalidate();
}

void MainWindow::RefreshTemperature() {
  int32_t celsius = m_Machine.GetTemperature();
  int32_t limit = static_cast<int32_t>(gen::Get(gen::WARNING_TEMPERATURE));
  // While the alarm is on, the limit is lowered so that a reading near it does not switch the
  // field on and off. With a limit of 60 and a hysteresis of 5, the alarm starts at 61 and ends at
  // 55.
  if (m_TemperatureAlarm) limit -= static_cast<int32_t>(gen::Get(gen::TEMPERATURE_HYSTERESIS));
  if (celsius > limit) {
    m_Temperature->SetColor(0, kYellow);
    m_TemperatureAlarm = true;
  } else {
    m_TemperatureAlarm = false;
    m_Temperature->SetColor(0, kBandFill);
  }
  wchar_t text[10];
  std::swprintf(text, 10, L"%d\u00b0C", int(celsius));
  m_Temperature->DataSet(text);
  m_Temperature->Invalidate();
}

// The first state that applies wins: homing hides a stopped PLC, and a stop hides a hold. STOP
// appears as soon as one of the three PLC parts 0 to 2 is not enabled, and HOLD needs the cycle
// stop flag without the automatic mode flag.
void MainWindow::RefreshPlcState() {
  FrameMachine& plc = m_Machine;
  if (plc.Flag(plcbit::kHomingRunning)) {
    int32_t axis = plc.GetSelectedAxis();
    wchar_t letter[2] = {0, 0};
    // An axis number outside 0 to 255 leaves the field empty. The cast to unsigned char keeps a
    // letter above 127 from being widened as a negative value.
    if (axis >= 0 && axis <= 255) letter[0] = wchar_t(static_cast<unsigned char>(m_Machine.GetAxisLetter(axis)));
    m_PlcState->DataSet(letter);
    m_PlcState->SetColor(0, kYellow);
  } else if (!m_Machine.IsPlcEnabled(0) || !m_Machine.IsPlcEnabled(1) || !m_Machine.IsPlcEnabled(2)) {
    m_PlcState->DataSet(L"STOP");
    m_PlcState->SetColor(0, PegColorRed);
  } else if (plc.Flag(plcbit::kCycleStop) && !plc.Flag(plcbit::kAutoMode)) {
    m_PlcState->DataSet(L"HOLD");
    m_PlcState->SetColor(0, PegColorRed);
  } else {
    m_PlcState->DataSet(L"RUN");
    m_PlcState->SetColor(0, kBandFill);
  }
  m_PlcState->Invalidate();
}
