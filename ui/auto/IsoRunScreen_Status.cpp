// The automatic execution screen's status indicators: run state, HOLD and wait indicators, CP, SV
// and FN, the modal G-code lines and cells, the M functions and the three times.
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/auto/AutoMachine.h"
#include "io/plc/PLC_Module.h"
#include "ui/auto/IsoRunScreen.h"

namespace {

constexpr UCHAR kPanel = 236;
constexpr UCHAR kYellow = 51;
constexpr UCHAR kGreen = 82;
constexpr uint32_t kWaitShownAfterMs = 3000;
// The time to the end of a run the graphic channel did not estimate.
constexpr const wchar_t* kTimeToEndUnknown = L"TO END --:--:--";


std::wstring Widen(const std::string& s) {
  std::wstring out;
  for (char c : s) out += wchar_t(static_cast<unsigned char>(c));
  return out;
}

// The first code whose bit is set, "   " when none is.
struct Code {
  uint32_t bit;
  const char* text;
};
template <size_t N>
std::string FirstOf(uint32_t bits, const Code (&codes)[N]) {
  for (const Code& c : codes)
    if (bits & c.bit) return c.text;
  return "   ";
}

// Lines longer than 13 characters keep their first 9 and "...".
std::string Cut(std::string line) {
  if (line.size() > 13) line = line.substr(0, 9) + "...";
  return line;
}

}  // namespace

int32_t IsoRunScreen::GetRunState() const {
  if (!m_Snap.cycleStarted) return 1;
  if (!m_Snap.continuous) return 2;
  return 0;
}

void IsoRunScreen::ShowRunState() {
  static const wchar_t* const kTexts[3] = {L"RUN", L"STOP", L"STEP"};
  static constexpr UCHAR kColours[3] = {kGreen, PegColorRed, kYellow};
  const int32_t state = GetRunState();
  m_RunStateField->SetColor(0, kColours[state]);
  SetFieldText(m_RunStateField, kTexts[state]);
}

// Flag byte 3 bits 0 and 1; a change repaints the panels once.
void IsoRunScreen::ShowHoldIndicators() {
  const int32_t flags = m_Snap.flagByte3;
  const int32_t hold[2] = {flags & 1, (flags >> 1) & 1};
  ShowField(m_Hold1Field, hold[0] != 0);
  ShowField(m_Hold2Field, hold[1] != 0);
  if (hold[0] != m_HoldShown[0] || hold[1] != m_HoldShown[1]) {
    m_HoldShown[0] = hold[0];
    m_HoldShown[1] = hold[1];
    m_RedrawAll = 1;
    RepaintPanels();
  }
}

// Shown only after a wait (axes outside their band, or the spindle below its speed) has lasted
// more than 3 s without a break; removed at the first turn without one.
void IsoRunScreen::ShowWaitIndicator() {
  std::wstring text = L"EC ";
  bool axes = false;
  for (int32_t i = 0; i < m_AxisRowCount; ++i)
    if (m_Snap.axes[i].outOfPosition) {
      text += wchar_t(m_Snap.axes[i].letter);
      axes = true;
    }
  bool spindle = false;
  if (!axes && m_Snap.waitingSpindle) {
    text = L"RPM";
    spindle = true;
  }
  const uint32_t now = m_Snap.timeMs;
  if (axes || spindle) {
    if (now - s_WaitClearTime > kWaitShownAfterMs) {
      SetFieldText(m_WaitField, text);
      ShowField(m_WaitField, true);
      if (m_WaitShown == 0) {
        m_RedrawAll = 1;
        m_WaitShown = 1;
        RepaintPanels();
      }
    }
    return;
  }
  m_WaitField->DataSet(L"");
  ShowField(m_WaitField, false);
  if (m_WaitShown == 1) {
    m_RedrawAll = 1;
    m_WaitShown = 0;
    RepaintPanels();
  }
  s_WaitClearTime = now;
}

void IsoRunScreen::ShowCpValue() {
  wchar_t text[64];
  std::swprintf(text, 64, L"%ls: %ld", L"CP", long(m_Snap.pieceCount));
  SetFieldText(m_CpField, text);
}

void IsoRunScreen::ShowSvValue() {
  wchar_t text[64];
  std::swprintf(text, 64, L"%ls: %.3f", L"SV", m_Snap.cycleScratch);
  SetFieldText(m_SvField, text);
}

void IsoRunScreen::ShowFnValue() {
  wchar_t text[64];
  std::swprintf(text, 64, L"%ls: %ld", L"FN", long(m_Snap.loopRemaining));
  SetFieldText(m_FnField, text);
}

void IsoRunScreen::FormatModalLine1(uint32_t bits, std::wstring& out) const {
  static const Code kMotion[] = {{0x4, "G00"},   {0x100, "G01"}, {0x200, "G02"},
                                 {0x400, "G03"}, {0x800, "G04"}, {0x1000, "G05"}};
  std::string line = FirstOf(bits, kMotion) + " " + ((bits & 0x1) ? "G90" : "G91") + " " +
                     ((bits & 0x2) ? "G95" : "G94");
  out = Widen(Cut(line));
}

void IsoRunScreen::FormatModalLine2(uint32_t bits, std::wstring& out) const {
  static const Code kRadius[] = {{0x8, "G40"}, {0x4000, "G41"}, {0x8000, "G42"}};
  static const Code kScale[] = {{0x80, "G25"}, {0x10, "G21"}, {0x20, "G22"}, {0x40, "G23"}};
  std::string length = "G45";
  if (bits & 0x2000) length = m_Snap.toolAxisSign == 1 ? "G43" : "G44";
  out = Widen(Cut(length + " " + FirstOf(bits, kRadius) + " " + FirstOf(bits, kScale)));
}

void IsoRunScreen::FormatModalLine3(uint32_t bits, int32_t g, std::wstring& out) const {
  static const Code kG15[] = {{0x400000, "G15"}};
  static const Code kMirror[] = {{0x10000, "G77"}, {0x20000, "G78"}};
  out = Widen(Cut(FirstOf(bits, kG15) + " " + FirstOf(bits, kMirror) + " G" + std::to_string(g)));
}

void IsoRunScreen::FormatModalLine4(uint32_t bits, std::wstring& out) const {
  std::string line = "   ";
  auto letter = [&](int32_t axis) { return std::string(1, char(PlaneAxisLetter(axis))); };
  const std::string plane = letter(m_Snap.planeAxis1) + letter(m_Snap.planeAxis2) +
                            letter(m_Snap.thirdAxis);
  if (bits & 0x40000) {
    line = std::string("G16") + (m_Snap.toolAxisSign == 1 ? " " : "-") + plane + " " +
           letter(m_Snap.fourthAxis) + letter(m_Snap.planeExtraAxis);
  } else if (bits & 0x80000) {
    line = "G17 " + plane;
  } else if (bits & 0x100000) {
    line = "G18 " + plane;
  } else if (bits & 0x200000) {
    line = "G19 " + plane;
  }
  out = Widen(line);
}

uint8_t IsoRunScreen::PlaneAxisLetter(int32_t axis) const {
  return axis >= 0 && axis <= 7 ? m_Snap.axes[axis].letter : ' ';
}

void IsoRunScreen::ShowModalLines() {
  const uint32_t bits = m_Snap.statusBits;
  const int32_t g = m_Snap.activeCycle;
  std::wstring line;
  FormatModalLine1(bits, line);
  SetFieldText(m_ModalLine1, line);
  FormatModalLine2(bits, line);
  SetFieldText(m_ModalLine2, line);
  FormatModalLine3(bits, g, line);
  SetFieldText(m_ModalLine3, line);
  FormatModalLine4(bits, line);
  SetFieldText(m_ModalLine4, line);
}

// A cell shows its code on yellow, or a blank on the panel's colour.
void IsoRunScreen::ShowModalCell(PegPrompt* cell, const wchar_t* code) {
  cell->SetColor(0, code ? kYellow : kPanel);
  cell->SetColor(2, code ? kPanel : kYellow);
  SetFieldText(cell, code ? code : L" ");
}

// The code a modal cell (1 to 3) shows for the channel's status bits, null for none.
const wchar_t* IsoRunScreen::ModalCellCode(int32_t cell, uint32_t bits) {
  switch (cell) {
    case 1: return bits & 0x1000000 ? L"G68" : bits & 0x4000000 ? L"G98" : nullptr;
    case 2: return bits & 0x2000000 ? L"G69" : bits & 0x8000000 ? L"G99" : nullptr;
    case 3: {
      const bool frame = bits & 0x10000000, hsc = bits & 0x20000000;
      return frame && hsc ? L"H61" : frame ? L"G61" : hsc ? L"HSC" : nullptr;
    }
    default: return nullptr;
  }
}

void IsoRunScreen::ShowModalCell1() {
  ShowModalCell(m_ModalCell1, ModalCellCode(1, m_Snap.statusBits));
}

void IsoRunScreen::ShowModalCell2() {
  ShowModalCell(m_ModalCell2, ModalCellCode(2, m_Snap.statusBits));
}

void IsoRunScreen::ShowModalCell3() {
  ShowModalCell(m_ModalCell3, ModalCellCode(3, m_Snap.statusBits));
}

// #200..#202 on the first line, #203..#205 on the second; a line is set when it changed (or
// forced) and redrawn every time.
void IsoRunScreen::ShowMFunctions(uint8_t force) {
  std::wstring group[6];
  for (int i = 0; i < 6; ++i) {
    const double v = m_Snap.mFunctions[i];
    wchar_t text[32] = L"   ";
    if (v != 0.0) std::swprintf(text, 32, L"M%02ld", long(v));
    group[i] = text;
  }
  PegPrompt* fields[2] = {m_MLine1, m_MLine2};
  for (int k = 0; k < 2; ++k) {
    std::wstring line = group[3 * k] + L" " + group[3 * k + 1] + L" " + group[3 * k + 2];
    if (line != m_MLineShown[k] || force == 1) fields[k]->DataSet(line.c_str());
    if (fields[k]->IsVisible()) fields[k]->Draw();
    m_MLineShown[k] = line;
  }
}

bool IsoRunScreen::FormatTime(const wchar_t* format, int32_t seconds, std::wstring& out) {
  if (seconds == 0) return false;
  const double m = seconds / 60.0;
  const double h = std::trunc(m / 60.0);
  const double n = std::trunc(m - 60.0 * h);
  const double c = std::trunc((m - 60.0 * h - n) * 60.0);
  wchar_t text[64];
  std::swprintf(text, 64, format, h, n, c);
  out = text;
  return true;
}

void IsoRunScreen::ShowUsedTime() {
  std::wstring text;
  if (FormatTime(L"USED   %02.0f:%02.0f:%02.0f", m_Snap.elapsedSeconds, text))
    SetFieldText(m_UsedTimeLine, text);
}

// A program without a move is estimated at nothing: it reads 0, not what the field held.
void IsoRunScreen::ShowTotalTime() {
  std::wstring text;
  const int32_t total = m_Machine.GetSimulatedTime(CH_GRAPHIC);
  if (total == 0)
    SetFieldText(m_TotalTimeLine, L"TOTAL  00:00:00");
  else if (FormatTime(L"TOTAL  %02.0f:%02.0f:%02.0f", total, text))
    SetFieldText(m_TotalTimeLine, text);
}

// A run that was never estimated (a program run line by line) shows no time at all.
void IsoRunScreen::ShowTimeToEnd(const ExecutionPosition& position, int32_t line) {
  std::wstring text;
  const int32_t s = m_Machine.GetRunProgress(CH_GRAPHIC, position, line, 1);
  if (s == AutoMachine::kTimeUnknown)
    SetFieldText(m_TimeToEndLine, kTimeToEndUnknown);
  else if (s == 0)
    SetFieldText(m_TimeToEndLine, L"TO END 00:00:00");
  else if (FormatTime(L"TO END %02.0f:%02.0f:%02.0f", s, text))
    SetFieldText(m_TimeToEndLine, text);
}
