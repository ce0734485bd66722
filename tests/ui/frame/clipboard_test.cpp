// The program-line clipboard and the background release jobs.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

#include "core/CNC.h"
#include "tests/ui/frame/FrameFilesFixture.h"
#include "tests/ui/frame/MainFrameProbe.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "ui/frame/MainFrame.h"

namespace {

class ClipboardTest : public FrameFilesFixture {
 protected:
  int Registered(const char* name) {
    int n = 0;
    for (int32_t slot = 0; slot < CNC_THREAD_SLOTS; ++slot) {
      const char* s = g_CNC.GetRegisteredThreadName(slot);
      n += g_CNC.GetRegisteredThreadId(slot) != 0 && s && std::strcmp(s, name) == 0;
    }
    return n;
  }
  static std::deque<char*> Lines(int n) {
    std::deque<char*> lines;
    for (int k = 0; k < n; ++k) lines.push_back(strdup("N10 G1 X1"));
    return lines;
  }
  // Hands lines to the release job from a second thread (the hand-over sleeps 50 ms on the
  // manual clock) and moves the clock until the job has released everything.
  static void ReleaseAll(MainFrame& frame, std::deque<char*>& lines) {
    std::atomic<bool> done{false};
    std::thread caller([&] {
      frame.QueueLinesForRelease(lines);
      done = true;
    });
    while (!done || frame.GetPendingReleaseCount() > 0) {
      krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
    caller.join();
  }
};

TEST_F(ClipboardTest, AppendAndClearKeepCountAndBytes) {
  MainFrame frame;
  frame.SetMachine(screens_);
  EXPECT_TRUE(frame.AppendProgramLine("G1 X10\n", nullptr));
  EXPECT_EQ(frame.GetProgramLineCount(), 1);
  EXPECT_EQ(frame.GetProgramLineBytes(), 7);
  EXPECT_STREQ(frame.GetProgramLine(0), "G1 X10\n");
  EXPECT_EQ(frame.GetProgramLine(1), nullptr);
  frame.ClearProgramLines();
  EXPECT_EQ(frame.GetProgramLineCount(), 0);
  EXPECT_EQ(frame.GetProgramLineBytes(), 0);
}

TEST_F(ClipboardTest, CopyAfterAPasteLeavesEqualTextsInNewBlocks) {
  MainFrame frame;
  frame.SetMachine(screens_);
  for (const char* line : {"G0 X0", "G1 Y22", "M30"}) frame.AppendProgramLine(line, nullptr);
  std::deque<char*> editor(frame.ProgramLines().begin(), frame.ProgramLines().end());  // the paste
  frame.CopyProgramLines(nullptr);
  ASSERT_EQ(frame.GetProgramLineCount(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_STREQ(frame.GetProgramLine(k), editor[size_t(k)]);
    EXPECT_NE(frame.GetProgramLine(k), editor[size_t(k)]);
  }
  EXPECT_EQ(frame.GetProgramLineBytes(), 5 + 6 + 3);
  for (char* line : editor) std::free(line);  // the editor's program goes away
  frame.ClearProgramLines();
}

// Regression: after a failed copy the clipboard kept the lines the editor owned, and a later
// clear freed them under the editor (a double free once the editor released its program).
TEST_F(ClipboardTest, FailedCopyForgetsTheEditorsLinesAndKeepsTheCopiesMade) {
  MainFrame frame;
  frame.SetMachine(screens_);
  for (const char* line : {"AAAA", "BB", "C"}) frame.AppendProgramLine(line, nullptr);
  std::deque<char*> editor(frame.ProgramLines().begin(), frame.ProgramLines().end());
  MainFrameProbe::FailLineAllocationsAfter(frame, 1);
  AnswerNextBoxWithEsc();
  frame.CopyProgramLines(nullptr);
  MainFrameProbe::FailLineAllocationsAfter(frame, -1);
  ASSERT_EQ(frame.GetProgramLineCount(), 1);
  EXPECT_STREQ(frame.GetProgramLine(0), "AAAA");
  EXPECT_NE(frame.GetProgramLine(0), editor[0]);
  EXPECT_EQ(frame.GetProgramLineBytes(), 4);
  EXPECT_EQ(frame.m_LastFileBox, std::make_pair(1073, 294));
  frame.ClearProgramLines();
  for (char* line : editor) std::free(line);  // the sanitizer sees any second free
}

TEST_F(ClipboardTest, ReleaseJobStartsOnceAndReleasesEveryList) {
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.StartDeleteIsoProgramMemory();
  frame.StartDeleteIsoProgramMemory();
  EXPECT_EQ(Registered("Del. mem. prog. ISO"), 1);
  std::deque<char*> first = Lines(1000), second = Lines(500);
  ReleaseAll(frame, first);
  EXPECT_TRUE(first.empty());  // what was still queued: nothing
  ReleaseAll(frame, second);
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(frame.GetPendingReleaseCount(), 0u);
}

// The idle job sleeps until lines are handed over: it does not look every few milliseconds,
// so the lines go without the clock moving (the caller's own 50 ms sleep waits for the clock).
TEST_F(ClipboardTest, TheIdleJobWakesForLinesHandedOverAndNotForTheClock) {
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.StartDeleteIsoProgramMemory();
  std::deque<char*> first = Lines(10);
  ReleaseAll(frame, first);  // one turn done: the job is asleep or about to be
  std::deque<char*> second = Lines(300);
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    frame.QueueLinesForRelease(second);
    returned = true;
  });
  auto handedOver = [&] {
    std::lock_guard<std::mutex> lock(MainFrameProbe::ReleaseLock(frame));
    return second.empty();
  };
  // Bounded in host time only so that a job that never wakes fails rather than hangs.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(handedOver() && frame.GetPendingReleaseCount() == 0) && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  EXPECT_EQ(frame.GetPendingReleaseCount(), 0u);
  while (!returned) {
    krn::AdvanceTicks(1);
    std::this_thread::yield();
  }
  caller.join();
  EXPECT_TRUE(second.empty());
}

TEST_F(ClipboardTest, FrameDestructionStopsAndJoinsTheReleaseJob) {
  {
    MainFrame frame;
    frame.SetMachine(screens_);
    frame.StartDeleteIsoProgramMemory();
    std::deque<char*> lines = Lines(10);
    ReleaseAll(frame, lines);  // the job has had its turn and sleeps until woken
    EXPECT_EQ(Registered("Del. mem. prog. ISO"), 1);
  }
  EXPECT_EQ(Registered("Del. mem. prog. ISO"), 0);
}

TEST_F(ClipboardTest, SecondDrawReleaseStartsAfterTheFirstHasEnded) {
  MainFrame frame;
  frame.SetMachine(screens_);
  std::unique_lock<std::mutex> hold(MainFrameProbe::DrawReleaseLock(frame));
  frame.StartDeleteDrawMemory();  // blocks on the release lock
  std::atomic<bool> started{false};
  std::thread second([&] {
    frame.StartDeleteDrawMemory();
    started = true;
  });
  for (int k = 0; k < 100; ++k) std::this_thread::yield();
  EXPECT_FALSE(started);  // waits for the first release, without a time limit
  EXPECT_EQ(frame.GetDrawReleaseCount(), 0);
  hold.unlock();
  second.join();
  EXPECT_GE(frame.GetDrawReleaseCount(), 1);
  frame.StopReleaseJobs();
  EXPECT_EQ(frame.GetDrawReleaseCount(), 2);
  EXPECT_EQ(Registered("Del. mem. draw"), 0);
}

// On a machine view of its own (no channel running) the draw release empties that view's
// graphic channel: the lines of the slot it shows and its path.
TEST_F(ClipboardTest, TheDrawReleaseEmptiesTheFramesViewOfTheGraphicChannel) {
  ScreenMachineFake fake;
  fake.source.AddLine("G1 X1");
  fake.source.AddLine("G1 Y2");
  MainFrame frame;
  frame.SetMachine(fake);
  frame.StartDeleteDrawMemory();
  frame.StopReleaseJobs();
  EXPECT_EQ(frame.GetDrawReleaseCount(), 1);
  EXPECT_EQ(fake.source.GetLineCount(), 0);
  EXPECT_EQ(fake.pathRecords.Count(), 0);
}

}  // namespace
