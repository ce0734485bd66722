// The autotuning settings screen as the main menu opens it, its checks of what is typed and of
// the axis, the tuning screen it opens on the simulated analogue axis X, and the "Report tuning"
// window it opens after a successful run or on the gains in force.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/tuning/AutotuneSettingsScreen.h"
#include "commissioning/tuning/ReportTuningWindow.h"
#include "core/TextLines.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/TuningRig.h"
#include "tests/core/CncProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

enum Row { kAxisRow, kEnable, kBrake, kWait, kLength, kSpeed, kAccel, kAlarm, kKv, kSteady, kTransient };

class AutotuneSettingsTest : public TuningRig {
 protected:
  void SetUp() override {
    TuningRig::SetUp();
    SetGen(gen::MOTION_MODE, 1);
    g_MainFrame.SetAccessLevel(1);
  }
  void TearDown() override {
    Network(0);
    g_MainFrame.SetAccessLevel(0);
    TuningRig::TearDown();
  }
  // The drive network's configuration word (GEN 33) taken with the axes' station words, as the
  // start-up takes them.
  static void Network(uint32_t config) {
    SetGen(gen::MLINK_CONFIG, config);
    g_CNC.ConfigureMLink();
  }
  // Set-up, Parameters, Configuration wizard, "Autotuning".
  AutotuneSettingsScreen* OpenFromMenu() {
    return PressTo<AutotuneSettingsScreen>({659, Soft(8), Soft(3), Soft(5), Soft(5)});
  }
  static void Type(AutotuneSettingsScreen* s, int row, const wchar_t* text) { s->Field(row)->DataSet(text); }
  static bool Red(AutotuneSettingsScreen* s, int row) { return s->Caption(row)->GetColor(0) == 9; }
  static OscilloscopeScreen* Tuning() { return dynamic_cast<OscilloscopeScreen*>(g_MainFrame.GetCurrentScreen()); }
  // Plays the machine until the tuning screen's run has ended and its recording is read out.
  void AwaitRunEnd(OscilloscopeScreen* t) {
    auto ended = [&] {
      Run();
      const int32_t status = t->GetAutotuneStatus();
      return !t->GetRun()->IsRunning() && !t->IsRunning() && (status == 0 || status == -1);
    };
    ASSERT_GE(Pump(ended, 200000, {"AUTOTUNING", "Oscilloscope"}), 0);
    while (t->IsDrawing()) std::this_thread::yield();
    Run();
  }
  // The report window when it comes up: its title and cells are read, then `close` ends it.
  struct ReportSeen {
    std::wstring title, runLine;
    std::wstring calculated[ReportTuningWindow::kRows];
    std::wstring edit[ReportTuningWindow::kRows];
  };
  Probe ReportCloser(ReportSeen& seenReport, int close, const std::function<void(ReportTuningWindow&)>& edit = {}) {
    return Probe([this, &seenReport, close, edit] {
      auto* w = dynamic_cast<ReportTuningWindow*>(FrontWindow());
      if (!w) {
        if (++reportLooks < 100000) return reportProbe->Queue();
        ADD_FAILURE() << "no report window came up";
        return;
      }
      seenReport.title = Text(w->Title());
      if (w->RunLine()) seenReport.runLine = Text(w->RunLine());
      for (int r = 0; r < ReportTuningWindow::kRows; ++r) {
        seenReport.calculated[r] = Text(w->Calculated(r));
        seenReport.edit[r] = Text(w->Edit(r));
      }
      if (edit) edit(*w);
      QueueKey(close);
    });
  }
  Probe* reportProbe = nullptr;
  int reportLooks = 0;
};

TEST_F(AutotuneSettingsTest, TheMenuOpensItOnceWithTheDefaults) {
  AutotuneSettingsScreen* s = OpenFromMenu();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(AutotuneSettingsScreen::GetInstanceCount(), 1);
  EXPECT_EQ(TitleShown(), LS(3375));
  EXPECT_EQ(KeyShown(0), LS(3592));
  EXPECT_EQ(KeyShown(1), LS(3593));
  EXPECT_EQ(KeyShown(2), LS(3594));
  const wchar_t* shown[11] = {L"X", L"1", L"1", L"0", L"10.000000", L"2000", L"0", L"20.000000", L"500",
                              L"0.100000", L"0.500000"};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(Text(s->Field(k)), shown[k]) << k;
  for (int p = 1; p <= 7; ++p) EXPECT_TRUE(s->Phase(p)->IsSelected()) << p;
  EXPECT_EQ(s->Settings().PhaseEnable(PHASE_DRIVE_LOOP), 0);
  EXPECT_EQ(OpenFromMenu(), s);  // the second request shows the same screen
  EXPECT_EQ(AutotuneSettingsScreen::GetInstanceCount(), 1);
  Key(27);
  EXPECT_EQ(AutotuneSettingsScreen::GetInstanceCount(), 0);
}

// The focus starts on the axis field; Tab walks the fields and the phases' boxes in their order,
// from box to box and round again, Shift+Tab back (the focus started on the last field and Tab
// did nothing there).
TEST_F(AutotuneSettingsTest, TheFocusStartsOnTheAxisAndTabWalksEveryField) {
  AutotuneSettingsScreen* s = OpenFromMenu();
  ASSERT_NE(s, nullptr);
  std::vector<PegThing*> order;
  for (int k = 0; k <= kKv; ++k) order.push_back(s->Field(k));
  for (int p = 1; p <= 7; ++p) order.push_back(s->Phase(p));
  order.push_back(s->Field(kSteady));
  order.push_back(s->Field(kTransient));
  EXPECT_EQ(Pm()->GetInputFocus(), order[0]);
  for (size_t k = 1; k <= order.size(); ++k) {
    Key(gui::KEY_TAB);
    EXPECT_EQ(Pm()->GetInputFocus(), order[k % order.size()]) << "Tab " << k;
  }
  for (size_t k = order.size(); k-- > 0;) {
    Key(gui::KEY_TAB, gui::KEY_SHIFT_FLAG);
    EXPECT_EQ(Pm()->GetInputFocus(), order[k]) << "Shift+Tab " << k;
  }
  Key(27);
}

// Wrong values turn their captions red and start nothing; right ones are stored as the table of
// the screen says (the sign of the length kept, the speed's taken off, the gain's from AXIS 20).
TEST_F(AutotuneSettingsTest, TypedValuesAreCheckedAndStored) {
  AutotuneSettingsScreen* s = OpenFromMenu();
  ASSERT_NE(s, nullptr);
  struct Case {
    int row;
    const wchar_t* text;
    bool wrong;
  } cases[] = {{kAxisRow, L"XY", true}, {kAxisRow, L"Q", true}, {kAxisRow, L"Y", false},
               {kEnable, L"0", true},   {kEnable, L"153", true}, {kEnable, L"152", false},
               {kBrake, L"0", false},   {kBrake, L"153", true},  {kAccel, L"-1", true},
               {kAccel, L"0", false},   {kLength, L"0", true},   {kLength, L"-10", false},
               {kSpeed, L"-1500", false}, {kSpeed, L"0", true},  {kKv, L"0", true},
               {kSteady, L"abc", true}, {kTransient, L"-0.2", false}};
  for (const Case& c : cases) {
    const std::wstring before = Text(s->Field(c.row));
    Type(s, c.row, c.text);
    // A text that is no number is also said, with the field's name (it was read as 0).
    const bool number = std::wstring(c.text) != L"abc";
    BoxWatch box;
    box.patience = 3;
    box.Queue();
    EXPECT_EQ(s->ReadSettings(), !c.wrong) << c.row;
    Run();
    EXPECT_EQ(box.text.empty(), number) << c.row;
    EXPECT_EQ(Red(s, c.row), c.wrong) << c.row;
    if (c.wrong) {
      BoxWatch again;
      again.patience = 3;
      again.Queue();
      Key(651);
      Run();
      EXPECT_EQ(OscilloscopeScreen::GetInstanceCount(), 0) << c.row;
    }
    Type(s, c.row, before.c_str());
    EXPECT_TRUE(s->ReadSettings());
    EXPECT_FALSE(Red(s, c.row));
  }
  const AutotuneSettings& r = s->Settings();
  Type(s, kAxisRow, L"Q");
  s->ReadSettings();
  EXPECT_EQ(r.axis, 0);  // no axis bears Q
  Type(s, kAxisRow, L"Y");
  Type(s, kLength, L"-10");
  Type(s, kSpeed, L"-1500");
  Type(s, kKv, L"800");
  Type(s, kTransient, L"-0.2");
  SetAxis(1, axp::PID_GAIN, -1000.0);
  ASSERT_TRUE(s->ReadSettings());
  EXPECT_EQ(r.axis, 1);
  EXPECT_EQ(r.maxLength, -10.0);
  EXPECT_EQ(r.maxSpeed, 1500.0);
  EXPECT_EQ(r.startKv, -800.0);
  EXPECT_EQ(r.maxErrorTransient, 0.2);
  // An emptied field is skipped: the record keeps its value, nothing is marked.
  Type(s, kSpeed, L"");
  EXPECT_TRUE(s->ReadSettings());
  EXPECT_EQ(r.maxSpeed, 1500.0);
}

// The length and the starting gain as the axis X takes them: one move at the tuning speed lasts
// at most a quarter of the recorder's 10000 cycles, the moves from where X stands (to the length
// and to minus its half) keep to its software limits, and the starting gain closes the loop at
// most at a quarter of the cycle's rate (here a speed at full reference that allows 400). Each
// refusal marks its field and says why; nothing opens.
TEST_F(AutotuneSettingsTest, LengthAndStartingGainBeyondWhatTheAxisCanDoAreRefused) {
  AutotuneSettingsScreen* s = OpenFromMenu();
  ASSERT_NE(s, nullptr);
  const double tick = g_CNC.GetTickPeriod() / 1000.0;
  SetAxis(0, axp::SPEED_AT_10V, 0.25 / tick * 32768.0 / 400.0 * 60.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_MINUS, g_CNC.Axes().GetAxisPosition(0) - 4.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_MINUS_ON, 1.0);
  g_CNC.Axes().EnableSoftLimits(1);
  const double longest = 10000.0 * tick / 4.0 * 2000.0 / 60.0;  // the default speed, no ramp
  wchar_t tooLong[32], tooLongText[200];
  std::swprintf(tooLong, 32, L"%.3f", longest + 1.0);
  std::swprintf(tooLongText, 200, L"Maximum length of movement: at most %.3f at this speed, so that one move lasts a "
                L"quarter of the recorder's %.1f s.", longest, 10000.0 * tick);
  struct Case {
    int row;
    const wchar_t* text;
    std::wstring box;  // empty: it is taken
  } cases[] = {
      {kLength, tooLong, tooLongText},
      {kLength, L"10", L"Axis X would travel to -5.000, past its software limit - -4.000: nothing was moved."},
      {kKv, L"401", L"Gain KV starting: at most 400 on axis X; a higher gain closes its loop faster than the "
                    L"real-time cycle can follow."},
      {kKv, L"400", L""},
  };
  Type(s, kLength, L"8");  // within the limit
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Type(s, c.row, c.text);
    if (!c.box.empty()) {
      PressWatched({651});
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].title, LS(1123));
      EXPECT_NE(seen[0].text.find(c.box), std::wstring::npos) << std::string(seen[0].text.begin(), seen[0].text.end());
      EXPECT_TRUE(Red(s, c.row));
      EXPECT_EQ(OscilloscopeScreen::GetInstanceCount(), 0);
      Type(s, c.row, c.row == kLength ? L"8" : L"400");
    } else {
      EXPECT_TRUE(s->ReadSettings());
      EXPECT_TRUE(s->CheckAxisBounds());
    }
  }
  g_CNC.Axes().EnableSoftLimits(0);
}

// An axis that cannot be tuned: a drive-network axis without the control's loop (bit 6 of
// AXIS 89), or one without an analogue set-point. A network word with further bits set (bit 6
// for the long frames) still counts as a drive network.
TEST_F(AutotuneSettingsTest, AxesThatCannotBeTunedAreRefused) {
  AutotuneSettingsScreen* s = OpenFromMenu();
  ASSERT_NE(s, nullptr);
  struct Case {
    uint32_t network;
    const wchar_t* axis;
    double station;
  } cases[] = {{1 | 64, L"X", 1}, {2, L"X", 3}, {0, L"Y", 0}};
  for (const Case& c : cases) {
    SetAxis(0, axp::DRIVE_ADDRESS, c.station);
    Network(c.network);
    Type(s, kAxisRow, c.axis);
    PressWatched({651});
    ASSERT_EQ(seen.size(), 1u) << c.network;
    EXPECT_EQ(seen[0].title, LS(1123));
    EXPECT_EQ(seen[0].text.find(LS(3472)), 0u);
    EXPECT_EQ(OscilloscopeScreen::GetInstanceCount(), 0);
  }
  // With the control's loop and an analogue set-point it is tuned, without the offset phase.
  SetAxis(0, axp::DRIVE_ADDRESS, 1 | 64);
  Network(1 | 64);
  Type(s, kAxisRow, L"X");
  Key(651);
  Network(0);  // the bench's cycle runs on the tick again
  EXPECT_EQ(s->Settings().mlinkAxis, 1);
  EXPECT_EQ(s->Settings().PhaseEnable(PHASE_OFFSET), 0);
  EXPECT_TRUE(s->Phase(PHASE_OFFSET)->IsSelected());
  OscilloscopeScreen* t = Tuning();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetMode(), OscilloscopeScreen::kAutotune);
  ASSERT_GE(Pump([&] { Run(); return t->GetRun()->IsRunning(); }, 1000, {"AUTOTUNING", "Oscilloscope"}), 0);
  Key(650);  // aborts the run
  AwaitRunEnd(t);
  EXPECT_EQ(t->GetAutotuneStatus(), -1);
  // Regression: no report came up after a failed run. Closing the tuning screen brings it up,
  // saying why; its values to write are the gains in force.
  ReportSeen report;
  Probe closer = ReportCloser(report, 27);
  reportProbe = &closer;
  QueueKey(27);
  closer.Queue();
  Run();
  EXPECT_EQ(report.runLine, L"AUTOTUNING: ABORT - stopped by the operator");
  EXPECT_EQ(report.edit[0], L"500");
  EXPECT_EQ(OscilloscopeScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(s->IsTuningOpen());
}

// The road of one autotuning: the settings screen opens the tuning screen, which starts the run
// by itself; the settings screen cannot be closed meanwhile; closing the tuning screen after the
// run's success brings up "Report tuning" on the results.
TEST_F(AutotuneSettingsTest, ASuccessfulRunEndsInTheReportOfItsResults) {
  AutotuneSettingsScreen* s = OpenFromMenu();
  ASSERT_NE(s, nullptr);
  for (int p = 1; p <= 7; ++p) s->Phase(p)->SetSelected(p == PHASE_AXIS_IN_PHASE);
  Type(s, kAccel, L"500");
  MachineOn();
  Key(651);
  OscilloscopeScreen* t = Tuning();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(s->IsTuningOpen());
  s->Message(PegMessage(gui::MSG_KEY, s, 27));  // ignored while its tuning screen exists
  Run();
  EXPECT_EQ(AutotuneSettingsScreen::GetInstanceCount(), 1);
  ASSERT_GE(Pump([&] { Run(); return t->GetRun()->IsRunning(); }, 1000, {"AUTOTUNING", "Oscilloscope"}), 0);
  AwaitRunEnd(t);
  ASSERT_EQ(t->GetAutotuneStatus(), 0);
  EXPECT_GT(CountColor(PegRect(0, 45, 400, 60), 82), 0) << "AUTOTUNING: END SUCCESSFULLY";
  EXPECT_EQ(s->Settings().results[TUNE_FEEDBACK_SCALE], 4.0);
  ReportSeen report;
  Probe closer = ReportCloser(report, 27);
  reportProbe = &closer;
  QueueKey(27);  // the tuning screen goes, the report comes
  closer.Queue();
  Run();
  EXPECT_EQ(report.title, L"Report tuning - Axis X");
  EXPECT_EQ(report.runLine, L"AUTOTUNING: END SUCCESSFULLY");
  EXPECT_EQ(report.calculated[0], L"500");  // KV: phase 3 did not run, the gain in force
  EXPECT_FALSE(s->IsTuningOpen());
  Key(27);
  EXPECT_EQ(AutotuneSettingsScreen::GetInstanceCount(), 0);
}

// "Modify|Pid|Gain": the report window on the gains the axis has now; Esc writes nothing.
TEST_F(AutotuneSettingsTest, TheGainsInForceOpenInTheReport) {
  AutotuneSettingsScreen* s = OpenFromMenu();
  ASSERT_NE(s, nullptr);
  SetAxis(0, axp::PID_GAIN, 640.0);
  SetAxis(0, axp::FEED_FORWARD, 37.5);
  ReportSeen report;
  Probe closer = ReportCloser(report, 27, [](ReportTuningWindow& w) { w.Edit(0)->DataSet(L"1"); });
  reportProbe = &closer;
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 652));
  closer.Queue();
  Run();
  EXPECT_EQ(report.title, L"Report tuning - Axis X");
  EXPECT_EQ(report.calculated[0], L"640");
  EXPECT_EQ(report.calculated[4], L"37.500000");
  EXPECT_EQ(report.runLine, L"");  // no run: no line
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, axp::PID_GAIN), 640.0);  // Esc: untouched
  Type(s, kAxisRow, L"XY");
  Key(652);
  EXPECT_TRUE(Red(s, kAxisRow));
}

class ReportWindowTest : public TuningRig {
 protected:
  void SetUp() override {
    TuningRig::SetUp();
    double* r = settings.results;
    const double values[TUNE_RESULTS] = {1234.6, 10, 2, 3, 37.5, 1.25, 70, 3.5, -4, 15};
    for (int k = 0; k < TUNE_RESULTS; ++k) r[k] = values[k];
  }
  // Runs the window modally; `act` sees it first, `key` ends it.
  int RunWindow(const std::function<void(ReportTuningWindow&)>& act, int key) {
    auto* w = new ReportTuningWindow(100, 100, &settings, EngineCommissioning());
    Pm()->Add(w);
    Probe probe([&] {
      act(*w);
      QueueKey(key);
    });
    probe.Queue();
    watcher.Queue();
    return w->Execute();
  }
  std::string AxisFileLine(int n) {
    const std::string bytes = Bytes("C:\\PAR\\0AXEPAR.TXT");
    char key[8];
    std::snprintf(key, sizeof key, "%03d = ", n);
    const size_t at = bytes.find(std::string("\n") + key);
    if (at == std::string::npos) return {};
    const size_t end = bytes.find_first_of("\r\n", at + 1);
    return bytes.substr(at + 1, end - at - 1);
  }
  AutotuneSettings settings;
};

TEST_F(ReportWindowTest, TheCalculatedValuesAreShownAndWrittenWithTheOperatorsChange) {
  SetAxis(0, axp::PID_GAIN, 500.0);
  RunWindow([&](ReportTuningWindow& w) {
    EXPECT_EQ(Text(w.Title()), L"Report tuning - Axis X");
    EXPECT_EQ(Text(w.Previous(0)), L"500");
    EXPECT_EQ(Text(w.Calculated(0)), L"1235");
    EXPECT_EQ(Text(w.Calculated(4)), L"37.500000");
    EXPECT_EQ(Text(w.Edit(0)), L"1235");
    for (int k = 1; k < 8; ++k) EXPECT_EQ(KeyShown(k), L"");
    EXPECT_EQ(KeyShown(0), LS(3470));
    w.Edit(0)->DataSet(L"900");
    w.Edit(2)->DataSet(L"");  // an emptied field writes 0
  }, 650);
  struct Expect {
    int param;
    double value;
  } written[] = {{20, 900}, {21, 10}, {22, 0}, {23, 3}, {24, 37.5}, {65, 1.25}, {66, 70}, {17, 3.5}, {25, -4}, {52, 15}};
  for (const Expect& e : written) {
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, e.param), e.value) << e.param;
    // Saved as the parameter files write a value: whole numbers plain, others exactly.
    char line[64];
    if (e.value == std::trunc(e.value))
      std::snprintf(line, sizeof line, "%03d = %ld", e.param, static_cast<long>(e.value));
    else
      std::snprintf(line, sizeof line, "%03d = %s", e.param, ExactValueText(e.value).c_str());
    EXPECT_EQ(AxisFileLine(e.param), line);
  }
  EXPECT_EQ(Setting(axs::PID_GAIN), 900.0);  // applied
  EXPECT_EQ(Setting(axs::OUTPUT_OFFSET), 15.0);
  // The box says what was saved (the save said nothing).
  bool said = false;
  for (const Seen& x : seen)
    said |= x.text == LS(4091) + L" axis X, KV 900, KD 10, KI 0, KIL 3, FFV 37.5, FFA 1.25, FFJ 70, Error 3.5, scale -4, offset 15";
  EXPECT_TRUE(said);
}

// After a run the line below the table says how it ended, and for a failure what ended it; after
// a failure the values to write start as those in force, so that a confirm changes nothing.
TEST_F(ReportWindowTest, AfterAFailedRunTheLineSaysWhyAndTheGainsInForceAreOffered) {
  SetAxis(0, axp::PID_GAIN, 500.0);
  const struct {
    int32_t end, phase, cause;
    const wchar_t* line;
    const wchar_t* kv;  // in the Update column
  } cases[] = {
      {1, 7, TUNE_END_PHASE, L"AUTOTUNING: END SUCCESSFULLY", L"1235"},
      {-102, 3, TUNE_END_PHASE, L"AUTOTUNING: ERROR MAX SPEED - phase: Gain KV (proportional)", L"500"},
      {-100, 4, TUNE_END_ABORT, L"AUTOTUNING: ABORT - stopped by the operator", L"500"},
      {-101, 7, TUNE_END_PHASE, L"AUTOTUNING: OVERSHOOT ERROR - phase: Gain KD (derivative)", L"500"},
  };
  for (const auto& c : cases) {
    settings.runEnd = c.end;
    settings.runEndPhase = c.phase;
    settings.runEndCause = c.cause;
    RunWindow([&](ReportTuningWindow& w) {
      ASSERT_NE(w.RunLine(), nullptr);
      EXPECT_EQ(Text(w.RunLine()), c.line);
      EXPECT_EQ(w.RunLine()->GetColor(2), c.end == 1 ? 82 : PegColorRed);
      EXPECT_EQ(Text(w.Edit(0)), c.kv);
      EXPECT_EQ(Text(w.Calculated(0)), L"1235");
    }, 27);
  }
  // An emergency ended it: the alarm on show is named.
  g_MainFrame.ShowAlarmText(L"C: A011 - Following Error");
  Run();
  settings.runEnd = -100;
  settings.runEndCause = TUNE_END_EMERGENCY;
  RunWindow([&](ReportTuningWindow& w) {
    EXPECT_EQ(Text(w.RunLine()), L"AUTOTUNING: ABORT - emergency: C: A011 - Following Error");
  }, 27);
  settings.runEnd = 0;  // the gains in force, no run: the window as it was
  RunWindow([&](ReportTuningWindow& w) {
    EXPECT_EQ(w.RunLine(), nullptr);
    EXPECT_EQ(w.mReal.Height(), 315);
  }, 27);
}

TEST_F(ReportWindowTest, EscWritesNothingAndAFailedSaveIsReported) {
  SetAxis(0, axp::PID_GAIN, 500.0);
  for (int close : {27, int(MSG_CHILD_ESC)}) {
    auto* w = new ReportTuningWindow(100, 100, &settings, EngineCommissioning());
    Pm()->Add(w);
    if (close == 27)
      QueueKey(27);
    else
      PegThing::MessageQueue()->Push(PegMessage(MSG_CHILD_ESC, w));
    w->Execute();
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, axp::PID_GAIN), 500.0);
    EXPECT_EQ(Bytes("C:\\PAR\\0AXEPAR.TXT"), "");
  }
  krn::SetFreeSpaceOverride('C', 0);
  RunWindow([](ReportTuningWindow&) {}, 658);
  krn::SetFreeSpaceOverride('C', -1);
  bool box = false;
  for (const Seen& x : seen) box |= x.title == LS(1098) && x.text.find(LS(482)) == 0;
  EXPECT_TRUE(box) << "File saving failed!";
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, axp::PID_GAIN), 1235.0);  // stored and applied all the same
  EXPECT_EQ(Setting(axs::PID_GAIN), 1235.0);
}

}  // namespace
