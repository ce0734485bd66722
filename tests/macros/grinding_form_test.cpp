// The grinding form G371 and the catalogue made whole: which G numbers have a built-in form, in
// which group, and the list of the 300 group.
#include <algorithm>
#include <tuple>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegVertList.h"
#include "tests/macros/FormChecks.h"
#include "tests/macros/MacroFixture.h"

namespace {

// Builds the G371 form and checks its layout, its dials and the call composed from it, then tries
// each G number below 500 to see which ones yield a form and that exactly one group claims each.
// The language is shared state that a form picks up when it is built, so the first test makes its
// English checks before switching to Italian.
class GrindingForm : public MacroFixture {};

TEST_F(GrindingForm, FieldsDialsAndNoTags) {
  auto f = Form(371);
  ASSERT_NE(f, nullptr);
  // Pages, fields, captions, dials and lines. The 24 captions are one for each of the 22 fields
  // plus the two headings at 22 and 23.
  EXPECT_EQ(std::make_tuple(f->pageCount, f->editCount[0], f->captionCount[0], f->dialCount[0], f->lineCount[0]),
            std::make_tuple(1, 22, 24, 6, 2));
  EXPECT_EQ(std::wstring(f->captions[0][22].text), L"Rough machining");
  EXPECT_EQ(std::wstring(f->captions[0][23].text), L"Finishing");
  EXPECT_STREQ(f->letters[0][8], "x");
  EXPECT_EQ(f->edits[0][19].w, 50);  // N
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(std::wstring(f->edits[0][i].description), Text(651)) << i;
    EXPECT_EQ(f->tags[0][0][i].x, -1) << i;
    EXPECT_EQ(f->tags[0][0][i].size, -1) << i;  // as the reset left it: no tag written
  }
  EXPECT_NE(f->pictures[0][0].image, nullptr);
  EXPECT_EQ(f->pictures[0][1].image, nullptr);
  EXPECT_EQ(f->pictures[0][1].x, -1);
  const MacroFormDial& profile = f->dials[0][0];
  EXPECT_EQ(profile.selector, 1);
  // Two states share the one picture. The first and last field span only 0 to 14, yet both states
  // list all 22 fields, with -1 ending the list at index 22.
  EXPECT_EQ(std::make_tuple(profile.stateCount, profile.firstField, profile.lastField), std::make_tuple(2, 0, 14));
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < 22; ++i) EXPECT_EQ(profile.fieldLists[s][i], i);
    EXPECT_EQ(profile.fieldLists[s][22], -1);
  }
  for (int d = 0; d < 6; ++d) EXPECT_EQ(f->dials[0][d].id, d + 1);
  // Six dials give seven digits: a leading 1, then each dial's state plus one, so state 0 is
  // written as 1.
  EXPECT_EQ(ComposeCall(*f, 0, {0, 0, 0, 0, 0, 0}).substr(0, 13), "G371.1111111 ");
  EXPECT_EQ(std::wstring(f->titles[0]), L" ");
  PegTextThing::SetLanguage(gui::LANG_ITALIAN);
  EXPECT_EQ(std::wstring(Form(371)->titles[0]), L"G371: Rettifica cilindrica/conica");
}

TEST_F(GrindingForm, TheCatalogueIsComplete) {
  std::vector<int> built;
  auto form = NewMacroForm();
  // Stops short of 500, where the user macros begin, whose forms depend on files.
  for (int g = 0; g < 500; ++g) {
    // One record serves all 500 tries, so it is cleared each time to keep an earlier form out of
    // the next.
    ResetMacroForm(form.get());
    if (g_MacroFormCatalogue.GetForm(form.get(), g)) built.push_back(g);
  }
  std::vector<int> expected = BuiltInForms();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(built, expected);
  EXPECT_EQ(built.size(), 56u);
  for (int g : {192, 179, 371}) {
    EXPECT_FALSE(g_MacroFormCatalogue.IsDrillingForm(g)) << g;
    EXPECT_FALSE(g_MacroFormCatalogue.IsMillingForm(g)) << g;
  }
  // Each group answers for its own G numbers only.
  for (int g : built) {
    // Each bool adds 0 or 1, so a sum of 1 means exactly one group: 0 would be a form without a
    // group, 2 an overlap. For 281 only the range 281 to 299 adds its 1.
    int groups = g_MacroFormCatalogue.IsDrillingForm(g) + g_MacroFormCatalogue.IsMillingForm(g) +
                 g_MacroFormCatalogue.IsTurningForm(g) + (g >= 281 && g <= 299) + (g == 371);
    EXPECT_EQ(groups, 1) << g;
  }
  PegVertList list(PegRect(0, 0, 300, 300));
  g_MacroFormCatalogue.List300Macros(&list);
  ASSERT_EQ(list.Count(), 1);
  auto* entry = dynamic_cast<PegPrompt*>(list.GetItem(0));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Id(), 371);
  EXPECT_EQ(std::wstring(entry->DataGet()), L" ");  // G371's English title is blank
}

}  // namespace
