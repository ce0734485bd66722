// The automatic execution screen's axis table and its feed, spindle, user value and tool panel.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/auto/AutoMachine.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "motion/AxisSettings.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr int32_t kBlank = 651;
constexpr int32_t kPlcWords = 400;
constexpr int32_t kNoValue = -1000000000;
constexpr int32_t kShowUncompensated = 0x4000;


std::wstring Format(const wchar_t* format, double v) {
  wchar_t text[64];
  std::swprintf(text, 64, format, v);
  return text;
}

}  // namespace

void IsoRunScreen::InitDisplays() {
  m_AxisRowCount = std::min<int32_t>(m_Machine.GetAxisCount(m_Channel), 6);
  for (int i = 0; i < 8; ++i) {
    const uint8_t letter = m_Machine.GetAxisLetter(m_Channel, i);
    m_RowLetterText[i] = std::wstring(1, wchar_t(letter)) + L":";
    m_RowMachineAxis[i] = m_Machine.GetMachineAxisOfLetter(m_Channel, letter);
    m_RowDisplay[i] = static_cast<int32_t>(axp::Get(m_RowMachineAxis[i], axp::DISPLAY_ENABLE));
    m_RowDecimals[i] = static_cast<int32_t>(axp::Get(m_RowMachineAxis[i], axp::DISPLAY_DECIMALS));
    m_RowPositionText[i].clear();
    m_RowDistanceText[i].clear();
  }
  for (PegPrompt* p : m_CoordinateFields) SetFieldText(p, L"");
  ShowAxisLetters();
  for (PegPrompt* p : {m_QLine, m_LLine, m_RLine, m_LengthCorrField, m_TimeToEndLine,
                       m_TotalTimeLine, m_ModalCell3, m_ModalCell2, m_ModalCell1, m_PathFeedField,
                       m_MLine2, m_MLine1, m_UserValue2Field, m_UserValue1Field,
                       m_SpindleLoadField, m_FeedLoadField, m_UsedTimeLine, m_ModalLine4,
                       m_LineNumberField, m_RadiusCorrField, m_ProgramNameLine, m_FnField,
                       m_WaitField, m_CpField, m_SvField, m_RunStateField, m_ModalLine3,
                       m_ModalLine2, m_ModalLine1, m_OriginField, m_ToolField,
                       m_SpindleOverrideField, m_SpindleSpeedField, m_FeedOverrideField,
                       m_FeedField})
    p->DataSet(L"");
  ShowLabels();
  ShowField(m_WaitField, false);
  ResetToolLineCache();
}

void IsoRunScreen::ShowLabels() {
  SetFieldText(m_FeedLabel, L"F:");
  SetFieldText(m_SpindleLabel, L"S:");
  SetFieldText(m_ToolLabel, L"T");
  SetFieldText(m_OriginLabel, L"O");
  SetFieldText(m_RadiusCorrLabel, L"D");
  SetFieldText(m_LengthCorrLabel, L"H");
  SetFieldText(m_Hold1Field, L"HOLD");
  SetFieldText(m_Hold2Field, L"HOLD");
}

// AXIS parameter 92 of the row's axis: 0 hides it, 1 its own row, -1..-6 rows 0..5 (below -6
// row 5), 2 and above hide it.
int32_t IsoRunScreen::TableRowOf(int32_t row) const {
  const int32_t d = m_RowDisplay[row];
  if (d == 1) return row < 6 ? row : -1;
  if (d < 0) return d < -6 ? 5 : -1 - d;
  return -1;
}

void IsoRunScreen::ShowAxisLetters() {
  for (int32_t i = 0; i < m_AxisRowCount; ++i)
    if (int32_t t = TableRowOf(i); t >= 0) SetFieldText(m_CoordinateFields[t], m_RowLetterText[i]);
}

void IsoRunScreen::FormatAxisValue(int32_t decimals, double value, std::wstring& out) {
  static const wchar_t* const kFormats[5] = {L"%10.1f", L"%10.2f", L"%10.3f", L"%10.4f",
                                             L"%10.5f"};
  const int32_t d = decimals < 1 ? 1 : decimals > 5 ? 5 : decimals;
  out = Format(kFormats[d - 1], value);
  // A value that rounds to zero reads 0, without the sign of a tiny negative remainder.
  const size_t minus = out.find(L'-');
  if (minus != std::wstring::npos && out.find_first_of(L"123456789") == std::wstring::npos) out[minus] = L' ';
}

double IsoRunScreen::GetDisplayedPosition(int32_t row) {
  const AxisReading& a = m_Snap.axes[row];
  const int32_t m = m_RowMachineAxis[row];
  double p = a.target;
  if (static_cast<int32_t>(gen::Get(gen::ISO_OPTIONS)) & kShowUncompensated)
    p -= a.compensatedPlane;
  double e = a.followingError;
  if (axp::Get(m, axp::DIAMETER) != 0.0) p *= 2.0, e *= 2.0;
  m_RowMode[row] = static_cast<int32_t>(axp::Get(m, axp::DISPLAY_MODE));
  p = m_RowMode[row] == 1 || m_RowMode[row] == 3 ? p : p - e;
  // The spindle turns at its speed, its measured angle growing without end: an emergency takes
  // that angle as its command. Its row shows the angle within one turn, as the power start folds
  // it (it read tens of thousands until then).
  const double turn = a.spindle ? axp::Get(m, axp::DEGREES_PER_REV) : 0.0;
  if (turn > 0.0) {
    p = std::fmod(p, turn);
    if (p > turn / 2.0) p -= turn;
    else if (p < -turn / 2.0) p += turn;
  }
  return p;
}

double IsoRunScreen::GetDisplayedDistanceToGo(int32_t row) {
  // The spindle turns at its speed: its command runs ahead without end, and nothing is to go.
  if (m_Snap.axes[row].spindle) return 0.0;
  const int32_t m = m_RowMachineAxis[row];
  double d = m_Snap.axes[row].deviation;
  double e = m_Snap.axes[row].followingError;
  if (axp::Get(m, axp::DIAMETER) != 0.0) d *= 2.0, e *= 2.0;
  m_RowMode[row] = static_cast<int32_t>(axp::Get(m, axp::DISPLAY_MODE));
  return m_RowMode[row] == 0 || m_RowMode[row] == 1 ? d : d - e;
}

void IsoRunScreen::ShowAxisPosition(int32_t row) {
  FormatAxisValue(m_RowDecimals[row], GetDisplayedPosition(row), m_RowPositionText[row]);
  if (int32_t t = TableRowOf(row); t >= 0)
    SetFieldText(m_CoordinateFields[6 + t], m_RowPositionText[row]);
}

void IsoRunScreen::ShowAxisDistanceToGo(int32_t row) {
  FormatAxisValue(m_RowDecimals[row], GetDisplayedDistanceToGo(row), m_RowDistanceText[row]);
  if (int32_t t = TableRowOf(row); t >= 0)
    SetFieldText(m_CoordinateFields[12 + t], m_RowDistanceText[row]);
}

void IsoRunScreen::ShowAxisPositions() {
  for (int32_t i = 0; i < m_AxisRowCount; ++i) ShowAxisPosition(i);
}

void IsoRunScreen::ShowAxisDistancesToGo() {
  for (int32_t i = 0; i < m_AxisRowCount; ++i) ShowAxisDistanceToGo(i);
}

void IsoRunScreen::ShowFeeds() {
  SetFieldText(m_FeedField, Format(L"%5.2f", m_Snap.displayFeed));
  SetFieldText(m_PathFeedField, Format(L"%5.2f", m_Snap.pathFeed));
}

void IsoRunScreen::ShowSpindleSpeed() {
  SetFieldText(m_SpindleSpeedField, Format(L"%5.2f", m_Snap.spindleSpeedWord));
}

void IsoRunScreen::ShowFeedOverride() {
  const double v = m_Snap.channelOverride;
  SetFieldText(m_FeedOverrideField, Format(L"%.0f", v) + L"%");
}

void IsoRunScreen::ShowSpindleOverride() {
  wchar_t text[32];
  std::swprintf(text, 32, L"%u%%", static_cast<unsigned>(m_Snap.spindleOverride));
  SetFieldText(m_SpindleOverrideField, text);
}

void IsoRunScreen::ShowTool() {
  SetFieldText(m_ToolField, Format(L"%03.0f", double(m_Snap.tool)));
}

void IsoRunScreen::ShowOrigin() {
  SetFieldText(m_OriginField, Format(L"%03.0f", double(m_Snap.origin)));
}

void IsoRunScreen::ShowRadiusCorrector() {
  SetFieldText(m_RadiusCorrField, Format(L"%03.0f", double(m_Snap.corrector)));
}

void IsoRunScreen::ShowLengthCorrector() {
  SetFieldText(m_LengthCorrField, Format(L"%03.0f", double(m_Snap.lengthCorrector)));
}

// The value of a bar whose source is GEN 82 or 83: 0 none, above 0 the analog word against the
// parameter's full scale, below 0 the PLC word it names (in the 400 words).
int32_t IsoRunScreen::LoadBarValue(double source, int32_t directWord, bool limitNegative) const {
  if (source == 0.0) return 0;
  if (source > 0.0) {
    const int32_t w = std::abs(m_Snap.PlcWord(directWord));
    const double v = std::trunc(w * 10000.0 / (127.0 * source)) * 100.0;
    return v >= 100.0 ? 100 : static_cast<int32_t>(v);
  }
  const int32_t k = std::abs(static_cast<int32_t>(source));
  int32_t v = k < kPlcWords ? std::abs(m_Snap.PlcWord(k)) : 0;
  return limitNegative ? std::min(v, 100) : v;
}

namespace {
void ShowBar(PegBitmapScale* bar, const PegBitmap* pictures, int32_t v) {
  if (v < 0 || v > 100) return;
  bar->SetBitmap(&pictures[v / 10]);
}
}  // namespace

void IsoRunScreen::DrawLoadBar1() {
  const int32_t s = m_Snap.overrideSelector;
  const int32_t r = m_Snap.altOverrideSelector;
  int32_t v;
  if (r != 0 && r != s) v = static_cast<int32_t>(m_Snap.altOverride);
  else v = LoadBarValue(m_BarParams[3], 29, false);
  ShowBar(m_LoadBar1, m_BarPictures, v);
}

void IsoRunScreen::DrawLoadBar2() {
  ShowBar(m_LoadBar2, m_BarPictures, LoadBarValue(m_BarParams[0], 28, true));
}

// A negative source names a pair of PLC words: k the percentage, k + 1 the axis (1..8) whose
// letter labels the bar.
void IsoRunScreen::ShowLoadLabel(double source, PegPrompt* field) {
  if (source < 0.0) {
    const int32_t k = std::abs(static_cast<int32_t>(source));
    if (k + 1 < kPlcWords) {
      const int32_t a = m_Snap.PlcWord(k + 1);
      if (a >= 1 && a <= 8) {
        wchar_t text[40];
        const long percent = std::min<long>(std::labs(m_Snap.PlcWord(k)), 100);
        std::swprintf(text, 40, L"(%lc:%3ld%%)", wchar_t(static_cast<unsigned char>(m_Machine.GetAxisLetter(a - 1))),
                      percent);
        SetFieldText(field, text);
        return;
      }
    }
  }
  SetFieldText(field, PegTextThing::LookupString(kBlank));
}

void IsoRunScreen::ShowLoadLabel1() { ShowLoadLabel(m_BarParams[3], m_FeedLoadField); }
void IsoRunScreen::ShowLoadLabel2() { ShowLoadLabel(m_BarParams[0], m_SpindleLoadField); }

// A line names its value word and its tag word by GEN 84/85 (86/87); a word of 400 or more is
// outside the PLC's words and shows the blank text. Rewritten only when value or tag changes.
void IsoRunScreen::ShowUserValue(int line, double valueParam, double tagParam, PegPrompt* field) {
  const int32_t vk = std::abs(static_cast<int32_t>(valueParam));
  const int32_t tk = std::abs(static_cast<int32_t>(tagParam));
  if (valueParam == 0.0 || vk >= kPlcWords || tk >= kPlcWords) {
    SetFieldText(field, PegTextThing::LookupString(kBlank));
    return;
  }
  const int32_t v = m_Snap.PlcWord(vk), t = m_Snap.PlcWord(tk);
  if (v == m_UserValueShown[line] && t == m_UserTagShown[line]) return;
  m_UserValueShown[line] = v;
  m_UserTagShown[line] = t;
  std::wstring tag;
  bool tagged = false;
  if (tagParam > 0.0) {
    if (const char* name = g_MainFrame.GetSysTag(t)) {
      tagged = true;
      for (const char* c = name; *c; ++c) tag += wchar_t(static_cast<unsigned char>(*c));
    }
  }
  wchar_t text[400];
  if (!tagged) {
    if (valueParam > 0.0) std::swprintf(text, 400, L"%9ld", long(v));
    else std::swprintf(text, 400, L"%9.3f", v / 1000.0);
  } else {
    if (valueParam > 0.0) std::swprintf(text, 400, L"%ls %9ld", tag.c_str(), long(v));
    else std::swprintf(text, 400, L"%ls %9.3f", tag.c_str(), v / 1000.0);
  }
  SetFieldText(field, text);
}

void IsoRunScreen::ShowUserValue1() { ShowUserValue(0, m_BarParams[1], m_BarParams[2], m_UserValue1Field); }
void IsoRunScreen::ShowUserValue2() { ShowUserValue(1, m_BarParams[4], m_BarParams[5], m_UserValue2Field); }

void IsoRunScreen::ShowToolLine() {
  const double r = m_Snap.correctorRadius;
  const double l = m_Snap.correctorLength;
  const double q = m_Snap.lengthCorrector >= 1 ? m_Snap.lengthTool.FORM_Q : 0.0;
  if (r != m_ToolLineShown[0]) SetFieldText(m_RLine, Format(L"R%10.5f", r));
  if (l != m_ToolLineShown[1]) SetFieldText(m_LLine, Format(L"L%10.5f", l));
  if ((m_MachineType == 1 || m_MachineType == 4) && q != m_ToolLineShown[2])
    SetFieldText(m_QLine, Format(L"Q%02.0f", q));
  m_ToolLineShown[0] = r;
  m_ToolLineShown[1] = l;
  m_ToolLineShown[2] = q;
}

void IsoRunScreen::ResetToolLineCache() {
  m_ToolLineShown[0] = -4000000000.0;
  m_ToolLineShown[1] = -4000000000.0;
  m_ToolLineShown[2] = -1.0;
}

// Paints both panels over, so that the fields written only on a change are written again.
void IsoRunScreen::RepaintPanels() {
  BeginDraw();
  // The whole screen is drawn again after the fill (on the GUI thread): the fields' own colours
  // and the separators between them come back, not only the texts the next turn writes.
  Invalidate();
  Rectangle(PegRect(mReal.wLeft + 405, mReal.wTop + 5, mReal.wLeft + 567, mReal.wTop + 239),
            PegColor(236, 236, CF_FILL), 0);
  Rectangle(PegRect(mReal.wLeft + 573, mReal.wTop + 5, mReal.wLeft + 795, mReal.wTop + 490),
            PegColor(236, 236, CF_FILL), 0);
  EndDraw();
  ShowLabels();
  ShowMFunctions(1);
  m_UserValueShown[0] = m_UserValueShown[1] = kNoValue;
  ResetToolLineCache();
}
