// The mill's forms against their cycles: on the graphic channel of a mill (plane G17), every
// page of every form with each state of each dial, every field written with 0, composes a call
// that its cycle never refuses with 3 (a wrong number of words, a letter out of place or an
// unknown sub-code); a refusal of the values (4) may come. G101's block reaches no cycle and
// G371 has none: their forms are not run.
#include <string>
#include <vector>

#include "macros/MacroFormCatalogue.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/macros/FormChecks.h"

namespace {

class MillFormsAgainstCycles : public CycleHarness {
 protected:
  // G163 and G164 run on a collected profile: a 40 x 30 rectangle.
  int Call(const std::string& call, int g) {
    gr->ResetState(-1, 0, 1, 0);
    if (g == 163 || g == 164) {
      CycleSetup::CollectRectangles(*gr, {{0, 0, 40, 30}});
    }
    return RunGraphic(call);
  }
};

TEST_F(MillFormsAgainstCycles, EveryComposedCallPassesItsCyclesBlockChecks) {
  ASSERT_EQ(RunGraphic("G17"), 0);
  auto form = NewMacroForm();
  for (int g : MillForms()) {
    if (g == 101 || g == 371) continue;
    ResetMacroForm(form.get());
    ASSERT_TRUE(g_MacroFormCatalogue.GetForm(form.get(), g)) << g;
    for (int p = 0; p < form->pageCount; ++p)
      for (const std::string& call : PageCalls(*form, p)) EXPECT_NE(Call(call, g), 3) << call;
  }
}

}  // namespace

namespace {

// The check tells: on the same channel a letter out of place or a call short of fields is
// refused with 3.
TEST_F(MillFormsAgainstCycles, AMisshapenCallIsRefused) {
  ASSERT_EQ(RunGraphic("G17"), 0);
  auto form = NewMacroForm();
  ASSERT_TRUE(g_MacroFormCatalogue.GetForm(form.get(), 193));
  std::string call = ComposeCall(*form, 0, {});
  std::string wrongLetter = call;
  wrongLetter.replace(wrongLetter.find(" S0"), 3, " Q0");
  EXPECT_EQ(RunGraphic(wrongLetter), 3) << wrongLetter;
  gr->ResetState(-1, 0, 1, 0);
  std::string shorter = call.substr(0, call.rfind(' '));
  EXPECT_EQ(RunGraphic(shorter.substr(0, shorter.rfind(' '))), 3) << shorter;
}

}  // namespace

namespace {

// G164 with its start point and attack radius (the form's 20 fields) passes the block checks:
// the letter check of the long block once wanted a 21st word.
TEST_F(MillFormsAgainstCycles, ProfilePocketWithStartPointAndAttackRadiusPassesTheChecks) {
  ASSERT_EQ(RunGraphic("G17"), 0);
  SetCorrectorRadius(*gr, 1, 2.0);
  SetCorrectorRadius(*gr, 2, 2.0);
  EXPECT_NE(Call("G164.111112 P1 Z10 Z0 Z-10 Z3 F100 T1 D1 F500 S1000 X2 T2 D2 F300 S1200 X0 Z0 X20 Y15 R0", 164), 3);
  EXPECT_EQ(Call("G164.111112 P1 Z10 Z0 Z-10 Z3 F100 T1 D1 F500 S1000 X2 T2 D2 F300 S1200 X0 Z0 X20 Y15 Q0", 164), 3);
}

}  // namespace
