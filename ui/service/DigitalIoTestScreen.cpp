/*
 * Lays out nine groups of eight bit rows, one for an output port and eight for the two input
 * panels, and lets the soft keys force the chosen bit. Focus on a Set button makes Message record
 * a place on the screen; Force turns that place into a port when a key is pressed. Paging rewrites
 * port and bit numbers at once, while states and force marks are read from the machine on the
 * timer. The changing texts are member buffers or literals, because the widgets point at them.
 */
#include "ui/service/DigitalIoTestScreen.h"

#include <cwchar>

#include "ui/service/ServiceMachine.h"
#include "io/plc/PLC_Module.h"

namespace {

constexpr UCHAR kGreen = 82;
constexpr UCHAR kPaleYellow = 195;
constexpr uint16_t kCell = gui::FF_THIN | gui::TJ_CENTER;

// Widget ids of one group: single ids for the header cells, then a bit 0 id and a step per bit for
// each of the four row widgets.
struct Ids {
  uint16_t header, port, colSet, colBit, colNumber, colValue;
  // The id for bit b is base + step * b. Groups 3 and 4 interleave with step -2: their Set buttons
  // take 257, 255, ... 243 and 256, 254, ... 242.
  int set, setStep, bit, bitStep, number, numberStep, value, valueStep;
};
// Output group, panel A slots 0-3, panel B slots 0-3.
constexpr Ids kIds[DigitalIoTestScreen::kGroups] = {
    {39, 34, 38, 37, 36, 35, 33, -1, 25, -1, 17, -1, 9, -1},
    {335, 343, 334, 331, 332, 333, 322, -1, 306, -1, 314, -1, 330, -1},
    {298, 342, 297, 296, 295, 294, 293, -1, 285, -1, 277, -1, 269, -1},
    {261, 341, 259, 241, 223, 205, 257, -2, 239, -2, 221, -2, 203, -2},
    {260, 340, 258, 240, 222, 204, 256, -2, 238, -2, 220, -2, 202, -2},
    {178, 339, 179, 177, 176, 175, 180, 1, 174, -1, 159, 1, 158, -1},
    {150, 338, 139, 138, 137, 136, 140, 1, 128, 1, 120, 1, 112, 1},
    {149, 337, 111, 110, 109, 108, 100, 1, 99, -1, 91, -1, 83, -1},
    {148, 336, 74, 73, 72, 71, 64, 1, 63, -1, 55, -1, 47, -1},
};
// Group 8's last button leaves the pattern: 64 + 7 would be 71, already the id of that group's
// value header, so it takes 75. Message finds a button by its id, so Set ids must stay distinct
// from one another and from other signalling widgets.
uint16_t SetId(int g, int b) { return g == 8 && b == 7 ? 75 : uint16_t(kIds[g].set + kIds[g].setStep * b); }

// Takes a size where PegRect takes inclusive corners, hence the - 1: left 8 with width 110 ends at
// 117. A negative fill leaves the prompt's default colour.
PegPrompt* Cell(PegThing* parent, int left, int top, int width, int height, const PEGCHAR* text, uint16_t id,
                int fill = -1) {
  auto* p = new PegPrompt(PegRect(left, top, left + width - 1, top + height - 1), text, id, kCell);
  if (fill >= 0) p->SetColor(0, UCHAR(fill));
  parent->Add(p);
  return p;
}

// Both callers pass the same widget as text and cell. The string must outlive the widget's use of
// it, which the literals passed by RefreshGroup do.
void Show(PegTextThing* text, PegThing* cell, const wchar_t* shown, UCHAR fill) {
  cell->SetColor(0, fill);
  text->DataSet(shown);
  cell->Draw();
}

}  // namespace

DigitalIoTestScreen::DigitalIoTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : TestScreenFrame<DigitalIoTestScreen>(x, y, owner, 3422, 2712, 7), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  static const wchar_t* const kBits[8] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
  // Panel A's first button is added last: the window gives it the focus when shown, so that
  // the forcing keys act on input 17 until another button is chosen.
  for (int g : {0, 8, 7, 6, 5, 4, 3, 2, 1}) {
    const bool output = g == 0;
    // Input groups stand in four columns 158 apart, panel A above panel B. Group 7 gets column (7
    // - 1) % 4 = 2, so x is 166 + 316 = 482 and y is 240.
    const int gx = ox + (output ? 8 : 166 + 158 * ((g - 1) % 4));
    const int gy = oy + (output ? 110 : g <= 4 ? 10 : 240);
    const Ids& id = kIds[g];
    Cell(this, gx, gy, 110, 30, PegTextThing::LookupString(output ? 446 : 3091), id.header, kGreen);
    m_Port[g] = Cell(this, gx + 110, gy, 40, 30, L"", id.port, kGreen);
    Cell(this, gx, gy + 30, 40, 20, PegTextThing::LookupString(394), id.colSet, kPaleYellow);
    Cell(this, gx + 40, gy + 30, 40, 20, PegTextThing::LookupString(303), id.colBit, kPaleYellow);
    Cell(this, gx + 80, gy + 30, 30, 20, PegTextThing::LookupString(output ? 3085 : 3083), id.colNumber, kPaleYellow);
    Cell(this, gx + 110, gy + 30, 40, 20, PegTextThing::LookupString(3127), id.colValue, kPaleYellow);
    // Running down to bit 0 makes that button the last one added in its group, which the focus
    // rule above needs for group 1.
    for (int b = 7; b >= 0; --b) {
      const int ry = gy + 50 + 20 * b;
      Row& row = m_Rows[g][b];
      row.set = new PegTextButton(PegRect(gx, ry, gx + 39, ry + 19), L"", SetId(g, b), gui::AF_ENABLED | gui::TJ_CENTER);
      // Message learns the selection from this focus signal; without it the forcing keys would
      // stay on the initial bit.
      row.set->SetSignalsOn(uint16_t(1u << gui::SIGNAL_FOCUS));
      Add(row.set);
      Cell(this, gx + 40, ry, 40, 20, kBits[b], uint16_t(id.bit + id.bitStep * b), kPaleYellow);
      row.number = Cell(this, gx + 80, ry, 30, 20, L"", uint16_t(id.number + id.numberStep * b));
      row.value = Cell(this, gx + 110, ry, 40, 20, L"", uint16_t(id.value + id.valueStep * b), PegColorRed);
    }
  }
  Cell(this, ox + 56, oy + 10, 110, 30, L"Input A", 345, kGreen);
  Cell(this, ox + 56, oy + 420, 110, 30, L"Input B", 344, kGreen);
  // Fills in port and bit numbers only; the state cells stay blank and red until the first timer
  // tick.
  ShowPanel(1, m_FirstPortA);
  ShowPanel(5, m_FirstPortB);
  ShowOutputPortNumber(m_OutputPort);
  ShowOutputNumbers();
}

SIGNED DigitalIoTestScreen::Message(const PegMessage& mesg) {
  if (gui::IsSignal(mesg.wType) && (mesg.wType - gui::MSG_SIGNAL_FIRST) % 16 == gui::SIGNAL_FOCUS) {
    const int id = (mesg.wType - gui::MSG_SIGNAL_FIRST) / 16;
    for (int g = 0; g < kGroups; ++g)
      for (int b = 0; b < 8; ++b) {
        // Searches the same id table that built the buttons. Id 102 is group 7, bit 2, which gives
        // panel B, slot 2; with m_FirstPortB at 6 that is port 8. An id that matches no Set button
        // falls through to the frame.
        if (SetId(g, b) != id) continue;
        if (g == 0) {
          m_OutputBit = b;
          m_OutputSelected = true;
        } else {
          m_InputSlot = (g - 1) % 4;
          m_InputBit = b;
          m_PanelB = g >= 5;
          m_OutputSelected = false;
        }
        return 0;
      }
  }
  return TestScreenFrame<DigitalIoTestScreen>::Message(mesg);
}

void DigitalIoTestScreen::Draw() {
  BeginDraw();
  PegWindow::Draw();
  ShowOutputPortNumber(m_OutputPort);
  ShowOutputNumbers();
  EndDraw();
}

void DigitalIoTestScreen::OnTimer(uint16_t id) {
  // 7 is the timer id handed to the frame in the constructor; the two must agree or the states
  // stop updating.
  if (id != 7) return;
  RefreshInputs();
  RefreshOutputs();
}

bool DigitalIoTestScreen::OnKey(int32_t key) {
  switch (key) {
    case gui::KEY_F1: ForceSelectedTo0(); return true;
    case gui::KEY_F1 + 1: ForceSelectedTo1(); return true;
    case gui::KEY_F1 + 2: ReleaseSelected(); return true;
    case gui::KEY_F1 + 3: ReleaseAllForcing(); return true;
    case gui::KEY_F1 + 4:
    case gui::KEY_PAGE_DOWN: NextOutputPort(); return true;
    case gui::KEY_F1 + 5:
    case gui::KEY_PAGE_UP: PreviousOutputPort(); return true;
    case gui::KEY_F1 + 6: NextInputPortsA(); return true;
    case gui::KEY_F1 + 7: NextInputPortsB(); return true;
    default: return false;
  }
}

// An enable of 1 forces the selected bit to value, and 0 releases it. Releasing passes through the
// same selection, so it acts on the port shown now, even if the bit was forced while another port
// was on display.
void DigitalIoTestScreen::Force(int32_t enable, int32_t value) {
  ServiceMachine& plc = m_Machine;
  if (m_OutputSelected) {
    plc.ForceOutputBit(enable, m_OutputPort, m_OutputBit, value);
    return;
  }
  // The selection is a place on the screen: the port is whatever that place shows now.
  const int32_t port = (m_PanelB ? m_FirstPortB : m_FirstPortA) + m_InputSlot;
  // Paging keeps the panels within ports 2-17, so this test holds for the ports they show; it
  // guards the range if the paging limits change.
  if (IsForceableInputPort(port)) plc.ForceInputBit(enable, port, m_InputBit, value);
}

void DigitalIoTestScreen::ForceSelectedTo0() { Force(1, 0); }
void DigitalIoTestScreen::ForceSelectedTo1() { Force(1, 1); }
void DigitalIoTestScreen::ReleaseSelected() { Force(0, 0); }

void DigitalIoTestScreen::ReleaseAllForcing() {
  ServiceMachine& plc = m_Machine;
  // Covers the whole forceable range, not just the ports on display: 16 input ports and 20 output
  // ports of 8 bits, 288 calls in all. The F marks go at the next timer tick.
  for (int32_t port = 2; port <= 17; ++port)
    for (int32_t bit = 0; bit < 8; ++bit) plc.ForceInputBit(0, port, bit, 0);
  for (int32_t port = 0; port < 20; ++port)
    for (int32_t bit = 0; bit < 8; ++bit) plc.ForceOutputBit(0, port, bit, 0);
}

void DigitalIoTestScreen::NextOutputPort() {
  // Stays at 19 instead of wrapping, as PreviousOutputPort stays at 0. m_OutputBit is kept, so a
  // selected output row now means the same bit of the new port.
  if (++m_OutputPort == 20) m_OutputPort = 19;
  ShowOutputPortNumber(m_OutputPort);
  ShowOutputNumbers();
}

void DigitalIoTestScreen::PreviousOutputPort() {
  if (--m_OutputPort == -1) m_OutputPort = 0;
  ShowOutputPortNumber(m_OutputPort);
  ShowOutputNumbers();
}

// A panel's input ports four on, back to 2..6 past port 18.
void DigitalIoTestScreen::NextInputPorts(int32_t& first, int32_t& end, int32_t panel) {
  // end is one past the last port shown and must stay first + 4. It runs 6, 10, 14, 18; at 18 the
  // next would be 22, so the panel returns to ports 2-5. The panels page independently and may
  // show the same ports.
  if (end + 4 > 18) {
    first = 2;
    end = 6;
  } else {
    first += 4;
    end += 4;
  }
  ShowPanel(panel, first);
}

void DigitalIoTestScreen::NextInputPortsA() { NextInputPorts(m_FirstPortA, m_EndPortA, 1); }

void DigitalIoTestScreen::NextInputPortsB() { NextInputPorts(m_FirstPortB, m_EndPortB, 5); }

void DigitalIoTestScreen::ShowOutputPortNumber(int32_t port) {
  std::swprintf(m_PortText[0], 8, L"%ld", long(port));
  m_Port[0]->DataSet(m_PortText[0]);
  m_Port[0]->Draw();
}

void DigitalIoTestScreen::ShowOutputNumbers() {
  for (int b = 0; b < 8; ++b) {
    // Numbers count from 1 over all ports: port 0 shows 1-8 and port 19 shows 153-160, well within
    // the 8 characters of the buffer.
    std::swprintf(m_NumberText[0][b], 8, L"%ld", long(8 * m_OutputPort + b + 1));
    m_Rows[0][b].number->DataSet(m_NumberText[0][b]);
    m_Rows[0][b].number->Draw();
  }
}

// firstGroup is 1 for panel A and 5 for panel B, and the four groups from there show four
// consecutive ports. Only the numbers change here; until the next timer tick the rows keep the
// states of the ports shown before.
void DigitalIoTestScreen::ShowPanel(int firstGroup, int32_t firstPort) {
  for (int k = 0; k < 4; ++k) {
    const int g = firstGroup + k;
    const int32_t port = firstPort + k;
    std::swprintf(m_PortText[g], 8, L"%ld", long(port));
    m_Port[g]->DataSet(m_PortText[g]);
    m_Port[g]->Draw();
    for (int b = 0; b < 8; ++b) {
      // Port 2, bit 0 gives 8 * 2 + 0 + 1 = 17, the lowest input number on the screen; port 17,
      // bit 7 gives 144.
      std::swprintf(m_NumberText[g][b], 8, L"%ld", long(8 * port + b + 1));
      m_Rows[g][b].number->DataSet(m_NumberText[g][b]);
      m_Rows[g][b].number->Draw();
    }
  }
}

void DigitalIoTestScreen::RefreshGroup(int group, int32_t port, bool output) {
  ServiceMachine& plc = m_Machine;
  for (int32_t b = 0; b < 8; ++b) {
    Row& row = m_Rows[group][b];
    // State and force mark are read separately, so a bit can show ON with or without F. For
    // outputs the state comes from GetPhysicalOutputBit.
    const bool on = (output ? plc.GetPhysicalOutputBit(port, b) : plc.GetInputBit(port, b)) != 0;
    Show(row.value, row.value, on ? L"ON" : L"OFF", on ? kGreen : PegColorRed);
    const bool forced = (output ? plc.GetOutputForce(port, b) : plc.IsInputForced(port, b)) != 0;
    Show(row.set, row.set, forced ? L"F" : L"", forced ? PegColorYellow : PegColorLightGray);
  }
}

void DigitalIoTestScreen::RefreshInputs() {
  for (int k = 0; k < 4; ++k) RefreshGroup(1 + k, m_FirstPortA + k, false);
  for (int k = 0; k < 4; ++k) RefreshGroup(5 + k, m_FirstPortB + k, false);
}

void DigitalIoTestScreen::RefreshOutputs() { RefreshGroup(0, m_OutputPort, true); }
