// The software version window: the model line of each machine type, the bus text of the field
// buses in use, the serial number file, and the keys that close it. The window's logic needs no
// running channel: it reads the machine through the fake.
#include <string>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "platform/kernel/files.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "ui/service/VersionInfoScreen.h"

namespace {

class VersionScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }
  ScreenMachineFake machine;
};

TEST_F(VersionScreen, ModelLineFollowsTheMachineType) {
  struct Case {
    double type;
    const wchar_t* cnc;
    const wchar_t* gui;
  };
  const Case cases[] = {
      {0, L"KRX78M - 5.216", L"KRX78M - 1.200"}, {3, L"KRX73 - 5.216", L"KRX73 - 1.200"},
      {2.9, L"KRX78GS - 5.216", L"KRX78GS - 1.200"}, {4, L"KRX78TV - 5.216", L"KRX78TV - 1.200"},
      {10, L"KRX87T - 5.216", L"KRX87T - 1.200"}, {11, L"KRX78 - 5.216", L"KRX78 - 1.200"},
      {-1, L"KRX78 - 5.216", L"KRX78 - 1.200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    machine.params[ScreenMachineFake::Key(PAR_GENERAL, 0, gen::CNC_KEYBOARD)] = c.type;
    auto* w = new VersionInfoScreen(200, 140, nullptr, machine);
    EXPECT_EQ(std::wstring(w->Value(VersionInfoScreen::ROW_CNC)), c.cnc);
    EXPECT_EQ(std::wstring(w->Value(VersionInfoScreen::ROW_GUI)), c.gui);
    EXPECT_EQ(std::wstring(w->Value(VersionInfoScreen::ROW_OS)), L"PL-ETS");
    delete w;
  }
}

TEST_F(VersionScreen, BusTextNamesTheBusesInUse) {
  struct Case {
    uint32_t flags;
    int32_t can;
    const wchar_t* text;
  };
  const Case cases[] = {
      {2, 2, L"ML2 - CAN"}, {0, 1, L"RS232"},      {1, 1, L"ML1 - RS232"}, {0, 0, L"NO BUS"},
      {3, 0, L"ML1"},       {4, 0, L"ECAT"},       {5, 2, L"ML1 - ECAT - CAN"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VersionInfoScreen::BusText(c.flags, c.can), c.text) << c.flags << " " << c.can;
}

TEST_F(VersionScreen, SerialNumberComesFromItsFile) {
  krn::remove("C:\\SYS\\SN.TXT");
  auto* w = new VersionInfoScreen(200, 140, nullptr, machine);
  EXPECT_EQ(std::wstring(w->Value(VersionInfoScreen::ROW_SN)), L"---");
  delete w;
  WriteBytes("C:\\SYS\\SN.TXT", "AB-1234\r\nsecond\r\n");
  w = new VersionInfoScreen(200, 140, nullptr, machine);
  EXPECT_EQ(std::wstring(w->Value(VersionInfoScreen::ROW_SN)), L"AB-1234\n");
  delete w;
  WriteBytes("C:\\SYS\\SN.TXT", "");
  w = new VersionInfoScreen(200, 140, nullptr, machine);
  EXPECT_EQ(std::wstring(w->Value(VersionInfoScreen::ROW_SN)), L"");
  delete w;
}

TEST_F(VersionScreen, ConfirmAndEscCloseItWithBlankSoftKeys) {
  for (int key : {gui::KEY_ESC, 658}) {
    for (int k = 0; k < 8; ++k) Root()->SetSoftKeyText(165 + k, k);
    auto* w = new VersionInfoScreen(200, 140, nullptr, machine);
    Pm()->Add(w);
    Run();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), k)), LS(651)) << k;
    QueueKey(key);
    EXPECT_EQ(w->Execute(), key == 658 ? 1002 : 1003);
  }
}

}  // namespace
