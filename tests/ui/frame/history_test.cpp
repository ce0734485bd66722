// The alarm and warning history file: its form, the start-up conversion and trim, and the
// failures, which never wipe a file and are reported once to the log, then once in a box.
#include <cstdlib>

#include "tests/ui/ScreenFixture.h"

namespace {

const std::string kUtf16Bom("\xFF\xFE", 2);

class History : public ScreenFixture {
 protected:
  std::string HistoryHost() { return Host(kAlarmHistoryPath); }
  std::string Lines(int first, int count, char kind = 'A') {
    std::wstring text;
    for (int i = first; i < first + count; ++i)
      text += std::wstring(1, wchar_t(kind)) + L"#12/31/25#10:00:00#line " + std::to_wstring(i) + L"\r\n";
    return Utf16(text);
  }
  static int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
  }
  // A command's standard output.
  static std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
    return out;
  }
};

TEST_F(History, AFirstStartCreatesTheMarkOnlyAndLinesFollowWithCrLf) {
  StartGui();
  EXPECT_EQ(Bytes(kAlarmHistoryPath), kUtf16Bom);
  g_MainFrame.ShowAlarm(8, nullptr);
  Run();
  std::string bytes = Bytes(kAlarmHistoryPath);
  EXPECT_EQ(Count(bytes, kUtf16Bom), 1);
  ASSERT_GT(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(2, 4), Utf16(L"A#"));
  EXPECT_EQ(bytes.substr(bytes.size() - 4), Utf16(L"\r\n"));
}

// The file is plain UTF-16LE text for the system's own tools too.
TEST_F(History, ToolsReadTheFileAsUtf16WithCrLf) {
  StartGui();
  g_MainFrame.ShowWarningText(L"\u041e\u0448\u0438\u0431\u043a\u0430 \u043e\u0441\u0438");  // Cyrillic
  g_MainFrame.ShowWarningText(L"\u8b66\u544a\u8f74");                                   // CJK
  ASSERT_EQ(std::system("command -v file > /dev/null && command -v iconv > /dev/null"), 0)
      << "file and iconv are installed by scripts/setup.sh";
  std::string kind = Output("file -b '" + HistoryHost() + "'");
  // The wording of `file` varies between its versions.
  EXPECT_NE(kind.find("UTF-16"), std::string::npos) << kind;
  EXPECT_NE(kind.find("ittle-endian"), std::string::npos) << kind;
  EXPECT_NE(kind.find("with CRLF line terminators"), std::string::npos) << kind;
  std::string utf8 = Output("tail -c +3 '" + HistoryHost() + "' | iconv -f UTF-16LE -t UTF-8");
  EXPECT_NE(utf8.find("#\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0 \xD0\xBE\xD1\x81\xD0\xB8\r\n"),
            std::string::npos) << utf8;
  EXPECT_NE(utf8.find("#\xE8\xAD\xA6\xE5\x91\x8A\xE8\xBD\xB4\r\n"), std::string::npos) << utf8;
  std::string back = Output("tail -c +3 '" + HistoryHost() +
                            "' | iconv -f UTF-16LE -t UTF-8 | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \\n'");
  std::string original = Output("tail -c +3 '" + HistoryHost() + "' | od -An -tx1 | tr -d ' \\n'");
  EXPECT_EQ(back, original);
}

TEST_F(History, ALongTextIsCutToAThreeHundredCharacterLine) {
  StartGui();
  std::wstring text(290, L'x');
  g_MainFrame.ShowAlarmText(text.c_str());
  Run();
  std::string bytes = Bytes(kAlarmHistoryPath);
  EXPECT_EQ(bytes.size(), 2u + 2 * 300);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), Utf16(L"\r\n"));
}

TEST_F(History, AtStartMoreThanAThousandLinesBecomeTheNewest500) {
  WriteBytes(kAlarmHistoryPath, kUtf16Bom + Lines(0, 1001));
  StartGui();
  EXPECT_EQ(Bytes(kAlarmHistoryPath), kUtf16Bom + Lines(501, 500));
  EXPECT_EQ(Root()->GetHistoryCount(), 0u);  // the list is freed
}

TEST_F(History, AtStartAThousandLinesStay) {
  std::string content = kUtf16Bom + Lines(0, 1000);
  WriteBytes(kAlarmHistoryPath, content);
  StartGui();
  EXPECT_EQ(Bytes(kAlarmHistoryPath), content);
}

TEST_F(History, An8BitFileIsConvertedAndKeptBesideIt) {
  WriteBytes(kAlarmHistoryPath, "A#08/25/14#14:03:59#old alarm\nW#08/25/14#14:04:00#old warning\n");
  StartGui();
  EXPECT_EQ(Bytes(kAlarmHistoryPath),
            kUtf16Bom + Utf16(L"A#08/25/14#14:03:59#old alarm\r\nW#08/25/14#14:04:00#old warning\r\n"));
  EXPECT_EQ(Bytes("C:\\SYS\\STORY-WRN-ALR.TXT.TXT"),
            "A#08/25/14#14:03:59#old alarm\nW#08/25/14#14:04:00#old warning\n");
}

// Guards the faults where a damaged history was taken silently: random bytes without the mark
// were copied into the new history as if they were entries, and a history cut inside an entry
// was appended to as it was (the next entry joined the cut one, or every later character was
// read a byte off). The damaged file is kept whole under the name the log gives, the history goes
// on from its whole entries, and the start-up log says so; a whole history is left alone.
struct DamagedHistory {
  const char* name;
  std::string bytes, history, kept, keptAs, logged;
};

class DamagedHistories : public History, public ::testing::WithParamInterface<DamagedHistory> {};

TEST_P(DamagedHistories, AreKeptAsideReportedAndGoOnFromTheirWholeEntries) {
  const DamagedHistory& c = GetParam();
  WriteBytes("C:\\SYS\\CNC_STARTUP.LOG", "");
  WriteBytes(kAlarmHistoryPath, c.bytes);
  StartGui(false);  // the root window's first showing loads the history; the menu's steps would show the log's errors
  EXPECT_EQ(Bytes(kAlarmHistoryPath), c.history);
  if (!c.keptAs.empty()) {
    EXPECT_EQ(Bytes(c.keptAs.c_str()), c.kept);
  }
  const std::string log = Bytes("C:\\SYS\\CNC_STARTUP.LOG");
  if (c.logged.empty()) {
    EXPECT_EQ(log, "");
  } else {
    EXPECT_EQ(Count(log, "ERROR: " + c.logged), 1) << log;
  }
}

std::string Le16(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) bytes += {char(c & 0xFF), char((c >> 8) & 0xFF)};
  return bytes;
}

const std::string kWhole = kUtf16Bom + Le16(L"A#12/31/25#10:00:00#line 1\r\nW#12/31/25#10:00:01#line 2\r\n");
const std::string kRandom("\x01\x9c\x00\x07garbage\x00", 12);

INSTANTIATE_TEST_SUITE_P(
    History, DamagedHistories,
    ::testing::Values(
        DamagedHistory{"cut inside an entry", kWhole + Le16(L"A#12/31/25#10:0"), kWhole,
                       kWhole + Le16(L"A#12/31/25#10:0"), "C:\\SYS\\STORY-WRN-ALR-DAMAGED.TXT",
                       "C:\\SYS\\STORY-WRN-ALR.TXT damaged: cut short, kept whole as "
                       "C:\\SYS\\STORY-WRN-ALR-DAMAGED.TXT; the history goes on from its whole entries"},
        DamagedHistory{"cut inside a character", kWhole + "A", kWhole, kWhole + "A",
                       "C:\\SYS\\STORY-WRN-ALR-DAMAGED.TXT",
                       "C:\\SYS\\STORY-WRN-ALR.TXT damaged: cut short, kept whole as "
                       "C:\\SYS\\STORY-WRN-ALR-DAMAGED.TXT"},
        DamagedHistory{"random bytes", kRandom, kUtf16Bom, kRandom, "C:\\SYS\\STORY-WRN-ALR.TXT.TXT",
                       "C:\\SYS\\STORY-WRN-ALR.TXT damaged: neither UTF-16 nor text, kept as "
                       "C:\\SYS\\STORY-WRN-ALR.TXT.TXT; a new history is started"},
        DamagedHistory{"whole", kWhole, kWhole, "", "", ""}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The usual name for the old file is taken: the 8-bit file goes to another free name, never
// lost, and the older copy stays.
TEST_F(History, An8BitFileWhoseNameIsTakenGoesToAnotherFreeName) {
  WriteBytes("C:\\SYS\\STORY-WRN-ALR.TXT.TXT", "older copy\n");
  WriteBytes(kAlarmHistoryPath, "A#08/25/14#14:03:59#old alarm\n");
  StartGui();
  EXPECT_EQ(Bytes("C:\\SYS\\STORY-WRN-ALR.TXT.TXT"), "older copy\n");
  EXPECT_EQ(Bytes("C:\\SYS\\STORY-WRN-ALR.TXT.1.TXT"), "A#08/25/14#14:03:59#old alarm\n");
  EXPECT_EQ(Bytes(kAlarmHistoryPath), kUtf16Bom + Utf16(L"A#08/25/14#14:03:59#old alarm\r\n"));
}

// A history that lost its mark while the controller runs is never recreated over: the entries
// are lost and reported, the file stays. Two failures: one log line, then one box from the GUI
// thread; a third reports nothing.
TEST_F(History, AFileWithoutItsMarkIsKeptAndFailuresAreReportedOnceEach) {
  StartGui();
  WriteBytes(kAlarmHistoryPath, "not a history\n");
  WriteBytes("C:\\SYS\\CNC_STARTUP.LOG", "");
  g_MainFrame.ShowWarning(1, nullptr);  // this thread: no box here
  EXPECT_EQ(Count(Bytes("C:\\SYS\\CNC_STARTUP.LOG"), "ERROR: Can not open file history!"), 1);
  g_MainFrame.ShowWarning(2, nullptr);
  std::wstring title, text;
  Probe look([&] {
    if (auto* box = dynamic_cast<MessageBox*>(FrontWindow())) {
      title = Text(box->Title());
      text = box->GetText();
    }
    QueueKey(27);
  });
  // The box comes from the root window's queue, after the line of the first warning.
  g_MainFrame.ShowWarning(3, nullptr);
  PegThing::MessageQueue()->Push(PegMessage(Probe::kProbe, &look));
  Run();
  EXPECT_EQ(title, LS(1123));
  EXPECT_EQ(text, LS(437) + L" " + LS(651));
  EXPECT_EQ(Bytes(kAlarmHistoryPath), "not a history\n");
  EXPECT_EQ(Count(Bytes("C:\\SYS\\CNC_STARTUP.LOG"), "Can not open file history!"), 1);
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 3);
}

}  // namespace
