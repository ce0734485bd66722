// The FTP and network settings screen on the headless GUI (tests/ui/ScreenFixture.h rig): both
// files shown with the passwords masked, the save checked by the files' readers, a file that
// cannot be written, Esc, and the start and stop keys against the server's state text.
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <iterator>
#include <vector>
#include <filesystem>
#include <functional>
#include <thread>
#include <string>

#include "net/config/NetConfigFiles.h"
#include "net/servers/FtpServerConfigScreen.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/NetServers.h"
#include "tests/net/NetScreensProbe.h"
#include "tests/net/PlainClient.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/MaskedField.h"

namespace {

using FSC = FtpServerConfigScreen;

class FtpSettingsScreen : public MenuFixture {
 protected:
  static bool Until(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  FSC* Open() {
    ScreenArgs a;
    a.service = menu->GetFtpServer();
    a.parent = Root();
    a.opener = menu;
    auto* s = dynamic_cast<FSC*>(screens::Open("net.ftp_config", a));
    Run();
    return s;
  }
  static void Type(EditField* f, const std::wstring& text) { f->DataSet(text.empty() ? nullptr : text.c_str()); }
  static std::wstring Shown(EditField* f) { return f->DataGet() ? f->DataGet() : L""; }
  static FtpServerConf Sample() {
    FtpServerConf c;
    for (int a = 0; a < 4; ++a)
      for (int k = 0; k < 4; ++k) c.address[a][k] = 10 * a + k;
    c.user = "Mario";
    c.password = "s3cret";
    c.homeDir = "C:\\ISO\\JOBS";
    c.autoStart = 0;
    return c;
  }
};

TEST_F(FtpSettingsScreen, ShowsBothFilesWithMaskedPasswords) {
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, Sample()));
  FtpClientConf client;
  client.address[0] = 192, client.address[1] = 168, client.address[2] = 1, client.address[3] = 20;
  client.user = "anna";
  client.password = "pw";
  client.localDir = "C:\\TEMP";
  ASSERT_TRUE(WriteFtpClientConf(kFtpClientConfPath, client));
  FSC* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Shown(NetScreensProbe::GetText(s, FSC::kServerUser)), L"Mario");
  EXPECT_EQ(Shown(NetScreensProbe::GetText(s, FSC::kServerPassword)), L"******");
  EXPECT_EQ(Shown(NetScreensProbe::GetText(s, FSC::kHome)), L"C:\\ISO\\JOBS");
  EXPECT_EQ(Shown(NetScreensProbe::GetText(s, FSC::kClientUser)), L"anna");
  EXPECT_EQ(Shown(NetScreensProbe::GetText(s, FSC::kClientPassword)), L"**");
  EXPECT_EQ(Shown(NetScreensProbe::GetOctet(s, 13)), L"31");
  EXPECT_EQ(Shown(NetScreensProbe::GetOctet(s, 16)), L"192");
  EXPECT_FALSE(NetScreensProbe::GetAutoStart(s)->IsSelected());
  EXPECT_EQ(TitleShown(), LS(3409));

  // Esc changes neither file.
  const std::string server = Bytes(kFtpConfPath), clientBytes = Bytes(kFtpClientConfPath);
  Type(NetScreensProbe::GetText(s, FSC::kServerUser), L"OTHER");
  Key(27);
  EXPECT_EQ(FSC::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes(kFtpConfPath), server);
  EXPECT_EQ(Bytes(kFtpClientConfPath), clientBytes);
}

TEST_F(FtpSettingsScreen, SaveWritesBothFilesAndCloses) {
  // Null: the field left as the screen shows it.
  struct Case {
    const wchar_t *octet, *user;
    int32_t octetRead;
    std::string userRead;
  } cases[] = {
      {nullptr, nullptr, 0, "USER"},
      {L"", L"", 0, "USER"},  // an empty name is the factory one; the empty byte is refused below
      {L"255", L"uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu", 255, std::string(39, 'u')},
      {L" 7 ", L"Mixed Case", 7, "Mixed Case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user ? std::string(c.user, c.user + std::wcslen(c.user)) : "as shown");
    std::filesystem::remove(Host(kFtpConfPath));
    std::filesystem::remove(Host(kFtpClientConfPath));
    FSC* s = Open();
    ASSERT_NE(s, nullptr);
    // Regression: without the file the box started ticked (no server starts there), so a save as
    // shown turned the automatic start on. It shows what runs: cleared.
    EXPECT_FALSE(NetScreensProbe::GetAutoStart(s)->IsSelected());
    EXPECT_EQ(Shown(NetScreensProbe::GetText(s, FSC::kHome)), L"C:\\ISO");
    if (c.octet && *c.octet) {
      Type(NetScreensProbe::GetOctet(s, 0), c.octet);
      Type(NetScreensProbe::GetOctet(s, 19), c.octet);
    }
    if (c.user) Type(NetScreensProbe::GetText(s, FSC::kServerUser), c.user);
    Type(NetScreensProbe::GetText(s, FSC::kHome), L"");
    Key(658);
    EXPECT_EQ(FSC::GetInstanceCount(), 0);
    FtpServerConf server;
    FtpClientConf client;
    ASSERT_TRUE(ReadFtpServerConf(kFtpConfPath, &server));
    ASSERT_TRUE(ReadFtpClientConf(kFtpClientConfPath, &client));
    EXPECT_EQ(server.address[0][0], c.octetRead);
    EXPECT_EQ(client.address[3], c.octetRead);
    EXPECT_EQ(server.address[2][1], 0);
    EXPECT_EQ(server.user, c.userRead);
    EXPECT_EQ(server.password, "KORVE");
    EXPECT_EQ(server.homeDir, "C:\\ISO\\");
    EXPECT_EQ(server.autoStart, 0);
    EXPECT_EQ(client.user, "USER");
    EXPECT_EQ(client.password, "KORVE");
    EXPECT_EQ(client.localDir, "C:\\ISO");
  }
}

// Regression: on a machine without the files the account fields were blank while the server's
// start key ran it with the factory account USER/KORVE. They show the account in use, the
// password masked and replaced by what is typed; Tab walked the fields backwards from the
// client's last address byte: it starts at the first IP byte and walks forwards.
TEST_F(FtpSettingsScreen, AFreshScreenShowsTheAccountInUseAndTabWalksForwards) {
  FSC* s = Open();
  ASSERT_NE(s, nullptr);
  for (int t : {FSC::kServerUser, FSC::kClientUser}) EXPECT_EQ(Shown(NetScreensProbe::GetText(s, t)), L"USER");
  for (int t : {FSC::kServerPassword, FSC::kClientPassword})
    EXPECT_EQ(Shown(NetScreensProbe::GetText(s, t)), L"*****");
  for (int i = 0; i < FSC::kOctets; ++i) EXPECT_EQ(Shown(NetScreensProbe::GetOctet(s, i)), L"0") << i;
  EXPECT_EQ(Pm()->GetInputFocus(), NetScreensProbe::GetOctet(s, 0));
  for (int i = 1; i < 16; ++i) {
    Key(gui::KEY_TAB);
    EXPECT_EQ(Pm()->GetInputFocus(), NetScreensProbe::GetOctet(s, i)) << i;
  }
  Key(gui::KEY_TAB);
  EXPECT_EQ(Pm()->GetInputFocus(), NetScreensProbe::GetText(s, FSC::kServerUser));
  Key(gui::KEY_TAB, gui::KEY_SHIFT_FLAG);
  EXPECT_EQ(Pm()->GetInputFocus(), NetScreensProbe::GetOctet(s, 15));
  Key(gui::KEY_TAB);
  Key(gui::KEY_TAB);
  EXPECT_EQ(Pm()->GetInputFocus(), NetScreensProbe::GetText(s, FSC::kServerPassword));
  for (int k : {'N', 'e', 'w'}) Key(k);
  EXPECT_EQ(Shown(NetScreensProbe::GetText(s, FSC::kServerPassword)), L"***");
  Key(658);
  ASSERT_EQ(FSC::GetInstanceCount(), 0);
  FtpServerConf server;
  ASSERT_TRUE(ReadFtpServerConf(kFtpConfPath, &server));
  EXPECT_EQ(server.user, "USER");
  EXPECT_EQ(server.password, "New");
}

// Regression: an address box took letters until the save; then it dropped the digit that took a
// byte past 255 without a word ("300" kept as "30", saved as such). Typed keys: digits only, every
// digit kept; the save refuses the first byte past 255 by its field and writes nothing.
TEST_F(FtpSettingsScreen, AnAddressBoxTakesDigitsOnlyAndTheSaveRefusesAByteFrom256On) {
  std::filesystem::remove(Host(kFtpConfPath));
  std::filesystem::remove(Host(kFtpClientConfPath));
  FSC* s = Open();
  ASSERT_NE(s, nullptr);
  struct Case {
    int octet;
    std::vector<int> keys;
    const wchar_t* shown;
  } cases[] = {
      {2, {'1', '2', 'a', '3'}, L"123"},
      {5, {'3', '0', '0'}, L"300"},
      {6, {'2', '5', '5', '.', ' ', '-'}, L"255"},
      {7, {'x'}, L"0"},
      {8, {'7', gui::KEY_BACKSPACE, '9'}, L"9"},
  };
  for (const Case& c : cases) {
    g_MainFrame.FocusObject(NetScreensProbe::GetOctet(s, c.octet));
    Run();
    for (int k : c.keys) Key(k);
    EXPECT_EQ(Shown(NetScreensProbe::GetOctet(s, c.octet)), c.shown) << c.octet;
  }
  PressWatched({658});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, L"Value not valid! Submask: a whole number from 0 to 255");
  EXPECT_EQ(FSC::GetInstanceCount(), 1);
  EXPECT_EQ(Pm()->GetInputFocus(), NetScreensProbe::GetOctet(s, 5));
  EXPECT_FALSE(std::filesystem::exists(Host(kFtpConfPath)));
  Key(27);
}

// Regression: an address byte was read by its leading digits and kept whatever it was ("300",
// "-1", "12ab" as 12). A field that holds no number from 0 to 255 is refused, named by its
// address, and nothing is written; the screen stays open on the field.
TEST_F(FtpSettingsScreen, AnAddressByteThatIsNoByteIsRefusedAndNothingIsWritten) {
  struct Case {
    int octet;
    const wchar_t* typed;
    std::wstring named;
  } cases[] = {{0, L"300", L"IP"},      {5, L"-1", L"Submask"}, {10, L"12ab", L"Gateway"},
               {19, L"1e2", LS(1958)}, {1, L"", L"IP"},        {14, L"", L"DNS"}};
  for (const Case& c : cases) {
    std::filesystem::remove(Host(kFtpConfPath));
    std::filesystem::remove(Host(kFtpClientConfPath));
    FSC* s = Open();
    ASSERT_NE(s, nullptr);
    Type(NetScreensProbe::GetOctet(s, c.octet), c.typed);
    PressWatched({658});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Value not valid! " + c.named + L": a whole number from 0 to 255");
    EXPECT_EQ(FSC::GetInstanceCount(), 1);
    EXPECT_EQ(Pm()->GetInputFocus(), NetScreensProbe::GetOctet(s, c.octet));
    EXPECT_FALSE(std::filesystem::exists(Host(kFtpConfPath)));
    EXPECT_FALSE(std::filesystem::exists(Host(kFtpClientConfPath)));
    Key(27);
    ASSERT_EQ(FSC::GetInstanceCount(), 0);
  }
}

TEST_F(FtpSettingsScreen, AFileThatCannotBeWrittenKeepsTheScreen) {
  // A folder where the client file should be: it cannot be created, whoever runs the test.
  std::filesystem::create_directories(Host("C:\\PAR") + "/FTPCLIENTUSER.TXT");
  FSC* s = Open();
  ASSERT_NE(s, nullptr);
  PressWatched({658});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1123));
  EXPECT_NE(seen[0].text.find(LS(574)), std::wstring::npos);
  EXPECT_EQ(FSC::GetInstanceCount(), 1);
  FtpServerConf server;
  EXPECT_TRUE(ReadFtpServerConf(kFtpConfPath, &server));  // the other file stays written
  Key(27);
}

TEST_F(FtpSettingsScreen, StartAndStopKeysShowTheStateWithinATick) {
  FtpServer* ftp = menu->GetFtpServer();
  ASSERT_NE(ftp, nullptr);
  // The server reads its settings again: a free control port, an account.
  WriteBytes(kNetServicesPath, "FTP_CONTROL_PORT=" + std::to_string(net_test::FreePort()) + "\n");
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, Sample()));
  ASSERT_TRUE(ftp->ReadFtpServerConfig());
  FSC* s = Open();
  ASSERT_NE(s, nullptr);
  auto tick = [] {
    krn::AdvanceTimeUs(40'000);
    Run();
  };
  struct Step {
    int key;
    bool running;
    const wchar_t* text;
  } steps[] = {{650, true, L"RUN"}, {651, false, L"STOP"}, {650, true, L"RUN"}, {652, true, L"RUN"}};
  for (const Step& st : steps) {
    Key(st.key);
    EXPECT_EQ(ftp->IsRunning(), st.running) << st.key;
    tick();
    EXPECT_EQ(Text(NetScreensProbe::GetState(s)), st.text) << st.key;
  }
  ftp->Stop();
  ASSERT_TRUE(Until([&] { return ftp->GetControlPort() == 0; }));
  Key(27);
}

// A fresh machine has no FTPCONF.TXT: the start key runs the server with the account on the
// screen, saved or not.
TEST_F(FtpSettingsScreen, StartOnAFreshMachineTakesTheAccountOnTheScreen) {
  FtpServer* ftp = menu->GetFtpServer();
  ASSERT_NE(ftp, nullptr);
  ASSERT_FALSE(ftp->IsConfigRead());
  const uint16_t port = net_test::FreePort();
  WriteBytes(kNetServicesPath, "FTP_CONTROL_PORT=" + std::to_string(port) + "\n");
  _mkdir("C:\\ISO");
  FSC* s = Open();
  ASSERT_NE(s, nullptr);
  Type(NetScreensProbe::GetText(s, FSC::kServerUser), L"Mario");
  static_cast<MaskedField*>(NetScreensProbe::GetText(s, FSC::kServerPassword))->SetSecret("s3cret");
  Key(650);
  EXPECT_TRUE(ftp->IsRunning());
  ASSERT_TRUE(Until([&] { return ftp->GetControlPort() == port; }));
  net_test::PlainClient client;
  ASSERT_TRUE(client.Connect(port));
  EXPECT_EQ(client.ReceiveLine().substr(0, 4), "220 ");
  client.Send("USER Mario\r\nPASS s3cret\r\nPWD\r\n");
  EXPECT_EQ(client.ReceiveLine().substr(0, 4), "331 ");
  EXPECT_EQ(client.ReceiveLine().substr(0, 4), "230 ");
  EXPECT_EQ(client.ReceiveLine().substr(0, 7), "257 \"/\"");
  EXPECT_FALSE(std::filesystem::exists(Host(kFtpConfPath)));
  ftp->Stop();
  ASSERT_TRUE(Until([&] { return ftp->GetControlPort() == 0; }));
  Key(27);
}

}  // namespace
