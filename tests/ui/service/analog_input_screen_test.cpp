// The analogue input screen: the six temporary words as the PLC leaves them, U0 and U1 with
// their sign and the four others as magnitudes, from the first refresh on.
#include "tests/ui/ScreenFixture.h"

#include <climits>
#include <string>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/AnalogInputTestScreen.h"

namespace {

class AnalogInputScreen : public MenuFixture {};

TEST_F(AnalogInputScreen, ShowsTheWordsSignedOrAsMagnitudes) {
  // Setup, Test, Axis test, analogue input.
  auto* screen = PressTo<AnalogInputTestScreen>({Soft(8), Soft(2), Soft(1), Soft(2)});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TitleShown(), LS(3413));
  for (int r = 0; r < 6; ++r) EXPECT_EQ(Text(screen->ValueCell(r)), L"") << "row " << r << " before the first refresh";

  struct Case {
    int32_t word;
    int32_t value;
    int row;
    const wchar_t* shown;
  } cases[] = {
      {0, -5, 0, L"-5"},     {1, -5, 1, L"-5"},   {28, -5, 2, L"5"},  {29, -5, 3, L"5"},
      {100, -5, 4, L"5"},    {101, -5, 5, L"5"},  {0, 255, 0, L"255"}, {29, 127, 3, L"127"},
      {101, INT_MIN, 5, L"-2147483648"},  // no positive twin
  };
  PLC_Module& plc = g_CNC.Plc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    for (int32_t w : {0, 1, 28, 29, 100, 101}) plc.SetTemporary(w, 0);
    plc.SetTemporary(c.word, c.value);
    Refresh();
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Text(screen->ValueCell(r)), r == c.row ? c.shown : L"0") << "row " << r;
  }
  plc.SetTemporary(101, 0);

  // The soft keys and the page keys do nothing; Esc closes.
  for (int key : {650, 657, 604, 605}) Key(key);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen);
  Key(27);
  EXPECT_EQ(AnalogInputTestScreen::GetInstanceCount(), 0);
}

}  // namespace
