// The MDI command history: 50 commands newest first in C:\TEMP\MDI.TXT, written whole each
// time, read back after a restart.
#include <string>

#include <functional>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/ui/frame/FrameFilesFixture.h"
#include "ui/frame/MdiHistory.h"

namespace {

// What the screens' views hand the history: ISO 1's line queue.
std::function<int32_t(const char*)> PostOn(IsoChannel& ch) {
  return [&ch](const char* line) { return ch.PostImmediateLine(line); };
}

class MdiHistoryTest : public FrameFilesFixture {
 protected:
  static std::string Narrow(const wchar_t* w) {
    std::string s;
    for (; w && *w; ++w) s += static_cast<char>(*w);
    return s;
  }
  // ISO 1 has run (or dropped) the line queued last: the next one is taken.
  static void Ran() { g_CNC.Iso().Channel(1).ClearImmediateLineState(); }
  // The end ISO 1 gives the line numbered n.
  static int32_t End(int32_t n, bool failed) { return n * 2 + (failed ? 1 : 0); }
  int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }
};

TEST_F(MdiHistoryTest, KeepsFiftyNewestFirstAndCutsLongCommands) {
  MdiHistory h;
  for (int k = 1; k <= 51; ++k) h.Add(("G0 X" + std::to_string(k)).c_str());
  ASSERT_EQ(h.GetCount(), 50);
  EXPECT_EQ(Narrow(h.Get(0)), "G0 X51");
  EXPECT_EQ(Narrow(h.Get(49)), "G0 X2");
  EXPECT_EQ(h.GetSelected(), 0);
  std::string file = Read("C:\\TEMP\\MDI.TXT");
  EXPECT_EQ(Lines(file), 50);
  EXPECT_EQ(file.substr(0, 8), "G0 X51\r\n");  // written in text mode

  h.Add(std::string(310, 'Y').c_str());
  EXPECT_EQ(Narrow(h.Get(0)), std::string(298, 'Y'));
  MdiHistory restarted;
  restarted.Load();
  EXPECT_EQ(restarted.GetCount(), 50);
  EXPECT_EQ(Narrow(restarted.Get(0)), std::string(298, 'Y'));
  EXPECT_EQ(Narrow(restarted.Get(1)), "G0 X51");
  EXPECT_EQ(restarted.GetSelected(), 0);
}

TEST_F(MdiHistoryTest, ClearRemovesTheFileAndARestartFindsNothing) {
  MdiHistory h;
  h.Add("M3 S100");
  h.Add("M5");  // a second save leaves no backup behind that could bring the history back
  h.Select(1);
  h.Clear();
  EXPECT_EQ(h.GetCount(), 0);
  EXPECT_EQ(h.GetSelected(), 1);  // the selection is not changed
  EXPECT_FALSE(Exists("C:\\TEMP\\MDI.TXT"));
  MdiHistory restarted;
  restarted.Load();
  EXPECT_EQ(restarted.GetCount(), 0);
  EXPECT_EQ(restarted.GetSelected(), -1);
}

TEST_F(MdiHistoryTest, EmptyLinesAreSkippedAndAllEmptyLoadsNothing) {
  Write("C:\\TEMP\\MDI.TXT", "\n\r\n\n");
  MdiHistory empty;
  empty.Load();
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetSelected(), -1);
  Write("C:\\TEMP\\MDI.TXT", "G1 X1\r\n\r\nG2 X2");
  MdiHistory h;
  h.Load();
  ASSERT_EQ(h.GetCount(), 2);
  EXPECT_EQ(Narrow(h.Get(1)), "G2 X2");
  EXPECT_EQ(h.Get(2), nullptr);
  EXPECT_EQ(h.Get(-1), nullptr);
}

TEST_F(MdiHistoryTest, PendingRunsSelectAnOldEntryOrPutANewOneOnTop) {
  MdiHistory h;
  for (const char* c : {"A1", "A2", "A3", "A4"}) h.Add(c);
  Ran();
  h.SetPendingCommand(PostOn(g_CNC.Iso().Channel(1)), "A2", 2);
  Ran();
  h.CommitPending();
  EXPECT_EQ(h.GetSelected(), 2);
  EXPECT_EQ(Narrow(h.Get(0)), "A4");  // not reordered
  h.SetPendingCommand(PostOn(g_CNC.Iso().Channel(1)), "G0 Z5", -1);
  Ran();
  h.CommitPending();
  EXPECT_EQ(Narrow(h.Get(0)), "G0 Z5");
  EXPECT_EQ(h.GetSelected(), 0);
  EXPECT_EQ(h.GetCount(), 5);
  h.SetPendingCommand(PostOn(g_CNC.Iso().Channel(1)), "G0 Z6", -1);
  Ran();
  h.DropPending();
  h.CommitPending();  // a dropped command is not filed
  EXPECT_EQ(h.GetCount(), 5);
  EXPECT_STREQ(h.GetPendingText(), "");
  EXPECT_EQ(h.GetPendingIndex(), -1);
}

// The channel's end of the pending line files it: a line that ran goes on top (or selects its
// entry), one that failed or whose block was refused is dropped; the end of another line files
// nothing, and a command the channel did not take (a line was still queued) changes nothing.
TEST_F(MdiHistoryTest, TheEndOfThePendingLineFilesOrDropsIt) {
  MdiHistory h;
  IsoChannel& ch = g_CNC.Iso().Channel(1);
  struct Case {
    const char* command;
    int32_t index;
    bool failed;
    int32_t count;
    const char* top;
    int32_t selected;
  } cases[] = {
      {"G0 X1", -1, false, 1, "G0 X1", 0}, {"G0 X-5 Y9", -1, true, 1, "G0 X1", 0},
      {"G91", -1, false, 2, "G91", 0},     {"G0 X1", 1, false, 2, "G91", 1},
      {"M3", -1, true, 2, "G91", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Ran();
    const int32_t before = h.GetCount();
    h.SetPendingCommand(PostOn(g_CNC.Iso().Channel(1)), c.command, c.index);
    h.SetPendingCommand(PostOn(g_CNC.Iso().Channel(1)), "G4", -1);  // not taken: the command is queued
    const int32_t number = IsoChannelProbe::Immediate(ch).m_ImmediateLineNumber;
    h.FileLineEnd(End(number - 1, false));  // another line's end
    EXPECT_EQ(h.GetCount(), before);
    h.FileLineEnd(End(number, c.failed));
    EXPECT_EQ(h.GetCount(), c.count);
    EXPECT_EQ(Narrow(h.Get(0)), c.top);
    EXPECT_EQ(h.GetSelected(), c.selected);
  }
  Ran();
  h.Clear();
}

TEST_F(MdiHistoryTest, InsertInAFullHistoryDropsTheOldestAndRefusesTheEndIndex) {
  MdiHistory h;
  for (int k = 0; k < 50; ++k) h.Add(("L" + std::to_string(k)).c_str());
  h.Insert("NEW", 0);
  EXPECT_EQ(h.GetCount(), 50);
  EXPECT_EQ(Narrow(h.Get(0)), "NEW");
  EXPECT_EQ(Narrow(h.Get(49)), "L1");
  h.Insert("LATE", 50);
  h.Insert("", 3);
  EXPECT_EQ(h.GetCount(), 50);
  EXPECT_EQ(Narrow(h.Get(49)), "L1");
  h.Remove(0);  // removing does not save
  EXPECT_EQ(h.GetCount(), 49);
  MdiHistory restarted;
  restarted.Load();
  EXPECT_EQ(Narrow(restarted.Get(0)), "NEW");
}

}  // namespace
