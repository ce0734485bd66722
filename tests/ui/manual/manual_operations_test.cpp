// The manual screen's operations driven by keys as the operator types them: value entries, preset
// moves, the software-limit page, the ISO text it writes and runs, measuring and tool learning.
// Dialogs run modally on the test thread with their keys queued before.
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/manual/ManualReadoutsProbe.h"
#include "ui/dialogs/MoveToPointDialog.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "ui/dialogs/PresetDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/ToolTableShown.h"
#include "ui/widgets/EditField.h"

namespace {

using P = ManualScreenReadoutsProbe;
using namespace gui;

class ManualOperations : public ManualFixture {
 protected:
  void SetUp() override {
    ManualFixture::SetUp();
    for (int a = 0; a < 8; ++a) g_CNC.Axes().SetAxisParam(a, axs::FOLLOWING_ALARM, 1.0);
  }
  ManualScreen* OpenRunning(int32_t isoMemo = 0, const std::function<void(ManualScreen*)>& before = nullptr) {
    ManualScreen* s = Open(isoMemo, 0, 0, before);
    EXPECT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
    Tick();
    return s;
  }
  static IsoChannel& Ch() { return g_CNC.Iso().Channel(1); }
  // Keys for a dialog field: its opening text erased, then the text.
  static void QueueRetyped(const char* text) {
    for (int i = 0; i < 14; ++i) QueueKey(KEY_BACKSPACE);
    for (; *text; ++text) QueueKey(*text);
  }
  // A key of the screen that opens a dialog, what is typed there and the confirm key; the
  // message of a refused entry is closed and kept in `refusal`, and the dialog, which stays open
  // on it, is left with Esc.
  void Entry(int key, const char* text, int end = KEY_F9) {
    BoxWatch box;
    box.patience = 20;
    box.after = {KEY_ESC};
    QueueKey(key);
    QueueRetyped(text);
    QueueKey(end);
    box.Queue();
    Run();
    Tick();
    refusal = box.text;
  }
  std::wstring refusal;
  static std::wstring Widen(const char* text) { return std::wstring(text, text + std::strlen(text)); }
  static std::string NoCr(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
  }
};

TEST_F(ManualOperations, FeedEntryKeepsOnlyValuesUpToTheRapidSpeed) {
  SetAxis(0, 29, 10000);
  ManualScreen* s = OpenRunning();
  P::SetManualFeed(0.0);
  struct Case {
    const char* typed;
    double feed;
    bool refused;
  } cases[] = {{"500", 500, false}, {"20000", 500, true}, {"0", 500, true}, {"abc", 500, true},
               {"750.5", 750.5, false}};
  for (const Case& c : cases) {
    Entry('F', c.typed);
    EXPECT_DOUBLE_EQ(P::ManualFeed(), c.feed) << c.typed;
    EXPECT_EQ(P::EntryBusy(s), 0) << c.typed;
    EXPECT_EQ(refusal, c.refused ? L"Value not valid! " + LS(1112) + L": a number from 0.001 to 10000" : L"")
        << c.typed;
  }
}

// Regression: a confirmed text without any digit was applied as 0 (tool 0 changed to, origin 0
// selected), and an out-of-range one was dropped without a word; both are refused now with the
// entry named, and change nothing.
TEST_F(ManualOperations, EntriesWithoutADigitOrOutOfRangeChangeNothing) {
  ManualScreen* s = OpenRunning();
  Locked([&] { Ch().SetActiveOrigin(4); });
  const std::wstring tool = L"Value not valid! " + LS(966) + L": a whole number from 0 to 250";
  Entry('T', "251");
  EXPECT_STREQ(P::LastWordLine(s), "");
  EXPECT_EQ(refusal, tool);
  Entry('T', "abc");
  EXPECT_STREQ(P::LastWordLine(s), "");
  EXPECT_EQ(refusal, tool);
  Entry('T', "12x");
  EXPECT_STREQ(P::LastWordLine(s), "");
  Entry('O', "x");
  EXPECT_EQ(Ch().GetActiveOrigin(), 4);
  EXPECT_EQ(refusal, L"Value not valid! " + LS(964) + L": a whole number from 0 to 250");
  Entry('O', "2");
  EXPECT_EQ(Ch().GetActiveOrigin(), 2);
  EXPECT_EQ(refusal, L"");
}

TEST_F(ManualOperations, OriginResetOnADiameterAxisReadsHalfTheValue) {
  SetAxis(0, 56, 1);
  ManualScreen* s = OpenRunning();
  Locked([&] { Ch().SetActiveOrigin(1); });
  P::SetHandwheelAxis(s, 0);
  WithClock([&] {
    QueueKey(KEY_F1);
    QueueRetyped("50");
    QueueKey(KEY_F9);
    Run();
  });
  Tick();
  EXPECT_NEAR(Ch().GetTargetPosition(0), 25.0, 1e-9);
  EXPECT_NE(P::AxisValue(s, 0).find(L"50.0"), std::wstring::npos);
}

// Regression: an emptied (or blank) entry confirmed the dialog's preset text: the origin reset
// made X read 0 (origin 1 moved by where X stood), a tool length learnt from "0" took 100 mm off
// the tool, and a refusal came after the dialog had closed. Every value entry now refuses an
// emptied or blank field in its dialog, which stays open on the text; nothing reaches the
// machine; Esc leaves it.
TEST_F(ManualOperations, AnEmptiedOrBlankEntryIsRefusedInItsDialogAndChangesNothing) {
  SetAxis(0, 29, 10000);
  SetGen(gen::ISO_OPTIONS, gen::kIsoRadiusOnlyD);  // H is a key of its own
  const int32_t third = Ch().GetThirdAxis();
  ASSERT_GE(third, 0);
  g_CNC.Axes().PresetAxisPosition(0, 250.0);
  g_CNC.Axes().PresetAxisPosition(Ch().GetMachineAxis(third), -10.0);
  ManualScreen* s = OpenRunning();
  Locked([&] {
    Ch().SetActiveOrigin(1);
    Ch().SetCorrector(3);
    Ch().SetLengthCorrector(2);
  });
  g_CNC.SetParam(PAR_ORIGIN, 0, 0, 200.0);
  ToolRecord* tool = g_CNC.GetToolRecord(1);
  Locked([&] { tool->LEN1 = 90.0; });
  ToolTableShown = 1;
  P::SetHandwheelAxis(s, 0);
  P::SetManualFeed(100.0);
  const std::wstring any = L": a number from -99999999 to 99999999";
  const std::wstring index = L": a whole number from 0 to 250";
  struct Case {
    int page, key;
    const char* typed;
    std::wstring name, range;
  } cases[] = {
      {0, KEY_F1, "", LS(1090), any},      // Reset (Origin)
      {0, KEY_F1, " ", LS(1090), any},
      {2, KEY_F1, "", LS(1075), any},      // Tool Memo, L of the third axis
      {2, KEY_F1, "   ", LS(1075), any},
      {0, 'T', "", LS(966), index},
      {0, 'O', " ", LS(964), index},
      {0, 'D', "", L"D " + LS(962), index},
      {0, 'H', "", L"H " + LS(962), index},
      {0, 'F', "", LS(1112), L": a number from 0.001 to 10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.key) + " '" + c.typed + "'");
    P::SetPage(s, c.page);
    P::ClearLastWordLine(s);
    BoxWatch box;
    box.patience = 20;
    std::wstring kept = L"(no dialog)";
    box.then = [&] {
      if (auto* d = dynamic_cast<TextEntryDialog*>(FrontWindow()))
        kept = DialogProbe::Field(d)->DataGet() ? DialogProbe::Field(d)->DataGet() : L"";
    };
    box.after = {KEY_ESC};
    WithClock([&] {
      QueueKey(c.key);
      QueueRetyped(c.typed);
      QueueKey(KEY_F9);
      box.Queue();
      Run();
    });
    Tick();
    ASSERT_GE(box.text.size(), c.range.size());
    EXPECT_EQ(box.text.substr(0, 17 + c.name.size()), L"Value not valid! " + c.name);
    EXPECT_EQ(box.text.substr(box.text.size() - c.range.size()), c.range);
    EXPECT_EQ(kept, Widen(c.typed));
    EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 0, 0), 200.0);
    EXPECT_EQ(tool->LEN1, 90.0);
    EXPECT_STREQ(P::LastWordLine(s), "");
    EXPECT_EQ(Ch().GetActiveOrigin(), 1);
    EXPECT_EQ(Ch().GetLengthCorrector(), 2);
    EXPECT_EQ(Ch().GetCorrector(), 3);
    EXPECT_DOUBLE_EQ(P::ManualFeed(), 100.0);
    EXPECT_EQ(P::EntryBusy(s), 0);
  }
}

TEST_F(ManualOperations, ClosingDuringAnEntryAppliesNothing) {
  SetAxis(0, 29, 10000);
  ManualScreen* s = OpenRunning();
  P::SetManualFeed(100.0);
  Probe end([&] { P::AskWorkerToEnd(s); });  // the screen is closing while the dialog is open
  QueueKey('F');
  QueueRetyped("500");
  end.Queue();
  QueueKey(KEY_F9);
  Run();
  EXPECT_DOUBLE_EQ(P::ManualFeed(), 100.0);
  EXPECT_TRUE(Until([&] { return !ScreenAlive(); }, 2000));  // the worker ends after the dialog
  m_Screen = nullptr;
}

TEST_F(ManualOperations, SafetyLimitKeyIsGreenWhileTheLimitIsOn) {
  SetAxis(0, 8, 0.5);  // not exactly 1: off
  ManualScreen* s = OpenRunning(0, [](ManualScreen* m) { m->ShowSafetyLimitPage(); });
  P::SetHandwheelAxis(s, 0);
  Key(KEY_F1);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 8), 1.0);
  EXPECT_EQ(MainWindowProbe::SoftKey(Root(), 0)->GetColor(0), 82);
  EXPECT_TRUE(P::LimitsChanged(s));
  Key(KEY_F1);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 8), 0.0);
  EXPECT_NE(MainWindowProbe::SoftKey(Root(), 0)->GetColor(0), 82);
}

TEST_F(ManualOperations, MacroFileEndsWithTheReturnToTheStart) {
  ManualScreen* s = OpenRunning();
  SetGen(71, 2);  // the homing order: machine axis 9 (none on this channel), then X
  SetGen(72, 9);
  SetGen(73, 0);
  SetAxis(0, 56, 0);
  g_CNC.Axes().PresetAxisPosition(0, 10.0);
  std::strcpy(g_ManualMacroText, "G81 Z-5\n");
  ASSERT_TRUE(P::WriteMacroFile(s));
  EXPECT_EQ(NoCr(Bytes("C:\\TEMP\\MACRO_MANUAL.TXT")), "G81 Z-5\nG80\n\nG0 X10.000000\n");

  SetAxis(0, 56, 1);  // a diameter axis is written as the diameter
  g_CNC.Axes().PresetAxisPosition(0, 12.5);
  SetGen(71, 1);
  SetGen(72, 0);
  ASSERT_TRUE(P::WriteMacroFile(s));
  EXPECT_EQ(NoCr(Bytes("C:\\TEMP\\MACRO_MANUAL.TXT")), "G81 Z-5\nG80\nG0 X25.000000\n");
  g_ManualMacroText[0] = '\0';
}

// A cycle key opens the macro window through the screen registry, once; its Esc lets the next
// key open it again.
TEST_F(ManualOperations, CycleKeyOpensTheMacroWindow) {
  OpenRunning();
  Key(10001);
  EXPECT_EQ(screens::LiveCount("program.macro_window"), 1);
  Key(10001);
  EXPECT_EQ(screens::LiveCount("program.macro_window"), 1);
  Key(KEY_ESC);
  EXPECT_EQ(screens::LiveCount("program.macro_window"), 0);
  Key(10001);
  EXPECT_EQ(screens::LiveCount("program.macro_window"), 1);
  Key(KEY_ESC);
}

TEST_F(ManualOperations, RecallFileCallsTheSubProgram) {
  SetGen(105, 42);
  CreateDirectoryA("C:\\ISO\\TORCALL", nullptr);
  ManualScreen* s = OpenRunning();
  ASSERT_TRUE(P::WriteCallFile(s));
  EXPECT_EQ(NoCr(Bytes("C:\\ISO\\TORCALL\\MANUAL_PNNNN.ISO")), "M98 P42\nM30\n");
}

TEST_F(ManualOperations, CancelledToolDataWritesNoFile) {
  ManualScreen* s = OpenRunning();
  Locked([&] { Ch().SetToolNumber(1); });
  const std::string before = Bytes("C:\\PAR\\001TLPAR.TXT");
  Key(KEY_F1 + 2);
  QueueKey(KEY_F1 + 3);
  QueueKey(KEY_ESC);
  Run();
  EXPECT_EQ(Bytes("C:\\PAR\\001TLPAR.TXT"), before);
  EXPECT_EQ(P::Page(s), 0);
}

// The editor stands where the main menu's screens stand, and what it confirms reaches the
// tool record and its file.
TEST_F(ManualOperations, ConfirmedToolDataReachesTheRecordAndItsFile) {
  OpenRunning();
  Locked([&] { Ch().SetToolNumber(2); });
  PegRect where;
  Probe edit([&] {
    PegThing* front = FrontWindow();
    auto* radius = front ? dynamic_cast<EditField*>(front->Find(44)) : nullptr;  // the radius field
    if (!radius) return;
    where = front->mReal;
    radius->DataSet(L"6.25");
    QueueKey(KEY_F9);
  });
  Key(KEY_F1 + 2);
  QueueKey(KEY_F1 + 3);
  edit.Queue();
  Run();
  EXPECT_EQ(where, PegRect(0, 35, 799, 529));
  EXPECT_EQ(g_CNC.GetToolRecord(1)->R, 6.25);
  EXPECT_NE(Bytes("C:\\PAR\\002TLPAR.TXT").find("R        =6.25"), std::string::npos);
}

TEST_F(ManualOperations, SpindleAndToolEntriesRunTheirMFunctionLines) {
  ManualScreen* s = OpenRunning();
  const int32_t spindle = Ch().GetSpindleAxis();
  ASSERT_GE(spindle, 0);
  const int32_t machine = Ch().GetMachineAxis(spindle);
  ASSERT_GE(machine, 0);
  SetAxis(machine, 14, 6000);
  struct Case {
    int key;
    const char* typed;
    const char* line;  // "" when nothing runs
    std::wstring refusal = {};
  } cases[] = {{'S', "6000", "M11 V6000"},
               {'S', "99999", "", L"Value not valid! " + LS(1114) + L": a number from 0 to 6000"},
               {'S', "-5", "", L"Value not valid! " + LS(1114) + L": a number from 0 to 6000"},
               {'S', "2500.9", "M11 V2500"},
               {'T', "12", "M96 V12"},
               {'T', "251", "", L"Value not valid! " + LS(966) + L": a whole number from 0 to 250"}};
  for (const Case& c : cases) {
    P::ClearLastWordLine(s);
    // A failed line would show its 424 box modally, a refused entry its message: answered here.
    BoxWatch box;
    box.patience = 20;
    box.after = {KEY_ESC};  // a refused entry stays open
    QueueKey(c.key);
    QueueRetyped(c.typed);
    QueueKey(KEY_F9);
    box.Queue();
    Run();
    EXPECT_STREQ(P::LastWordLine(s), c.line) << c.typed;
    EXPECT_EQ(box.text, c.refusal) << c.typed;
    // The channel's turn (no channel thread on the bench) takes the request; the screen's keys
    // come back.
    WithClock([&] { Ch().ServiceStep(); });
    EXPECT_TRUE(Until([&] { return Ch().GetPendingMFunction() == 0 && !P::MFunctionPending(s); }, 2000))
        << c.typed;
    EXPECT_EQ(P::EntryBusy(s), 0) << c.typed;
  }
}

TEST_F(ManualOperations, PresetOnADiameterAxisShowsTheDiameterAndStoresTheRadius) {
  SetAxis(0, 56, 1);
  g_CNC.Axes().PresetAxisPosition(0, 24.9);  // a short move
  ManualScreen* s = OpenRunning();
  P::SetHandwheelAxis(s, 0);
  // Page 1, G90: 50 typed on the diameter axis is 25 kept and moved to.
  Key(651);
  ASSERT_EQ(P::Page(s), 1);
  QueueKey(KEY_F1);
  QueueRetyped("50");
  QueueKey(KEY_F9);
  Run();
  EXPECT_DOUBLE_EQ(P::PresetValue(s), 25.0);
  EXPECT_TRUE(Until([&] { return Target(0) == 25.0 && !g_CNC.Axes().IsAxisMoving(0); }));
  // The move is over: the command leaves 31 (0, then the forgotten jog selector applied again).
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::Command(s) != 31; }));
  // Opened again, the dialog shows the kept value as the diameter.
  Key(651);
  std::wstring shown;
  Probe look([&] {
    if (auto* d = dynamic_cast<PresetDialog*>(FrontWindow())) shown = P::Text(DialogProbe::UpperField(d));
    QueueKey(KEY_ESC);
  });
  QueueKey(KEY_F1);
  look.Queue();
  Run();
  EXPECT_EQ(shown, L"50.00000");
  EXPECT_EQ(P::Page(s), 0);
}

// The preset dialog names its axis and takes only a value within the axis's travel: an emptied
// value (it drove X from 250 to 0 at F 5000) or one past a software limit is refused, named with
// the range, and nothing moves; the keys are the operator's (F2, F1 or F2, the value, F9).
TEST_F(ManualOperations, APresetIsWithinTheTravelAndAnEmptiedValueMovesNothing) {
  g_CNC.Axes().PresetAxisPosition(0, 250.0);
  ManualScreen* s = OpenRunning();
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 500.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_MINUS, 0.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_MINUS_ON, 1.0);
  P::SetHandwheelAxis(s, 0);
  const std::wstring value = PegTextThing::LookupString(451);
  struct Case {
    int key;  // F1 G90, F2 G91
    const char* typed;
    std::wstring title, refusal;
    double target;
  } cases[] = {
      {KEY_F1, "", L" G90 X", L"Value not valid! " + value + L": a number from 0 to 500", 250},
      {KEY_F1, "   ", L" G90 X", L"Value not valid! " + value + L": a number from 0 to 500", 250},
      {KEY_F1, "500.001", L" G90 X", L"Value not valid! " + value + L": a number from 0 to 500", 250},
      {KEY_F1, "-1", L" G90 X", L"Value not valid! " + value + L": a number from 0 to 500", 250},
      {KEY_F1 + 1, "", L" G91 X", L"Value not valid! " + value + L": a number from -250 to 250", 250},
      {KEY_F1 + 1, "251", L" G91 X", L"Value not valid! " + value + L": a number from -250 to 250", 250},
      {KEY_F1 + 1, "-0.5", L" G91 X", L"", 249.5},
      {KEY_F1, "500", L" G90 X", L"", 500},  // the limit itself: the move starts
  };
  for (const Case& c : cases) {
    Key(651);
    ASSERT_EQ(P::Page(s), 1);
    std::wstring title;
    Probe look([&] {
      if (auto* d = dynamic_cast<PresetDialog*>(FrontWindow())) title = d->GetTitleText();
    });
    BoxWatch box;
    box.after = {KEY_ESC};  // the dialog stays open on a refusal
    QueueKey(c.key);
    look.Queue();
    QueueRetyped(c.typed);
    QueueKey(KEY_ENTER);
    QueueRetyped("3000");
    QueueKey(KEY_F9);
    box.Queue();
    Run();
    EXPECT_EQ(title, PegTextThing::LookupString(1076) + c.title) << c.typed;
    EXPECT_EQ(box.text, c.refusal) << c.typed;
    if (c.target == 500) {
      EXPECT_EQ(ManualScreenProbe::Command(s), 31);
      EXPECT_EQ(P::PresetValue(s), 500.0);
    } else if (c.refusal.empty()) {
      EXPECT_TRUE(Until([&] { return Target(0) == c.target && !g_CNC.Axes().IsAxisMoving(0); })) << c.typed;
      EXPECT_TRUE(Until([&] { const int32_t k = ManualScreenProbe::Command(s); return k != 31 && k != 32; })) << c.typed;
    } else {
      for (int i = 0; i < 50; ++i) Tick();
      EXPECT_EQ(Target(0), c.target) << c.typed;
      EXPECT_FALSE(g_CNC.Axes().IsAxisMoving(0)) << c.typed;
      EXPECT_EQ(P::Page(s), 0) << c.typed;
    }
  }
}

// Regression: the preset's range was the machine's travel while its value is a position of the
// active origin and tool: with origin 1 X 200 (machine X 250 reads 50, travel 0-500) the dialog
// said "from 0 to 500", refused X -150 (machine 50) and took X 450, which drove X 150 mm past its
// limit (cut there with W035); G91 mixed the target with the machine limit too. The range is now
// the travel in the coordinates typed, the origin and the tool length applied, and the move's
// machine target is where the typed position lies (origin 1 X 200 and Z -20, tool length 90).
TEST_F(ManualOperations, APresetsRangeIsTheTravelInTheCoordinatesTyped) {
  g_CNC.Axes().PresetAxisPosition(0, 0.5);
  g_CNC.Axes().PresetAxisPosition(2, -50.0);
  ManualScreen* s = OpenRunning();
  const struct {
    int axis;
    double minus, plus;
  } travel[] = {{0, 0.0, 500.0}, {2, -300.0, 0.0}};
  for (const auto& t : travel) {
    g_CNC.Axes().SetAxisParam(t.axis, axs::SW_LIMIT_MINUS, t.minus);
    g_CNC.Axes().SetAxisParam(t.axis, axs::SW_LIMIT_PLUS, t.plus);
    g_CNC.Axes().SetAxisParam(t.axis, axs::SW_LIMIT_MINUS_ON, 1.0);
    g_CNC.Axes().SetAxisParam(t.axis, axs::SW_LIMIT_PLUS_ON, 1.0);
  }
  g_CNC.SetParam(PAR_ORIGIN, 0, 0, 200.0);  // origin 1: X 200, Z -20
  g_CNC.SetParam(PAR_ORIGIN, 0, 2, -20.0);
  Locked([&] {
    g_CNC.GetToolRecord(0)->LEN1 = 90.0;  // H1: 90 long
    Ch().LoadCorrectorTables();
    Ch().SetLengthCorrector(1);
    Ch().SetActiveOrigin(1);
  });
  ASSERT_EQ(Ch().GetToolAxis(), 2);
  ASSERT_NEAR(Target(0), -199.5, 1e-9);
  ASSERT_NEAR(Target(2), -120.0, 1e-9);  // -50 less origin -20 less the tool's 90
  const std::wstring value = L"Value not valid! " + LS(451) + L": a number from ";
  struct Case {
    int axis, key;  // F1 G90, F2 G91
    const char* typed;
    std::wstring refusal;
    double machine;  // where the axis stands afterwards
  } cases[] = {
      {0, KEY_F1, "301", value + L"-200 to 300", 0.5},  // machine 501 (the travel's "0 to 500" took it)
      {0, KEY_F1, "-199.75", L"", 0.25},                 // machine 0.25 (refused as below 0)
      {0, KEY_F1 + 1, "-0.5", value + L"-0.25 to 499.75", 0.25},  // machine -0.25
      {0, KEY_F1 + 1, "0.5", L"", 0.75},
      {2, KEY_F1, "-60", value + L"-370 to -70", -50},  // machine 10
      {2, KEY_F1, "-120.5", L"", -50.5},
      {2, KEY_F1 + 1, "51", value + L"-249.5 to 50.5", -50.5},
      {2, KEY_F1 + 1, "0.5", L"", -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axis) + (c.key == KEY_F1 ? " G90 " : " G91 ") + c.typed);
    P::SetHandwheelAxis(s, c.axis);
    Key(651);
    ASSERT_EQ(P::Page(s), 1);
    BoxWatch box;
    box.after = {KEY_ESC};  // the dialog stays open on a refusal
    QueueKey(c.key);
    QueueRetyped(c.typed);
    QueueKey(KEY_ENTER);
    QueueRetyped("300");  // slow: a short move within the following error
    QueueKey(KEY_F9);
    box.Queue();
    Run();
    EXPECT_EQ(box.text, c.refusal);
    if (c.refusal.empty()) {
      EXPECT_TRUE(Until([&] {
        return std::fabs(g_CNC.Axes().GetAxisPosition(c.axis) - c.machine) < 1e-6 && !g_CNC.Axes().IsAxisMoving(c.axis);
      }));
      EXPECT_TRUE(Until([&] { const int32_t k = ManualScreenProbe::Command(s); return k != 31 && k != 32; }));
    } else {
      for (int i = 0; i < 50; ++i) Tick();
      EXPECT_FALSE(g_CNC.Axes().IsAxisMoving(c.axis));
    }
    EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(c.axis), c.machine, 1e-6);
  }
}

TEST_F(ManualOperations, CircleFromCollinearPointsOpensNoDialog) {
  ManualScreen* s = OpenRunning();
  const double xs[3] = {0.0, 1.0, 2.0};
  for (int k = 0; k < 3; ++k) {
    g_CNC.Axes().PresetAxisPosition(Ch().GetMachineAxis(Ch().GetPlaneAxis1()), xs[k]);
    g_CNC.Axes().PresetAxisPosition(Ch().GetMachineAxis(Ch().GetPlaneAxis2()), 2.0 * xs[k]);
    P::SetPage(s, 5);
    Key(KEY_F1 + k);
    EXPECT_EQ(P::Page(s), 0);
  }
  bool dialog = false;
  Probe look([&] {
    if (dynamic_cast<MoveToPointDialog*>(FrontWindow())) {
      dialog = true;
      QueueKey(KEY_ESC);
    }
  });
  P::SetPage(s, 5);
  QueueKey(KEY_F1 + 3);
  look.Queue();
  Run();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(P::Page(s), 0);
  EXPECT_NE(ManualScreenProbe::Command(s), 35);
}

TEST_F(ManualOperations, InclinedRectangleAngleIsBroughtIntoTheHalfTurn) {
  // P1 -> P2 along a direction, P3 off the line; F4 (Y1-Y2-X3) and F5 (X1-X2-Y3, 90 more).
  // The calculation gives the direction less 90 degrees; the positions are stored to the micron.
  struct Case {
    double direction;
    int key;
    double stored;
  } cases[] = {{10.0, 3, -80.0}, {100.0, 3, 10.0}, {100.0, 4, -80.0}, {10.0, 4, 10.0}};
  ManualScreen* s = OpenRunning();
  Locked([&] { Ch().SetActiveOrigin(1); });
  const int32_t mx = Ch().GetMachineAxis(Ch().GetPlaneAxis1());
  const int32_t my = Ch().GetMachineAxis(Ch().GetPlaneAxis2());
  for (const Case& c : cases) {
    const double a = c.direction * M_PI / 180.0;
    const double pts[3][2] = {{0.0, 0.0}, {10.0 * std::cos(a), 10.0 * std::sin(a)}, {-5.0, 7.0}};
    for (int k = 0; k < 3; ++k) {
      g_CNC.Axes().PresetAxisPosition(mx, pts[k][0]);
      g_CNC.Axes().PresetAxisPosition(my, pts[k][1]);
      P::SetPage(s, 7);
      Key(KEY_F1 + k);
    }
    bool dialog = false;
    Probe cancel([&] {
      dialog = dynamic_cast<MoveToPointDialog*>(FrontWindow()) != nullptr;
      QueueKey(KEY_ESC);
    });
    P::SetPage(s, 7);
    QueueKey(KEY_F1 + c.key);
    cancel.Queue();
    Run();
    EXPECT_TRUE(dialog) << c.direction << " key " << c.key;
    EXPECT_NEAR(Ch().GetOriginRotation(1), c.stored, 1e-4) << c.direction << " key " << c.key;
    EXPECT_EQ(P::Page(s), 0);
  }
}

TEST_F(ManualOperations, ToolLengthLearning) {
  ManualScreen* s = OpenRunning();
  const int32_t axis = Ch().GetThirdAxis();
  ASSERT_GE(axis, 0);
  const int32_t machine = Ch().GetMachineAxis(axis);
  SetAxis(machine, 56, 1);  // learnt on the diameter
  g_CNC.Axes().PresetAxisPosition(machine, 5.0);
  ToolRecord* record = g_CNC.GetToolRecord(0);
  Locked([&] { record->LEN1 = 100.0; });
  ToolTableShown = 1;
  auto learn = [&](const char* typed) {
    P::SetPage(s, 2);
    QueueKey(KEY_F1);
    QueueRetyped(typed);
    QueueKey(KEY_F9);
    Run();
    EXPECT_EQ(P::Page(s), 0);
  };
  // No length corrector: nothing learnt.
  Locked([&] { Ch().SetLengthCorrector(0); });
  learn("40");
  EXPECT_DOUBLE_EQ(record->LEN1, 100.0);
  // Corrector 1: 40 on the diameter is 20, 15 beyond the axis at 5: the length loses 15.
  Locked([&] { Ch().SetLengthCorrector(1); });
  learn("40");
  EXPECT_DOUBLE_EQ(record->LEN1, 85.0);
  EXPECT_NE(Bytes("C:\\PAR\\001TLPAR.TXT").find("85"), std::string::npos);
}

TEST_F(ManualOperations, IsoMemoG1AppendsOnlyTheMovedAxes) {
  for (int moved = 1; moved >= 0; --moved) {
    ManualScreen* s = Open(1);
    ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
    Tick();
    if (moved) g_CNC.Axes().PresetAxisPosition(0, 10.0);
    Key(654);  // G1, then the screen closes
    EXPECT_TRUE(Until([&] { return !ScreenAlive(); }, 2000));
    m_Screen = nullptr;
    Run();
    if (moved) {
      ASSERT_EQ(g_MainFrame.GetProgramLineCount(), 1);
      EXPECT_EQ(NoCr(g_MainFrame.GetProgramLine(0)), "G1 X10.000000\n");
      EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_LINES_MEMORISED), 1);
    } else {
      EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);
      EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_LINES_MEMORISED), 0);
    }
  }
}

TEST_F(ManualOperations, PlcMemoRequestHeldTwoSecondsAppendsOneLine) {
  ManualScreen* s = Open(1);
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  Tick();
  g_CNC.Axes().PresetAxisPosition(0, 10.0);
  SetFlagBit(22, 0, 1);  // the PLC asks for a memo line
  const double start = g_CNC.GetTimeMs();
  ASSERT_TRUE(Until([&] { return g_CNC.GetTimeMs() - start >= 2000.0; }));
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(22, 2), 1);  // acknowledged while held
  EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 1);
  SetFlagBit(22, 0, 0);
  EXPECT_TRUE(Until([&] { return g_CNC.Plc().GetFlagBit(22, 2) == 0; }, 50));
  for (int i = 0; i < 10; ++i) Tick();
  ASSERT_EQ(g_MainFrame.GetProgramLineCount(), 1);
  EXPECT_EQ(NoCr(g_MainFrame.GetProgramLine(0)), "X10.000000\n");  // the moved axes alone
}

TEST_F(ManualOperations, IsoMemoArcAsksItsRadiusAndACancelMemorisesNothing) {
  struct Case {
    int key;
    int end;
    const char* line;  // "" when nothing is memorised
  } cases[] = {{655, KEY_F9, "G2 X10.000000 Y0.000000 R5\n"},
               {656, KEY_F9, "G3 X10.000000 Y0.000000 R5\n"},
               {655, KEY_ESC, ""}};
  for (const Case& c : cases) {
    ManualScreen* s = Open(1);
    ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
    g_CNC.Axes().PresetAxisPosition(0, 0.0);
    g_CNC.Axes().PresetAxisPosition(1, 0.0);
    Tick();
    P::Snapshot(s);
    g_CNC.Axes().PresetAxisPosition(0, 10.0);
    QueueKey(c.key);
    QueueRetyped("5");
    QueueKey(c.end);
    Run();
    if (*c.line) {
      EXPECT_TRUE(Until([&] { return !ScreenAlive(); }, 2000));  // memorised: the screen closes
      m_Screen = nullptr;
      ASSERT_EQ(g_MainFrame.GetProgramLineCount(), 1) << c.key;
      EXPECT_EQ(NoCr(g_MainFrame.GetProgramLine(0)), c.line);
    } else {
      EXPECT_TRUE(ScreenAlive());
      EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);
      Close();
    }
  }
}

}  // namespace
