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
    const auto start = std::chrono::steady_clock::now();
    double slowest = 0;
    for (int i = 0; i < kConnections; ++i) {
      dnc_test::FrameClient c;
      const auto connecting = std::chrono::steady_clock::now();
      if (!c.socket.Connect(port)) {
        ok = false;
        break;
      }
      slowest = std::max(slowest, Seconds(connecting));
      if (k == "garbage") c.socket.Send("GARBAGE GARBAGE GARBAGE\r\n");
      if (k == "request") c.Ask({18});
    }
    const double seconds = Seconds(start);
    dnc_test::FrameClient last;
    const bool served = last.socket.Connect(port) && last.Ask({18}) == dnc_test::Bytes{23, 18, 2};
    ok = ok && served;
    std::printf("dnc_connections_%s_per_s: %.0f\n", kind, kConnections / seconds);
    std::printf("dnc_connections_%s_slowest_connect_ms: %.1f\n", kind, slowest * 1000);
    std::printf("dnc_connections_%s_next_served: %d\n", kind, served ? 1 : 0);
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
    const auto start = std::chrono::steady_clock::now();
    double slowest = 0;
    for (int i = 0; i < kConnections; ++i) {
      net_test::PlainClient c;
      const auto connecting = std::chrono::steady_clock::now();
      if (!c.Connect(streamPort)) {
        ok = false;
        break;
      }
      slowest = std::max(slowest, Seconds(connecting));
      if (k == "record") c.ReceiveLine();
    }
    const double seconds = Seconds(start);
    net_test::PlainClient last;
    const bool served = last.Connect(streamPort) && last.ReceiveLine().rfind("SOH ", 0) == 0;
    ok = ok && served;
    std::printf("stream_connections_%s_per_s: %.0f\n", kind, kConnections / seconds);
    std::printf("stream_connections_%s_slowest_connect_ms: %.1f\n", kind, slowest * 1000);
    std::printf("stream_connections_%s_next_served: %d\n", kind, served ? 1 : 0);
  }
  stream.reset();
  StopBenchMachine(root);
  return ok ? 0 : 1;
}
