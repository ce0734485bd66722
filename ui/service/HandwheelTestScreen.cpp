/*
 * The constructor places four counter cells on the right and has BuildPort draw a grid for each of
 * the two input ports; only the cells that change are kept, in m_Count and m_State. Refresh then
 * polls the machine, first the input bits and then the counters, and rewrites those cells.
 * ShowInputByte is ShowInputBits over a whole byte. The changing cells carry TT_COPY because their
 * texts can come from local buffers.
 */
#include "ui/service/HandwheelTestScreen.h"

#include <cwchar>

#include "ui/service/ServiceMachine.h"
#include "io/plc/PLC_Module.h"

namespace {

constexpr uint16_t kCell = gui::FF_THIN | gui::TJ_CENTER;
constexpr UCHAR kGreen = 82, kPaleYellow = 195, kSelector = 81, kPulse = 224;

// The counters' words: handwheel 1 is the remote unit's, 2-4 are the programs'.
constexpr int32_t kWheelWord[4] = {PLC_U_HANDWHEEL1, PLC_U_HANDWHEEL2, PLC_U_HANDWHEEL2 + 1, PLC_U_HANDWHEEL2 + 2};

// One row's text in the label column, indexed in kLabels by port and bit.
struct Label {
  const wchar_t* text;
  UCHAR color;  // PegColorNone: the prompt's own
};
// What each input carries: port 0 the pulse inputs, the emergency and the step selector, port 1
// (bits 4-7) the axis selector.
constexpr Label kLabels[2][8] = {
    {{L"1", kPulse}, {L"2", kPulse}, {L"3", kPulse}, {L"4", kPulse},
     {L"EMG", PegColorNone}, {L"1", kSelector}, {L"10", kSelector}, {L"100", kSelector}},
    {{L"", PegColorNone}, {L"", PegColorNone}, {L"", PegColorNone}, {L"", PegColorNone},
     {L"X", PegColorNone}, {L"Y", PegColorNone}, {L"Z", PegColorNone}, {L"5", PegColorNone}},
};
constexpr const wchar_t* kBitNumber[8] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};

}  // namespace

HandwheelTestScreen::HandwheelTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : TestScreenFrame<HandwheelTestScreen>(x, y, owner, 3427, 3658, 11), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  for (int n = 0; n < 4; ++n) {
    // Each counter takes a block of 100: a caption 30 high with the count directly below. Wheel 1
    // has its caption at 150 to 179 and its count at 180 to 209. The caption texts are consecutive
    // from 3188.
    const int top = 50 + 100 * n;
    auto* caption = new PegPrompt(PegRect(ox + 500, oy + top, ox + 699, oy + top + 29),
                                  PegTextThing::LookupString(3188 + n), 0, kCell);
    caption->SetColor(0, kGreen);
    Add(caption);
    m_Count[n] = new PegPrompt(PegRect(ox + 500, oy + top + 30, ox + 699, oy + top + 59), L"", 0,
                               kCell | gui::TT_COPY);
    m_Count[n]->SetFont(&Font13);
    Add(m_Count[n]);
  }
  BuildPort(0);
  BuildPort(1);
  // Sits in the label column of port 0's grid, directly below the row of bit 7, which ends at 259.
  // It has the colour of the step selector's labels above it.
  auto* sel = new PegPrompt(PegRect(ox + 120, oy + 260, ox + 159, oy + 279), PegTextThing::LookupString(3087), 0,
                            kCell);
  sel->SetColor(0, kSelector);
  Add(sel);
}

// A port's grid: title, the headers "Set", "Bit", the label column's header and "Val", and a
// row of bit number, label and state per bit. The "Set" column holds nothing.
void HandwheelTestScreen::BuildPort(int port) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  // A grid is four columns of 40 wide, so port 0 covers 40 to 199 and port 1 covers 230 to 389.
  const int left = port ? 230 : 40;
  // Takes a width and a height and turns them into the inclusive corners PegRect wants, hence the
  // - 1. It returns the prompt so that the state cells can be kept.
  auto add = [&](int x, int top, int width, int height, const wchar_t* text, UCHAR color, uint16_t style) {
    auto* p = new PegPrompt(PegRect(ox + x, oy + top, ox + x + width - 1, oy + top + height - 1), text, 0, style);
    if (color != PegColorNone) p->SetColor(0, color);
    Add(p);
    return p;
  };
  add(left, 50, 160, 30, PegTextThing::LookupString(port ? 3093 : 3092), kGreen, kCell);
  add(left, 80, 40, 20, PegTextThing::LookupString(394), kPaleYellow, kCell);
  add(left + 40, 80, 40, 20, PegTextThing::LookupString(303), kPaleYellow, kCell);
  add(left + 80, 80, 40, 20, PegTextThing::LookupString(port ? 3087 : 3086), port ? kPaleYellow : kPulse, kCell);
  add(left + 120, 80, 40, 20, PegTextThing::LookupString(3127), kPaleYellow, kCell);
  for (int bit = 0; bit < 8; ++bit) {
    const int top = 100 + 20 * bit;
    add(left + 40, top, 40, 20, kBitNumber[bit], kPaleYellow, kCell);
    add(left + 80, top, 40, 20, kLabels[port][bit].text, kLabels[port][bit].color, kCell);
    // The cell starts empty and red; it gets a text only when ShowInputBits covers its bit.
    m_State[port][bit] = add(left + 120, top, 40, 20, L"", PegColorRed, kCell | gui::TT_COPY);
  }
}

void HandwheelTestScreen::Refresh() {
  ShowInputByte(0, 0);
  // Only bits 4 to 7 are read, so the state cells of port 1's bits 0 to 3 stay empty and red.
  ShowInputBits(1, 1, 4, 7);
  for (int32_t wheel = 0; wheel < 4; ++wheel) ShowWheelCount(wheel);
}

void HandwheelTestScreen::ShowInputByte(int32_t byte, int32_t port) { ShowInputBits(byte, port, 0, 7); }

void HandwheelTestScreen::ShowInputBits(int32_t byte, int32_t port, int32_t first, int32_t last) {
  if (port != 0 && port != 1) return;
  // The range is clamped to the eight rows: 4 to 7 runs as given, -2 to 12 runs as 0 to 7. The
  // byte number is passed on unchecked.
  for (int32_t bit = first < 0 ? 0 : first; bit <= last && bit < 8; ++bit) {
    const bool on = m_Machine.GetHardwareInputBit(byte, bit) != 0;
    PegPrompt* cell = m_State[port][bit];
    // Text and colour are both set before the single Draw, so the cell is never painted with the
    // new text on the old colour.
    cell->DataSet(on ? L"ON" : L"OFF");
    cell->SetColor(0, on ? kGreen : PegColorRed);
    cell->Draw();
  }
}

void HandwheelTestScreen::ShowWheelCount(int32_t wheel) {
  // The number indexes both kWheelWord and m_Count, which have four entries each.
  if (wheel < 0 || wheel > 3) return;
  wchar_t text[16];
  std::swprintf(text, 16, L"%ld", long(m_Machine.GetTemporary(kWheelWord[wheel])));
  m_Count[wheel]->DataSet(text);
  m_Count[wheel]->Draw();
}
