// The catalogue: title tables, the search through the groups, the selection lists and the
// user macros found in C:\PLC.
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegVertList.h"
#include "tests/macros/MacroFixture.h"

namespace {

// Exercises the global catalogue from three sides: text ids looked up by G number, selection lists
// filled into a PegVertList, and the answer whether a macro can be used. Tests of user macros
// first create files with Touch, then let the catalogue fill a list and read it back through
// Entries as pairs of text and id. The files in C:\PLC are the state that decides the results, so
// the tests expecting no user macro count on the folder holding none when they start.
class CatalogueTest : public MacroFixture {
 protected:
  // The entries of a list: text and id, in order.
  static std::vector<std::pair<std::wstring, int>> Entries(PegVertList& list) {
    std::vector<std::pair<std::wstring, int>> out;
    for (int i = 0; i < list.Count(); ++i) {
      auto* p = dynamic_cast<PegPrompt*>(list.GetItem(i));
      // An item that is no PegPrompt is skipped, so the result can be shorter than list.Count().
      if (p == nullptr) continue;
      out.emplace_back(p->DataGet(), p->Id());
    }
    return out;
  }
  // One byte is enough here: the lists and IsMacroUsable are tested on the file's presence and
  // name, not on a valid form description.
  void Touch(const std::string& name) { WriteFile(("C:\\PLC\\" + name).c_str(), "x"); }
};

// Numbers without an entry (-1, 0, 1099, 1100) give 651 for both texts. The two tables are
// independent: 103, 271 and 371 have a title of their own but still 651 as short name.
TEST_F(CatalogueTest, TitleAndShortNameTables) {
  struct Case {
    int32_t g, title, shortName;
  } cases[] = {{271, 1024, 651}, {-1, 651, 651}, {1100, 651, 651}, {269, 1021, 758},
               {191, 993, 743},  {181, 1041, 743}, {0, 651, 651},   {1099, 651, 651},
               {103, 3768, 651}, {371, 1009, 651}, {281, 1042, 761}, {299, 1008, 772}};
  for (const Case& c : cases) {
    EXPECT_EQ(g_MacroFormCatalogue.GetTitleTextId(c.g), c.title) << c.g;
    EXPECT_EQ(g_MacroFormCatalogue.GetShortNameTextId(c.g), c.shortName) << c.g;
  }
}

// Three ways to get no form: 271 has a title but nothing that builds it, 500 is a user number
// whose file is absent, and -1 and 1100 lie outside the numbers in use.
TEST_F(CatalogueTest, TitleWithoutFormAndUserMacroWithoutFile) {
  EXPECT_EQ(Form(271), nullptr);
  EXPECT_EQ(Form(500), nullptr);
  EXPECT_EQ(Form(-1), nullptr);
  EXPECT_EQ(Form(1100), nullptr);
}

TEST_F(CatalogueTest, UserListWithoutFilesHoldsTheNotActivatedEntry) {
  PegVertList list(PegRect(0, 0, 300, 300));
  // The placeholder counts in the return value, so 1 does not mean that a macro was found; its id
  // 1100, one past the last user number 1099, tells it apart.
  EXPECT_EQ(g_MacroFormCatalogue.ListUserMacros(&list), 1);
  auto e = Entries(list);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].first, L"Macro not activated");
  EXPECT_EQ(e[0].second, 1100);
}

TEST_F(CatalogueTest, UserListsWalkTheirRangeAndShowTheWholeFileName) {
  // The number is read from the name even when more text follows: this file is listed as 512 with
  // its full name as text. The others sit on and next to the bounds used below.
  Touch("SYS-GUI-G512 POCKET.TXT");
  Touch("SYS-GUI-G519");
  Touch("SYS-GUI-G520");
  Touch("SYS-GUI-G600");
  Touch("SYS-GUI-G601");
  Touch("SYS-GUI-G1099");
  {
    PegVertList list(PegRect(0, 0, 300, 300));
    EXPECT_EQ(g_MacroFormCatalogue.ListUserMacros(&list), 6);
    auto e = Entries(list);
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0], std::make_pair(std::wstring(L"SYS-GUI-G512 POCKET.TXT"), 512));
    EXPECT_EQ(e[5].second, 1099);
  }
  {
    PegVertList list(PegRect(0, 0, 300, 300));
    // The bounds come in reverse and both count: 600 and 520 give the entries 520 and 600, still
    // ascending, while 519 and 601 just outside are left out.
    g_MacroFormCatalogue.ListUserMacrosInRange(&list, 600, 520);
    auto e = Entries(list);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].second, 520);
    EXPECT_EQ(e[1].second, 600);
  }
  // One bound outside 500 to 1099 rejects the whole range. 499 to 600 would cover four of the
  // files, yet the list stays empty, without even the placeholder entry.
  for (auto range : {std::make_pair(499, 600), std::make_pair(600, 1100)}) {
    PegVertList list(PegRect(0, 0, 300, 300));
    g_MacroFormCatalogue.ListUserMacrosInRange(&list, range.first, range.second);
    EXPECT_EQ(list.Count(), 0);
  }
  {
    // A range without files: the one "Macro not activated" entry.
    PegVertList list(PegRect(0, 0, 300, 300));
    g_MacroFormCatalogue.ListUserMacrosInRange(&list, 700, 710);
    auto e = Entries(list);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].second, 1100);
  }
}

TEST_F(CatalogueTest, GroupListsInGOrderWithTheirTitles) {
  PegVertList turning(PegRect(0, 0, 300, 300));
  g_MacroFormCatalogue.ListTurningMacros(&turning);
  auto e = Entries(turning);
  const int expected[] = {260, 261, 262, 264, 266, 267, 268, 269, 272, 277};
  // Asserted rather than expected, because the loop indexes the expected numbers by the list's
  // positions.
  ASSERT_EQ(e.size(), std::size(expected));
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].second, expected[i]);
    EXPECT_EQ(e[i].first, Text(g_MacroFormCatalogue.GetTitleTextId(expected[i])));
  }
  EXPECT_EQ(e[0].first, L"G260: Cylindrical turning cycle");
  PegVertList drilling(PegRect(0, 0, 300, 300));
  g_MacroFormCatalogue.ListLatheDrillingMacros(&drilling);
  EXPECT_EQ(drilling.Count(), 12);
  // The mill's drilling list by G number with the titles as texts.
  PegVertList mill(PegRect(0, 0, 300, 300));
  g_MacroFormCatalogue.ListDrillingMacros(&mill);
  auto d = Entries(mill);
  const int drillingForms[] = {101, 102, 169, 170, 171, 172, 181, 182, 183, 184, 185, 186, 191, 193, 194, 195, 196};
  ASSERT_EQ(d.size(), std::size(drillingForms));
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].second, drillingForms[i]);
    EXPECT_EQ(d[i].first, Text(g_MacroFormCatalogue.GetTitleTextId(drillingForms[i])));
  }
  PegVertList milling(PegRect(0, 0, 300, 300));
  g_MacroFormCatalogue.ListMillingMacros(&milling);
  auto m = Entries(milling);
  ASSERT_GE(m.size(), 7u);
  EXPECT_EQ(m[0].second, 103);
  EXPECT_EQ(m[0].first, L" ");  // G103's English title is blank
}

// As the turning group does not claim 281, the search has to go on to a later group to find the
// form.
TEST_F(CatalogueTest, LatheDrillingGroupAnswersAfterTheTurningGroup) {
  auto form = Form(281);
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->name, "G281");
  EXPECT_FALSE(g_MacroFormCatalogue.IsTurningForm(281));
}

TEST_F(CatalogueTest, MacroUsable) {
  EXPECT_FALSE(g_MacroFormCatalogue.IsMacroUsable(1099));
  Touch("SYS-GUI-G1099");
  // The answer changes as soon as the file exists, so it follows the folder's present content and
  // not an earlier look.
  EXPECT_TRUE(g_MacroFormCatalogue.IsMacroUsable(1099));
  EXPECT_FALSE(g_MacroFormCatalogue.IsMacroUsable(0));
  EXPECT_FALSE(g_MacroFormCatalogue.IsMacroUsable(120));
  EXPECT_FALSE(g_MacroFormCatalogue.IsMacroUsable(1100));
  // A title alone does not make a macro usable: 271 has title text 1024 but no form.
  EXPECT_FALSE(g_MacroFormCatalogue.IsMacroUsable(271));
}

}  // namespace
