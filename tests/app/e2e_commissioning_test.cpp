// The commissioning tools of the drives and the spindle on the running machine, as the shipped
// files set it up, driven through their screens' keys: the drive parameters read from the drive,
// filed, read back from the file and written into the drive; the spindle warm-up, whose spindle
// reaches each commanded speed, and one that does not turn; the autotuning of the spindle C to
// its report, two that are aborted, each report saying why, and a starting gain beyond the
// spindle's loop refused; after a tuning the drives are on as it found them, and the jog and the
// warm-up run. The tests run in this order and leave the machine out of the emergency.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "commissioning/drive/MlinkAxisTestScreen.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/tuning/AutotuneSettingsScreen.h"
#include "commissioning/tuning/ReportTuningWindow.h"
#include "commissioning/warmup/WarmUpCycle.h"
#include "commissioning/warmup/WarmUpScreen.h"
#include "tests/app/E2eOperator.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/TableRows.h"

namespace {

using namespace e2e;

constexpr int kSpindle = 3;        // C, station 4
constexpr int kStationX = 1;
constexpr int kX = 0;

class E2eCommissioning : public MachineUpTest {};

// ---- Drive parameters ----------------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "Read|Drive|Params" reads X's drive (one value changed on the drive beforehand), "Write|File|
// Params" files them, a changed line of the file comes back with "Read|File|Params", and "Write|
// Drive|Params" puts it into the drive, whose parameters are then read back. In the emergency the
// read is refused with the reason. X at rest shows its positioning completed.
TEST_F(E2eCommissioning, TheDriveParametersAreReadFiledReadBackAndWritten) {
  hw::SimServoDrive* drive = Machine().Sim().Drive(kStationX);
  ASSERT_NE(drive, nullptr);
  drive->SetParam(0x102, 440);  // "Posistion Loop Gain", as the drive holds it now
  auto* s = OpenScreen<MlinkAxisTestScreen>("commissioning.mlink_axis");
  ASSERT_NE(s, nullptr);
  auto row = [&](int k, uint16_t* number, int32_t* value) {
    RunningMachine::OnGuiThread([&] {
      if (MlinkAxisTestScreen::GetInstanceCount() == 0) return;
      *number = s->Row(k)->GetNumber();
      *value = s->Row(k)->GetValue();
    });
  };
  auto rows = [&] {
    int32_t n = 0;
    RunningMachine::OnGuiThread([&] { n = s->GetShownRows(); });
    return n;
  };
  // The identification is read when the screen opens.
  ASSERT_TRUE(RunningMachine::WaitFor([&] {
    bool identified = false;
    RunningMachine::OnGuiThread([&] { identified = Shown(s->GetField(MlinkAxisTestScreen::kModel)) == L"SGDV-2R8A11A"; });
    return identified;
  }));
  // X stands with its servo on: its drive reports the positioning completed, shown green.
  EXPECT_TRUE(RunningMachine::WaitFor([&] {
    bool positioned = false;
    RunningMachine::OnGuiThread([&] {
      const PegPrompt* f = s->GetField(MlinkAxisTestScreen::kPositioned);
      positioned = Shown(f) == L"1" && f->GetColor(0) == 82;
    });
    return positioned;
  }));
  RunningMachine::SoftKey(5);
  ASSERT_TRUE(RunningMachine::WaitFor([&] { return rows() == 30; }, 30.0)) << rows();  // SGDV, rotary
  uint16_t number = 0;
  int32_t value = 0;
  row(8, &number, &value);
  EXPECT_EQ(number, 0x102);
  EXPECT_EQ(value, 440);
  row(6, &number, &value);
  EXPECT_EQ(number, 0x100);
  EXPECT_EQ(value, 400);  // the family's factory value

  RunningMachine::SoftKey(8);
  EXPECT_EQ(AnswerBox().find(PegTextThing::LookupString(478)), 0u) << "Writing file done";
  const std::string path = Machine().Root() + "/C/PAR/DRIVE/0SGDVPAR.TXT";
  std::string file = ReadFile(path);
  EXPECT_EQ(file.rfind("Type axe=SGDV-2R8A11A", 0), 0u) << file;
  const size_t at = file.find("102=440 (Posistion Loop Gain)");
  ASSERT_NE(at, std::string::npos) << file;
  file.replace(at, 7, "102=450");
  {
    std::ofstream out(path, std::ios::binary);
    out << file;
  }
  RunningMachine::SoftKey(7);
  EXPECT_EQ(AnswerBox().find(PegTextThing::LookupString(2744)), 0u) << "Reading file done";
  row(8, &number, &value);
  EXPECT_EQ(value, 450);

  RunningMachine::SoftKey(6);  // into the drive, then read back
  EXPECT_TRUE(RunningMachine::WaitFor([&] { return drive->GetParam(0x102) == 450; }, 60.0));
  EXPECT_TRUE(RunningMachine::WaitFor([&] {
    row(8, &number, &value);
    bool busy = true;
    RunningMachine::OnGuiThread([&] { busy = g_MainFrame.IsBusy(); });  // the frame's own thread
    return rows() == 30 && value == 450 && !busy;
  }, 60.0)) << value;

  // The emergency: the drives answer no parameter, and the key says so.
  Machine().Sim().SetEmergencyChain(false);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::Emergency(); }));
  RunningMachine::SoftKey(5);
  EXPECT_NE(AnswerBox().find(L"Station 1: The drives answer no parameter in the emergency: reset it first."),
            std::wstring::npos);
  Scan(kScanEsc);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return MlinkAxisTestScreen::GetInstanceCount() == 0; }, 10.0));
  ASSERT_NO_FATAL_FAILURE(CloseChainResetAndPowerStart());
}

// ---- Spindle warm-up -----------------------------------------------------------------------------

WarmUpStatus Status() {
  WarmUpStatus st{};
  InstalledWarmUpCycle(CommissioningEngine())->GetStatus(&st);
  return st;
}

std::wstring WarmUpState() {
  std::wstring text;
  RunningMachine::OnGuiThread([&] {
    if (auto* w = dynamic_cast<WarmUpScreen*>(PegThing::Presentation()->First())) text = Shown(w->Field(4));
  });
  return text;
}

// From the main menu's Utility page: the first program (5 s at 1000 rpm, 5 s at 2000 rpm) chosen
// with Enter and started. The spindle turns at each commanded speed, the program completes and
// says so on the top band until the reset. Then the drive does not turn the spindle: the run
// fails as a refused start within its settling time.
TEST_F(E2eCommissioning, TheWarmUpRunsTheSpindleAtEachSpeedAndFailsWhenItStands) {
  ASSERT_NE(InstalledWarmUpCycle(CommissioningEngine()), nullptr);
  RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
  RunningMachine::SoftKey(5);
  RunningMachine::SoftKey(4);
  ASSERT_TRUE(WaitFront<WarmUpScreen>()) << "no warm-up screen";
  Scan(kScanEnter);  // the focus starts on the first program
  bool chosen = false;
  ASSERT_TRUE(RunningMachine::WaitFor([&] {
    RunningMachine::OnGuiThread([&] {
      if (auto* w = dynamic_cast<WarmUpScreen*>(PegThing::Presentation()->First())) chosen = w->Program(1)->IsSelected();
    });
    return chosen;
  }, 10.0));
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return InstalledWarmUpCycle(CommissioningEngine())->IsRunning(); }, 10.0));
  for (int step : {1, 2}) {
    const double speed = 1000.0 * step;
    ASSERT_TRUE(RunningMachine::WaitFor([&] {
      const WarmUpStatus st = Status();
      return st.currentStep == step && std::abs(g_CNC.GetAxisRpm(kSpindle) - speed) < 0.02 * speed;
    }, 30.0)) << "step " << step << " at " << g_CNC.GetAxisRpm(kSpindle) << " rpm";
    EXPECT_EQ(Status().commandedSpeed, speed);
  }
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !InstalledWarmUpCycle(CommissioningEngine())->IsRunning(); }, 60.0));
  EXPECT_EQ(Status().state, WARMUP_COMPLETE);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return WarmUpState() == PegTextThing::LookupString(3672); }, 10.0));
  EXPECT_TRUE(RunningMachine::WaitFor([] { return g_MainFrame.GetMessageLine() == "Warm-up complete successfully!"; }, 10.0))
      << g_MainFrame.GetMessageLine();
  EXPECT_TRUE(RunningMachine::WaitFor([] { return g_CNC.GetAxisRpm(kSpindle) == 0; }, 30.0));

  // The spindle's drive no longer turns it (its full reference gives no speed).
  hw::SimServoDrive* drive = Machine().Sim().Drive(4);
  ASSERT_NE(drive, nullptr);
  const hw::SimAxisSettings spindle = [] {
    hw::SimMachineSettings s = hw::DefaultSimMachineSettings();
    std::vector<std::string> warnings;
    hw::ReadSimMachineSettings(Machine().Root() + "/" + hw::kSimMachineFile, &s, &warnings);
    return s.axis[kSpindle];
  }();
  drive->SetMaxSpeed(0.0);
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return InstalledWarmUpCycle(CommissioningEngine())->IsRunning(); }, 10.0));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !InstalledWarmUpCycle(CommissioningEngine())->IsRunning(); }, 30.0));
  drive->SetMaxSpeed(spindle.fullSpeed / 60.0 * spindle.countsPerUnit);
  const WarmUpStatus st = Status();
  EXPECT_EQ(st.state, WARMUP_START_FAILED);
  EXPECT_EQ(st.currentStep, 1);
  EXPECT_LE(st.elapsedSeconds, 5u);  // failed at its settling time, not at the step's end
  EXPECT_TRUE(RunningMachine::WaitFor([] { return WarmUpState() == PegTextThing::LookupString(3670); }, 10.0))
      << Narrow(WarmUpState());
  Scan(kScanF9);  // OK closes the screen
  EXPECT_TRUE(RunningMachine::WaitFor([] { return Front<WarmUpScreen>() == nullptr; }, 10.0));
  // The message of the completed warm-up stays on the top band until the operator's reset.
  EXPECT_EQ(g_MainFrame.GetMessageLine(), "Warm-up complete successfully!");
  ASSERT_TRUE(RunningMachine::Reset());
  EXPECT_TRUE(RunningMachine::WaitFor([] { return g_MainFrame.GetMessageLine().empty(); }, 10.0))
      << g_MainFrame.GetMessageLine();
}

// ---- Autotuning of the spindle C ------------------------------------------------------------------

struct Report {
  std::wstring title, line, calculated[ReportTuningWindow::kRows], edit[ReportTuningWindow::kRows];
};

// The report that comes up when the tuning screen closes; Esc then closes it, writing nothing.
Report TakeReport() {
  Report r;
  if (!WaitFront<ReportTuningWindow>(30.0)) return r;
  RunningMachine::OnGuiThread([&] {
    auto* w = dynamic_cast<ReportTuningWindow*>(PegThing::Presentation()->First());
    if (!w) return;
    r.title = Shown(w->Title());
    if (w->RunLine()) r.line = Shown(w->RunLine());
    for (int k = 0; k < ReportTuningWindow::kRows; ++k) {
      r.calculated[k] = Shown(w->Calculated(k));
      r.edit[k] = Shown(w->Edit(k));
    }
  });
  Scan(kScanEsc);
  RunningMachine::WaitFor([] { return Front<ReportTuningWindow>() == nullptr; }, 10.0);
  return r;
}

class E2eAutotune : public E2eCommissioning {
 protected:
  // The settings screen as the menu opens it, with the axis C and the starting gain typed.
  AutotuneSettingsScreen* Settings(const wchar_t* kv) {
    auto* s = AutotuneSettingsScreen::GetInstanceCount() ? Current<AutotuneSettingsScreen>()
                                                         : OpenScreen<AutotuneSettingsScreen>("commissioning.autotune");
    if (!s) return nullptr;
    RunningMachine::OnGuiThread([&] {
      s->Field(0)->DataSet(L"C");
      s->Field(8)->DataSet(kv);
    });
    return s;
  }
  static OscilloscopeScreen* Tuning() {
    OscilloscopeScreen* t = nullptr;
    RunningMachine::WaitFor([&] { return (t = Current<OscilloscopeScreen>()) != nullptr; }, 10.0);
    return t;
  }
  // The settings for C with the starting gain, and soft key 2 there: the tuning screen that
  // runs, null when either screen did not come.
  OscilloscopeScreen* StartTuning(const wchar_t* kv, AutotuneSettingsScreen** settings) {
    *settings = Settings(kv);
    if (!*settings) return nullptr;
    RunningMachine::SoftKey(2);
    return Tuning();
  }
  // Until the run has started (the status leaves its first -1: busy, then each phase for seconds)
  // and ended, its recording read out.
  static bool RunEnded(OscilloscopeScreen* t, double seconds) {
    if (!RunningMachine::WaitFor([&] { return t->GetAutotuneStatus() != -1; }, 30.0)) return false;
    return RunningMachine::WaitFor([&] {
      bool ended = false;
      RunningMachine::OnGuiThread([&] {
        const int32_t st = t->GetAutotuneStatus();
        ended = !t->GetRun()->IsRunning() && !t->IsRunning() && (st == 0 || st == -1);
      });
      return ended;
    }, seconds);
  }
};

// The machine as an autotuning leaves it: the power it found on is on (outputs 1.4 and 1.0)
// and every drive has its servo on again. The spindle is tuned in speed mode, as it turns.
void ExpectPowerAsFound() {
  EXPECT_TRUE(RunningMachine::WaitFor([] {
    return RunningMachine::PlcOutput(1, 4) && RunningMachine::PlcOutput(1, 0) && RunningMachine::DrivesReady();
  }, 30.0)) << "the drives were left off: " << RunningMachine::EmergencyState();
  EXPECT_FALSE(RunningMachine::Emergency()) << RunningMachine::EmergencyState();
}

// With a starting gain for its speed drive (a full reference of 3000 rpm: a gain of 40 closes the
// loop at 22 /s) the spindle C is tuned: every phase runs and the report shows the results.
TEST_F(E2eAutotune, TheSpindleIsTunedAndTheReportShowsTheResults) {
  AutotuneSettingsScreen* s = nullptr;
  OscilloscopeScreen* t = StartTuning(L"40", &s);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(RunEnded(t, 240.0)) << RunningMachine::EmergencyState();
  int32_t status = 0;
  RunningMachine::OnGuiThread([&] { status = t->GetAutotuneStatus(); });
  ASSERT_EQ(status, 0) << "code " << s->Settings().runEnd << " in phase " << s->Settings().runEndPhase;
  const double* r = s->Settings().results;
  EXPECT_GT(r[TUNE_KV], 0.0);
  EXPECT_GE(r[TUNE_FFV], 0.0);
  EXPECT_LE(r[TUNE_FFV], 100.0);
  EXPECT_GT(r[TUNE_ALARM], 0.0);
  EXPECT_EQ(r[TUNE_FEEDBACK_SCALE], 360.0);
  Scan(kScanEsc);  // the tuning screen goes, the report comes
  const Report report = TakeReport();
  EXPECT_EQ(report.title, L"Report tuning - Axis C");
  EXPECT_EQ(report.line, L"AUTOTUNING: END SUCCESSFULLY");
  wchar_t kv[32];
  std::swprintf(kv, 32, L"%.0f", r[TUNE_KV]);
  EXPECT_EQ(report.calculated[0], kv);
  EXPECT_EQ(report.edit[0], kv);
  ExpectPowerAsFound();
}

// The operator's abort (soft key 1 during the run) and an emergency during the run (the chain
// opened): each report says how the run ended and offers the gains in force to write. The default
// starting gain of 500 is more than the spindle's loop can take (it ran away into "A011 -
// Following Error"): with its speed at full reference and the 4 ms cycle, 113 at most; refused,
// said, and nothing starts.
TEST_F(E2eAutotune, AbortedRunsReportWhy) {
  AutotuneSettingsScreen* s = nullptr;
  OscilloscopeScreen* t = StartTuning(L"40", &s);
  ASSERT_NE(t, nullptr);
  auto inPhase = [&] {
    return RunningMachine::WaitFor([&] {
      int32_t phase = 0;
      RunningMachine::OnGuiThread([&] { phase = t->GetAutotuneStatus(); });
      return phase >= 1;
    }, 60.0);
  };
  ASSERT_TRUE(inPhase());
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunEnded(t, 60.0));
  Scan(kScanEsc);
  Report report = TakeReport();
  EXPECT_EQ(report.line, L"AUTOTUNING: ABORT - stopped by the operator");
  EXPECT_EQ(report.edit[0], L"40");  // the gain in force, not what the run had got to
  ExpectPowerAsFound();

  s = Settings(L"500");
  ASSERT_NE(s, nullptr);
  RunningMachine::SoftKey(2);
  EXPECT_NE(AnswerBox().find(L"Gain KV starting: at most 113 on axis C"), std::wstring::npos);
  EXPECT_EQ(OscilloscopeScreen::GetInstanceCount(), 0);

  t = StartTuning(L"40", &s);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(inPhase());
  Machine().Sim().SetEmergencyChain(false);
  ASSERT_TRUE(RunEnded(t, 120.0));
  EXPECT_TRUE(RunningMachine::Emergency());
  Scan(kScanEsc);
  report = TakeReport();
  EXPECT_EQ(report.line.rfind(L"AUTOTUNING: ABORT - emergency", 0), 0u) << Narrow(report.line);
  Scan(kScanEsc);  // the settings screen closes
  ASSERT_NO_FATAL_FAILURE(CloseChainResetAndPowerStart());
}

// After a tuning whose results were saved (only the KV phase, the builder's quick run), the next
// jog runs and the warm-up turns the spindle: the drives were left on, as the tuning found them.
// The jog of X ran into "X: A011 - Following Error" and the spindle stood at 0 rpm until a
// restart: the tuning's end had switched the power off.
TEST_F(E2eAutotune, AfterATuningTheJogAndTheWarmUpRun) {
  AutotuneSettingsScreen* s = Settings(L"40");
  ASSERT_NE(s, nullptr);
  RunningMachine::OnGuiThread([&] {
    for (int p = 1; p <= 7; ++p) s->Phase(p)->SetSelected(p == PHASE_KV);
  });
  RunningMachine::SoftKey(2);
  OscilloscopeScreen* t = Tuning();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(RunEnded(t, 240.0)) << RunningMachine::EmergencyState();
  EXPECT_EQ(s->Settings().runEnd, 1);
  Scan(kScanEsc);  // the report comes
  ASSERT_TRUE(WaitFront<ReportTuningWindow>(30.0));
  RunningMachine::SoftKey(1);  // "Save|Paramet.|Tuning": the box says what was saved
  const std::wstring saved = AnswerBox();
  EXPECT_EQ(saved.rfind(PegTextThing::LookupString(4091) + std::wstring(L" axis C, KV "), 0), 0u) << Narrow(saved);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return Front<ReportTuningWindow>() == nullptr; }, 10.0));
  Scan(kScanEsc);  // the settings screen closes
  ASSERT_TRUE(RunningMachine::WaitFor([] { return AutotuneSettingsScreen::GetInstanceCount() == 0; }, 10.0));
  ExpectPowerAsFound();

  // The homing from the main menu, the manual screen, the panel's X- key held.
  ASSERT_TRUE(HomeFromMainMenu());
  const double x = Machine().SimPosition(kX);
  hw::Machine().SetPanelInput(2, 0x04);  // input 20.2: X-
  const bool jogged = RunningMachine::WaitFor([&] { return x - Machine().SimPosition(kX) > 2.0 || RunningMachine::Emergency(); }, 30.0);
  hw::Machine().SetPanelInput(2, 0);
  EXPECT_TRUE(jogged && !RunningMachine::Emergency()) << "X stands at " << Machine().SimPosition(kX) << " from " << x
                                                      << ": " << g_MainFrame.GetMessageLine();
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !g_CNC.Axes().IsAxisMoving(kX); }, 30.0));
  ASSERT_TRUE(EscapeManualScreen());
  ASSERT_FALSE(RunningMachine::Emergency()) << RunningMachine::EmergencyState();

  // The warm-up's first program turns the spindle at its 1000 rpm; F8 stops it.
  RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
  RunningMachine::SoftKey(5);
  RunningMachine::SoftKey(4);
  ASSERT_TRUE(WaitFront<WarmUpScreen>()) << "no warm-up screen";
  Scan(kScanEnter);
  RunningMachine::SoftKey(1);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return std::abs(g_CNC.GetAxisRpm(kSpindle) - 1000) < 20; }, 30.0))
      << g_CNC.GetAxisRpm(kSpindle) << " rpm, " << Narrow(WarmUpState());
  RunningMachine::SoftKey(8);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return !InstalledWarmUpCycle(CommissioningEngine())->IsRunning(); }, 30.0));
  Scan(kScanF9);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return Front<WarmUpScreen>() == nullptr; }, 10.0));
  ASSERT_TRUE(RunningMachine::Reset());
}

}  // namespace
