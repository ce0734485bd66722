// The handwheel screen with the simulated operator panel: the inputs as the hardware delivers
// them (forced or inverted at once), the four counts with their sign, and the panel's 8-bit
// counter extended across its wrap.
#include "tests/ui/ScreenFixture.h"

#include <climits>
#include <string>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/service/SimUnitsMenu.h"
#include "ui/service/HandwheelTestScreen.h"

namespace {

class HandwheelScreen : public SimUnitsMenu {
 protected:
  HandwheelTestScreen* Open() {
    // Setup, Test, Axis test, handwheel.
    return PressTo<HandwheelTestScreen>({Soft(8), Soft(2), Soft(1), Soft(6)});
  }
  static PLC_Module& plc() { return g_CNC.Plc(); }
};

TEST_F(HandwheelScreen, ShowsTheInputsAsDeliveredAndTheCountsWithTheirSign) {
  HandwheelTestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TitleShown(), LS(3427));
  EXPECT_EQ(Text(screen->StateCell(0, 4)), L"");
  EXPECT_EQ(screen->StateCell(0, 4)->GetColor(0), PegColorRed);
  EXPECT_EQ(Text(screen->CountCell(0)), L"");

  const int32_t before = plc().GetHardwareInputBit(1, 6);
  plc().ForceInputBit(1, 0, 5, 1);
  plc().ForceInputBit(1, 1, 4, 1);
  plc().ForceInputBit(1, 0, 4, 0);
  plc().SetInputInversion(1, 1 << 6);
  plc().SetTemporary(PLC_U_HANDWHEEL2, INT_MIN);
  Refresh();
  EXPECT_EQ(Text(screen->StateCell(0, 5)), L"ON");
  EXPECT_EQ(screen->StateCell(0, 5)->GetColor(0), 82);
  EXPECT_EQ(Text(screen->StateCell(1, 4)), L"ON");
  EXPECT_EQ(Text(screen->StateCell(0, 4)), L"OFF");
  // Drawn: ON on green, OFF on red.
  EXPECT_GT(CountColor(Inside(screen->StateCell(0, 5)), 82), 0);
  EXPECT_EQ(CountColor(Inside(screen->StateCell(0, 5)), 9), 0);
  EXPECT_GT(CountColor(Inside(screen->StateCell(0, 4)), 9), 0);
  EXPECT_EQ(CountColor(Inside(screen->StateCell(0, 4)), 82), 0);
  EXPECT_EQ(Text(screen->StateCell(1, 6)), before ? L"OFF" : L"ON") << "inverted";
  for (int bit = 0; bit < 4; ++bit) EXPECT_EQ(Text(screen->StateCell(1, bit)), L"") << "never filled";
  EXPECT_EQ(Text(screen->CountCell(1)), L"-2147483648");
  EXPECT_EQ(Text(screen->CountCell(2)), L"0");
  EXPECT_EQ(Text(screen->CountCell(3)), L"0");
  for (auto [byte, bit] : {std::pair{0, 5}, {1, 4}, {0, 4}}) plc().ForceInputBit(0, byte, bit, 0);
  plc().SetInputInversion(1, 0);
  plc().SetTemporary(PLC_U_HANDWHEEL2, 0);

  // Turned up from 0 to 250 without a jump, the panel's counter going 250 -> 10 has wrapped
  // once upwards.
  for (uint8_t count : {100, 180, 250}) {
    io.SetPanelExtension(0, count);
    Cycles(3);
  }
  Refresh();
  EXPECT_EQ(Text(screen->CountCell(0)), L"250");
  io.SetPanelExtension(0, 10);
  Cycles(3);
  Refresh();
  EXPECT_EQ(Text(screen->CountCell(0)), L"266");

  for (int key : {650, 657, 604}) Key(key);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen);
  Key(27);
  EXPECT_EQ(HandwheelTestScreen::GetInstanceCount(), 0);
  Press({659});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(HandwheelTestScreen::GetInstanceCount(), 1);
  Key(658);
}

}  // namespace
