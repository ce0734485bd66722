// The FTP server under real clients on loopback (Python's ftplib, curl, lftp): the accounts and
// their home folders, logins judged on the whole texts, failed logins delayed and limited,
// connections that never log in or fall idle closed on the kernel clock, strangers that cannot
// hold the sessions, sixteen clients at once, sessions held in their homes, passive LIST, RETR
// and STOR, the automatic start, stop and restart, a start that fails, and the count of clients
// logged in.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/PasswordFile.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/FtpServer.h"
#include "platform/net/ftp_server.h"
#include "platform/net/net.h"
#include "tests/core/CncFixture.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/NetMachineFake.h"
#include "tests/net/OperatorFtpConf.h"
#include "tests/net/PlainClient.h"
#include "tests/net/PythonScript.h"
#include "tests/rig/ClockPump.h"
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
        elif verb in ("STOR", "APPE"):
            name, _, text = arg.partition("=")
            print(verb.lower() + " " + f.storbinary(verb + " " + name, io.BytesIO(text.encode())).split()[0])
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
    ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, net_test::OperatorFtpConf(autoStart)));
  }

  // The server running and listening (its thread starts the component).
  void StartRunning(int32_t autoStart = 1) {
    Configure(autoStart);
    server_ = std::make_unique<FtpServer>(net_test::Engine());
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

  // The greeting read, USER sent and its 331 read.
  bool Greeted(net_test::PlainClient& c, const std::string& user, const char* from = nullptr) {
    if (!c.Connect(port_, from) || c.ReceiveLine().substr(0, 4) != "220 ") return false;
    c.Send("USER " + user + "\r\n");
    return c.ReceiveLine().substr(0, 4) == "331 ";
  }
  // Moves the kernel clock in steps until the client has a line or has been closed; the line
  // (empty for a close) and the time it took.
  static std::string LineAfterClock(net_test::PlainClient& c, int64_t* advancedMs, int64_t limitMs = 60000) {
    *advancedMs = 0;
    for (;;) {
      std::string line = c.ReceiveLine(5);
      if (!line.empty() || c.ClosedByPeer() || *advancedMs >= limitMs) return line;
      krn::AdvanceTimeUs(100'000);
      *advancedMs += 100;
    }
  }

  // A component with the account Operator/Secret9 (home C:\ISO) and the settings given, on a port
  // of the host's choice (port_); checks_ counts the passwords it checks.
  void StartComponent(net::FtpServerComponent& component, net::FtpServerStart start = {}) {
    start.address = "127.0.0.1";
    start.controlPort = 0;
    start.login = [this](const std::string& user, const std::string& password, uint32_t, char* home) {
      ++checks_;
      std::strcpy(home, "C:\\ISO");
      return user == "Operator" && password == "Secret9" ? 3 : 0;
    };
    ASSERT_TRUE(component.Start(start));
    port_ = component.ControlPort();
  }
  // The reply to a login from the address: the first line after PASS ("" when none came).
  std::string LoginFrom(net_test::PlainClient& c, const char* from, const std::string& user,
                        const std::string& password) {
    if (!Greeted(c, user, from)) return "";
    c.Send("PASS " + password + "\r\n");
    return c.ReceiveLine();
  }
  // The answer of the client comes dueMs of kernel clock from now (its check made before the
  // clock moves on): nothing 100 ms before, the reply 100 ms after.
  static void ExpectAnswerAfter(net_test::PlainClient& c, int64_t dueMs, const std::string& code, const std::string& what) {
    krn::AdvanceTimeUs((dueMs - 100) * 1000);
    EXPECT_EQ(c.Receive(1, 50), "") << what << ": answered before " << dueMs << " ms";
    krn::AdvanceTimeUs(200'000);
    EXPECT_EQ(c.ReceiveLine().substr(0, 4), code + " ") << what << ": no answer at " << dueMs << " ms";
  }

  uint16_t port_ = 0;
  std::atomic<int> checks_{0};
  NetMachineFake fake_;  // outlives the server
  std::unique_ptr<FtpServer> server_;
};

TEST_F(FtpServerTest, LoginTextsAreComparedWhole) {
  StartRunning();
  ClockPump pump(ClockPump::kPaced);
  struct Case {
    std::string user, password, code;
  } cases[] = {
      {std::string("Operator\0junk", 13), "Secret9", "530"},
      {"Operator", std::string("Secret9\0junk", 12), "530"},
      {std::string("PRODUCTION\0", 11), "QMZRT", "530"},
      {"Operator", "Secret9", "230"},
  };
  for (const Case& c : cases) {
    net_test::PlainClient client;
    ASSERT_TRUE(Greeted(client, c.user));
    client.Send("PASS " + c.password + "\r\n");
    EXPECT_EQ(client.ReceiveLine().substr(0, 3), c.code) << c.user.size() << " " << c.password.size();
  }
}

TEST_F(FtpServerTest, FailedLoginsWaitLongerEachTimeAndTheThirdCloses) {
  StartRunning();
  // A peer that has logged in to the account before keeps its own turns of it.
  {
    net_test::PlainClient earlier;
    ASSERT_TRUE(Greeted(earlier, "Operator", "127.0.0.3"));
    earlier.Send("PASS Secret9\r\n");
    EXPECT_EQ(earlier.ReceiveLine().substr(0, 4), "230 ");
  }
  net_test::PlainClient guesser;
  ASSERT_TRUE(Greeted(guesser, "Operator"));
  const int64_t leastMs[3] = {1000, 2000, 4000};
  for (int attempt = 0; attempt < 3; ++attempt) {
    guesser.Send("PASS wrong" + std::to_string(attempt) + "\r\n");
    if (attempt == 0) {
      // While the refusal waits on the stopped clock, a client of another peer logs in and works.
      net_test::PlainClient other;
      ASSERT_TRUE(Greeted(other, "Operator", "127.0.0.3"));
      other.Send("PASS Secret9\r\nNOOP\r\n");
      EXPECT_EQ(other.ReceiveLine().substr(0, 4), "230 ");
      EXPECT_EQ(other.ReceiveLine().substr(0, 4), "200 ");
    }
    int64_t waitedMs = 0;
    EXPECT_EQ(LineAfterClock(guesser, &waitedMs).substr(0, 4), "530 ") << attempt;
    EXPECT_GE(waitedMs, leastMs[attempt]) << attempt;
    if (attempt < 2) {
      guesser.Send("USER Operator\r\n");
      EXPECT_EQ(guesser.ReceiveLine().substr(0, 4), "331 ");
    }
  }
  EXPECT_EQ(guesser.Receive(1), "");
  EXPECT_TRUE(guesser.ClosedByPeer());
  // The peer's next failure, on a new connection, waits the longest delay.
  net_test::PlainClient again;
  ASSERT_TRUE(Greeted(again, "Operator"));
  again.Send("PASS wrong\r\n");
  int64_t waitedMs = 0;
  EXPECT_EQ(LineAfterClock(again, &waitedMs).substr(0, 4), "530 ");
  EXPECT_GE(waitedMs, 8000);
}

// Connections of a peer that never log in hold only that peer's few login slots, for 30 s of
// kernel clock from their arrival whatever they send; a logged-in session stays.
TEST_F(FtpServerTest, StrangersThatNeverLogInHoldNoSessions) {
  StartRunning();
  constexpr int kGreeted = 4, kWaiting = 16;
  std::vector<std::unique_ptr<net_test::PlainClient>> strangers;
  for (int i = 0; i < kGreeted + kWaiting + 1; ++i) {
    strangers.push_back(std::make_unique<net_test::PlainClient>());
    ASSERT_TRUE(strangers.back()->Connect(port_, "127.0.0.2"));
    if (i < kGreeted) {
      EXPECT_EQ(strangers.back()->ReceiveLine().substr(0, 4), "220 ") << i;
    }
  }
  EXPECT_EQ(strangers.back()->ReceiveLine().substr(0, 4), "421 ");  // more than may wait
  EXPECT_EQ(strangers[kGreeted]->Receive(1, 200), "");  // waits for a free slot
  strangers[0]->Close();
  EXPECT_EQ(strangers[kGreeted]->ReceiveLine().substr(0, 4), "220 ");

  net_test::PlainClient user;
  ASSERT_TRUE(Greeted(user, "Operator"));
  user.Send("PASS Secret9\r\n");
  EXPECT_EQ(user.ReceiveLine().substr(0, 4), "230 ");
  EXPECT_EQ(server_->GetSessionCount(), 1);

  // 29 s on, commands do not lengthen the strangers' time; past 30 s they are told and closed.
  krn::AdvanceTimeUs(29'000'000);
  for (int i = 1; i <= kGreeted; ++i) {
    strangers[size_t(i)]->Send("NOOP\r\n");
    EXPECT_EQ(strangers[size_t(i)]->ReceiveLine().substr(0, 4), "200 ") << i;
  }
  krn::AdvanceTimeUs(1'100'000);
  for (int i = 1; i <= kGreeted + kWaiting - 1; ++i) {
    const std::string line = strangers[size_t(i)]->ReceiveLine();
    EXPECT_EQ(line.substr(0, 4) + strangers[size_t(i)]->Receive(1), "421 ") << i;
    EXPECT_TRUE(strangers[size_t(i)]->ClosedByPeer()) << i;
  }
  user.Send("NOOP\r\n");
  EXPECT_EQ(user.ReceiveLine().substr(0, 4), "200 ");
}

// The component tells the controller's log of each kind of event per peer once (then its
// count); a flood of peers past its table of kinds never hides a new one: each is handed on.
TEST_F(FtpServerTest, APeerAfterAFloodOfOthersIsStillTold) {
  std::mutex lock;
  std::vector<std::string> lines;
  net::FtpServerStart start;
  start.log = [&](const char* line) {
    std::lock_guard<std::mutex> hold(lock);
    lines.push_back(line);
  };
  net::FtpServerComponent component;
  StartComponent(component, start);
  auto told = [&](const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    return std::count(lines.begin(), lines.end(), line);
  };
  // 300 peers, 50 at a time, each closed for no login in time: more kinds than the table keeps.
  auto closedWithoutLogin = [&](int first, int count) {
    std::vector<std::unique_ptr<net_test::PlainClient>> peers;
    for (int p = first; p < first + count; ++p) {
      peers.push_back(std::make_unique<net_test::PlainClient>());
      const std::string from = "127.1." + std::to_string(p / 200) + "." + std::to_string(1 + p % 200);
      ASSERT_TRUE(peers.back()->Connect(port_, from.c_str())) << from;
      ASSERT_EQ(peers.back()->ReceiveLine().substr(0, 4), "220 ") << from;
    }
    krn::AdvanceTimeUs(31'000'000);
    for (auto& peer : peers) {
      peer->ReceiveLine();
      EXPECT_TRUE(peer->ClosedByPeer() || peer->Receive(1, 2000).empty());
    }
  };
  for (int first = 0; first < 300; first += 50) closedWithoutLogin(first, 50);
  ASSERT_TRUE(WaitFor([&] { return told("FTP Server: connection closed, no login in time (peer 127.1.1.100)") == 1; }));
  // A new kind from a new address after the flood: told.
  net_test::PlainClient guesser;
  EXPECT_EQ(LoginFrom(guesser, "127.2.0.1", "Operator", "wrong"), "");  // its answer waits
  int64_t waited = 0;
  EXPECT_EQ(LineAfterClock(guesser, &waited).substr(0, 4), "530 ");
  EXPECT_TRUE(WaitFor([&] { return told("FTP Server: failed login (peer 127.2.0.1)") == 1; }));
}

// A byte now and then is no command: the idle time counts from the end of the last one.
TEST_F(FtpServerTest, IdleTimeCountsFromTheLastCompleteCommand) {
  StartRunning();
  net_test::PlainClient trickle;
  ASSERT_TRUE(Greeted(trickle, "Operator"));
  trickle.Send("PASS Secret9\r\nNOOP\r\n");
  EXPECT_EQ(trickle.ReceiveLine().substr(0, 4), "230 ");
  EXPECT_EQ(trickle.ReceiveLine().substr(0, 4), "200 ");
  const std::string noop = "NOOP";
  for (int s = 10; s < 300; s += 10) {
    krn::AdvanceTimeUs(10'000'000);
    trickle.Send(noop.substr(size_t(s / 10) % 4, 1));
  }
  EXPECT_EQ(trickle.Receive(1, 50), "");
  EXPECT_FALSE(trickle.ClosedByPeer());
  krn::AdvanceTimeUs(11'000'000);
  EXPECT_EQ(trickle.ReceiveLine().substr(0, 4), "421 ");
  EXPECT_EQ(trickle.Receive(1), "");
  EXPECT_TRUE(trickle.ClosedByPeer());
}

// Sixteen clients log in at the same moment and each fetches and stores its file: every one at
// the first try, byte for byte.
TEST_F(FtpServerTest, SixteenClientsAtOnceAllSucceed) {
  StartRunning();
  std::string big(3 * 1048576 + 7, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 7919) >> 5);
  FILE* f = krn::fopen("C:\\ISO\\BIG.BIN", "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(big.data(), 1, big.size(), f), big.size());
  std::fclose(f);
  const char kClients[] = R"PY(
import ftplib, hashlib, io, sys, threading
port, expected = int(sys.argv[1]), sys.argv[2]
start = threading.Barrier(16)
results = []
def client(n):
    try:
        start.wait()
        f = ftplib.FTP()
        f.connect("127.0.0.1", port, timeout=60)
        f.login("Operator", "Secret9")
        data = io.BytesIO()
        f.retrbinary("RETR BIG.BIN", data.write)
        mine = bytes((n * 31 + i) % 251 for i in range(200000))
        f.storbinary("STOR UP%02d.BIN" % n, io.BytesIO(mine))
        back = io.BytesIO()
        f.retrbinary("RETR UP%02d.BIN" % n, back.write)
        f.quit()
        ok = hashlib.sha256(data.getvalue()).hexdigest() == expected and back.getvalue() == mine
        results.append("ok" if ok else "bytes differ")
    except Exception as e:
        results.append(str(e))
threads = [threading.Thread(target=client, args=(n,)) for n in range(16)]
for t in threads: t.start()
for t in threads: t.join()
print(" ".join(sorted(results)))
)PY";
  const std::string out = net_test::RunPython(kClients, std::to_string(port_) + " " + passwords::Sha256Hex(big));
  std::string all;
  for (int i = 0; i < 16; ++i) all += i ? " ok" : "ok";
  EXPECT_EQ(out, all + "\n");
}

// Two uploads of different content to one name at once, many times over, while a reader fetches
// it: the stored file is always one of them whole, both are told 226, a reader sees a whole one,
// and no side file is left or listed.
TEST_F(FtpServerTest, UploadsToOneNameAtOnceNeverMix) {
  StartRunning();
  const char kRace[] = R"PY(
import ftplib, io, sys, threading
port = int(sys.argv[1])
size = 1 << 20
a, b = bytes([65]) * size, bytes([66]) * size
def connect():
    f = ftplib.FTP()
    f.connect("127.0.0.1", port, timeout=30)
    f.login("Operator", "Secret9")
    return f
problems = []
for round in range(15):
    start = threading.Barrier(3)
    replies = {}
    seen = []
    def upload(name, data):
        f = connect()
        start.wait()
        replies[name] = f.storbinary("STOR SAME.BIN", io.BytesIO(data), blocksize=4096).split()[0]
        f.quit()
    def read():
        f = connect()
        start.wait()
        for _ in range(3):
            got = io.BytesIO()
            try:
                f.retrbinary("RETR SAME.BIN", got.write)
                seen.append(got.getvalue())
            except ftplib.error_perm:
                pass
        f.quit()
    threads = [threading.Thread(target=upload, args=("a", a)), threading.Thread(target=upload, args=("b", b)),
               threading.Thread(target=read)]
    for t in threads: t.start()
    for t in threads: t.join()
    f = connect()
    stored = io.BytesIO()
    f.retrbinary("RETR SAME.BIN", stored.write)
    names = f.nlst()
    f.quit()
    if replies != {"a": "226", "b": "226"}: problems.append("replies %r" % replies)
    if stored.getvalue() not in (a, b): problems.append("stored a mix in round %d" % round)
    if any(v not in (a, b) for v in seen): problems.append("a reader saw a part in round %d" % round)
    if names != ["P1.ISO", "SAME.BIN"]: problems.append("listed %r" % names)
print(" ".join(problems) if problems else "ok")
)PY";
  EXPECT_EQ(net_test::RunPython(kRace, std::to_string(port_)), "ok\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Host("C:\\ISO")))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"P1.ISO", "SAME.BIN"}));
}

// APPE keeps what the file held; a restarted STOR is refused (the part of a broken upload is not
// kept, so SIZE, REST and STOR would join the old file's head to the new file's tail), REST 0
// is no restart; an upload broken off leaves the file as it was.
TEST_F(FtpServerTest, AppendsKeepTheFileRestartedUploadsAreRefusedAndABrokenUploadLeavesIt) {
  StartRunning();
  const char kAppend[] = R"PY(
import ftplib, io, socket, sys
f = ftplib.FTP()
f.connect("127.0.0.1", int(sys.argv[1]), timeout=30)
f.login("Operator", "Secret9")
f.storbinary("STOR F.TXT", io.BytesIO(b"0123456789"))
f.storbinary("APPE F.TXT", io.BytesIO(b"ab"))
try:
    f.storbinary("STOR F.TXT", io.BytesIO(b"XY"), rest=4)
except ftplib.all_errors as e:
    print(str(e).split()[0])
print(f.storbinary("STOR G.TXT", io.BytesIO(b"whole"), rest=0).split()[0])
got = io.BytesIO()
f.retrbinary("RETR F.TXT", got.write)
print(got.getvalue().decode())
# An upload whose data connection is reset halfway.
f.voidcmd("TYPE I")
data = f.transfercmd("STOR F.TXT")
data.sendall(b"broken")
data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\1\0\0\0\0\0\0\0")
data.close()
try:
    print(f.voidresp().split()[0])
except ftplib.all_errors as e:
    print(str(e).split()[0])
got = io.BytesIO()
f.retrbinary("RETR F.TXT", got.write)
print(got.getvalue().decode())
f.quit()
)PY";
  EXPECT_EQ(net_test::RunPython(kAppend, std::to_string(port_)), "554\n226\n0123456789ab\n426\n0123456789ab\n");
  EXPECT_EQ(ReadHost("C:\\ISO\\G.TXT"), "whole");
}

// The names in a folder of the host, sorted (side files too).
std::vector<std::string> HostNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Guards the fault where an upload whose control connection ended (its client killed, the
// connection closed or reset) was taken whole at the end of its data connection: the program
// became the part sent. Each way of breaking an upload leaves the old file whole and no side
// file.
TEST_F(FtpServerTest, AnUploadBrokenOffAnyWayLeavesTheFileWhole) {
  StartRunning();
  const char kBreak[] = R"PY(
import ftplib, socket, sys
port, way = int(sys.argv[1]), sys.argv[2]
f = ftplib.FTP()
f.connect("127.0.0.1", port, timeout=30)
f.login("Operator", "Secret9")
f.voidcmd("TYPE I")
data = f.transfercmd("STOR P1.ISO")
data.sendall(b"N" * 300000)
linger = b"\1\0\0\0\0\0\0\0"
if way == "control closed":
    f.file.close()
    f.sock.close()
elif way == "control reset":
    f.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, linger)
    f.file.close()  # the socket closes with its last reference
    f.sock.close()
elif way == "abort":
    # The data connection stays open until the replies: an ABOR behind its close would come
    # after a transfer complete.
    f.sock.sendall(b"ABOR\r\n")
    print(f.getline().split()[0])
    print(f.getline().split()[0])
elif way == "data reset":
    data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, linger)
if way != "abort":
    data.sendall(b"N" * 1000)
data.close()
if way == "data reset":
    print(f.getline().split()[0])
print("done")
)PY";
  struct Case {
    const char* way;
    const char* told;
  } cases[] = {
      {"control closed", "done\n"},
      {"control reset", "done\n"},
      {"abort", "426\n226\ndone\n"},
      {"data reset", "426\ndone\n"},
  };
  const std::string folder = Host("C:\\ISO");
  for (const Case& c : cases) {
    WriteText("C:\\ISO\\P1.ISO", "G0 X0\n");
    EXPECT_EQ(net_test::RunPython(kBreak, std::to_string(port_) + " '" + c.way + "'"), c.told) << c.way;
    EXPECT_TRUE(WaitFor([&] { return HostNames(folder).size() == 1; })) << c.way;
    EXPECT_EQ(ReadHost("C:\\ISO\\P1.ISO").size(), 6u) << c.way;
  }

  // A real client killed in the middle of its upload.
  WriteText("C:\\ISO\\P1.ISO", "G0 X0\n");
  char local[] = "/tmp/cnc-ftp-killed-XXXXXX";
  const int fd = mkstemp(local);
  ASSERT_GE(fd, 0);
  const std::string payload(8 << 20, 'k');
  ASSERT_EQ(write(fd, payload.data(), payload.size()), ssize_t(payload.size()));
  close(fd);
  const std::string url = "ftp://127.0.0.1:" + std::to_string(port_) + "/P1.ISO";
  const pid_t curl = fork();
  if (curl == 0) {
    execlp("curl", "curl", "-s", "--limit-rate", "2M", "--user", "Operator:Secret9", "-T", local, url.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(curl, 0);
  // Killed once a megabyte has come.
  const bool midway = WaitFor([&] {
    for (const std::string& name : HostNames(folder))
      if (name.find(":UP") != std::string::npos && std::filesystem::file_size(folder + "/" + name) >= (1u << 20))
        return true;
    return false;
  });
  kill(curl, SIGKILL);
  int status = 0;
  waitpid(curl, &status, 0);
  unlink(local);
  ASSERT_TRUE(midway);
  EXPECT_TRUE(WaitFor([&] { return HostNames(folder).size() == 1; }));
  EXPECT_EQ(ReadHost("C:\\ISO\\P1.ISO").size(), 6u);
  EXPECT_EQ(Ftplib("Operator", "Secret9", "'RETR P1.ISO'"), "login 230\nretr G0 X0\n\n");
}

// The disk flushes and the replies of a component under test, in their order, with what the
// upload's target held at each flush.
std::mutex g_EventsLock;
std::vector<std::string> g_Events;
std::string g_WatchedHost;

void NoteEvent(const std::string& event) {
  std::lock_guard<std::mutex> hold(g_EventsLock);
  g_Events.push_back(event);
}

void NoteFlush(const char* path, bool folder) {
  std::ifstream in(g_WatchedHost, std::ios::binary);
  std::stringstream held;
  held << in.rdbuf();
  NoteEvent(std::string(folder ? "folder " : "file ") + path + " while the file holds " + held.str());
}

// Guards the fault where an upload took its name without a flush of its data or of the folder:
// a power cut just after the 226 could leave the program empty under its name. The data reaches
// the disk before the name, the name after it, and both before the 226.
TEST_F(FtpServerTest, AnUploadIsOnTheDiskBeforeItsReply) {
  net::FtpServerComponent component;
  net::FtpServerStart start;
  start.address = "127.0.0.1";
  start.controlPort = 0;
  start.login = [](const std::string&, const std::string& password, uint32_t, char* home) {
    std::strcpy(home, "C:\\ISO");
    return password == "Secret9" ? 3 : 0;
  };
  start.replyLog = [](const char* line) { NoteEvent(std::string("reply ") + line); };
  g_WatchedHost = Host("C:\\ISO\\P1.ISO");
  g_Events.clear();  // before the component's threads
  ASSERT_TRUE(component.Start(start));
  port_ = component.ControlPort();
  krn::WatchDiskFlushes(&NoteFlush);
  const std::string out = Ftplib("Operator", "Secret9", "'STOR P1.ISO=NEW' 'APPE P1.ISO=+'");
  krn::WatchDiskFlushes(nullptr);
  component.Stop();
  EXPECT_EQ(out, "login 230\nstor 226\nappe 226\n");
  std::vector<std::string> seen;
  for (const std::string& e : g_Events)
    if (((e.rfind("file ", 0) == 0 || e.rfind("folder ", 0) == 0) && e.find("P1.ISO") < e.find(" while")) ||
        e.rfind("reply 226", 0) == 0)
      seen.push_back(e[0] == 'r' ? e : e.substr(0, e.find(' ')) + e.substr(e.find(" while")));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "file while the file holds G0 X0\n", "folder while the file holds NEW",
                      "reply 226 Transfer complete.", "file while the file holds NEW",
                      "folder while the file holds NEW+", "reply 226 Transfer complete."}));
  bool sideFlushed = false;
  for (const std::string& e : g_Events) sideFlushed |= e.rfind("file C:\\ISO\\.P1.ISO:UP", 0) == 0;
  EXPECT_TRUE(sideFlushed);
}

// Guards the fault where two APPE to one file at once were both told 226 and one append was
// lost. Every append lands whole, in some order; a STOR beside an APPE gives the file as one of
// the two orders leaves it, and both are told 226.
TEST_F(FtpServerTest, AppendsAndUploadsToOneFileAtOnceAllLand) {
  StartRunning();
  const char kRace[] = R"PY(
import ftplib, io, sys, threading
port = int(sys.argv[1])
size = 1 << 20
def connect():
    f = ftplib.FTP()
    f.connect("127.0.0.1", port, timeout=30)
    f.login("Operator", "Secret9")
    return f
def content():
    f = connect()
    got = io.BytesIO()
    f.retrbinary("RETR LOG.BIN", got.write)
    f.quit()
    return got.getvalue()
problems = []
for round in range(8):
    for kind in ("APPE", "STOR"):
        first = connect()
        first.storbinary("STOR LOG.BIN", io.BytesIO(b"head"))
        first.quit()
        start = threading.Barrier(2)
        replies = {}
        def upload(verb, data):
            f = connect()
            start.wait()
            try:
                replies[data[:1]] = f.storbinary(verb + " LOG.BIN", io.BytesIO(data), blocksize=4096).split()[0]
            except ftplib.all_errors as e:
                replies[data[:1]] = str(e).split()[0]
            f.quit()
        a, b = bytes([65]) * size, bytes([66]) * size
        threads = [threading.Thread(target=upload, args=("APPE", a)), threading.Thread(target=upload, args=(kind, b))]
        for t in threads: t.start()
        for t in threads: t.join()
        got = content()
        told = sorted(k for k, v in replies.items() if v == "226")
        if kind == "APPE" and told == [b"A", b"B"]:
            whole = {b"head" + a + b, b"head" + b + a}
        elif kind == "APPE" and len(told) == 1:
            # The later one refused truthfully.
            other = b"B" if told == [b"A"] else b"A"
            refused = replies.get(other, "")[:1] in ("4", "5")
            whole = {b"head" + (a if told == [b"A"] else b)} if refused else set()
        elif kind == "STOR" and told == [b"A", b"B"]:
            whole = {b + a, b}
        else:
            whole = set()
        if got not in whole: problems.append("%s round %d: %d bytes, replies %r" % (kind, round, len(got), replies))
print(" ".join(problems) if problems else "ok")
)PY";
  EXPECT_EQ(net_test::RunPython(kRace, std::to_string(port_)), "ok\n");
  EXPECT_EQ(HostNames(Host("C:\\ISO")), (std::vector<std::string>{"LOG.BIN", "P1.ISO"}));
}

// A guesser that holds one account and logs in with it between its guesses at another, from
// eight peers at once: beyond each peer's first try (every password is checked at once), the
// other account's password is tried at most once in two seconds, the answers to its failures
// coming no closer.
TEST_F(FtpServerTest, GuessingAnAccountRunsAtOneTryInTwoSecondsWhateverThePeers) {
  std::atomic<int> checks{0};
  net::FtpServerComponent component;
  net::FtpServerStart start;
  start.address = "127.0.0.1";
  start.controlPort = 0;
  start.login = [&](const std::string& user, const std::string& password, uint32_t, char* home) {
    if (user == "Operator" && password == "Secret9") {
      std::strcpy(home, "C:\\ISO");
      return 3;
    }
    if (user == "TECHNICAL_SUPPORT") ++checks;
    return 0;
  };
  ASSERT_TRUE(component.Start(start));
  port_ = component.ControlPort();
  constexpr int kPeers = 8;
  std::atomic<bool> stop{false};
  std::vector<std::thread> guessers;
  for (int g = 0; g < kPeers; ++g)
    guessers.emplace_back([&, g] {
      const std::string from = "127.0.0." + std::to_string(20 + g);
      // The reply to a line sent, or "" once stopped or closed.
      auto ask = [&](net_test::PlainClient& c, const std::string& line) {
        c.Send(line + "\r\n");
        std::string reply;
        while (reply.empty() && !stop && !c.ClosedByPeer()) reply = c.ReceiveLine(20);
        return reply;
      };
      for (int guess = 0; !stop && guess < 1000; ++guess) {
        net_test::PlainClient own, guesser;
        if (Greeted(own, "Operator", from.c_str())) ask(own, "PASS Secret9");
        if (!Greeted(guesser, "TECHNICAL_SUPPORT", from.c_str())) continue;
        for (int more = 0; !stop && !guesser.ClosedByPeer() && more < 3; ++more) {
          if (ask(guesser, "PASS guess" + std::to_string(guess * 3 + more)).substr(0, 4) != "530 ") break;
          ask(guesser, "USER TECHNICAL_SUPPORT");
        }
      }
    });
  // The first checks need no time; then 20 s of kernel clock.
  EXPECT_TRUE(WaitFor([&] { return checks.load() >= 1; }));
  constexpr int64_t kSpanMs = 20000;
  for (int64_t ms = 0; ms < kSpanMs; ms += 50) {
    krn::AdvanceTimeUs(50'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const int made = checks.load();
  stop = true;
  for (std::thread& t : guessers) t.join();
  component.Stop();
  EXPECT_LE(made, kPeers + kSpanMs / 2000 + 1) << made;
}

// Guards the fault where a right password was refused unchecked ("530") or held for its
// account's turn while other peers guessed the account: every password is checked at once, and
// a right one logs in with the kernel clock standing still, from a peer that has logged in before
// and from one that has not, while 1, 4, 8 and 16 peers guess on four connections each.
TEST_F(FtpServerTest, ARightPasswordLogsInAtOnceWhileOtherPeersGuessTheAccount) {
  for (const int guessers : {1, 4, 8, 16}) {
    net::FtpServerComponent component;
    StartComponent(component);
    {
      net_test::PlainClient before;
      ASSERT_EQ(LoginFrom(before, "127.0.0.2", "Operator", "Secret9").substr(0, 4), "230 ") << guessers;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> guesses{0};
    std::vector<std::thread> threads;
    for (int g = 0; g < guessers * 4; ++g)
      threads.emplace_back([&, g] {
        const std::string from = "127.0.0." + std::to_string(20 + g / 4);
        for (int n = 0; !stop; ++n) {
          net_test::PlainClient c;
          if (!Greeted(c, "Operator", from.c_str())) continue;
          c.Send("PASS guess" + std::to_string(g) + "-" + std::to_string(n) + "\r\n");
          ++guesses;
          std::string reply;
          while (reply.empty() && !stop && !c.ClosedByPeer()) reply = c.ReceiveLine(20);
        }
      });
    EXPECT_TRUE(WaitFor([&] { return guesses.load() >= guessers * 4; })) << guessers;
    {
      // Their answers come and new guesses follow for a while; then the clock stands still.
      ClockPump pump(ClockPump::kPaced);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.1"}) {
      net_test::PlainClient c;
      EXPECT_EQ(LoginFrom(c, from, "Operator", "Secret9").substr(0, 4), "230 ") << guessers << " " << from;
      c.Send("NOOP\r\n");
      EXPECT_EQ(c.ReceiveLine().substr(0, 4), "200 ") << guessers << " " << from;
    }
    stop = true;
    for (std::thread& t : threads) t.join();
    component.Stop();
  }
}

// Guessing stays slow for one peer: its failures are answered one after another, each later by a
// delay that doubles (2 s, 4 s, ... up to 5 minutes: ten in a row wait minutes), also on four
// connections at once, whose slots stay held until their answers, so that its next connection
// waits for its greeting until then.
TEST_F(FtpServerTest, APeersFailuresAreAnsweredLaterAndLater) {
  net::FtpServerComponent component;
  StartComponent(component);
  const int64_t delaysMs[10] = {2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000};
  for (int n = 0; n < 10; ++n) {
    net_test::PlainClient c;
    ASSERT_TRUE(Greeted(c, "Operator", "127.0.0.5")) << n;
    const int before = checks_.load();
    c.Send("PASS wrong\r\n");
    ASSERT_TRUE(WaitFor([&] { return checks_.load() > before; }));
    ExpectAnswerAfter(c, delaysMs[n], "530", "failure " + std::to_string(n + 1));
  }
  // Four at once from another peer: answered 2, 6, 14 and 30 s on. The first quits before its
  // answer: its slot stays held all the same, and a fifth connection is greeted only then.
  std::vector<std::unique_ptr<net_test::PlainClient>> four;
  for (int i = 0; i < 4; ++i) {
    four.push_back(std::make_unique<net_test::PlainClient>());
    ASSERT_TRUE(Greeted(*four.back(), "Operator", "127.0.0.6")) << i;
  }
  const int before = checks_.load();
  for (int i = 0; i < 4; ++i) {
    four[size_t(i)]->Send("PASS wrong" + std::to_string(i) + "\r\n");
    if (i == 0) {
      ASSERT_TRUE(WaitFor([&] { return checks_.load() == before + 1; }));  // the first answer is its
    }
  }
  ASSERT_TRUE(WaitFor([&] { return checks_.load() == before + 4; }));
  four[0]->Close();
  net_test::PlainClient fifth;
  ASSERT_TRUE(fifth.Connect(port_, "127.0.0.6"));
  int64_t atMs = 0;
  int answered = 0;
  // Moves the clock to `ms` and counts the answers to the three, each new one awaited.
  auto answersAt = [&](int64_t ms, int expected) {
    krn::AdvanceTimeUs((ms - atMs) * 1000);
    atMs = ms;
    for (int wanted = expected - answered; wanted > 0; --wanted) {
      bool got = false;
      for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
           !got && std::chrono::steady_clock::now() < until;)
        for (size_t i = 1; i < four.size() && !got; ++i)
          if (four[i] && four[i]->ReceiveLine(5).substr(0, 4) == "530 ") {
            four[i].reset();
            got = true;
          }
      if (got) ++answered;
    }
    for (size_t i = 1; i < four.size(); ++i)
      if (four[i] && four[i]->Receive(1, 20) != "") ++answered;  // one more than due
    return answered;
  };
  EXPECT_EQ(answersAt(1900, 0), 0);
  EXPECT_EQ(fifth.Receive(1, 50), "") << "greeted while every slot is held";
  EXPECT_EQ(answersAt(2100, 0), 0);
  EXPECT_EQ(fifth.ReceiveLine().substr(0, 4), "220 ");
  for (const auto& [ms, expected] : std::vector<std::pair<int64_t, int>>{
           {5900, 0}, {6100, 1}, {13900, 1}, {14100, 2}, {29900, 2}, {30100, 3}})
    EXPECT_EQ(answersAt(ms, expected), expected) << ms << " ms";
  component.Stop();
}

// A login that succeeds takes back the peer's failures on its own account only: a guesser that
// knows one account cannot wipe its failures at another by logging in between its guesses.
TEST_F(FtpServerTest, ALoginTakesBackOnlyTheFailuresOnItsAccount) {
  net::FtpServerComponent component;
  StartComponent(component);
  auto fail = [&](const char* user, int64_t dueMs, const char* what) {
    net_test::PlainClient c;
    ASSERT_TRUE(Greeted(c, user, "127.0.0.7")) << what;
    const int before = checks_.load();
    c.Send("PASS wrong\r\n");
    ASSERT_TRUE(WaitFor([&] { return checks_.load() > before; })) << what;
    ExpectAnswerAfter(c, dueMs, "530", what);
  };
  fail("TECHNICAL_SUPPORT", 2000, "first failure");
  fail("TECHNICAL_SUPPORT", 4000, "second failure");
  fail("Operator", 8000, "a failure on the known account");
  net_test::PlainClient c;
  ASSERT_EQ(LoginFrom(c, "127.0.0.7", "Operator", "Secret9").substr(0, 4), "230 ");
  // Two failures in a row stay: the next one waits 8 s, not 2 s.
  fail("TECHNICAL_SUPPORT", 8000, "the failure after the login");
  component.Stop();
}

// Guards the fault where two peers that know an account held 56 logged-in sessions and the
// operator was told 421: a peer's logged-in sessions are bounded (16), so that others find room.
TEST_F(FtpServerTest, PeersThatKnowAnAccountCannotKeepTheOperatorOut) {
  net::FtpServerComponent component;
  StartComponent(component);
  std::vector<std::unique_ptr<net_test::PlainClient>> held;
  int loggedIn[2] = {0, 0}, refused[2] = {0, 0};
  for (int i = 0; i < 64; ++i) {
    const int peer = i % 2;
    held.push_back(std::make_unique<net_test::PlainClient>());
    const std::string reply = LoginFrom(*held.back(), peer ? "127.0.0.9" : "127.0.0.8", "Operator", "Secret9");
    if (reply.substr(0, 4) == "230 ") ++loggedIn[peer];
    if (reply.substr(0, 4) == "421 ") ++refused[peer];
  }
  EXPECT_EQ(loggedIn[0], 16);
  EXPECT_EQ(loggedIn[1], 16);
  EXPECT_EQ(refused[0] + refused[1], 32);
  EXPECT_EQ(component.LoggedInSessions(), 32);
  net_test::PlainClient user;
  EXPECT_EQ(LoginFrom(user, "127.0.0.1", "Operator", "Secret9").substr(0, 4), "230 ");
  component.Stop();
}

// The operator's PC logs in at once (the kernel clock stands still) while other peers squat on
// connections that never log in, guess its own account on many connections, and after a
// thousand connections of its own were opened and dropped; refusals and failures are logged,
// counted by peer and kind.
TEST_F(FtpServerTest, TheOperatorLogsInAtOnceWhileOtherPeersFloodThePlaces) {
  Configure(1);
  server_ = std::make_unique<FtpServer>(fake_);
  ASSERT_TRUE(WaitFor([&] { return server_->GetControlPort() == port_; }));
  auto operatorLogsIn = [&](const char* when) {
    net_test::PlainClient c;
    ASSERT_TRUE(Greeted(c, "Operator")) << when;
    c.Send("PASS Secret9\r\n");
    EXPECT_EQ(c.ReceiveLine().substr(0, 4), "230 ") << when;
  };
  operatorLogsIn("first");
  // 80 connections from four other addresses that never log in.
  std::vector<std::unique_ptr<net_test::PlainClient>> flood;
  for (int i = 0; i < 80; ++i) {
    flood.push_back(std::make_unique<net_test::PlainClient>());
    const std::string from = "127.0.0." + std::to_string(2 + i % 4);
    ASSERT_TRUE(flood.back()->Connect(port_, from.c_str()));
  }
  operatorLogsIn("among squatters");
  // Eight peers guess the operator's account on 20 connections each.
  for (int i = 0; i < 160; ++i) {
    flood.push_back(std::make_unique<net_test::PlainClient>());
    const std::string from = "127.0.0." + std::to_string(10 + i % 8);
    ASSERT_TRUE(flood.back()->Connect(port_, from.c_str()));
    flood.back()->Send("USER Operator\r\nPASS guess" + std::to_string(i) + "\r\n");
  }
  operatorLogsIn("among guessers");
  flood.clear();
  operatorLogsIn("after they closed");
  for (int i = 0; i < 1000; ++i) {
    net_test::PlainClient dropped;
    ASSERT_TRUE(dropped.Connect(port_));
  }
  operatorLogsIn("after a thousand of its own dropped");
  server_.reset();
  const std::vector<std::string> log = fake_.services.Log();
  auto logged = [&](const std::string& text) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("2 FTP Server: too many connections")) << log.size();
  EXPECT_TRUE(logged("put out for another peer's (peer 127.0.0."));
  EXPECT_TRUE(logged("FTP Server: failed login (peer 127.0.0.1"));
  EXPECT_TRUE(logged(" times)"));
  EXPECT_LT(log.size(), 200u);
}

// lftp breaks a download off with ABOR behind the Telnet "interrupt" and "synch" (the latter
// sent urgent): the server takes it as ABOR, ends the transfer with 426 and answers 226, and the
// session goes on with the next command.
TEST_F(FtpServerTest, LftpAbortsADownloadAndGoesOn) {
  StartRunning();
  std::string big(64 * 1048576, 'x');
  FILE* f = krn::fopen("C:\\ISO\\BIG.BIN", "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(big.data(), 1, big.size(), f), big.size());
  std::fclose(f);
  const std::string script = "set ftp:ssl-allow no; set net:max-retries 1; set net:timeout 10; "
                             "set net:limit-rate 1000000; open -u Operator,Secret9 -p " +
                             std::to_string(port_) + " 127.0.0.1; cat BIG.BIN | head -c 100 >/dev/null; cls -1 P1.ISO; bye";
  int status = -1;
  const std::string out = Shell("lftp -d -c '" + script + "'", &status);
  EXPECT_NE(out.find("---> ABOR"), std::string::npos) << out;
  EXPECT_NE(out.find("<--- 226 Abort successful."), std::string::npos) << out;
  EXPECT_EQ(out.find("<--- 502"), std::string::npos) << out;  // (the port may hold the digits)
  EXPECT_EQ(out.find("Connecting to", out.find("---> ABOR")), std::string::npos) << out;  // no new connection
}

// A session woken by its connection lets the running thread end its turn (a client on the same
// core reads each reply when it waits for it): its thread is a batch one.
TEST_F(FtpServerTest, SessionsRunAsBatchWork) {
  std::atomic<int> policy{-1};
  net::FtpServerComponent component;
  net::FtpServerStart start;
  start.address = "127.0.0.1";
  start.controlPort = 0;
  start.login = [&](const std::string&, const std::string&, uint32_t, char* home) {
    policy = sched_getscheduler(0);
    std::strcpy(home, "C:\\ISO");
    return 3;
  };
  ASSERT_TRUE(component.Start(start));
  port_ = component.ControlPort();
  net_test::PlainClient c;
  ASSERT_TRUE(Greeted(c, "Operator"));
  c.Send("PASS Secret9\r\n");
  EXPECT_EQ(c.ReceiveLine().substr(0, 4), "230 ");
  component.Stop();
  EXPECT_EQ(policy.load(), SCHED_BATCH);
}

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
  ClockPump pump(ClockPump::kPaced);  // the refusals' delays pass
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

// Guards the fault where STOR refused names of 250 to 255 bytes: the side file's name passed
// the host's limit.
TEST_F(FtpServerTest, NamesUpToTheHostsLimitAreStored) {
  StartRunning();
  std::string commands, expected = "login 230\n";
  for (size_t size : {200u, 250u, 251u, 255u}) {
    const std::string name = std::string(size - 4, char('a' + size % 26)) + ".ISO";
    commands += " 'STOR " + name + "=N" + std::to_string(size) + "'";
    expected += "stor 226\n";
  }
  commands += " 'STOR " + std::string(256, 'x') + "=too long'";
  expected += "stor 553\n";
  EXPECT_EQ(Ftplib("Operator", "Secret9", commands), expected);
  for (size_t size : {200u, 250u, 251u, 255u}) {
    const std::string name = std::string(size - 4, char('a' + size % 26)) + ".ISO";
    EXPECT_EQ(ReadHost(("C:\\ISO\\" + name).c_str()), "N" + std::to_string(size)) << size;
  }
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Host("C:\\ISO"))) entries += entry.exists();
  EXPECT_EQ(entries, 5u);  // P1.ISO and the four, no side file
}

// Guards the fault where an upload of a file that holds passwords left it readable by others.
TEST_F(FtpServerTest, UploadedPasswordFilesAreTheOwnersAlone) {
  StartRunning();
  WriteText("C:\\PAR\\FTPCLIENTUSER.TXT", "old\n");
  WriteText("C:\\SYS\\PASSWORDS.TXT", "old\n");
  for (const char* path : {kFtpConfPath, "C:\\PAR\\FTPCLIENTUSER.TXT", "C:\\SYS\\PASSWORDS.TXT"})
    ASSERT_EQ(chmod(Host(path).c_str(), 0644), 0) << path;
  EXPECT_EQ(Ftplib("TECHNICAL_SUPPORT", "#MOBRU%?580241",
                   "'STOR PAR/FTPCONF.TXT=#START_CONF_FTP#' 'STOR SYS/NEW.TXT=x' 'RNFR SYS/NEW.TXT' 'DELE PAR/FTPCLIENTUSER.TXT' "
                   "'RNTO PAR/FTPCLIENTUSER.TXT' 'STOR sys/passwords.txt=y'"),
            "login 230\nstor 226\nstor 226\nrnfr 350\ndele 250\nrnto 250\nstor 226\n");
  for (const char* path : {kFtpConfPath, "C:\\PAR\\FTPCLIENTUSER.TXT", "C:\\SYS\\PASSWORDS.TXT"}) {
    struct stat st {};
    ASSERT_EQ(stat(Host(path).c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
  EXPECT_EQ(ReadHost("C:\\SYS\\PASSWORDS.TXT"), "y");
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

// Guards the fault where lftp's "put -c" after a broken upload (SIZE told the old file's size,
// REST and STOR went on from there) made a file of the old head and the new tail, told 226: a
// restarted upload is refused, and lftp sends the whole file again.
TEST_F(FtpServerTest, LftpResumingAnUploadNeverJoinsTwoFiles) {
  StartRunning();
  char local[] = "/tmp/cnc-ftp-resume-XXXXXX";
  ASSERT_NE(mkdtemp(local), nullptr);
  const std::string dir = local;
  const std::string payload(100000, 'r');
  std::ofstream(dir + "/P1.ISO") << payload;
  const std::string script = "set ftp:ssl-allow no; set net:max-retries 1; set net:timeout 10; "
                             "open -u Operator,Secret9 -p " + std::to_string(port_) +
                             " 127.0.0.1; put -c " + dir + "/P1.ISO; bye";
  int status = -1;
  const std::string out = Shell("lftp -d -c '" + script + "'", &status);
  std::filesystem::remove_all(dir);
  const std::string now = ReadHost("C:\\ISO\\P1.ISO");
  EXPECT_TRUE(now == payload) << now.size() << " bytes\n" << out;
  EXPECT_NE(out.find("<--- 554"), std::string::npos) << out;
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
  {
    // The account's next check waits its turn after the failed one.
    ClockPump pump(ClockPump::kPaced);
    EXPECT_EQ(login(a, "wrong"), "530");
    EXPECT_EQ(server_->GetSessionCount(), 0);
    EXPECT_EQ(login(a, "Secret9"), "230");
  }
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
  server_ = std::make_unique<FtpServer>(net_test::Engine());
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

// The server's thread stands in the registry of the machine it is handed while it runs, once
// also after a restart, and leaves it with the server.
TEST_F(FtpServerTest, ItsThreadIsRegisteredOnceWhileItRuns) {
  Configure(0);
  server_ = std::make_unique<FtpServer>(fake_);
  EXPECT_TRUE(fake_.services.Threads().empty());
  server_->StartFtpServer();
  EXPECT_EQ(fake_.services.Threads(), std::vector<std::string>{"FTP Server"});
  ASSERT_TRUE(WaitFor([&] { return server_->GetControlPort() == port_; }));
  server_->Stop();
  server_->StartFtpServer();
  EXPECT_EQ(fake_.services.Threads(), std::vector<std::string>{"FTP Server"});
  server_.reset();
  EXPECT_TRUE(fake_.services.Threads().empty());
}

TEST_F(FtpServerTest, AFailedStartShowsTheFirstLineAndStops) {
  net::Socket holder = net::Listen("127.0.0.1", port_, 1);
  ASSERT_TRUE(holder.Valid());
  g_MainFrame.ClearActiveMessages();
  Configure(1);
  server_ = std::make_unique<FtpServer>(net_test::Engine());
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

// Guards the fault where a controller killed during an upload left its hidden side file in the
// folder for ever: the next start removes the side files of uploads (only those), in every
// folder of drive C: and of the configured home, and says so in the start-up log.
TEST_F(FtpServerTest, TheNextStartRemovesWhatUploadsOfAKilledControllerLeft) {
  _mkdir("C:\\ISO\\SUB");
  _mkdir("D:\\");
  std::filesystem::create_directories(Host("C:\\") + "/../D/HOME");
  std::filesystem::create_directory_symlink(Host("C:\\ISO"), Host("C:\\ISO\\SUB") + "/BACK");  // a loop
  const std::vector<std::string> left = {"C:\\ISO\\.P100.ISO:UP3", "C:\\ISO\\SUB\\.X.TXT:UP12A",
                                         "C:\\PROD\\ARCHIVE\\.A.CSV:UP1", "D:\\HOME\\.B.ISO:UP7"};
  const std::vector<std::string> kept = {"C:\\ISO\\.P1.ISO:NEW", "C:\\ISO\\.P1.ISO:UPX", "C:\\ISO\\.UP3", "C:\\ISO\\.LOG:UP"};
  for (const std::string& path : left) WriteText(path.c_str(), std::string(4096, 'h'));
  for (const std::string& path : kept) WriteText(path.c_str(), "keep");
  Configure(0);
  FtpServerConf conf;
  ASSERT_TRUE(ReadFtpServerConf(kFtpConfPath, &conf));
  conf.homeDir = "D:\\HOME";
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, conf));
  server_ = std::make_unique<FtpServer>(fake_);
  for (const std::string& path : left) EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  for (const std::string& path : kept) EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  EXPECT_EQ(ReadHost("C:\\ISO\\P1.ISO"), "G0 X0\n");
  const std::vector<std::string> log = fake_.services.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.find("FTP Server: 4 side file(s) of uploads broken off by a stop removed (") != std::string::npos;
  })) << (log.empty() ? "" : log.back());
}

TEST_F(FtpServerTest, WithoutTheFileTheServerNeverStarts) {
  server_ = std::make_unique<FtpServer>(net_test::Engine());
  EXPECT_FALSE(server_->IsConfigRead());
  EXPECT_STREQ(server_->GetHomeDir(), "C:\\ISO");
  server_->StartFtpServer();
  EXPECT_FALSE(server_->IsRunning());
}

}  // namespace
