// The digital I/O screen as the technician uses it: forcing by the Set button chosen last,
// the marks and states it shows, the port paging and the release of all forcing.
#include "tests/ui/ScreenFixture.h"

#include <string>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/DigitalIoTestScreen.h"

namespace {

class DigitalIoScreen : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_MainFrame.SetAccessLevel(3);  // the PLC page asks no password
    // Setup, Test, PLC, digital I/O.
    screen = PressTo<DigitalIoTestScreen>({Soft(8), Soft(2), Soft(2), Soft(2)});
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    screen->ReleaseAllForcing();
    for (int port : {0, 1, 18, 23}) plc().ForceInputBit(0, port, 0, 0);
    MenuFixture::TearDown();
  }
  static PLC_Module& plc() { return g_CNC.Plc(); }
  void Choose(int group, int bit) {
    Pm()->SetFocus(screen->SetButton(group, bit));
    Run();
  }
  DigitalIoTestScreen* screen = nullptr;
};

TEST_F(DigitalIoScreen, ForcesTheBitOfTheButtonChosenLast) {
  // Numbers are there from the start; states come with the first refresh.
  EXPECT_EQ(Text(screen->NumberCell(1, 0)), L"17");
  EXPECT_EQ(Text(screen->NumberCell(5, 7)), L"56");
  EXPECT_EQ(Text(screen->PortCell(0)), L"0");
  EXPECT_EQ(Text(screen->ValueCell(1, 0)), L"");
  EXPECT_EQ(Text(screen->SetButton(1, 0)), L"");

  // No button chosen yet: input 17 (port 2, bit 0).
  Key(650);
  EXPECT_EQ(plc().IsInputForced(2, 0), 1);
  Key(652);
  EXPECT_EQ(plc().IsInputForced(2, 0), 0);

  // An input forced to 1: "F" at the next refresh.
  Choose(2, 4);  // panel A slot 1: port 3
  Key(651);
  ASSERT_EQ(plc().IsInputForced(3, 4), 1);
  Refresh();
  EXPECT_EQ(Text(screen->SetButton(2, 4)), L"F");
  EXPECT_EQ(screen->SetButton(2, 4)->GetColor(0), PegColorYellow);
  EXPECT_EQ(Text(screen->SetButton(2, 3)), L"");
  // An output forced to 1 shows "F" and "ON" at the next refresh; then an input button makes
  // the keys act on inputs again.
  Choose(0, 3);
  Key(651);
  Refresh();
  EXPECT_EQ(Text(screen->SetButton(0, 3)), L"F");
  EXPECT_EQ(Text(screen->ValueCell(0, 3)), L"ON");
  EXPECT_EQ(screen->ValueCell(0, 3)->GetColor(0), 82);
  Choose(7, 2);  // panel B slot 2: port 8
  Key(650);
  EXPECT_EQ(plc().IsInputForced(8, 2), 1);
  EXPECT_EQ(plc().GetOutputForce(0, 3), 1);

  // Release all: input ports 2-17 and every output; ports 0, 1 and 18-23 stay as they are.
  for (int port : {0, 1, 18, 23}) plc().ForceInputBit(1, port, 0, 1);
  plc().ForceOutputBit(1, 19, 7, 0);
  Key(653);
  for (int port = 2; port <= 17; ++port)
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(plc().IsInputForced(port, bit), 0) << port << "." << bit;
  for (int port = 0; port < 20; ++port)
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(plc().GetOutputForce(port, bit), 0) << port << "." << bit;
  for (int port : {0, 1, 18, 23}) EXPECT_EQ(plc().IsInputForced(port, 0), 1) << port;
}

TEST_F(DigitalIoScreen, PortsPageWithinTheirRanges) {
  Key(655);
  Key(604);
  EXPECT_EQ(screen->GetOutputPort(), 0);
  for (int i = 0; i < 25; ++i) Key(i % 2 ? 654 : 605);
  EXPECT_EQ(screen->GetOutputPort(), 19);
  EXPECT_EQ(Text(screen->PortCell(0)), L"19");
  EXPECT_EQ(Text(screen->NumberCell(0, 0)), L"153");
  EXPECT_EQ(Text(screen->NumberCell(0, 7)), L"160");

  const int32_t startA[] = {6, 10, 14, 2};
  for (int32_t first : startA) {
    Key(656);
    EXPECT_EQ(screen->GetFirstPortA(), first);
  }
  const int32_t startB[] = {10, 14, 2};
  for (int32_t first : startB) {
    Key(657);
    EXPECT_EQ(screen->GetFirstPortB(), first);
  }
  EXPECT_EQ(Text(screen->PortCell(5)), L"2");
  EXPECT_EQ(Text(screen->NumberCell(8, 7)), L"48");

  // The selection is a place: after paging, the keys act on the port now shown there.
  Choose(6, 1);  // panel B slot 1, now port 3
  Key(657);      // panel B to 6-9: slot 1 is port 7
  Key(650);
  EXPECT_EQ(plc().IsInputForced(7, 1), 1);
  EXPECT_EQ(plc().IsInputForced(3, 1), 0);
}

}  // namespace
