/*
 * Shows three groups of eight input bits, built from kGroups, and keeps the state cells in m_Value
 * by group and bit. Refresh assigns input bytes 1, 21 and 22 to groups 0, 1 and 2 and reads just
 * the bits that have a label in kGroups. The other state cells stay empty and red as they were
 * built.
 */
#include "ui/service/JogTestScreen.h"

#include "ui/service/ServiceMachine.h"
#include "io/plc/PLC_Module.h"

namespace {

constexpr UCHAR kGreen = 82;
constexpr UCHAR kPaleYellow = 195;

// The labels are indexed by bit number; an empty one belongs to a bit that Refresh does not read.
struct Group {
  int32_t header, labelHeader;
  const wchar_t* labels[8];
};
const Group kGroups[3] = {
    {3093, 3087, {L"0", L"1", L"2", L"3", L"", L"", L"", L""}},
    {3097, 3086, {L"X+", L"X-", L"Y+", L"Y-", L"Z+", L"Z-", L"STR", L"STP"}},
    {3098, 3086, {L"4+", L"4-", L"Rap", L"", L"", L"", L"", L""}},
};

// Turns width and height into inclusive corners. A negative fill leaves the prompt its own colour.
PegPrompt* Cell(PegThing* parent, int left, int top, int width, int height, const PEGCHAR* text, uint16_t id,
                int fill = -1) {
  auto* p = new PegPrompt(PegRect(left, top, left + width - 1, top + height - 1), text, id,
                          gui::FF_THIN | gui::TJ_CENTER);
  if (fill >= 0) p->SetColor(0, UCHAR(fill));
  parent->Add(p);
  return p;
}

}  // namespace

JogTestScreen::JogTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine) : TestScreenFrame<JogTestScreen>(x, y, owner, 3401, 2720, 8), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  static const wchar_t* const kBits[8] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
  for (int g = 0; g < 3; ++g) {
    // Groups start at 80, 320 and 560 and are 160 wide, which leaves 80 between them.
    const int left = ox + 80 + 240 * g;
    const Group& group = kGroups[g];
    Cell(this, left, oy + 40, 160, 30, PegTextThing::LookupString(group.header), uint16_t(88 - g), kGreen);
    Cell(this, left, oy + 70, 40, 20, PegTextThing::LookupString(394), uint16_t(83 + g), kPaleYellow);
    Cell(this, left + 40, oy + 70, 40, 20, PegTextThing::LookupString(303), uint16_t(80 + g), kPaleYellow);
    Cell(this, left + 80, oy + 70, 40, 20, PegTextThing::LookupString(group.labelHeader), uint16_t(77 + g),
         kPaleYellow);
    Cell(this, left + 120, oy + 70, 40, 20, PegTextThing::LookupString(3127), uint16_t(74 + g), kPaleYellow);
    for (int b = 0; b < 8; ++b) {
      const int top = oy + 90 + 20 * b;
      // Ids fall as the bit number rises: group 1, bit 2 has slot 8 + 5 = 13 and so the ids 63, 39
      // and 15. With 24 slots the three id ranges are 2 to 25, 26 to 49 and 50 to 73, just below
      // the header ids from 74 on.
      const int slot = 8 * g + (7 - b);
      Cell(this, left + 40, top, 40, 20, kBits[b], uint16_t(50 + slot), kPaleYellow);
      Cell(this, left + 80, top, 40, 20, group.labels[b], uint16_t(26 + slot));
      m_Value[g][b] = Cell(this, left + 120, top, 40, 20, L"", uint16_t(2 + slot), PegColorRed);
    }
  }
}

void JogTestScreen::Refresh() {
  RefreshPortBits(1, 0, 0, 3);
  RefreshPort(21, 1);
  RefreshPortBits(22, 2, 0, 2);
}

void JogTestScreen::RefreshPortBits(int32_t byte, int32_t group, int32_t first, int32_t last) {
  if (group < 0 || group > 2) return;
  for (int32_t b = first; b <= last; ++b) {
    // Bits outside the row are skipped, so a range that is too wide still shows its valid part.
    if (b < 0 || b > 7) continue;
    const bool on = m_Machine.GetHardwareInputBit(byte, b) != 0;
    PegPrompt* cell = m_Value[group][b];
    cell->SetColor(0, on ? kGreen : PegColorRed);
    cell->DataSet(on ? L"ON" : L"OFF");
    cell->Draw();
  }
}
