// The FTP client screen from the main menu (tests/ui/ScreenFixture.h rig) against pyftpdlib on
// a free port: settings read as stored, F1 connects and lists, F9 changes folder, the size and
// free-space checks of a download, a marked folder uploaded, and Esc while connected.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "net/config/NetConfigFiles.h"
#include "net/ftp/FtpClient.h"
#include "net/ftp/FtpClientScreen.h"
#include "platform/net/net.h"
#include "platform/gui/PegVertList.h"
#include "tests/net/NetScreensProbe.h"
#include "tests/net/PyFtpServer.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/widgets/TableRows.h"

namespace {

class FtpClientScreenTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    home_ = root_ + "/server";
    std::filesystem::create_directories(home_ + "/JOBS");
    std::ofstream(home_ + "/P1.ISO") << "G0 X0\n";
  }
  FtpClientScreen* Open() {
    return PressTo<FtpClientScreen>({Soft(5), Soft(3)});
  }
  void WriteSettings(const char* user) {
    FtpClientConf c;
    c.address[0] = 127, c.address[1] = 0, c.address[2] = 0, c.address[3] = 1;
    c.user = user;
    c.password = "Secr3t";
    c.localDir = "C:\\ISO";
    ASSERT_TRUE(WriteFtpClientConf(kFtpClientConfPath, c));
  }
  bool Until(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      Run();
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::vector<std::wstring> Names(FtpClientScreen* s) {
    std::vector<std::wstring> out;
    for (int i = 0; i < NetScreensProbe::GetList(s)->Count(); ++i)
      out.push_back(static_cast<FileListRow*>(NetScreensProbe::GetList(s)->GetItem(i))->GetName());
    return out;
  }
  std::string home_;
  PyFtpServer server_;
};

TEST_F(FtpClientScreenTest, SettingsAsStoredAndTheirDefaults) {
  FtpClientScreen* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetServerText(), "0.0.0.0");
  EXPECT_EQ(s->GetUser(), "USER");
  Key(27);  // no connection: closes at once
  EXPECT_EQ(FtpClientScreen::GetInstanceCount(), 0);
  Press({659});  // the menu's first page again
  WriteBytes(kFtpClientConfPath,
             "#START_CONF_FTP_CLIENT#\n#IP#\nIP=10\nIP=1\nIP=2\nIP=3\nIP=99\n#END_IP#\n#USER#\nUSER_NAME=mixed Case\n"
             "#END_USER#\n#END_CONF_FTP_CLIENT#\n");
  s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetServerText(), "10.1.2.3");
  EXPECT_EQ(s->GetUser(), "mixed Case");
  Key(27);
}

TEST_F(FtpClientScreenTest, ConnectBrowseAndCheckDownloads) {
  WriteSettings("Tester");
  ASSERT_TRUE(server_.Start("Tester", "Secr3t", home_));
  FtpClientScreen* s = Open();
  ASSERT_NE(s, nullptr);
  s->SetControlPort(server_.port);
  Key(650);
  ASSERT_TRUE(Until([&] { return NetScreensProbe::GetList(s)->Count() == 3; }));
  EXPECT_EQ(Names(s), (std::vector<std::wstring>{L"..", L"JOBS", L"P1.ISO"}));
  auto* file = static_cast<FileListRow*>(NetScreensProbe::GetList(s)->GetItem(2));
  EXPECT_EQ(std::wstring(file->GetName()), L"P1.ISO");

  // F3 on the file: the file manager chooses the folder (C:\ISO, where it opens) and the
  // download ends with the bytes curl fetches.
  NetScreensProbe::GetList(s)->SetSelected(2);
  Key(652);
  ASSERT_EQ(screens::LiveCount("program.file_selection"), 1);
  Key(658);
  ASSERT_TRUE(Until([&] { return s->GetClient()->GetStatus() == "Successful copy!"; }));
  std::string curl;
  {
    std::string cmd = "curl -s ftp://Tester:Secr3t@127.0.0.1:" + std::to_string(server_.port) + "/P1.ISO";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) curl.append(buffer, n);
    pclose(p);
  }
  EXPECT_EQ(curl, "G0 X0\n");
  EXPECT_EQ(Bytes("C:\\ISO\\P1.ISO"), "G0 X0\r\n");  // a text program, in the controller's form

  // F9 on a file does nothing; on a folder it lists that folder.
  NetScreensProbe::GetList(s)->SetSelected(2);
  Key(658);
  Run();
  EXPECT_EQ(NetScreensProbe::GetList(s)->Count(), 3);
  NetScreensProbe::GetList(s)->SetSelected(1);
  ASSERT_TRUE(Until([&] { return !s->GetClient()->IsBusy(); }));
  Key(658);
  ASSERT_TRUE(Until([&] { return NetScreensProbe::GetList(s)->Count() == 1; }));  // JOBS holds nothing: ".." only
  EXPECT_EQ(Names(s), std::vector<std::wstring>{L".."});
  // F9 on ".." goes back up.
  NetScreensProbe::GetList(s)->SetSelected(0);
  ASSERT_TRUE(Until([&] { return !s->GetClient()->IsBusy(); }));
  Key(658);
  ASSERT_TRUE(Until([&] { return NetScreensProbe::GetList(s)->Count() == 3; }));

  // Downloads: the size limit and the free space of C: (12 MB free, 10 MB kept) are checked
  // before any transfer, in 64 bits (4 GiB + 50 MiB is no 50 MiB file); rows from a listing of
  // sizes by hand.
  krn::SetFreeSpaceOverride('C', 12 * 1048576);
  WriteBytes(FtpClient::kListingPath,
             "-rw-r--r-- 1 u g 100000000 Jan 01  2020 HUGE.BIN\r\n-rw-r--r-- 1 u g 2097152 Jan 01  2020 TWO.BIN\r\n"
             "-rw-r--r-- 1 u g 4347406336 Jan 01  2020 BIG4G.BIN\r\n");
  PegThing::MessageQueue()->Push(PegMessage(FtpClient::MSG_LISTING, s));
  Run();
  ASSERT_EQ(Names(s), (std::vector<std::wstring>{L"..", L"HUGE.BIN", L"TWO.BIN", L"BIG4G.BIN"}));
  EXPECT_EQ(std::wstring(static_cast<FileListRow*>(NetScreensProbe::GetList(s)->GetItem(3))->GetCellText(1)),
            L"  4347406336");
  krn::SetFreeSpaceOverride('C', 200000000);
  struct Case {
    int row;
    int64_t free;
    int32_t text;
  } cases[] = {{1, 200000000, 423}, {2, 12 * 1048576, 385}, {3, 200000000, 385}, {3, 8LL << 30, 423}};
  for (const Case& c : cases) {
    krn::SetFreeSpaceOverride('C', c.free);
    NetScreensProbe::GetList(s)->SetSelected(c.row);
    RestartWatch();
    PegThing::MessageQueue()->Push(PegMessage(0x4051, s));
    watcher.Queue();
    Run();
    ASSERT_EQ(seen.size(), 1u) << c.row;
    EXPECT_EQ(seen[0].title, LS(1123));
    EXPECT_NE(seen[0].text.find(LS(c.text)), std::wstring::npos) << c.row;
  }

  // With 12 MB free a 1 MB file is copied (the real listing again, its folder C:\ISO).
  std::ofstream(home_ + "/ONE.BIN", std::ios::binary) << std::string(1048576, 'o');
  s->GetClient()->PostCommand("LIST");
  const auto listed = [&] {
    const std::vector<std::wstring> names = Names(s);
    return std::find(names.begin(), names.end(), L"ONE.BIN") - names.begin();
  };
  ASSERT_TRUE(Until([&] { return listed() < NetScreensProbe::GetList(s)->Count(); }));
  NetScreensProbe::GetList(s)->SetSelected(int(listed()));
  krn::SetFreeSpaceOverride('C', 12 * 1048576);
  PegThing::MessageQueue()->Push(PegMessage(0x4051, s));
  ASSERT_TRUE(Until([&] { return Bytes("C:\\ISO\\ONE.BIN").size() == 1048576u; }));
  krn::SetFreeSpaceOverride('C', -1);
  std::filesystem::remove(home_ + "/ONE.BIN");
  ASSERT_TRUE(Until([&] { return !s->GetClient()->IsBusy(); }));
  s->GetClient()->PostCommand("LIST");
  ASSERT_TRUE(Until([&] { return NetScreensProbe::GetList(s)->Count() == 3; }));

  // Esc while connected sends QUIT; the screen closes once the connection has ended.
  ASSERT_TRUE(Until([&] { return !s->GetClient()->IsBusy(); }));
  Key(27);
  ASSERT_TRUE(Until([] { return FtpClientScreen::GetInstanceCount() == 0; }));
}

// A server that refuses at its greeting: the status line shows its reply while the screen
// stays open, and Esc closes it.
TEST_F(FtpClientScreenTest, TheStatusLineShowsARefusalAtTheGreeting) {
  WriteSettings("Tester");
  net::Socket listener = net::Listen("127.0.0.1", 0, 4);
  ASSERT_TRUE(listener.Valid());
  FtpClientScreen* s = Open();
  ASSERT_NE(s, nullptr);
  s->SetControlPort(listener.LocalPort());
  Key(650);
  net::Socket client;
  ASSERT_TRUE(Until([&] {
    if (!client.Valid()) client = net::Accept(listener);
    return client.Valid();
  }));
  const char greeting[] = "421 Too many users\r\n";
  ASSERT_TRUE(net::SendAll(client, greeting, sizeof greeting - 1, 1000));
  const std::string shown = "open: failed to connect to: 127.0.0.1 - 421 Too many users";
  ASSERT_TRUE(Until([&] { return s->GetClient()->GetStatus() == shown; }));
  // The worker writes the status line; once it has ended the line is the test's to read.
  ASSERT_TRUE(Until([&] { return !s->GetClient()->IsRunning(); }));
  EXPECT_EQ(std::wstring(NetScreensProbe::GetStatusLine(s)->DataGet()), std::wstring(shown.begin(), shown.end()));
  Key(27);
  EXPECT_EQ(FtpClientScreen::GetInstanceCount(), 0);
}

// F4 opens the file manager on C:\ISO for the upload: the folder marked there and confirmed with
// F9 goes up with its files, and the server holds the same tree.
TEST_F(FtpClientScreenTest, AMarkedFolderIsUploadedWithItsFiles) {
  WriteSettings("Tester");
  ASSERT_TRUE(server_.Start("Tester", "Secr3t", home_));
  _mkdir("C:\\ISO");
  _mkdir("C:\\ISO\\SUB");
  WriteBytes("C:\\ISO\\SUB\\A.TXT", "alpha");
  FtpClientScreen* s = Open();
  ASSERT_NE(s, nullptr);
  s->SetControlPort(server_.port);
  Key(650);
  ASSERT_TRUE(Until([&] { return NetScreensProbe::GetList(s)->Count() == 3; }));
  ASSERT_TRUE(Until([&] { return !s->GetClient()->IsBusy(); }));
  Key(653);
  ASSERT_EQ(screens::LiveCount("program.file_selection"), 1);
  // The rows: "..", then the folder SUB.
  Key(gui::KEY_DOWN);
  Key(651);  // marked
  Key(658);
  ASSERT_EQ(screens::LiveCount("program.file_selection"), 0);
  ASSERT_TRUE(Until([&] {
    std::ifstream in(home_ + "/SUB/A.TXT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}) == "alpha";
  }));
  ASSERT_TRUE(Until([&] { return !s->GetClient()->IsBusy(); }));
  EXPECT_TRUE(std::filesystem::is_directory(home_ + "/SUB"));
  Key(27);
  ASSERT_TRUE(Until([] { return FtpClientScreen::GetInstanceCount() == 0; }));
}

}  // namespace
