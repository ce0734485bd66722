// The FTP client engine against pyftpdlib on a free loopback port (a temporary account and home
// folder, tests/net/data/ftp_test_server.py; CNC_TEST_DATA_DIR locates it): greeting and login
// messages with their status texts, a refused login told with the server's reply, the listing's
// rows, text programs in the ASCII type and other files byte for byte, data connections to the
// control connection's peer whatever the passive reply names, a download that replaces the local
// file only when complete, an aborted one, an upload of a folder tree, and the reply and PASV
// readers.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/FileCopyList.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/FtpServer.h"
#include "net/ftp/FtpClient.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/gui.h"
#include "platform/net/net.h"
#include "tests/core/CncFixture.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/PlainClient.h"
#include "tests/net/PyFtpServer.h"
#include "tests/rig/ServicesFake.h"
#include "tests/TestPaths.h"

namespace {

// The screen's place: the engine's messages are taken off the kit's queue and recorded.
class Receiver : public PegThing {
 public:
  void Pump() {
    PegMessage m;
    while (PegThing::MessageQueue()->Pop(m, 0))
      if (m.pTarget == this) got.push_back(m.wType);
  }
  std::vector<uint16_t> got;
};

// The status line: every text the engine shows, in order (written from the worker).
class StatusTexts : public PegTextThing {
 public:
  StatusTexts() : PegTextThing(L"", true, 0) {}
  void DataSet(const PEGCHAR* text) override {
    std::lock_guard hold(m_Lock);
    m_Texts.emplace_back(text, text + std::wcslen(text));
    PegTextThing::DataSet(text);
  }
  std::vector<std::string> Texts() {
    std::lock_guard hold(m_Lock);
    return m_Texts;
  }

 private:
  std::mutex m_Lock;
  std::vector<std::string> m_Texts;
};

class FtpClientTest : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    for (const char* d : {"C:\\TEMP", "C:\\DL"}) _mkdir(d);
    home_ = root_ + "/server";
    std::filesystem::create_directories(home_ + "/JOBS");
    Put("P1.ISO", "G0 X0\n");
    PegThing::MessageQueue()->Clear();
  }
  void TearDown() override {
    client_.reset();
    PegThing::MessageQueue()->Clear();
    CncFixture::TearDown();
  }
  void Put(const std::string& name, const std::string& bytes) { std::ofstream(home_ + "/" + name, std::ios::binary) << bytes; }
  static std::string Slurp(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in a host folder, hidden ones too, sorted.
  static std::vector<std::string> Names(const std::string& host) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(host)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Dispatches the engine's messages until `done` holds (bounded by host time: a hang fails).
  bool Until(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      receiver_.Pump();
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool Got(uint16_t type) {
    return Until([&] {
      for (uint16_t t : receiver_.got)
        if (t == type) return true;
      return false;
    });
  }
  // Connects and logs in as the screen does: OPEN on the greeting, LCD once logged in.
  void Connect(const char* user, const char* password, PyFtpServer* server = nullptr) {
    if (!server) server = &server_;
    ASSERT_TRUE(server->Start("Tester", "Secr3t", home_));
    client_ = std::make_unique<FtpClient>(services_);
    client_->SetServerAddress("127.0.0.1");
    client_->SetControlPort(server->port);
    client_->SetMessageTarget(&receiver_);
    client_->SetCopyList(&copy_);
    client_->SetStatusWidget(&status_, nullptr);
    client_->StartWorker();
    ASSERT_TRUE(Got(FtpClient::MSG_GREETED));
    client_->PostCommand("OPEN", "127.0.0.1", user, password);
  }
  // Logged in to a slow server that holds a 400000-byte BIG.BIN, with C:\DL as the local
  // folder, where BIG.BIN holds "old": the download is the test's to start.
  void LoggedInBeforeASlowDownload(std::atomic<int32_t>* progress) {
    Put("BIG.BIN", std::string(400000, 'b'));
    ASSERT_TRUE(server_.Start("Tester", "Secr3t", home_, 40000));
    client_ = std::make_unique<FtpClient>(services_);
    client_->SetServerAddress("127.0.0.1");
    client_->SetControlPort(server_.port);
    client_->SetMessageTarget(&receiver_);
    client_->SetProgress(progress);
    client_->StartWorker();
    ASSERT_TRUE(Got(FtpClient::MSG_GREETED));
    client_->PostCommand("OPEN", "127.0.0.1", "Tester", "Secr3t");
    ASSERT_TRUE(Got(FtpClient::MSG_LOGGED_IN));
    Command("LCD", "C:\\DL", FtpClient::MSG_FOLDER_CHANGED);
    std::ofstream(Host("C:\\DL") + "/BIG.BIN") << "old";
    client_->SetExpectedSize(400000);
  }
  void Command(const char* cmd, const char* arg = nullptr, uint16_t until = FtpClient::MSG_LISTING) {
    receiver_.got.clear();
    client_->PostCommand(cmd, arg);
    ASSERT_TRUE(Got(until)) << cmd;
  }

  std::string home_;
  PyFtpServer server_;
  Receiver receiver_;
  StatusTexts status_;
  FileCopyList copy_;
  ServicesFake services_;  // the client needs only the controller's services
  std::unique_ptr<FtpClient> client_;
};

TEST_F(FtpClientTest, TheWorkerIsRegisteredWhileTheClientLives) {
  client_ = std::make_unique<FtpClient>(services_);
  EXPECT_TRUE(services_.Threads().empty());
  client_->StartWorker();
  EXPECT_EQ(services_.Threads(), std::vector<std::string>{"FTPClient RUN"});
  client_.reset();
  EXPECT_TRUE(services_.Threads().empty());
}

TEST_F(FtpClientTest, LoginListAndDownload) {
  Connect("Tester", "Secr3t");  // the name's case is kept
  ASSERT_TRUE(Got(FtpClient::MSG_LOGGED_IN));
  EXPECT_TRUE(client_->IsLoggedIn());
  // The status names the server and the user, never the password.
  const std::vector<std::string> texts = status_.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "open: 127.0.0.1 Tester"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Connected to 127.0.0.1"), texts.end());
  for (const std::string& t : texts) EXPECT_EQ(t.find("Secr3t"), std::string::npos) << t;
  Command("LCD", "C:\\DL", FtpClient::MSG_FOLDER_CHANGED);
  Command("LIST");
  std::vector<FtpClient::Row> rows = client_->LoadRemoteListing();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "..");
  EXPECT_EQ(rows[0].icon, 1);
  EXPECT_EQ(rows[1].name, "JOBS");
  EXPECT_EQ(rows[1].icon, 0);
  EXPECT_EQ(rows[2].name, "P1.ISO");
  EXPECT_EQ(rows[2].icon, 2);
  EXPECT_EQ(rows[2].size, "           6");

  // The download replaces the old local file once complete; a user's P1.ISO_TEMP beside it, the
  // name the transfer once went through, keeps its bytes, and nothing else is left there.
  std::ofstream(Host("C:\\DL") + "/P1.ISO") << "old";
  std::ofstream(Host("C:\\DL") + "/P1.ISO_TEMP") << "mine";
  client_->SetExpectedSize(6);
  receiver_.got.clear();
  client_->PostCommand("RETR", "P1.ISO");
  ASSERT_TRUE(Until([&] { return client_->GetStatus() == "Successful copy!"; }));
  EXPECT_EQ(Slurp(Host("C:\\DL\\P1.ISO")), "G0 X0\r\n");  // a text program, in the controller's form
  EXPECT_EQ(Slurp(Host("C:\\DL\\P1.ISO_TEMP")), "mine");
  EXPECT_EQ(Names(Host("C:\\DL")), (std::vector<std::string>{"P1.ISO", "P1.ISO_TEMP"}));

  // A name that is not one plain component is never used as a local path.
  for (const char* bad : {"..", "../x", "a\\b", "C:x"}) {
    client_->PostCommand("RETR", bad);
    ASSERT_TRUE(Until([&] { return client_->GetStatus() == "Check file name!"; })) << bad;
    Command("LIST");  // another status for the next round
  }

  client_->RequestClose();
  receiver_.got.clear();
  client_->PostCommand("QUIT");
  ASSERT_TRUE(Got(FtpClient::MSG_ENDED));
  EXPECT_EQ(client_->GetStatus(), "Close FTP");
  EXPECT_FALSE(client_->IsLoggedIn());
}

TEST_F(FtpClientTest, RefusedLoginSetsNothingUpAndCloses) {
  struct Case {
    const char *user, *password;
  } cases[] = {{"Tester", "wrong"}, {"TESTER", "Secr3t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    receiver_.got.clear();
    client_.reset();
    PyFtpServer server;
    Connect(c.user, c.password, &server);
    ASSERT_TRUE(Until([&] { return !client_->IsRunning(); }));
    receiver_.Pump();
    EXPECT_FALSE(client_->IsLoggedIn());
    for (uint16_t t : receiver_.got) EXPECT_NE(t, FtpClient::MSG_LOGGED_IN);
    // The refusal stays on the status line with the server's reply.
    EXPECT_EQ(client_->GetStatus(), "open: failed to connect to: 127.0.0.1 - 530 Authentication failed.");
    EXPECT_EQ(status_.Texts().back(), client_->GetStatus());
  }
}

// A server that greets with its text, then closes the connection or keeps it until the client goes.
class GreetingServer {
 public:
  GreetingServer(const std::string& greeting, bool keepOpen)
      : listener_(net::Listen("127.0.0.1", 0, 4)), port(listener_.LocalPort()) {
    thread_ = std::thread([this, greeting, keepOpen] {
      while (run_) {
        if (net::WaitReady(listener_, false, 0, &run_) != net::WaitResult::Ready) continue;
        net::Socket client = net::Accept(listener_);
        if (!client.Valid() || !net::SendAll(client, greeting.data(), greeting.size(), -1, &run_) || !keepOpen)
          continue;
        char discard[256];
        while (run_) {
          if (net::WaitReady(client, false, 0, &run_) != net::WaitResult::Ready) continue;
          const long n = client.Receive(discard, sizeof discard);
          if (n == 0 || n == -1) break;
        }
      }
    });
  }
  ~GreetingServer() {
    run_ = false;
    thread_.join();
  }

 private:
  std::atomic<bool> run_{true};
  net::Socket listener_;
  std::thread thread_;

 public:
  const uint16_t port;
};

// A refusal at the greeting used to leave only "Close FTP": the server's reply is shown as it
// comes and stays, whether the server closes or keeps the connection, and however it ends.
TEST_F(FtpClientTest, ARefusalAtTheGreetingIsShownWithTheServersWords) {
  struct Case {
    const char* greeting;
    bool keepOpen;
    const char* shown;
  } cases[] = {
      {"421 Too many users\r\n", true, "421 Too many users"},
      {"421 Too many users\r\n", false, "421 Too many users"},
      {"421-Too many users\r\n421 Try again later\r\n", true, "421 Try again later"},
      {"421 Too many users", false, "421 Too many users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.greeting);
    GreetingServer server(c.greeting, c.keepOpen);
    receiver_.got.clear();
    client_ = std::make_unique<FtpClient>(services_);
    client_->SetServerAddress("127.0.0.1");
    client_->SetControlPort(server.port);
    client_->SetMessageTarget(&receiver_);
    client_->SetStatusWidget(&status_, nullptr);
    client_->StartWorker();
    ASSERT_TRUE(Until([&] { return !client_->IsRunning(); }));
    receiver_.Pump();
    EXPECT_EQ(client_->GetStatus(), std::string("open: failed to connect to: 127.0.0.1 - ") + c.shown);
    EXPECT_EQ(status_.Texts().back(), client_->GetStatus());
    for (uint16_t t : receiver_.got) EXPECT_NE(t, FtpClient::MSG_GREETED);
    client_.reset();
  }
}

// Text programs go in the ASCII type and keep the controller's CR LF line ends, whatever the
// server's own form (pyftpdlib's is LF); every other file goes byte for byte both ways.
TEST_F(FtpClientTest, TextProgramsInAsciiOtherFilesByteForByte) {
  const std::string binary("\r\n\n\0\x1a\r\xff\n", 8);
  Put("UNIX.ISO", "G0 X0\nG1 X1\n");
  Put("DATA.BIN", binary);
  _mkdir("C:\\UP");
  FILE* f = krn::fopen("C:\\UP\\UP.ISO", "wb");
  std::fputs("A\r\nB\r\n", f);
  std::fclose(f);
  f = krn::fopen("C:\\UP\\UP.BIN", "wb");
  std::fwrite(binary.data(), 1, binary.size(), f);
  std::fclose(f);
  Connect("Tester", "Secr3t");
  ASSERT_TRUE(Got(FtpClient::MSG_LOGGED_IN));
  Command("LCD", "C:\\DL", FtpClient::MSG_FOLDER_CHANGED);
  const struct {
    const char* name;
    std::string local;
  } downloads[] = {{"UNIX.ISO", "G0 X0\r\nG1 X1\r\n"}, {"DATA.BIN", binary}, {"UNIX.ISO", "G0 X0\r\nG1 X1\r\n"}};
  for (const auto& d : downloads) {
    receiver_.got.clear();
    client_->PostCommand("RETR", d.name);
    ASSERT_TRUE(Until([&] { return client_->GetStatus() == "Successful copy!" && !client_->IsBusy(); })) << d.name;
    EXPECT_EQ(Slurp(Host("C:\\DL") + "/" + d.name), d.local) << d.name;
    Command("LIST");  // another status for the next round
  }
  const struct {
    const char* local;
    const char* remote;
    std::string stored;
  } uploads[] = {{"C:\\UP\\UP.ISO", "UP.ISO", "A\nB\n"}, {"C:\\UP\\UP.BIN", "UP.BIN", binary}};
  for (const auto& u : uploads) {
    client_->PostCommand("STOR", u.local, u.remote);
    ASSERT_TRUE(Until([&] { return Slurp(home_ + "/" + u.remote) == u.stored && !client_->IsBusy(); })) << u.remote;
  }
}

// The data connection goes to the control connection's peer: a passive reply naming another
// host (127.0.0.2, where nothing listens) changes nothing.
TEST_F(FtpClientTest, DataConnectionsGoToTheControlPeer) {
  PyFtpServer server;
  ASSERT_TRUE(server.Start("Tester", "Secr3t", home_, 0, "127.0.0.2"));
  client_ = std::make_unique<FtpClient>(services_);
  client_->SetServerAddress("127.0.0.1");
  client_->SetControlPort(server.port);
  client_->SetMessageTarget(&receiver_);
  client_->StartWorker();
  ASSERT_TRUE(Got(FtpClient::MSG_GREETED));
  client_->PostCommand("OPEN", "127.0.0.1", "Tester", "Secr3t");
  ASSERT_TRUE(Got(FtpClient::MSG_LOGGED_IN));
  Command("LIST");
  std::vector<FtpClient::Row> rows = client_->LoadRemoteListing();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].name, "P1.ISO");
}

TEST_F(FtpClientTest, UploadRecreatesTheTree) {
  _mkdir("C:\\UP");
  _mkdir("C:\\UP\\SUB");
  FILE* f = krn::fopen("C:\\UP\\SUB\\A.TXT", "wb");
  std::fputs("alpha", f);
  std::fclose(f);
  Connect("Tester", "Secr3t");
  ASSERT_TRUE(Got(FtpClient::MSG_LOGGED_IN));
  copy_.AddItem(L"SUB", L"C:\\UP", 0, 0);
  copy_.ExpandFolders();
  receiver_.got.clear();
  client_->SetUploadPending(true);
  ASSERT_TRUE(Until([&] { return Slurp(home_ + "/SUB/A.TXT") == "alpha"; }));
  ASSERT_TRUE(Got(FtpClient::MSG_LISTING));
}

TEST_F(FtpClientTest, AbortedDownloadKeepsTheOldFile) {
  std::atomic<int32_t> progress{0};
  ASSERT_NO_FATAL_FAILURE(LoggedInBeforeASlowDownload(&progress));
  client_->RequestClose();
  client_->PostCommand("RETR", "BIG.BIN");
  ASSERT_TRUE(Until([&] { return progress.load() > 0; }));
  client_->RequestAbort();
  ASSERT_TRUE(Got(FtpClient::MSG_ENDED));
  EXPECT_EQ(Slurp(Host("C:\\DL\\BIG.BIN")), "old");
  EXPECT_EQ(Names(Host("C:\\DL")), std::vector<std::string>{"BIG.BIN"});
}

// The program's stop during a download from a slow server: the transfer's wait ends, the old
// local file stays, and the worker's wait for its next command ends too: it ends by itself,
// before anything closes the client.
TEST_F(FtpClientTest, TheStopEndsATransferAndTheWorker) {
  std::atomic<int32_t> progress{0};
  ASSERT_NO_FATAL_FAILURE(LoggedInBeforeASlowDownload(&progress));
  client_->PostCommand("RETR", "BIG.BIN");
  ASSERT_TRUE(Until([&] { return progress.load() > 0; }));
  CNC::RequestStop();
  EXPECT_TRUE(Until([&] { return !client_->IsRunning(); }));
  EXPECT_LT(progress.load(), 100);
  EXPECT_EQ(Slurp(Host("C:\\DL\\BIG.BIN")), "old");
  krn::ResetStopRequest();
}

TEST(FtpReplies, CodesAndPassiveAddress) {
  struct Case {
    const char* reply;
    int code;
    bool has230;
  } cases[] = {
      {"230 Login successful.\r\n", 230, true},
      {"550 Not 230 at all\r\n", 550, false},
      {"230-Welcome\r\n230 Done\r\n", 230, true},
      {"150 Opening\r\n226 Transfer complete\r\n", 226, false},
      {"230 partial", 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FtpClient::ReplyCode(c.reply), c.code) << c.reply;
    EXPECT_EQ(FtpClient::HasCode(c.reply, 230), c.has230) << c.reply;
  }
  std::string host;
  uint16_t port = 0;
  ASSERT_TRUE(FtpClient::ParsePasv("227 Entering Passive Mode (192,168,1,20,19,137).\r\n", &host, &port));
  EXPECT_EQ(host, "192.168.1.20");
  EXPECT_EQ(port, 5001);
  EXPECT_FALSE(FtpClient::ParsePasv("227 Entering Passive Mode 192,168,1,20,19,137\r\n", &host, &port));
  EXPECT_FALSE(FtpClient::ParsePasv("227 (192,168,1,20,19)\r\n", &host, &port));
}


// Against our own FTP server: the folder upload sends MKD SUB, STOR of SUB/A.TXT and LIST, and
// the tree appears in the account's home folder.
class FtpClientOwnServer : public FtpClientTest {};

TEST_F(FtpClientOwnServer, UploadRecreatesTheTreeInTheHomeFolder) {
  for (const char* d : {"C:\\PAR", "C:\\SYS", "C:\\HOME", "C:\\UP", "C:\\UP\\SUB"}) _mkdir(d);
  FILE* f = krn::fopen("C:\\UP\\SUB\\A.TXT", "wb");
  std::fputs("alpha", f);
  std::fclose(f);
  const uint16_t port = net_test::FreePort();
  f = krn::fopen(kNetServicesPath, "wb");
  std::fprintf(f, "FTP_CONTROL_PORT=%u\n", unsigned(port));
  std::fclose(f);
  FtpServerConf conf;
  conf.user = "Operator";
  conf.password = "Secret9";
  conf.homeDir = "C:\\HOME";
  conf.autoStart = 1;
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, conf));
  net::ResetDevices();
  auto server = std::make_unique<FtpServer>(net_test::Engine());
  ASSERT_TRUE(Until([&] { return server->GetControlPort() == port; }));

  client_ = std::make_unique<FtpClient>(services_);
  client_->SetServerAddress("127.0.0.1");
  client_->SetControlPort(port);
  client_->SetMessageTarget(&receiver_);
  client_->SetCopyList(&copy_);
  client_->StartWorker();
  ASSERT_TRUE(Got(FtpClient::MSG_GREETED));
  client_->PostCommand("OPEN", "127.0.0.1", "Operator", "Secret9");
  ASSERT_TRUE(Got(FtpClient::MSG_LOGGED_IN));
  copy_.AddItem(L"SUB", L"C:\\UP", 0, 0);
  copy_.ExpandFolders();
  receiver_.got.clear();
  client_->SetUploadPending(true);
  ASSERT_TRUE(Got(FtpClient::MSG_LISTING));
  ASSERT_TRUE(Until([&] { return Slurp(Host("C:\\HOME\\SUB\\A.TXT")) == "alpha"; }));
  std::vector<FtpClient::Row> rows = client_->LoadRemoteListing();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "SUB");
  EXPECT_EQ(rows[1].icon, 0);
  client_.reset();
  server->Stop();
}

}  // namespace
