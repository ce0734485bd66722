// The encoder screen: the five columns of each axis from the first refresh on, the speed as the
// accessor truncates it (0 for a value that is no number) and the compensation column outside
// channel mode.
#include "tests/ui/ScreenFixture.h"

#include <limits>
#include <string>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "tests/core/CncProbe.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/EncoderTestScreen.h"

namespace {

class EncoderScreen : public MenuFixture {
 protected:
  EncoderTestScreen* Open() {
    // Setup, Test, Axis test, encoder.
    return PressTo<EncoderTestScreen>({Soft(8), Soft(2), Soft(1), Soft(1)});
  }
};

TEST_F(EncoderScreen, ShowsEachAxisColumnsFromTheFirstRefresh) {
  EncoderTestScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TitleShown(), LS(3418));
  EXPECT_EQ(Text(screen->LetterCell(0)), L"X");
  EXPECT_EQ(Text(screen->LetterCell(7)), L"W");
  for (int c = 0; c < EncoderTestScreen::kColumns; ++c)
    EXPECT_EQ(Text(screen->ValueCell(c, 4)), L"") << "column " << c << " before the first refresh";

  ASSERT_EQ(g_CNC.Axes().IsChannelMode(), 0);
  g_CNC.Axes().PresetAxisPosition(5, -12.5);
  g_CNC.Plc().SetTemporary(PLC_U_ENCODER_COUNT + 6, -123);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double speeds[8] = {2999.7, -0.5, nan, inf, -inf, -2999.7, 0.0, 42.0};
  const wchar_t* rpm[8] = {L"2999", L"0", L"0", L"0", L"0", L"-2999", L"0", L"42"};
  for (int a = 0; a < 8; ++a) CncProbe::Speed().speed[a] = speeds[a];
  Refresh();
  for (int a = 0; a < 8; ++a) {
    EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kRpm, a)), rpm[a]) << "axis " << a;
    EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kCompensation, a)), L"0.000000") << "direct mode";
  }
  EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kIdeal, 5)), L"-12.500000");
  EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kIdeal, 4)), L"0.000000");
  EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kError, 4)), L"0.000000");
  EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kEncoder, 6)), L"-123");
  EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kEncoder, 5)), L"0");
  for (double& s : CncProbe::Speed().speed) s = 0.0;

  // Its keys do nothing; Esc closes, and a new screen starts empty again.
  for (int key : {650, 657, 604, 605}) Key(key);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen);
  Key(27);
  EXPECT_EQ(EncoderTestScreen::GetInstanceCount(), 0);
  Press({659});
  screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Text(screen->ValueCell(EncoderTestScreen::kIdeal, 5)), L"");
  Key(658);
}

}  // namespace
