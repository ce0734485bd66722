// Message boxes, the confirmation dialog and the busy window, driven by key messages while
// their modal runs go.
#include <functional>
#include <memory>
#include <string>

#include "tests/ui/ReferenceImage.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"

namespace {

class Boxes : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    menu = g_MainFrame.GetMainMenuScreen();
  }
  // 1 a message box in front, 2 a confirmation, 0 anything else.
  static int KindOfFront() {
    if (dynamic_cast<MessageBox*>(FrontWindow())) return 1;
    if (dynamic_cast<ConfirmDialog*>(FrontWindow())) return 2;
    return 0;
  }
  // Runs `run` (a modal run) while `keys` are pressed one by one; `seen` gets the kind of the front
  // window before each key.
  template <typename F>
  int32_t WithKeys(std::vector<int> keys, F run, std::vector<int>* seen = nullptr) {
    // Each probe presses its key and queues the next probe: the keys reach the box one by one.
    std::vector<std::unique_ptr<Probe>> probes(keys.size());
    for (size_t i = keys.size(); i-- > 0;) {
      Probe* next = i + 1 < keys.size() ? probes[i + 1].get() : nullptr;
      int k = keys[i];
      probes[i] = std::make_unique<Probe>([k, seen, next] {
        if (seen) seen->push_back(KindOfFront());
        QueueKey(k);
        if (next) next->Queue();
      });
    }
    probes.front()->Queue();
    return run();
  }
  // True when the input focus is `screen` or an object inside it.
  static bool FocusIn(PegThing* screen) {
    for (PegThing* t = Pm()->GetInputFocus(); t; t = t->Parent())
      if (t == screen) return true;
    return false;
  }
  ServiceScreen* menu = nullptr;
};

TEST_F(Boxes, MessageBoxShowsItsTextAndABlankAndEndsOnlyOnEscOrConfirm) {
  std::vector<int> seen;
  std::wstring text;
  Probe look([&] { text = static_cast<MessageBox*>(FrontWindow())->GetText(); });
  look.Queue();
  int32_t result = WithKeys({13, 'a', 604, 605, 650, 27}, [&] {
    return g_MainFrame.ShowMessageBox(1123, 437, menu, nullptr);
  }, &seen);
  EXPECT_EQ(result, 1003);
  EXPECT_EQ(text, LS(437) + L" ");
  ASSERT_EQ(seen.size(), 6u);
  for (int kind : seen) EXPECT_EQ(kind, 1);
  // The menu's keys are back.
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 0)), LS(165));
  EXPECT_EQ(WithKeys({658}, [&] { return g_MainFrame.ShowMessageBoxNoReturn(1123, 437, L"x"); }), 1002);
}

TEST_F(Boxes, MessageBoxBlanksTheSoftKeysWhileItIsOpen) {
  std::wstring key0 = L"?";
  Probe look([&] { key0 = Text(MainWindowProbe::SoftKey(Root(), 0)); });
  look.Queue();
  WithKeys({27}, [&] { return g_MainFrame.ShowMessageBoxTitled(L"Title", 437, nullptr); });
  EXPECT_EQ(key0, LS(651));
}

TEST_F(Boxes, StartUpReportListsTheFirst51ErrorPiecesOfTheLog) {
  std::string log;
  for (int i = 0; i < 60; ++i) log += "ERROR: line " + std::to_string(i) + "\n";
  log.insert(0, "INFO: start\nWARNS: x\nsomething FAULT: here\n");
  std::string longLine = std::string(10, 'x') + "ERROR: " + std::string(433, 'y') + "\n";
  log.insert(0, longLine);
  WriteBytes("C:\\SYS\\CNC_STARTUP.LOG", log);
  std::wstring text;
  Probe look([&] { text = static_cast<MessageBox*>(FrontWindow())->GetText(); });
  look.Queue();
  WithKeys({27}, [&] { return g_MainFrame.ShowStartupErrorReport(1123, menu); });
  // The long line's first 300 characters, then the middle FAULT line, then 49 ERROR lines.
  std::wstring first(longLine.begin(), longLine.begin() + 300);
  EXPECT_EQ(text.substr(0, 300), first);
  EXPECT_NE(text.find(L"something FAULT: here\n"), std::wstring::npos);
  EXPECT_EQ(text.find(L"INFO"), std::wstring::npos);
  EXPECT_NE(text.find(L"ERROR: line 48\n"), std::wstring::npos);
  EXPECT_EQ(text.find(L"ERROR: line 49\n"), std::wstring::npos);
}

// A long run's log goes on in new files: the report still begins with the start-up's errors,
// kept in the run's first part.
TEST_F(Boxes, StartUpReportReadsTheLogsPartsFirst) {
  WriteBytes("C:\\SYS\\CNC_STARTUP_1.LOG", "File LOG Created: x\nERROR: at the start-up\nINFO: y\n");
  WriteBytes("C:\\SYS\\CNC_STARTUP_2.LOG", "File LOG Continued: x\nERROR: in the middle\n");
  WriteBytes("C:\\SYS\\CNC_STARTUP.LOG", "File LOG Continued: x\nERROR: now\n");
  std::wstring text;
  Probe look([&] { text = static_cast<MessageBox*>(FrontWindow())->GetText(); });
  look.Queue();
  WithKeys({27}, [&] { return g_MainFrame.ShowStartupErrorReport(1123, menu); });
  EXPECT_EQ(text, L"ERROR: at the start-up\nERROR: in the middle\nERROR: now\n");
}

TEST_F(Boxes, ConfirmDialogGives1002Or1003AndIgnoresEnter) {
  EXPECT_EQ(WithKeys({13, 658}, [&] {
              auto* d = new ConfirmDialog(100, 175, 1123, 328, nullptr, menu);
              return d->Execute();
            }),
            1002);
  std::vector<int> seen;
  EXPECT_FALSE(WithKeys({13, 'y', 27}, [&] { return int32_t(g_MainFrame.ConfirmAction(1123, menu)); }, &seen));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], 2);
  EXPECT_TRUE(WithKeys({658}, [&] { return int32_t(g_MainFrame.ConfirmAction(1123, menu)); }));
}

// The screen to go back to closes while the box or the question runs (a PLC screen change, the
// frame's close): the run's end hands the focus to no dead screen (it once did, a use after free)
// and a confirmation meant for it is no confirmation; a screen that lives gets both.
TEST_F(Boxes, ABoxGoesBackOnlyToAScreenThatStillLives) {
  struct Case {
    const char* name;
    std::function<int32_t(PegThing*)> run;
    int32_t live, closed;  // the result of the confirm key, the screen open and closed meanwhile
  } cases[] = {
      {"message box", [](PegThing* s) { return g_MainFrame.ShowMessageBox(1123, 437, s, nullptr); }, 1002, 1002},
      {"titled box", [](PegThing* s) { return g_MainFrame.ShowMessageBoxTitledReturn(L"T", 437, s, L""); }, 1002,
       1002},
      {"confirmation", [](PegThing* s) { return int32_t(g_MainFrame.ConfirmAction(1123, s)); }, 1, 0},
  };
  for (const Case& c : cases)
    for (bool closeScreen : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (closeScreen ? ", screen closed meanwhile" : ", screen open"));
      auto* screen = new TestScreen(642);
      ShowAsCurrent(screen);
      Probe during([&] {
        if (closeScreen) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, screen));
        QueueKey(658);
      });
      during.Queue();
      const int32_t result = c.run(screen);
      Run();
      EXPECT_EQ(result, closeScreen ? c.closed : c.live);
      PegThing* back = closeScreen ? static_cast<PegThing*>(menu) : screen;
      EXPECT_EQ(g_MainFrame.GetCurrentScreen(), back);
      EXPECT_TRUE(FocusIn(back));
      if (!closeScreen) {
        PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, screen));
        Run();
      }
      EXPECT_EQ(g_MainFrame.GetScreenCount(), 1);
    }
}

TEST_F(Boxes, ConfirmDialogAppendsTheExtraTextWithoutASeparator) {
  ConfirmDialog d(100, 175, 1123, 468, L"FILE.ISO", menu);
  EXPECT_EQ(d.GetText(), LS(468) + L"FILE.ISO");
  ConfirmDialog plain(100, 175, 1123, 468, nullptr, menu);
  EXPECT_EQ(plain.GetText(), LS(468));
}

// The message box and the confirmation as the operator sees them: the title bar and the first
// lines of the text box, in their colours and fonts.
TEST_F(Boxes, BoxesLookAsTheirReferences) {
  struct Case {
    const char* reference;
    std::function<int32_t()> run;
  } cases[] = {
      {"message_box", [&] { return g_MainFrame.ShowMessageBox(1123, 468, menu, L"FILE.ISO"); }},
      {"confirm_dialog", [&] { return int32_t(g_MainFrame.ConfirmAction(1123, menu)); }},
  };
  for (const Case& c : cases) {
    ::testing::AssertionResult seen = ::testing::AssertionFailure() << "no box";
    Probe look([&] {
      PegThing* box = FrontWindow();
      box->Draw();
      const PegRect r = box->mReal;
      seen = reference::Matches(c.reference, PegRect(r.wLeft, r.wTop, r.wLeft + 299, r.wTop + 89));
      QueueKey(27);
    });
    look.Queue();
    c.run();
    EXPECT_TRUE(seen) << c.reference;
  }
}

TEST_F(Boxes, OneBusyWindowAtATime) {
  size_t before = Pm()->Children().size();
  g_MainFrame.ShowBusyWindow(437);
  g_MainFrame.ShowBusyWindow(294);
  EXPECT_EQ(Pm()->Children().size(), before + 1);
  auto* busy = dynamic_cast<PegProgressWindow*>(FrontWindow());
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(Text(busy->MessagePrompt()), LS(437));
  g_MainFrame.UpdateBusyWindow(40);
  EXPECT_EQ(busy->ProgressBar()->Value(), 40);
  g_MainFrame.CloseBusyWindow(menu);
  Run();
  EXPECT_FALSE(g_MainFrame.IsBusy());
  EXPECT_EQ(Pm()->Children().size(), before);
  g_MainFrame.UpdateBusyWindow(50);  // nothing open: nothing happens
  g_MainFrame.CloseBusyWindow(menu);
  Run();
  EXPECT_EQ(Pm()->Children().size(), before);
}

// A key pressed while the busy window is up ("PLC Compilation" at power-on) is answered in the
// window, once however many come, and does nothing else (it was dropped without a word).
TEST_F(Boxes, AKeyWhileBusyIsAnsweredWithWait) {
  g_MainFrame.ShowBusyWindow(325);
  auto* busy = dynamic_cast<PegProgressWindow*>(FrontWindow());
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(Text(busy->MessagePrompt()), LS(325));
  Key(650);  // F1
  Key(650);  // F1
  EXPECT_EQ(Text(busy->MessagePrompt()), LS(325) + L" - " + LS(485));
  EXPECT_TRUE(g_MainFrame.IsBusy());
  g_MainFrame.CloseBusyWindow(menu);
  Run();
}

}  // namespace
