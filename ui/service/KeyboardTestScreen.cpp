/*
 * Shows four groups of input bits and two key codes. The bits and the upper keyboard's code are
 * polled on each refresh, while the lower code arrives through OnKey, which stores it in m_LastKey
 * for the next refresh to show. RefreshPort and RefreshPortBits3To4 are both fixed ranges of
 * RefreshBits. Groups 0 to 2 take whole bytes, group 3 two bits of its byte.
 */
#include "ui/service/KeyboardTestScreen.h"

#include <cwchar>

#include "ui/service/ServiceMachine.h"
#include "io/plc/PLC_Module.h"

namespace {

constexpr UCHAR kGreen = 82;
constexpr UCHAR kPaleYellow = 195;
constexpr uint16_t kThin = gui::FF_THIN | gui::TJ_CENTER;
constexpr uint16_t kPlain = gui::FF_NONE | gui::TJ_CENTER;

PegPrompt* Cell(PegThing* parent, int left, int top, int right, int bottom, const PEGCHAR* text, uint16_t id,
                uint16_t style, int fill = -1) {
  auto* p = new PegPrompt(PegRect(left, top, right, bottom), text, id, style);
  if (fill >= 0) p->SetColor(0, UCHAR(fill));
  parent->Add(p);
  return p;
}

// The first three groups number their keys straight through: group 1, bit 2 is index 10 and so
// "11". In group 3 only bits 3 and 4 have a label.
const wchar_t* Label(int g, int b) {
  static const wchar_t* const kNumbers[25] = {L"1",  L"2",  L"3",  L"4",  L"5",  L"6",  L"7",  L"8",  L"9",
                                              L"10", L"11", L"12", L"13", L"14", L"15", L"16", L"17", L"18",
                                              L"19", L"20", L"21", L"22", L"23", L"24", L"25"};
  if (g < 3) return kNumbers[8 * g + b];
  return b == 3 ? kNumbers[24] : b == 4 ? L"EME" : L"";
}

// Cells of groups 1-3 interleave by row; group 0's follow them.
uint16_t RowId(int base, int g, int b) {
  // With base 8, group 3's bit 7 gets 8, group 1's bit 7 gets 10 and group 1's bit 0 gets 31;
  // group 0 then takes 32 to 39. A base thus uses 32 ids, and the bases 8, 40 and 72 must stay at
  // least that far apart.
  return g == 0 ? uint16_t(base + 24 + (7 - b)) : uint16_t(base + 3 * (7 - b) + (3 - g));
}

}  // namespace

KeyboardTestScreen::KeyboardTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : TestScreenFrame<KeyboardTestScreen>(x, y, owner, 3402, 2728, 9), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  auto text = [](int id) { return PegTextThing::LookupString(id); };
  static const int32_t kHeaders[4] = {3094, 3095, 3096, 3098};
  static const wchar_t* const kBits[8] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
  // The two code fields need TT_COPY, as their texts are formatted in local buffers.
  m_KeyCode = Cell(this, ox + 400, oy + 410, ox + 549, oy + 439, L"", 2, kPlain | gui::TT_COPY);
  Cell(this, ox + 250, oy + 410, ox + 399, oy + 439, text(3068), 3, gui::FF_NONE | gui::TJ_RIGHT, kPaleYellow);
  Cell(this, ox + 4, oy + 360, ox + 793, oy + 389, text(3066), 4, kPlain, kPaleYellow);
  m_UpperCode = Cell(this, ox + 400, oy + 310, ox + 549, oy + 339, L"", 5, kPlain | gui::TT_COPY);
  Cell(this, ox + 250, oy + 310, ox + 399, oy + 339, text(3068), 6, gui::FF_NONE | gui::TJ_RIGHT, kPaleYellow);
  Cell(this, ox + 4, oy + 265, ox + 793, oy + 294, text(3067), 7, kPlain, kPaleYellow);
  Cell(this, ox + 4, oy + 5, ox + 793, oy + 34, text(3065), 152, kPlain, kPaleYellow);
  for (int g = 0; g < 4; ++g) {
    // Groups start at 35, 225, 415 and 605, each 160 wide with a gap of 30.
    const int l = ox + 35 + 190 * g;
    Cell(this, l, oy + 40, l + 159, oy + 69, text(kHeaders[g]), uint16_t(156 - g), kThin, kGreen);
    Cell(this, l, oy + 70, l + 39, oy + 89, text(394), uint16_t(151 - g), kThin, kPaleYellow);
    Cell(this, l + 40, oy + 70, l + 79, oy + 89, text(303), uint16_t(147 - g), kThin, kPaleYellow);
    Cell(this, l + 80, oy + 70, l + 119, oy + 89, text(3084), uint16_t(143 - g), kThin, kPaleYellow);
    Cell(this, l + 120, oy + 70, l + 159, oy + 89, text(3127), uint16_t(139 - g), kThin, kPaleYellow);
    for (int b = 0; b < 8; ++b) {
      const int top = oy + 90 + 20 * b;
      Cell(this, l + 40, top, l + 79, top + 19, kBits[b], RowId(72, g, b), kThin, kPaleYellow);
      Cell(this, l + 80, top, l + 119, top + 19, Label(g, b), RowId(40, g, b), kThin);
      m_Value[g][b] = Cell(this, l + 120, top, l + 159, top + 19, L"", RowId(8, g, b), kThin, PegColorRed);
    }
  }
}

bool KeyboardTestScreen::OnKey(int32_t key) {
  // Stored before the result is decided, so F9 and the keys answered with false are recorded
  // alike. Nothing is drawn here.
  m_LastKey = key;
  // F9 is one of the keys under test here, not the close key.
  return key == gui::KEY_F9;
}

void KeyboardTestScreen::Refresh() {
  RefreshPort(18, 0);
  RefreshPort(19, 1);
  RefreshPort(20, 2);
  // The state cells of group 3's other six bits are never written and stay empty and red.
  RefreshPortBits3To4(22, 3);
  ShowKeyCode();
  ShowUpperKeyboardCode();
}

void KeyboardTestScreen::RefreshPort(int32_t byte, int32_t group) { RefreshBits(byte, group, 0, 7); }
void KeyboardTestScreen::RefreshPortBits3To4(int32_t byte, int32_t group) { RefreshBits(byte, group, 3, 4); }

// Only the group is checked. The bit indexes the row directly, so first and last must lie within 0
// to 7, as they do in both callers.
void KeyboardTestScreen::RefreshBits(int32_t byte, int32_t group, int32_t first, int32_t last) {
  if (group < 0 || group > 3) return;
  for (int32_t b = first; b <= last; ++b) {
    const bool on = m_Machine.GetHardwareInputBit(byte, b) != 0;
    PegPrompt* cell = m_Value[group][b];
    cell->SetColor(0, on ? kGreen : PegColorRed);
    cell->DataSet(on ? L"ON" : L"OFF");
    cell->Draw();
  }
}

void KeyboardTestScreen::ShowKeyCode() {
  wchar_t text[16];
  // Until the first key comes in this shows 0, the initial value of m_LastKey. A 32-bit unsigned
  // number has at most 10 digits, so the buffer suffices.
  std::swprintf(text, 16, L"%u", unsigned(m_LastKey));
  m_KeyCode->DataSet(text);
  m_KeyCode->Draw();
}

void KeyboardTestScreen::ShowUpperKeyboardCode() {
  wchar_t text[16];
  // Word 17 is polled like the input bits, so a code that comes and goes between two refreshes is
  // not seen.
  std::swprintf(text, 16, L"%u", unsigned(m_Machine.GetTemporary(17)));
  m_UpperCode->DataSet(text);
  m_UpperCode->Draw();
}
