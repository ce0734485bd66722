// The analogue output screen against the simulated analogue outputs: the forced power output,
// what each typed voltage shows and writes, the test mode reaching the analogue axes only, and
// closing that releases everything.
#include "tests/ui/ScreenFixture.h"

#include <string>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "tests/ui/service/SimUnitsMenu.h"
#include "ui/service/AnalogOutputTestScreen.h"
#include "ui/widgets/EditField.h"

namespace {

class AnalogOutputScreen : public SimUnitsMenu {
 protected:
  void SetUp() override {
    SimUnitsMenu::SetUp();
    if (HasFatalFailure()) return;
    g_MainFrame.SetAccessLevel(3);  // service function 1 asks no password
  }
  AnalogOutputTestScreen* Open() {
    // Setup, Test, Axis test, analogue output.
    return PressTo<AnalogOutputTestScreen>({Soft(8), Soft(2), Soft(1), Soft(3)});
  }
  void Type(AnalogOutputTestScreen* screen, int row, const std::string& text) {
    Pm()->SetFocus(screen->VoltField(row));
    Run();
    Press(Typed(text));
  }
  static PLC_Module& plc() { return g_CNC.Plc(); }
  static int32_t TestMode() { return plc().GetFlagBit(plcbit::kAltSetPoint.byte, plcbit::kAltSetPoint.bit); }
  static int32_t PowerForce() { return plc().GetOutputForce(plcbit::kPowerOutput.byte, plcbit::kPowerOutput.bit); }
};

TEST_F(AnalogOutputScreen, SetsTheTypedVoltsOnTheAnalogueAxesAndUndoesItAllOnClosing) {
  ASSERT_EQ(PowerForce(), 0);
  AnalogOutputTestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TitleShown(), LS(3414));
  EXPECT_EQ(PowerForce(), -1) << "forced off at once";
  EXPECT_EQ(plc().GetPhysicalOutputBit(plcbit::kPowerOutput.byte, plcbit::kPowerOutput.bit), 0);
  EXPECT_EQ(Text(screen->LetterCell(2)), L"Z");
  EXPECT_EQ(TestMode(), 0) << "building the screen sets no test mode";

  struct Row {
    const char* typed;
    const wchar_t* shown;
    int32_t word;
  } const rows[8] = {
      {"12", L"10.000", 32767}, {"-12.5", L"-10.000", -32767}, {"0", L"0.000", 0}, {"5", L"5", 16383},
      {"2.5", L"2.5", 8191},    {"1e1", L"1e1", 32767},        {"", L"0", 0},     {" -0 ", L"0.000", 0},
  };
  // Regression: letters and "nan" were taken as 0 V. A row that is no number is refused with
  // the row named; nothing is set, no test mode.
  for (int k = 0; k < 8; ++k) Type(screen, k, k == 6 ? "nan" : rows[k].typed);
  PressWatched({651});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, L"Value not valid! " + LS(3103).substr(0, LS(3103).size() - 1) + L" " +
                              Text(screen->LetterCell(6)) + L": a number from -999999999 to 999999999 (" + LS(3851) +
                              L")")
      << "the refusal says what an empty row is";
  EXPECT_EQ(TestMode(), 0);
  EXPECT_EQ(Text(screen->VoltField(0)), L"12");
  EXPECT_EQ(Pm()->GetInputFocus(), screen->VoltField(6));
  Type(screen, 6, "");
  Press({gui::KEY_BACKSPACE});  // the marked "nan" goes
  Key(651);
  EXPECT_EQ(TestMode(), 1);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Text(screen->VoltField(k)), rows[k].shown) << "row " << k;
    EXPECT_EQ(plc().GetTemporary(PLC_U_ANALOG_TEST + k), rows[k].word) << "row " << k;
  }

  // Axes 0 and 3 analogue, axis 1 not: only the analogue ones put their row on their output
  // (negated, a negative value one lower, as every analogue set-point leaves).
  for (int a = 0; a < 8; ++a) plc().SetAnalogDrive(a, a == 1 ? 0 : 1);
  Cycles(3);
  EXPECT_EQ(io.GetAnalogOutput(0), uint16_t(-32768));
  EXPECT_EQ(io.GetAnalogOutput(3), uint16_t(-16384));
  EXPECT_NE(io.GetAnalogOutput(1), uint16_t(32767)) << "another drive type ignores its row";
  EXPECT_EQ(io.GetOutputByte(plcbit::kPowerOutput.byte) & (1 << plcbit::kPowerOutput.bit), 0);

  // Another screen in front keeps all of it.
  Key(659);
  ASSERT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  Cycles(2);
  EXPECT_EQ(TestMode(), 1);
  EXPECT_EQ(PowerForce(), -1);
  EXPECT_EQ(io.GetAnalogOutput(0), uint16_t(-32768));
  ASSERT_EQ(Open(), screen);
  EXPECT_EQ(Text(screen->VoltField(3)), L"5");

  // Reset: 0 V out, the fields empty, the test mode stays; a following Set shows "0" everywhere.
  Key(650);
  EXPECT_EQ(Text(screen->VoltField(3)), L"");
  EXPECT_EQ(plc().GetTemporary(PLC_U_ANALOG_TEST + 3), 0);
  EXPECT_EQ(TestMode(), 1);
  Cycles(2);
  EXPECT_EQ(io.GetAnalogOutput(3), 0);
  Type(screen, 4, "-5");
  Key(651);
  EXPECT_EQ(Text(screen->VoltField(0)), L"0");
  EXPECT_EQ(plc().GetTemporary(PLC_U_ANALOG_TEST + 4), -16383);

  // A row emptied after a Set, or holding only blanks, is 0 V as the refusal says (never the
  // voltage it held before).
  Type(screen, 4, "");
  Press({gui::KEY_BACKSPACE, gui::KEY_BACKSPACE});  // "-5" goes
  Type(screen, 5, "  ");
  seen.clear();
  PressWatched({651});
  EXPECT_TRUE(seen.empty()) << (seen.empty() ? "" : std::string(seen[0].text.begin(), seen[0].text.end()));
  EXPECT_EQ(Text(screen->VoltField(4)), L"0");
  EXPECT_EQ(Text(screen->VoltField(5)), L"0");
  EXPECT_EQ(plc().GetTemporary(PLC_U_ANALOG_TEST + 4), 0);
  EXPECT_EQ(plc().GetTemporary(PLC_U_ANALOG_TEST + 5), 0);

  // F9 closes: words 0, test mode off, the output back to the PLC.
  Key(658);
  EXPECT_EQ(AnalogOutputTestScreen::GetInstanceCount(), 0);
  EXPECT_EQ(plc().GetTemporary(PLC_U_ANALOG_TEST + 4), 0);
  EXPECT_EQ(TestMode(), 0);
  EXPECT_EQ(PowerForce(), 0);
  Cycles(2);
  EXPECT_EQ(io.GetAnalogOutput(4), 0);
  for (int a = 0; a < 8; ++a) plc().SetAnalogDrive(a, 0);
}

TEST_F(AnalogOutputScreen, EscClosesOnlyFromAFieldAndTheFocusedFieldIsDarkCyan) {
  AnalogOutputTestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  Type(screen, 0, "3");
  EXPECT_EQ(screen->VoltField(0)->GetColor(0), PegColorDarkCyan);
  // Enter goes on to the next row down.
  Key(13);
  EXPECT_EQ(screen->VoltField(0)->GetColor(0), PegColorWhite);
  EXPECT_EQ(screen->VoltField(1)->GetColor(0), PegColorDarkCyan);
  EXPECT_GT(CountColor(Inside(screen->VoltField(1)), PegColorDarkCyan), 0) << "drawn";
  EXPECT_EQ(CountColor(Inside(screen->VoltField(0)), PegColorDarkCyan), 0);
  Key(651);
  ASSERT_EQ(TestMode(), 1);

  // Esc reaching the screen itself, or a soft key without a function, does nothing.
  Pm()->SetFocus(screen);
  Run();
  for (int key : {27, 652, 657, 604}) Key(key);
  EXPECT_EQ(AnalogOutputTestScreen::GetInstanceCount(), 1);
  EXPECT_EQ(TestMode(), 1);

  // Esc in a field closes and releases everything.
  Pm()->SetFocus(screen->VoltField(5));
  Run();
  Key(27);
  EXPECT_EQ(AnalogOutputTestScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  EXPECT_EQ(TestMode(), 0);
  EXPECT_EQ(PowerForce(), 0);
  EXPECT_EQ(plc().GetTemporary(PLC_U_ANALOG_TEST), 0);

  // A new screen starts with empty fields.
  Press({659});
  screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Text(screen->VoltField(0)), L"");
  Key(658);
}

TEST(AnalogOutputVolts, ScaleToTheSetPointRangeTruncated) {
  const struct {
    double volts;
    int32_t setPoint;
  } cases[] = {{10.0, 32767}, {-10.0, -32767}, {5.0, 16383}, {-5.0, -16383},
               {2.5, 8191},   {1.0, 3276},     {0.001, 3},   {0.0003, 0}};
  for (const auto& c : cases) EXPECT_EQ(AnalogOutputTestScreen::VoltsToSetPoint(c.volts), c.setPoint) << c.volts;
}

}  // namespace
