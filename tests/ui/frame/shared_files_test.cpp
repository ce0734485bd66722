// The frame's shared small files: last open program, PLC tags, active macro list, tool colours,
// number pairs and the machine parameter sets.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/CNC.h"
#include "core/ReplacementFile.h"
#include "core/StartUpReport.h"
#include "platform/gui/PegPrompt.h"
#include "tests/rig/SaveFaults.h"
#include "tests/ui/frame/FrameFilesFixture.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/SharedFiles.h"

namespace {

using SharedFilesTest = FrameFilesFixture;

TEST_F(SharedFilesTest, LastOpenFileSurvivesARestart) {
  {
    MainFrame frame;
    frame.SetMachine(screens_);
    frame.SetLastOpenFile(L"C:\\ISO\\PART_7.ISO");
    frame.SetLastOpenFile(std::wstring(256, L'x').c_str());  // too long: refused
  }
  EXPECT_EQ(Read("C:\\SYS\\CNC_DATA.TXT"), "Last_open_file=C:\\ISO\\PART_7.ISO\r\n");
  MainFrame restarted;
  restarted.SetMachine(screens_);
  restarted.LoadLastOpenFile();
  EXPECT_STREQ(restarted.GetLastOpenFile(), "C:\\ISO\\PART_7.ISO");
}

// Regression: the reader dropped the last character whatever it was, so a file written without
// a final line feed lost the last letter of its path.
TEST_F(SharedFilesTest, LastOpenFileWithoutALineFeedKeepsItsLastCharacter) {
  struct Case {
    const char* content;
    const char* expected;
  } cases[] = {
      {"Last_open_file=C:\\ISO\\A.ISO", "C:\\ISO\\A.ISO"},
      {"Last_open_file=C:\\ISO\\A.ISO\n", "C:\\ISO\\A.ISO"},
      {"Last_open_file=C:\\ISO\\A.ISO\r\n", "C:\\ISO\\A.ISO"},
      {"Last_open_file=a=b\n", "a=b"},
      {"no equals sign\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Write("C:\\SYS\\CNC_DATA.TXT", c.content);
    MainFrame frame;
    frame.SetMachine(screens_);
    frame.LoadLastOpenFile();
    EXPECT_STREQ(frame.GetLastOpenFile(), c.expected) << c.content;
  }
  Write("C:\\SYS\\CNC_DATA.TXT", "Last_open_file=" + std::string(256, 'p') + "\n");
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.LoadLastOpenFile();
  EXPECT_STREQ(frame.GetLastOpenFile(), "");
}

TEST_F(SharedFilesTest, SysTagsAreCutToFiveCharacters) {
  Write("C:\\PLC\\SYS-TAG", "ABCDEF\nXY\n");
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.LoadSysTags();
  EXPECT_STREQ(frame.GetSysTag(1), "ABCDE");
  EXPECT_STREQ(frame.GetSysTag(2), "XY\n");
  EXPECT_EQ(frame.GetSysTag(3), nullptr);
  EXPECT_EQ(frame.GetSysTag(0), nullptr);
  std::filesystem::remove(Host("C:\\PLC\\SYS-TAG"));
  MainFrame none;
  none.SetMachine(screens_);
  none.LoadSysTags();
  EXPECT_EQ(none.GetSysTag(1), nullptr);
}

TEST_F(SharedFilesTest, ManualListRoundTripsAgainstAPythonFixture) {
  // Two records as the macro selection screen's file holds them; the count says three, so the
  // reading stops at the end of the data.
  Python(R"(
def rec(i, flag, caption, text):
    c = (caption + '\0').encode('utf-16-le')
    t = (text + '\0').encode('latin-1')
    return struct.pack('<iBi', i, flag, len(c) // 2) + c + struct.pack('<i', len(t)) + t
data = struct.pack('<ii', 0, 3) + rec(1001, 1, 'Pocket \u0416', 'G1001 P1') + rec(81, 0, 'Drill', 'G81')
open('C/PAR/MANUAL_LIST_ACTIVE.BIN', 'wb').write(data)
open('expected.bin', 'wb').write(struct.pack('<ii', 0, 2) + data[8:])
)");
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.LoadManualListActive();
  auto& list = frame.GetManualList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 1001);
  EXPECT_EQ(list[0].flag, 1);
  EXPECT_STREQ(list[0].caption, L"Pocket \u0416");
  EXPECT_STREQ(list[0].text, "G1001 P1");
  EXPECT_EQ(list[1].id, 81);
  EXPECT_STREQ(list[1].caption, L"Drill");
  ASSERT_NE(list[1].item, nullptr);
  EXPECT_STREQ(list[1].item->DataGet(), L"Drill");
  EXPECT_EQ(list[1].item->Id(), 81);
  frame.SaveManualListActive();
  std::ifstream expected(root_ + "/expected.bin", std::ios::binary);
  std::string want((std::istreambuf_iterator<char>(expected)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Read("C:\\PAR\\MANUAL_LIST_ACTIVE.BIN"), want);
}

// Regression: a caption or text of 301 units filled its buffer without a terminator.
TEST_F(SharedFilesTest, ManualListTextsOfTheFullBufferAreTerminated) {
  Python(R"(
c = ('C' * 301).encode('utf-16-le')
t = b'T' * 301
rec = struct.pack('<iBi', 7, 0, 301) + c + struct.pack('<i', 301) + t
big = struct.pack('<iBi', 8, 0, 302) + ('D' * 302).encode('utf-16-le')
open('C/PAR/MANUAL_LIST_ACTIVE.BIN', 'wb').write(struct.pack('<ii', 0, 2) + rec + big)
)");
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.LoadManualListActive();
  auto& list = frame.GetManualList();
  ASSERT_EQ(list.size(), 1u);  // the second record's caption is longer than the buffers
  EXPECT_EQ(std::wcslen(list[0].caption), 300u);
  EXPECT_EQ(std::strlen(list[0].text), 300u);
}

TEST_F(SharedFilesTest, ToolColourTableOfThreeLines) {
  Write("C:\\PAR\\TABLE_TOOL_COLOR.TXT", "1\n7\n12\n");
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.LoadToolColorTable();
  const auto& t = frame.GetToolColors();
  EXPECT_EQ(t.enabled, 1);
  EXPECT_EQ(t.tool[0], 7);
  EXPECT_EQ(t.color[0], 12);
  EXPECT_EQ(t.tool[1], 12);
  EXPECT_EQ(t.color[1], 38);
  for (int k = 2; k < MainFrame::kToolColors; ++k) EXPECT_EQ(t.tool[k], 0) << k;
  EXPECT_EQ(t.color[8], 156);
  frame.SaveToolColorTable();
  EXPECT_EQ(Read("C:\\PAR\\TABLE_TOOL_COLOR.TXT"), "1\r\n7\r\n12\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  std::filesystem::remove(Host("C:\\PAR\\TABLE_TOOL_COLOR.TXT"));
  frame.LoadToolColorTable();
  EXPECT_EQ(frame.GetToolColors().enabled, 0);
  EXPECT_EQ(frame.GetToolColors().tool[0], 0);
}

// A rewrite goes to a temporary file renamed over the old one: a disk that fills up keeps the
// previous content whole.
TEST_F(SharedFilesTest, FailedRewritesLeaveTheOldFilesWhole) {
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.GetMdiHistory().Add("G0 X1");
  frame.SetLastOpenFile(L"C:\\ISO\\OLD.ISO");
  frame.LoadToolColorTable();
  frame.GetToolColors().enabled = 1;
  frame.SaveToolColorTable();
  frame.SaveManualListActive();
  std::string mdi = Read("C:\\TEMP\\MDI.TXT"), last = Read("C:\\SYS\\CNC_DATA.TXT");
  std::string colors = Read("C:\\PAR\\TABLE_TOOL_COLOR.TXT"), list = Read("C:\\PAR\\MANUAL_LIST_ACTIVE.BIN");
  krn::SetFreeSpaceOverride('C', 0);
  frame.GetMdiHistory().Add("G0 X2");
  frame.SetLastOpenFile(L"C:\\ISO\\NEW.ISO");
  frame.GetToolColors().tool[0] = 5;
  frame.SaveToolColorTable();
  frame.GetManualList().push_back({});
  frame.SaveManualListActive();
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(Read("C:\\TEMP\\MDI.TXT"), mdi);
  EXPECT_EQ(Read("C:\\SYS\\CNC_DATA.TXT"), last);
  EXPECT_EQ(Read("C:\\PAR\\TABLE_TOOL_COLOR.TXT"), colors);
  EXPECT_EQ(Read("C:\\PAR\\MANUAL_LIST_ACTIVE.BIN"), list);
  EXPECT_FALSE(list.empty());
}

// What the start-up's check of the frame's files tells, line by line.
struct RecordedReport : StartUpReport {
  void Damaged(const char* path, const std::string& what) override { lines.push_back(std::string(path) + ": " + what); }
  void Missing(const char* path, const std::string& used) override {
    if (!ReplacementFile::LeftoversOf(path).empty()) lines.push_back(std::string(path) + " missing: " + used);
  }
  std::vector<std::string> lines;
};

// Guards the fault where the frame's stored files started without a word when damaged: each
// finding names the file and entry with what is used instead; sound files tell nothing.
TEST_F(SharedFilesTest, StartUpCheckTellsWhatTheFramesFilesLack) {
  _mkdir("C:\\ISO");
  {
    MainFrame frame;
    frame.SetMachine(screens_);
    frame.GetManualList().push_back({});
    frame.GetManualList().push_back({});
    frame.SaveManualListActive();
    frame.SaveToolColorTable();
    frame.SetLastOpenFile(L"C:\\ISO\\PART.ISO");
  }
  RecordedReport sound;
  CheckFrameFiles(sound);
  EXPECT_TRUE(sound.lines.empty()) << sound.lines[0];

  Write("C:\\PAR\\TABLE_TOOL_COLOR.TXT", "2\n7\nx\n");
  const std::string list = Read("C:\\PAR\\MANUAL_LIST_ACTIVE.BIN");
  Write("C:\\PAR\\MANUAL_LIST_ACTIVE.BIN", list.substr(0, list.size() - 3));
  Write("C:\\ISO\\PART.BAK", "G1\n");
  RecordedReport damaged;
  CheckFrameFiles(damaged);
  const std::vector<std::string> expected = {
      "C:\\PAR\\TABLE_TOOL_COLOR.TXT: line 1 = 2 is not 0 or 1, the tool colours are off",
      "C:\\PAR\\TABLE_TOOL_COLOR.TXT: line 3 = x is no 32-bit integer, no tool takes colour 2",
      "C:\\PAR\\TABLE_TOOL_COLOR.TXT: holds 3 of its 10 lines, the colours after them take no tool",
      "C:\\PAR\\MANUAL_LIST_ACTIVE.BIN: record 2 of 2 is cut short or wrong, the 1 record(s) before it are used",
      "C:\\ISO\\PART.ISO missing: the automatic screen opens no program"};
  EXPECT_EQ(damaged.lines, expected);

  // Guards the fault where a damaged last-program file started without a word.
  for (const char* text : {"", "garbage without its key\n", "Last_open_file=C:\\ISO\\P\x01RT.ISO\n"}) {
    Write("C:\\SYS\\CNC_DATA.TXT", text);
    RecordedReport last;
    CheckFrameFiles(last);
    EXPECT_NE(std::find(last.lines.begin(), last.lines.end(),
                        "C:\\SYS\\CNC_DATA.TXT: holds no \"Last_open_file=<path>\" line, the automatic screen opens no program"),
              last.lines.end())
        << ::testing::PrintToString(last.lines);
  }
}

// A restore checks an active macro list's bytes before it writes them, as the start-up reads the
// file: a whole list holds nothing to tell; one cut anywhere, and random bytes, do.
TEST_F(SharedFilesTest, TheListsBytesAreCheckedAsTheStartUpReadsTheFile) {
  {
    MainFrame frame;
    frame.SetMachine(screens_);
    frame.GetManualList().push_back({});
    frame.GetManualList().push_back({});
    frame.SaveManualListActive();
  }
  const std::string list = Read("C:\\PAR\\MANUAL_LIST_ACTIVE.BIN");
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(CheckManualListBytes(list).empty());
  for (size_t cut = 0; cut < list.size(); ++cut) EXPECT_FALSE(CheckManualListBytes(list.substr(0, cut)).empty()) << cut;
  std::string random;
  for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  EXPECT_FALSE(CheckManualListBytes(random).empty());
}

// The active macro list saved over an old one while the save fails, stops at each step or is
// killed (tests/rig/SaveFaults.h): the old list or the new one stays, whole.
TEST_F(SharedFilesTest, ActiveMacroListSaveBrokenOffLeavesTheOldListOrTheNewOne) {
  MainFrame frame;
  frame.SetMachine(screens_);
  frame.GetManualList().push_back({});
  frame.SaveManualListActive();
  for (int k = 0; k < 3; ++k) {
    MainFrame::ManualListRecord r;
    r.id = 181 + k;
    std::snprintf(r.text, sizeof r.text, "G%d.1 X%d", 181 + k, k);
    frame.GetManualList().push_back(r);
  }
  SaveFaults rounds("C:\\PAR\\MANUAL_LIST_ACTIVE.BIN", [&] { frame.SaveManualListActive(); });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
  frame.GetManualList().clear();
}

TEST_F(SharedFilesTest, NumberPairsStopAtTheFirstLineWithoutSemicolon) {
  Write("C:\\PAR\\PAIRS.TXT", "1.5;2\n3;4e1\nend\n5;6\n");
  std::vector<std::pair<double, double>> pairs;
  EXPECT_TRUE(LoadNumberPairsFile("C:\\PAR\\PAIRS.TXT", &pairs));
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(1.5, 2.0));
  EXPECT_EQ(pairs[1], std::make_pair(3.0, 40.0));
  EXPECT_FALSE(LoadNumberPairsFile("C:\\PAR\\NONE.TXT", &pairs));
}

TEST_F(SharedFilesTest, MachineSetsWriteTheirParametersAndReportAFailedSave) {
  g_CNC.SetParam(PAR_GENERAL, 0, 194, 77);
  g_CNC.SetParam(PAR_GENERAL, 0, 195, 78);
  MainFrame frame;
  frame.SetMachine(screens_);
  EXPECT_TRUE(frame.SetLatheDefaults(nullptr));
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 49), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 69), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 193), 4);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 194), 77);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 195), 78);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 56), 1);
  EXPECT_TRUE(frame.SetMillingDefaults(nullptr));
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 69), -1);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 194), 3);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 56), 0);
  EXPECT_EQ(frame.m_LastFileBox, std::make_pair(0, 0));

  krn::SetFreeSpaceOverride('C', 0);
  AnswerNextBoxWithEsc();
  EXPECT_FALSE(frame.SetLatheDefaults(nullptr));
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(frame.m_LastFileBox, std::make_pair(1098, 482));
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 49), 1);  // changed in memory all the same
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 56), 0);     // the set stopped after the general file
}

}  // namespace
