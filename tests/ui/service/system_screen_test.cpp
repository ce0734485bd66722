// The system diagnostics screen opened from the service pages: the thread table and its rebuild,
// the reset of the cycle statistics, the temperature warning colour, the hardware address, the
// FTP state of the least server and the date dialog on the program's clock.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "platform/gui/PegVertList.h"
#include "platform/kernel/kernel.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "ui/service/SystemDiagnosticsScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

class SystemScreen : public MenuFixture {
 protected:
  SystemDiagnosticsScreen* Open() {
    return PressToAtLevel3<SystemDiagnosticsScreen>({Soft(8), Soft(2), Soft(7)});
  }
  static void Refresh(SystemDiagnosticsScreen* s) {
    s->Message(PegMessage(gui::MSG_TIMER, s, SystemDiagnosticsScreen::kTimer));
  }
  static std::wstring Value(SystemDiagnosticsScreen* s, SystemDiagnosticsScreen::Value v) {
    return Text(s->ValueText(v));
  }
  // The row of a registered name, or null.
  static ThreadTableRow* RowOf(SystemDiagnosticsScreen* s, const wchar_t* name) {
    for (int i = 0; i < s->ThreadList()->Count(); ++i) {
      auto* row = dynamic_cast<ThreadTableRow*>(s->ThreadList()->GetItem(i));
      if (row && std::wstring(row->GetCellText(1)) == name) return row;
    }
    return nullptr;
  }
  static HANDLE RunThread(const char* name, unsigned (*body)(void*)) {
    HANDLE t = krn::CreateNamedThread(name, 0, 65536, body, nullptr, true);
    ResumeThread(t);
    WaitForSingleObject(t, INFINITE);
    return t;
  }
};

unsigned Shallow(void*) { return 0; }
unsigned Deep(void*) {
  volatile char buf[16384];
  for (size_t i = 0; i < sizeof(buf); ++i) buf[i] = static_cast<char>(i);
  return buf[100];
}

TEST_F(SystemScreen, ThreadsRegisteredLaterAppearAfterRefreshThreads) {
  SystemDiagnosticsScreen* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TitleShown(), LS(3411));
  EXPECT_EQ(KeyShown(0), LS(3491));
  HANDLE shallow = RunThread("shallow", Shallow), deep = RunThread("deep", Deep);
  g_CNC.RegisterThread(shallow, "shallow");
  g_CNC.RegisterThread(deep, "deep");
  EXPECT_EQ(RowOf(s, L"deep"), nullptr);
  Press({Soft(1)});
  ThreadTableRow* a = RowOf(s, L"shallow");
  ThreadTableRow* b = RowOf(s, L"deep");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(std::stol(b->GetCellText(2)), 65536);  // the host may round the stack up
  EXPECT_GT(std::stol(b->GetCellText(3)), std::stol(a->GetCellText(3)));
  // The slot, not the kernel's thread id.
  for (int32_t slot = 0; slot < 20; ++slot)
    if (g_CNC.GetRegisteredThreadId(slot) == deep) {
      EXPECT_EQ(std::wstring(b->GetCellText(0)), std::to_wstring(slot));
    }
  EXPECT_EQ(s->ThreadList()->GetSelectedIndex(), 0);
  g_CNC.UnregisterThread(shallow);
  g_CNC.UnregisterThread(deep);
  CloseHandle(shallow);
  CloseHandle(deep);
  Press({27});
  EXPECT_EQ(SystemDiagnosticsScreen::GetInstanceCount(), 0);
}

TEST_F(SystemScreen, ResetPidRestartsTheStatistics) {
  SystemDiagnosticsScreen* s = Open();
  ASSERT_NE(s, nullptr);
  krn::AdvanceTicks(3);
  Press({Soft(2)});
  Refresh(s);
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::LATENCY_MIN), L"1000000000");
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::PID_MAX).substr(0, 2), L"0 ");
  krn::AdvanceTicks(3);
  Refresh(s);
  EXPECT_NE(Value(s, SystemDiagnosticsScreen::LATENCY_MIN), L"1000000000");
}

TEST_F(SystemScreen, TemperatureAboveTheWarningTurnsYellow) {
  SystemDiagnosticsScreen* s = Open();
  ASSERT_NE(s, nullptr);
  g_CNC.SetParam(PAR_GENERAL, 0, gen::WARNING_TEMPERATURE, 60);
  struct Case {
    int32_t degrees;
    UCHAR color;
  } cases[] = {{60, PegColorWhite}, {61, 51}, {-5, PegColorWhite}};
  for (const Case& c : cases) {
    g_CNC.Plc().SetTemporary(15, c.degrees);
    Refresh(s);
    EXPECT_EQ(Value(s, SystemDiagnosticsScreen::TEMPERATURE), std::to_wstring(c.degrees) + L"\u00B0C");
    EXPECT_EQ(s->ValueText(SystemDiagnosticsScreen::TEMPERATURE)->GetColor(0), c.color) << c.degrees;
  }
}

TEST_F(SystemScreen, AddressFtpAndUsbStates) {
  // No address stored yet (the FTP server's interface set-up stores ether0's at start-up).
  const uint8_t none[6] = {};
  g_MainFrame.SetMacAddress(none);
  SystemDiagnosticsScreen* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Text(s->MacText()), L"00:00:00:00:00:00");
  Refresh(s);
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::FTP), L"STOP");
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::FTP_USERS), L"0");
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::USB), LS(3183));
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::TIME_SLICE), std::to_wstring(krn::GetTimeSlice()) + L" ms");
  Press({27});
  const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0xC0, 0xFF, 0x09};
  g_MainFrame.SetMacAddress(mac);
  Press({659});  // the menu back on its first page
  s = Open();
  ASSERT_NE(s, nullptr);
  Refresh(s);
  EXPECT_EQ(Text(s->MacText()), L"00:1A:2B:C0:FF:09");
  g_MainFrame.SetMacAddress(none);
}

TEST_F(SystemScreen, UsbStateFollowsTheDriveUnlessThePlcHidesIt) {
  SystemDiagnosticsScreen* s = Open();
  ASSERT_NE(s, nullptr);
  InsertUsb(true);
  Refresh(s);
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::USB), LS(3182));
  SetFlag(24, 4, 1);  // F197: the PLC hides the drive
  Refresh(s);
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::USB), LS(3183));
  SetFlag(24, 4, 0);
  InsertUsb(false);
  Refresh(s);
  EXPECT_EQ(Value(s, SystemDiagnosticsScreen::USB), LS(3183));
}

// The dialogs set the program's clock (never the host's); a field outside its range is refused.
TEST_F(SystemScreen, DateAndTimeKeysSetTheProgramClock) {
  SYSTEMTIME now{2030, 6, 0, 15, 12, 34, 56, 0};
  ASSERT_TRUE(SetLocalTime(&now));
  const std::time_t hostBefore = std::time(nullptr);
  SystemDiagnosticsScreen* s = Open();
  ASSERT_NE(s, nullptr);
  auto retype = [](const char* text) {
    std::vector<int> keys(24, gui::KEY_BACKSPACE);
    for (; *text; ++text) keys.push_back(*text);
    return keys;
  };
  auto fields = [&](const char* top, const char* middle, const char* bottom) {
    std::vector<int> keys;
    for (const char* t : {top, middle, bottom}) {
      std::vector<int> k = retype(t);
      keys.insert(keys.end(), k.begin(), k.end());
      keys.push_back(gui::KEY_ENTER);
    }
    keys.back() = gui::KEY_F9;
    return keys;
  };
  // Month 13 is refused with its name and range, and the clock is left as it was (the month was
  // left out without a word); Esc in the field then leaves the dialog.
  // The keys, and the text of the refusal's box, which Esc in the field answers.
  auto refusal = [&](const std::vector<int>& keys) {
    BoxWatch box;
    box.patience = 20;
    box.after = {gui::KEY_ESC};
    Queue(keys);
    box.Queue();
    Run();
    return box.text;
  };
  EXPECT_EQ(refusal(Then({Soft(3)}, fields("20", "13", "2031"))),
            L"Value not valid! " + LS(3106) + L": a whole number from 1 to 12 (" + LS(3850) + L")");
  SYSTEMTIME t;
  GetLocalTime(&t);
  EXPECT_EQ(t.wDay, 15);
  EXPECT_EQ(t.wMonth, 6);
  EXPECT_EQ(t.wYear, 2030);
  Press(Then({Soft(3)}, fields("20", "7", "2031")));
  GetLocalTime(&t);
  EXPECT_EQ(t.wDay, 20);
  EXPECT_EQ(t.wMonth, 7);
  EXPECT_EQ(t.wYear, 2031);
  EXPECT_EQ(t.wHour, 12);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  EXPECT_EQ(KeyShown(2), LS(3493));
  // Hour 25 is refused the same way and nothing of the time is set (it was kept while the
  // minutes and seconds were set).
  EXPECT_EQ(refusal(Then({Soft(4)}, fields("25", "5", "7"))),
            L"Value not valid! " + LS(3158) + L": a whole number from 0 to 23 (" + LS(3851) + L")");
  GetLocalTime(&t);
  EXPECT_EQ(t.wHour, 12);
  EXPECT_NE(t.wMinute, 5);
  EXPECT_EQ(t.wDay, 20);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  EXPECT_LT(std::abs(std::time(nullptr) - hostBefore), 60);
}

}  // namespace
