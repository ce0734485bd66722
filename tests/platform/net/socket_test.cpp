// The socket layer over loopback: listen, accept, connect, send and receive; waits that end on
// the kernel clock or on a stop; the recorded "ether0" device.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/kernel/kernel.h"
#include "platform/net/net.h"
#include "tests/platform/kernel/ManualKernelTest.h"

namespace {

class Sockets : public krn_test::ManualKernelTest {
 protected:
  // A connected pair over loopback: the client's end and the server's accepted end.
  void Connected(net::Socket* client, net::Socket* served) {
    net::Socket listener = net::Listen("127.0.0.1", 0, 2);
    ASSERT_TRUE(listener.Valid()) << net::LastError();
    const uint16_t port = listener.LocalPort();
    ASSERT_NE(port, 0);
    // Nobody waits yet: no socket and no error.
    EXPECT_FALSE(net::Accept(listener).Valid());
    EXPECT_EQ(net::LastError(), 0);
    *client = net::Connect("127.0.0.1", port, 1000);
    ASSERT_TRUE(client->Valid()) << net::LastError();
    ASSERT_EQ(net::WaitReady(listener, false, 1000), net::WaitResult::Ready);
    *served = net::Accept(listener);
    ASSERT_TRUE(served->Valid());
    EXPECT_EQ(served->PeerAddress(), net::kLoopback);
    EXPECT_EQ(served->LocalPort(), port);
  }
};

TEST(NetAddress, DottedTextsParseStrictly) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t address;
  };
  const Case cases[] = {
      {"127.0.0.1", true, 0x7F000001u}, {"192.168.1.50", true, 0xC0A80132u}, {"0.0.0.0", true, 0},
      {"255.255.255.255", true, 0xFFFFFFFFu}, {"256.0.0.1", false, 0}, {"1.2.3", false, 0},
      {"1.2.3.4.5", false, 0}, {"1.2.3.4 ", false, 0}, {"a.b.c.d", false, 0}, {"", false, 0},
      {"1..2.3", false, 0}, {"0001.2.3.4", false, 0}};
  for (const Case& c : cases) {
    uint32_t a = 0xDEADBEEF;
    EXPECT_EQ(net::ParseAddress(c.text, &a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a, c.address) << c.text;
      EXPECT_EQ(net::FormatAddress(a), c.text);
    }
  }
}

TEST_F(Sockets, BytesCrossBothWaysAndACloseIsSeen) {
  net::Socket client, served;
  Connected(&client, &served);
  char buffer[64] = {};
  // Nothing sent yet: a receive does not block.
  EXPECT_EQ(served.Receive(buffer, sizeof buffer), net::Socket::kWouldBlock);
  ASSERT_TRUE(net::SendAll(client, "request", 7, 1000));
  ASSERT_EQ(net::WaitReady(served, false, 1000), net::WaitResult::Ready);
  ASSERT_EQ(served.Receive(buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer, 7), "request");
  ASSERT_TRUE(net::SendAll(served, "reply", 5, 1000));
  ASSERT_EQ(net::WaitReady(client, false, 1000), net::WaitResult::Ready);
  ASSERT_EQ(client.Receive(buffer, sizeof buffer), 5);
  client.Close();
  ASSERT_EQ(net::WaitReady(served, false, 1000), net::WaitResult::Ready);
  EXPECT_EQ(served.Receive(buffer, sizeof buffer), 0);
}

TEST_F(Sockets, AWaitEndsOnTheKernelClockOrOnAStop) {
  net::Socket client, served;
  Connected(&client, &served);
  std::atomic<bool> run{true};
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = int(net::WaitReady(served, false, 5000, &run)); });
  // The host's time passes, the kernel clock stands: the wait goes on until 5 s of kernel clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(result.load(), -1);
  krn::AdvanceTimeUs(4'999'000);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(result.load(), -1);
  krn::AdvanceTimeUs(1'000);
  waiter.join();
  EXPECT_EQ(result.load(), int(net::WaitResult::Timeout));

  std::thread stopped([&] { result = int(net::WaitReady(served, false, -1, &run)); });
  run = false;
  stopped.join();
  EXPECT_EQ(result.load(), int(net::WaitResult::Stopped));
}

// The program's stop ends every wait of the layer (a socket without a time limit, a pause), as a
// cleared run flag does, with the kernel clock standing.
TEST_F(Sockets, TheProgramsStopEndsEveryWait) {
  net::Socket client, served;
  Connected(&client, &served);
  std::atomic<bool> run{true};  // cleared only if the stop failed, to end the test
  std::atomic<int> result{-1}, paused{-1};
  std::thread waiter([&] { result = int(net::WaitReady(served, false, -1, &run)); });
  std::thread pauser([&] { paused = net::Pause(1'000'000, &run) ? 1 : 0; });
  krn::RequestStop();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((result == -1 || paused == -1) && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  EXPECT_EQ(result.load(), int(net::WaitResult::Stopped));
  EXPECT_EQ(paused.load(), 0);
  run = false;
  waiter.join();
  pauser.join();
  krn::ResetStopRequest();
}

TEST_F(Sockets, FailedSetUpsLeaveNoSocket) {
  // A port nobody listens on: take one from the host, then let it go.
  uint16_t port = 0;
  {
    net::Socket probe = net::Listen("127.0.0.1", 0, 1);
    port = probe.LocalPort();
  }
  net::Socket refused = net::Connect("127.0.0.1", port, 1000);
  EXPECT_FALSE(refused.Valid());
  EXPECT_EQ(net::LastError(), ECONNREFUSED);
  EXPECT_FALSE(net::Connect("localhost", port, 1000).Valid());
  EXPECT_FALSE(net::Listen("300.0.0.1", 0, 1).Valid());
  // A port is held by one listener only.
  net::Socket first = net::Listen("127.0.0.1", 0, 1);
  ASSERT_TRUE(first.Valid());
  EXPECT_FALSE(net::Listen("127.0.0.1", first.LocalPort(), 1).Valid());
  EXPECT_EQ(net::LastError(), EADDRINUSE);
}

TEST(NetDevice, Ether0IsRecordedNotApplied) {
  net::ResetDevices();
  ASSERT_TRUE(net::LookupDevice("ether0"));
  EXPECT_FALSE(net::LookupDevice("ether1"));
  net::DeviceConfig config;
  ASSERT_TRUE(net::GetDeviceConfig("ether0", &config));
  const uint8_t mac[6] = {config.hardwareAddress[0], config.hardwareAddress[1], config.hardwareAddress[2],
                          config.hardwareAddress[3], config.hardwareAddress[4], config.hardwareAddress[5]};
  EXPECT_EQ(mac[0] & 0x03, 0x02);  // locally administered, not a multicast address
  ASSERT_TRUE(net::BringDeviceDown("ether0"));
  EXPECT_FALSE(net::IsDeviceUp("ether0"));
  config.address = 0xC0A80132u;
  config.mask = 0xFFFFFF00u;
  config.hardwareAddress[5] ^= 0xFF;
  ASSERT_TRUE(net::SetDeviceConfig("ether0", config));
  net::Routes routes;
  routes.gateway = 0xC0A80101u;
  routes.gatewayDevice = "ether0";
  routes.dns[0] = 0x08080808u;
  net::SetRoutes(routes);
  ASSERT_TRUE(net::BringDeviceUp("ether0"));

  net::DeviceConfig read;
  ASSERT_TRUE(net::GetDeviceConfig("ether0", &read));
  EXPECT_EQ(read.address, 0xC0A80132u);
  EXPECT_EQ(read.mask, 0xFFFFFF00u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(read.hardwareAddress[i], mac[i]);
  EXPECT_EQ(net::GetRoutes().gateway, 0xC0A80101u);
  EXPECT_EQ(net::GetRoutes().gatewayDevice, "ether0");
  EXPECT_EQ(net::GetRoutes().dns[0], 0x08080808u);
  EXPECT_TRUE(net::IsDeviceUp("ether0"));

  net::SetDevicePresent(false);
  EXPECT_FALSE(net::LookupDevice("ether0"));
  EXPECT_FALSE(net::GetDeviceConfig("ether0", &read));
  net::ResetDevices();
  ASSERT_TRUE(net::GetDeviceConfig("ether0", &read));
  EXPECT_EQ(read.address, 0u);
}

}  // namespace
