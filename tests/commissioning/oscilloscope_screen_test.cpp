// The oscilloscope screen on the headless GUI, driven by key messages: recordings of an axis
// that moves and of the I/O analyser, their exports (read back by Python's csv module and
// Pillow), the plots in the frame buffer, the views and the keys that mode 2 refuses.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "commissioning/autotune/AutotuneSettings.h"
#include "commissioning/oscilloscope/IoAnalyzerSetupDialog.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/oscilloscope/OscilloscopeSettings.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/TuningRig.h"
#include "tests/net/PythonScript.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/widgets/DrawGuard.h"

namespace {

class OscilloscopeTest : public TuningRig {
 protected:
  static constexpr int kMoved = 3;  // an axis whose commanded position moves (nothing measures it)

  void SetUp() override {
    TuningRig::SetUp();
    g_OscilloscopeSettings.SetDefaults();
    SetAxis(kMoved, axp::POTENTIOMETER, 0.0);  // selector 0: 100 %
    g_CNC.ApplyAxisParams(kMoved);
  }
  void TearDown() override {
    if (screen && OscilloscopeScreen::GetInstanceCount() > 0) {
      AwaitIdle();
      g_MainFrame.ShowScreen(screen);
      Key(27);  // closes it as the operator does
      EXPECT_EQ(OscilloscopeScreen::GetInstanceCount(), 0);
      EXPECT_EQ(openFlag, 0);
    }
    g_OscilloscopeSettings.SetDefaults();
    TuningRig::TearDown();
  }
  OscilloscopeScreen* Open(int axis, int mode) {
    ScreenArgs args;
    args.parent = Root();
    args.openFlag = &openFlag;
    args.values[0] = axis;
    args.values[1] = mode;
    openFlag = 1;
    screen = dynamic_cast<OscilloscopeScreen*>(screens::Open("commissioning.oscilloscope", args));
    Run();
    AwaitIdle();
    return screen;
  }
  // Until the recording is read out and no drawing pass runs, the queue dispatched: a kit repaint
  // of the window (its redraw at the end of a dispatch) asks for one more pass, which is waited
  // for too.
  void AwaitIdle() {
    ASSERT_GE(Pump([&] { return !screen->IsRunning(); }, 200000, {"Oscilloscope", "AUTOTUNING"}), 0);
    for (int turn = 0; turn < 10; ++turn) {
      const int passes = screen->GetDrawPassCount();
      const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (screen->IsDrawing() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
      ASSERT_FALSE(screen->IsDrawing());
      Run();
      Run();  // the repaint the first one's redraw asked for
      if (!screen->IsDrawing() && screen->GetDrawPassCount() == passes) return;
    }
    ADD_FAILURE() << "the screen keeps drawing";
  }
  // Soft key 1, `ticks` of recording (the axis moving meanwhile), soft key 1 again.
  void Record(int ticks, double target) {
    Key(650);
    ASSERT_TRUE(screen->IsRunning());
    // The running mark: the highlight colour, the key's own caption.
    EXPECT_TRUE(KeyMarked(0));
    EXPECT_EQ(KeyShown(0), LS(screen->GetKey1TextId()));
    EXPECT_EQ(g_CNC.Axes().MoveAxis(kMoved, 6000.0, 0.0, 0.0, target, -1, 0), 1);
    ASSERT_GE(Pump([&] { return false; }, ticks, {"Oscilloscope"}), -1);
    Key(650);
    EXPECT_FALSE(screen->IsAcquiring());
    AwaitIdle();
  }
  // The palette colours inside the plot (below the labels' band).
  static std::set<int> PlotColours() {
    std::set<int> colours;
    for (int y = 100; y < 520; ++y)
      for (int x = 0; x < 800; ++x) colours.insert(gui::Screen()->GetPixel(x, y));
    return colours;
  }
  static std::string Python(const std::string& script, const std::string& args) {
    return net_test::RunPython(script, args);
  }

  uint8_t openFlag = 0;
  OscilloscopeScreen* screen = nullptr;
};

// Soft key 1 twice starts and stops a recording; the records then hold the whole ring, oldest
// first: the samples the arming filled (the position at the start, speeds 0) ahead of those the
// recording wrote.
TEST_F(OscilloscopeTest, ARecordingOfAMovingAxisHoldsTheWholeRingOldestFirst) {
  Open(kMoved, OscilloscopeScreen::kScope);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TitleShown(), LS(3404) + L": 3 (C)");
  const double start = g_CNC.Axes().GetAxisPosition(kMoved);
  Record(3000, start + 100.0);
  const auto& r = screen->Records();
  ASSERT_EQ(r.size(), 10000u);
  EXPECT_EQ(r.front().idealPos, start);
  EXPECT_EQ(r.front().idealSpeed, 0.0);
  EXPECT_EQ(r.front().refSpeed, 0.0);
  EXPECT_GT(r.back().idealPos, start + 10.0);  // moved while it recorded
  // The moved samples are the newest: from the first one that left the start, none comes back.
  size_t firstMoved = 0;
  while (firstMoved < r.size() && r[firstMoved].idealPos == start) ++firstMoved;
  EXPECT_GT(firstMoved, 6000u);
  for (size_t i = firstMoved + 1; i < r.size(); ++i) ASSERT_GE(r[i].idealPos, r[i - 1].idealPos) << i;
  EXPECT_EQ(screen->GetKey1TextId(), OscilloscopeScreen::kSoftKey1Run);
  EXPECT_EQ(KeyShown(0), LS(3430));
  EXPECT_FALSE(KeyMarked(0));
}

// While it records, the live plot draws the newest records' speeds. Regression: in a view wider
// than a sweep (the shipped 4 ms tick's first view is 51 s wide) each record's column box
// reached back to the left edge and took every line drawn before with it: a dot, no plot.
TEST_F(OscilloscopeTest, TheLivePlotDrawsTheSpeedsWhileItRecords) {
  Open(kMoved, OscilloscopeScreen::kScope);
  for (int k = 0; k < 2; ++k) {  // "Time|Division -" twice: 51 s across, no sweep
    Key(654);
    AwaitIdle();
  }
  Key(650);
  ASSERT_TRUE(screen->IsRunning());
  EXPECT_EQ(g_CNC.Axes().MoveAxis(kMoved, 6000.0, 0.0, 0.0, g_CNC.Axes().GetAxisPosition(kMoved) + 300.0, -1, 0), 1);
  ASSERT_GE(Pump([&] { return false; }, 3000, {"Oscilloscope"}), -1);
  Run();
  ASSERT_TRUE(screen->IsAcquiring());
  std::set<int> ideal, reference;
  for (int y = 60; y < 500; ++y)
    for (int x = 0; x < 800; ++x) {
      const int c = gui::Screen()->GetPixel(x, y);
      if (c == 9) ideal.insert(x);
      if (c == PegColorCyan) reference.insert(x);
    }
  // 3 s at 64 ms a pixel: 47 columns of the reference's line at 0, the ideal speed where it moved.
  EXPECT_GT(reference.size(), 40u) << "the reference's line while recording";
  EXPECT_GT(ideal.size(), 30u) << "the ideal speed's line while recording";
  Key(650);
  AwaitIdle();
}

// A recording polled late (a loaded host: the acquisition takes the newest of several ticks)
// still draws the move over the time it took: the sweep moves by the time each record covers.
// It moved by one tick a record, and four ticks a poll drew three seconds in a quarter of their
// columns.
TEST_F(OscilloscopeTest, TheLivePlotKeepsItsTimeScaleWhenThePollsComeLate) {
  Open(kMoved, OscilloscopeScreen::kScope);
  for (int k = 0; k < 2; ++k) {  // 51 s across, no sweep
    Key(654);
    AwaitIdle();
  }
  Key(650);
  ASSERT_TRUE(screen->IsRunning());
  EXPECT_EQ(g_CNC.Axes().MoveAxis(kMoved, 6000.0, 0.0, 0.0, g_CNC.Axes().GetAxisPosition(kMoved) + 300.0, -1, 0), 1);
  for (int polls = 0; polls < 750; ++polls) {  // 3000 ticks, four a poll
    Ticks(4);
    ASSERT_TRUE(AwaitPollers({"Oscilloscope"}));
  }
  Run();
  ASSERT_TRUE(screen->IsAcquiring());
  std::set<int> reference;
  for (int y = 60; y < 500; ++y)
    for (int x = 0; x < 800; ++x)
      if (gui::Screen()->GetPixel(x, y) == PegColorCyan) reference.insert(x);
  // 3 s at 64 ms a pixel: 47 columns, as when every tick is polled.
  EXPECT_GT(reference.size(), 40u);
  EXPECT_LT(reference.size(), 55u);
  Key(650);
  AwaitIdle();
}

// After the stop the plot shows the recorded stretch across its width and the speed inside its
// height: a move of two seconds is no thin stroke at the end of the recorder's 10 s. Reset Display
// shows the whole recorder again.
TEST_F(OscilloscopeTest, AfterTheStopTheRecordedStretchFillsThePlot) {
  Open(kMoved, OscilloscopeScreen::kScope);
  double fresh[12];
  screen->View().GetMatrix(fresh);
  Record(2000, g_CNC.Axes().GetAxisPosition(kMoved) + 100.0);  // 1 s at 6000 units/min
  std::set<int> ideal;
  int top = 600;
  for (int y = 60; y < 500; ++y)
    for (int x = 0; x < 800; ++x)
      if (gui::Screen()->GetPixel(x, y) == 9) {
        ideal.insert(x);
        top = std::min(top, y);
      }
  EXPECT_GT(ideal.size(), 150u) << "the move across the plot";
  EXPECT_LT(top, 282 - 100) << "6000 units/min high in the plot";
  EXPECT_GT(top, 282 - 247) << "and inside it";
  // The labels' units: seconds at the end of the time labels, the axis's unit per minute above
  // the speeds.
  int white = 0;
  for (int y = 513; y < 529; ++y)
    for (int x = 756; x < 790; ++x) white += gui::Screen()->GetPixel(x, y) == PegColorWhite;
  EXPECT_GT(white, 10) << "[s]";
  white = 0;
  for (int y = 43; y < 59; ++y)
    for (int x = 0; x < 80; ++x) white += gui::Screen()->GetPixel(x, y) == PegColorWhite;
  EXPECT_GT(white, 10) << "[deg/min]";
  Key(656);
  AwaitIdle();
  double reset[12];
  screen->View().GetMatrix(reset);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(reset[i], fresh[i]) << i;
}

// The program's stop during a recording: the acquisition ends and reads its recording out with
// the clock standing, as its stop key would have.
TEST_F(OscilloscopeTest, TheStopEndsARecording) {
  Open(kMoved, OscilloscopeScreen::kScope);
  ASSERT_NE(screen, nullptr);
  Key(650);
  ASSERT_TRUE(screen->IsAcquiring());
  ASSERT_GE(Pump([&] { return false; }, 100, {"Oscilloscope"}), -1);
  const uint64_t tick = krn::TickCount();
  CNC::RequestStop();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (screen->IsRunning() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_FALSE(screen->IsRunning());
  EXPECT_FALSE(screen->IsAcquiring());
  EXPECT_EQ(krn::TickCount(), tick);
  krn::ResetStopRequest();
  AwaitIdle();
  EXPECT_EQ(screen->Records().size(), 10000u);
}

// Soft key 8: the axis data file, read by Python's csv module, and the screen as a bitmap that
// Pillow opens.
TEST_F(OscilloscopeTest, SaveWritesTheAxisDataAndTheScreenBitmap) {
  Open(kMoved, OscilloscopeScreen::kScope);
  Record(2000, g_CNC.Axes().GetAxisPosition(kMoved) + 50.0);
  PressWatched({657});
  AwaitIdle();
  ASSERT_FALSE(seen.empty());
  // "Writing file done", and where.
  EXPECT_EQ(seen[0].text, LS(478) + L" C:\\TEMP\\3AXEDATA.CSV, C:\\TEMP\\3AXEDATA.BMP");
  const std::string csv = Host("C:\\TEMP\\3AXEDATA.CSV");
  EXPECT_EQ(Bytes("C:\\TEMP\\3AXEDATA.CSV").find('\r'), std::string::npos);  // lines end with a line feed
  const std::string script = R"(
import csv, sys
with open(sys.argv[1], newline='') as f:
    rows = list(csv.reader(f, delimiter=';'))
print(';'.join(rows[0]))
print(len(rows))
print(all(len(r) == 6 and all(float(v) == float(v) for v in r) for r in rows[1:]))
print(rows[1][0], rows[2][0], rows[-1][0])
)";
  EXPECT_EQ(Python(script, csv),
            "Time (sec);Ideal Pos;Real Pos;Ideal Speed;Real Speed;Reference Speed\n10001\nTrue\n"
            "0.000000 0.001000 9.999000\n");
  // The speed columns are what the last pass drew: 6000 units/min while the axis moved.
  const std::string speeds = R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter=';'))[1:]
print(max(round(float(r[3])) for r in rows))
)";
  EXPECT_EQ(Python(speeds, csv), "6000\n");
  const std::string bmp = Host("C:\\TEMP\\3AXEDATA.BMP");
  EXPECT_EQ(Python("from PIL import Image; import sys; i = Image.open(sys.argv[1]); print(i.size, i.mode)", bmp),
            "(800, 600) P\n");
}

// A file that cannot be opened is reported, not skipped in silence.
TEST_F(OscilloscopeTest, AnExportThatCannotBeWrittenSaysSo) {
  Open(kMoved, OscilloscopeScreen::kScope);
  ASSERT_TRUE(RemoveDirectoryA("C:\\TEMP"));
  WriteBytes("C:\\TEMP", "");  // a file where the folder should be
  const int passes = screen->GetDrawPassCount();
  PressWatched({657});
  AwaitIdle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1123));
  EXPECT_EQ(seen[0].text.find(LS(1125)), 0u) << "File writing error";
  EXPECT_GT(screen->GetDrawPassCount(), passes);  // and the plot is drawn again
}

// The screen is closed while the box of its export is up (written or not): no drawing pass
// starts for it afterwards (one was started on the closed screen).
TEST_F(OscilloscopeTest, AScreenClosedDuringItsExportBoxStartsNoDrawing) {
  struct Case {
    const char* name;
    int mode;
    bool writable;
  } cases[] = {
      {"oscilloscope, not written", OscilloscopeScreen::kScope, false},  // while the folder is empty
      {"oscilloscope, written", OscilloscopeScreen::kScope, true},
      {"analyser, written", OscilloscopeScreen::kAnalyzer, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.writable) {
      ASSERT_TRUE(RemoveDirectoryA("C:\\TEMP"));
      WriteBytes("C:\\TEMP", "");  // a file where the folder should be
    }
    Open(kMoved, c.mode);
    dialogs.boxes.clear();
    dialogs.closing = screen;
    dialogs.closeAt = 0;
    QueueKey(657);
    dialogs.Arm();
    Run();
    dialogs.closing = nullptr;
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(OscilloscopeScreen::GetInstanceCount(), 0);
    EXPECT_EQ(openFlag, 0);
    screen = nullptr;
    if (!c.writable) {
      ASSERT_TRUE(DeleteFileA("C:\\TEMP"));
      ASSERT_TRUE(CreateDirectoryA("C:\\TEMP", nullptr));
    }
  }
}

// With every trace switched off the full pass draws the grid alone; the default traces add
// their colours (the ideal speed in palette 9, the reference's line at 0 in cyan over the real
// speed's, which nothing measures on this axis).
TEST_F(OscilloscopeTest, WithEveryTraceOffThePassDrawsOnlyTheGrid) {
  Open(kMoved, OscilloscopeScreen::kScope);
  Record(2000, g_CNC.Axes().GetAxisPosition(kMoved) + 20.0);
  const std::set<int> drawn = PlotColours();
  EXPECT_TRUE(drawn.count(9)) << "ideal speed";
  EXPECT_TRUE(drawn.count(PegColorCyan)) << "reference";
  for (auto& e : g_OscilloscopeSettings.enabled) e = 0;
  Key(656);  // Reset Display: a new pass
  AwaitIdle();
  EXPECT_EQ(PlotColours(), (std::set<int>{PegColorBlack, 4, PegColorWhite}));  // grid and its labels
}

// The kit's repaint of the window (a return to the screen, a box over it) fills it black over
// what the workers drew: the plot comes back with its grid and labels, while it records (drawn
// by the acquisition, the live sweep going on over it) and after it (a new pass with the curves).
// The title keeps the axis after Reset Display.
TEST_F(OscilloscopeTest, ARepaintedOrReturnedToScopeDrawsItsGridLabelsAndCurvesAgain) {
  Open(kMoved, OscilloscopeScreen::kScope);
  auto count = [](int colour) {
    int n = 0;
    for (int y = 100; y < 500; ++y)
      for (int x = 0; x < 800; ++x) n += gui::Screen()->GetPixel(x, y) == colour;
    return n;
  };
  auto labelled = [] {
    int white = 0;
    for (int y = 513; y < 529; ++y)
      for (int x = 756; x < 790; ++x) white += gui::Screen()->GetPixel(x, y) == PegColorWhite;
    return white > 10;
  };
  const int grid = count(4);
  ASSERT_GT(grid, 1000);
  Key(650);
  ASSERT_TRUE(screen->IsRunning());
  EXPECT_EQ(g_CNC.Axes().MoveAxis(kMoved, 6000.0, 0.0, 0.0, g_CNC.Axes().GetAxisPosition(kMoved) + 100.0, -1, 0), 1);
  ASSERT_GE(Pump([&] { return false; }, 200, {"Oscilloscope"}), -1);
  struct Case {
    const char* what;
    bool returned;  // shown again as the current screen, or only painted over
  };
  for (const Case c : {Case{"returned to", true}, Case{"painted over", false}}) {
    SCOPED_TRACE(c.what);
    if (c.returned) {
      g_MainFrame.ShowScreen(screen);
      screen->Message(PegMessage(gui::MSG_CURRENT, screen));
    }
    screen->Invalidate();
    Run();
    Run();
    ASSERT_GE(Pump([&] { return false; }, 200, {"Oscilloscope"}), -1);
    Run();
    ASSERT_TRUE(screen->IsAcquiring());
    EXPECT_GT(count(4), grid / 2) << "the grid while it records";
    EXPECT_TRUE(labelled()) << "[s] while it records";
  }
  Key(650);
  AwaitIdle();
  const int ideal = count(9);
  EXPECT_GT(ideal, 100);
  screen->Invalidate();
  AwaitIdle();
  EXPECT_GT(count(4), grid / 2) << "the grid after it";
  EXPECT_EQ(count(9), ideal) << "the curves after it";
  EXPECT_TRUE(labelled());
  Key(656);
  AwaitIdle();
  EXPECT_EQ(TitleShown(), LS(3404) + L": 3 (C)");
}

// Every way back to the screen keeps the axis in the title. Regression: the setup dialog's and
// an export box's return showed the registered title alone ("Oscilloscope"), and Reset Display
// after them did not bring the axis back.
TEST_F(OscilloscopeTest, TheTitleKeepsTheAxisOnEveryWayBackToTheScreen) {
  Open(kMoved, OscilloscopeScreen::kScope);
  const std::wstring title = LS(3404) + L": 3 (C)";
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool window;  // a dialog or box came and went
  } cases[] = {{"setup confirmed", {651, 658}, true}, {"setup left", {651, 27}, true},
               {"export's box", {657}, true}, {"reset display", {656}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PressWatched(c.keys);
    AwaitIdle();
    EXPECT_EQ(seen.empty(), !c.window);
    EXPECT_EQ(TitleShown(), title);
  }
}

// Reset Display puts both transforms back exactly as a fresh screen has them.
TEST_F(OscilloscopeTest, ResetDisplayRestoresTheViewsOfAFreshScreen) {
  Open(kMoved, OscilloscopeScreen::kScope);
  double view[12], grid[12], after[12], afterGrid[12];
  screen->View().GetMatrix(view);
  screen->Grid().GetMatrix(grid);
  for (int k : {652, 652, 655, gui::KEY_PAGE_UP, gui::KEY_LEFT, gui::KEY_UP, 654}) {
    Key(k);
    AwaitIdle();
  }
  screen->View().GetMatrix(after);
  EXPECT_NE(after[0], view[0]);
  Key(656);
  AwaitIdle();
  screen->View().GetMatrix(after);
  screen->Grid().GetMatrix(afterGrid);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(after[i], view[i]) << i;
    EXPECT_EQ(afterGrid[i], grid[i]) << i;
  }
  EXPECT_EQ(screen->View().GetScreenOriginX(), 400);
  EXPECT_EQ(screen->View().GetScreenOriginY(), 247 + 35);
}

// A zoom key during a drawing pass stops that pass where it is and starts a new one. The pass is
// held at its first drawing by another thread holding the kit's drawing lock, which lets go once
// the key has asked the pass to stop.
TEST_F(OscilloscopeTest, AZoomKeyDuringAPassAbortsItAndStartsANewOne) {
  Open(kMoved, OscilloscopeScreen::kScope);
  Record(2000, g_CNC.Axes().GetAxisPosition(kMoved) + 20.0);
  const int started = screen->GetDrawPassCount(), done = screen->GetCompletedPassCount();
  std::atomic<bool> holding{false};
  std::thread holder([&] {
    DrawGuard guard(nullptr);
    holding = true;
    while (!screen->IsAbortDraw()) std::this_thread::yield();
  });
  while (!holding) std::this_thread::yield();
  // The keys go straight to the screen: the GUI loop would wait for the lock too.
  screen->Message(PegMessage(gui::MSG_KEY, screen, 654));  // a pass starts and waits for the lock
  EXPECT_TRUE(screen->IsDrawing());
  screen->Message(PegMessage(gui::MSG_KEY, screen, 655));  // stops it: the holder lets go then
  holder.join();
  AwaitIdle();
  EXPECT_EQ(screen->GetDrawPassCount(), started + 2);
  EXPECT_EQ(screen->GetCompletedPassCount(), done + 1);
}

// A worker that cannot be created leaves the screen as usable as before: not running, not
// drawing, soft key 1 with its own caption; the next press starts the recording.
TEST_F(OscilloscopeTest, AThreadThatCannotBeCreatedLeavesTheScreenIdle) {
  Open(kMoved, OscilloscopeScreen::kScope);
  static OscilloscopeScreen* refused;
  refused = screen;
  krn::SetThreadCreateFilter([](void* arg) { return arg != refused; });
  Key(650);
  EXPECT_FALSE(screen->IsRunning());
  EXPECT_FALSE(screen->IsAcquiring());
  EXPECT_FALSE(KeyMarked(0));  // no running mark
  Key(656);
  EXPECT_FALSE(screen->IsDrawing());
  krn::SetThreadCreateFilter(nullptr);
  Record(500, g_CNC.Axes().GetAxisPosition(kMoved) + 5.0);
  EXPECT_EQ(screen->Records().size(), 10000u);
}

// Mode 1 with a trigger: the analyser stops by itself once its post-trigger samples are in,
// shows "DONE", gives soft key 1 its caption back; the export's header names the channels as
// they are set when it is written.
TEST_F(OscilloscopeTest, ATriggeredAnalyserRecordingStopsByItselfAndExportsItsChannels) {
  Open(0, OscilloscopeScreen::kAnalyzer);
  EXPECT_EQ(TitleShown(), LS(3374));
  IoAnalyzerSetup& setup = screen->AnalyzerSetup();
  setup.trigger = {L'F', 241, 1, 1};  // flag 30.0 rising starts the reading
  setup.channels[0] = {L'F', 242, -1, 1};
  setup.channels[1] = {L'F', 243, -1, 1};
  setup.prePostMs = 100;
  screen->ApplyAnalyzerChannels();
  Key(650);
  ASSERT_TRUE(screen->IsRunning());
  Ticks(50);
  ASSERT_GE(Pump([&] { return screen->GetShownAnalyzerState() == 2; }, 1000, {"Oscilloscope"}), 0);
  SetFlag(30, 1, 1);
  Ticks(20);
  SetFlag(30, 0, 1);  // the trigger
  ASSERT_GE(Pump([&] { return !screen->IsAcquiring(); }, 20000, {"Oscilloscope"}), 0);
  AwaitIdle();
  EXPECT_EQ(screen->GetShownAnalyzerState(), 4);  // "DONE"
  EXPECT_EQ(KeyShown(0), LS(3430));
  const auto& a = screen->AnalyzerSamples();
  ASSERT_EQ(a.size(), 10000u);
  // 100 samples before the trigger are kept, the trigger's own sample next.
  EXPECT_EQ(a[99] & 1, 0);
  EXPECT_EQ(a[100] & 1, 1);
  EXPECT_EQ(a[99] & 2, 2);  // flag 30.1 was already set
  setup.channels[1] = {L' ', -1, -1, 1};  // changed after the recording
  PressWatched({657});
  AwaitIdle();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].text, LS(478) + L" C:\\TEMP\\ANALYZER.CSV, C:\\TEMP\\ANALYZER.BMP");
  const std::string bytes = Bytes("C:\\TEMP\\ANALYZER.CSV");
  EXPECT_EQ(bytes.find('\r'), std::string::npos);  // lines end with a line feed alone
  const std::string script = R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter=';'))
print(';'.join(rows[0]))
print(len(rows), set(len(r) for r in rows))
print(rows[101][1:4], rows[100][1:4])
)";
  EXPECT_EQ(Python(script, Host("C:\\TEMP\\ANALYZER.CSV")),
            "Time(sec);Trigger[F241];[F242];[ -1];[ -1];[ -1];[ -1];[ -1];[ -1];[ -1];[ -1]\n"
            "10001 {11}\n['1', '1', '0'] ['0', '1', '0']\n");
  EXPECT_EQ(Python("from PIL import Image; import sys; print(Image.open(sys.argv[1]).size)",
                   Host("C:\\TEMP\\ANALYZER.BMP")),
            "(800, 600)\n");
}

// The main menu's "Status|Analyzer" opens the screen as the I/O analyser on axis 0.
TEST_F(OscilloscopeTest, TheMainMenuOpensTheAnalyser) {
  g_MainFrame.SetAccessLevel(1);
  screen = PressTo<OscilloscopeScreen>({659, Soft(8), Soft(2), Soft(2), Soft(8)});
  g_MainFrame.SetAccessLevel(0);
  ASSERT_NE(screen, nullptr);
  AwaitIdle();
  EXPECT_EQ(screen->GetMode(), OscilloscopeScreen::kAnalyzer);
  EXPECT_EQ(screen->GetAxis(), 0);
  EXPECT_EQ(TitleShown(), LS(3374));
  EXPECT_EQ(KeyShown(2), LS(3434));
  EXPECT_EQ(KeyShown(1), L"");
}

// In mode 1 soft key 2 opens nothing and soft key 4 only stops a pass.
TEST_F(OscilloscopeTest, TheAnalyserHasNoOscilloscopeSetupNorValueZoom) {
  Open(0, OscilloscopeScreen::kAnalyzer);
  double before[12], after[12];
  screen->View().GetMatrix(before);
  const int passes = screen->GetDrawPassCount();
  PressWatched({651, 653});
  AwaitIdle();
  EXPECT_TRUE(seen.empty());
  screen->View().GetMatrix(after);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(screen->GetDrawPassCount(), passes);
}

// While the tuning records, its plot keeps its grid and its labels under the sweep: the sweep's
// column clear took them away column by column, and the curves ran on a black plot.
TEST_F(OscilloscopeTest, TheTuningsLivePlotKeepsItsGridAndLabels) {
  AutotuneSettings settings;
  for (int& e : settings.phaseEnable) e = 0;
  settings.PhaseEnable(PHASE_KV) = 1;
  settings.acceleration = 500.0;
  MachineOn();
  screen = new OscilloscopeScreen(0, 35, Root(), kAxis, OscilloscopeScreen::kAutotune, &openFlag, &settings, EngineCommissioning(),
                                  EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
  ShowAsCurrent(screen);
  const PegRect plot(0, 100, 799, 520);
  auto grid = [&] { return CountColor(plot, PegColorDarkBlue); };
  auto labels = [&] { return CountColor(PegRect(0, 70, 799, 540), PegColorWhite); };
  ASSERT_GE(Pump([&] { Run(); return screen->IsAcquiring() && screen->Records().size() > 10; }, 10000,
                 {"Oscilloscope", "AUTOTUNING"}), 0);
  const int gridAtStart = grid();
  ASSERT_GT(gridAtStart, 1000);
  // Recorded long enough for the sweep to cross the plot several times.
  // Looked at every 500 ticks until the run ends (its KV search records several moves).
  int ticks = 0, fewest = gridAtStart, fewestLabels = labels(), looks = 0;
  ASSERT_GE(Pump([&] {
              Run();
              if (++ticks % 500 == 0 && screen->IsAcquiring()) {
                fewest = std::min(fewest, grid());
                fewestLabels = std::min(fewestLabels, labels());
                ++looks;
              }
              return !screen->GetRun()->IsRunning();
            }, 200000, {"Oscilloscope", "AUTOTUNING"}), 0);
  ASSERT_GE(looks, 4);
  EXPECT_GT(fewest, gridAtStart * 9 / 10);
  EXPECT_GT(fewestLabels, 200);
  screen->GetRun()->Abort();
  ASSERT_GE(Pump([&] { Run(); return !screen->GetRun()->IsRunning(); }, 100000, {"Oscilloscope", "AUTOTUNING"}), 0);
  AwaitIdle();
}

// Mode 2 keeps the operator on the tuning screen: no main menu, no next screen, and soft key 1
// starts the run only once.
TEST_F(OscilloscopeTest, TheTuningScreenRefusesTheMenuKeysAndASecondStart) {
  AutotuneSettings settings;
  for (int& e : settings.phaseEnable) e = 0;
  settings.PhaseEnable(PHASE_AXIS_IN_PHASE) = 1;
  settings.acceleration = 500.0;
  MachineOn();
  screen = new OscilloscopeScreen(0, 35, Root(), kAxis, OscilloscopeScreen::kAutotune, &openFlag, &settings, EngineCommissioning(),
                                  EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
  ShowAsCurrent(screen);
  // The first pass starts the run by itself.
  ASSERT_GE(Pump([&] { Run(); return screen->GetRun()->IsRunning(); }, 1000, {"Oscilloscope", "AUTOTUNING"}), 0);
  EXPECT_EQ(screen->GetKey1TextId(), OscilloscopeScreen::kSoftKey1Tuning);
  ASSERT_GE(Pump([&] { Run(); return screen->GetAutotuneStatus() == 0; }, 100000, {"Oscilloscope", "AUTOTUNING"}), 0);
  AwaitIdle();
  EXPECT_FALSE(screen->IsRunning());
  for (int k : {659, 660}) {
    Key(k);
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen) << k;
  }
  Key(650);
  EXPECT_FALSE(screen->IsRunning());
  EXPECT_FALSE(screen->GetRun()->IsRunning());
}

}  // namespace
