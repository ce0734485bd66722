// The M-function screen: the five records as rows, a preset through the entry dialog and a
// reset on the selected row, with what each entry writes.
#include "tests/ui/ScreenFixture.h"

#include <climits>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "platform/gui/PegVertList.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/MFunctionTestScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

class MFunctionScreen : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_MainFrame.SetAccessLevel(3);  // the PLC page asks no password
    for (int i = 0; i < 5; ++i) plc().ResetMFunction(i);
    plc().PresetMFunction(2, 25);
    // Setup, Test, PLC, M functions.
    screen = PressTo<MFunctionTestScreen>({Soft(8), Soft(2), Soft(2), Soft(7)});
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    for (int i = 0; i < 5; ++i) plc().ResetMFunction(i);
    MenuFixture::TearDown();
  }
  static PLC_Module& plc() { return g_CNC.Plc(); }
  MFunctionTestScreen* screen = nullptr;
};

TEST_F(MFunctionScreen, SetAndResetActOnTheSelectedRecord) {
  // Five rows at once, row 0 selected; the arrows move the selection without wrapping.
  EXPECT_EQ(screen->List()->Count(), 5);
  EXPECT_EQ(screen->List()->GetSelectedIndex(), 0);
  EXPECT_EQ(screen->Row(2)->GetNameValue(), 25);
  Press({606, 607, 607});
  ASSERT_EQ(screen->List()->GetSelectedIndex(), 2);

  // The dialog opens on the value shown; 40 confirmed writes 40.
  PressWatched(Then({650, 8, 8}, Then(Typed("40"), {658})));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, LS(984));
  EXPECT_EQ(int32_t(plc().GetMFunctionValue(2)), 40);
  Refresh();
  EXPECT_EQ(screen->Row(2)->GetNameValue(), 40);
  plc().SetMFunctionStatus(2, 1);  // as the PLC takes the request
  Refresh();
  EXPECT_EQ(screen->Row(2)->IsStateOn(), 1);

  // Esc writes nothing.
  Press(Then({650, 8, 8}, Then(Typed("77"), {27})));
  EXPECT_EQ(int32_t(plc().GetMFunctionValue(2)), 40);

  // Reset: 0 and OFF.
  Key(651);
  Refresh();
  EXPECT_EQ(screen->Row(2)->GetNameValue(), 0);
  EXPECT_EQ(screen->Row(2)->IsStateOn(), 0);

  // An 11-character value confirmed unchanged is written unchanged.
  plc().PresetMFunction(2, -1000000000);
  Refresh();
  Press({650, 658});
  EXPECT_EQ(int32_t(plc().GetMFunctionValue(2)), -1000000000);
  Key(27);
}

// Regression: an entry was read as its leading digits, so letters preset the function with 0
// and a number past 32 bits with the nearest limit.
TEST_F(MFunctionScreen, AnEntryThatIsNoThirtyTwoBitValueIsRefusedAndPresetsNothing) {
  struct Case {
    const char* text;
    bool taken;
    int32_t value;
  } cases[] = {
      {"-7", true, -7},           {" 42", true, 42},          {"2147483647", true, INT32_MAX},
      {"12ab", false, 0},         {"abc", false, 0},          {"9999999999", false, 0},
      {"-9999999999", false, 0},  {"1.5", false, 0},          {"nan", false, 0},
  };
  for (const Case& c : cases) {
    plc().PresetMFunction(0, 99);
    Refresh();
    PressWatched(Then(Then({650}, std::vector<int>(12, 8)), Then(Typed(c.text), {658})));
    EXPECT_EQ(int32_t(plc().GetMFunctionValue(0)), c.taken ? c.value : 99) << c.text;
    ASSERT_EQ(seen.size(), c.taken ? 1u : 2u) << c.text;
    if (!c.taken) {
      EXPECT_EQ(seen[1].text, L"Value not valid! " + LS(984) + L": a whole number from -2147483648 to 2147483647");
    }
  }
  Key(27);
}

}  // namespace
