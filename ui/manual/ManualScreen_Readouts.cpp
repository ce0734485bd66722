// The manual screen's readouts: axis positions, labels, limit and radius marks, the right panel's
// feed, spindle, overrides, tool, correctors and origin, the modal-code lines, the two load bars,
// the user value lines, gear, load lines, M labels and modal marks. The worker refreshes them
// each turn inside the kit's drawing lock; each field is drawn only when its value changed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "motion/AxisSettings.h"
#include "ui/frame/MainFrame.h"
#include "ui/manual/ManualScreen.h"
#include "ui/widgets/TextReadout.h"

namespace {

constexpr UCHAR kYellow = 51;
constexpr UCHAR kRed = 9;
constexpr UCHAR kPanel = 168;
// Word numbers run from 0 to 399; a parameter naming a higher word is treated as having no source.
constexpr int32_t kTemporaryWords = 400;
// Passed as the size of the member buffers for the modal texts, user lines and gear text, so those
// must hold at least this many wide characters.
constexpr size_t kLong = 301;


// Copies at most size - 1 characters and always ends the text, so size must be at least 1. The
// cast through unsigned char keeps bytes above 127 from turning into negative codes.
void Widen(wchar_t* out, size_t size, const char* text) {
  size_t i = 0;
  for (; text[i] && i + 1 < size; ++i) out[i] = wchar_t(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

// Sets the colours without drawing. The Show call that follows compares the colours too, so a
// change of colour alone is still drawn.
void Colours(PegPrompt* prompt, UCHAR back, UCHAR text) {
  if (!prompt) return;
  prompt->SetColor(0, back);
  prompt->SetColor(2, text);
}

// Gates the two lathe features here: taking the radius mode from a new tool, and showing the
// tool's orientation Q.
bool IsTurning(int32_t machineType) { return machineType == 1 || machineType == 4; }

}  // namespace

// A widget that is not on the screen keeps the text only (the GUI draws it when it shows it).
void ManualScreen::Show(PegPrompt* prompt, const wchar_t* text) {
  if (!prompt) return;
  const wchar_t* shownText = prompt->DataGet();
  // Must be taken before DataSet below, which replaces the text being compared.
  const bool same = shownText && text && std::wcscmp(shownText, text) == 0;
  prompt->DataSet(text);
  if (!prompt->IsVisible()) return;
  {
    // The lock covers only the list of what was last drawn for each widget; it is released before
    // Draw is called.
    std::lock_guard<std::mutex> lock(m_ShownLock);
    auto it = std::find_if(m_Shown.begin(), m_Shown.end(), [&](const auto& e) { return e.first == prompt; });
    if (it == m_Shown.end()) it = m_Shown.insert(m_Shown.end(), {prompt, ShownText{}});
    ShownText& shown = it->second;
    const UCHAR back = prompt->GetColor(0), fore = prompt->GetColor(2);
    // Both tests are needed: the widget must have held this text already, and the last drawing
    // from here must have had the same text and colours. The first catches a text set elsewhere in
    // between, the second a colour change or a text set while the widget was hidden. A null text
    // is never skipped.
    if (same && text && shown.text == text && shown.back == back && shown.fore == fore) return;
    shown.text = text ? text : L"";
    shown.back = back;
    shown.fore = fore;
  }
  prompt->Draw();
}

// ---- Start-up -------------------------------------------------------------------------------------

// Eleven bar pictures (empty, then filled by tenths) and the four jog-kind icons.
void ManualScreen::LoadBarPictures() {
  // ShowBar indexes these pictures by percent / 10, so there must be eleven, with picture 10 for
  // exactly 100 percent.
  constexpr int kW = 220, kH = 15;
  for (int n = 0; n <= 10; ++n) {
    std::vector<UCHAR>& pixels = m_BarPixels[n];
    pixels.assign(size_t(kW * kH), PegColorDarkGray);
    // Picture 3, for example, has 220 * 3 / 10 = 66, so columns 1 to 65 are filled and 66 to 218
    // stay black. The outermost pixels keep the gray as a frame.
    const int filled = kW * n / 10;
    for (int y = 1; y < kH - 1; ++y)
      for (int x = 1; x < kW - 1; ++x) pixels[size_t(y * kW + x)] = x < filled ? UCHAR(82) : PegColorBlack;
    m_BarPictures[n] = gui::MakeBitmap(kW, kH, pixels.data());
  }
  constexpr int kIcon = 40;
  const UCHAR iconColours[4] = {kYellow, PegColorRed, UCHAR(82), PegColorCyan};
  for (int s = 0; s < 4; ++s) {
    std::vector<UCHAR>& pixels = m_JogIconPixels[s];
    pixels.assign(size_t(kIcon * kIcon), PegColorBlack);
    for (int y = 8; y < kIcon - 8; ++y)
      for (int x = 8; x < kIcon - 8; ++x)
        if (s != 0 || (x + y) % 2 == 0) pixels[size_t(y * kIcon + x)] = iconColours[s];
    m_JogIcons[s] = gui::MakeBitmap(kIcon, kIcon, pixels.data());
    if (m_JogModeLight) m_JogModeLight->SetStateBitmap(s, &m_JogIcons[s]);
  }
  for (PegBitmapScale* bar : {m_LoadBar1, m_LoadBar2})
    if (bar) bar->SetBitmap(&m_BarPictures[0]);
}

// Clears the remembered texts along with the shown ones, so that the next refresh sees a
// difference and fills the fields again. Clearing the at-limit flags likewise lets DrawLimitMarks
// write its marks anew.
void ManualScreen::ClearTexts() {
  for (int row = 0; row < kTextRows; ++row) {
    m_AxisValueTexts[row][0] = m_AxisLimitTexts[row][0] = m_AxisRadiusTexts[row][0] = 0;
    m_AxisAtLimit[row] = 0;
  }
  Show(m_FeedLabel, L"F:");
  Show(m_SpindleLabel, L"S:");
  for (int k = 0; k < 3; ++k) m_ModalTexts[k][0] = m_LastModalTexts[k][0] = 0;
  m_StepText[0] = 0;
}

// ---- The refresh of one worker turn -----------------------------------------------------------

void ManualScreen::RefreshReadouts() {
  // Must come first: the drawing methods below read m_Snap, so the fields of one turn show the
  // values of the same moment.
  m_Machine.TakeSnapshot(m_Channel, m_AxisMachine, kRows, m_Snap);
  DrawAllPositions();
  if (AreAxisLabelsDirty()) {
    DrawAxisLabels();
    // Cleared only after the labels are drawn. The flag is what triggers the redraw, so whatever
    // changes the selected axis or a label has to set it.
    SetAxisLabelsDirty(false);
    // The limit keys' marks follow the selected axis.
    if (m_Page == 8) PostToSelf(MSG_WORKER_SOFT_KEYS);
  }
  if (IsJogModeDirty()) DrawJogMode();
  DrawLoadBar2();
  DrawLoadBar1();
  DrawAxisOverride();
  DrawSpindleOverride();
  DrawFeed();
  DrawSpindleSpeed();
  DrawTool();
  DrawCorrector();
  DrawLengthCorrector();
  DrawOrigin();
  DrawModalTexts();
  DrawLimitMarks();
  ShowUserLine2();
  ShowUserLine1();
  ShowGear();
  ShowAxisLoad();
  ShowSpindleLoad();
  ShowMFunctionLabels();
  ShowModeG68G98();
  ShowModeG69G99();
  ShowModeG61();
  ShowCorrectors();
}

// ---- Positions ----------------------------------------------------------------------------------

void ManualScreen::DrawAllPositions() {
  for (int row = 0; row < m_AxisCount; ++row) DrawPosition(row);
}

// A setting of 1 shows the axis in its own row and a negative one in another row; 0 and values
// above 1 hide it.
bool ManualScreen::IsRowShown(int row) const { return m_AxisVisible[row] == 1 || m_AxisVisible[row] < 0; }

// The readout a row's axis is shown in: its own, or row k for a setting of -k.
int ManualScreen::DisplayRowOf(int row) const {
  if (m_AxisVisible[row] >= 0) return row;
  // A setting of -3 gives k = 3 and so index 2. Settings beyond the last row are held to it, which
  // keeps the result a valid index into the cell arrays.
  int k = -m_AxisVisible[row];
  if (k > kRows) k = kRows;
  return k - 1;
}

void ManualScreen::DrawPosition(int row) {
  // The text is formatted for hidden rows too, so m_AxisValueTexts is current for each row in use,
  // whether or not it is on the screen.
  FormatPosition(m_AxisDecimals[row], GetDisplayedPosition(row), m_AxisValueTexts[row]);
  if (!IsRowShown(row)) return;
  TextReadout* readout = m_AxisValues[DisplayRowOf(row)];
  if (!readout) return;
  readout->SetText(m_AxisValueTexts[row]);
  if (readout->IsVisible()) readout->Redraw();
}

// Starts from the target position, takes off the following error unless the display mode is 1 or
// 3, then applies the radius compensation. On a diameter axis each part is doubled: target 10,
// error 0.02 and radius 5 in mode 1 give 20 - 0.04 - 10 = 9.96.
double ManualScreen::GetDisplayedPosition(int row) {
  const AxisReading& a = m_Snap.axes[row];
  const int32_t machine = m_AxisMachine[row];
  double p = a.target;
  double e = a.followingError;
  const bool diameter = AxisParam(machine, axp::DIAMETER) != 0.0;
  if (diameter) {
    p *= 2.0;
    e *= 2.0;
  }
  m_AxisDisplayMode[row] = static_cast<int32_t>(AxisParam(machine, axp::DISPLAY_MODE));
  if (m_AxisDisplayMode[row] != 1 && m_AxisDisplayMode[row] != 3) p -= e;
  const int32_t radiusMode = m_RadiusDisplay[row];
  if (radiusMode != 0) {
    double r = a.radiusCompensation;
    if (diameter) r *= 2.0;
    // Mode 1, marked R+, subtracts the compensation and mode 2, marked R-, adds it. Another value
    // changes nothing, just as SetRadiusDisplay gives it a blank mark.
    p += radiusMode == 1 ? -r : (radiusMode == 2 ? r : 0.0);
  }
  return p;
}

// Writes at least ten characters, padded on the left, with 1 to 5 decimals: 12.5 with 3 decimals
// becomes four blanks and 12.500. The buffer must hold kTextSize wide characters.
void ManualScreen::FormatPosition(int32_t decimals, double value, wchar_t* out) {
  if (decimals < 1) decimals = 1;
  if (decimals > 5) decimals = 5;
  std::swprintf(out, kTextSize, L"%10.*f", decimals, value);
}

// ---- Labels, jog kind, limit and radius marks ------------------------------------------------------

void ManualScreen::DrawAxisLabels() {
  // The selected axis is inverted only while a jog axis is chosen or the handwheel is selected on
  // the screen; otherwise its label looks like the others.
  const bool inverted = m_Control.m_NoJogAxis == 0 || m_Control.IsHandwheelSelectedOnScreen();
  for (int row = 0; row < m_AxisCount; ++row) {
    if (!IsRowShown(row)) continue;
    PegPrompt* label = m_AxisLabels[DisplayRowOf(row)];
    if (!label) continue;
    if (row == m_Control.m_HandwheelAxis && inverted)
      Colours(label, kYellow, PegColorBlack);
    else
      Colours(label, PegColorBlack, kYellow);
    Show(label, m_AxisLabelTexts[row]);
  }
}

void ManualScreen::DrawJogMode() {
  if (m_JogModeLight) {
    m_JogModeLight->SetState(m_Control.m_JogKind);
    if (m_JogModeLight->IsVisible()) m_JogModeLight->Draw();
  }
  Show(m_JogModeBox, m_StepText);
  // The flag is cleared last, after both the light and the step text have been brought up to date.
  SetJogModeDirty(false);
}

void ManualScreen::DrawLimitMarks() {
  for (int row = 0; row < m_AxisCount; ++row) {
    if (!IsRowShown(row)) continue;
    PegPrompt* cell = m_AxisLimitCells[DisplayRowOf(row)];
    // When both limits are reported at once the negative one is shown, as the positive is
    // considered only without it.
    const bool negative = m_Snap.axes[row].atNegativeLimit;
    const bool positive = !negative && m_Snap.axes[row].atPositiveLimit;
    if (negative || positive) {
      if (m_AxisAtLimit[row]) continue;
      m_AxisAtLimit[row] = 1;
      std::wcscpy(m_AxisLimitTexts[row], negative ? L"FC-" : L"FC+");
      Colours(cell, kRed, PegColorBlack);
    } else {
      m_AxisAtLimit[row] = 0;
      std::wcscpy(m_AxisLimitTexts[row], L" ");
      Colours(cell, PegColorBlack, PegColorBlack);
    }
    // Cell may be null, which Colours and Show both accept. Off the limit this runs each turn, and
    // Show drops the redraw while text and colours stay the same.
    Show(cell, m_AxisLimitTexts[row]);
  }
}

void ManualScreen::SetRadiusDisplay(int32_t row, int32_t mode) {
  if (row < 0 || row >= kRows) return;
  // Stored even if the row is hidden, because GetDisplayedPosition uses the mode for the value as
  // well as for the mark.
  m_RadiusDisplay[row] = mode;
  static const wchar_t* const kMarks[3] = {L" ", L"R+", L"R-"};
  // Both threads come here (the key, the tool readout): the drawing lock serialises them.
  DrawGuard guard(this);
  std::wcscpy(m_AxisRadiusTexts[row], kMarks[mode >= 0 && mode <= 2 ? mode : 0]);
  if (row < m_AxisCount && IsRowShown(row)) Show(m_AxisRadiusCells[DisplayRowOf(row)], m_AxisRadiusTexts[row]);
}

// The "R+|R-" key: none, R+, R- on the current axis, remembered for the lathe tool's type.
void ManualScreen::CycleRadiusDisplay() {
  const int32_t row = m_Control.m_HandwheelAxis;
  if (row < 0 || row >= kRows) return;
  // Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
  const int32_t mode = (m_RadiusDisplay[row] + 1) % 3;
  SetRadiusDisplay(row, mode);
  RememberRadiusMode(row, mode);
}

// ---- Bars ---------------------------------------------------------------------------------------

// Percentage of a load source: a PLC load word scaled by the parameter, or a temporary word.
int32_t ManualScreen::LoadPercent(const MachineSnapshot& snap, double param, int32_t word) {
  if (param == 0.0) return 0;
  if (param > 0.0) {
    const double percent = std::fabs(double(word)) * 10000.0 / (127.0 * param) * 100.0;
    return percent >= 100.0 ? 100 : static_cast<int32_t>(percent);
  }
  const int32_t n = static_cast<int32_t>(std::fabs(param));
  if (n >= kTemporaryWords) return 0;
  const int32_t value = std::abs(snap.PlcWord(n));
  return value > 100 ? 100 : value;
}

// A percentage outside 0 to 100 leaves the bar as it is, which also keeps the picture index within
// 0 to 10. 37 percent shows picture 3.
void ManualScreen::ShowBar(PegBitmapScale* bar, int32_t percent) {
  if (!bar || percent < 0 || percent > 100) return;
  // Comparing addresses is enough because the bars are given pictures from this one array.
  if (bar->GetBitmap() == &m_BarPictures[percent / 10]) return;  // already shows that tenth
  bar->Invalidate();
  bar->SetBitmap(&m_BarPictures[percent / 10]);
  if (bar->IsVisible()) bar->Draw();
}

void ManualScreen::DrawLoadBar2() {
  ShowBar(m_LoadBar2, LoadPercent(m_Snap, Gen(gen::SPINDLE_LOAD_SOURCE), m_Snap.loadWords[0]));
}

void ManualScreen::DrawLoadBar1() {
  const int32_t s18 = m_Snap.overrideSelector;
  const int32_t s19 = m_Snap.altOverrideSelector;
  // The bar shows the alternative override instead of the axis load when its selector is set and
  // differs from the normal override's selector.
  if (s19 != 0 && s19 != s18) {
    ShowBar(m_LoadBar1, static_cast<int32_t>(m_Snap.altOverride));
    return;
  }
  ShowBar(m_LoadBar1, LoadPercent(m_Snap, Gen(gen::AXIS_LOAD_SOURCE), m_Snap.loadWords[1]));
}

// ---- Single values ------------------------------------------------------------------------------

int32_t ManualScreen::CurrentMachineAxis() const {
  const int32_t row = m_Control.m_HandwheelAxis;
  return row >= 0 && row < kRows ? m_AxisMachine[row] : -1;
}

void ManualScreen::DrawAxisOverride() {
  const int32_t row = m_Control.m_HandwheelAxis;
  // With no usable axis the override reads 0, whereas DrawFeed takes 100 in that case so that the
  // feed is still shown in full.
  const double value = row >= 0 && row < kRows && m_AxisMachine[row] >= 0 ? m_Snap.axes[row].override : 0.0;
  if (value == m_LastAxisOverride) return;
  m_LastAxisOverride = value;
  std::swprintf(m_AxisOverrideText, kTextSize, L"%.0f%%", value);
  Show(m_FeedOverrideText, m_AxisOverrideText);
}

void ManualScreen::DrawSpindleOverride() {
  // Cut to a whole percent before the comparison, so changes in the fraction cause no redraw.
  const int32_t value = static_cast<int32_t>(m_Snap.spindleOverride);
  if (value == m_LastSpindleOverride) return;
  m_LastSpindleOverride = value;
  std::swprintf(m_SpindleOverrideBuf, kTextSize, L"%u%%", unsigned(value));
  Show(m_SpindleOverrideText, m_SpindleOverrideBuf);
}

void ManualScreen::DrawSpindleSpeed() {
  const double value = m_Snap.spindleSpeedWord;
  if (value == m_LastSpindleSpeed) return;
  m_LastSpindleSpeed = value;
  std::swprintf(m_SpindleSpeedBuf, kTextSize, L"%5.2f", value);
  Show(m_SpindleSpeedText, m_SpindleSpeedBuf);
}

// The format needs exactly one floating-point conversion, because the whole number is passed as a
// double: L"T%03.0f" turns 7 into T007. The last value belongs to the caller and is updated here.
void ManualScreen::ShowNumber(PegPrompt* prompt, wchar_t* buffer, const wchar_t* format, int32_t value,
                              int32_t* last) {
  if (value == *last) return;
  *last = value;
  std::swprintf(buffer, kTextSize, format, double(value));
  Show(prompt, buffer);
}

void ManualScreen::DrawTool() {
  const int32_t tool = m_Snap.tool;
  // Must precede ShowNumber, which overwrites m_LastToolShown; afterwards the tool change could no
  // longer be seen. A tool equal to the remembered one leaves the radius mode alone.
  if (tool != m_LastToolShown && IsTurning(m_MachineType) && tool != g_RememberedTool) UpdateRadiusModeFromTool(1);
  ShowNumber(m_ToolText, m_ToolBuf, L"T%03.0f", tool, &m_LastToolShown);
}

void ManualScreen::DrawCorrector() {
  ShowNumber(m_DCorrectorText, m_DBuf, L"D%03.0f", m_Snap.corrector, &m_LastDShown);
}

void ManualScreen::DrawLengthCorrector() {
  ShowNumber(m_HCorrectorText, m_HBuf, L"H%03.0f", m_Snap.lengthCorrector, &m_LastHShown);
}

void ManualScreen::DrawOrigin() {
  const int32_t origin = m_Snap.origin;
  if (origin == m_LastOriginShown) return;
  // Origin 0 has its own text, ABS, and so bypasses ShowNumber, which would print O000; the last
  // value is therefore stored by hand below.
  if (origin != 0) {
    ShowNumber(m_OriginText, m_OriginBuf, L"O%03.0f", origin, &m_LastOriginShown);
    return;
  }
  m_LastOriginShown = origin;
  std::wcscpy(m_OriginBuf, L"ABS");
  Show(m_OriginText, m_OriginBuf);
}

// Picks the feed to display, the first match winning: the feed of a queued command line, the rapid
// jog speed, the slow jog speed while no manual feed is set, or else the manual feed. Commands 31
// and 32 replace the outcome with the preset feed. It can also store a manual feed, so calling it
// is not free of effects.
double ManualScreen::ChooseFeed() {
  const int32_t command = GetManualCommand();
  const int32_t machine = CurrentMachineAxis();
  const bool ot = m_OtUnlockMode != 0;
  double f;
  if (m_Snap.commandLineQueued) {
    f = m_Snap.displayFeed;
  } else if (!ot && (command == 1 || command == 3 ||
                     (command == 4 && Flag(plcbit::kHandwheelJogKeys) == 0))) {
    f = AxisParam(machine, axp::RAPID_JOG_SPEED);
  } else if (command == 4 && Flag(plcbit::kHandwheelJogKeys) && Flag(plcbit::kHandwheelRapid)) {
    f = AxisParam(machine, axp::RAPID_JOG_SPEED);
  } else if (m_Control.s_ManualFeed.load() == 0.0) {
    f = AxisParam(machine, axp::SLOW_JOG_SPEED);
    // Bit 1 is the one shown as G95, feed per revolution, so the slow speed is divided by the
    // spindle speed: 1000 at 2000 rpm gives 0.5. A spindle speed of 0 skips the division.
    if ((m_Snap.statusBits & 2u) && !ot) {
      const double spindle = AxisParam(m_Iso.GetSpindleAxis(m_Channel), axp::SPINDLE_RPM_HIGH);
      if (spindle != 0.0) f /= spindle;
      // Storing the feed makes the next turns take the last branch, so the division is not
      // repeated while the stored feed is other than 0.
      m_Control.s_ManualFeed = f;
    }
  } else {
    f = m_Control.s_ManualFeed.load();
  }
  // Tested last so that it prevails over each branch above, a queued line included.
  if (command == 31 || command == 32) f = m_Control.m_PresetFeed;
  return f;
}

void ManualScreen::DrawFeed() {
  // The open-guard limit is applied before the override. As the override is capped at 100 below,
  // it can only lower the limited feed: 1000 at 120 percent still shows 1000, and at 50 percent
  // 500.
  const double f = m_Machine.LimitFeedForOpenGuard(ChooseFeed());
  const int32_t row = m_Control.m_HandwheelAxis;
  double o = row >= 0 && row < kRows && m_AxisMachine[row] >= 0 ? m_Snap.axes[row].override : 100.0;
  if (o > 100.0) o = 100.0;
  const double shown = o / 100.0 * f;
  if (shown == m_Control.m_LastFeedShown) return;
  m_Control.m_LastFeedShown = shown;
  std::swprintf(m_FeedBuf, kTextSize, L"%5.2f", shown);
  Show(m_FeedText, m_FeedBuf);
}

// ---- Modal texts --------------------------------------------------------------------------------

namespace {

// The order of the list decides when several bits are set. With none set it returns three blanks,
// the width of a code, so the texts beside it keep their place.
const char* FirstSet(uint32_t s, std::initializer_list<std::pair<int, const char*>> bits) {
  for (const auto& [bit, text] : bits)
    if (s & (1u << bit)) return text;
  return "   ";
}

}  // namespace

char ManualScreen::AxisLetterOrBlank(int32_t axis) const {
  if (axis < 0 || axis > 7) return ' ';
  const char c = char(m_Snap.axes[axis].letter);
  // A zero letter would end the C string it is printed into and cut off whatever follows, so a
  // blank stands in for it.
  return c ? c : ' ';
}

void ManualScreen::BuildMotionModalText(char* out, size_t size) {
  const uint32_t s = m_Snap.statusBits;
  std::snprintf(out, size, "%s %s %s",
                FirstSet(s, {{2, "G00"}, {8, "G01"}, {9, "G02"}, {10, "G03"}, {11, "G04"}, {12, "G05"}}),
                (s & 1u) ? "G90" : "G91", (s & 2u) ? "G95" : "G94");
}

void ManualScreen::BuildCompensationModalText(char* out, size_t size) {
  const uint32_t s = m_Snap.statusBits;
  // Bit 13 decides first: when it is clear the text is G45 whatever the tool axis sign, and only
  // when it is set does the sign choose between G43 and G44.
  const char* length = !(s & (1u << 13)) ? "G45" : (m_Snap.toolAxisSign == 1 ? "G43" : "G44");
  std::snprintf(out, size, "%s %s %s", length, FirstSet(s, {{3, "G40"}, {14, "G41"}, {15, "G42"}}),
                (s & (1u << 22)) ? "G15" : "   ");
}

void ManualScreen::BuildPlaneText(char* out, size_t size) {
  const uint32_t s = m_Snap.statusBits;
  const char p1 = AxisLetterOrBlank(m_Snap.planeAxis1), p2 = AxisLetterOrBlank(m_Snap.planeAxis2);
  const char p3 = AxisLetterOrBlank(m_Snap.thirdAxis);
  // G16 is tested before G17 to G19, so it wins if both kinds of bit are set. It lists up to six
  // letters after the sign mark, the others just the three main axes.
  if (s & (1u << 18)) {
    std::snprintf(out, size, "G16%c%c%c%c %c%c", m_Snap.toolAxisSign == 1 ? ' ' : '-', p1, p2, p3,
                  AxisLetterOrBlank(m_Snap.fourthAxis), AxisLetterOrBlank(m_Snap.planeExtraAxis));
  } else if (s & (7u << 19)) {
    const char* g = (s & (1u << 19)) ? "G17" : ((s & (1u << 20)) ? "G18" : "G19");
    std::snprintf(out, size, "%s %c%c%c", g, p1, p2, p3);
  } else {
    std::snprintf(out, size, "   ");
  }
}

void ManualScreen::DrawModalTexts() {
  char narrow[kLong];
  PegPrompt* const widgets[3] = {m_ModalText1, m_ModalText2, m_ModalText3};
  for (int k = 0; k < 3; ++k) {
    if (k == 0) BuildMotionModalText(narrow, sizeof narrow);
    if (k == 1) BuildCompensationModalText(narrow, sizeof narrow);
    if (k == 2) BuildPlaneText(narrow, sizeof narrow);
    // A text longer than 18 characters keeps its first 14 and gets three dots, 17 in all.
    if (std::strlen(narrow) > 18) std::strcpy(narrow + 14, "...");
    Widen(m_ModalTexts[k], kLong, narrow);
    if (std::wcscmp(m_ModalTexts[k], m_LastModalTexts[k]) != 0) Show(widgets[k], m_ModalTexts[k]);
    std::wcscpy(m_LastModalTexts[k], m_ModalTexts[k]);
  }
}

// ---- User value lines, gear, load lines ---------------------------------------------------------

// A temporary word of the PLC, or nothing when the number lies beyond the 400 words.
bool ManualScreen::ReadTemporary(double param, int32_t* value) const {
  const int32_t n = std::abs(static_cast<int32_t>(param));
  if (n >= kTemporaryWords) return false;
  *value = m_Snap.PlcWord(n);
  return true;
}

// Shows a PLC word with an optional name. A positive value parameter prints the word as it is; a
// negative one divides it by 1000, so 12345 appears as 12.345. A name is looked up only for a
// positive tag parameter.
void ManualScreen::ShowUserLine(int line, double valueParam, double tagParam, PegPrompt* prompt) {
  int32_t value = 0, tag = 0;
  // A word beyond the PLC's 400 temporary words is no source: the line is blank.
  if (valueParam == 0.0 || !ReadTemporary(valueParam, &value) || !ReadTemporary(tagParam, &tag)) {
    // These stand for nothing shown, so that the value is written again once the line has a
    // source.
    m_LastUserValue[line] = -1000000000;
    m_LastUserTag[line] = -1;
    Show(prompt, PegTextThing::LookupString(651));
    return;
  }
  // The tag is compared too, as another name must be shown even when the value stays the same.
  if (value == m_LastUserValue[line] && tag == m_LastUserTag[line]) return;
  m_LastUserValue[line] = value;
  m_LastUserTag[line] = tag;
  wchar_t label[kLong] = {};
  const char* name = tagParam > 0.0 ? g_MainFrame.GetSysTag(tag) : nullptr;
  if (name) Widen(label, kLong, name);
  wchar_t* text = m_UserLineTexts[line];
  if (name && valueParam > 0.0)
    std::swprintf(text, kLong, L"%ls %9ld", label, long(value));
  else if (name)
    std::swprintf(text, kLong, L"%ls %9.3f", label, value / 1000.0);
  else if (valueParam > 0.0)
    std::swprintf(text, kLong, L"%9ld", long(value));
  else
    std::swprintf(text, kLong, L"%9.3f", value / 1000.0);
  Show(prompt, text);
}

void ManualScreen::ShowUserLine1() {
  ShowUserLine(0, Gen(gen::USER_LINE1_VALUE), Gen(gen::USER_LINE1_TAG), m_PlcText1);
}
void ManualScreen::ShowUserLine2() {
  ShowUserLine(1, Gen(gen::USER_LINE2_VALUE), Gen(gen::USER_LINE2_TAG), m_PlcText2);
}

void ManualScreen::ShowGear() {
  // While the flag is off the field is left alone: the last gear text stays and is not blanked.
  if (!Flag(plcbit::kGearShown)) return;
  wchar_t text[kLong];
  std::swprintf(text, kLong, L"%ls: %d", PegTextThing::LookupString(307), int(m_Snap.PlcWord(37)));
  if (std::wcscmp(text, m_LastGearText) == 0) return;
  std::wcscpy(m_LastGearText, text);
  Show(m_GearText, m_LastGearText);
}

// Needs a negative parameter, which names two neighbouring words: -50 takes the load from word 50
// and the axis number from word 51. Axis numbers count from 1 to 8, hence the - 1 for the letter.
// A positive parameter, which LoadPercent uses as a scale, names no axis and gets the fixed text.
void ManualScreen::ShowLoadLine(double param, PegPrompt* prompt, wchar_t* buffer) {
  const int32_t n = static_cast<int32_t>(std::fabs(param));
  const int32_t axis = param < 0.0 && n + 1 < kTemporaryWords ? m_Snap.PlcWord(n + 1) : 0;
  if (axis < 1 || axis > 8) {
    Show(prompt, PegTextThing::LookupString(651));
    return;
  }
  std::swprintf(buffer, kTextSize, L"(%lc:%3ld%%)", wchar_t(static_cast<unsigned char>(m_Machine.GetAxisLetter(axis - 1))),
                long(std::abs(m_Snap.PlcWord(n))));
  Show(prompt, buffer);
}

void ManualScreen::ShowAxisLoad() {
  ShowLoadLine(Gen(gen::AXIS_LOAD_SOURCE), m_LoadAxisText1, m_AxisLoadBuf);
}
void ManualScreen::ShowSpindleLoad() {
  ShowLoadLine(Gen(gen::SPINDLE_LOAD_SOURCE), m_LoadAxisText2, m_SpindleLoadBuf);
}

// ---- M labels and modal marks ---------------------------------------------------------------------

void ManualScreen::ShowMFunctionLabels() {
  wchar_t labels[6][8];
  for (int k = 0; k < 6; ++k) {
    const double v = m_Snap.mFunctions[k];
    if (v == 0.0)
      std::wcscpy(labels[k], L" ");
    else
      std::swprintf(labels[k], 8, L"M%02ld", long(v));
  }
  PegPrompt* const widgets[3] = {m_MLineText1, m_MLineText2, m_MLineText3};
  for (int k = 0; k < 3; ++k) {
    wchar_t line[kTextSize];
    std::swprintf(line, kTextSize, L"%ls %ls", labels[2 * k], labels[2 * k + 1]);
    if (std::wcscmp(line, m_MLabelLines[k]) != 0) std::wcscpy(m_MLabelLines[k], line);
    // Called even when the line is unchanged; Show itself leaves out the needless drawing.
    Show(widgets[k], m_MLabelLines[k]);
  }
}

// The first character decides: a blank turns the mark off and swaps the two colours. The text must
// therefore hold at least one character, and off is passed as L" ".
void ManualScreen::ShowMark(PegPrompt* prompt, const wchar_t* text) {
  const bool on = text[0] != L' ';
  Colours(prompt, on ? kYellow : kPanel, on ? kPanel : kYellow);
  Show(prompt, text);
}

uint32_t ManualScreen::StatusBits() const { return m_Snap.statusBits; }

void ManualScreen::ShowModeG68G98() {
  const uint32_t s = StatusBits();
  // G68 hides G98 when both bits are set; the G69 and G99 pair below works the same way.
  ShowMark(m_StatusText1, (s & (1u << 24)) ? L"G68" : ((s & (1u << 26)) ? L"G98" : L" "));
}

void ManualScreen::ShowModeG69G99() {
  const uint32_t s = StatusBits();
  ShowMark(m_StatusText2, (s & (1u << 25)) ? L"G69" : ((s & (1u << 27)) ? L"G99" : L" "));
}

void ManualScreen::ShowModeG61() { ShowMark(m_StatusText3, (StatusBits() & (1u << 28)) ? L"G61" : L" "); }

// ---- Correctors ---------------------------------------------------------------------------------

void ManualScreen::ResetCorrectorDisplay() {
  m_LastR = -4000000000.0;
  m_LastL = -4000000000.0;
  m_LastQ = -1.0;
  m_LastUserValue[0] = m_LastUserValue[1] = -1000000000;
  m_LastUserTag[0] = m_LastUserTag[1] = -1;
}

void ManualScreen::ShowCorrectors() {
  const int32_t d = m_Snap.corrector, h = m_Snap.lengthCorrector;
  // A corrector number of 0 or beyond the tool records has no record, and its fields then show 0
  // rather than what the snapshot holds.
  const ToolRecord* rd = d >= 1 && d <= TOOL_RECORDS ? &m_Snap.radiusTool : nullptr;
  const ToolRecord* rh = h >= 1 && h <= TOOL_RECORDS ? &m_Snap.lengthTool : nullptr;
  // The shown figure is the sum of two fields of the record: R 5 with OR -0.02 shows 4.98000. The
  // radius follows the D corrector, while length and Q follow the H corrector.
  const double r = rd ? rd->R + rd->OR : 0.0;
  const double l = rh ? rh->LEN1 + rh->OLEN1 : 0.0;
  const double q = rh ? double(rh->FORM_Q) : 0.0;
  if (r != m_LastR) {
    std::swprintf(m_RBuf, kTextSize, L"R%10.5f", r);
    Show(m_ToolRadiusText, m_RBuf);
  }
  if (l != m_LastL) {
    std::swprintf(m_LBuf, kTextSize, L"L%10.5f", l);
    Show(m_ToolLengthText, m_LBuf);
  }
  if (IsTurning(m_MachineType) && q != m_LastQ) {
    std::swprintf(m_QBuf, kTextSize, L"Q%02.0f", q);
    Show(m_ToolOrientationText, m_QBuf);
  }
  m_LastR = r;
  m_LastL = l;
  m_LastQ = q;
}
