// DNC drip feed: a client on loopback feeds 2,000 program lines to ISO 1 through the DNC server,
// each sent with record 17 once record 18 reports the channel waiting for it, as a DNC client
// does; ISO 1 runs each line as its next block. Twice: on the kernel's real clock (1 ms tick),
// the axes' cycle played once a tick as the machine's real-time cycle runs it, and on the manual
// clock, moved on as fast as this program can while it plays the axes' cycle that the channel's
// waits follow (the ticks a line takes there are what the protocol and the channel need, free of
// the tick's pace). Figures: lines per second of wall time from the first line sent to the run's
// end, and ticks per line. One line per figure, "key: value".
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "net/config/NetConfigFiles.h"
#include "net/dnc/DncEtherProtocol.h"
#include "net/servers/DncEtherServer.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/rig/PlayedCycle.h"
#include "tests/net/DncFrameClient.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/PlainClient.h"

namespace {

constexpr int kLines = 2000;

using dnc_test::FrameClient;

// One run on a fresh machine root; false when not every line ran.
bool Measure(bool realClock) {
  const std::string root = StartBenchMachine("dnc-drip", !realClock);
  if (root.empty()) return false;
  SetUpMillAxes();
  for (const char* folder : {"C:\\SYS", "C:\\PAR"}) _mkdir(folder);
  FtpServerConf conf;
  conf.address[FtpServerConf::IP][0] = 192;
  if (!WriteFtpServerConf(kFtpConfPath, conf)) return false;
  const uint16_t port = net_test::FreePort();
  g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, port);

  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  if (ch.Init(CH_ISO1, 1, 0) != 1) return false;
  auto server = std::make_unique<DncEtherServer>(net_test::Engine());
  server->Start();
  if (!server->IsStarted()) return false;

  std::atomic<bool> giveUp{false};
  std::atomic<int> sent{0};
  std::atomic<double> firstSent{0};
  std::thread client([&] {
    FrameClient c;
    if (!c.socket.Connect(port)) return;
    auto waiting = [&] {
      while (!giveUp) {
        const dnc_test::Bytes r = c.Ask({18});
        if (r == dnc_test::Bytes{18, 1}) return true;
        if (r == dnc_test::Bytes{0xFF}) return false;
        std::this_thread::yield();
      }
      return false;
    };
    const std::string line = "[P20]=[P20]+1";
    dnc_test::Bytes record = {17, 0, 0, uint8_t(line.size()), 0, 0, 0, 0, 0};
    record.insert(record.end(), line.begin(), line.end());
    for (int i = 0; i < kLines; ++i) {
      if (!waiting()) return;
      if (i == 0) firstSent = WallSeconds();
      c.Ask(record);
      ++sent;
    }
    waiting();  // the last line taken; the connection's end ends the fed program
  });

  // The run on a worker; on the manual clock this thread is the machine's clock and axes' cycle.
  if (ch.StartProgramCompile("DNC", nullptr, -1, 0, 0, 0, 0, 1) != 1) return false;
  std::atomic<bool> done{false};
  std::thread run([&] {
    ch.WaitCompileThread();
    while (!ch.IsProgramActive()) Sleep(0);
    ch.CycleStart();
    while (ch.IsProgramActive()) Sleep(0);
    done = true;
  });
  const uint64_t ticks0 = krn::TickCount();
  const auto start = std::chrono::steady_clock::now();
  auto runAway = [&] { return std::chrono::steady_clock::now() - start > std::chrono::seconds(300); };
  PlayedCycle cycle;
  while (!done) {
    if (runAway()) ch.Abort();
    if (realClock) {
      krn::WaitForTicks(1);
    } else {
      krn::AdvanceTicks(1);
    }
    AxesInputRecord input{};
    AxesOutputRecord output;
    PlayAxesCycle(&input, &output);
    std::this_thread::yield();
  }
  const double wall = WallSeconds() - firstSent;
  const double ticks = double(krn::TickCount() - ticks0);
  run.join();
  giveUp = true;
  client.join();
  const double executed = ch.GetVariable(20);
  server.reset();
  ch.Close();
  StopBenchMachine(root);

  const std::string clock = realClock ? "real_clock" : "manual_clock";
  std::printf("dnc_%s_lines_sent: %d\n", clock.c_str(), sent.load());
  std::printf("dnc_%s_lines_run: %.0f\n", clock.c_str(), executed);
  std::printf("dnc_%s_lines_per_s: %.1f\n", clock.c_str(), executed / wall);
  std::printf("dnc_%s_ticks_per_line: %.2f\n", clock.c_str(), executed > 0 ? ticks / executed : 0.0);
  return executed == kLines;
}

}  // namespace

int main() {
  const bool real = Measure(true);
  const bool manual = Measure(false);
  return real && manual ? 0 : 1;
}
