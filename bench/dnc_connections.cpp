// DNC server connections: 1,000 clients on loopback, one after another, each opened and dropped
// at once, after garbage, or after one request answered; then one more that must be served.
// The position stream the same way: dropped at once, or after its first record; then one more
// that must get its record.
// Figures: connections per second of wall time for each kind, and whether the last client was
// answered, and the slowest connect (a full backlog makes the host drop a connection attempt,
// which the client repeats after a second). On the kernel's real clock. One line per figure, "key: value".
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "net/config/NetConfigFiles.h"
#include "net/servers/AxisStreamServer.h"
#include "net/servers/DncEtherServer.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/net/DncFrameClient.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/PlainClient.h"

namespace {

constexpr int kConnections = 1000;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// kConnections clients one after another: each `connect`ed (a failed connect ends the burst) and
// then acted on by `act`; then whether `nextServed`. Prints the figures "<figure>_per_s",
// "<figure>_slowest_connect_ms" and "<figure>_next_served"; true when every client connected and
// the next one was served.
template <typename Client>
bool Burst(const std::string& figure, const std::function<bool(Client&)>& connect,
           const std::function<void(Client&)>& act, const std::function<bool()>& nextServed) {
  bool ok = true;
  const auto start = std::chrono::steady_clock::now();
  double slowest = 0;
  for (int i = 0; i < kConnections; ++i) {
    Client c;
    const auto connecting = std::chrono::steady_clock::now();
    if (!connect(c)) {
      ok = false;
      break;
    }
    slowest = std::max(slowest, Seconds(connecting));
    act(c);
  }
  const double seconds = Seconds(start);
  const bool served = nextServed();
  std::printf("%s_per_s: %.0f\n", figure.c_str(), kConnections / seconds);
  std::printf("%s_slowest_connect_ms: %.1f\n", figure.c_str(), slowest * 1000);
  std::printf("%s_next_served: %d\n", figure.c_str(), served ? 1 : 0);
  return ok && served;
}

}  // namespace

int main() {
  const std::string root = StartBenchMachine("dnc-conn", false);
  if (root.empty()) return 1;
  for (const char* folder : {"C:\\SYS", "C:\\PAR"}) _mkdir(folder);
  g_CNC.CreateStartUpLog();
  FtpServerConf conf;
  conf.address[FtpServerConf::IP][0] = 192;
  if (!WriteFtpServerConf(kFtpConfPath, conf)) return 1;
  const uint16_t port = net_test::FreePort();
  g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, port);
  auto server = std::make_unique<DncEtherServer>(net_test::Engine());
  server->Start();
  if (!server->IsStarted()) return 1;

  bool ok = true;
  const char* kinds[] = {"dropped", "garbage", "request"};
  for (const char* kind : kinds) {
    const std::string k = kind;
    ok = Burst<dnc_test::FrameClient>(
             "dnc_connections_" + k, [&](dnc_test::FrameClient& c) { return c.socket.Connect(port); },
             [&](dnc_test::FrameClient& c) {
               if (k == "garbage") c.socket.Send("GARBAGE GARBAGE GARBAGE\r\n");
               if (k == "request") c.Ask({18});
             },
             [&] {
               dnc_test::FrameClient last;
               return last.socket.Connect(port) && last.Ask({18}) == dnc_test::Bytes{23, 18, 2};
             }) &&
         ok;
  }
  server.reset();

  // The stream on a port of its own.
  const uint16_t streamPort = net_test::FreePort();
  g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, streamPort);
  auto stream = std::make_unique<AxisStreamServer>(net_test::Engine());
  stream->Start();
  if (!stream->IsStarted()) return 1;
  for (const char* kind : {"dropped", "record"}) {
    const std::string k = kind;
    ok = Burst<net_test::PlainClient>(
             "stream_connections_" + k, [&](net_test::PlainClient& c) { return c.Connect(streamPort); },
             [&](net_test::PlainClient& c) {
               if (k == "record") c.ReceiveLine();
             },
             [&] {
               net_test::PlainClient last;
               return last.Connect(streamPort) && last.ReceiveLine().rfind("SOH ", 0) == 0;
             }) &&
         ok;
  }
  stream.reset();
  StopBenchMachine(root);
  return ok ? 0 : 1;
}
