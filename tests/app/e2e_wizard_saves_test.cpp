// The configuration wizard's saves on the running machine, homed: a KUNIT change waits for the
// restart through the saves after it, and X still goes where it is sent, to 450 and to the end
// of its travel; a save made from every page, each with a change of its own, trips no alarm and
// leaves the axes where the drives stand. The tests run in this order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "core/params/AxisParams.h"
#include "tests/app/E2eOperator.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/manual/ManualScreen.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/params/ParameterEditorScreen.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

using namespace e2e;

constexpr int kX = 0;
constexpr double kTravelEnd = 500.0;  // X's + software limit (AXIS 6); its limit switch is at 505

void WriteProgram(const std::string& name, const std::string& text) {
  std::ofstream out(Machine().Root() + "/C/ISO/" + name, std::ios::binary);
  out << text;
}

// The axes of the channel where the drives put them (the simulator's frame is the machine's once
// homed), and no alarm.
void ExpectTheMachineRunsAsBefore() {
  ASSERT_TRUE(RunningMachine::WaitCycles(200));
  EXPECT_FALSE(RunningMachine::Emergency()) << RunningMachine::EmergencyState();
  EXPECT_TRUE(RunningMachine::AxesHomed());
  for (int axis : {0, 1, 2}) {
    EXPECT_FALSE(g_CNC.Axes().IsAxisFault(axis)) << axis;
    EXPECT_NEAR(RunningMachine::Position(axis), Machine().SimPosition(axis), 1e-3) << axis;
  }
}

// The wizard opened on the machine as it is, on page `page`, reached with "Next|Page" as the
// operator reaches it; `edit` changes the page's fields on the GUI thread; F9 saves. The text of
// the box the save shows.
std::wstring SaveFromPage(int32_t page, const std::function<void(ParameterEditorScreen*)>& edit) {
  ParameterEditorScreen* w = OpenScreen<ParameterEditorScreen>("params.config_modify");
  if (!w || !RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ParameterEditorScreen>(); }, 10.0))
    return L"no wizard";
  for (int32_t k = 0; k < page; ++k) {
    const int32_t before = k;
    RunningMachine::SoftKey(7);
    RunningMachine::WaitFor([&] {
      int32_t now = -1;
      RunningMachine::OnGuiThread([&] { now = ParameterEditorScreen::GetInstanceCount() ? w->GetCurrentPage() : -1; });
      return now == before + 1;
    }, 10.0);
  }
  RunningMachine::OnGuiThread([&] { edit(w); });
  Scan(kScanF9);
  return AnswerBox();
}

template <class Page>
Page* PageOf(ParameterEditorScreen* w, int32_t page) {
  return dynamic_cast<Page*>(w->PageAt(page));
}
template <class Page>
void Type(ParameterEditorScreen* w, int32_t page, int32_t field, const wchar_t* text) {
  WizardPageProbe::Field(PageOf<Page>(w, page), field)->DataSet(text);
}
template <class Page>
void Toggle(ParameterEditorScreen* w, int32_t page, int32_t box) {
  auto* check = dynamic_cast<CheckBoxItem*>(WizardPageProbe::Control(PageOf<Page>(w, page), box));
  check->SetSelected(!check->IsSelected());
}

constexpr int32_t kXPage = ParameterEditorScreen::kFirstAxisPage;  // X is the channel's first axis

std::wstring Waits(const wchar_t* field, const wchar_t* next, const wchar_t* now) {
  wchar_t line[200];
  std::swprintf(line, 200, PegTextThing::LookupString(4073), L'X', field, next, now);
  return line;
}

class E2eWizardSaves : public MachineUpTest {};

TEST_F(E2eWizardSaves, TheMachineIsHomed) {
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  ASSERT_TRUE(HomeFromMainMenu());
  ASSERT_TRUE(EscapeManualScreen());
}

// The fault: KUNIT 10 -> 5 saved on the homed machine, then any other save (a Max speed) put the
// new scale into X: "A011 - Following Error", X read 370 where the slide stood at 490, and G0 X450
// ran it onto its + limit switch. Now the scale waits for the restart, each box says so, and X
// goes to 450 and to the end of its travel where the slide then stands.
TEST_F(E2eWizardSaves, AKunitChangeWaitsForTheRestartAndXStillGoesWhereItIsSent) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  const std::wstring waits = Waits(L"KUNIT (unit per revolution)", L"5", L"10");
  EXPECT_EQ(SaveFromPage(kXPage + ParameterEditorScreen::kFeedbackPage,
                         [](ParameterEditorScreen* w) {
                           Type<WizardFeedbackDataPage>(w, kXPage + ParameterEditorScreen::kFeedbackPage, 8, L"5");
                         }),
            std::wstring(PegTextThing::LookupString(3181)) + L" \n" + waits);
  ASSERT_NO_FATAL_FAILURE(ExpectTheMachineRunsAsBefore());
  EXPECT_EQ(SaveFromPage(kXPage + ParameterEditorScreen::kGeneralDataPage,
                         [](ParameterEditorScreen* w) {
                           Type<WizardGeneralDataPage>(w, kXPage + ParameterEditorScreen::kGeneralDataPage, 26, L"12000");
                         }),
            std::wstring(PegTextThing::LookupString(3181)) + L" \n" + waits);
  ASSERT_NO_FATAL_FAILURE(ExpectTheMachineRunsAsBefore());
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, kX, axp::SPEED_AT_10V), 12000.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, kX, axp::UNITS_PER_REV), 5.0);
  WriteProgram("WIZARDX.ISO", "G90 G0 X450\n");
  ASSERT_TRUE(RunningMachine::Compile("WIZARDX.ISO"));
  ASSERT_TRUE(RunningMachine::CycleStart());
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::AtProgramEnd(); }, 60.0))
      << RunningMachine::EmergencyState();
  EXPECT_EQ(RunningMachine::EndRun(), e2e::kResultEnded);
  ASSERT_TRUE(Stands(kX));
  EXPECT_NEAR(RunningMachine::Position(kX), 450.0, 0.01);
  EXPECT_NEAR(Machine().SimPosition(kX), 450.0, 0.01);
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kX, 6000.0, 200.0, 200.0, kTravelEnd, -1, 0), 1);
  ASSERT_TRUE(Stands(kX));
  EXPECT_NEAR(RunningMachine::Position(kX), kTravelEnd, 0.01);
  EXPECT_NEAR(Machine().SimPosition(kX), kTravelEnd, 0.01);
  ASSERT_NO_FATAL_FAILURE(ExpectTheMachineRunsAsBefore());
}

// A save from each page, each with a change of the page's own (the CAN page's as it stands), then
// a move of X: no alarm, the axes where the drives stand. The gain's sign (the drive's direction)
// waits for the restart with the scale; every other change is in force at once.
TEST_F(E2eWizardSaves, ASaveFromEveryPageTripsNoAlarm) {
  using P = ParameterEditorScreen;
  struct Save {
    const char* page;
    int32_t number;
    std::function<void(P*)> edit;
  };
  const Save saves[] = {
      {"CAN", P::kCanPage, [](P*) {}},
      {"digital bus: feed limit with the guard open", P::kDigitalBusPage,
       [](P* w) { Type<WizardDigitalBusPage>(w, P::kDigitalBusPage, 3, L"3000"); }},
      {"axes and spindle: spindle ramp", P::kAxesPage, [](P* w) { Type<WizardSpindlePage>(w, P::kAxesPage, 14, L"2500"); }},
      {"cycle: work ramp", P::kCyclePage, [](P* w) { Type<WizardCyclePage>(w, P::kCyclePage, 4, L"250"); }},
      {"lubrication: off time", P::kLubricationPage,
       [](P* w) { Type<WizardLubricationPage>(w, P::kLubricationPage, 4, L"60000"); }},
      {"bit functions: bit 11", P::kBitPage, [](P* w) { Toggle<WizardBitFunctionsPage>(w, P::kBitPage, 7); }},
      {"X drive: direction inverted", kXPage + P::kDrivePage,
       [](P* w) { Toggle<WizardDrivePage>(w, kXPage + P::kDrivePage, 3); }},
      {"X feedback: motor RPM", kXPage + P::kFeedbackPage,
       [](P* w) { Type<WizardFeedbackDataPage>(w, kXPage + P::kFeedbackPage, 22, L"3500"); }},
      {"X general data: gain and acceleration", kXPage + P::kGeneralDataPage,
       [](P* w) {
         Type<WizardGeneralDataPage>(w, kXPage + P::kGeneralDataPage, 2, L"800");
         Type<WizardGeneralDataPage>(w, kXPage + P::kGeneralDataPage, 22, L"900");
       }},
      {"X zero: marker speed", kXPage + P::kZeroPage,
       [](P* w) { Type<WizardAxisZeroPage>(w, kXPage + P::kZeroPage, 20, L"250"); }},
      {"X display: jog speed", kXPage + P::kDisplayPage,
       [](P* w) { Type<WizardDisplayPage>(w, kXPage + P::kDisplayPage, 25, L"1500"); }},
  };
  double target = 300.0;
  for (const Save& s : saves) {
    SCOPED_TRACE(s.page);
    const std::wstring box = SaveFromPage(s.number, s.edit);
    EXPECT_EQ(box.rfind(std::wstring(PegTextThing::LookupString(3181)) + L" ", 0), 0u) << Narrow(box);
    if (s.number >= kXPage + P::kDrivePage) {
      EXPECT_NE(box.find(L"\nX KV proportional gain (on feedback): -"), std::wstring::npos) << Narrow(box);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTheMachineRunsAsBefore());
    ASSERT_EQ(g_CNC.Axes().MoveAxis(kX, 6000.0, 200.0, 200.0, target, -1, 0), 1);
    ASSERT_TRUE(Stands(kX));
    EXPECT_NEAR(RunningMachine::Position(kX), target, 0.01);
    EXPECT_NEAR(Machine().SimPosition(kX), target, 0.01);
    ASSERT_NO_FATAL_FAILURE(ExpectTheMachineRunsAsBefore());
    target = target == 300.0 ? 350.0 : 300.0;
  }
  EXPECT_GT(g_CNC.GetAppliedParam(PAR_AXIS, kX, axp::PID_GAIN), 0.0);
  EXPECT_LT(g_CNC.GetParam(PAR_AXIS, kX, axp::PID_GAIN), 0.0);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, kX, axp::MAX_ACCEL), 900.0);
}

}  // namespace
