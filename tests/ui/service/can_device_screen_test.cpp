// The CAN device screen with the simulated units: the node table's rows with their marks, the
// bus block's parameters and maximum receive time-outs, how long and negative times show, and
// the reset of the maxima.
#include "tests/ui/ScreenFixture.h"

#include <string>

#include "core/CNC.h"
#include "core/params/CanParams.h"
#include "io/can/CAN_Module.h"
#include "io/plc/PLC_Module.h"
#include "platform/gui/PegVertList.h"
#include "tests/ui/service/SimUnitsMenu.h"
#include "ui/service/CanDeviceTestScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

class CanDeviceScreen : public SimUnitsMenu {
 protected:
  void SetUp() override {
    SimUnitsMenu::SetUp();
    if (HasFatalFailure()) return;
    // Setup, Test, Digital BUS, Can.
    screen = PressTo<CanDeviceTestScreen>({Soft(8), Soft(2), Soft(6), Soft(1)});
    ASSERT_NE(screen, nullptr);
  }
  std::wstring Cells(int record) {
    std::wstring all;
    for (int k = 0; k < 12; ++k) all += (k ? L" " : L"") + std::wstring(screen->Row(record)->GetCellText(k));
    return all;
  }
  static CanNode& Node(int i) { return g_CNC.Can().m_Nodes[i]; }
  CanDeviceTestScreen* screen = nullptr;
};

TEST_F(CanDeviceScreen, ShowsTheNodeTableAndEachBusOwnValues) {
  EXPECT_EQ(TitleShown(), LS(3417));
  EXPECT_EQ(KeyShown(0), LS(3523));
  ASSERT_EQ(screen->List()->Count(), 6);
  EXPECT_EQ(screen->List()->GetSelectedIndex(), 0);
  // Until the first refresh: bare indexes, the bus block already filled.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(screen->Row(i)->Cell(0)), L"0" + std::to_wstring(i));
  EXPECT_NE(Text(screen->BusCell(0, 0)), L"");
  EXPECT_EQ(Text(screen->BusCell(1, 2)), L"000");

  g_CNC.SetParam(PAR_CAN, 0, canp::BUS1_SPEED, 1000);
  g_CNC.SetParam(PAR_CAN, 0, canp::BUS2_SPEED, 500);
  g_CNC.SetParam(PAR_CAN, 0, canp::BUS1_TIMEOUT, 20);
  g_CNC.SetParam(PAR_CAN, 0, canp::BUS2_TIMEOUT, 7);
  g_CNC.Plc().SetTemporary(PLC_U_SILENCE_BUS0 + 1, 150);  // U22
  g_CNC.Plc().SetTemporary(PLC_U_SILENCE_BUS0 + 3, 0);    // U24
  Refresh();
  EXPECT_EQ(Text(screen->BusCell(0, 0)), L"1000");
  EXPECT_EQ(Text(screen->BusCell(1, 0)), L"0500");
  EXPECT_EQ(Text(screen->BusCell(0, 1)), L"020");
  EXPECT_EQ(Text(screen->BusCell(1, 1)), L"007");
  EXPECT_EQ(Text(screen->BusCell(0, 2)), L"150");
  EXPECT_EQ(Text(screen->BusCell(1, 2)), L"000");

  // The panel is a unit of its own; the card built into it follows on; the rest are empty.
  EXPECT_EQ(Cells(0).substr(0, 4), L"00-F");
  EXPECT_EQ(Cells(1).substr(0, 4), L"01-L");
  for (int i = 2; i < 6; ++i)
    EXPECT_EQ(Cells(i), L"0" + std::to_wstring(i) + L" 01 000 0000 0000 00 00 00 0000 0000 0000 0000") << i;
  Key(27);
}

TEST_F(CanDeviceScreen, LongAndNegativeTimesAndTheResetOfTheMaxima) {
  Node(3).times[CAN_TIME_TX] = 1234567890;
  Node(3).times[CAN_TIME_RX] = -5;
  Node(3).times[CAN_TIME_TX_MAX] = 1234567890;
  Node(3).times[CAN_TIME_RX_MAX] = 77;
  Node(0).times[CAN_TIME_RX_MAX] = 12;
  g_CNC.Plc().SetTemporary(PLC_U_SILENCE_BUS0 + 1, 150);
  g_CNC.Plc().SetTemporary(PLC_U_SILENCE_BUS0 + 3, 101);
  Refresh();
  EXPECT_EQ(Text(screen->Row(3)->Cell(8)), L"123456789");
  EXPECT_EQ(Text(screen->Row(3)->Cell(9)), L"-005");
  EXPECT_EQ(Text(screen->Row(3)->Cell(11)), L"0077");
  EXPECT_EQ(Text(screen->BusCell(1, 2)), L"101");

  // "Reset Max|Time": nothing redrawn at once; the next refresh shows the maxima and both
  // maximum receive time-outs at 0 and the times as they were.
  Key(650);
  EXPECT_EQ(Text(screen->Row(3)->Cell(11)), L"0077");
  Refresh();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Text(screen->Row(i)->Cell(10)), L"0000") << i;
    EXPECT_EQ(Text(screen->Row(i)->Cell(11)), L"0000") << i;
  }
  EXPECT_EQ(Text(screen->Row(3)->Cell(8)), L"123456789");
  EXPECT_EQ(Text(screen->Row(3)->Cell(9)), L"-005");
  EXPECT_EQ(Text(screen->BusCell(0, 2)), L"000");
  EXPECT_EQ(Text(screen->BusCell(1, 2)), L"000");

  // No other key of its own; the screen stays open behind the main menu.
  for (int key : {651, 657, 604, 605}) Key(key);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen);
  Key(659);
  EXPECT_EQ(CanDeviceTestScreen::GetInstanceCount(), 1);
  g_MainFrame.ShowScreen(screen);
  Key(658);
  EXPECT_EQ(CanDeviceTestScreen::GetInstanceCount(), 0);
}

}  // namespace
