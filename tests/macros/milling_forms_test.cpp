// The milling forms: what sets each apart, the machining block's headings and lines, and the
// texts that only Italian gives.
#include <tuple>

#include "tests/macros/FormChecks.h"
#include "tests/macros/MacroFixture.h"

namespace {

class MillingForms : public MacroFixture {
 protected:
  static std::pair<int, int> Tag(const MacroForm& f, int field) { return {f.tags[0][0][field].x, f.tags[0][0][field].y}; }
  static std::wstring Caption(const MacroForm& f, int c) { return f.captions[0][c].text; }
};

TEST_F(MillingForms, CountsHeadingsAndLines) {
  struct Case {
    int g, fields, dials, rough;  // rough: caption index of "Rough machining", -1 none
  } cases[] = {{103, 22, 2, -1}, {150, 34, 6, 21}, {151, 17, 6, -1}, {161, 20, 4, 9}, {162, 23, 5, 12},
               {163, 20, 3, 9},  {164, 20, 5, 6},   {168, 19, 4, 9},  {173, 20, 3, 10}, {174, 21, 4, 10},
               {175, 22, 4, 11}, {176, 22, 6, 11},  {177, 2, 1, -1},  {178, 3, 0, -1},  {187, 22, 5, 10},
               {188, 20, 5, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    auto f = OnePageForm(c.g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->editCount[0], c.fields);
    EXPECT_EQ(f->captionCount[0], c.fields + (c.rough < 0 ? 0 : 2));
    EXPECT_EQ(f->dialCount[0], c.dials);
    EXPECT_EQ(f->lineCount[0], c.rough < 0 ? 0 : 2);
    if (c.rough < 0) continue;
    EXPECT_EQ(Caption(*f, c.rough), L"Rough machining");
    EXPECT_EQ(Caption(*f, c.rough + 6), L"Finishing");
    EXPECT_EQ(std::make_tuple(f->captions[0][c.rough].x, f->captions[0][c.rough].y), std::make_tuple(5, 410));
    EXPECT_EQ(Caption(*f, c.rough + 1), L"T");
    EXPECT_EQ(Caption(*f, c.rough + 7), L"T");
    EXPECT_EQ(f->lines[0][0].y1, 405);
    EXPECT_EQ(f->lines[0][1].y1, 469);
  }
}

TEST_F(MillingForms, WhatSetsEachApart) {
  auto g162 = Form(162);
  EXPECT_EQ(std::wstring(g162->titles[0]), L"G162: Rectangle Contouring");
  EXPECT_NE(std::wstring(g162->titles[0]), Text(1013));
  EXPECT_EQ(std::make_pair(g162->dials[0][0].x, g162->dials[0][0].y), std::make_pair(555, 192));
  // The direction dials: G164's starts clockwise, the others counter-clockwise.
  auto direction = [](int g, int d) { return Form(g)->dials[0][d].images[0]; };
  const PegBitmap* ccw = direction(161, 2);
  EXPECT_EQ(direction(150, 3), ccw);
  EXPECT_EQ(direction(162, 3), ccw);
  EXPECT_EQ(direction(164, 3), Form(161)->dials[0][2].images[1]);
  EXPECT_EQ(Form(164)->dials[0][3].images[1], ccw);
  // Hidden tags: G150's Fz, the program number P of G163 and G164.
  auto g150 = Form(150);
  EXPECT_EQ(Tag(*g150, 20), std::make_pair(-1, -1));
  EXPECT_EQ(Tag(*g150, 4), std::make_pair(131, 44));
  EXPECT_EQ(Tag(*Form(163), 3), std::make_pair(-1, -1));
  auto g164 = Form(164);
  EXPECT_EQ(Tag(*g164, 0), std::make_pair(-1, -1));
  EXPECT_EQ(Tag(*g164, 19), std::make_pair(180, 40));
  EXPECT_EQ(std::make_pair(g164->edits[0][17].x, g164->edits[0][17].y), std::make_pair(490, 158));
  EXPECT_NE(Tag(*Form(161), 8).first, -1);  // Fz shown
  EXPECT_EQ(Tag(*Form(103), 3), std::make_pair(233, 243));
}

TEST_F(MillingForms, RadiusedGrooveTextsAreItalianOnly) {
  auto english = Form(103);
  EXPECT_EQ(std::wstring(english->titles[0]), L" ");
  for (int i : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
    EXPECT_EQ(std::wstring(english->edits[0][i].description), L" ") << i;
  PegTextThing::SetLanguage(gui::LANG_ITALIAN);
  auto italian = Form(103);
  EXPECT_EQ(std::wstring(italian->titles[0]), L"G103: Gola raggiata");
  EXPECT_EQ(std::wstring(italian->edits[0][7].description), L"R L = raggio lavorazione asse X (+/ -)");
}

TEST_F(MillingForms, MarkLevellingPolygonMirrorAndSpiralPockets) {
  // G168 ends the finishing row with Xe alone and has no Fz; G173 with Ze alone, its Fz hidden.
  auto g168 = Form(168);
  EXPECT_EQ(Caption(*g168, 20), L"Xe");
  EXPECT_EQ(g168->edits[0][18].x, 660);
  for (int i = 0; i < g168->editCount[0]; ++i) EXPECT_NE(std::wstring(g168->edits[0][i].description), Text(819)) << i;
  EXPECT_EQ(Tag(*g168, 0), std::make_pair(191, 21));
  auto g173 = Form(173);
  EXPECT_EQ(Caption(*g173, 21), L"Ze");
  EXPECT_EQ(Tag(*g173, 9), std::make_pair(-1, -1));
  EXPECT_EQ(g173->dials[0][0].stateCount, 4);
  // G176: the dial row closed up to 55 apart, both feeds "F = X - Z axis feed", the side count hidden.
  auto g176 = Form(176);
  const int xs[] = {443, 498, 553, 608, 663, 719};
  for (int d = 0; d < 6; ++d) EXPECT_EQ(g176->dials[0][d].x, xs[d]) << d;
  EXPECT_EQ(std::wstring(g176->edits[0][13].description), L"F = X - Z axis feed");
  EXPECT_EQ(std::wstring(g176->edits[0][18].description), L"F = X - Z axis feed");
  EXPECT_EQ(Tag(*g176, 5), std::make_pair(-1, -1));
  // G177: one large 4-state dial, no line; G178: no dial.
  auto g177 = Form(177);
  const MacroFormDial& mirror = g177->dials[0][0];
  EXPECT_EQ(std::make_tuple(mirror.stateCount, mirror.x, mirror.y, mirror.w, mirror.h),
            std::make_tuple(4, 527, 251, 160, 110));
  EXPECT_EQ(Tag(*Form(178), 2), std::make_pair(237, 93));
  // The spiral pockets: titles with a trailing blank; Ri last, hidden in G187, shown in G188.
  auto g187 = Form(187), g188 = Form(188);
  EXPECT_EQ(std::wstring(g187->titles[0]), L"G187: Spiral rectangular pocket ");
  EXPECT_EQ(std::wstring(g188->titles[0]), L"G188: Spiral circular pocket ");
  EXPECT_EQ(Caption(*g187, 23), L"Ri");
  EXPECT_EQ(Tag(*g187, 21), std::make_pair(-1, -1));
  EXPECT_EQ(Caption(*g188, 21), L"Ri");
  EXPECT_NE(Tag(*g188, 19).first, -1);
  EXPECT_EQ(std::make_pair(g187->dials[0][0].x, g187->dials[0][0].y), std::make_pair(555, 197));
}

}  // namespace
