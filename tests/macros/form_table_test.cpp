// What every built-in form shares, checked over all of
// them in both drawings: counts within the record, boxes on the grid, tags, dial ids, field
// lists, and nothing written beyond the counts.
#include <set>

#include "tests/macros/FormChecks.h"
#include "tests/macros/MacroFixture.h"

namespace {

class FormTable : public MacroFixture {};

// The help pictures a page has: the picture slots holding an image, from slot 0.
int Pictures(const MacroForm& f, int p) {
  int n = 0;
  while (n < kMacroElements && f.pictures[p][n].image != nullptr) ++n;
  return n;
}

void CheckPage(const MacroForm& f, int p, const std::string& where) {
  SCOPED_TRACE(where);
  const int edits = f.editCount[p], captions = f.captionCount[p], dials = f.dialCount[p], lines = f.lineCount[p];
  for (int n : {edits, captions, dials, lines}) {
    EXPECT_GE(n, 0);
    EXPECT_LE(n, kMacroElements);
  }
  EXPECT_GE(captions, edits);
  // Field captions (50 wide) in order belong to the fields in order; the rest are free labels.
  std::vector<const MacroFormCaption*> fieldCaptions;
  for (int c = 0; c < captions; ++c) {
    const MacroFormCaption& cap = f.captions[p][c];
    EXPECT_EQ(cap.h, 20);
    if (cap.w == 50) fieldCaptions.push_back(&cap);
    else EXPECT_TRUE(cap.w == 220 || cap.w == 80) << c << ": " << cap.w;  // 80: a dial's heading
    EXPECT_NE(cap.text[0], 0) << c;
  }
  ASSERT_EQ(int(fieldCaptions.size()), edits);
  for (int i = 0; i < edits; ++i) {
    const MacroFormEdit& e = f.edits[p][i];
    EXPECT_EQ(e.x, fieldCaptions[size_t(i)]->x + 50) << i;
    EXPECT_EQ(e.y, fieldCaptions[size_t(i)]->y) << i;
    EXPECT_EQ(e.h, 20) << i;
    std::string letter = f.letters[p][i];
    EXPECT_EQ(letter.size(), 1u) << i;
    std::wstring caption = fieldCaptions[size_t(i)]->text;
    // T and D boxes are 50 wide, all others 115; G277's SPF and G371's N boxes are 50 wide as
    // their tables give.
    bool narrow = caption == L"T" || caption == L"D" || (std::string(f.name) == "G277" && caption == L"SPF") ||
                  (std::string(f.name) == "G371" && caption == L"N");
    EXPECT_EQ(e.w, narrow ? 50 : 115) << i;
    // G371 describes every field by text 651, which the English table leaves empty.
    if (std::string(f.name) == "G371") {
      EXPECT_EQ(std::wstring(e.description), std::wstring(PegTextThing::LookupString(651))) << i;
    } else {
      EXPECT_NE(e.description[0], 0) << i;
    }
  }
  for (int i = edits; i < kMacroElements; ++i) {
    EXPECT_EQ(f.edits[p][i].x, -1) << i;
    EXPECT_EQ(f.edits[p][i].description[0], 0) << i;
    EXPECT_EQ(f.letters[p][i][0], 0) << i;
  }
  for (int c = captions; c < kMacroElements; ++c) EXPECT_EQ(f.captions[p][c].x, -1) << c;

  const int pictures = Pictures(f, p);
  EXPECT_GE(pictures, 1);
  for (int k = 0; k < kMacroElements; ++k) {
    for (int i = 0; i < kMacroElements; ++i) {
      const MacroFormTag& t = f.tags[p][k][i];
      if (k < pictures && i < edits && std::string(f.name) == "G371") {
        // The grinding form writes no tag: its picture marks nothing.
        EXPECT_EQ(t.x, -1) << i;
      } else if (k < pictures && i < edits) {
        EXPECT_EQ(t.size, 18) << k << "/" << i;
        bool hidden = t.x == -1 && t.y == -1;
        bool inside = t.x >= 0 && t.x < 430 && t.y >= 0 && t.y < 300;
        EXPECT_TRUE(hidden || inside) << k << "/" << i << " at " << t.x << "," << t.y;
      } else {
        EXPECT_EQ(t.x, -1) << k << "/" << i;
        EXPECT_EQ(t.size, -1) << k << "/" << i;
      }
    }
    if (k < pictures) {
      EXPECT_EQ(f.pictures[p][k].x, 5);
      EXPECT_EQ(f.pictures[p][k].y, 90);
    } else {
      EXPECT_EQ(f.pictures[p][k].x, -1) << k;
    }
  }

  std::set<int> ids;
  int selectors = 0;
  for (int d = 0; d < dials; ++d) {
    const MacroFormDial& dial = f.dials[p][d];
    EXPECT_GE(dial.stateCount, 1);
    EXPECT_LE(dial.stateCount, kMacroDialStates);
    // The large dials: G182's thread dials, the pattern forms' cycle dials, G177's corner dial.
    std::pair<int, int> size = {dial.w, dial.h};
    const std::string g = f.name;
    if (g == "G182" && d < 2) EXPECT_EQ(size, std::make_pair(70, 60));
    else if (dial.selector == 1 && (g == "G169" || g == "G170" || g == "G171" || g == "G172"))
      EXPECT_EQ(size, std::make_pair(180, 110));
    else if (g == "G177") EXPECT_EQ(size, std::make_pair(160, 110));
    else EXPECT_EQ(size, std::make_pair(50, 40)) << d;
    ids.insert(dial.id);
    for (int s = 0; s < dial.stateCount; ++s) EXPECT_NE(dial.images[s], nullptr) << d << "/" << s;
    if (dial.selector != 1) {
      EXPECT_EQ(dial.firstField, -1);
      EXPECT_EQ(dial.lastField, -1);
      continue;
    }
    ++selectors;
    // G371's profile dial has two states over its one picture, and hides fields 0 to 14 only.
    const bool grinding = std::string(f.name) == "G371";
    EXPECT_EQ(dial.stateCount, grinding ? 2 : pictures);
    // A lathe form's selector shows every field in every state; the mill's pattern forms show
    // a part of their cycle block by state.
    const bool allFields = g[1] == '2' || grinding;
    EXPECT_EQ(dial.firstField, allFields ? 0 : dial.firstField);
    EXPECT_GE(dial.firstField, 0);
    EXPECT_LE(dial.firstField, dial.lastField);
    EXPECT_EQ(dial.lastField, grinding ? 14 : allFields ? edits - 1 : dial.lastField);
    EXPECT_LT(dial.lastField, edits);
    for (int s = 0; s < kMacroDialStates; ++s) {
      int n = 0;
      while (n < kMacroElements && dial.fieldLists[s][n] != -1) {
        EXPECT_LT(dial.fieldLists[s][n], edits);
        if (n > 0) {
          EXPECT_GT(dial.fieldLists[s][n], dial.fieldLists[s][n - 1]);
        }
        ++n;
      }
      if (allFields || s >= dial.stateCount) {
        EXPECT_EQ(n, s < dial.stateCount ? edits : 0) << s;
      }
      for (int k = n; k < kMacroElements; ++k) EXPECT_EQ(dial.fieldLists[s][k], -1);
    }
  }
  EXPECT_LE(selectors, 1);
  EXPECT_EQ(int(ids.size()), dials);
  if (dials > 0) {
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), dials);
  }
  for (int d = dials; d < kMacroElements; ++d) {
    EXPECT_EQ(f.dials[p][d].stateCount, -1);
    EXPECT_EQ(f.dials[p][d].id, -1);
  }
  for (int l = 0; l < kMacroElements; ++l) {
    const MacroFormLine& line = f.lines[p][l];
    if (l < lines) {
      EXPECT_EQ(line.x1, 5);
      EXPECT_EQ(line.x2, 794);
      EXPECT_EQ(line.y1, line.y2);
      EXPECT_EQ(line.width, 2);
    } else {
      EXPECT_EQ(line.x1, -1);
    }
  }
}

TEST_F(FormTable, EveryFormKeepsToTheRecord) {
  for (double type : {0.0, 4.0}) {
    SetMachineType(type);
    for (int g : BuiltInForms()) {
      auto f = Form(g);
      ASSERT_NE(f, nullptr) << g;
      std::string where = "G" + std::to_string(g) + " type " + std::to_string(type);
      EXPECT_EQ(std::string(f->name), "G" + std::to_string(g));
      ASSERT_GE(f->pageCount, 1) << where;
      ASSERT_LE(f->pageCount, kMacroPages) << where;
      for (int p = 0; p < f->pageCount; ++p) {
        EXPECT_NE(f->titles[p][0], 0) << where;
        CheckPage(*f, p, where + " page " + std::to_string(p));
      }
      for (int p = f->pageCount; p < kMacroPages; ++p) {
        EXPECT_EQ(f->editCount[p], -1) << where;
        EXPECT_EQ(f->titles[p][0], 0) << where;
        EXPECT_EQ(f->edits[p][0].x, -1) << where;
      }
    }
  }
}

}  // namespace
