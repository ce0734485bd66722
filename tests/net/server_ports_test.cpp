// The ports of the DNC and axis-position streaming servers when both run, the stream's own
// setting, and a port that cannot be listened on, reported on the console and in the log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "core/params/GeneralParams.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/AxisStreamServer.h"
#include "net/servers/DncEtherServer.h"
#include "tests/core/CncFixture.h"
#include "tests/net/DncFrameClient.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/PlainClient.h"

namespace {

std::mutex g_ConsoleLock;
std::string g_Console;

void Capture(const char* text, void*) {
  std::lock_guard<std::mutex> lock(g_ConsoleLock);
  g_Console += text;
}

class ServerPorts : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\SYS");
    _mkdir("C:\\PAR");
    g_CNC.CreateStartUpLog();
    FtpServerConf conf;
    conf.address[FtpServerConf::IP][0] = 192;
    ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, conf));
    port_ = net_test::FreePortPair();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, port_);
    krn::SetConsoleSink(Capture, nullptr);
  }
  void TearDown() override {
    krn::SetConsoleSink(nullptr, nullptr);
    g_Console.clear();
    CncFixture::TearDown();
  }

  static std::string Console() {
    std::lock_guard<std::mutex> lock(g_ConsoleLock);
    return g_Console;
  }
  static std::string Log() { return ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG"); }
  // A record from the stream on `port`, a reply from the DNC server on `port`.
  static bool Streams(uint16_t port) {
    net_test::PlainClient c;
    return c.Connect(port) && c.ReceiveLine().rfind("SOH GS 0 ", 0) == 0;
  }
  static bool AnswersDnc(uint16_t port) {
    dnc_test::FrameClient c;
    return c.socket.Connect(port) && c.Ask({18}) == dnc_test::Bytes{23, 18, 2};
  }

  uint16_t port_ = 0;
};

// General parameter 199 = 5, as the main menu starts them: the stream first, the DNC server on
// 216's port, which its peers rely on, the stream on the next one unless NETSERVICES.TXT names
// a port of its own.
TEST_F(ServerPorts, BothServersListenEachOnAPortOfItsOwn) {
  g_CNC.SetParam(PAR_GENERAL, 0, gen::SCREENSHOT_OPTIONS, 5);
  {
    AxisStreamServer stream(net_test::Engine());
    EXPECT_EQ(stream.GetPort(), port_ + 1);
    stream.Start();
    DncEtherServer dnc(net_test::Engine());
    dnc.Start();
    ASSERT_TRUE(stream.IsStarted());
    ASSERT_TRUE(dnc.IsStarted());
    EXPECT_TRUE(Streams(uint16_t(port_ + 1)));
    EXPECT_TRUE(AnswersDnc(port_));
  }
  const uint16_t own = net_test::FreePort();
  FILE* f = krn::fopen(kNetServicesPath, "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "STREAM_PORT=%u\n", unsigned(own));
  std::fclose(f);
  AxisStreamServer stream(net_test::Engine());
  EXPECT_EQ(stream.GetPort(), own);
  stream.Start();
  EXPECT_TRUE(Streams(own));
  // Only the stream enabled: 216's port.
  g_CNC.SetParam(PAR_GENERAL, 0, gen::SCREENSHOT_OPTIONS, 1);
  krn::remove(kNetServicesPath);
  EXPECT_EQ(AxisStreamServer(net_test::Engine()).GetPort(), port_);
}

TEST_F(ServerPorts, APortTakenIsReportedOnTheConsoleAndInTheLog) {
  int other = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port_);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(other, 1), 0);
  const std::string where = "cannot listen on 127.0.0.1:" + std::to_string(port_) + " (Address already in use)";
  DncEtherServer dnc(net_test::Engine());
  dnc.Start();
  EXPECT_FALSE(dnc.IsStarted());
  AxisStreamServer stream(net_test::Engine());
  stream.Start();
  EXPECT_FALSE(stream.IsStarted());
  for (const std::string server : {"DNC Ether.: ", "Axis stream: "}) {
    EXPECT_NE(Console().find("\n" + server + where + "\n"), std::string::npos) << Console();
    EXPECT_NE(Log().find("\nERROR: " + server + where + "\n"), std::string::npos) << Log();
  }
  EXPECT_EQ(g_CNC.HasStartupErrors(), 1);
  ::close(other);
}

}  // namespace

// Both servers take the "ether0" settings from FTPCONF.TXT: without it neither starts, and each
// says so rather than staying silent.
TEST_F(ServerPorts, WithoutTheFtpSettingsFileEachServerSaysItDidNotStart) {
  ASSERT_EQ(krn::remove(kFtpConfPath), 0);
  g_CNC.SetParam(PAR_GENERAL, 0, gen::SCREENSHOT_OPTIONS, 5);
  DncEtherServer dnc(net_test::Engine());
  dnc.Start();
  EXPECT_FALSE(dnc.IsStarted());
  AxisStreamServer stream(net_test::Engine());
  EXPECT_FALSE(stream.SetupEther0());
  for (const std::string server : {"DNC Ether.: ", "Axis stream: "}) {
    const std::string line = server + "not started: C:\\PAR\\FTPCONF.TXT cannot be read";
    EXPECT_NE(Console().find("\n" + line + "\n"), std::string::npos) << Console();
    EXPECT_NE(Log().find("\nERROR: " + line + "\n"), std::string::npos) << Log();
  }
}
