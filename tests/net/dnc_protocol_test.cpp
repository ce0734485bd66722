// DNC frames: CRC, header and sequence checks, the records and their replies, the failures that
// end a request without a reply, and the search for a frame in the bytes received.
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "core/RealTimeConvert.h"
#include "io/plc/PLC_Module.h"
#include "net/dnc/DncEtherProtocol.h"
#include "tests/net/DncFrames.h"
#include "platform/kernel/files.h"
#include "tests/iso/RunFixture.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/NetMachineFake.h"

namespace {

using dnc_test::Bytes;
using dnc_test::Frame;

// Record 3 or 10 asking image bytes first to last; the unused fields carry marks that must come back.
Bytes ImageRecord(uint8_t type, uint16_t first, uint16_t last) {
  return {type, 0xA1, 0xA2, static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8),
          static_cast<uint8_t>(last), static_cast<uint8_t>(last >> 8), 0xA7, 0xA8};
}

Bytes LineRecord(const std::string& text) {
  Bytes r = {17, 0, 0, static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8), 0, 0, 0, 0};
  r.insert(r.end(), text.begin(), text.end());
  return r;
}

class DncProtocol : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    _mkdir("C:\\SYS");  // the start-up log's folder
    protocol_.Init(send_, receive_, DncEtherProtocol::FRAME_BYTES);
  }

  // Runs one request; the reply, or nothing when it was refused.
  bool Request(const Bytes& frame, Bytes* reply = nullptr) {
    std::memset(send_, 0xEE, sizeof send_);
    std::memcpy(receive_, frame.data(), frame.size());
    int32_t length = -1;
    bool ok = protocol_.ProcessFrame(&length, static_cast<int32_t>(frame.size()));
    if (reply) reply->assign(send_, send_ + (ok ? length : 0));
    return ok;
  }

  // The records of a reply after its checks: sequence and channel echoed, payload length and CRC sound.
  Bytes Records(const Bytes& reply, uint32_t sequence, uint8_t channel) {
    EXPECT_GE(reply.size(), 10u);
    if (reply.size() < 10) return {};
    EXPECT_EQ(reply[0] | reply[1] << 8 | reply[2] << 16 | reply[3] << 24, static_cast<int>(sequence));
    EXPECT_EQ(static_cast<size_t>(reply[4] | reply[5] << 8), reply.size() - 10);
    EXPECT_EQ(reply[6], 0);
    EXPECT_EQ(reply[7], channel);
    uint16_t crc = DncCrc16(reply.data(), reply.size() - 2);
    EXPECT_EQ(reply[reply.size() - 2], crc >> 8);
    EXPECT_EQ(reply[reply.size() - 1], crc & 0xFF);
    return Bytes(reply.begin() + 8, reply.end() - 2);
  }

  static std::string Log() { return ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG"); }

  static bool AllAborted() {
    for (int k = 0; k < 3; ++k)
      if (g_CNC.Iso().Channel(k).Dnc().IsEnded() != -1) return false;
    return true;
  }

  static DncMailbox& Box(int k) { return g_CNC.Iso().Channel(k).Dnc(); }

  // One request processed on a thread of its own, as the server's thread processes it: done
  // once the processing has returned. Finish lets the clock run until then and gives its result.
  class RequestOnThread {
   public:
    RequestOnThread(DncEtherProtocol& protocol, uint8_t* receive, const Bytes& frame) {
      std::memcpy(receive, frame.data(), frame.size());
      worker_ = std::thread([this, &protocol, size = static_cast<int32_t>(frame.size())] {
        int32_t length = -1;
        ok_ = protocol.ProcessFrame(&length, size);
        done = true;
      });
    }
    ~RequestOnThread() {
      if (worker_.joinable()) Finish();
    }
    bool Finish() {
      while (!done) krn::AdvanceTicks(1);
      worker_.join();
      return ok_;
    }
    std::atomic<bool> done{false};

   private:
    bool ok_ = true;
    std::thread worker_;
  };

  uint8_t send_[DncEtherProtocol::FRAME_BYTES] = {};
  uint8_t receive_[DncEtherProtocol::FRAME_BYTES] = {};
  DncEtherProtocol protocol_{net_test::Engine()};
};

TEST(DncCrc, ModbusCheckValueSentHighByteFirst) {
  const char* text = "123456789";
  EXPECT_EQ(DncCrc16(reinterpret_cast<const uint8_t*>(text), 9), 0x4B37);
  EXPECT_EQ(DncCrc16(nullptr, 0), 0xFFFF);
  Bytes f = Frame(1, 1, {});
  uint16_t crc = DncCrc16(f.data(), 8);
  EXPECT_EQ(f[8], crc >> 8);
  EXPECT_EQ(f[9], crc & 0xFF);
}

TEST_F(DncProtocol, FirstFrameGetsHeaderClosedMarkAndParameters) {
  Bytes reply;
  ASSERT_TRUE(Request(Frame(1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}), &reply));
  const Bytes expected = {23, 0, 0, 8, 1, 0, 24, 0, 20, 0, 4, 0, 8, 0, 0x90, 0x01,
                          50, 0, 3, 0, 10, 0, 5, 0, 4, 0, 0xF4, 0x01};
  EXPECT_EQ(Records(reply, 1, 1), expected);
  EXPECT_EQ(protocol_.PreviousSequence(), 1u);
  // Sequence 2 follows; once the channel's transfer is open, no closed mark.
  Box(2).Open();
  ASSERT_TRUE(Request(Frame(2, 2, {}), &reply));
  EXPECT_EQ(reply.size(), 10u);
  EXPECT_TRUE(Records(reply, 2, 2).empty());
  ASSERT_TRUE(Request(Frame(3, 0, {}), &reply));
  EXPECT_EQ(Records(reply, 3, 0), Bytes{23});
}

TEST_F(DncProtocol, HeaderFaultsEndTheRequestAndAbortTheTransfers) {
  struct Case {
    Bytes frame;
    const char* line;
  };
  Bytes badZero = Frame(1, 1, {});
  badZero[6] = 1;
  uint16_t crc = DncCrc16(badZero.data(), 8);
  badZero[8] = static_cast<uint8_t>(crc >> 8);
  badZero[9] = static_cast<uint8_t>(crc);
  const Case cases[] = {
      {Frame(0, 1, {}), "WARNS: DNC Ether. header: worng type id - old = 0, actual = 0!\n"},
      {Frame(2, 1, {}), "WARNS: DNC Ether. header: worng type id - old = 0, actual = 2!\n"},
      {Frame(1, 3, {}), "WARNS: DNC Ether.: out of channel ISO!\n"},
      {badZero, "WARNS: DNC Ether.: header wrong! CMD: 1\n"},
  };
  for (const Case& c : cases) {
    // Each case on a log of its own: the log writes a kind of a peer's line a few times only.
    g_CNC.CreateStartUpLog();
    DncEtherProtocol fresh(net_test::Engine());
    fresh.Init(send_, receive_, DncEtherProtocol::FRAME_BYTES);
    for (int k = 0; k < 3; ++k) Box(k).Open();
    std::memcpy(receive_, c.frame.data(), c.frame.size());
    int32_t length = -1;
    std::string before = Log();
    EXPECT_FALSE(fresh.ProcessFrame(&length, static_cast<int32_t>(c.frame.size()))) << c.line;
    std::string added = Log().substr(before.size());
    EXPECT_NE(added.find(c.line), std::string::npos) << added;
    EXPECT_NE(added.find("DNC Ether.: header wrong! CMD: "), std::string::npos) << added;
    EXPECT_TRUE(AllAborted()) << c.line;
  }
}

TEST_F(DncProtocol, SwappedCrcBytesAreAChecksumErrorWithAnEmptyReply) {
  Box(1).Open();
  Bytes f = Frame(1, 1, {18});
  std::swap(f[f.size() - 1], f[f.size() - 2]);
  int32_t length = -1;
  std::memcpy(receive_, f.data(), f.size());
  EXPECT_TRUE(protocol_.ProcessFrame(&length, static_cast<int32_t>(f.size())));
  EXPECT_EQ(length, 0);
  EXPECT_NE(Log().find("WARNS: DNC Ether.: Checksum error!\n"), std::string::npos);
  EXPECT_TRUE(AllAborted());
  EXPECT_EQ(protocol_.PreviousSequence(), 0u);
}

TEST_F(DncProtocol, LineStateAndActualLineInOneRequest) {
  Box(1).Open();
  Bytes records = LineRecord("G1 X10");
  records.push_back(18);
  records.push_back(21);
  Bytes reply;
  ASSERT_TRUE(Request(Frame(1, 1, records), &reply));
  // The line waits (state 0); the channel runs nothing, so the line number is 0.
  EXPECT_EQ(Records(reply, 1, 1), (Bytes{18, 0, 22, 0, 0, 0, 0}));
  char out[301];
  ASSERT_EQ(Box(1).GetLine(out, sizeof out), 0);
  EXPECT_STREQ(out, "G1 X10");
  // A line while the channel is not waiting is dropped; the state tells the client.
  ASSERT_TRUE(Request(Frame(2, 1, LineRecord("G1 X20")), &reply));
  ASSERT_TRUE(Request(Frame(3, 1, LineRecord("G1 X30")), &reply));
  ASSERT_EQ(Box(1).GetLine(out, sizeof out), 0);
  EXPECT_STREQ(out, "G1 X20");
  // Record 18 on a channel without a transfer: closed mark, then idle.
  ASSERT_TRUE(Request(Frame(4, 2, {18}), &reply));
  EXPECT_EQ(Records(reply, 4, 2), (Bytes{23, 18, 2}));
}

TEST_F(DncProtocol, LineLengthsUpToTheMailboxSize) {
  Box(1).Open();
  Bytes reply;
  ASSERT_TRUE(Request(Frame(1, 1, LineRecord("")), &reply));
  EXPECT_EQ(Box(1).GetState(), DncMailbox::LINE_WAITING);
  char out[301];
  Box(1).GetLine(out, sizeof out);
  EXPECT_STREQ(out, "");
  ASSERT_TRUE(Request(Frame(2, 1, LineRecord(std::string(300, 'X'))), &reply));
  Box(1).GetLine(out, sizeof out);
  EXPECT_EQ(std::strlen(out), 300u);
  EXPECT_FALSE(Request(Frame(3, 1, LineRecord(std::string(301, 'X')))));
  EXPECT_NE(Log().find("DNC Ether.: out of range (string buffer - CheckStringDNC)!"), std::string::npos);
  EXPECT_TRUE(AllAborted());
}

TEST_F(DncProtocol, ImageRecordsAnswerTheBytesAskedForInsideTheImage) {
  PLC_Module& plc = g_CNC.Plc();
  plc.SetFlagBit(49, 2, 1);
  plc.SetFlagBit(0, 0, 1);
  Bytes reply;
  ASSERT_TRUE(Request(Frame(1, 1, ImageRecord(10, 49, 49)), &reply));
  EXPECT_EQ(Records(reply, 1, 1), (Bytes{23, 11, 0xA1, 0xA2, 49, 0, 49, 0, 0xA7, 0xA8, 0x04}));
  ASSERT_TRUE(Request(Frame(2, 1, ImageRecord(3, 0, 23)), &reply));
  Bytes records = Records(reply, 2, 1);
  ASSERT_EQ(records.size(), 1u + 9u + 24u);
  EXPECT_EQ(records[1], 3);
  for (int b = 0; b < 24; ++b) EXPECT_EQ(records[10 + static_cast<size_t>(b)], plc.GetInputByte(b)) << b;
  // Record 1 answers its type and the field bytes.
  ASSERT_TRUE(Request(Frame(3, 1, {1, 9, 8, 7, 6, 5, 4, 3, 2}), &reply));
  EXPECT_EQ(Records(reply, 3, 1), (Bytes{23, 1, 9, 8, 7, 6, 5, 4, 3, 2}));

  // The client cannot make the server read outside the image.
  const Bytes refused[] = {ImageRecord(3, 0, 24), ImageRecord(10, 0, 50), ImageRecord(10, 5, 4),
                           ImageRecord(3, 0xFFFF, 0xFFFF)};
  for (const Bytes& r : refused) {
    DncEtherProtocol fresh(net_test::Engine());
    fresh.Init(send_, receive_, DncEtherProtocol::FRAME_BYTES);
    Box(1).Open();
    Bytes f = Frame(1, 1, r);
    std::memcpy(receive_, f.data(), f.size());
    int32_t length = -1;
    EXPECT_FALSE(fresh.ProcessFrame(&length, static_cast<int32_t>(f.size()))) << int(r[3]) << "-" << int(r[5]);
    EXPECT_TRUE(AllAborted());
  }
  EXPECT_NE(Log().find("DNC Ether.: out of range (PLC image - CheckFlag)!"), std::string::npos);
}

TEST_F(DncProtocol, MalformedRecordsFailAtOnce) {
  struct Case {
    Bytes records;
    const char* line;
  };
  const Case cases[] = {
      {{11}, "DNC Ether.: invalid command. CMD 11"},
      {{19}, "DNC Ether.: invalid command. CMD 19"},
      {{25}, "DNC Ether.: invalid command. CMD 25"},
      {{200}, "DNC Ether.: invalid command. CMD -56"},
      {{3, 0, 0, 0, 0}, "DNC Ether.: out of range (receive buffer - record fields)!"},  // fields past the CRC
      {{0, 1, 2}, "DNC Ether.: out of range (receive buffer - record fields)!"},
      {{17, 0, 0, 9, 0, 0, 0, 0, 0, 'G'}, "DNC Ether.: out of range (receive buffer - CheckStringDNC)!"},
  };
  for (const Case& c : cases) {
    DncEtherProtocol fresh(net_test::Engine());
    fresh.Init(send_, receive_, DncEtherProtocol::FRAME_BYTES);
    Bytes f = Frame(1, 1, c.records);
    std::memcpy(receive_, f.data(), f.size());
    int32_t length = -1;
    std::string before = Log();
    EXPECT_FALSE(fresh.ProcessFrame(&length, static_cast<int32_t>(f.size()))) << c.line;
    EXPECT_NE(Log().substr(before.size()).find(c.line), std::string::npos) << c.line;
  }
}

TEST_F(DncProtocol, Record24SetsTheFlagBit) {
  Bytes reply;
  ASSERT_TRUE(Request(Frame(1, 1, {24}), &reply));
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(4, 6), 1);
  EXPECT_EQ(Records(reply, 1, 1), Bytes{23});
}

TEST_F(DncProtocol, UnmanagedRecordEndsTheRequestAfterFiveSecondsLoggedOnce) {
  RequestOnThread request(protocol_, receive_, Frame(1, 1, {4}));
  // The request started at time base 0 at the latest; 5000 ms later it is still waiting.
  krn::AdvanceTicks(5000);
  EXPECT_FALSE(request.done.load());
  EXPECT_FALSE(request.Finish());
  std::string log = Log();
  size_t first = log.find("DNC Ether.: command not managed. CMD 4");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("command not managed", first + 20), std::string::npos);
  EXPECT_NE(log.find("DNC Ether.: dead loop!"), std::string::npos);
}

// A request that waits on a record (here one it does not manage, which waits out its 5 s) ends on
// the program's stop with the clock standing, without its dead-loop line.
TEST_F(DncProtocol, TheStopEndsARequestThatWaits) {
  RequestOnThread request(protocol_, receive_, Frame(1, 1, {4}));
  CNC::RequestStop();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.done && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_TRUE(request.done.load());
  EXPECT_FALSE(request.Finish());
  EXPECT_EQ(Log().find("dead loop"), std::string::npos);
  krn::ResetStopRequest();
}

TEST_F(DncProtocol, FindFrameTakesTheNextFrameInSequence) {
  Bytes good = Frame(1, 1, {18});
  struct Case {
    Bytes received;
    bool found;
  };
  Bytes bad = good;
  bad.back() ^= 1;
  Bytes stale = Frame(7, 1, {18});
  Bytes joined = stale;
  joined.insert(joined.end(), good.begin(), good.end());
  Bytes trailing = good;
  trailing.push_back(0x55);
  const Case cases[] = {
      {good, true},
      {joined, true},                                  // a stale frame before it is dropped
      {trailing, true},                                // bytes after it are dropped
      {Bytes(good.begin(), good.begin() + 8), false},  // cut short: wait for the rest
      {bad, false},
  };
  for (const Case& c : cases) {
    uint8_t buffer[DncEtherProtocol::FRAME_BYTES] = {};
    std::memcpy(buffer, c.received.data(), c.received.size());
    int32_t length = static_cast<int32_t>(c.received.size());
    EXPECT_EQ(protocol_.FindFrame(buffer, &length), c.found) << c.received.size();
    if (c.found) {
      ASSERT_EQ(length, static_cast<int32_t>(good.size()));
      EXPECT_EQ(Bytes(buffer, buffer + length), good);
    }
  }
}

// The protocol on a fake machine, without the CNC object: the records read and feed the machine
// they are handed, on the frame's channel, and the time limit runs on the machine's time base.
class DncProtocolAlone : public ::testing::Test {
 protected:
  void SetUp() override { protocol_.Init(send_, receive_, DncEtherProtocol::FRAME_BYTES); }
  // The reply's records (between header and CRC), or nothing when the request was refused.
  Bytes Request(const Bytes& frame) {
    std::memcpy(receive_, frame.data(), frame.size());
    int32_t length = 0;
    if (!protocol_.ProcessFrame(&length, static_cast<int32_t>(frame.size())) || length < 10) return {};
    return Bytes(send_ + 8, send_ + length - 2);
  }
  static Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  NetMachineFake machine_;
  uint8_t send_[DncEtherProtocol::FRAME_BYTES] = {};
  uint8_t receive_[DncEtherProtocol::FRAME_BYTES] = {};
  DncEtherProtocol protocol_{machine_};
};

TEST_F(DncProtocolAlone, RecordsReadAndFeedTheMachineOnTheFramesChannel) {
  machine_.mailboxes[2].Open();
  machine_.lines[1] = 99;  // another channel's line
  machine_.lines[2] = 1234;
  machine_.flags[7] = 0x5A;
  machine_.flags[8] = 0xC3;
  machine_.inputs[0] = 0x81;
  const Bytes records = Join({{21, 18}, ImageRecord(10, 7, 8), ImageRecord(3, 0, 0), {24}, LineRecord("G1 X5")});
  const Bytes expected = Join({{22, 0xD2, 0x04, 0, 0, 18, DncMailbox::WANTED},
                               {11, 0xA1, 0xA2, 7, 0, 8, 0, 0xA7, 0xA8, 0x5A, 0xC3},
                               {3, 0xA1, 0xA2, 0, 0, 0, 0, 0xA7, 0xA8, 0x81}});
  EXPECT_EQ(Request(Frame(1, 2, records)), expected);
  EXPECT_EQ(machine_.flags[4], 1 << 6);  // record 24: the run's abort request
  char line[301];
  ASSERT_EQ(machine_.mailboxes[2].GetLine(line, sizeof line), 0);
  EXPECT_STREQ(line, "G1 X5");
  for (int k : {0, 1}) EXPECT_EQ(machine_.mailboxes[k].GetState(), DncMailbox::IDLE) << k;
  // No line known: 0. A refused request aborts every channel's transfer and says why in the log.
  machine_.lines[2] = -1;
  EXPECT_EQ(Request(Frame(2, 2, {21})), (Bytes{22, 0, 0, 0, 0}));
  EXPECT_EQ(Request(Frame(3, 2, ImageRecord(3, 0, 24))), Bytes{});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(machine_.mailboxes[k].IsEnded(), -1) << k;
  EXPECT_EQ(machine_.services.Log(),
            std::vector<std::string>{"2 DNC Ether.: out of range (PLC image - CheckStructInput)!"});
}

// The wait of a record it does not manage ends once more than 5 s have passed on the machine's
// time base, also across the wrap of its 32-bit count; the clock moves 1 ms at each reading.
TEST_F(DncProtocolAlone, AnUnmanagedRecordWaitsOutFiveSecondsAcrossTheTimeBasesWrap) {
  const int32_t start = INT32_MAX - 1000;
  machine_.services.SetTimeMs(start, 1);
  EXPECT_EQ(Request(Frame(1, 1, {4})), Bytes{});
  // The start reading, then one per pass until 5001 ms have passed.
  EXPECT_EQ(ElapsedMs(start, machine_.services.NextTimeMs()), 5002);
  EXPECT_EQ(machine_.services.Log(),
            (std::vector<std::string>{"2 DNC Ether.: command not managed. CMD 4", "2 DNC Ether.: dead loop!"}));
}

}  // namespace
