// Programs start and end on ISO 1 while the position stream's clients and a screen's refresh read
// the channel's positions and an FTP client lists its folder, for a while (CNC_BUSY_SECONDS, 15 s by default;
// scripts/tsan_machine.sh runs it for minutes under ThreadSanitizer). Guards the races where the
// end of a run and the reset rewrote the channel's offsets and rotary diameters while the stream
// and the automatic screen's thread converted positions with them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/E2eOperator.h"
#include "tests/net/PlainClient.h"
#include "ui/menu/ServiceScreen.h"

namespace e2e {
namespace {

// Ports the host hands out, never fixed ones: runs of the test side by side do not meet.
uint16_t StreamPort() {
  static const uint16_t port = net_test::FreePort();
  return port;
}

uint16_t FtpPort() {
  static const uint16_t port = [] {
    uint16_t p = net_test::FreePort();
    while (p == StreamPort()) p = net_test::FreePort();
    return p;
  }();
  return port;
}

double BusySeconds() {
  const char* s = std::getenv("CNC_BUSY_SECONDS");
  return s ? std::max(1.0, std::atof(s)) : 15.0;
}

// The stream server on, on the test's port; a short program that sets axis offsets (G58), moves
// and ends, so that every run's end and reset rewrite them.
const bool kPrepared = [] {
  PrepareRootBeforeStart() = [](const std::string& root) {
    const std::string gen = root + "/C/PAR/GENPAR.TXT";
    std::ifstream in(gen);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find("199 = 0");
    if (at != std::string::npos) text.replace(at, 7, "199 = 1");
    std::ofstream(gen) << text;
    std::ofstream(root + "/C/PAR/NETSERVICES.TXT")
        << "STREAM_PORT=" << StreamPort() << "\nFTP_CONTROL_PORT=" << FtpPort() << "\n";
    // The servers' ether0 set-up, and the FTP server started by itself with the account USER/KORVE.
    std::ofstream(root + "/C/PAR/FTPCONF.TXT") << "#START_CONF_FTP#\n#IP#\nIP=127\nIP=0\nIP=0\nIP=1\n#END_IP#\n#SUBMASK#\nSUBMASK=255\nSUBMASK=0\nSUBMASK=0\nSUBMASK=0\n#END_SUBMASK#\n#GATEWAY#\nGATEWAY=0\nGATEWAY=0\nGATEWAY=0\nGATEWAY=0\n#END_GATEWAY\n#DNS#\nDNS=0\nDNS=0\nDNS=0\nDNS=0\n#END_DNS#\n#USER#\nUSER_NAME=USER\n#END_USER#\n#PASSWORD#\nPASSOWRD=KORVE\n#END_PASSWORD#\n#HOME_DIR#\nHOME_DIR=C:\\ISO\n#END_HOME_DIR#\n#AUTO_START#\nAUTO_START=1\n#END_AUTO_START#\n#END_CONF_FTP#\n";
    std::ofstream(root + "/C/ISO/BUSY.ISO") << "G58 X5 Y5\nG0 X20 Y20\nG1 X30 F6000\nG58\nM30\n";
  };
  return true;
}();

// A client of the position stream: reads each record to its end and answers it, as the shop's
// display does; counts the records whose positions are all numbers.
class StreamClient {
 public:
  explicit StreamClient(std::atomic<bool>& keep) : m_Thread([this, &keep] { Run(keep); }) {}
  ~StreamClient() { m_Thread.join(); }
  int Records() const { return m_Records; }
  int Bad() const { return m_Bad; }

 private:
  void Run(std::atomic<bool>& keep) {
    while (keep) {
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(StreamPort());
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      timeval wait{0, 200000};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      std::string got;
      char buffer[2048];
      while (keep) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n < 0) continue;
        got.append(buffer, size_t(n));
        for (size_t end; (end = got.find("ETB\n")) != std::string::npos; got.erase(0, end + 4)) {
          Check(got.substr(0, end));
          if (send(fd, "1", 1, MSG_NOSIGNAL) != 1) break;
        }
      }
      close(fd);
    }
  }
  // A record as the server builds it: every position a number ("%f" writes nan or inf else).
  void Check(const std::string& record) {
    const bool sound = record.rfind("SOH", 0) == 0 && record.find("nan") == std::string::npos &&
                       record.find("inf") == std::string::npos;
    ++(sound ? m_Records : m_Bad);
  }

  std::atomic<int> m_Records{0}, m_Bad{0};
  std::thread m_Thread;
};

class E2eBusyServers : public MachineUpTest {};

TEST_F(E2eBusyServers, ProgramsStartAndEndWhileTheStreamAndAScreenReadThePositions) {
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  ASSERT_TRUE(ConfirmHomingFromMainMenu(10.0));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::PlcFlag(3, 5); }, 10.0));
  ASSERT_TRUE(RunningMachine::WaitHomingEnd(90.0)) << RunningMachine::EmergencyState();
  ASSERT_TRUE(EscapeManualScreen());

  std::atomic<bool> keep{true};
  std::atomic<int> reads{0};
  IsoChannel& ch = RunningMachine::Iso1();
  std::vector<std::thread> helpers;
  std::vector<std::unique_ptr<StreamClient>> clients;
  // Every way out, a failed check too, ends the helpers and the clients first: nothing waits for
  // them for ever.
  struct Stop {
    std::atomic<bool>& keep;
    std::vector<std::thread>& helpers;
    ~Stop() {
      keep = false;
      for (std::thread& t : helpers) t.join();
    }
  } stop{keep, helpers};
  // A screen's refresh: every axis's shown positions and the feed, as the automatic screen reads them.
  helpers.emplace_back([&] {
    while (keep) {
      for (int a = 0; a < 3; ++a) {
        const double p = ch.GetTargetPosition(a) + ch.GetTargetPositionForView(a) + ch.GetRotaryAxisDiameter(a);
        if (std::isfinite(p)) ++reads;
      }
      ch.GetDisplayFeed();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // An FTP client listing the home folder again and again.
  helpers.emplace_back([&] {
    const std::string list = "curl -s --max-time 5 --user USER:KORVE ftp://127.0.0.1:" + std::to_string(FtpPort()) +
                             "/ -o /dev/null";
    while (keep) {
      if (std::system(list.c_str()) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  for (int k = 0; k < 3; ++k) clients.push_back(std::make_unique<StreamClient>(keep));
  int runs = 0, ended = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(BusySeconds());
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(RunningMachine::Compile("BUSY.ISO"));
    ASSERT_TRUE(RunningMachine::CycleStart());
    ASSERT_TRUE(RunningMachine::WaitFor([&] { return RunningMachine::AtProgramEnd() || ch.IsProgramActive() == 0; }, 60.0));
    ++runs;
    if (RunningMachine::EndRun() == kResultEnded) ++ended;
  }
  keep = false;
  int records = 0, bad = 0;
  for (auto& c : clients) records += c->Records(), bad += c->Bad();
  EXPECT_GT(records, 0) << "the stream sent nothing";
  EXPECT_EQ(bad, 0);
  EXPECT_GT(runs, 0);
  EXPECT_EQ(ended, runs);
  EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace e2e
