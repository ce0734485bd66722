// DNC drip feed: the mailbox between the DNC server and a channel, the lines the channel takes,
// and a drip-fed run fed by a server thread.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "iso/DncMailbox.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class Dnc : public RunFixture {};

TEST(DncMailboxTest, OneLineAtATimeInItsOwnStates) {
  DncMailbox box;
  char out[301];
  // A new mailbox is idle and closed: no transfer open.
  EXPECT_EQ(box.GetState(), DncMailbox::IDLE);
  EXPECT_EQ(box.IsClosed(), 1);
  EXPECT_EQ(box.IsEnded(), 0);
  EXPECT_EQ(box.GetLine(out, sizeof out), -1);
  box.PutLine("G1 X1");  // idle: dropped
  EXPECT_EQ(box.GetState(), DncMailbox::IDLE);
  box.Open();
  EXPECT_EQ(box.GetState(), DncMailbox::WANTED);
  EXPECT_EQ(box.IsClosed(), 0);
  EXPECT_EQ(box.GetLine(out, sizeof out), -1);
  box.PutLine("G1 X1");
  box.PutLine("G1 X2");  // full: dropped, the first line stays
  EXPECT_EQ(box.GetState(), DncMailbox::LINE_WAITING);
  EXPECT_EQ(box.GetLine(out, sizeof out), 0);
  EXPECT_STREQ(out, "G1 X1");
  EXPECT_EQ(box.GetState(), DncMailbox::WANTED);
  EXPECT_EQ(box.GetLine(out, sizeof out), -1);  // taken once only
}

TEST(DncMailboxTest, AbortCloseAndResetKeepTheirOwnFlags) {
  DncMailbox box;
  char out[301] = "untouched";
  box.Open();
  box.PutLine("G1 X3");
  box.Abort();
  // Aborted: the waiting line is not delivered, and stays until the next transfer.
  EXPECT_EQ(box.IsEnded(), -1);
  EXPECT_EQ(box.GetLine(out, sizeof out), 1);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(box.GetState(), DncMailbox::LINE_WAITING);
  box.Close();  // keeps the state, so the client still reads it
  EXPECT_EQ(box.IsClosed(), 1);
  EXPECT_EQ(box.GetState(), DncMailbox::LINE_WAITING);
  box.Open();  // a new transfer clears both flags and wants a line: the old one is not given again
  EXPECT_EQ(box.IsEnded(), 0);
  EXPECT_EQ(box.IsClosed(), 0);
  EXPECT_EQ(box.GetLine(out, sizeof out), -1);
  box.Abort();
  box.Reset();  // idle, end flag cleared, the closed flag as it was
  EXPECT_EQ(box.GetState(), DncMailbox::IDLE);
  EXPECT_EQ(box.IsEnded(), 0);
  EXPECT_EQ(box.IsClosed(), 0);
  box.Close();
  box.Reset();
  EXPECT_EQ(box.IsClosed(), 1);
}

TEST(DncMailboxTest, LongLinesAreCutToTheBuffers) {
  DncMailbox box;
  box.Open();
  std::string line(400, 'X');
  box.PutLine(line.c_str());
  char small[11];
  EXPECT_EQ(box.GetLine(small, sizeof small), 0);
  EXPECT_EQ(std::strlen(small), 10u);
  box.PutLine(line.c_str());
  char out[301];
  EXPECT_EQ(box.GetLine(out, sizeof out), 0);
  EXPECT_EQ(std::strlen(out), 300u);
}

TEST_F(Dnc, ChannelTakesLinesOrThePlaceholder) {
  IsoChannel& ch = Open(CH_ISO1);
  char buffer[300];
  EXPECT_EQ(ch.OpenDncTransfer(), 1);
  EXPECT_EQ(ch.ReadDncLine(buffer, 300), buffer);
  EXPECT_STREQ(buffer, "N0 (DNC-WAIT)");
  ch.Dnc().PutLine("");
  EXPECT_EQ(ch.ReadDncLine(buffer, 300), buffer);
  EXPECT_STREQ(buffer, "");  // an empty line is a line
  ch.Dnc().Abort();
  EXPECT_EQ(ch.ReadDncLine(buffer, 300), nullptr);
  EXPECT_EQ(&ch.CloseDncTransfer(), &ch.Dnc());
  EXPECT_EQ(ch.Dnc().IsClosed(), 1);
}

// A drip-fed run: the lines run in order, the placeholder runs while none waits, the end of the
// transfer ends the run with result 8 and the channel closes the transfer.
TEST_F(Dnc, DripFedRunExecutesTheLinesInOrder) {
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ASSERT_EQ(ch.Init(CH_ISO1, 1, 0), 1);
  const std::vector<std::string> lines = {"[P20]=1", "", "[P21]=[P20]+1", "[P22]=[P21]+1"};
  std::atomic<bool> fed{false}, giveUp{false};
  auto wanted = [&] {
    while (ch.Dnc().GetState() != DncMailbox::WANTED)
      if (giveUp) return false;
      else Sleep(0);
    return true;
  };
  std::thread server([&] {
    for (const std::string& l : lines) {
      if (!wanted()) return;
      // Some placeholder blocks run before each line arrives.
      for (int i = 0; i < 200; ++i) Sleep(0);
      ch.Dnc().PutLine(l.c_str());
    }
    if (!wanted()) return;
    fed = true;
    ch.Dnc().Abort();
  });
  ASSERT_TRUE(RunFromDnc(ch));
  giveUp = true;
  server.join();
  EXPECT_EQ(ch.GetResult(), 8);
  EXPECT_EQ(ch.GetVariable(22), 3.0);
  EXPECT_EQ(ch.Dnc().IsClosed(), 1);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_DncMode, 0);
  ch.Close();
}

// A transfer that the server has ended when the channel takes its first line starts nothing: no
// stage after the preparation, nothing in slot 91, no run. The server side ends the transfer over
// and over; a channel that still took the wait block first (the end came just after) has
// requested a run of that block alone, which is cleared before the next try.
TEST_F(Dnc, TransferEndedBeforeItsFirstLineStartsNothing) {
  IsoChannel& ch = Open(CH_ISO1);
  char window = 0;
  auto stages = [&] {
    std::vector<std::pair<int, int>> out;
    for (const RecordingDisplay::Post& p : RecordingDisplay::Installed().TakePosts())
      if (p.window == &window) out.push_back({p.word, p.data});
    return out;
  };
  const std::vector<std::pair<int, int>> prepared = {{1, 33}, {1, 66}, {1, 99}};
  std::atomic<bool> stop{false};
  std::thread server([&] {
    while (!stop) ch.Dnc().Abort();
  });
  bool nothingStarted = false;
  for (int attempt = 0; attempt < 1000 && !nothingStarted; ++attempt) {
    stages();
    ASSERT_EQ(ch.StartProgramCompile("DNC", &window, -1, 0, 0, 0, 0, 1), 1);
    ch.WaitCompileThread();
    EXPECT_EQ(ch.IsProgramCompileRunning(), 0);
    if (ch.IsProgramActive()) {
      ASSERT_EQ(ch.Source(SLOT_MAIN).GetLineCount(), 1);
      EXPECT_STREQ(ch.Source(SLOT_MAIN).GetLine(0), "N0 (DNC-WAIT)");
      ch.Close();  // the requested run ends: the channel runs no thread
      continue;
    }
    nothingStarted = true;
    EXPECT_EQ(stages(), prepared);
    EXPECT_EQ(ch.Source(SLOT_MAIN).GetLineCount(), 0);
  }
  stop = true;
  server.join();
  // On a machine that never lets the server in between, there is nothing to check.
  if (!nothingStarted) GTEST_SKIP() << "the end never came before the first take";
}

// Regression: the compile of a DNC network run that has received no line yet ends at once (the
// mailbox has none, the channel takes its wait block), reports its end and requests the run of
// that block; the screen's "Cycle|End" then stops the compile and aborts the run without waiting
// for a line that never comes.
TEST_F(Dnc, CompileWithNoLineEndsWithTheWaitBlockAndStopsOnRequest) {
  IsoChannel& ch = Open(CH_ISO1);
  char window = 0;
  RecordingDisplay::Installed().TakePosts();
  ASSERT_EQ(ch.StartProgramCompile("DNC", &window, 0, 0, 0, 0, 0, 1), 1);
  ch.WaitCompileThread();
  EXPECT_EQ(ch.IsProgramCompileRunning(), 0);
  std::vector<std::pair<int, int>> stages;
  for (const RecordingDisplay::Post& p : RecordingDisplay::Installed().TakePosts())
    if (p.window == &window) stages.push_back({p.word, p.data});
  const std::vector<std::pair<int, int>> expected = {{1, 33}, {1, 66}, {1, 99}, {0, 0}};
  EXPECT_EQ(stages, expected);
  EXPECT_EQ(ch.IsProgramActive(), 1);
  EXPECT_EQ(ch.IsProgramPrecompiled(), 0);
  ASSERT_EQ(ch.Source(SLOT_MAIN).GetLineCount(), 1);
  EXPECT_STREQ(ch.Source(SLOT_MAIN).GetLine(0), "N0 (DNC-WAIT)");
  g_CNC.Plc().SetFlagBit(4, 6, 0);
  ch.StopProgramCompile();
  EXPECT_EQ(ch.IsAbortRequested(), 1);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(4, 6), 1);
  ch.Close();  // the requested run ends: the channel runs no thread
  ch.CloseDncTransfer();
}

}  // namespace
