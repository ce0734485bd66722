// The axis-position streaming server with a plain TCP client on loopback: the record's exact
// text, one record per client message 25 ms of kernel clock after it, the port parameter, the
// peers it serves, a client that leaves its record unanswered, the console's lines naming the
// peer, and a clean stop with a client connected.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/AxisStreamServer.h"
#include "platform/net/net.h"
#include "tests/core/CncFixture.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/NetMachineFake.h"
#include "tests/net/PlainClient.h"

namespace {

// What the console prints, from any thread.
class ConsoleCapture {
 public:
  ConsoleCapture() { krn::SetConsoleSink(&ConsoleCapture::Sink, this); }
  ~ConsoleCapture() { krn::SetConsoleSink(nullptr, nullptr); }
  std::string Text() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Text;
  }

 private:
  static void Sink(const char* text, void* self) {
    auto* c = static_cast<ConsoleCapture*>(self);
    std::lock_guard<std::mutex> lock(c->m_Lock);
    c->m_Text += text;
  }
  std::mutex m_Lock;
  std::string m_Text;
};

class StreamServer : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\PAR");
    port_ = net_test::FreePort();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, port_);
  }

  static void WriteText(const char* path, const std::string& text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  // The client's next line, the kernel clock moving on in steps of 1 ms while none has come
  // (the server pauses on it between clients); empty when the server closed the client.
  static std::string LineAdvancing(net_test::PlainClient& c) {
    for (int step = 0; step < 5000; ++step) {
      std::string b = c.Receive(1, 2);
      if (!b.empty()) return b + c.ReceiveLine();
      if (c.ClosedByPeer()) break;
      krn::AdvanceTimeUs(1000);
    }
    return "";
  }
  // Kernel time moved on in steps of 100 ms until the server closes the client: the time taken.
  static int64_t AdvanceUntilClosed(net_test::PlainClient& c, int64_t limitMs) {
    int64_t advancedMs = 0;
    while (advancedMs < limitMs) {
      c.Receive(1, 2);
      if (c.ClosedByPeer()) break;
      krn::AdvanceTimeUs(100'000);
      advancedMs += 100;
    }
    return advancedMs;
  }

  // The record with the given value texts in group order (first and second value of each).
  static std::string Record(const std::string values[16]) {
    static const int codes[8] = {88, 89, 58, 59, 58, 59, 58, 59};
    std::string r = "SOH";
    for (int k = 0; k < 8; ++k)
      r += " GS " + std::to_string(k) + " RS " + std::to_string(codes[k]) + " RS " + values[2 * k] + " RS " +
           values[2 * k + 1];
    return r + " ETB\n";
  }

  uint16_t port_ = 0;
};

TEST_F(StreamServer, RecordsCarryTheListedAxesOnly) {
  struct Case {
    int axes;
    int first, second;
    int32_t slots[8];
  };
  // 190 = 0: no slot; 190 = 2 with 191 = 0, 192 = 2: groups 0 and 2, group 2 from channel axis 1;
  // two entries naming one axis: the first wins.
  const Case cases[] = {{0, 0, 2, {-1, -1, -1, -1, -1, -1, -1, -1}},
                        {2, 0, 2, {0, -1, 1, -1, -1, -1, -1, -1}},
                        {2, 3, 3, {-1, -1, -1, 0, -1, -1, -1, -1}}};
  g_CNC.Axes().PresetAxisPosition(0, -1.25);
  g_CNC.Axes().PresetAxisPosition(2, 12.5);
  for (const Case& c : cases) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::CHANNEL1_AXES, c.axes);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::CHANNEL1_AXIS_FIRST, c.first);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::CHANNEL1_AXIS_FIRST + 1, c.second);
    AxisStreamServer server(net_test::Engine());
    std::string values[16];
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(server.GetAxisSlot(k), c.slots[k]) << c.axes << " axis " << k;
      char text[64];
      std::snprintf(text, sizeof text, "%f", c.slots[k] < 0 ? 0.0 : g_CNC.Axes().GetAxisPosition(k));
      values[2 * k] = text;
      std::snprintf(text, sizeof text, "%f", c.slots[k] < 0 ? 0.0 : g_CNC.Iso().Channel(1).GetTargetPosition(c.slots[k]));
      values[2 * k + 1] = text;
    }
    char record[AxisStreamServer::RECORD_CHARS];
    server.BuildRecord(record);
    EXPECT_EQ(record, Record(values)) << c.axes;
  }
  // The listed axes' own values appear (not all zero).
  EXPECT_EQ(g_CNC.Axes().GetAxisPosition(2), 12.5);
}

// On the machine it is handed: machine axis k's position beside ISO 1's target of the channel
// axis slot that lists k, sent to a client; a second server on the port says so in the log.
TEST_F(StreamServer, RecordsCarryTheHandedMachinesPositionsAndTargetsBySlot) {
  NetMachineFake machine;
  for (int k = 0; k < 8; ++k) {
    machine.positions[k] = 10 + k;
    machine.targets[k] = -1.5 - k;
  }
  g_CNC.SetParam(PAR_GENERAL, 0, gen::CHANNEL1_AXES, 2);
  g_CNC.SetParam(PAR_GENERAL, 0, gen::CHANNEL1_AXIS_FIRST, 3);
  g_CNC.SetParam(PAR_GENERAL, 0, gen::CHANNEL1_AXIS_FIRST + 1, 1);
  std::string values[16];
  for (std::string& v : values) v = "0.000000";
  values[2] = "11.000000";  // axis 1 in slot 1
  values[3] = "-2.500000";
  values[6] = "13.000000";  // axis 3 in slot 0
  values[7] = "-1.500000";
  AxisStreamServer server(machine);
  server.Start();
  net_test::PlainClient client;
  ASSERT_TRUE(client.Connect(port_));
  EXPECT_EQ(client.ReceiveLine(), Record(values));
  AxisStreamServer second(machine);
  second.Start();
  EXPECT_FALSE(second.IsStarted());
  const std::string refused = "3 Axis stream: cannot listen on 127.0.0.1:" + std::to_string(port_);
  ASSERT_EQ(machine.services.Log().size(), 1u);
  EXPECT_EQ(machine.services.Log()[0].substr(0, refused.size()), refused);
}

TEST_F(StreamServer, PortParameterOutsideItsRangeGivesTheDefault) {
  const struct {
    double value;
    uint16_t port;
  } cases[] = {{0, 3000}, {-5, 3000}, {65536, 3000}, {70000, 3000}, {2101.7, 2101}, {65535, 65535}};
  for (const auto& c : cases) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, c.value);
    EXPECT_EQ(AxisStreamServer(net_test::Engine()).GetPort(), c.port) << c.value;
  }
}

TEST_F(StreamServer, NextRecordOnlyAfterAMessageAnd25Ms) {
  g_CNC.SetParam(PAR_GENERAL, 0, gen::CHANNEL1_AXES, 0);
  std::string zeros[16];
  for (std::string& z : zeros) z = "0.000000";
  const std::string expected = Record(zeros);

  auto server = std::make_unique<AxisStreamServer>(net_test::Engine());
  server->Start();
  net_test::PlainClient client;
  ASSERT_TRUE(client.Connect(port_));
  EXPECT_EQ(client.ReceiveLine(), expected);
  // Without a message from the client, no record, even a minute of kernel clock later.
  krn::AdvanceTimeUs(59'000'000);
  EXPECT_EQ(client.Receive(1, 50), "");
  ASSERT_TRUE(client.Send("x"));
  // The next record waits for 25 ms of kernel clock after the message.
  int64_t advancedUs = 0;
  std::string next;
  while (next.empty() && advancedUs < 1'000'000) {
    next = client.Receive(1, 2);
    if (next.empty()) {
      krn::AdvanceTimeUs(1000);
      advancedUs += 1000;
    }
  }
  EXPECT_GE(advancedUs, 25'000);
  EXPECT_EQ(next + client.ReceiveLine(), expected);
  // Stopped with the client connected: the thread ends and the client sees the close.
  server.reset();
  EXPECT_EQ(client.Receive(1), "");
  EXPECT_TRUE(client.ClosedByPeer());
}

TEST_F(StreamServer, PeersOutsideTheAllowedListAreClosedAtOnce) {
  WriteText(kNetServicesPath, "ALLOWED_PEERS=10.1.2.3\n");
  ConsoleCapture console;
  AxisStreamServer server(net_test::Engine());
  server.Start();
  net_test::PlainClient client;
  ASSERT_TRUE(client.Connect(port_));
  EXPECT_EQ(client.Receive(1), "");
  EXPECT_TRUE(client.ClosedByPeer());
  EXPECT_NE(console.Text().find("\nstream: refused, not an allowed peer (peer 127.0.0.1)"), std::string::npos) << console.Text();
}

// Guards the fault where the stream's first console line was glued to the line before it
// ("Emergency on: A009 - General Emergencystream: refused ..."): each begins on a line of its own.
TEST_F(StreamServer, ItsConsoleLinesBeginOnALineOfTheirOwn) {
  WriteText(kNetServicesPath, "ALLOWED_PEERS=10.1.2.3\n");
  ConsoleCapture console;
  krn::Console("\nEmergency on: A009 - General Emergency");
  AxisStreamServer server(net_test::Engine());
  server.Start();
  net_test::PlainClient client;
  ASSERT_TRUE(client.Connect(port_));
  EXPECT_EQ(client.Receive(1), "");
  krn::Console("\nEmergency off");
  EXPECT_EQ(console.Text(),
            "\nEmergency on: A009 - General Emergency\nstream: refused, not an allowed peer (peer 127.0.0.1)"
            "\nEmergency off");
}

// The only slot: a client that leaves its record unanswered keeps it up to a minute while nobody
// else asks for the stream, and 5 s once another client waits; each close names the peer.
TEST_F(StreamServer, AClientThatDoesNotAnswerGivesWayToTheNext) {
  ConsoleCapture console;
  auto server = std::make_unique<AxisStreamServer>(net_test::Engine());
  server->Start();
  net_test::PlainClient silent;
  ASSERT_TRUE(silent.Connect(port_));
  ASSERT_FALSE(silent.ReceiveLine().empty());
  EXPECT_GE(AdvanceUntilClosed(silent, 90'000), 60'000);
  EXPECT_TRUE(silent.ClosedByPeer());
  EXPECT_NE(console.Text().find("\nstream: errore, no answer within 60 s, closed (peer 127.0.0.1)"),
            std::string::npos)
      << console.Text();

  net_test::PlainClient first, next;
  ASSERT_TRUE(first.Connect(port_));
  ASSERT_FALSE(LineAdvancing(first).empty());
  ASSERT_TRUE(next.Connect(port_));  // waits in the backlog
  const int64_t advancedMs = AdvanceUntilClosed(first, 40'000);
  EXPECT_TRUE(first.ClosedByPeer());
  EXPECT_GE(advancedMs, 5'000);
  EXPECT_EQ(LineAdvancing(next).substr(0, 9), "SOH GS 0 ");
  EXPECT_NE(console.Text().find("\nstream: no answer within 5 s while another client waits, closed (peer 127.0.0.1)"),
            std::string::npos)
      << console.Text();
}

// A peer that keeps failing used to print one console line per connection (1,503 lines for
// 2,000): each kind from a peer is printed once, then counted at 10, 100, ... and at the end.
TEST_F(StreamServer, RepeatedConsoleLinesOfAPeerAreCounted) {
  WriteText(kNetServicesPath, "ALLOWED_PEERS=127.0.0.1\n");
  auto count = [](const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  ConsoleCapture console;
  auto server = std::make_unique<AxisStreamServer>(net_test::Engine());
  server->Start();
  for (int k = 0; k < 25; ++k) {
    net_test::PlainClient refused, reset;
    ASSERT_TRUE(refused.Connect(port_, "127.0.0.2"));
    EXPECT_EQ(refused.Receive(1), "");
    ASSERT_TRUE(reset.Connect(port_));
    ASSERT_FALSE(reset.ReceiveLine().empty()) << k;
    linger hard{1, 0};
    ASSERT_EQ(setsockopt(reset.Fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  }
  // The last reset is taken once the server serves the next client.
  net_test::PlainClient last;
  ASSERT_TRUE(last.Connect(port_));
  ASSERT_FALSE(last.ReceiveLine().empty());
  server.reset();
  const std::string text = console.Text();
  const std::string refusedLine = "stream: refused, not an allowed peer (peer 127.0.0.2";
  const std::string resetLine = "stream: errore, receive failed (" + std::string(std::strerror(ECONNRESET)) +
                                "), closed (peer 127.0.0.1";
  for (const std::string& line : {refusedLine, resetLine}) {
    EXPECT_EQ(count(text, line), 3u) << text;
    EXPECT_EQ(count(text, "\n" + line + ")"), 1u) << text;
    EXPECT_EQ(count(text, "\n" + line + ", 10 times)"), 1u) << text;
    EXPECT_EQ(count(text, "\n" + line + ", 25 times)"), 1u) << text;
  }
}

// A client that resets its connection while it waits for the slot is passed over, not refused
// as a peer of no address.
TEST_F(StreamServer, AClientThatResetWhileWaitingIsPassedOver) {
  ConsoleCapture console;
  AxisStreamServer server(net_test::Engine());
  server.Start();
  net_test::PlainClient first;
  ASSERT_TRUE(first.Connect(port_));
  ASSERT_FALSE(first.ReceiveLine().empty());
  {
    net_test::PlainClient reset;
    ASSERT_TRUE(reset.Connect(port_));
    linger hard{1, 0};
    ASSERT_EQ(setsockopt(reset.Fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  }
  first.Close();
  // The server has passed the reset client once it serves the one behind it.
  net_test::PlainClient last;
  ASSERT_TRUE(last.Connect(port_));
  EXPECT_EQ(LineAdvancing(last).substr(0, 9), "SOH GS 0 ");
  EXPECT_EQ(console.Text().find("0.0.0.0"), std::string::npos) << console.Text();
  EXPECT_EQ(console.Text().find("refused"), std::string::npos) << console.Text();
}

TEST_F(StreamServer, SetupRecordsTheFileAddressesOnEther0) {
  net::ResetDevices();
  AxisStreamServer server(net_test::Engine());
  EXPECT_FALSE(server.SetupEther0());  // no FTPCONF.TXT
  FtpServerConf conf;
  const int32_t addresses[4][4] = {{192, 168, 1, 50}, {255, 255, 255, 0}, {192, 168, 1, 1}, {8, 8, 4, 4}};
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 4; ++i) conf.address[s][i] = addresses[s][i];
  conf.user = "OP";
  conf.password = "PW";
  conf.homeDir = "C:\\ISO";
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, conf));
  ASSERT_TRUE(server.SetupEther0());
  net::DeviceConfig device;
  ASSERT_TRUE(net::GetDeviceConfig("ether0", &device));
  EXPECT_EQ(device.address, 0xC0A80132u);
  EXPECT_EQ(device.mask, 0xFFFFFF00u);
  EXPECT_EQ(net::GetRoutes().gateway, 0xC0A80101u);
  EXPECT_EQ(net::GetRoutes().dns[0], 0x08080404u);
  EXPECT_TRUE(net::IsDeviceUp("ether0"));
  // No device: true, nothing recorded.
  net::ResetDevices();
  net::SetDevicePresent(false);
  EXPECT_TRUE(server.SetupEther0());
  net::ResetDevices();
  EXPECT_EQ(net::GetRoutes().gateway, 0u);
}

}  // namespace
