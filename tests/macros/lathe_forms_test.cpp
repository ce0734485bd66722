// The forms of the turning and the front and lateral drilling cycles: what sets each apart.
#include <cstring>

#include "tests/macros/FormChecks.h"
#include "tests/macros/MacroFixture.h"

namespace {

// Builds the turning and lathe drilling forms and pins down what is particular to each: field
// order, dial counts, titles and the places of the picture marks. Tag takes page, picture and
// field and gives the mark's position, with (-1, -1) for a field that is not marked. Machine type
// and language act on forms built after they are set, so the tests set them first and then build
// the form anew. Composed calls are checked with the dial states given through ByIds.
class LatheForms : public MacroFixture, public FormReading {};

TEST_F(LatheForms, FrontDrillingForm) {
  auto f = OnePageForm(281);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->editCount[0], 13);
  EXPECT_EQ(f->captionCount[0], 13);
  EXPECT_EQ(f->lineCount[0], 0);
  // One letter per field in field order, the same order in which the composed call below writes
  // its words.
  EXPECT_EQ(Letters(*f, 0), "XZXZZAAKTDFSF");
  ASSERT_EQ(f->dialCount[0], 3);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(f->dials[0][d].id, d + 1);
  EXPECT_EQ(Tag(*f, 0, 0, 0), std::make_pair(289, 133));
  EXPECT_EQ(Tag(*f, 0, 1, 0), std::make_pair(-1, -1));  // picture 0 only
  EXPECT_EQ(Tag(*f, 0, 0, 8), std::make_pair(-1, -1));  // the bottom fields are never shown
  EXPECT_EQ(std::wstring(f->titles[0]), L"G281: Drilling (Front)");
  // After a leading 1 comes each dial's state plus one: states 0, 1, 0 give 1, 2, 1 and so 1121.
  EXPECT_EQ(ComposeCall(*f, 0, ByIds(*f, 0, {0, 1, 0})).substr(0, 9), "G281.1121");
  EXPECT_EQ(ComposeCall(*f, 0, ByIds(*f, 0, {0, 1, 0})),
            "G281.1121 X0 Z0 X0 Z0 Z0 A0 A0 K0 T0 D0 F0 S0 F0");
}

// A twin differs from its form in name, title and picture only.
TEST_F(LatheForms, TwinsEqualTheirFormButForNameTitleAndPicture) {
  for (auto [g, twin] : {std::make_pair(285, 281), std::make_pair(295, 291), std::make_pair(299, 289)}) {
    auto a = Form(g), b = Form(twin);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STRNE(a->name, b->name);
    EXPECT_NE(std::wstring(a->titles[0]), std::wstring(b->titles[0]));
    // Name and titles were just shown to differ; copying them over, and the picture below, leaves
    // only differences that a twin must not have.
    std::memcpy(a->name, b->name, sizeof a->name);
    std::memcpy(a->titles, b->titles, sizeof a->titles);
    // For 299 and 289 nothing is claimed about the pictures, so the pair may share one.
    if (g != 299) {
      EXPECT_NE(a->pictures[0][0].image, b->pictures[0][0].image) << g;
    }
    a->pictures[0][0].image = b->pictures[0][0].image;
    // Comparing bytes covers the unused slots beyond the counts too, so a stray write there in
    // only one of the two forms fails the test.
    EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(MacroForm)), 0) << g;
  }
}

TEST_F(LatheForms, TappingFormsPutTheSafetyFieldsFirst) {
  for (int g : {284, 294}) {
    auto f = Form(g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::wstring(f->captions[0][0].text), L"Xs");
    EXPECT_EQ(std::wstring(f->captions[0][1].text), L"Zs");
    EXPECT_EQ(std::wstring(f->captions[0][2].text), L"Xi");
    EXPECT_EQ(std::wstring(f->captions[0][3].text), L"Zi");
    EXPECT_EQ(f->editCount[0], 14);
    EXPECT_EQ(f->dials[0][0].y, 472);
  }
  auto f = Form(294);
  EXPECT_EQ(Letters(*f, 0), "XZXZXXKXKAATDS");
  // Field 10 is the second of the two A words, which the letter alone cannot tell from field 9.
  EXPECT_EQ(std::wstring(f->edits[0][10].description), Text(806));
}

TEST_F(LatheForms, CylindricalTurningPicturesFollowTheMachineType) {
  SetMachineType(4.0);
  auto f = Form(260);
  EXPECT_EQ(Tag(*f, 0, 0, 0), std::make_pair(172, 38));
  EXPECT_EQ(Tag(*f, 0, 0, 19), std::make_pair(-1, -1));
  EXPECT_EQ(Tag(*f, 0, 1, 19), std::make_pair(-1, -1));
  // Only exactly 4.0 selects the other drawing: 4.5 is not cut down to 4 and gives the same marks
  // as 0.0. The last field, 19, is marked in these drawings but hidden at 4.0.
  for (double type : {4.5, 3.0, 1.0, 0.0}) {
    SetMachineType(type);
    f = Form(260);
    EXPECT_EQ(Tag(*f, 0, 0, 19), std::make_pair(72, 120)) << type;
    EXPECT_EQ(Tag(*f, 0, 0, 0), std::make_pair(379, 201)) << type;
  }
  // Caption 19 is a heading, the last field's caption comes after both.
  EXPECT_EQ(std::wstring(f->captions[0][19].text), Text(489));
  // The two headings shift what follows by two, so field 19 has caption 21; a caption's index is
  // not always its field's.
  EXPECT_EQ(std::wstring(f->captions[0][21].text), L"Ze");
  SetMachineType(4.0);
  EXPECT_EQ(Tag(*Form(261), 0, 0, 19), std::make_pair(-1, -1));
}

// Each page has its own title, numbered one above the page index, and its own set of dials: seven
// on the first page of G262, eight on the second.
TEST_F(LatheForms, PageTitlesInEnglishAndItalian) {
  auto f = Form(262);
  EXPECT_EQ(std::wstring(f->titles[0]), L"G262: Taper cycle (cylinder) : Type 1");
  EXPECT_EQ(std::wstring(f->titles[1]), L"G262: Taper cycle (cylinder) : Type 2");
  EXPECT_EQ(f->dialCount[0], 7);
  EXPECT_EQ(f->dialCount[1], 8);
  EXPECT_EQ(std::wstring(Form(266)->titles[1]), L"G266: Grooving cycle (race) : Type 2");
  EXPECT_EQ(std::wstring(Form(267)->titles[2]), L"G267: Threading : Type 3");
  PegTextThing::SetLanguage(gui::LANG_ITALIAN);
  f = Form(262);
  EXPECT_EQ(std::wstring(f->titles[1]), L"G262: Ciclo di Conicit\u00E0 : Tipo 2");
}

TEST_F(LatheForms, ThreadingPagesAndTheirDrawings) {
  auto f = Form(267);
  EXPECT_EQ(f->pageCount, 3);
  EXPECT_EQ(f->editCount[0], 19);
  EXPECT_EQ(f->editCount[1], 20);
  EXPECT_EQ(f->editCount[2], 24);
  EXPECT_EQ(f->dials[0][2].stateCount, 3);
  EXPECT_EQ(f->dials[2][2].stateCount, 4);
  // Values just beside 4 must still give the usual drawing, which rules out rounding or a
  // tolerance in the comparison.
  for (double type : {0.0, 3.99, 4.01}) {
    SetMachineType(type);
    EXPECT_EQ(Tag(*Form(267), 0, 0, 0), std::make_pair(358, 203)) << type;
  }
  SetMachineType(4.0);
  EXPECT_EQ(Tag(*Form(267), 0, 0, 0), std::make_pair(169, 39));
  // Xr is marked on Type 3 only.
  f = Form(267);
  EXPECT_EQ(Tag(*f, 0, 0, 16), std::make_pair(-1, -1));
  EXPECT_NE(Tag(*f, 2, 0, 16), std::make_pair(-1, -1));
}

// At the fixture's own machine type both pages carry the same marks for all 17 fields on both
// pictures. At 4.0 they part: field 1 is at (182, 33) on the first page and at (189, 35) on the
// second.
TEST_F(LatheForms, ContourSecondPageTagsCopyTheFirstButForTheVerticalDrawings) {
  auto f = Form(272);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Tag(*f, 1, k, i), Tag(*f, 0, k, i)) << k << "/" << i;
  EXPECT_EQ(std::wstring(f->edits[1][1].description), Text(895));
  EXPECT_EQ(f->dialCount[1], 5);
  EXPECT_EQ(f->dials[1][3].x, 511);
  SetMachineType(4.0);
  f = Form(272);
  EXPECT_EQ(Tag(*f, 0, 0, 1), std::make_pair(182, 33));
  EXPECT_EQ(Tag(*f, 1, 0, 1), std::make_pair(189, 35));
}

TEST_F(LatheForms, DescriptionsKeepTheirBlanks) {
  auto f = Form(260);
  // The two blanks after the equals sign belong to the text and must not be merged into one.
  EXPECT_EQ(std::wstring(f->edits[0][18].description), L"Xe =  swarf X coord. for finishing");
  auto g = Form(268);
  EXPECT_EQ(std::wstring(g->captions[0][9].text), L"l K-Z");
  // The caption starts with a small letter l but the description with the digit 1; the texts are
  // kept as they are, not matched to each other.
  EXPECT_EQ(std::wstring(g->edits[0][9].description).substr(0, 5), L"1 K-Z");
}

// A form built over another leaves nothing of the earlier one where it writes.
TEST_F(LatheForms, BuildingOverAnotherFormWritesEveryTag) {
  auto f = NewMacroForm();
  ASSERT_TRUE(g_MacroFormCatalogue.GetForm(f.get(), 266));
  // No reset in between, so building G267 has to write its own tags over those of G266.
  ASSERT_TRUE(g_MacroFormCatalogue.GetForm(f.get(), 267));
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < f->editCount[p]; ++i) EXPECT_EQ(f->tags[p][k][i].size, 18);
}

// The lathe drilling forms are a group of their own: 281 is usable without any file, yet neither
// the turning group nor the mill's drilling group claims it. 282 lies among those numbers but has
// no form, so it is not usable.
TEST_F(LatheForms, CatalogueGroupsAndLists) {
  EXPECT_TRUE(g_MacroFormCatalogue.IsTurningForm(272));
  EXPECT_FALSE(g_MacroFormCatalogue.IsTurningForm(281));
  EXPECT_FALSE(g_MacroFormCatalogue.IsMillingForm(272));
  EXPECT_FALSE(g_MacroFormCatalogue.IsDrillingForm(281));
  EXPECT_TRUE(g_MacroFormCatalogue.IsMacroUsable(281));
  EXPECT_FALSE(g_MacroFormCatalogue.IsMacroUsable(282));
  EXPECT_EQ(Form(282), nullptr);
  EXPECT_EQ(Form(271), nullptr);
}

}  // namespace
