/*
 * Draws and drives an eight-row bit table whose text ids, widget ids, page count and bit access
 * come from a BitScreenLook, so that one template serves both screens. The constructor lays out
 * the widgets with empty number, value and page cells, and Refresh fills them from m_Page. A focus
 * signal from a Set button stores its row in m_Selected; a click or F1 flips that row's bit on the
 * machine. Paging and toggling change state without drawing, so the cells follow when Refresh next
 * runs.
 */
#include "ui/service/BitTestScreens.h"

#include <cwchar>

#include "io/plc/PLC_Module.h"

namespace {

constexpr UCHAR kGreen = 82;
constexpr UCHAR kRed = 9;
constexpr UCHAR kPaleYellow = 195;
// TT_COPY makes a prompt keep its own copy of its text. ShowPageNumber and ShowNumbers depend on
// it, because they pass buffers that end with the call.
constexpr uint16_t kCell = gui::FF_THIN | gui::TJ_CENTER | gui::TT_COPY;

PegPrompt* Cell(PegThing* parent, int left, int top, int right, int bottom, const PEGCHAR* text, uint16_t id,
                UCHAR fill) {
  auto* p = new PegPrompt(PegRect(left, top, right, bottom), text, id, kCell);
  p->SetColor(0, fill);
  parent->Add(p);
  return p;
}

void Show(PegPrompt* cell, const wchar_t* text) {
  cell->DataSet(text);
  cell->Draw();
}

// The screen keeps a reference to its table, so the table must outlive it; at namespace scope it
// does. The lambdas capture nothing, which lets them convert to the plain function pointers get
// and set. 50 pages of 8 bits give F1 to F400.
const BitScreenLook kFlag{3419, 1941, 13, 50, 392, 0, 33, 34, 35, 36, 37, 38,
                          [](ServiceMachine& plc, int32_t byte, int32_t bit) { return plc.GetFlagBit(byte, bit); },
                          [](ServiceMachine& plc, int32_t byte, int32_t bit, int32_t v) { plc.SetFlagBit(byte, bit, v); }};
const BitScreenLook kFmd{3420, 1949, 14, 3, 393, 1, 34, 36, 35, 37, 38, 39,
                         [](ServiceMachine& plc, int32_t byte, int32_t bit) { return plc.GetFmdBit(byte, bit); },
                         [](ServiceMachine& plc, int32_t byte, int32_t bit, int32_t v) { plc.SetFmdBit(byte, bit, v); }};

}  // namespace

template <class Kind>
BitTestScreen<Kind>::BitTestScreen(int x, int y, PegThing* owner, const BitScreenLook& look,
                                   ServiceMachine& machine)
    : TestScreenFrame<Kind>(x, y, owner, look.title, look.firstKey, look.timerId),
      m_Machine(machine),
      m_Look(look) {
  const int left = this->mReal.wLeft, top = this->mReal.wTop;
  const uint16_t o = look.idOffset;
  auto rowTop = [&](int r) { return top + 170 + 20 * r; };
  for (int r = 7; r >= 0; --r)
    m_Value[r] = Cell(this, left + 440, rowTop(r), left + 479, rowTop(r) + 19, L"", uint16_t(8 - r + o), kRed);
  static const wchar_t* const kBits[8] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
  for (int r = 7; r >= 0; --r)
    Cell(this, left + 400, rowTop(r), left + 439, rowTop(r) + 19, kBits[r], uint16_t(16 - r + o), PegColorWhite);
  for (int r = 7; r >= 0; --r)
    m_Number[r] = Cell(this, left + 360, rowTop(r), left + 399, rowTop(r) + 19, L"", uint16_t(24 - r + o), kPaleYellow);
  // Ids run against the rows: row 0 gets 32 + o and row 7 gets 25 + o. Message inverts this
  // formula, so the two must change together.
  for (int r = 7; r >= 0; --r) {
    m_Set[r] = new PegTextButton(PegRect(left + 320, rowTop(r), left + 359, rowTop(r) + 19), L"", uint16_t(32 - r + o));
    // The row of the button that had the focus last is the one "Set bit" toggles.
    m_Set[r]->SetSignalsOn(uint16_t(1u << gui::SIGNAL_FOCUS));
    this->Add(m_Set[r]);
  }
  Cell(this, left + 440, top + 150, left + 479, top + 169, PegTextThing::LookupString(3127), look.valId, kPaleYellow);
  Cell(this, left + 360, top + 150, left + 399, top + 169, PegTextThing::LookupString(3567), look.numberId, kPaleYellow);
  Cell(this, left + 400, top + 150, left + 439, top + 169, PegTextThing::LookupString(303), look.bitId, kPaleYellow);
  Cell(this, left + 320, top + 150, left + 359, top + 169, PegTextThing::LookupString(394), look.setId, kPaleYellow);
  m_PageCell = Cell(this, left + 440, top + 120, left + 479, top + 149, L"", look.pageId, kGreen);
  Cell(this, left + 320, top + 120, left + 439, top + 149, PegTextThing::LookupString(look.caption), look.captionId,
       kGreen);
}

template <class Kind>
SIGNED BitTestScreen<Kind>::Message(const PegMessage& mesg) {
  if (gui::IsSignal(mesg.wType)) {
    // Counted from MSG_SIGNAL_FIRST, a signal's message number is the widget id times 16 plus the
    // signal.
    const int id = (mesg.wType - gui::MSG_SIGNAL_FIRST) / 16;
    const int signal = (mesg.wType - gui::MSG_SIGNAL_FIRST) % 16;
    // On the FMD screen, with offset 1, id 30 gives 32 + 1 - 30 = row 3. Ids of other widgets give
    // a row outside 0-7 and go on to the frame.
    const int row = 32 + m_Look.idOffset - id;
    if (row >= 0 && row < 8) {
      if (signal == gui::SIGNAL_FOCUS) m_Selected = row;
      if (signal == gui::SIGNAL_CLICKED) ToggleSelectedBit();
      return 0;
    }
  }
  return TestScreenFrame<Kind>::Message(mesg);
}

template <class Kind>
bool BitTestScreen<Kind>::OnKey(int32_t key) {
  switch (key) {
    case gui::KEY_PAGE_DOWN:
      NextPage();
      return true;
    case gui::KEY_PAGE_UP:
      PreviousPage();
      return true;
    case gui::KEY_F1:
      ToggleSelectedBit();
      return true;
    default:
      return false;
  }
}

template <class Kind>
void BitTestScreen<Kind>::Refresh() {
  RefreshValues();
  ShowPageNumber();
  ShowNumbers();
}

template <class Kind>
void BitTestScreen<Kind>::RefreshValues() {
  for (int r = 0; r < 8; ++r) {
    const bool on = m_Look.get(m_Machine, m_Page, r) != 0;
    m_Value[r]->SetColor(0, on ? kGreen : kRed);
    Show(m_Value[r], on ? L"ON" : L"OFF");
  }
}

template <class Kind>
void BitTestScreen<Kind>::ShowPageNumber() {
  wchar_t text[16];
  std::swprintf(text, 16, L"%ld", long(m_Page));
  Show(m_PageCell, text);
}

template <class Kind>
void BitTestScreen<Kind>::ShowNumbers() {
  for (int r = 0; r < 8; ++r) {
    wchar_t text[16];
    // Bit numbers count from 1 across the pages: page 2, row 3 shows 8 * 2 + 3 + 1 = 20.
    std::swprintf(text, 16, L"%ld", long(8 * m_Page + r + 1));
    Show(m_Number[r], text);
  }
}

template <class Kind>
void BitTestScreen<Kind>::ToggleSelectedBit() {
  if (m_Selected < 0 || m_Selected > 7) return;
  // The new value comes from the bit as the machine holds it now, not from the ON or OFF in the
  // cell, which may be older.
  m_Look.set(m_Machine, m_Page, m_Selected,
             m_Look.get(m_Machine, m_Page, m_Selected) == 0 ? 1 : 0);
}

template <class Kind>
void BitTestScreen<Kind>::NextPage() {
  // Stops at the last page (49 for flags, 2 for FMD) without wrapping. m_Selected stays, so the
  // same row then acts on the new byte.
  if (m_Page + 1 < m_Look.pages) ++m_Page;
}

template <class Kind>
void BitTestScreen<Kind>::PreviousPage() {
  if (m_Page - 1 >= 0) --m_Page;
}

// The template's members are defined in this .cpp, so both kinds are instantiated here for other
// translation units to link against.
template class BitTestScreen<FlagTestScreen>;
template class BitTestScreen<FmdTestScreen>;

FlagTestScreen::FlagTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : BitTestScreen<FlagTestScreen>(x, y, owner, kFlag, machine) {}
FmdTestScreen::FmdTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : BitTestScreen<FmdTestScreen>(x, y, owner, kFmd, machine) {}
