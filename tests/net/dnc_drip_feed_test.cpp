// DNC drip feed end to end on ISO 1: lines sent with record 17 while record 18 reads "waiting"
// run as the channel's next blocks; the end of the connection ends the run, and the channel's
// end closes the mailbox, so replies then begin with record 23.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/dnc/DncEtherProtocol.h"
#include "tests/net/DncFrames.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/net/EngineMachine.h"

namespace {

using dnc_test::Bytes;
using dnc_test::Frame;

// One client connection's protocol with its buffers.
struct Client {
  Client() { protocol.Init(send, receive, DncEtherProtocol::FRAME_BYTES); }
  // The reply's records, or nothing when refused.
  Bytes Ask(const Bytes& records) {
    Bytes f = Frame(++sequence, 1, records);
    std::memcpy(receive, f.data(), f.size());
    int32_t length = 0;
    if (!protocol.ProcessFrame(&length, static_cast<int32_t>(f.size())) || length < 10) return {};
    return Bytes(send + 8, send + length - 2);
  }
  uint8_t send[DncEtherProtocol::FRAME_BYTES] = {};
  uint8_t receive[DncEtherProtocol::FRAME_BYTES] = {};
  DncEtherProtocol protocol{net_test::Engine()};
  uint32_t sequence = 0;
};

class DncDripFeed : public RunFixture {};

TEST_F(DncDripFeed, LinesSentWhileTheChannelWaitsRunInOrder) {
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ASSERT_EQ(ch.Init(CH_ISO1, 1, 0), 1);
  const std::vector<std::string> lines = {"[P20]=1", "[P21]=[P20]+1", "[P22]=[P21]+1"};
  std::atomic<bool> giveUp{false};
  std::thread server([&] {
    Client client;
    auto waiting = [&] {
      for (;;) {
        if (giveUp) return false;
        Bytes r = client.Ask({18});
        if (r == Bytes{18, 1}) return true;
        Sleep(0);
      }
    };
    for (const std::string& l : lines) {
      if (!waiting()) return;
      Bytes record = {17, 0, 0, static_cast<uint8_t>(l.size()), 0, 0, 0, 0, 0};
      record.insert(record.end(), l.begin(), l.end());
      EXPECT_EQ(client.Ask(record), Bytes{});  // record 17 answers nothing: an empty reply body
    }
    if (!waiting()) return;
    AbortAllMailboxes(net_test::Engine());  // the client goes away
  });
  ASSERT_TRUE(RunFromDnc(ch));
  giveUp = true;
  server.join();
  EXPECT_EQ(ch.GetVariable(22), 3.0);
  EXPECT_EQ(ch.Dnc().IsClosed(), 1);
  // The next connection's replies for ISO 1 begin with record 23.
  Client next;
  EXPECT_EQ(next.Ask({18}), (Bytes{23, 18, 1}));
  ch.Close();
}

// The program's stop during a drip feed: the run waiting for the client's next line ends, with
// the clock standing, and the mailbox is closed with it.
TEST_F(DncDripFeed, TheStopEndsARunWaitingForItsNextLine) {
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ASSERT_EQ(ch.Init(CH_ISO1, 1, 0), 1);
  ASSERT_EQ(ch.StartProgramCompile("DNC", nullptr, -1, 0, 0, 0, 0, 1), 1);
  std::atomic<bool> lost{false};  // the run never started: the worker gives up, the test fails
  // The run start leaves the channel cycle-started for its first block, so the worker's own
  // cycle start is awaited before the stop: a stop before it would end the run unseen.
  std::atomic<bool> started{false};
  PlayedRun run([&] {
    ch.WaitCompileThread();
    while (!ch.IsProgramActive() && !ch.Dnc().IsClosed() && !lost) Sleep(0);
    ch.CycleStart();
    started = true;
    while (ch.IsProgramActive() && !lost) Sleep(0);
  });
  Client client;
  // The run started, and the channel waiting for its next line.
  const bool waiting = run.Until([&] {
    return started && ch.IsProgramActive() && client.Ask({18}) == Bytes{18, 1};
  });
  if (!waiting) {
    lost = true;
    ch.Abort();
    FAIL() << "the run never waited for its next line (program active " << ch.IsProgramActive()
           << ", stop asked " << krn::IsStopRequested() << ")";
  }
  EXPECT_TRUE(run.EndsOnTheStop([&] {
    lost = true;
    ch.Abort();
  }));
  EXPECT_EQ(ch.Dnc().IsClosed(), 1);
  krn::ResetStopRequest();
  ch.Close();
}

}  // namespace
