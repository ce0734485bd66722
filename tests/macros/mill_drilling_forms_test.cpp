// The drilling forms of a mill: the single holes at the current position and the disc drilling
// forms, with what sets each apart, and the drilling selection list.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "tests/macros/FormChecks.h"
#include "tests/macros/MacroFixture.h"

namespace {

// An empty class that joins the two bases, so each test below can load a form by its G number and
// read it back. The form's records are indexed by page first: edits, captions, letters and dials
// by page and position, tags by page, picture and field. The expected tables list values in record
// order, and a tag of -1 stands for a field that has no mark on that picture. The tests then
// compose calls from the same records, which ties the layout to the words and dial digits of the
// block.
class MillDrillingForms : public MacroFixture, public FormReading {};

// Runs one table over the five forms for what they share, then checks by hand what the table has
// no column for: titles, mark positions and single descriptions.
TEST_F(MillDrillingForms, SingleHoleForms) {
  // The letters string has one letter per field in record order, top is the y of the first field,
  // and shown lists the fields marked on the picture. For G191 that is five fields, of which 2 and
  // 3 must be unmarked.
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
    auto f = OnePageForm(c.g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->editCount[0], c.fields);
    // G196 has 8 captions for 7 fields: the extra one is its dial's heading, which has no field of
    // its own.
    EXPECT_EQ(f->captionCount[0], c.g == 196 ? 8 : c.fields);
    EXPECT_EQ(f->dialCount[0], c.g == 196 ? 1 : 0);
    EXPECT_EQ(f->lineCount[0], 0);
    EXPECT_EQ(Letters(*f, 0), c.letters);
    for (int i = 0; i < c.fields; ++i) {
      EXPECT_EQ(f->edits[0][i].x, 575) << i;
      // Rows stand 32 apart, so field 4 of G191 is expected at 192 + 4 * 32 = 320.
      EXPECT_EQ(f->edits[0][i].y, c.top + 32 * i) << i;
      EXPECT_EQ(f->edits[0][i].w, 115) << i;
      bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
      // Checked in both directions: a listed field must have a mark, and a field missing from the
      // list must have none.
      EXPECT_EQ(Tag(*f, 0, 0, i).first != -1, shown) << i;
    }
    // Every dial is put in state 0. The sub-code is a leading 1 followed by one digit per dial,
    // its state plus one, so G191 without a dial gives G191.1 and G196 with one gives G196.11.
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
  // Fields end at index 6, so caption 7 lies past the last edit. The checks below make sure that
  // it brings no letter, description or mark with it and cannot pass for an eighth field.
  const MacroFormCaption& heading = f->captions[0][7];
  EXPECT_EQ(std::wstring(heading.text), L"Axis");
  EXPECT_EQ(std::make_tuple(heading.x, heading.y, heading.w, heading.h), std::make_tuple(695, 320, 80, 20));
  EXPECT_EQ(f->letters[0][7][0], 0);
  EXPECT_EQ(f->edits[0][7].description[0], 0);
  EXPECT_EQ(Tag(*f, 0, 0, 7), std::make_pair(-1, -1));
  EXPECT_EQ(Tag(*f, 0, 0, 5), std::make_pair(182, 89));
  const MacroFormDial& d = f->dials[0][0];
  EXPECT_EQ(std::make_tuple(d.stateCount, d.x, d.y, d.w, d.h, d.id), std::make_tuple(2, 710, 352, 50, 40, 1));
  // Selector 0 and first field -1 mark a dial that drives no field list. The cycle dial of the
  // pattern forms further down has selector 1 and a real first field.
  EXPECT_EQ(d.selector, 0);
  EXPECT_EQ(d.firstField, -1);
  EXPECT_EQ(ComposeCall(*f, 0, {0}).substr(0, 8), "G196.11 ");
  EXPECT_EQ(ComposeCall(*f, 0, {1}).substr(0, 8), "G196.12 ");
}

// Position in the record and id differ here, and the digit's place in the sub-code follows the id.
// A dial moved in the record must keep its id, or its state lands in another digit.
TEST_F(MillDrillingForms, DiscFormsHoldTheirDialsOutOfIdOrder) {
  // The ids and states run in record order, so entry 0 describes the dial stored first, not the
  // dial with id 1.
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
    // Has to stop the test on a mismatch, because the loop below indexes the dials by the length
    // of the expected list.
    ASSERT_EQ(f->dialCount[0], int(c.ids.size()));
    for (size_t d = 0; d < c.ids.size(); ++d) {
      EXPECT_EQ(f->dials[0][d].id, c.ids[d]) << d;
      EXPECT_EQ(f->dials[0][d].stateCount, c.states[d]) << d;
      for (int s = 0; s < c.states[d]; ++s) EXPECT_NE(f->dials[0][d].images[s], nullptr);
    }
    // The discharge fields stand before the tool row's T.
    int k01 = c.fields - 8;
    // Positions count back from the end because the two forms differ in length: with 21 fields K
    // 0-1 is field 13 and T is field 15, with 24 fields they are 16 and 18.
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
  // One entry for each of G102's ten dials, in record order; ByIds puts them in the order of the
  // ids.
  std::vector<int> states(10, 0);
  states[0] = 1;  // record dial 0 carries id 3
  // After the leading 1 the digits are 1121111111: the third is 2, since the dial with id 3 is in
  // state 1 although it is stored first.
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

namespace {

// Each form must come out the same on both machine types tried, so the whole table runs once for
// each type.
TEST_F(MillDrillingForms, ModalDrillingForms) {
  // Fields and captions differ only for G186, which has an Axis heading after its last field.
  struct Case {
    int g, fields, captions;
    const char* letters;
    std::vector<int> spindleStates;  // by dial: the states of each
  } cases[] = {
      {181, 10, 10, "XYZZZKTDFS", {3, 3, 2}},
      {182, 15, 15, "XYRRRRZZZZXTDFS", {2, 2, 3, 3, 2, 2}},
      {183, 16, 16, "XYZZZZZZKZZTDFSZ", {3, 3, 2}},
      {184, 13, 13, "XYZZZZKZKTDSS", {2, 3, 2}},
      {185, 11, 11, "XYZZZKFTDFS", {3, 3, 2}},
      {186, 11, 12, "XYZZZKXTDFS", {2, 3, 3, 2}},
  };
  for (double type : {0.0, 4.0}) {
    // Set before the forms are loaded, so that each form is built under the type being tested.
    SetMachineType(type);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.g);
      auto f = OnePageForm(c.g);
      ASSERT_NE(f, nullptr);
      EXPECT_NE(f->pictures[0][0].image, nullptr);
      EXPECT_EQ(f->pictures[0][1].image, nullptr);
      EXPECT_EQ(f->editCount[0], c.fields);
      EXPECT_EQ(f->captionCount[0], c.captions);
      EXPECT_EQ(f->lineCount[0], 0);
      EXPECT_EQ(Letters(*f, 0), c.letters);
      ASSERT_EQ(f->dialCount[0], int(c.spindleStates.size()));
      for (int d = 0; d < f->dialCount[0]; ++d) {
        // Here ids follow the record order, 1 for the first dial, unlike the disc forms.
        EXPECT_EQ(f->dials[0][d].id, d + 1);
        EXPECT_EQ(f->dials[0][d].stateCount, c.spindleStates[size_t(d)]) << d;
        EXPECT_EQ(f->dials[0][d].selector, 0);
      }
      // Centre and tool fields are never marked.
      EXPECT_EQ(Tag(*f, 0, 0, 0).first, -1);
      EXPECT_EQ(Tag(*f, 0, 0, 1).first, -1);
    }
  }
  // The loop leaves type 4 behind; the checks from here on are made with type 0.
  SetMachineType(0.0);
  // The modal forms draw on their single-hole twins' pictures.
  for (int g : {181, 183, 184, 185, 186})
    EXPECT_EQ(Form(g)->pictures[0][0].image, Form(g + 10)->pictures[0][0].image) << g;
  auto g182 = Form(182);
  for (int d = 0; d < 2; ++d) {
    const MacroFormDial& dial = g182->dials[0][d];
    EXPECT_EQ(std::make_tuple(dial.w, dial.h), std::make_tuple(70, 60));
  }
  EXPECT_EQ(std::wstring(g182->edits[0][10].description), L"dX = working decrease ");
  EXPECT_EQ(Tag(*g182, 0, 0, 10), std::make_pair(372, 179));
  auto g183 = Form(183);
  EXPECT_EQ(Caption(*g183, 0, 15), L"Zr");
  EXPECT_EQ(Caption(*g183, 0, 10), L"l K-Z");
  // Zr is the last record though it stands in a column of its own at x 660. Its place in the call
  // comes from the record, not from the screen.
  EXPECT_EQ(std::make_pair(g183->edits[0][15].x, g183->edits[0][15].y), std::make_pair(660, 192));
  std::string call = ComposeCall(*g183, 0, {0, 0, 0});
  // Words follow the field order, each with value 0, so the last six characters are those of
  // fields 14 and 15, S and Zr.
  EXPECT_EQ(call.substr(call.size() - 6), " S0 Z0");
  auto g186 = Form(186);
  // Index 11 is one past the last of the 11 fields, as with G196's heading; the dial again stands
  // 32 below it.
  const MacroFormCaption& axis = g186->captions[0][11];
  EXPECT_EQ(std::wstring(axis.text), L"Axis");
  EXPECT_EQ(std::make_tuple(axis.x, axis.y, axis.w), std::make_tuple(695, 256, 80));
  EXPECT_EQ(std::make_pair(g186->dials[0][0].x, g186->dials[0][0].y), std::make_pair(710, 288));
  auto g184 = Form(184);
  for (int i = 0; i < g184->editCount[0]; ++i) EXPECT_NE(g184->letters[0][i][0], 'F') << i;
  EXPECT_EQ(std::make_pair(g184->edits[0][12].x, g184->edits[0][12].y), std::make_pair(575, 470));
}

}  // namespace

namespace {

// The cycle dial's field list of a state, up to its end.
std::vector<int> List(const MacroFormDial& d, int state) {
  std::vector<int> out;
  // The bound is tested before the entry is read, so a list that fills the whole row without a
  // closing -1 ends there too.
  for (int i = 0; i < kMacroElements && d.fieldLists[state][i] != -1; ++i) out.push_back(d.fieldLists[state][i]);
  return out;
}

// The cycle dial's states 1 to 3 go with pictures 1 to 3, which must be the very bitmaps of G191,
// G193 and G194, compared by pointer. Every page of a form is held to the same expectations.
TEST_F(MillDrillingForms, PatternFormsPickTheirCycleBlockByTheCycleDial) {
  // The lists give the expected field indexes for states 0 to 3. State 0 is empty except in G172,
  // where field 22 belongs to all four lists.
  struct Case {
    int g, pages, fields, dials, cycleDial;
    std::vector<std::vector<int>> lists;
  } cases[] = {
      {169, 1, 22, 4, 3, {{}, {12, 13, 14, 18}, {12, 13, 14, 15, 16, 17, 18}, {12, 13, 14, 18, 19, 20, 21}}},
      {170, 5, 22, 3, 2,
       {{}, {10, 11, 12, 16}, {10, 11, 12, 13, 14, 15, 16, 20}, {10, 11, 12, 16, 17, 18, 19, 21}}},
      {171, 3, 24, 3, 2,
       {{}, {12, 13, 14, 18}, {12, 13, 14, 15, 16, 17, 18, 22}, {12, 13, 14, 18, 19, 20, 21, 23}}},
      {172, 2, 24, 4, 2,
       {{22}, {11, 12, 13, 17, 22}, {11, 12, 13, 14, 15, 16, 17, 21, 22}, {11, 12, 13, 17, 18, 19, 20, 22, 23}}},
  };
  auto g191 = Form(191), g193 = Form(193), g194 = Form(194);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    auto f = Form(c.g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pageCount, c.pages);
    for (int p = 0; p < c.pages; ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(f->editCount[p], c.fields);
      EXPECT_EQ(f->captionCount[p], c.fields);
      EXPECT_EQ(f->lineCount[p], 0);
      ASSERT_EQ(f->dialCount[p], c.dials);
      EXPECT_EQ(f->pictures[p][1].image, g191->pictures[0][0].image);
      EXPECT_EQ(f->pictures[p][2].image, g193->pictures[0][0].image);
      EXPECT_EQ(f->pictures[p][3].image, g194->pictures[0][0].image);
      EXPECT_EQ(f->pictures[p][4].image, nullptr);
      const MacroFormDial& cycle = f->dials[p][c.cycleDial];
      EXPECT_EQ(cycle.selector, 1);
      EXPECT_EQ(cycle.stateCount, 4);
      EXPECT_EQ(cycle.id, c.cycleDial + 1);
      EXPECT_EQ(std::make_tuple(cycle.x, cycle.y, cycle.w, cycle.h), std::make_tuple(5, 410, 180, 110));
      // Taken from state 1, because state 0 is empty or, in G172, holds only 22: the first field
      // is 12 for G169 and 11 for G172.
      EXPECT_EQ(cycle.firstField, c.lists[1][0]);
      // Goes past the four states in use: the remaining rows must be empty, and the test on s
      // keeps the expected table from being read beyond its end.
      for (int s = 0; s < kMacroDialStates; ++s)
        EXPECT_EQ(List(cycle, s), s < 4 ? c.lists[size_t(s)] : std::vector<int>{}) << s;
      // Every further page's dials equal the first page's, field lists included.
      for (int d = 0; d < c.dials; ++d)
        EXPECT_EQ(std::memcmp(&f->dials[p][d], &f->dials[0][d], sizeof(MacroFormDial)), 0) << d;
      // The pattern's marks stand alike on the four pictures; t is not marked on picture 1.
      for (int i = 0; i < 5; ++i)
        for (int k = 1; k < 4; ++k) EXPECT_EQ(Tag(*f, p, k, i), Tag(*f, p, 0, i)) << i << "/" << k;
      // The fourth entry of state 1's list is t in all four forms, for example 18 in G169 and 17
      // in G172. It is also in the lists of states 2 and 3, whose pictures do mark it.
      const int t = c.lists[1][3];
      EXPECT_EQ(Tag(*f, p, 1, t).first, -1);
      EXPECT_NE(Tag(*f, p, 2, t).first, -1);
      EXPECT_NE(Tag(*f, p, 3, t).first, -1);
    }
  }
  auto g170 = Form(170);
  EXPECT_EQ(std::wstring(g170->titles[4]), L"G170: Drilling on line : Type 5");
  EXPECT_EQ(Caption(*g170, 4, 3), L"N");
  // Caption and letter are separate: the operator reads N while the call carries the letter V.
  EXPECT_EQ(g170->letters[4][3][0], 'V');
  EXPECT_EQ(std::wstring(g170->edits[4][3].description), L"N = number of holes");
  EXPECT_EQ(Caption(*g170, 4, 4), L"dX");
  EXPECT_EQ(g170->letters[4][4][0], 'X');
  EXPECT_EQ(std::wstring(g170->edits[4][4].description), L"dX = pitch between holes");
  EXPECT_EQ(Tag(*g170, 0, 0, 0), std::make_pair(141, 253));
  EXPECT_EQ(Tag(*g170, 0, 0, 2), std::make_pair(319, 43));
  EXPECT_EQ(Tag(*Form(171), 0, 0, 6), std::make_pair(410, 242));
  EXPECT_EQ(Tag(*Form(169), 0, 3, 6), std::make_pair(403, 210));
}

// G172's Type 2 is Type 1 but for field 3, picture 0 and the title.
TEST_F(MillDrillingForms, CircleType2DiffersFromType1InTheFinalAngleOnly) {
  auto f = Form(172);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::wstring(f->titles[0]), L"G172: Drilling on circumference : Type 1");
  EXPECT_EQ(std::wstring(f->titles[1]), L"G172: Drilling on circumference : Type 2");
  EXPECT_EQ(Caption(*f, 1, 3), L"Af");
  EXPECT_EQ(std::wstring(f->edits[1][3].description), Text(803));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Tag(*f, 1, k, 3), std::make_pair(235, 83));
  EXPECT_NE(f->pictures[1][0].image, f->pictures[0][0].image);
  // Make Type 2 Type 1 where they may differ; the pages must then be equal.
  std::memcpy(&f->captions[1][3], &f->captions[0][3], sizeof(MacroFormCaption));
  // The letter of field 3 is not copied, so the comparison of the letter rows below still requires
  // both types to use the same one.
  std::memcpy(&f->edits[1][3], &f->edits[0][3], sizeof(MacroFormEdit));
  for (int k = 0; k < 4; ++k) f->tags[1][k][3] = f->tags[0][k][3];
  f->pictures[1][0] = f->pictures[0][0];
  // The size is that of the whole row, so entries past the page's field count must match as well.
  EXPECT_EQ(std::memcmp(f->edits[1], f->edits[0], sizeof f->edits[0]), 0);
  EXPECT_EQ(std::memcmp(f->captions[1], f->captions[0], sizeof f->captions[0]), 0);
  EXPECT_EQ(std::memcmp(f->tags[1], f->tags[0], sizeof f->tags[0]), 0);
  EXPECT_EQ(std::memcmp(f->letters[1], f->letters[0], sizeof f->letters[0]), 0);
  EXPECT_EQ(std::memcmp(f->pictures[1], f->pictures[0], sizeof f->pictures[0]), 0);
  // Zr, F X-Y and S 2 are marked nowhere.
  for (int i : {5, 6, 21, 22, 23})
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Tag(*f, 0, k, i).first, -1) << i;
}

}  // namespace
