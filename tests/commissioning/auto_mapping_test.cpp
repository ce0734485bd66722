// The automatic screw mapping against the simulated linear scale: axis 0 moves on the bench, the
// scale on its slide (the screw's known pitch error) is read on encoder input 5, the acquisition
// axis. The "Mapping Screw" thread runs while a clock keeps pace with it; the window's keys and
// timer come from the test's thread, as the GUI's would.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commissioning/mapping/AutoMappingScreen.h"
#include "commissioning/mapping/MappingTraceViewer.h"
#include "commissioning/mapping/ScrewMappingTableScreen.h"
#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "platform/gui/PegPresentationManager.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/BenchScreenFixture.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/widgets/ChoiceItems.h"
#include "tests/ui/program/DialogScript.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "ui/widgets/EditField.h"

namespace {

constexpr int kScaleAxis = 5;

class AutoMapping : public BenchScreenFixture<BenchAxes::kReady> {
 protected:
  void SetUpBench() override {
    for (int a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 17, 1e6);
    bench.Follow(0);
    g_CNC.SetParam(PAR_AXIS, 0, 58, 12000.0);  // fast enough for the short passes
    g_CNC.ApplyAxisParams(0);
    hw::SimScaleSettings s;
    s.encoder = kScaleAxis;
    s.countsPerUnit = 1000.0;
    s.leadError = 0.0001;  // 0.1 mm per metre
    s.waveError = 0.004;   // and 4 µm over a screw turn of 40 mm
    s.wavePeriod = 40.0;
    bench.FitScale(0, s);
    bench.Install();
    WithClock([] { g_CNC.Axes().PresetAxisPosition(0, 0.0); });
    start = g_CNC.Axes().GetAxisPosition(0);
  }
  void TearDown() override {
    if (window) {
      window->Message(PegMessage(gui::MSG_CLOSE, window));
      Run();
    }
    bench.Remove();
    ScreenFixture::TearDown();
  }
  void Open() {
    window = new AutoMappingScreen(150, 70, 0, EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
    window->SetResultList(&result);
    Pm()->Add(window);
    Run();
    window->KillTimer(33);
  }
  void Set(AutoMappingScreen::Field f, const wchar_t* text) { window->GetField(f)->DataSet(text); }
  // Opened, with the fields' texts typed in.
  void Open(std::initializer_list<std::pair<AutoMappingScreen::Field, const wchar_t*>> fields) {
    Open();
    for (const auto& [f, text] : fields) Set(f, text);
  }
  void Press(int code) {
    window->Message(PegMessage(gui::MSG_KEY, window, int16_t(code)));
    Run();
  }
  void Timer() {
    window->Message(PegMessage(gui::MSG_TIMER, window));
    Run();
  }
  // Starts the run and lets the machine's time go until it ends (or `until` holds first);
  // `endBoxes`, when given, answers and keeps the boxes the window shows at the end.
  void RunMapping(const std::function<bool()>& until = {}, Dialogs* endBoxes = nullptr) {
    PacedClock clock({"Mapping Screw"});
    Press(650);
    // The host's time only guards against a run that never ends.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (window->IsRunning() && std::chrono::steady_clock::now() < guard) {
      if (until && until()) return;
      std::this_thread::yield();
    }
    ASSERT_FALSE(window->IsRunning());
    if (endBoxes) endBoxes->Arm();
    Timer();  // the window sees the end
  }
  std::vector<PitchErrorPoint> File(const std::string& path) {
    std::vector<PitchErrorPoint> points;
    EXPECT_TRUE(LoadPitchErrorFile(path, &points)) << path;
    return points;
  }
  size_t Lines(const std::string& path) {
    std::istringstream in(Bytes(path.c_str()));
    size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  // The error the pass should see at a point, computed here from the scale's pitch error alone.
  double Planted(double passStart, double at) { return bench.scale.ErrorAt(at) - bench.scale.ErrorAt(passStart); }

  CommissioningBench bench;
  AutoMappingScreen* window = nullptr;
  std::vector<PitchErrorPoint> result;
  double start = 0.0;
};

// The live "Err" is the error the scale measures, not its count: the scale stood 53.397 mm into
// its 16-bit count when the control started (its first reading above three quarters of the
// counter reads 53397 - 65536 counts), and the window shows 0 until the axis moves, then the error
// of the pass at each point. The fault: it showed the scale's position, -12.139 at the start.
TEST_F(AutoMapping, TheLiveErrorIsTheScalesErrorNotItsCount) {
  bool stood = false;
  WithClock([&] {
    ASSERT_EQ(g_CNC.Axes().MoveAxis(0, 6000.0, 250.0, 250.0, start + 53.397, -1, 0), 1);
    stood = WaitOnHost([] { return std::fabs(CommissioningBench::MachinePosition(0) - 53.397) < 1e-4; }, 60);
  });
  ASSERT_TRUE(stood) << CommissioningBench::MachinePosition(0);
  {
    krn::SchedulerGuard rt;
    CncProbe::Encoder()[kScaleAxis] = EncoderState{};  // the count starts here, as at power-on
  }
  krn::AdvanceTicks(2);
  start = g_CNC.Axes().GetAxisPosition(0);
  Open({{AutoMappingScreen::kScaleAxis, L"5"}, {AutoMappingScreen::kLength, L"150"}});
  ASSERT_TRUE(window->ReadSettings());
  const double count = 53.397 + bench.scale.ErrorAt(53.397) - 65.536;
  EXPECT_NEAR(window->ReadScalePosition(kScaleAxis), count, 0.0011);  // the count
  Timer();
  EXPECT_EQ(Text(window->GetLiveError()), L"0.000000");
  RunMapping();
  const std::vector<PitchErrorPoint> p = File("C:\\TEMP\\0AXEPERR0P.TXT");
  ASSERT_EQ(p.size(), 4u);
  Timer();  // the axis stands at the pass's last point
  EXPECT_NEAR(std::stod(Text(window->GetLiveError())), p.back().error, 0.0011);
  EXPECT_GT(std::fabs(p.back().error), 0.005);
}

// The 500 mm pass crosses seven wraps of the scale's 16-bit counter (one every 65.536 mm): every
// point reads the planted error within the scale's micrometre.
TEST_F(AutoMapping, TheDefaultsMapTenStepsOfFiftyIntoTheP0FileWithThePlantedErrors) {
  Open();
  EXPECT_EQ(Text(window->GetField(AutoMappingScreen::kStep)), L"50.000000");
  EXPECT_EQ(Text(window->GetField(AutoMappingScreen::kLength)), L"500.000000");
  EXPECT_EQ(Text(window->GetField(AutoMappingScreen::kAcceleration)), L"250");
  EXPECT_EQ(Text(window->GetField(AutoMappingScreen::kTests)), L"1");
  Set(AutoMappingScreen::kScaleAxis, L"5");
  RunMapping();
  const std::vector<PitchErrorPoint> p = File("C:\\TEMP\\0AXEPERR0P.TXT");
  ASSERT_EQ(Lines("C:\\TEMP\\0AXEPERR0P.TXT"), 11u);
  ASSERT_EQ(p.size(), 11u);
  EXPECT_EQ(Bytes("C:\\TEMP\\0AXEPERR0P.TXT").substr(0, 18), "0.000000;0.000000\n");
  for (size_t k = 0; k < p.size(); ++k) {
    EXPECT_DOUBLE_EQ(p[k].position, start + 50.0 * k) << k;
    EXPECT_NEAR(p[k].error, Planted(start, p[k].position), 0.0011) << k;
  }
  EXPECT_GT(std::fabs(p[5].error), 0.01);  // the error is there to be seen
  EXPECT_EQ(result.size(), 11u);
  const MappingRunInfo info = window->GetRunInfo();
  EXPECT_EQ(info.testCount, 1);
  EXPECT_EQ(info.completed, 1);
  EXPECT_EQ(window->GetProgress(), 100);
}

TEST_F(AutoMapping, ANegativeStepMapsDownwardsIntoTheNFile) {
  Open({{AutoMappingScreen::kStep, L"-50"},
        {AutoMappingScreen::kDwell, L"0.05"},
        {AutoMappingScreen::kSpeed, L"6000"},
        {AutoMappingScreen::kScaleAxis, L"5"}});
  double highest = start;
  RunMapping([&] {
    highest = std::max(highest, CommissioningBench::MachinePosition(0));
    return false;
  });
  EXPECT_NEAR(highest, start + 5.0, 1e-6);  // the pre-position, so that the start comes downwards
  const std::vector<PitchErrorPoint> p = File("C:\\TEMP\\0AXEPERR0N.TXT");
  ASSERT_EQ(p.size(), 11u);
  EXPECT_DOUBLE_EQ(p.back().position, start - 500.0);
  for (const PitchErrorPoint& q : p) EXPECT_NEAR(q.error, Planted(start, q.position), 0.0011) << q.position;
  FILE* f = krn::fopen("C:\\TEMP\\0AXEPERR0P.TXT", "r");
  EXPECT_EQ(f, nullptr);
  if (f) std::fclose(f);
}

TEST_F(AutoMapping, ABidirectionalTestMeasuresThereAndBackWithAShortLastStep) {
  Open({{AutoMappingScreen::kLength, L"120"},
        {AutoMappingScreen::kDwell, L"0.05"},
        {AutoMappingScreen::kSpeed, L"6000"},
        {AutoMappingScreen::kScaleAxis, L"5"}});
  window->Bidirectional()->SetSelected(true);
  RunMapping();
  const std::vector<PitchErrorPoint> forward = File("C:\\TEMP\\0AXEPERR0P.TXT");
  const std::vector<PitchErrorPoint> back = File("C:\\TEMP\\0AXEPERR0N.TXT");
  ASSERT_EQ(forward.size(), 4u);
  ASSERT_EQ(back.size(), 4u);
  const double expectedForward[] = {0.0, 50.0, 100.0, 120.0}, expectedBack[] = {120.0, 70.0, 20.0, 0.0};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(forward[k].position, start + expectedForward[k]) << k;
    EXPECT_DOUBLE_EQ(back[k].position, start + expectedBack[k]) << k;
    EXPECT_NEAR(forward[k].error, Planted(start, forward[k].position), 0.0011) << k;
    EXPECT_NEAR(back[k].error, Planted(start + 120.0, back[k].position), 0.0011) << k;
  }
  EXPECT_EQ(back[0].error, 0.0);
}

// Regression: Tab and Enter walked the fields upwards, from the step to the check box.
TEST_F(AutoMapping, TabAndEnterGoDownTheFields) {
  Open();
  Pm()->SetFocus(window->GetField(AutoMappingScreen::kStep));
  Key(gui::KEY_TAB);
  EXPECT_EQ(Pm()->GetInputFocus(), window->GetField(AutoMappingScreen::kLength));
  Key(gui::KEY_ENTER);
  EXPECT_EQ(Pm()->GetInputFocus(), window->GetField(AutoMappingScreen::kSpeed));
  Pm()->SetFocus(window->GetField(AutoMappingScreen::kTests));
  Key(gui::KEY_TAB);
  EXPECT_EQ(Pm()->GetInputFocus(), window->Bidirectional());
}

// Wrong fields (the numeric-entry rule's refusals, and the screen's own checks) colour their
// captions and start nothing; the values are kept.
TEST_F(AutoMapping, AWrongFieldTurnsItsCaptionRedAndStartsNothing) {
  Open({{AutoMappingScreen::kScaleAxis, L"5"}});
  struct Case {
    AutoMappingScreen::Field field;
    const wchar_t* text;
    bool noNumber = false;  // the rule refuses it: a box says so
  };
  const Case cases[] = {{AutoMappingScreen::kTests, L"0"},     {AutoMappingScreen::kTests, L"6"},
                        {AutoMappingScreen::kScaleAxis, L"8"}, {AutoMappingScreen::kLength, L"0"},
                        {AutoMappingScreen::kDwell, L"0"},     {AutoMappingScreen::kSpeed, L""},
                        {AutoMappingScreen::kStep, L"abc", true},
                        // Regression: read leniently, these were 50 and 2 tests and started a run.
                        {AutoMappingScreen::kStep, L"50x", true}, {AutoMappingScreen::kTests, L"2.5", true}};
  for (const Case& c : cases) {
    const std::wstring kept = Text(window->GetField(c.field));
    Set(c.field, c.text);
    // A text that is no number is also said (regression: "abc" was read as 0).
    BoxWatch box;
    box.patience = 5;
    box.Queue();
    Press(650);
    EXPECT_EQ(box.text.empty(), !c.noNumber) << c.text;
    EXPECT_FALSE(window->IsRunning()) << c.text;
    EXPECT_EQ(window->GetCaption(c.field)->GetColor(0), 9) << c.text;
    EXPECT_EQ(window->GetCaption(AutoMappingScreen::kResolution)->GetColor(0), 82) << c.text;
    Set(c.field, kept.c_str());
  }
  Press(650);  // all valid again: it starts (and is stopped at once)
  EXPECT_TRUE(window->IsRunning());
  for (int f = 0; f < AutoMappingScreen::kFields; ++f)
    EXPECT_EQ(window->GetCaption(AutoMappingScreen::Field(f))->GetColor(0), 82) << f;
  Press(650);
  WithClock([&] {
    while (window->IsRunning()) std::this_thread::yield();
  });
}

TEST_F(AutoMapping, AStopDuringTheThirdStepKeepsTheStartAndTwoPointsAndCountsNoTest) {
  Open({{AutoMappingScreen::kDwell, L"0.05"}, {AutoMappingScreen::kScaleAxis, L"5"}});
  // Two steps measured (progress 20 of 500) and the third under way; the result list itself is
  // the thread's until the run ends.
  RunMapping([&] {
    if (window->GetProgress() == 20 && g_CNC.Axes().IsAxisMoving(0)) {
      Press(650);  // the stop request
      return true;
    }
    return false;
  });
  WithClock([&] {
    while (window->IsRunning()) std::this_thread::yield();
  });
  Timer();
  EXPECT_EQ(File("C:\\TEMP\\0AXEPERR0P.TXT").size(), 3u);
  const MappingRunInfo info = window->GetRunInfo();
  EXPECT_EQ(info.testCount, 0);
  EXPECT_EQ(info.completed, 0);
  EXPECT_FALSE(g_CNC.Axes().IsAxisMoving(0));
}

// Esc during a run is its stop: the axis stops at once, short of the point after the one it
// was moving to (the stop ramps down, so a stop near that point may still reach it), and the
// window closes by itself when its timer sees the run's end (no key waits out the run).
TEST_F(AutoMapping, EscDuringARunStopsItAndTheWindowClosesAtItsEnd) {
  Open({{AutoMappingScreen::kDwell, L"0.05"}, {AutoMappingScreen::kScaleAxis, L"5"}});
  PegPresentationManager::Watch alive(window);
  double heading = 0.0;  // the point the axis moves to when Esc comes (the steps are 50)
  RunMapping([&] {
    if (window->GetProgress() == 20 && g_CNC.Axes().IsAxisMoving(0)) {
      heading = start + 50.0 * std::ceil((g_CNC.Axes().GetAxisPosition(0) - start) / 50.0 + 1e-9);
      window->Message(PegMessage(MSG_CHILD_ESC, window));
      return true;
    }
    return false;
  });
  WithClock([&] {
    while (window->IsRunning()) std::this_thread::yield();
  });
  ASSERT_NE(alive.Get(), nullptr);  // it waited for the run
  Timer();
  EXPECT_EQ(alive.Get(), nullptr);
  window = nullptr;
  EXPECT_FALSE(g_CNC.Axes().IsAxisMoving(0));
  EXPECT_LE(g_CNC.Axes().GetAxisPosition(0), heading + 1e-6);
  EXPECT_LT(g_CNC.Axes().GetAxisPosition(0), start + 500.0);
}

// The whole path from where the axis stands (5 before the start, the length, 5 past its end
// both ways) is checked against the software limits before it moves: one past a limit is
// refused with the axis and the limit, nothing moves and no file is written; one inside runs.
TEST_F(AutoMapping, APathPastASoftwareLimitIsRefusedBeforeItMovesAndOneInsideRuns) {
  g_CNC.Axes().EnableSoftLimits(1);
  struct Case {
    int32_t enable, limitId;
    double limit;  // from the start
    const wchar_t *length, *bidirectional;
    double reach;  // from the start; 0: it runs
  };
  const Case cases[] = {{52, 54, 120.0, L"500", L"0", 500.0}, {53, 55, -3.0, L"100", L"0", -5.0},
                        {52, 54, 102.0, L"100", L"1", 105.0}, {52, 54, 100.0, L"100", L"0", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    for (int32_t id : {52, 53}) g_CNC.Axes().SetAxisParam(0, id, 0.0);
    g_CNC.Axes().SetAxisParam(0, c.limitId, start + c.limit);
    g_CNC.Axes().SetAxisParam(0, c.enable, 1.0);
    Open({{AutoMappingScreen::kDwell, L"0.05"},
          {AutoMappingScreen::kSpeed, L"6000"},
          {AutoMappingScreen::kLength, c.length},
          {AutoMappingScreen::kScaleAxis, L"5"}});
    if (c.bidirectional[0] == L'1') window->Bidirectional()->SetSelected(true);
    Dialogs dialogs;
    dialogs.Arm();
    RunMapping();
    FILE* f = krn::fopen("C:\\TEMP\\0AXEPERR0P.TXT", "r");
    if (c.reach != 0.0) {
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      wchar_t text[200];
      std::swprintf(text, 200, L" Axis X would travel to %.3f, past its software limit %ls %.3f: nothing was moved.",
                    start + c.reach, c.reach > 0 ? L"+" : L"-", start + c.limit);
      EXPECT_EQ(dialogs.boxes[0], LS(651) + text);
      EXPECT_EQ(f, nullptr);
      EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(0), start, 1e-9);
    } else {
      EXPECT_TRUE(dialogs.boxes.empty());
      EXPECT_NE(f, nullptr);
      EXPECT_EQ(window->GetRunInfo().completed, 1);
      if (f) {
        EXPECT_EQ(File("C:\\TEMP\\0AXEPERR0P.TXT").size(), 3u);
      }
    }
    if (f) std::fclose(f);
    window->Message(PegMessage(gui::MSG_CLOSE, window));
    Run();
    window = nullptr;
  }
  g_CNC.Axes().EnableSoftLimits(0);
}

TEST_F(AutoMapping, AResultFileThatCannotBeWrittenIsToldAndTheRunCountsAsNotCompleted) {
  CreateDirectoryA("C:\\TEMP\\0AXEPERR0P.TXT", nullptr);  // a folder where the file would go
  Open({{AutoMappingScreen::kLength, L"100"},
        {AutoMappingScreen::kDwell, L"0.05"},
        {AutoMappingScreen::kScaleAxis, L"5"}});
  window->Bidirectional()->SetSelected(true);
  Dialogs dialogs;
  ASSERT_NO_FATAL_FAILURE(RunMapping({}, &dialogs));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(1125) + L" ");
  const MappingRunInfo info = window->GetRunInfo();
  EXPECT_EQ(info.completed, 0);
  EXPECT_EQ(info.testCount, 0);
  FILE* f = krn::fopen("C:\\TEMP\\0AXEPERR0N.TXT", "r");  // the run went no further
  EXPECT_EQ(f, nullptr);
  if (f) std::fclose(f);
}

// Regression: through an acquisition axis that reads no scale the mapping offered, without a word,
// a table of errors the size of the travel (0, -50, -100, ...). The run stops at its first step,
// says so, writes no result file, and OK leaves the table as it was.
TEST_F(AutoMapping, AScaleThatCountsNothingStopsTheRunSaysSoAndLeavesTheTable) {
  g_CNC.Plc().SetFlagBit(1, 0, 1);  // the axes are referenced
  const std::vector<PitchErrorPoint> kept = {{0.0, 0.0}, {100.0, 0.002}};
  ASSERT_EQ(WritePitchErrorFile("C:\\PAR\\0AXEPERR.TXT", kept), PitchFileResult::kWritten);
  uint8_t flag = 1;
  auto* table = new ScrewMappingTableScreen(0, 35, 0, &flag, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
  ShowAsCurrent(table);
  table->KillTimer(34);
  ASSERT_EQ(table->Points().size(), 2u);
  Dialogs dialogs;
  bool started = false, told = false;
  Probe drive([&] {
    auto* w = dynamic_cast<AutoMappingScreen*>(FrontWindow());
    if (!w) {  // the box is in front: the dialogs rig answers it
      if (!told) {  // the window's own timer told the end before this look did
        told = true;
        dialogs.Arm();
      }
      drive.Queue();
      return;
    }
    if (!started) {
      started = true;
      w->GetField(AutoMappingScreen::kDwell)->DataSet(L"0.05");
      w->GetField(AutoMappingScreen::kSpeed)->DataSet(L"6000");
      w->GetField(AutoMappingScreen::kScaleAxis)->DataSet(L"4");  // no scale on its encoder
      w->Message(PegMessage(gui::MSG_KEY, w, int16_t(650)));
    }
    if (w->IsRunning()) {
      drive.Queue();
      return;
    }
    if (!told) {
      told = true;
      dialogs.Arm();
      w->Message(PegMessage(gui::MSG_TIMER, w));
      drive.Queue();
      return;
    }
    EXPECT_EQ(w->GetRunInfo().completed, 0);
    QueueKey(658);
  });
  {
    PacedClock clock({"Mapping Screw"});
    drive.Queue();
    table->Message(PegMessage(gui::MSG_KEY, table, int16_t(656)));
    Run();
  }
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find(L"The linear scale counted nothing: axis 4 reads no scale"), std::wstring::npos)
      << std::string(dialogs.boxes[0].begin(), dialogs.boxes[0].end());
  FILE* f = krn::fopen("C:\\TEMP\\0AXEPERR0P.TXT", "r");
  EXPECT_EQ(f, nullptr);
  if (f) std::fclose(f);
  ASSERT_EQ(table->Points().size(), kept.size());
  EXPECT_DOUBLE_EQ(table->Points()[1].error, 0.002);
  // It stopped at its first step, not at the end of the length.
  EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(0), start + 50.0, 0.01);
  table->Message(PegMessage(gui::MSG_CLOSE, table));
  Run();
}

// A scale that stops counting in the middle of a pass keeps the points measured before it: the
// pass's file holds them, the result list hands them on, and the box says where it stopped.
TEST_F(AutoMapping, AScaleThatStopsCountingKeepsThePointsMeasuredBefore) {
  bench.StallScaleFrom(start + 120.0);  // after the points at 50 and 100
  Open({{AutoMappingScreen::kDwell, L"0.05"}, {AutoMappingScreen::kScaleAxis, L"5"}});
  Dialogs dialogs;
  ASSERT_NO_FATAL_FAILURE(RunMapping({}, &dialogs));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find(L"The linear scale stopped counting at"), std::wstring::npos)
      << std::string(dialogs.boxes[0].begin(), dialogs.boxes[0].end());
  EXPECT_NE(dialogs.boxes[0].find(L"at 150.000 (axis 5). The 3 points"), std::wstring::npos);
  const std::vector<PitchErrorPoint> p = File("C:\\TEMP\\0AXEPERR0P.TXT");
  ASSERT_EQ(p.size(), 3u);
  for (const PitchErrorPoint& q : p) EXPECT_NEAR(q.error, Planted(start, q.position), 0.0011);
  EXPECT_EQ(result.size(), 3u);
  EXPECT_EQ(window->GetRunInfo().completed, 0);
}

// Through the table screen, as the operator runs it: three bidirectional tests, and OK hands
// the last pass, 2N, over to the table.
TEST_F(AutoMapping, ThreeBidirectionalTestsHandThePointsOfTheLastReturnPassToTheTable) {
  g_CNC.Plc().SetFlagBit(1, 0, 1);  // the axes are referenced
  uint8_t flag = 1;
  auto* table = new ScrewMappingTableScreen(0, 35, 0, &flag, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
  ShowAsCurrent(table);
  table->KillTimer(34);
  bool started = false;
  Probe drive([&] {
    auto* w = dynamic_cast<AutoMappingScreen*>(FrontWindow());
    ASSERT_NE(w, nullptr);
    if (!started) {
      started = true;
      w->GetField(AutoMappingScreen::kLength)->DataSet(L"100");
      w->GetField(AutoMappingScreen::kDwell)->DataSet(L"0.05");
      w->GetField(AutoMappingScreen::kSpeed)->DataSet(L"6000");
      w->GetField(AutoMappingScreen::kScaleAxis)->DataSet(L"5");
      w->GetField(AutoMappingScreen::kTests)->DataSet(L"3");
      w->Bidirectional()->SetSelected(true);
      w->Message(PegMessage(gui::MSG_KEY, w, int16_t(650)));
    }
    if (w->IsRunning()) {
      drive.Queue();
      return;
    }
    w->Message(PegMessage(gui::MSG_TIMER, w));
    QueueKey(658);
  });
  {
    PacedClock clock({"Mapping Screw"});
    drive.Queue();
    table->Message(PegMessage(gui::MSG_KEY, table, int16_t(656)));
    Run();
  }
  for (const char* name : {"0P", "0N", "1P", "1N", "2P", "2N"})
    EXPECT_EQ(File(std::string("C:\\TEMP\\0AXEPERR") + name + ".TXT").size(), 3u) << name;
  const std::vector<PitchErrorPoint> last = File("C:\\TEMP\\0AXEPERR2N.TXT");
  ASSERT_EQ(table->Points().size(), last.size());
  for (size_t k = 0; k < last.size(); ++k) {
    EXPECT_DOUBLE_EQ(table->Points()[k].position, last[k].position) << k;
    EXPECT_NEAR(table->Points()[k].error, last[k].error, 1e-6) << k;
  }
  EXPECT_DOUBLE_EQ(last.front().position, start + 100.0);
  table->Message(PegMessage(gui::MSG_CLOSE, table));
  Run();
}

}  // namespace
