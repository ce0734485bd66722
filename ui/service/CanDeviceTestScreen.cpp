/*
 * Shows a snapshot of the CAN node table as list rows and, beneath it, a block of three values for
 * each of two buses. The constructor creates the headers, the empty list and the bus cells; OnShow
 * then adds the rows and fills the block. From then on Refresh copies the node table anew,
 * rewrites the existing rows and reads the bus values again. F1 clears the recorded maxima on the
 * machine and leaves the cells to the next Refresh.
 */
#include "ui/service/CanDeviceTestScreen.h"

#include <cwchar>

#include "core/params/ParamSource.h"
#include "ui/service/ServiceMachine.h"
#include "core/params/CanParams.h"
#include "io/can/CAN_Module.h"
#include "io/plc/PLC_Module.h"
#include "platform/gui/PegVertList.h"
#include "ui/widgets/TableRows.h"

namespace {

// One table column: its x range relative to the window and its two header lines with their widget
// ids. The ids follow no regular step (20 stands between 18 and 17), so they are listed.
struct HeaderColumn {
  int left, right;
  const wchar_t *upper, *lower;
  uint16_t upperId, lowerId;
};
constexpr HeaderColumn kHeaders[12] = {
    {12, 81, L"Device", L"Number", 23, 36}, {82, 131, L"CAN", L"Nr.", 22, 35},
    {132, 181, L"ID.", L"Nr.", 21, 34},     {182, 251, L"HW", L"Version", 19, 33},
    {252, 321, L"SW", L"Version", 18, 32},  {322, 391, L"Data", L"Type", 20, 31},
    {392, 441, L"Telex", L"TX", 17, 30},    {442, 491, L"Telex", L"RX", 16, 29},
    {492, 561, L"Act.", L"us TX", 15, 28},  {562, 631, L"Act.", L"us RX", 14, 27},
    {632, 701, L"Max", L"us TX", 13, 26},   {702, 771, L"Max", L"us RX", 12, 25},
};

// Bus block: the columns' x, their header text ids and widget ids, and the value cells' ids.
constexpr int kBusLeft[3] = {205, 365, 525};
constexpr int32_t kBusHeader[3] = {3154, 3155, 3156};
constexpr uint16_t kBusHeaderId[3] = {11, 10, 9};
// First index the bus, second the value. The id 37 of CAN 1's time-out cell lies outside the run 6
// to 2, so a formula cannot replace the table.
constexpr uint16_t kBusValueId[2][3] = {{6, 37, 5}, {4, 3, 2}};

// The maximum receive time-out of each bus: the word after its silence time.
int32_t MaxSilenceWord(int bus) { return PLC_U_SILENCE_BUS0 + 1 + 2 * bus; }

// The texts of one row, cell 1 first.
void ShowNode(CanStationRow* row, int index, const CanNode& n, bool suffix) {
  // The %f formats take doubles, which is why counts and ids are converted too. The width is a
  // minimum filled with zeros, not a limit: under %04.0f, 37 reads 0037 and 12345 stays 12345.
  static constexpr const wchar_t* kFormat[12] = {L"%02.0f", L"%02.0f", L"%03.0f", L"%04.0f", L"%04.0f", L"%02.0f",
                                                 L"%02.0f", L"%02.0f", L"%04.0f", L"%04.0f", L"%04.0f", L"%04.0f"};
  // The order is that of kHeaders. n.bus counts from 0 but is shown from 1, to match the CAN 1 and
  // CAN 2 labels below the list.
  const double value[12] = {double(index),       double(n.bus) + 1.0,        double(n.baseId),
                            double(n.hwVersion), double(n.swVersion),        double(n.dataKind),
                            double(n.txCount),   double(n.rxCount),          double(n.times[CAN_TIME_TX]),
                            double(n.times[CAN_TIME_RX]), double(n.times[CAN_TIME_TX_MAX]),
                            double(n.times[CAN_TIME_RX_MAX])};
  for (int k = 0; k < 12; ++k) {
    wchar_t text[48];
    std::swprintf(text, 48, kFormat[k], value[k]);
    // Only the device number gets a mark, and unitFlag wins over linkedFlag: node 3 with both at 1
    // reads 03-F.
    if (k == 0 && suffix) std::wcscat(text, n.unitFlag == 1 ? L"-F" : n.linkedFlag == 1 ? L"-L" : L"");
    row->SetText(k + 1, text);
  }
}

}  // namespace

CanDeviceTestScreen::CanDeviceTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : TestScreenFrame<CanDeviceTestScreen>(x, y, owner, 3417, 3523, 18), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  auto cell = [&](int left, int top, int right, int bottom, const wchar_t* text, uint16_t id, uint16_t style,
                  UCHAR color) {
    auto* p = new PegPrompt(PegRect(ox + left, oy + top, ox + right, oy + bottom), text, id, style);
    if (color != PegColorNone) p->SetColor(0, color);
    p->SetFont(&Font13);
    Add(p);
    return p;
  };
  constexpr uint16_t kHeader = gui::FF_NONE | gui::TJ_CENTER;
  constexpr uint16_t kFramed = gui::FF_THIN | gui::TJ_CENTER;
  for (int c = 0; c < 12; ++c) {
    const HeaderColumn& h = kHeaders[c];
    const UCHAR color = c % 2 ? 194 : 82;
    cell(h.left, 20, h.right, 49, h.upper, h.upperId, kHeader, color);
    cell(h.left, 50, h.right, 79, h.lower, h.lowerId, kHeader, color);
  }
  m_List = new PegVertList(PegRect(ox + 11, oy + 80, ox + 789, oy + 349), 24, gui::FF_THIN);
  m_List->SetScrollMode(1);
  Add(m_List);
  for (int v = 0; v < 3; ++v)
    cell(kBusLeft[v], 360, kBusLeft[v] + 159, 389, PegTextThing::LookupString(kBusHeader[v]), kBusHeaderId[v],
         kFramed, 82);
  cell(135, 390, 204, 419, L"CAN 1", 8, kFramed, 195);
  cell(135, 425, 204, 454, L"CAN 2", 7, kFramed, 195);
  for (int bus = 0; bus < 2; ++bus)
    for (int v = 0; v < 3; ++v) {
      const int top = bus ? 425 : 390;
      // Without TT_COPY in its style the cell keeps pointing at this member buffer, which
      // therefore has to last as long as the cell.
      m_BusCell[bus][v] = cell(kBusLeft[v], top, kBusLeft[v] + 159, top + 29, m_BusText[bus][v],
                               kBusValueId[bus][v], kFramed, PegColorWhite);
    }
}

void CanDeviceTestScreen::OnShow() {
  BuildStationRows();
  RefreshBusValues();
}

// Each call appends new rows to the list and points m_Rows at them, so this belongs to showing the
// screen and not to Refresh. m_Rows has six places, which CAN_NODES must not exceed. The rows
// start without -F or -L; the first Refresh adds those.
void CanDeviceTestScreen::BuildStationRows() {
  CanNode nodes[CAN_NODES];
  m_Machine.CopyCanNodes(nodes);
  for (int i = 0; i < CAN_NODES; ++i) {
    auto* row = new CanStationRow(uint16_t(i));
    ShowNode(row, i, nodes[i], false);
    m_List->AddToEnd(row);
    m_Rows[i] = row;
  }
  m_List->SetSelected(0);
}

void CanDeviceTestScreen::ShowRows(bool suffix) {
  CanNode nodes[CAN_NODES];
  m_Machine.CopyCanNodes(nodes);
  for (int i = 0; i < CAN_NODES; ++i) {
    // A place is null until BuildStationRows has run, so an earlier refresh passes over it.
    if (!m_Rows[i]) continue;
    ShowNode(m_Rows[i], i, nodes[i], suffix);
    m_Rows[i]->Refresh();
  }
}

void CanDeviceTestScreen::Refresh() {
  ShowRows(true);
  RefreshBusValues();
}

void CanDeviceTestScreen::RefreshBusValues() {
  const double value[2][3] = {
      {m_Machine.GetParam(PAR_CAN, 0, canp::BUS1_SPEED), m_Machine.GetParam(PAR_CAN, 0, canp::BUS1_TIMEOUT),
       double(m_Machine.GetTemporary(MaxSilenceWord(0)))},
      {m_Machine.GetParam(PAR_CAN, 0, canp::BUS2_SPEED), m_Machine.GetParam(PAR_CAN, 0, canp::BUS2_TIMEOUT),
       double(m_Machine.GetTemporary(MaxSilenceWord(1)))},
  };
  static constexpr const wchar_t* kFormat[3] = {L"%04.0f", L"%03.0f", L"%03.0f"};
  for (int bus = 0; bus < 2; ++bus)
    for (int v = 0; v < 3; ++v) {
      // A parameter too long for its cell keeps its first 19 characters.
      wchar_t text[330];
      // The largest double prints as 309 digits under %.0f, so 330 places hold it with sign and
      // terminator.
      std::swprintf(text, 330, kFormat[v], value[bus][v]);
      std::wcsncpy(m_BusText[bus][v], text, 19);
      // wcsncpy writes no terminator once it has copied 19 characters, so it is set here.
      m_BusText[bus][v][19] = L'\0';
    }
  for (int v = 0; v < 3; ++v)
    for (int bus = 0; bus < 2; ++bus) {
      m_BusCell[bus][v]->DataSet(m_BusText[bus][v]);
      m_BusCell[bus][v]->Draw();
    }
}

bool CanDeviceTestScreen::OnKey(int32_t key) {
  if (key != gui::KEY_F1) return false;
  ResetMaxTimes();
  return true;
}

// The next refresh shows the zeros; the module records new maxima from then on.
void CanDeviceTestScreen::ResetMaxTimes() {
  m_Machine.ResetCanNodeMaxTimes();
  // Clears the words PLC_U_SILENCE_BUS0 + 1 and + 3; those at + 0 and + 2 keep their values.
  for (int bus = 0; bus < 2; ++bus) m_Machine.SetTemporary(MaxSilenceWord(bus), 0);
}
