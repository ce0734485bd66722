// The FTP server under real clients on loopback (Python's ftplib, curl, lftp): the accounts and
// their home folders, sessions held in their homes, passive LIST, RETR and STOR, the automatic
// start, stop and restart, a start that fails, and the count of clients logged in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "core/PasswordFile.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/FtpServer.h"
#include "platform/net/net.h"
#include "tests/core/CncFixture.h"
#include "tests/net/PlainClient.h"
#include "tests/net/PythonScript.h"
#include "ui/frame/MainFrame.h"

namespace {

// Logs in as argv[2]/argv[3] and runs the commands of argv[4:], one outcome line each.
const char kFtplib[] = R"PY(
import ftplib, io, sys
port, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3]
f = ftplib.FTP()
f.connect("127.0.0.1", port, timeout=10)
try:
    print("login " + f.login(user, password).split()[0])
except ftplib.error_perm as e:
    print("login " + str(e).split()[0])
    sys.exit(0)
for command in sys.argv[4:]:
    verb, _, arg = command.partition(" ")
    try:
        if verb == "LIST":
            lines = []
            f.retrlines("LIST " + arg if arg else "LIST", lines.append)
            print("list " + ",".join(sorted(l.split()[-1] for l in lines)))
        elif verb == "RETR":
            data = io.BytesIO()
            f.retrbinary("RETR " + arg, data.write)
            print("retr " + data.getvalue().decode())
        elif verb == "STOR":
            name, _, text = arg.partition("=")
            print("stor " + f.storbinary("STOR " + name, io.BytesIO(text.encode())).split()[0])
        elif verb == "PWD":
            print("pwd " + f.pwd())
        else:
            print(verb.lower() + " " + f.sendcmd(command).split()[0])
    except ftplib.all_errors as e:
        print(verb.lower() + " " + str(e).split()[0])
f.quit()
)PY";

class FtpServerTest : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    for (const char* folder : {"C:\\PAR", "C:\\SYS", "C:\\ISO", "C:\\PROD", "C:\\PROD\\ARCHIVE"}) _mkdir(folder);
    WriteText("C:\\ISO\\P1.ISO", "G0 X0\n");
    WriteText("C:\\PROD\\ARCHIVE\\PROD0001_A_1.CSV", "a;b\n");
    port_ = net_test::FreePort();
    WriteText(kNetServicesPath, "FTP_CONTROL_PORT=" + std::to_string(port_) + "\n");
    net::ResetDevices();
  }
  void TearDown() override {
    server_.reset();
    CncFixture::TearDown();
  }

  static void WriteText(const char* path, const std::string& text) {
    FILE* f = krn::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  std::string ReadHost(const char* path) {
    std::ifstream in(Host(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void Configure(int32_t autoStart) {
    FtpServerConf conf;
    const int32_t ip[4] = {192, 168, 1, 50};
    for (int i = 0; i < 4; ++i) conf.address[FtpServerConf::IP][i] = ip[i];
    conf.user = "Operator";
    conf.password = "Secret9";
    conf.homeDir = "C:\\ISO";
    conf.autoStart = autoStart;
    ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, conf));
  }

  // The server running and listening (its thread starts the component).
  void StartRunning(int32_t autoStart = 1) {
    Configure(autoStart);
    server_ = std::make_unique<FtpServer>();
    if (!autoStart) server_->StartFtpServer();
    ASSERT_TRUE(WaitFor([&] { return server_->GetControlPort() == port_; }));
  }

  template <typename Condition>
  static bool WaitFor(Condition condition) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::string Ftplib(const std::string& user, const std::string& password, const std::string& commands) {
    return net_test::RunPython(kFtplib, std::to_string(port_) + " '" + user + "' '" + password + "' " + commands);
  }

  static std::string Shell(const std::string& command, int* status = nullptr) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
  }

  uint16_t port_ = 0;
  std::unique_ptr<FtpServer> server_;
};

TEST_F(FtpServerTest, AccountsStartInTheirHomeFolders) {
  StartRunning();
  struct Case {
    const char* user;
    const char* password;
    const char* expected;
  };
  const Case cases[] = {
      {"Operator", "Secret9", "login 230\npwd /\nlist P1.ISO\n"},
      // Names and passwords compare without regard to letter case.
      {"technical_support", "#mobru%?580241", "login 230\npwd /\nlist ISO,PAR,PROD,SYS\n"},
      {"PRODUCTION", "qmzrt", "login 230\npwd /\nlist PROD0001_A_1.CSV\n"},
      {"Operator", "wrong", "login 530\n"},
      {"TECHNICAL_SUPPORT", "Secret9", "login 530\n"},
      {"", "", "login 530\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ftplib(c.user, c.password, "PWD LIST"), c.expected) << c.user;
  // A changed service password replaces the factory one.
  passwords::Entries entries;
  entries[passwords::kFtpProductionKey] = passwords::Salted("NEWPASS");
  ASSERT_TRUE(passwords::Save(entries, false));
  EXPECT_EQ(Ftplib("PRODUCTION", "QMZRT", "PWD"), "login 530\n");
  EXPECT_EQ(Ftplib("PRODUCTION", "NewPass", "PWD"), "login 230\npwd /\n");
}

TEST_F(FtpServerTest, NoSessionLeavesItsHome) {
  StartRunning();
  _mkdir("C:\\ISO\\SUB");
  // A host link inside the home that leads out of it.
  std::filesystem::create_directory_symlink(Host("C:\\PAR"), Host("C:\\ISO") + "/OUT");
  const std::string out = Ftplib("Operator", "Secret9",
                                 "'CWD ..' 'RETR ../PAR/FTPCONF.TXT' 'RETR /../PAR/FTPCONF.TXT' "
                                 "'RETR ..\\PAR\\FTPCONF.TXT' 'RETR C:\\PAR\\FTPCONF.TXT' 'CWD OUT' "
                                 "'RETR OUT/FTPCONF.TXT' 'STOR OUT/X.TXT=x' 'CWD SUB' 'CWD ..' PWD "
                                 "'RETR /P1.ISO' 'CWD /SUB' PWD 'CDUP' 'CDUP'");
  EXPECT_EQ(out,
            "login 230\ncwd 550\nretr 550\nretr 550\nretr 550\nretr 550\ncwd 550\nretr 550\nstor 550\n"
            "cwd 250\ncwd 250\npwd /\nretr G0 X0\n\ncwd 250\npwd /SUB\ncdup 250\ncdup 550\n");
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\PAR") + "/X.TXT"));
}

TEST_F(FtpServerTest, CurlListsFetchesAndStoresPassive) {
  StartRunning();
  const std::string url = "ftp://127.0.0.1:" + std::to_string(port_) + "/";
  const std::string user = " --user Operator:Secret9 ";
  int status = -1;
  std::string listing = Shell("curl -s --max-time 20" + user + url, &status);
  EXPECT_EQ(status, 0) << listing;
  EXPECT_NE(listing.find(" P1.ISO"), std::string::npos) << listing;
  EXPECT_EQ(Shell("curl -s --max-time 20" + user + url + "P1.ISO", &status), "G0 X0\n");
  char local[] = "/tmp/cnc-ftp-upload-XXXXXX";
  int fd = mkstemp(local);
  ASSERT_GE(fd, 0);
  const std::string payload(70000, 'z');
  ASSERT_EQ(write(fd, payload.data(), payload.size()), ssize_t(payload.size()));
  close(fd);
  Shell("curl -s --max-time 20" + user + "-T " + local + " " + url + "UP.BIN", &status);
  unlink(local);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadHost("C:\\ISO\\UP.BIN"), payload);
  // curl keeps ".." when asked: the server refuses it.
  Shell("curl -s --max-time 20 --path-as-is" + user + url + "../PAR/FTPCONF.TXT", &status);
  EXPECT_NE(status, 0);
}

TEST_F(FtpServerTest, LftpWorksTheTree) {
  StartRunning();
  char local[] = "/tmp/cnc-ftp-lftp-XXXXXX";
  ASSERT_NE(mkdtemp(local), nullptr);
  const std::string dir = local;
  std::ofstream(dir + "/NEW.TXT") << "new file\n";
  const std::string script = "set ftp:ssl-allow no; set net:max-retries 1; set net:timeout 10; "
                             "open -u Operator,Secret9 -p " + std::to_string(port_) +
                             " 127.0.0.1; mkdir SUB; cd SUB; put " + dir + "/NEW.TXT; cd ..; "
                             "get P1.ISO -o " + dir + "/P1.ISO; cls -1 SUB; bye";
  int status = -1;
  std::string out = Shell("cd " + dir + " && lftp -c '" + script + "'", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("SUB/NEW.TXT"), std::string::npos) << out;
  EXPECT_EQ(ReadHost("C:\\ISO\\SUB\\NEW.TXT"), "new file\n");
  std::ifstream got(dir + "/P1.ISO");
  std::stringstream s;
  s << got.rdbuf();
  EXPECT_EQ(s.str(), "G0 X0\n");
  std::filesystem::remove_all(dir);
}

TEST_F(FtpServerTest, SessionCountFollowsTheClientsLoggedIn) {
  StartRunning();
  net_test::PlainClient a, b;
  auto login = [&](net_test::PlainClient& c, const std::string& password) {
    EXPECT_TRUE(c.Connect(port_));
    EXPECT_EQ(c.ReceiveLine().substr(0, 4), "220 ");
    c.Send("USER Operator\r\n");
    EXPECT_EQ(c.ReceiveLine().substr(0, 4), "331 ");
    c.Send("PASS " + password + "\r\n");
    return c.ReceiveLine().substr(0, 3);
  };
  EXPECT_EQ(login(a, "wrong"), "530");
  EXPECT_EQ(server_->GetSessionCount(), 0);
  EXPECT_EQ(login(a, "Secret9"), "230");
  EXPECT_EQ(login(b, "Secret9"), "230");
  EXPECT_EQ(server_->GetSessionCount(), 2);
  // A reply text holding 221 is no session's end.
  a.Send("MKD x221\r\n");
  EXPECT_EQ(a.ReceiveLine().substr(0, 3), "257");
  EXPECT_EQ(server_->GetSessionCount(), 2);
  a.Send("QUIT\r\n");
  EXPECT_EQ(a.ReceiveLine().substr(0, 4), "221 ");
  EXPECT_TRUE(WaitFor([&] { return server_->GetSessionCount() == 1; }));
  b.Close();
  EXPECT_TRUE(WaitFor([&] { return server_->GetSessionCount() == 0; }));
}

TEST_F(FtpServerTest, AutomaticStartStopAndRestart) {
  Configure(0);
  server_ = std::make_unique<FtpServer>();
  EXPECT_FALSE(server_->IsRunning());
  EXPECT_EQ(server_->GetControlPort(), 0);
  server_->StartFtpServer();
  EXPECT_TRUE(server_->IsRunning());
  ASSERT_TRUE(WaitFor([&] { return server_->GetControlPort() == port_; }));
  server_->Stop();
  EXPECT_FALSE(server_->IsRunning());
  server_->StartFtpServer();  // waits for the stopped thread, then starts anew
  ASSERT_TRUE(WaitFor([&] { return server_->GetControlPort() == port_; }));
  EXPECT_EQ(Ftplib("Operator", "Secret9", "PWD"), "login 230\npwd /\n");
  server_.reset();

  StartRunning(1);
  EXPECT_TRUE(server_->IsRunning());
  // The addresses of the file are recorded on "ether0"; its hardware address reaches the frame.
  net::DeviceConfig device;
  ASSERT_TRUE(net::GetDeviceConfig("ether0", &device));
  EXPECT_EQ(device.address, 0xC0A80132u);
  uint8_t mac[6];
  g_MainFrame.GetMacAddress(mac);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mac[i], device.hardwareAddress[i]);
}

TEST_F(FtpServerTest, AFailedStartShowsTheFirstLineAndStops) {
  net::Socket holder = net::Listen("127.0.0.1", port_, 1);
  ASSERT_TRUE(holder.Valid());
  g_MainFrame.ClearActiveMessages();
  Configure(1);
  server_ = std::make_unique<FtpServer>();
  ASSERT_TRUE(WaitFor([&] { return !server_->IsRunning(); }));
  ASSERT_EQ(g_MainFrame.GetActiveMessageCount(), 1);
  const std::wstring shown = g_MainFrame.GetActiveMessage(0);
  EXPECT_EQ(shown.find(L"Fatal FTP error"), 0u);
  EXPECT_EQ(shown.find(L'\n'), std::wstring::npos);
  EXPECT_EQ(server_->GetSessionCount(), 0);
  // Once the port is free, a start runs.
  holder.Close();
  server_->StartFtpServer();
  EXPECT_TRUE(WaitFor([&] { return server_->GetControlPort() == port_; }));
  g_MainFrame.ClearActiveMessages();
}

TEST_F(FtpServerTest, WithoutTheFileTheServerNeverStarts) {
  server_ = std::make_unique<FtpServer>();
  EXPECT_FALSE(server_->IsConfigRead());
  EXPECT_STREQ(server_->GetHomeDir(), "C:\\ISO");
  server_->StartFtpServer();
  EXPECT_FALSE(server_->IsRunning());
}

}  // namespace
