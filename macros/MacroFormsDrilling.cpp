// The drilling forms of a mill. The single-hole forms are one column of fields with the Z levels,
// feed, speed and dwell; the disc forms a double column of the disc and the Z block, the tool
// and entry rows, and a row of option dials whose ids are not their record order.
#include "macros/MacroFormsDrilling.h"

#include <array>
#include <cstdio>

#include "macros/MacroForm.h"
#include "macros/MacroFormBuilder.h"
#include "macros/MacroFormsMillPage.h"

using namespace macroforms;

namespace {

using I = Images;

// A field of the single column at row `row` (rows 32 apart from `top`).
FieldRow Row(char letter, const wchar_t* caption, int16_t text, int16_t top, int row, int8_t marked) {
  return {letter, caption, text, 525, int16_t(top + 32 * row), 0, marked};
}

// A field of a single-hole form's own, on the column's next row.
struct MoreField {
  char letter;
  const wchar_t* caption;
  int16_t text;
  int8_t marked;
};

// Zi, Zf, F (P in tapping), S and t: the fields every single-hole form opens with; then the
// form's own on the rows below.
std::vector<FieldRow> HoleFields(int16_t top, bool pitch, std::initializer_list<MoreField> more = {}) {
  std::vector<FieldRow> f = {Row('Z', L"Zi", 924, top, 0, 1), Row('Z', L"Zf", 923, top, 1, 1),
                             pitch ? Row('Z', L"P", 842, top, 2, 1) : Row('F', L"F", 819, top, 2, 0),
                             Row('S', L"S", 857, top, 3, 0), Row('K', L"t", 943, top, 4, 1)};
  for (const MoreField& m : more) f.push_back(Row(m.letter, m.caption, m.text, top, int(f.size()), m.marked));
  return f;
}

// The modal cycles G181 and G183 to G186 share the pictures of their single-hole twins.
void Build(MacroForm* form, int32_t g, PageTable s, const std::vector<OwnDial>& dials = {}) {
  char picture[8];
  int32_t drawn = g >= 181 && g <= 186 && g != 182 ? g + 10 : g;
  std::snprintf(picture, sizeof picture, "G%d", static_cast<int>(drawn));
  BuildOnePage(form, g, s, picture, dials);
}

// The double column of the disc forms: rows 25 apart from y 160, left at x 440, right at 610.
FieldRow Disc(char letter, const wchar_t* caption, int16_t text, int index, int8_t marked) {
  return {letter, caption, text, int16_t(index % 2 ? 610 : 440), int16_t(160 + 25 * (index / 2)), 0, marked};
}

// The tool row at y 440 and the entry row at y 480.
void ToolAndEntryRows(std::vector<FieldRow>& f) {
  AddToolLine(f, 440, 819);
  f.push_back({'F', L"F ing", 786, 440, 480, 0, 0});
  f.push_back({'Z', L"Z ing", 948, 610, 480, 0, 0});
}

// The fields of a disc form: Xc and Yc, the disc's own (`own`, indices from 2), NFT, the Z
// block from Zs to t, K 0-1 and 1 K-Z (letter `repeat`) from the next left-hand place, then the
// tool and entry rows.
std::vector<FieldRow> DiscFields(std::vector<FieldRow> own, char repeat) {
  std::vector<FieldRow> f = {Disc('X', L"Xc", 946, 0, 0), Disc('Y', L"Yc", 947, 1, 0)};
  f.insert(f.end(), own.begin(), own.end());
  int k = int(f.size());
  f.push_back(Disc('V', L"NFT", 945, k++, 0));
  struct Z {
    char letter;
    const wchar_t* caption;
    int16_t text;
  };
  for (Z z : {Z{'Z', L"Zs", 927}, Z{'Z', L"Zi", 924}, Z{'Z', L"Zf", 923}, Z{'Z', L"dZ", 941},
              Z{'Z', L"Zu", 928}, Z{'Z', L"Sm", 865}, Z{'K', L"t", 943}})
    f.push_back(Disc(z.letter, z.caption, z.text, k++, 1));
  k += k % 2;
  f.push_back(Disc(repeat, L"K 0-1", 824, k, 0));
  f.push_back(Disc(repeat, L"1 K-Z", 789, k + 1, 0));
  ToolAndEntryRows(f);
  return f;
}

// The disc dials at y 100 at the x given: new disc, half, centre and holes, ids 3 to 6.
std::vector<OwnDial> DiscDials(std::array<int16_t, 4> x) {
  return {{2, x[0], 100, "ICO_NEW_DISC", I::Profile, 3}, {2, x[1], 100, "ICO_HALF", I::Profile, 4},
          {2, x[2], 100, "ICO_CENTRE", I::Profile, 5}, {2, x[3], 100, "ICO_HOLES", I::Profile, 6}};
}

// The hole centre of the modal cycles: Xc and Yc, described by the cycle's own texts.
std::vector<FieldRow> Centre(int16_t xText, int16_t yText, bool twoColumns) {
  if (twoColumns) return {At('X', L"Xc", xText, 440, 96, 0), At('Y', L"Yc", yText, 610, 96, 0)};
  return {At('X', L"Xc", xText, 525, 96, 0), At('Y', L"Yc", yText, 525, 128, 0)};
}

// Spindle, coolant and hole dials in a row at y from x, 65 apart, ids from `id`.
std::vector<OwnDial> HoleDials(int16_t x, int16_t y, int32_t id, int8_t spindleStates = 3) {
  return {{spindleStates, x, y, nullptr, spindleStates == 2 ? I::SpindleTwoWays : I::Spindle, id},
          {3, int16_t(x + 65), y, nullptr, I::Coolant, id + 1},
          {2, int16_t(x + 130), y, "ICO_HOLE", I::Profile, id + 2}};
}

// The single column of G181, G185 and G186 below the centre: Zs, Zi, Zf and t from y 160, 32
// apart, the cycle's own fields, then T, D, F and S at the heights given.
std::vector<FieldRow> HoleColumn(int16_t xText, int16_t yText, std::vector<FieldRow> own,
                                 std::array<int16_t, 4> tool) {
  std::vector<FieldRow> f = Centre(xText, yText, false);
  for (FieldRow z : {At('Z', L"Zs", 927, 525, 160, 1), At('Z', L"Zi", 924, 525, 192, 1),
                      At('Z', L"Zf", 923, 525, 224, 1), At('K', L"t", 943, 525, 256, 1)})
    f.push_back(z);
  f.insert(f.end(), own.begin(), own.end());
  for (FieldRow t : {At('T', L"T", 866, 525, tool[0], 0), At('D', L"D", 808, 525, tool[1], 0),
                      At('F', L"F", 819, 525, tool[2], 0), At('S', L"S", 857, 525, tool[3], 0)})
    f.push_back(t);
  return f;
}

// The tool rows of the reaming and boring column.
constexpr std::array<int16_t, 4> kReamTools = {320, 354, 386, 418};

// The hole patterns (G169 to G172): the pattern fields and GOSUB, the tool row, the cycle block
// of Z fields and the cycle dial that picks the work at each hole and the picture shown.
struct Pattern {
  std::vector<FieldRow> fields;  // pattern fields and GOSUB
  std::vector<TagRow> marks;     // their marks on picture 0, repeated on pictures 1 to 3
  const char* picture;
};

// The tool row at y and y + 30.
void AddToolRow(std::vector<FieldRow>& f, int16_t y) {
  f.push_back(At('T', L"T", 866, 440, y, 0));
  f.push_back(At('D', L"D", 808, 610, y, 0));
  f.push_back(At('F', L"F", 819, 440, int16_t(y + 30), 0));
  f.push_back(At('S', L"S", 857, 610, int16_t(y + 30), 0));
}

// The cycle block from Zs to Z-M5.
void AddCycleBlock(std::vector<FieldRow>& f) {
  for (FieldRow z : {At('Z', L"Zs", 927, 270, 410, 0), At('Z', L"Zi", 924, 440, 410, 0),
                      At('Z', L"Zf", 923, 610, 410, 0), At('Z', L"dZ", 941, 270, 440, 0),
                      At('Z', L"Zu", 928, 440, 440, 0), At('Z', L"Sm", 865, 610, 440, 0),
                      At('K', L"t", 943, 610, 470, 0),  At('Z', L"P", 842, 270, 500, 0),
                      At('K', L"t-M4", 944, 440, 500, 0), At('Z', L"Z-M5", 920, 610, 500, 0)})
    f.push_back(z);
}

// The fields after a hole pattern's own: the tool row at y, the cycle block, then `more`.
std::vector<FieldRow> PatternRest(int16_t y, std::initializer_list<FieldRow> more = {}) {
  std::vector<FieldRow> f;
  AddToolRow(f, y);
  AddCycleBlock(f);
  f.insert(f.end(), more);
  return f;
}

// The return plane Zr and the exit speed S 2 of the patterns that have them.
FieldRow ReturnPlane() { return At('Z', L"Zr", 926, 440, 470, 0); }
FieldRow ExitSpeed() { return At('S', L"S 2", 775, 270, 470, 0); }

// The marks of the cycle block (offsets from Zs) on the drilling, deep-drilling and tapping
// pictures.
constexpr TagRow kCycleMarks[] = {
    {0, 1, 288, 143}, {1, 1, 89, 165},  {2, 1, 406, 178},
    {0, 2, 283, 110}, {1, 2, 84, 135},  {2, 2, 407, 206}, {3, 2, 20, 200}, {4, 2, 366, 177},
    {5, 2, 331, 211}, {6, 2, 160, 272},
    {0, 3, 302, 124}, {1, 3, 104, 148}, {2, 3, 390, 191}, {6, 3, 185, 269}, {7, 3, 321, 68},
    {8, 3, 48, 219},  {9, 3, 346, 227}};

struct CycleDial {
  int32_t first, last;
  std::vector<std::vector<int32_t>> lists;  // states 0 to 3
};

// Writes page p of a pattern form. `dials` are the small dials before the cycle dial (`cycleAt`
// their count) and after it; the cycle dial's field lists come from `cycle`.
void WritePatternPage(MacroForm* form, int32_t g, int32_t p, int32_t pages, const Pattern& pattern,
                      std::vector<FieldRow> rest, int32_t block, const std::vector<OwnDial>& dials,
                      size_t cycleAt, const CycleDial& cycle) {
  PageTable s;
  s.fields = pattern.fields;
  s.fields.insert(s.fields.end(), rest.begin(), rest.end());
  s.pictures = {pattern.picture, "G191", "G193", "G194"};
  std::vector<OwnDial> before(dials.begin(), dials.begin() + long(cycleAt));
  std::vector<OwnDial> after(dials.begin() + long(cycleAt), dials.end());
  AddOwnDials(s, before);
  s.dials.push_back({0, 5, 410, I::Profile, 1});
  AddOwnDials(s, after);
  WriteTitle(form, g, p, pages);
  WritePage(form, p, s);
  SetOwnDials(form, p, before);
  SetOwnDials(form, p, after, cycleAt + 1);

  MacroFormDial& d = form->dials[p][cycleAt];
  d.w = 180, d.h = 110;
  d.stateCount = 4;
  d.id = static_cast<int32_t>(cycleAt) + 1;
  for (int32_t st = 0; st < 4; ++st) {
    char name[32];
    std::snprintf(name, sizeof name, "ICO_DRILL_CYCLE%d", static_cast<int>(st));
    d.images[st] = BuiltInImage(name, 1);
    for (size_t i = 0; i < cycle.lists[size_t(st)].size(); ++i) d.fieldLists[st][i] = cycle.lists[size_t(st)][i];
  }
  d.firstField = cycle.first;
  d.lastField = cycle.last;

  // The pattern marks stand on all four pictures: the focus circle follows the picture that the
  // cycle dial picks, whatever field has the focus.
  for (const TagRow& m : pattern.marks)
    for (int32_t k = 0; k < 4; ++k) form->tags[p][k][m.field] = MacroFormTag{m.x, m.y, kMacroTagSize};
  for (const TagRow& m : kCycleMarks)
    form->tags[p][m.picture][block + m.field] = MacroFormTag{m.x, m.y, kMacroTagSize};
}

// Spindle and coolant dials at height y.
std::vector<OwnDial> PatternDials(int16_t y) {
  return {{3, 485, y, nullptr, I::Spindle, 1}, {3, 550, y, nullptr, I::Coolant, 2}};
}

// The cycle dial of G170 and G171: the block from `b`, Zr at b + 10 and S 2 at b + 11.
CycleDial WithReturnAndExitSpeed(int32_t b) {
  return {b, b + 11,
          {{}, {b, b + 1, b + 2, b + 6}, {b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 10},
           {b, b + 1, b + 2, b + 6, b + 7, b + 8, b + 9, b + 11}}};
}

// The group's forms by G number.
using F = MacroFormsDrilling;
const MacroFormGroup::Entry kForms[] = {
    {101, F::BuildG101}, {102, F::BuildG102}, {169, F::BuildG169}, {170, F::BuildG170},
    {171, F::BuildG171}, {172, F::BuildG172}, {181, F::BuildG181}, {182, F::BuildG182},
    {183, F::BuildG183}, {184, F::BuildG184}, {185, F::BuildG185}, {186, F::BuildG186},
    {191, F::BuildG191}, {193, F::BuildG193}, {194, F::BuildG194}, {195, F::BuildG195},
    {196, F::BuildG196},
};

}  // namespace

MacroFormsDrilling::MacroFormsDrilling() : MacroFormGroup(kForms) {}

void MacroFormsDrilling::BuildG191(MacroForm* form) {
  PageTable s;
  s.fields = HoleFields(192, false);
  s.tags = {{0, 0, 90, 165}, {1, 0, 408, 174}, {4, 0, 187, 232}};
  Build(form, 191, s);
}

void MacroFormsDrilling::BuildG193(MacroForm* form) {
  PageTable s;
  s.fields = HoleFields(118, false, {{'Z', L"dZ", 941, 1}, {'Z', L"Zu", 928, 1}, {'Z', L"Sm", 865, 1},
                                     {'Z', L"K 0-1", 824, 0}, {'Z', L"l K-Z", 789, 0}});
  s.tags = {{5, 0, 20, 202}};
  Build(form, 193, s);
}

void MacroFormsDrilling::BuildG194(MacroForm* form) {
  PageTable s;
  s.fields = HoleFields(192, true, {{'Z', L"Z-M5", 920, 1}, {'K', L"t-M4", 944, 1}});
  s.tags = {{2, 0, 320, 68}, {6, 0, 49, 222}};
  Build(form, 194, s);
}

void MacroFormsDrilling::BuildG195(MacroForm* form) {
  PageTable s;
  s.fields = HoleFields(192, false, {{'F', L"Fu", 817, 0}});
  Build(form, 195, s);
}

void MacroFormsDrilling::BuildG196(MacroForm* form) {
  PageTable s;
  s.fields = HoleFields(192, false, {{'X', L"dX", 933, 1}, {'F', L"Fu", 818, 0}});
  s.labels = {{299, 695, 320, 7}};
  s.tags = {{5, 0, 182, 89}};
  Build(form, 196, s, {{2, 710, 352, "ICO_AXIS_XY", I::Axis, 1}});
  form->captions[0][7].w = 80;  // the dial's heading is narrower than a section heading
}

void MacroFormsDrilling::BuildG101(MacroForm* form) {
  PageTable s;
  s.fields = DiscFields({Disc('X', L"DI", 784, 2, 1), Disc('X', L"L", 787, 3, 1), Disc('Y', L"dY", 785, 4, 1)}, 'X');
  s.tags = {{2, 0, 357, 20}, {7, 0, 35, 134}};
  std::vector<OwnDial> dials = DiscDials({485, 550, 615, 680});
  dials.insert(dials.end(), {{3, 485, 380, nullptr, I::Spindle, 1}, {3, 550, 380, nullptr, I::Coolant, 2},
                             {4, 380, 470, "ICO_ENTRY", I::Profile, 7}});
  Build(form, 101, s, dials);
}

void MacroFormsDrilling::BuildG102(MacroForm* form) {
  PageTable s;
  s.fields = DiscFields({Disc('X', L"DE", 776, 2, 1), Disc('X', L"DI", 777, 3, 1), Disc('X', L"L", 779, 4, 1),
                         Disc('Y', L"H", 778, 5, 1), Disc('X', L"LI", 780, 6, 1), Disc('Y', L"dY", 785, 7, 1)},
                        'Z');
  s.tags = {{2, 0, 333, 18}, {6, 0, 370, 80}};
  std::vector<OwnDial> dials = DiscDials({440, 511, 583, 654});
  dials.insert(dials.end(), {{2, 726, 100, "ICO_DASHED", I::Profile, 7}, {3, 485, 390, "ICO_SPOKES", I::Profile, 8},
                             {3, 550, 390, "ICO_SLOTS", I::Profile, 9}, {3, 615, 390, nullptr, I::Spindle, 1},
                             {3, 680, 390, nullptr, I::Coolant, 2}, {4, 380, 470, "ICO_ENTRY", I::Profile, 10}});
  Build(form, 102, s, dials);
}

void MacroFormsDrilling::BuildG181(MacroForm* form) {
  PageTable s;
  s.fields = HoleColumn(882, 906, {}, {288, 320, 352, 384});
  s.tags = {{2, 0, 288, 141}, {3, 0, 90, 165}, {4, 0, 408, 174}, {5, 0, 187, 232}};
  Build(form, 181, s, HoleDials(520, 414, 1));
}

void MacroFormsDrilling::BuildG182(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 881, 440, 96, 0),  At('Y', L"Yc", 905, 610, 96, 0),  At('R', L"Ri", 851, 440, 128, 1),
              At('R', L"Rf", 850, 610, 128, 1), At('R', L"Rs", 856, 440, 230, 1), At('R', L"dR", 932, 610, 230, 1),
              At('Z', L"Zs", 927, 440, 262, 1), At('Z', L"Zi", 924, 610, 262, 1), At('Z', L"Zf", 923, 440, 294, 1),
              At('Z', L"P", 840, 440, 326, 1),  At('X', L"dX", 935, 610, 326, 1)};
  AddToolLine(s.fields, 410, 815);
  s.tags = {{2, 0, 178, 46}, {3, 0, 181, 281}, {4, 0, 141, 148}, {9, 0, 333, 46}, {10, 0, 372, 179}};
  std::vector<OwnDial> dials = {{2, 490, 160, "ICO_THREAD_PASSES", I::Profile, 1, 70, 60},
                                {2, 660, 160, "ICO_THREAD_SIDE", I::Profile, 2, 70, 60},
                                {3, 485, 358, nullptr, I::Spindle, 3},
                                {3, 550, 358, nullptr, I::Coolant, 4},
                                {2, 615, 358, "ICO_DIRECTION", I::Profile, 5},
                                {2, 680, 358, "ICO_HOLE", I::Profile, 6}};
  Build(form, 182, s, dials);
}

void MacroFormsDrilling::BuildG183(MacroForm* form) {
  PageTable s;
  s.fields = Centre(882, 906, true);
  AddZBlock(s.fields, 128, -1);
  for (FieldRow f : {At('Z', L"Zu", 928, 440, 192, 1), At('Z', L"Sm", 865, 440, 224, 1),
                      At('K', L"t", 943, 440, 256, 1), At('Z', L"K 0-1", 824, 440, 288, 0),
                      At('Z', L"l K-Z", 789, 610, 288, 0)})
    s.fields.push_back(f);
  AddToolLine(s.fields, 440, 819);
  // Zr stands beside Zu but is the last field: its word follows S in the call.
  s.fields.push_back(At('Z', L"Zr", 926, 610, 192, 0));
  s.tags = {{2, 0, 283, 112}, {5, 0, 20, 202}, {6, 0, 368, 179}, {7, 0, 331, 210}, {8, 0, 160, 275}};
  Build(form, 183, s, {{3, 485, 346, nullptr, I::Spindle, 1},
                       {3, 550, 346, nullptr, I::Coolant, 2},
                       {2, 615, 346, "ICO_HOLE", I::Profile, 3}});
}

void MacroFormsDrilling::BuildG184(MacroForm* form) {
  PageTable s;
  s.fields = Centre(884, 908, false);
  for (FieldRow f : {At('Z', L"Zs", 927, 525, 160, 1), At('Z', L"Zi", 924, 525, 192, 1),
                      At('Z', L"Zf", 923, 525, 224, 1), At('Z', L"P", 842, 525, 256, 1),
                      At('K', L"t", 943, 525, 288, 1),  At('Z', L"Z-M5", 920, 525, 320, 1),
                      At('K', L"t-M4", 944, 525, 352, 1), At('T', L"T", 866, 230, 440, 0),
                      At('D', L"D", 808, 335, 440, 0),  At('S', L"S", 857, 525, 440, 0),
                      At('S', L"S 2", 775, 525, 470, 0)})
    s.fields.push_back(f);
  s.tags = {{5, 0, 320, 68}, {6, 0, 185, 270}, {7, 0, 346, 227}, {8, 0, 49, 222}};
  Build(form, 184, s, HoleDials(520, 386, 1, 2));
}

void MacroFormsDrilling::BuildG185(MacroForm* form) {
  PageTable s;
  s.fields = HoleColumn(877, 901, {At('F', L"Fu", 817, 525, 288, 0)}, kReamTools);
  s.tags = {{2, 0, 289, 99}, {3, 0, 91, 122}, {4, 0, 383, 195}, {5, 0, 141, 249}};
  Build(form, 185, s, HoleDials(520, 446, 1));
}

void MacroFormsDrilling::BuildG186(MacroForm* form) {
  PageTable s;
  s.fields = HoleColumn(879, 903, {At('X', L"dX", 933, 525, 288, 1)}, kReamTools);
  s.labels = {{299, 695, 256, 11}};
  s.tags = {{2, 0, 301, 106}, {4, 0, 395, 202}, {5, 0, 154, 256}, {6, 0, 182, 89}};
  std::vector<OwnDial> dials = {{2, 710, 288, "ICO_AXIS_XY", I::Profile, 1}};
  for (const OwnDial& d : HoleDials(520, 450, 2)) dials.push_back(d);
  Build(form, 186, s, dials);
  form->captions[0][11].w = 80;  // the dial's heading is narrower than a section heading
}

void MacroFormsDrilling::BuildG169(MacroForm* form) {
  Pattern pattern;
  pattern.fields = {At('X', L"Xi", 893, 440, 116, 0), At('Y', L"Yi", 915, 610, 116, 0),
                    At('X', L"L", 828, 440, 148, 0),  At('Y', L"W", 869, 610, 148, 0),
                    At('X', L"dX", 937, 440, 180, 0), At('Y', L"dY", 939, 610, 180, 0),
                    At('A', L"A", 796, 440, 212, 0),  At('N', L"GOSUB", 822, 440, 244, 0)};
  pattern.marks = {{0, 0, 85, 214}, {1, 0, 41, 149}, {2, 0, 230, 262}, {3, 0, 372, 120},
                   {4, 0, 150, 40},  {5, 0, 24, 60},  {6, 0, 403, 210}};
  pattern.picture = "G169";
  const std::vector<FieldRow> rest = PatternRest(326);
  std::vector<OwnDial> dials = PatternDials(276);
  dials.push_back({2, 625, 276, "ICO_STAGGER", I::Profile, 3});
  CycleDial cycle = {12, 21, {{}, {12, 13, 14, 18}, {12, 13, 14, 15, 16, 17, 18}, {12, 13, 14, 18, 19, 20, 21}}};
  BeginForm(form, 169, 1);
  WritePatternPage(form, 169, 0, 1, pattern, rest, 12, dials, 3, cycle);
}

void MacroFormsDrilling::BuildG170(MacroForm* form) {
  struct Type {
    FieldRow f2, f3, f4;
    std::vector<TagRow> marks;  // fields 2 to 4 that the picture marks
  };
  const FieldRow xf = At('X', L"Xf", 891, 440, 158, 0), yf = At('Y', L"Yf", 914, 610, 158, 0);
  const FieldRow a = At('A', L"A", 795, 440, 158, 0), l = At('X', L"L", 827, 610, 158, 0);
  const Type types[] = {
      {xf, yf, At('X', L"dX", 934, 440, 190, 0), {{2, 0, 319, 43}, {3, 0, 372, 70}, {4, 0, 230, 120}}},
      {xf, yf, At('V', L"N", 835, 440, 190, 0), {{2, 0, 319, 43}, {3, 0, 372, 70}}},
      {a, l, At('X', L"dX", 936, 440, 190, 0), {{2, 0, 330, 230}, {3, 0, 260, 80}, {4, 0, 200, 150}}},
      {a, l, At('V', L"N", 835, 440, 190, 0), {{2, 0, 330, 230}, {3, 0, 260, 80}}},
      {a, At('V', L"N", 835, 610, 158, 0), At('X', L"dX", 936, 440, 190, 0), {{2, 0, 330, 230}, {4, 0, 200, 150}}},
  };
  const std::vector<FieldRow> rest = PatternRest(316, {ReturnPlane(), ExitSpeed()});
  BeginForm(form, 170, 5);
  const char* pictures[] = {"G170A", "G170B", "G170C", "G170D", "G170E"};
  for (int32_t p = 0; p < 5; ++p) {
    const Type& t = types[p];
    Pattern pattern;
    pattern.fields = {At('X', L"Xi", 893, 440, 126, 0), At('Y', L"Yi", 915, 610, 126, 0), t.f2, t.f3, t.f4,
                      At('N', L"GOSUB", 822, 440, 222, 0)};
    pattern.marks = {{0, 0, 141, 253}, {1, 0, 40, 200}};
    pattern.marks.insert(pattern.marks.end(), t.marks.begin(), t.marks.end());
    pattern.picture = pictures[p];
    WritePatternPage(form, 170, p, 5, pattern, rest, 10, PatternDials(257), 2, WithReturnAndExitSpeed(10));
  }
}

void MacroFormsDrilling::BuildG171(MacroForm* form) {
  struct Type {
    FieldRow f2, f3, f4, f5;
    std::vector<TagRow> marks;  // fields 2 to 5 that the picture marks
  };
  const FieldRow dx = At('X', L"dX", 937, 440, 180, 0), dy = At('Y', L"dY", 939, 610, 180, 0);
  const FieldRow nx = At('V', L"NX", 832, 440, 180, 0), ny = At('V', L"NY", 833, 610, 180, 0);
  const Type types[] = {
      {At('X', L"Xf", 891, 440, 148, 0), At('Y', L"Yf", 914, 610, 148, 0), dx, dy,
       {{2, 0, 330, 40}, {3, 0, 380, 90}, {4, 0, 150, 270}, {5, 0, 24, 120}}},
      {At('X', L"L", 828, 440, 148, 0), At('Y', L"W", 869, 610, 148, 0), nx, ny, {{2, 0, 200, 275}, {3, 0, 24, 120}}},
      {At('X', L"dX", 937, 440, 148, 0), At('Y', L"dY", 939, 610, 148, 0), nx, ny, {{2, 0, 150, 270}, {3, 0, 24, 120}}},
  };
  const std::vector<FieldRow> rest = PatternRest(326, {ReturnPlane(), ExitSpeed()});
  BeginForm(form, 171, 3);
  const char* pictures[] = {"G171A", "G171B", "G171C"};
  for (int32_t p = 0; p < 3; ++p) {
    const Type& t = types[p];
    Pattern pattern;
    pattern.fields = {At('X', L"Xi", 893, 440, 116, 0), At('Y', L"Yi", 915, 610, 116, 0), t.f2, t.f3, t.f4, t.f5,
                      At('A', L"A", 796, 440, 212, 0), At('N', L"GOSUB", 822, 440, 244, 0)};
    pattern.marks = {{0, 0, 64, 249}, {1, 0, 40, 190}, {6, 0, 410, 242}};
    pattern.marks.insert(pattern.marks.end(), t.marks.begin(), t.marks.end());
    pattern.picture = pictures[p];
    WritePatternPage(form, 171, p, 3, pattern, rest, 12, PatternDials(276), 2, WithReturnAndExitSpeed(12));
  }
}

void MacroFormsDrilling::BuildG172(MacroForm* form) {
  const std::vector<FieldRow> rest =
      PatternRest(326, {ReturnPlane(), At('F', L"F X-Y", 815, 610, 212, 0), ExitSpeed()});
  std::vector<OwnDial> dials = PatternDials(276);
  dials.push_back({2, 615, 276, "ICO_PATH", I::Profile, 4});
  const CycleDial cycle = {11, 23, {{22}, {11, 12, 13, 17, 22}, {11, 12, 13, 14, 15, 16, 17, 21, 22},
                                    {11, 12, 13, 17, 18, 19, 20, 22, 23}}};
  BeginForm(form, 172, 2);
  for (int32_t p = 0; p < 2; ++p) {
    Pattern pattern;
    pattern.fields = {At('X', L"Xc", 883, 440, 116, 0), At('Y', L"Yc", 907, 610, 116, 0),
                      At('A', L"Ai", 805, 440, 148, 0),
                      p == 0 ? At('A', L"dA", 931, 610, 148, 0) : At('A', L"Af", 803, 610, 148, 0),
                      At('R', L"R", 846, 440, 180, 0),  At('V', L"N", 835, 610, 180, 0),
                      At('N', L"GOSUB", 822, 440, 212, 0)};
    pattern.marks = {{0, 0, 239, 22}, {1, 0, 66, 144}, {2, 0, 355, 113},
                     p == 0 ? TagRow{3, 0, 301, 53} : TagRow{3, 0, 235, 83}, {4, 0, 172, 188}};
    pattern.picture = p == 0 ? "G172A" : "G172B";
    WritePatternPage(form, 172, p, 2, pattern, rest, 11, dials, 2, cycle);
  }
}
