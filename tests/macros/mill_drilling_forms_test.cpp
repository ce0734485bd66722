// The drilling forms of a mill: the single holes at the current position and the disc drilling
// forms, with what sets each apart, and the drilling selection list.
#include <algorithm>
#include <tuple>

#include "tests/macros/FormChecks.h"
#include "tests/macros/MacroFixture.h"

namespace {

class MillDrillingForms : public MacroFixture {
 protected:
  static std::string Letters(const MacroForm& f, int p) {
    std::string s;
    for (int i = 0; i < f.editCount[p]; ++i) s += f.letters[p][i];
    return s;
  }
  static std::pair<int, int> Tag(const MacroForm& f, int p, int picture, int field) {
    return {f.tags[p][picture][field].x, f.tags[p][picture][field].y};
  }
  static std::wstring Caption(const MacroForm& f, int p, int c) { return f.captions[p][c].text; }
};

TEST_F(MillDrillingForms, SingleHoleForms) {
  struct Case {
    int g, fields;
    const char* letters;
    int top;
    std::vector<int> shown;
  } cases[] = {
      {191, 5, "ZZFSK", 192, {0, 1, 4}},
      {193, 10, "ZZFSKZZZZZ", 118, {0, 1, 4, 5, 6, 7}},
      {194, 7, "ZZZSKZK", 192, {0, 1, 2, 4, 5, 6}},
      {195, 6, "ZZFSKF", 192, {0, 1, 4}},
      {196, 7, "ZZFSKXF", 192, {0, 1, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    auto f = Form(c.g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pageCount, 1);
    EXPECT_EQ(f->editCount[0], c.fields);
    EXPECT_EQ(f->captionCount[0], c.g == 196 ? 8 : c.fields);
    EXPECT_EQ(f->dialCount[0], c.g == 196 ? 1 : 0);
    EXPECT_EQ(f->lineCount[0], 0);
    EXPECT_EQ(Letters(*f, 0), c.letters);
    for (int i = 0; i < c.fields; ++i) {
      EXPECT_EQ(f->edits[0][i].x, 575) << i;
      EXPECT_EQ(f->edits[0][i].y, c.top + 32 * i) << i;
      EXPECT_EQ(f->edits[0][i].w, 115) << i;
      bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
      EXPECT_EQ(Tag(*f, 0, 0, i).first != -1, shown) << i;
    }
    std::string call = ComposeCall(*f, 0, std::vector<int>(size_t(f->dialCount[0]), 0));
    EXPECT_EQ(call.substr(0, call.find(' ')), "G" + std::to_string(c.g) + ".1" + (c.g == 196 ? "1" : ""));
  }
  auto g191 = Form(191);
  EXPECT_EQ(std::wstring(g191->titles[0]), L"G191: Centering/Drilling cycle");
  EXPECT_EQ(Tag(*g191, 0, 0, 0), std::make_pair(90, 165));
  EXPECT_EQ(Tag(*g191, 0, 0, 4), std::make_pair(187, 232));
  EXPECT_EQ(std::wstring(g191->edits[0][2].description), L"Fz = Z axes descent feed (only in vertical)");
  EXPECT_EQ(Tag(*Form(193), 0, 0, 5), std::make_pair(20, 202));
  EXPECT_EQ(Caption(*Form(193), 0, 9), L"l K-Z");
  auto g194 = Form(194);
  EXPECT_EQ(Caption(*g194, 0, 2), L"P");
  EXPECT_EQ(Tag(*g194, 0, 0, 2), std::make_pair(320, 68));
  for (int i = 0; i < g194->editCount[0]; ++i) EXPECT_NE(g194->letters[0][i][0], 'F') << i;
  EXPECT_EQ(std::wstring(Form(195)->edits[0][5].description), L"Fu = feed of reaming exit");
  EXPECT_EQ(std::wstring(Form(196)->edits[0][6].description), L"Fu = feed of boring exit");
}

TEST_F(MillDrillingForms, BoringAxisDialAndItsHeading) {
  auto f = Form(196);
  ASSERT_NE(f, nullptr);
  const MacroFormCaption& heading = f->captions[0][7];
  EXPECT_EQ(std::wstring(heading.text), L"Axis");
  EXPECT_EQ(std::make_tuple(heading.x, heading.y, heading.w, heading.h), std::make_tuple(695, 320, 80, 20));
  EXPECT_EQ(f->letters[0][7][0], 0);
  EXPECT_EQ(f->edits[0][7].description[0], 0);
  EXPECT_EQ(Tag(*f, 0, 0, 7), std::make_pair(-1, -1));
  EXPECT_EQ(Tag(*f, 0, 0, 5), std::make_pair(182, 89));
  const MacroFormDial& d = f->dials[0][0];
  EXPECT_EQ(std::make_tuple(d.stateCount, d.x, d.y, d.w, d.h, d.id), std::make_tuple(2, 710, 352, 50, 40, 1));
  EXPECT_EQ(d.selector, 0);
  EXPECT_EQ(d.firstField, -1);
  EXPECT_EQ(ComposeCall(*f, 0, {0}).substr(0, 8), "G196.11 ");
  EXPECT_EQ(ComposeCall(*f, 0, {1}).substr(0, 8), "G196.12 ");
}

TEST_F(MillDrillingForms, DiscFormsHoldTheirDialsOutOfIdOrder) {
  struct Case {
    int g, fields;
    std::vector<int> ids, states;
    char discharge;
  } cases[] = {{101, 21, {3, 4, 5, 6, 1, 2, 7}, {2, 2, 2, 2, 3, 3, 4}, 'X'},
               {102, 24, {3, 4, 5, 6, 7, 8, 9, 1, 2, 10}, {2, 2, 2, 2, 2, 3, 3, 3, 3, 4}, 'Z'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    auto f = Form(c.g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->editCount[0], c.fields);
    EXPECT_EQ(f->captionCount[0], c.fields);
    ASSERT_EQ(f->dialCount[0], int(c.ids.size()));
    for (size_t d = 0; d < c.ids.size(); ++d) {
      EXPECT_EQ(f->dials[0][d].id, c.ids[d]) << d;
      EXPECT_EQ(f->dials[0][d].stateCount, c.states[d]) << d;
      for (int s = 0; s < c.states[d]; ++s) EXPECT_NE(f->dials[0][d].images[s], nullptr);
    }
    // The discharge fields stand before the tool row's T.
    int k01 = c.fields - 8;
    EXPECT_EQ(Caption(*f, 0, k01), L"K 0-1");
    EXPECT_EQ(Caption(*f, 0, k01 + 1), L"1 K-Z");
    EXPECT_EQ(f->letters[0][k01][0], c.discharge);
    EXPECT_EQ(f->letters[0][k01 + 1][0], c.discharge);
    EXPECT_EQ(Caption(*f, 0, c.fields - 6), L"T");
    EXPECT_EQ(f->edits[0][c.fields - 6].w, 50);
    EXPECT_EQ(f->edits[0][c.fields - 2].y, 480);
    // Disc centre, NFT, discharge, tool and entry rows are never marked.
    for (int i : {0, 1, k01, k01 + 1, c.fields - 6, c.fields - 1}) EXPECT_EQ(Tag(*f, 0, 0, i).first, -1) << i;
  }
  auto g102 = Form(102);
  std::vector<int> states(10, 0);
  states[0] = 1;  // record dial 0 carries id 3
  EXPECT_EQ(ComposeCall(*g102, 0, ByIds(*g102, 0, states)).substr(0, 16), "G102.11121111111");
  EXPECT_EQ(std::wstring(g102->edits[0][5].description), L"H = slot height ");
  EXPECT_EQ(Tag(*g102, 0, 0, 2), std::make_pair(333, 18));
  EXPECT_EQ(Tag(*g102, 0, 0, 6), std::make_pair(370, 80));
  auto g101 = Form(101);
  EXPECT_EQ(Tag(*g101, 0, 0, 2), std::make_pair(357, 20));
  EXPECT_EQ(Tag(*g101, 0, 0, 7), std::make_pair(35, 134));
  EXPECT_EQ(Tag(*g101, 0, 0, 5), std::make_pair(-1, -1));  // NFT
  EXPECT_EQ(std::wstring(g101->titles[0]), L"G101: Disc drilling");
}

}  // namespace
