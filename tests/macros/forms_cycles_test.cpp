// Every call a form can compose passes its cycle's checks of the block: on a graphic channel set
// up as a lathe with a driven-tool spindle, each page with each state of each dial, every field
// written with 0, the cycle never answers 3 (a wrong number of words, a letter out of place or an
// unknown sub-code); a refusal of the values (4) may come.
#include <string>

#include "tests/cycles/turning/TurningFixture.h"
#include "tests/macros/FormChecks.h"
#include "macros/MacroFormCatalogue.h"

namespace {

class FormsAgainstCycles : public TurningFixture {
 protected:
  // The face and side drilling cycles position the main spindle C as the plane's extra axis and
  // drive the tool on spindle B; without them they refuse the block's axis set-up with 3.
  void SetUp() override {
    TurningFixture::SetUp();
    RunTools::SetSelector(*graphic, 25, C);  // the plane's extra axis
    RunTools::SetSelector(*graphic, 24, kDrivenToolSpindle);
  }
  static constexpr int kDrivenToolSpindle = 5;

  // G272 runs on a collected profile: a shoulder and a taper.
  int Call(const std::string& call, int g) {
    if (g == 272) {
      ProfileElementList& list = graphic->GetProfileElements();
      list.Clear();
      for (auto [kind, z, x] : {std::tuple{0, 0.0, 41.5}, {1, 10.0, 41.5}, {1, 20.0, 50.0}}) {
        ContourElement e;
        e.kind = kind;
        e.end[Zc] = z;
        e.end[Xc] = x;
        list.Add(e);
      }
      IsoChannelProbe::RadiusComp(*graphic).m_ProfileCollection = 1;
    }
    graphic->PathRecords().Clear();
    graphic->ResetState(-1, 0, 1, 0);
    return On(*graphic, call);
  }
};

TEST_F(FormsAgainstCycles, EveryComposedCallPassesItsCyclesBlockChecks) {
  auto form = NewMacroForm();
  for (int g : LatheForms()) {
    ResetMacroForm(form.get());
    ASSERT_TRUE(g_MacroFormCatalogue.GetForm(form.get(), g)) << g;
    for (int p = 0; p < form->pageCount; ++p)
      for (const std::string& call : PageCalls(*form, p)) EXPECT_NE(Call(call, g), 3) << call;
  }
}

// The check tells: a letter out of place or a call short of fields is refused with 3.
TEST_F(FormsAgainstCycles, AMisshapenCallIsRefused) {
  auto form = NewMacroForm();
  ASSERT_TRUE(g_MacroFormCatalogue.GetForm(form.get(), 260));
  std::string call = ComposeCall(*form, 0, ByIds(*form, 0, {0, 0, 0, 0}));
  std::string wrongLetter = call;
  wrongLetter.replace(wrongLetter.find(" X0"), 3, " Q0");
  EXPECT_EQ(Call(wrongLetter, 260), 3);
  std::string shorter = call.substr(0, call.rfind(' '));
  EXPECT_EQ(Call(shorter.substr(0, shorter.rfind(' ')), 260), 3);
}

}  // namespace
