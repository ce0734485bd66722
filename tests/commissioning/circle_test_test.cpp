// The circle test on two bench axes (X and Y, channel mode) whose measured positions carry a
// planted radial error: the settings dialog and its "TestCircle" run, the result window's
// evaluation and picture, the profile window and the screenshots. The run's clock waits, at
// each arc's end, for the thread to queue the next one, as the real clock's pace lets it.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "commissioning/axistest/ManualTestScreen.h"
#include "commissioning/circletest/CircleProfileWindow.h"
#include "commissioning/circletest/CircleTestWindow.h"
#include "commissioning/circletest/TestCircleDialog.h"
#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/BenchScreenFixture.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/program/DialogScript.h"
#include "ui/widgets/EditField.h"

namespace {

constexpr double kRadius = 10.0;

class CircleTest : public BenchScreenFixture<BenchAxes::kReady> {
 protected:
  void SetUpBench() override {
    for (int a = 0; a < 2; ++a) {
      g_CNC.SetParam(PAR_AXIS, a, 17, 1e6);
      g_CNC.SetParam(PAR_AXIS, a, 58, 12000.0);
      bench.Follow(a, 100000.0);  // 0.01 µm: the planted error is measured, not the counts
    }
    g_CNC.Axes().SetMoveObserver(&CircleTest::Observe, this);
  }
  void TearDown() override {
    g_CNC.Axes().SetMoveObserver(nullptr, nullptr);
    if (dialog) {
      dialog->Message(PegMessage(gui::MSG_CLOSE, dialog));
      Run();
    }
    bench.Remove();
    krn::SetThreadCreateFilter(nullptr);
    ScreenFixture::TearDown();
  }
  static void Observe(void* context, const AxesMoveRequest& r) {
    if (r.kind != 2) return;
    auto* self = static_cast<CircleTest*>(context);
    self->runner = GetCurrentThread();
    self->arcs.fetch_add(1);
  }
  void Plant(std::function<double(double)> error) {
    bench.PlantRadialError(0, 1, 0.0, 0.0, std::move(error));
    bench.Install();
  }
  void Open(double diameter = 2.0 * kRadius, double speed = 1200.0, double acceleration = 500.0) {
    circle = {0, 1, diameter, speed, acceleration};
    dialog = new TestCircleDialog(150, 35, nullptr, &distance, &speed_, &acceleration_, &dwell, &circle, EngineCommissioning(),
                                  EngineCommissioning(), EngineCommissioning());
    Pm()->Add(dialog);
    Run();
    dialog->KillTimer(31);
  }
  void Press(int code) {
    dialog->Message(PegMessage(gui::MSG_KEY, dialog, int16_t(code)));
    Run();
  }
  // The machine's clock while the run goes on: a tick at a time, and once the moves queued so
  // far are done the clock waits (on the host's time, bounded) for the thread's next arc.
  void RunCircle(const std::function<bool()>& until = {}) {
    std::atomic<bool> stop{false}, acted{false};  // acted: `until` has stopped the run
    std::thread clock([&] {
      while (!stop) {
        // The arcs are counted before the queue is read. An arc is counted as its request
        // begins: the clock goes on once the thread that asked is back in its wait for a tick,
        // the arc queued behind the running one.
        const int seen = arcs.load();
        if (!acted && seen < 4 && g_CNC.Axes().GetQueuedSegmentCount(0) == 0 && dialog->IsCircleRunning()) {
          const uint64_t tick = krn::TickCount();
          const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
          while (!stop && !acted && !(arcs.load() != seen && krn::PolledSinceTick(runner.load(), tick)) &&
                 std::chrono::steady_clock::now() < guard)
            std::this_thread::yield();
        }
        krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    });
    Press(650);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (dialog->IsCircleRunning() && std::chrono::steady_clock::now() < guard) {
      if (!acted && until && until()) acted = true;
      Run();
      std::this_thread::yield();
    }
    // The smoothed command arrives a little after the queue has emptied.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!acted && std::hypot(g_CNC.Axes().GetAxisPosition(0), g_CNC.Axes().GetAxisPosition(1)) > 1e-6 &&
           std::chrono::steady_clock::now() < settle)
      std::this_thread::yield();
    stop = true;
    clock.join();
    ASSERT_FALSE(dialog->IsCircleRunning());
  }
  // The result window of the last run, its evaluation done, drawn once.
  CircleTestWindow* Result() {
    const int32_t count = dialog->GetRecordEnd() > 9999 ? 9999 : dialog->GetRecordEnd();
    auto* w = new CircleTestWindow(0, 35, count, dialog->GetCentre(0), dialog->GetCentre(1), kRadius, 0, 1, 1200.0,
                                   EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
    Pm()->Add(w);
    Run();
    WaitDrawn(w);
    return w;
  }
  // Lets the drawing thread finish; a screenshot it asks for is then taken, and its box
  // answered.
  void WaitDrawn(CircleResultWindow* w) {
    Run();
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (w->IsDrawing() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
    dialogs.Arm();
    Run();
  }
  static UCHAR ColourOf(int32_t kind) {
    GraphicViewport v(nullptr, 800, 495);
    return v.ColorOfMotionType(kind);
  }
  void CloseWindow(PegThing* w) {
    w->Message(PegMessage(gui::MSG_CLOSE, w));
    Run();
  }
  // The radial error of the recorded test circle, found here from the samples whose commanded
  // point lies on the circle (the entry and exit half circles lie inside it): the most inward
  // and most outward and their angles.
  struct Extremes {
    double inward = -1e9, outward = 1e9, inwardAngle = 0, outwardAngle = 0;
  };
  Extremes Independent() {
    Extremes x;
    const int32_t n = dialog->GetRecordEnd();
    for (int32_t i = 5; i < n; ++i) {
      const TraceSample a = *g_CNC.GetTraceSample(i), b = *g_CNC.GetTraceSample2(i);
      if (std::fabs(std::hypot(a.idealPos, b.idealPos) - kRadius) > 0.005) continue;
      const double e = std::hypot(a.idealPos, b.idealPos) - std::hypot(a.realPos, b.realPos);
      double angle = std::atan2(b.realPos, a.realPos) * 180.0 / 3.14159265358979323846;
      if (angle < 0) angle += 360.0;
      if (e > x.inward) x = {e, x.outward, angle, x.outwardAngle};
      if (e < x.outward) x = {x.inward, e, x.inwardAngle, angle};
    }
    return x;
  }
  static double AngleGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
  }

  CommissioningBench bench;
  TestCircleDialog* dialog = nullptr;
  TestCircleSettings circle;
  double distance = 0.0, speed_ = 100.0;
  int32_t acceleration_ = 0, dwell = 0;
  std::atomic<int> arcs{0};
  std::atomic<HANDLE> runner{0};  // the thread that asked for the arcs
  Dialogs dialogs;
};

TEST_F(CircleTest, WrongSettingsAreRefusedWithTheirBoxAndNothingMoves) {
  Plant([](double) { return 0.0; });
  struct Case {
    int32_t axis1, axis2;
    double diameter, speed, acceleration;
  };
  const Case cases[] = {{1, 1, 20, 600, 0}, {0, 1, 0, 600, 0}, {0, 1, 20, 0, 0}, {0, 1, 20, 600, -1}};
  Open();
  for (const Case& c : cases) {
    dialog->GetField(TestCircleDialog::kAxis1)->DataSet(std::to_wstring(c.axis1).c_str());
    dialog->GetField(TestCircleDialog::kAxis2)->DataSet(std::to_wstring(c.axis2).c_str());
    dialog->GetField(TestCircleDialog::kDiameter)->DataSet(std::to_wstring(c.diameter).c_str());
    dialog->GetField(TestCircleDialog::kCircleSpeed)->DataSet(std::to_wstring(c.speed).c_str());
    dialog->GetField(TestCircleDialog::kCircleAcceleration)->DataSet(std::to_wstring(c.acceleration).c_str());
    dialogs.Arm();
    Press(650);
    EXPECT_FALSE(dialog->IsCircleRunning());
    EXPECT_EQ(arcs.load(), 0);
  }
  ASSERT_EQ(dialogs.boxes.size(), std::size(cases));
  const wchar_t* faults[] = {L": No. axis 1 and No. axis 2 must be two different axes from 0 to 7.",
                             L": Diameter must be more than 0.", L": Speed must be more than 0.",
                             L": Acceleration must be 0 or more."};
  for (size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(dialogs.boxes[k], LS(651) + L" Setting error for the circle test data " + faults[k]);
  // A text that is no number in its field's range is refused with the field and its range
  // before any check of the circle (letters were read as 0, "12.5" as 12).
  struct Typed {
    TestCircleDialog::Field field;
    const wchar_t *text, *box;
  };
  const Typed typed[] = {{TestCircleDialog::kDiameter, L"2O", L"Diameter: a number from -99999999 to 99999999 (empty keeps the value)"},
                         {TestCircleDialog::kAxis1, L"1.5", L"No. axis 1: a whole number from 0 to 7 (empty keeps the value)"},
                         {TestCircleDialog::kAxis2, L"8", L"No. axis 2: a whole number from 0 to 7 (empty keeps the value)"},
                         {TestCircleDialog::kAcceleration, L"12.5", nullptr}};
  dialog->GetField(TestCircleDialog::kAxis2)->DataSet(L"1");
  dialog->GetField(TestCircleDialog::kCircleAcceleration)->DataSet(L"500");
  for (const Typed& t : typed) {
    dialog->GetField(TestCircleDialog::kAxis1)->DataSet(L"0");
    dialog->GetField(TestCircleDialog::kAxis2)->DataSet(L"1");
    dialog->GetField(TestCircleDialog::kDiameter)->DataSet(L"20");
    dialog->GetField(t.field)->DataSet(t.text);
    dialogs.boxes.clear();
    dialogs.Arm();
    Press(650);
    EXPECT_FALSE(dialog->IsCircleRunning());
    ASSERT_EQ(dialogs.boxes.size(), 1u) << t.field;
    if (t.box) EXPECT_EQ(dialogs.boxes[0], L"Value not valid! " + std::wstring(t.box));
    else EXPECT_EQ(dialogs.boxes[0].substr(0, 17), L"Value not valid! ");
  }
  // An emptied field keeps its value, as its refusal says: the empty diameter stays 20, so the
  // circle's check stops at the speed of 0, not at a diameter of 0.
  dialog->GetField(TestCircleDialog::kAcceleration)->DataSet(L"0");
  dialog->GetField(TestCircleDialog::kDiameter)->DataSet(L"");
  dialog->GetField(TestCircleDialog::kCircleSpeed)->DataSet(L"0");
  dialogs.boxes.clear();
  dialogs.Arm();
  Press(650);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(651) + L" Setting error for the circle test data : Speed must be more than 0.");
  EXPECT_EQ(arcs.load(), 0);
  EXPECT_EQ(circle.diameter, 20.0);
}

// After a box that names a field (a text that is no number, a setting the circle's check
// refuses) that field has the focus, to be mended there; it stayed where it was.
TEST_F(CircleTest, TheFieldARefusalNamesTakesTheFocus) {
  Plant([](double) { return 0.0; });
  Open();
  struct Case {
    TestCircleDialog::Field field;
    const wchar_t* text;
  } cases[] = {{TestCircleDialog::kDiameter, L"2O"},      {TestCircleDialog::kDiameter, L"0"},
               {TestCircleDialog::kCircleSpeed, L"0"},    {TestCircleDialog::kCircleAcceleration, L"-1"},
               {TestCircleDialog::kAxis2, L"0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " " << std::string(c.text, c.text + std::wcslen(c.text)));
    for (auto [f, text] : {std::pair{TestCircleDialog::kAxis1, L"0"}, {TestCircleDialog::kAxis2, L"1"},
                           {TestCircleDialog::kDiameter, L"20"}, {TestCircleDialog::kCircleSpeed, L"600"},
                           {TestCircleDialog::kCircleAcceleration, L"0"}})
      dialog->GetField(f)->DataSet(text);
    dialog->GetField(c.field)->DataSet(c.text);
    g_MainFrame.FocusObject(dialog->GetField(TestCircleDialog::kDistance));
    Run();
    dialogs.boxes.clear();
    dialogs.Arm();
    Press(650);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    Run();
    EXPECT_EQ(Pm()->GetCurrentThing(), dialog->GetField(c.field));
    EXPECT_FALSE(dialog->IsCircleRunning());
  }
}

// "Test|Circle|View" before any circle ran here shows no result: the window would show its
// start values (E- 200.000, E+ 200.000) as if a circle had been measured.
TEST_F(CircleTest, TheViewBeforeAnyRunSaysThereIsNoResult) {
  Plant([](double) { return 0.0; });
  Open();
  // A window that comes is closed once it has drawn its picture (it takes no key while it
  // draws), so that its modal loop ends; the look comes again for a while in case it comes late.
  bool windowCame = false;
  int looks = 0;
  Probe* self = nullptr;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  Probe closeAWindow([&] {
    auto* w = dynamic_cast<CircleTestWindow*>(FrontWindow());
    if (!w) {
      if (++looks < 200) self->Queue();
      return;
    }
    windowCame = true;
    if ((w->IsDrawing() || w->DrawnTexts().size() != 7) && std::chrono::steady_clock::now() < guard) {
      std::this_thread::yield();
      self->Queue();
      return;
    }
    QueueKey(27);
  });
  self = &closeAWindow;
  closeAWindow.Queue();
  dialogs.Arm();
  Press(652);
  EXPECT_FALSE(windowCame);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(4090) + L" ");
}

// 0.01 outside the commanded circle everywhere: both deviations read 0.010, and the window's
// texts show it; the error zoom changes the scale's unit.
TEST_F(CircleTest, ARunQueuesFourArcsBackToTheCentreAndAConstantErrorReadsOnBothLines) {
  Plant([](double) { return 0.01; });
  Open();
  RunCircle();
  EXPECT_EQ(arcs.load(), 4);
  EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(0), 0.0, 1e-6);
  EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(1), 0.0, 1e-6);
  EXPECT_GT(dialog->GetRecordEnd(), 1000);
  EXPECT_LT(dialog->GetRecordEnd(), 10000);
  CircleTestWindow* w = Result();
  // The measured point lags the commanded one by a tick: a few tenths of a micrometre.
  EXPECT_NEAR(w->GetInwardDeviation(), -0.01, 4e-4);
  EXPECT_NEAR(w->GetOutwardDeviation(), -0.01, 4e-4);
  std::vector<std::wstring> texts = w->DrawnTexts();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], L"DIAM. :      20");
  EXPECT_EQ(texts[1], L"AXIS 1:       X");
  EXPECT_EQ(texts[4], L"U ERR: 0.100");
  EXPECT_EQ(texts[5].substr(0, 13), L"E  - : 0.010 ");
  EXPECT_EQ(texts[6].substr(0, 13), L"E  + : 0.010 ");
  // The texts stand on a ground of their own: no grid line or label runs into them.
  for (const PegRect& panel : {CircleTestWindow::kLeftPanel, CircleTestWindow::kRightPanel})
    EXPECT_EQ(CountColor(panel, PegColorDarkBlue), 0);
  // The measured path drawn 250 times its error outside the commanded circle of 10 pixels
  // around (400, 282): 12.5 pixels out, where both deviation circles lie under it.
  EXPECT_GT(CountColor(PegRect(387, 269, 413, 295), PegColorWhite), 40);
  EXPECT_EQ(CountColor(PegRect(393, 275, 407, 289), PegColorWhite), 0);
  EXPECT_GT(CountColor(PegRect(389, 271, 411, 293), ColourOf(1)), 20);
  w->Message(PegMessage(gui::MSG_KEY, w, int16_t(650)));
  WaitDrawn(w);
  texts = w->DrawnTexts();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[4], L"U ERR: 0.050");
  EXPECT_EQ(w->GetErrorZoom(), 2.0);
  CloseWindow(w);
}

TEST_F(CircleTest, APeakAtSixOClockIsReportedNear270AndOneAtThreeNear0) {
  struct Case {
    double at;
  };
  for (const Case c : {Case{270.0}, Case{0.0}}) {
    SCOPED_TRACE(c.at);
    if (c.at == 0.0) {
      TearDown();
      SetUp();
    }
    arcs = 0;
    Plant([c](double angle) {
      const double d = std::min(std::fabs(angle - c.at), 360.0 - std::fabs(angle - c.at));
      return 0.002 + 0.02 * std::exp(-(d / 12.0) * (d / 12.0));
    });
    Open();
    RunCircle();
    CircleTestWindow* w = Result();
    const Extremes x = Independent();
    EXPECT_NEAR(w->GetOutwardDeviation(), x.outward, 2e-4);
    EXPECT_NEAR(w->GetOutwardDeviation(), -0.022, 1e-3);
    EXPECT_LT(AngleGap(w->GetOutwardAngle(), c.at), 3.0) << w->GetOutwardAngle();
    EXPECT_LT(AngleGap(x.outwardAngle, c.at), 3.0) << x.outwardAngle;
    // The inward extreme lies where the paths join the circle, which the window leaves out.
    EXPECT_NEAR(w->GetInwardDeviation(), x.inward, 5e-4);
    // The outward circle 0.022 x 250 = 5.5 pixels outside the commanded one (radius 15.5).
    EXPECT_GT(CountColor(PegRect(383, 265, 417, 299), ColourOf(23)), 20);
    EXPECT_EQ(CountColor(PegRect(391, 273, 409, 291), ColourOf(23)), 0);
    EXPECT_GE(w->GetOutwardAngle(), 0.0);
    EXPECT_LT(w->GetOutwardAngle(), 360.0);
    CloseWindow(w);
  }
}

// The whole path from where the axes stand (the centre ± the radius on both axes) is checked
// against the software limits before the first arc: one that would pass a limit is refused with
// the axis and the limit and nothing moves; a path that ends on a limit runs, and so does the
// next start after a refusal.
TEST_F(CircleTest, APathPastASoftwareLimitIsRefusedBeforeItMovesAndTheNextStartRuns) {
  Plant([](double) { return 0.0; });
  Open();
  g_CNC.Axes().EnableSoftLimits(1);
  struct Case {
    int32_t axis, enable, limitId;
    double limit;
    const wchar_t* box;  // none: the circle runs
  };
  const Case cases[] = {
      {0, 52, 54, 5.0, L"Axis X would travel to 10.000, past its software limit + 5.000: nothing was moved."},
      {1, 53, 55, -9.5, L"Axis Y would travel to -10.000, past its software limit - -9.500: nothing was moved."},
      {0, 53, 55, -10.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    for (int32_t a = 0; a < 2; ++a)
      for (int32_t id : {52, 53}) g_CNC.Axes().SetAxisParam(a, id, 0.0);
    g_CNC.Axes().SetAxisParam(c.axis, c.limitId, c.limit);
    g_CNC.Axes().SetAxisParam(c.axis, c.enable, 1.0);
    dialogs.boxes.clear();
    dialogs.Arm();
    if (c.box) {
      Press(650);
      EXPECT_FALSE(dialog->IsCircleRunning());
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0], LS(651) + L" " + c.box);
      EXPECT_EQ(arcs.load(), 0);
    } else {
      RunCircle();
      EXPECT_TRUE(dialogs.boxes.empty());
      EXPECT_EQ(arcs.load(), 4);
    }
  }
  g_CNC.Axes().EnableSoftLimits(0);
}

// A start while another axis moves says which; a run whose arcs the motion refuses (here the
// emergency) moves nothing: it ends, its record is no result and the view key says so; the next
// start runs.
TEST_F(CircleTest, ARunThatMovedNothingShowsNoResultAndTheNextStartRuns) {
  Plant([](double) { return 0.0; });
  Open();
  // Another axis that moves: the start names it and nothing starts.
  ASSERT_EQ(g_CNC.Axes().MoveAxis(2, 600.0, 0.0, 0.0, 5.0, -1, 0), 1);
  ASSERT_EQ(g_CNC.Axes().IsAxisMoving(2), 1);
  dialogs.Arm();
  Press(650);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // (While one axis of a motion channel moves, the motion counts the channel's others as moving
  // too: the first of them is named.)
  EXPECT_NE(dialogs.boxes[0].find(L" is moving: the circle test starts with every axis standing."), std::wstring::npos);
  EXPECT_FALSE(dialog->IsCircleRunning());
  WithClock([] {
    while (g_CNC.Axes().IsAxisMoving(2)) std::this_thread::yield();
  });
  dialogs.boxes.clear();
  g_CNC.SetEmergency(1);
  Press(650);
  while (dialog->IsCircleRunning()) {
    krn::AdvanceTicks(1);
    Run();
    std::this_thread::yield();
  }
  CommissioningBench::ClearEmergency();
  dialogs.Arm();
  Press(652);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(4004) + L" ");
  EXPECT_EQ(dynamic_cast<CircleTestWindow*>(FrontWindow()), nullptr);
  arcs = 0;  // the refused ones were asked for too
  RunCircle();
  EXPECT_EQ(arcs.load(), 4);
}

TEST_F(CircleTest, StopDuringTheEntryArcStopsBothAxesAndKeepsTheSamplesSoFar) {
  Plant([](double) { return 0.0; });
  Open();
  RunCircle([&] {
    if (g_CNC.Axes().GetAxisPosition(1) > 1.0) {  // on the entry half circle, above the centre
      Press(651);
      return true;
    }
    return false;
  });
  EXPECT_FALSE(dialog->IsCircleRunning());
  EXPECT_FALSE(g_CNC.Axes().IsAxisMoving(0));
  EXPECT_FALSE(g_CNC.Axes().IsAxisMoving(1));
  EXPECT_LT(arcs.load(), 4);
  EXPECT_GT(g_CNC.Axes().GetAxisPosition(1), 0.5);  // it did not go on to the circle
  EXPECT_GT(dialog->GetRecordEnd(), 0);
  EXPECT_LT(dialog->GetRecordEnd(), 2000);
}

// The thread that cannot be created ends the run at once: confirm and Esc work again.
TEST_F(CircleTest, AThreadThatCannotBeCreatedEndsTheRunAtOnce) {
  Plant([](double) { return 0.0; });
  Open();
  static TestCircleDialog* refused = nullptr;
  refused = dialog;
  krn::SetThreadCreateFilter([](void* arg) { return arg != refused; });
  Press(650);
  EXPECT_FALSE(dialog->IsCircleRunning());
  EXPECT_EQ(arcs.load(), 0);
  krn::SetThreadCreateFilter(nullptr);
  dialog->Message(PegMessage(MSG_CHILD_ESC, dialog));
  Run();
  dialog = nullptr;  // Esc ended it
}

TEST_F(CircleTest, TheScreenshotNameStaysInTheTempFolderAndThePictureIsAnEightBitBitmap) {
  Plant([](double) { return 0.01; });
  Open();
  RunCircle();
  CircleTestWindow* w = Result();
  dialogs.typed = {"", "..\\PAR\\X", "C:X", "CON", "CIRCLE1", "CIRCLE2"};
  for (int k = 0; k < 6; ++k) {
    if (k == 5) krn::SetFreeSpaceOverride('C', 0);  // a full disk: the picture is not written
    dialogs.Arm();
    w->Message(PegMessage(gui::MSG_KEY, w, int16_t(657)));
    Run();
    WaitDrawn(w);
    WaitDrawn(w);  // the picture drawn again after the shot
  }
  krn::SetFreeSpaceOverride('C', -1);
  ASSERT_EQ(dialogs.boxes.size(), 6u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dialogs.boxes[k], LS(360) + L" ") << k;  // "CON": a device
  EXPECT_EQ(dialogs.boxes[4], LS(478) + L" C:\\TEMP\\CIRCLE1.BMP");
  EXPECT_EQ(dialogs.boxes[5], LS(1125) + L" ");  // "File writing error", not "done"
  std::string host = Host("C:\\TEMP\\CIRCLE1.BMP");
  ASSERT_FALSE(host.empty());
  const std::string script = "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('" + host +
                             "'); assert i.size == (800, 600), i.size; assert i.mode == 'P', i.mode\"";
  EXPECT_EQ(std::system(script.c_str()), 0);
  FILE* f = krn::fopen("C:\\PAR\\X.BMP", "rb");
  EXPECT_EQ(f, nullptr);
  if (f) std::fclose(f);
  CloseWindow(w);
}

// A profile recorded while the axes move by other means, drawn whole, moved with the arrows.
TEST_F(CircleTest, TheProfileWindowDrawsBothPathsAndPansWithTheArrowKeys) {
  Plant([](double) { return 0.0; });
  Open();
  Press(654);
  EXPECT_TRUE(dialog->IsProfileRecording());
  WithClock([] {
    g_CNC.Axes().MoveAxis(0, 3000.0, 500.0, 500.0, 60.0, -1, 0);
    while (g_CNC.Axes().IsAxisMoving(0)) std::this_thread::yield();
  });
  WithClock([&] { Press(655); });
  EXPECT_FALSE(dialog->IsProfileRecording());
  EXPECT_GT(dialog->GetRecordEnd(), 500);
  auto* w = new CircleProfileWindow(0, 35, 0, 1, dialog->GetRecordEnd(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
  Pm()->Add(w);
  Run();
  WaitDrawn(w);
  EXPECT_EQ(w->GetSampleCount(), 10000u);
  // From x 0 to 60 on the centre row: pixel columns 400 to 460 of row 282.
  const PegRect path{398, 270, 462, 294};
  const int commanded = CountColor(path, 9), measured = CountColor(path, 87);
  EXPECT_GT(commanded + measured, 40);
  EXPECT_EQ(CountColor(PegRect{498, 270, 562, 294}, 9) + CountColor(PegRect{498, 270, 562, 294}, 87), 0);
  w->Message(PegMessage(gui::MSG_KEY, w, int16_t(gui::KEY_RIGHT)));
  w->Message(PegMessage(gui::MSG_KEY, w, int16_t(gui::KEY_RIGHT)));
  WaitDrawn(w);
  EXPECT_EQ(w->DrawingTransform().GetTranslationX(), 100.0);
  EXPECT_GT(CountColor(PegRect{498, 270, 562, 294}, 9) + CountColor(PegRect{498, 270, 562, 294}, 87), 40);
  EXPECT_EQ(CountColor(PegRect{398, 270, 462, 294}, 9) + CountColor(PegRect{398, 270, 462, 294}, 87), 0);
  CloseWindow(w);
}

// Soft key 7 of the manual axis test: the settings go back only when confirmed.
TEST_F(CircleTest, TheManualTestsSettingsDataKeyEditsItsSettingsOnlyWhenConfirmed) {
  auto* screen = new ManualTestScreen(0, 35, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
  ShowAsCurrent(screen);
  screen->KillTimer(17);
  screen->SetSettings(0.0, 100.0, 0, 0);  // whatever an earlier screen of the session left
  auto edit = [&](bool confirm) {
    Probe probe([&, confirm] {
      auto* d = dynamic_cast<TestCircleDialog*>(FrontWindow());
      ASSERT_NE(d, nullptr);
      d->GetField(TestCircleDialog::kDistance)->DataSet(L"-5");
      d->GetField(TestCircleDialog::kAcceleration)->DataSet(L"12");
      d->GetField(TestCircleDialog::kDwell)->DataSet(L"500");
      if (confirm)
        QueueKey(658);
      else
        d->Message(PegMessage(MSG_CHILD_ESC, d));
    });
    probe.Queue();
    screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(656)));
    Run();
  };
  edit(false);
  EXPECT_EQ(Text(screen->Prompt(5)), L"0.000000");
  EXPECT_EQ(Text(screen->Prompt(3)), L"0");
  edit(true);
  EXPECT_EQ(Text(screen->Prompt(5)), L"-5.000000");
  EXPECT_EQ(Text(screen->Prompt(3)), L"12");
  EXPECT_EQ(Text(screen->Prompt(2)), L"500");
  screen->Message(PegMessage(gui::MSG_CLOSE, screen));
  Run();
}

// The settings confirmed on one manual axis test are there on the next one of the session, the
// circle's too: they were lost when the screen closed.
TEST_F(CircleTest, TheSettingsStayForTheSession) {
  auto open = [&] {
    auto* screen = new ManualTestScreen(0, 35, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
    ShowAsCurrent(screen);
    screen->KillTimer(17);
    return screen;
  };
  ManualTestScreen* screen = open();
  Probe probe([&] {
    auto* d = dynamic_cast<TestCircleDialog*>(FrontWindow());
    ASSERT_NE(d, nullptr);
    d->GetField(TestCircleDialog::kDistance)->DataSet(L"-7");
    d->GetField(TestCircleDialog::kDiameter)->DataSet(L"30");
    d->GetField(TestCircleDialog::kCircleSpeed)->DataSet(L"900");
    QueueKey(658);
  });
  probe.Queue();
  screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(656)));
  Run();
  screen->Message(PegMessage(gui::MSG_CLOSE, screen));
  Run();
  screen = open();
  EXPECT_EQ(Text(screen->Prompt(5)), L"-7.000000");
  EXPECT_EQ(screen->CircleTest().diameter, 30.0);
  EXPECT_EQ(screen->CircleTest().speed, 900.0);
  screen->SetSettings(0.0, 100.0, 0, 0);  // the next tests' session as it starts
  screen->CircleTest() = TestCircleSettings{};
  screen->Message(PegMessage(gui::MSG_CLOSE, screen));
  Run();
}

// The manual axis test closes while its settings are up (the frame's close, a PLC screen
// change), and the settings are then confirmed: they go into the dialog's own copies, not into
// the dead screen (they were written after free), and the dialog ends.
TEST_F(CircleTest, TheSettingsConfirmedAfterTheirScreensCloseWriteNothingIntoIt) {
  auto* screen = new ManualTestScreen(0, 35, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
  ShowAsCurrent(screen);
  screen->KillTimer(17);
  bool shown = false;
  Probe probe([&] {
    auto* d = dynamic_cast<TestCircleDialog*>(FrontWindow());
    ASSERT_NE(d, nullptr);
    shown = true;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, screen));
    d->GetField(TestCircleDialog::kDistance)->DataSet(L"-5");
    d->GetField(TestCircleDialog::kDiameter)->DataSet(L"30");
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, d, int16_t(658)));
  });
  probe.Queue();
  screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(656)));
  Run();
  EXPECT_TRUE(shown);
  EXPECT_EQ(FrontWindow(), Root());
}

// Opened from the dialog's key, as the operator does, over the manual axis test whose table
// refreshes every 20 ms: a repaint of the screen by the kit (here of all of it) draws the
// picture again instead of leaving the window blank.
TEST_F(CircleTest, TheResultPictureIsDrawnAgainAfterTheKitRepaintsTheScreen) {
  Plant([](double) { return 0.01; });
  Open();
  RunCircle();
  const PegRect centre(387, 269, 413, 295);
  std::vector<int> white;
  bool repainted = false;
  Probe* self = nullptr;
  // The look comes again until the drawing thread, at the machine's pace, has drawn the picture;
  // after two minutes it closes the window instead, and the counts below fail.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  Probe look([&] {
    auto* w = dynamic_cast<CircleTestWindow*>(FrontWindow());
    if (w && !w->IsDrawing() && w->DrawnTexts().size() == 7) {
      white.push_back(CountColor(centre, PegColorWhite));
      if (!repainted) {
        repainted = true;
        Pm()->InvalidateArea(Pm()->mReal);
        Pm()->Redraw();
        EXPECT_EQ(CountColor(centre, PegColorWhite), 0);  // painted over
      } else {
        QueueKey(27);
        return;
      }
    }
    if (std::chrono::steady_clock::now() >= guard) {
      QueueKey(27);
      return;
    }
    std::this_thread::yield();
    self->Queue();
  });
  self = &look;
  look.Queue();
  Press(652);
  ASSERT_EQ(white.size(), 2u);
  EXPECT_GT(white[0], 40);
  EXPECT_EQ(white[1], white[0]);
}

}  // namespace
