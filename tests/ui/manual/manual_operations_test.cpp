// The manual screen's operations driven by keys as the operator types them: value entries, preset
// moves, the software-limit page, the ISO text it writes and runs, measuring and tool learning.
// Dialogs run modally on the test thread with their keys queued before.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/manual/ManualReadoutsProbe.h"
#include "ui/dialogs/MoveToPointDialog.h"
#include "ui/dialogs/PresetDialog.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/EditField.h"

namespace {

using P = ManualScreenReadoutsProbe;
using namespace gui;

class ManualOperations : public ManualFixture {
 protected:
  void SetUp() override {
    ManualFixture::SetUp();
    for (int a = 0; a < 8; ++a) g_CNC.Axes().SetAxisParam(a, 35, 1.0);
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
  // A key of the screen that opens a dialog, what is typed there and the confirm key.
  void Entry(int key, const char* text, int end = KEY_F9) {
    QueueKey(key);
    QueueRetyped(text);
    QueueKey(end);
    Run();
    Tick();
  }
  // Runs fn while a clock thread moves the machine's time (operations that wait on it).
  static void WithClock(const std::function<void()>& fn) {
    std::atomic<bool> done{false};
    std::thread clock([&] {
      while (!done) {
        krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    });
    fn();
    done = true;
    clock.join();
  }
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
  } cases[] = {{"500", 500}, {"20000", 500}, {"0", 500}, {"abc", 500}, {"750.5", 750.5}};
  for (const Case& c : cases) {
    Entry('F', c.typed);
    EXPECT_DOUBLE_EQ(P::ManualFeed(), c.feed) << c.typed;
    EXPECT_EQ(P::EntryBusy(s), 0) << c.typed;
  }
}

// Regression: a confirmed text without any digit was applied as 0 (tool 0 changed to, origin 0
// selected); such an entry is now refused like an out-of-range one.
TEST_F(ManualOperations, EntriesWithoutADigitOrOutOfRangeChangeNothing) {
  ManualScreen* s = OpenRunning();
  Ch().SetActiveOrigin(4);
  Entry('T', "251");
  EXPECT_STREQ(P::LastWordLine(s), "");
  Entry('T', "abc");
  EXPECT_STREQ(P::LastWordLine(s), "");
  Entry('O', "x");
  EXPECT_EQ(Ch().GetActiveOrigin(), 4);
  Entry('O', "2");
  EXPECT_EQ(Ch().GetActiveOrigin(), 2);
}

TEST_F(ManualOperations, OriginResetOnADiameterAxisReadsHalfTheValue) {
  SetAxis(0, 56, 1);
  ManualScreen* s = OpenRunning();
  Ch().SetActiveOrigin(1);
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
  EXPECT_EQ(Root()->SoftKey(0)->GetColor(0), 82);
  EXPECT_TRUE(P::LimitsChanged(s));
  Key(KEY_F1);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 8), 0.0);
  EXPECT_NE(Root()->SoftKey(0)->GetColor(0), 82);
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

TEST_F(ManualOperations, RecallFileCallsTheSubProgram) {
  SetGen(105, 42);
  CreateDirectoryA("C:\\ISO\\TORCALL", nullptr);
  ManualScreen* s = OpenRunning();
  ASSERT_TRUE(P::WriteCallFile(s));
  EXPECT_EQ(NoCr(Bytes("C:\\ISO\\TORCALL\\MANUAL_PNNNN.ISO")), "M98 P42\nM30\n");
}

TEST_F(ManualOperations, CancelledToolDataWritesNoFile) {
  ManualScreen* s = OpenRunning();
  Ch().SetToolNumber(1);
  const std::string before = Bytes("C:\\PAR\\001TLPAR.TXT");
  Key(KEY_F1 + 2);
  QueueKey(KEY_F1 + 3);
  QueueKey(KEY_ESC);
  Run();
  EXPECT_EQ(Bytes("C:\\PAR\\001TLPAR.TXT"), before);
  EXPECT_EQ(P::Page(s), 0);
}

}  // namespace
