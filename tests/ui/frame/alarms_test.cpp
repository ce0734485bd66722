// Alarms and warnings: the frame's entries (any thread) queue the line for the root window,
// warnings collect in the active message list, both reach the history file once.
#include <cwchar>
#include <thread>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "platform/gui/TextTables.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/WideText.h"

namespace {

class Alarms : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }
  std::wstring Line() { return Root()->GetShownLine(); }
  UCHAR LineColor() { return MainWindowProbe::MessageLineField(Root())->GetColor(0); }
  // The history's lines without their date and time ("A#text").
  std::vector<std::wstring> History() {
    std::string bytes = Bytes(kAlarmHistoryPath);
    std::vector<std::wstring> lines;
    std::wstring cur;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      wchar_t c = wchar_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
      cur += c;
      if (c == L'\n') {
        std::wstring kind = cur.substr(0, 1);
        size_t third = cur.find(L'#', cur.find(L'#', cur.find(L'#') + 1) + 1);
        lines.push_back(kind + L"#" + cur.substr(third + 1, cur.size() - third - 3));
        cur.clear();
      }
    }
    return lines;
  }
};

TEST_F(Alarms, ARepeatedWarningIsListedWrittenAndShownOnce) {
  g_MainFrame.ShowWarning(3, nullptr);
  g_MainFrame.ShowWarning(3, nullptr);
  Run();
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 1);
  EXPECT_EQ(g_MainFrame.GetActiveMessage(0), LS(3721));
  EXPECT_EQ(Line(), LS(3721));
  EXPECT_EQ(LineColor(), 51);
  EXPECT_EQ(g_MainFrame.GetWarningState(), 1);
  EXPECT_EQ(History(), std::vector<std::wstring>{L"W#" + LS(3721)});

  g_MainFrame.ShowWarning(3, "T");
  Run();
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 2);
  EXPECT_EQ(g_MainFrame.GetActiveMessage(1), L"T: " + LS(3721));
  EXPECT_EQ(History().size(), 2u);
  // The second warning is listed but the first stays on the line, now with its place.
  EXPECT_EQ(Line().rfind(LS(3721), 0), 0u);
}

TEST_F(Alarms, AlarmCodesOfTheTableAndOutOfIt) {
  g_MainFrame.ShowAlarm(131, nullptr);
  Run();
  EXPECT_TRUE(Root()->IsMessageLineShown());
  EXPECT_EQ(Line(), LS(651));
  EXPECT_EQ(LineColor(), PegColorRed);
  EXPECT_EQ(g_MainFrame.GetWarningState(), 2);
  g_MainFrame.ClearMessageLine();
  Run();
  EXPECT_FALSE(Root()->IsMessageLineShown());
  EXPECT_EQ(Line(), L"");
  EXPECT_EQ(g_MainFrame.GetWarningState(), 0);

  g_MainFrame.ShowAlarm(572, nullptr);
  Run();
  EXPECT_FALSE(Root()->IsMessageLineShown());
  EXPECT_EQ(Line(), L"");
  EXPECT_EQ(History(), std::vector<std::wstring>{L"A#" + LS(651)});
}

TEST_F(Alarms, ActiveMessageRefusesACodeOutOfRange) {
  EXPECT_EQ(g_MainFrame.AddActiveMessage(nullptr, 50, nullptr), 1);
  EXPECT_EQ(g_MainFrame.AddActiveMessage(nullptr, -2, nullptr), 1);
  EXPECT_EQ(g_MainFrame.AddActiveMessage("X", -1, nullptr), 0);
  EXPECT_EQ(g_MainFrame.AddActiveMessage(nullptr, 50, L"wide"), 0);
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 2);
}

TEST_F(Alarms, TheLineCountsTheActiveMessagesAndBlinks) {
  g_MainFrame.ShowWarning(1, nullptr);
  g_MainFrame.ShowWarning(2, nullptr);
  Run();
  g_MainFrame.ShowWarning(4, nullptr);
  EXPECT_EQ(g_MainFrame.GetActiveMessage(1), LS(3720));
  Root()->ShowMessageText(g_MainFrame.GetActiveMessage(1).c_str());
  EXPECT_EQ(Line(), LS(3720) + L" (2-3)");

  // The half-second timer alternates yellow and light grey.
  std::vector<UCHAR> colors;
  for (int i = 0; i < 4; ++i) {
    HalfSeconds();
    colors.push_back(LineColor());
  }
  EXPECT_NE(colors[0], colors[1]);
  EXPECT_EQ(colors[0], colors[2]);
  EXPECT_EQ(colors[1], colors[3]);
  for (UCHAR c : colors) EXPECT_TRUE(c == 51 || c == PegColorLightGray) << int(c);

  g_MainFrame.ClearMessageLine();
  Run();
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 0);
}

TEST_F(Alarms, AWarningUnderAnAlarmIsListedAndWrittenButTheAlarmStays) {
  g_MainFrame.ShowAlarm(8, nullptr);
  g_MainFrame.ShowWarning(5, nullptr);
  Run();
  EXPECT_EQ(Line(), LS(8));
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 1);
  EXPECT_EQ(History(), (std::vector<std::wstring>{L"W#" + LS(3723), L"A#" + LS(8)}));
}

// An alarm behind the one on show is not shown but reaches the history, once per text while
// the first stays (the supervision repeats its alarms every turn).
TEST_F(Alarms, AlarmsBehindTheShownOneAreWrittenOncePerText) {
  g_MainFrame.ShowAlarm(87, "Y (A.10)");
  Run();
  for (int i = 0; i < 5; ++i) {
    g_MainFrame.ShowAlarm(87, "Y (A.10)");
    g_MainFrame.ShowAlarm(8, nullptr);
    g_MainFrame.ShowAlarmText(L"free");
  }
  Run();
  EXPECT_EQ(Line(), L"Y (A.10): " + LS(589));
  EXPECT_EQ(History(), (std::vector<std::wstring>{L"A#Y (A.10): " + LS(589), L"A#" + LS(8), L"A#free"}));
  g_MainFrame.ClearMessageLine();
  Run();
  g_MainFrame.ShowAlarm(9, nullptr);
  g_MainFrame.ShowAlarm(8, nullptr);
  Run();
  EXPECT_EQ(Line(), LS(9));
  EXPECT_EQ(History().size(), 5u);
}

TEST_F(Alarms, AlarmsAndWarningsFromWorkerThreadsAreShownByTheGuiThread) {
  std::thread a([] { g_MainFrame.ShowAlarm(-1, "STOP"); });
  std::thread w([] {
    for (int k = 0; k < 20; ++k) g_MainFrame.ShowWarningText((L"w" + std::to_wstring(k)).c_str());
  });
  a.join();
  w.join();
  Run();
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 20);
  EXPECT_EQ(History().size(), 21u);
  // Each text took the place of the one before: the last is on the line, unless the alarm is.
  EXPECT_TRUE(Line() == L"STOP" || Line() == L"w19 (20-20)") << Line();
}

// A program's display messages (texts, warning -1) follow each other on the line, the newest
// shown and every one kept in the list; a numbered warning is never shown over another warning,
// nor a text over a numbered one. Cleared, the line goes and the title shows again.
TEST_F(Alarms, EachNewDisplayTextTakesThePlaceOfTheOneOnShow) {
  for (const char* text : {"HOLES DONE 1", "HOLES DONE 8", "BOLT CIRCLE READY"}) {
    g_MainFrame.ShowWarning(-1, text);
    Run();
    EXPECT_EQ(Line().rfind(WideText(text), 0), 0u) << text;
  }
  EXPECT_EQ(Line(), L"BOLT CIRCLE READY (3-3)");
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 3);
  EXPECT_EQ(g_MainFrame.GetActiveMessage(0), L"HOLES DONE 1");
  g_MainFrame.ShowWarning(5, nullptr);
  Run();
  EXPECT_EQ(Line().rfind(L"BOLT CIRCLE READY", 0), 0u);
  g_MainFrame.ClearMessageLine();
  Run();
  EXPECT_FALSE(Root()->IsMessageLineShown());

  g_MainFrame.ShowWarning(23, nullptr);
  Run();
  g_MainFrame.ShowWarning(-1, "HOLES DONE 1");
  Run();
  EXPECT_EQ(Line().rfind(LS(g_MainFrame.WarningTextId(23)), 0), 0u) << Line();
  g_MainFrame.ClearMessageLine();
  Run();
  EXPECT_FALSE(Root()->IsMessageLineShown());
  EXPECT_EQ(Line(), L"");
}

// W024 raised by the PLC's limit-switch bit (FMD 2.7) stands on the band while the bit does and
// goes, with the title back, on the supervision's first turn after the bit has gone; raised
// again, it is shown again. (The line stayed after its cause had gone.)
TEST_F(Alarms, TheLimitSwitchWarningGoesFromTheBandWithItsBit) {
  g_CNC.SetEmergency(0);
  ASSERT_EQ(g_CNC.IsEmergency(), 0);
  CncProbe::SupervisionEnable() = 1;
  const std::wstring w024 = LS(g_MainFrame.WarningTextId(23));
  ASSERT_EQ(w024.rfind(L"W024 - Limit Switch active", 0), 0u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    g_CNC.Plc().SetFmdBit(2, 7, 1);
    for (int turn = 0; turn < 3; ++turn) {
      g_CNC.SuperviseMachine();
      Run();
      const std::wstring line = Line();
      EXPECT_EQ(line.rfind(w024, 0), 0u) << turn << " [" << std::string(line.begin(), line.end()) << "] "
                                         << g_MainFrame.GetMessageLine();
      EXPECT_TRUE(Root()->IsMessageLineShown());
    }
    g_CNC.Plc().SetFmdBit(2, 7, 0);
    g_CNC.SuperviseMachine();
    Run();
    EXPECT_EQ(Line(), L"");
    EXPECT_FALSE(Root()->IsMessageLineShown());
    EXPECT_EQ(CncProbe::LimitWarningLatch(), 0);
    EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 0);
    // Further turns without the cause leave the band as it is.
    g_CNC.SuperviseMachine();
    Run();
    EXPECT_FALSE(Root()->IsMessageLineShown());
  }
  CncProbe::SupervisionEnable() = 0;
}

class AlarmsBeforeTheFirstShow : public ScreenFixture {};

TEST_F(AlarmsBeforeTheFirstShow, AlarmsAreDroppedWarningsListedAndWritten) {
  MainWindow* root = new MainWindow(0, 0);  // built, not shown yet
  g_MainFrame.ShowAlarm(8, nullptr);
  g_MainFrame.ShowWarning(6, nullptr);
  Run();
  EXPECT_EQ(g_MainFrame.GetActiveMessageCount(), 1);
  EXPECT_EQ(g_MainFrame.GetWarningState(), 0);
  EXPECT_EQ(root->GetShownLine(), L"");
  std::string bytes = Bytes(kAlarmHistoryPath);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEW\0", 4));
  delete root;
}

// Every warning and alarm number the machine raises reads a text on the message line, in every
// language (a language without its own text shows the English one).
TEST_F(Alarms, EveryRaisedNumberHasItsText) {
  // Warnings: the FMD bits of the supervision (0-23, including FMD 2.0-2.2), gear change and
  // tool clamp (31, 32), power start (33), a move the axes refuse (34), an unusable tool (35).
  std::vector<int32_t> warnings;
  for (int32_t w = 0; w <= 23; ++w) warnings.push_back(w);
  for (int32_t w : {31, 32, 33, 34, 35}) warnings.push_back(w);
  // Alarms: CAN buses and parameters deleted (0-20), emergency causes (8, 9, 11, 30-38),
  // following error (10), the motion link's driver codes (50-74) and drive alarms (80-130).
  std::vector<int32_t> alarms;
  for (int32_t a = 0; a <= 20; ++a) alarms.push_back(a);
  for (int32_t a = 30; a <= 38; ++a) alarms.push_back(a);
  for (int32_t a = 50; a <= 74; ++a) alarms.push_back(a);
  for (int32_t a = 80; a <= 130; ++a) alarms.push_back(a);
  auto blank = [](const std::wstring& t) {
    return t.find_first_not_of(L' ') == std::wstring::npos;
  };
  for (int lang = 0; lang < gui::LANGUAGE_COUNT; ++lang) {
    PegTextThing::SetLanguage(lang);
    for (int32_t w : warnings) {
      const std::wstring text = g_MainFrame.WarningText(w);
      EXPECT_FALSE(blank(text)) << "warning " << w << " language " << lang;
      if (lang == gui::LANG_ENGLISH) {
        wchar_t prefix[8];
        std::swprintf(prefix, 8, L"W%03d", w + 1);
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << "warning " << w;
      }
    }
    for (int32_t a : alarms) {
      const std::wstring text = MainWindow::AlarmLineText(a, nullptr, nullptr);
      EXPECT_FALSE(blank(text)) << "alarm " << a << " language " << lang;
    }
  }
  PegTextThing::SetLanguage(gui::LANG_ENGLISH);
  EXPECT_EQ(std::wstring(g_MainFrame.WarningText(33)), L"W034 - > Start Power: Wait ... <");
  EXPECT_EQ(std::wstring(g_MainFrame.WarningText(34)), L"W035 - Axis Command Not Accepted !");
  EXPECT_EQ(MainWindow::AlarmLineText(37, nullptr, nullptr),
            L"A038 - Encoder/Linear Scale Phase Alarm");
}

void CaptureConsole(const char* text, void* out) { *static_cast<std::string*>(out) += text; }

// The console names the emergency's alarm with the message line's own text.
TEST_F(Alarms, TheConsoleNamesTheEmergencyAlarmAsTheMessageLine) {
  struct Case {
    int32_t cause;
    const char* line;
  } cases[] = {
      {1, "\nEmergency on: A009 - General Emergency"},
      {2, "\nEmergency on: A010 - Drive Emergency"},
      {12, "\nEmergency on: Y: A012 - Drive Emergency"},
      {0x100, "\nEmergency on: A031 - No air pressure Emergency"},
  };
  for (const Case& c : cases) {
    CncProbe::ConsoleEmergency() = 0;
    g_CNC.Plc().SetTemporary(3, c.cause);  // the emergency cause word
    g_CNC.SetEmergency(1);
    std::string out;
    krn::SetConsoleSink(CaptureConsole, &out);
    g_CNC.ReportEmergencyChange();
    krn::SetConsoleSink(nullptr, nullptr);
    EXPECT_EQ(out, c.line) << c.cause;
    g_CNC.SetEmergency(0);
    g_CNC.Plc().SetTemporary(3, 0);
  }
}

}  // namespace
