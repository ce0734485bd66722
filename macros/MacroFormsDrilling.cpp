// The drilling forms of a mill. The single-hole forms are one column of fields with the Z levels,
// feed, speed and dwell; the disc forms a double column of the disc and the Z block, the tool
// and entry rows, and a row of option dials whose ids are not their record order.
#include "macros/MacroFormsDrilling.h"

#include <cstdio>

#include "macros/MacroForm.h"
#include "macros/MacroFormBuilder.h"

using namespace macroforms;

namespace {

using I = Images;

// A field of the single column at row `row` (rows 32 apart from `top`).
FieldSpec Row(char letter, const wchar_t* caption, int16_t text, int16_t top, int row, int8_t marked) {
  return {letter, caption, text, 525, int16_t(top + 32 * row), 0, marked};
}

// Zi, Zf, F (P in tapping), S and t: the fields every single-hole form opens with.
std::vector<FieldSpec> HoleFields(int16_t top, bool pitch) {
  return {Row('Z', L"Zi", 924, top, 0, 1), Row('Z', L"Zf", 923, top, 1, 1),
          pitch ? Row('Z', L"P", 842, top, 2, 1) : Row('F', L"F", 819, top, 2, 0),
          Row('S', L"S", 857, top, 3, 0), Row('K', L"t", 943, top, 4, 1)};
}

// A dial whose states come from an image set of this group ("<set><state>").
struct OwnDial {
  int8_t states;
  int16_t x, y;
  const char* images;  // nullptr: the spindle or coolant set of the builder
  Images common;
  int32_t id;
  int16_t w = 50, h = 40;
};

// The modal cycles G181 and G183 to G186 share the pictures of their single-hole twins.
void Build(MacroForm* form, int32_t g, PageSpec s, const std::vector<OwnDial>& dials = {}) {
  char picture[8];
  int32_t drawn = g >= 181 && g <= 186 && g != 182 ? g + 10 : g;
  std::snprintf(picture, sizeof picture, "G%d", static_cast<int>(drawn));
  s.pictures = {picture};
  // A dial of our own image sets is written with no state and given its images below.
  for (const OwnDial& d : dials) s.dials.push_back({int8_t(d.images ? 0 : d.states), d.x, d.y, d.common, 0});
  BeginForm(form, g, 1);
  WriteTitle(form, g, 0, 1);
  WritePage(form, 0, s);
  for (size_t k = 0; k < dials.size(); ++k) {
    MacroFormDial& d = form->dials[0][k];
    d.id = dials[k].id;
    d.w = dials[k].w;
    d.h = dials[k].h;
    if (dials[k].images == nullptr) continue;
    d.stateCount = dials[k].states;
    for (int32_t st = 0; st < d.stateCount; ++st) {
      char name[40];
      std::snprintf(name, sizeof name, "%s%d", dials[k].images, static_cast<int>(st));
      d.images[st] = BuiltInImage(name, 1);
    }
  }
}

// The double column of the disc forms: rows 25 apart from y 160, left at x 440, right at 610.
FieldSpec Disc(char letter, const wchar_t* caption, int16_t text, int index, int8_t marked) {
  return {letter, caption, text, int16_t(index % 2 ? 610 : 440), int16_t(160 + 25 * (index / 2)), 0, marked};
}

// The tool row at y 440 and the entry row at y 480.
void ToolAndEntryRows(std::vector<FieldSpec>& f) {
  f.push_back({'T', L"T", 866, 230, 440, 1, 0});
  f.push_back({'D', L"D", 808, 335, 440, 1, 0});
  f.push_back({'F', L"F", 819, 440, 440, 0, 0});
  f.push_back({'S', L"S", 857, 610, 440, 0, 0});
  f.push_back({'F', L"F ing", 786, 440, 480, 0, 0});
  f.push_back({'Z', L"Z ing", 948, 610, 480, 0, 0});
}

// A field at its own place.
FieldSpec At(char letter, const wchar_t* caption, int16_t text, int16_t x, int16_t y, int8_t marked) {
  return {letter, caption, text, x, y, int8_t(letter == 'T' || letter == 'D'), marked};
}

// The hole centre of the modal cycles: Xc and Yc, described by the cycle's own texts.
std::vector<FieldSpec> Centre(int16_t xText, int16_t yText, bool twoColumns) {
  if (twoColumns) return {At('X', L"Xc", xText, 440, 96, 0), At('Y', L"Yc", yText, 610, 96, 0)};
  return {At('X', L"Xc", xText, 525, 96, 0), At('Y', L"Yc", yText, 525, 128, 0)};
}

// Spindle, coolant and hole dials in a row at y from x, 65 apart, ids from `id`.
std::vector<OwnDial> HoleDials(int16_t x, int16_t y, int32_t id, int8_t spindleStates = 3) {
  return {{spindleStates, x, y, nullptr, spindleStates == 2 ? I::SpindleTwoWays : I::Spindle, id},
          {3, int16_t(x + 65), y, nullptr, I::Coolant, id + 1},
          {2, int16_t(x + 130), y, "ICO_HOLE", I::Profile, id + 2}};
}

// The reaming and boring column: rows 32 apart from y 96 to 320, then 354, 386 and 418.
int16_t ReamRow(int row) { return int16_t(row <= 7 ? 96 + 32 * row : 354 + 32 * (row - 8)); }

}  // namespace

bool MacroFormsDrilling::HasForm(int32_t g) const {
  switch (g) {
    case 101: case 102: case 181: case 182: case 183: case 184: case 185: case 186: case 191: case 193: case 194: case 195: case 196:
      return true;
    default:
      return false;
  }
}

bool MacroFormsDrilling::BuildForm(MacroForm* form, int32_t g) const {
  switch (g) {
    case 101: BuildG101(form); return true;
    case 102: BuildG102(form); return true;
    case 181: BuildG181(form); return true;
    case 182: BuildG182(form); return true;
    case 183: BuildG183(form); return true;
    case 184: BuildG184(form); return true;
    case 185: BuildG185(form); return true;
    case 186: BuildG186(form); return true;
    case 191: BuildG191(form); return true;
    case 193: BuildG193(form); return true;
    case 194: BuildG194(form); return true;
    case 195: BuildG195(form); return true;
    case 196: BuildG196(form); return true;
    default: return false;
  }
}

void MacroFormsDrilling::BuildG191(MacroForm* form) {
  PageSpec s;
  s.fields = HoleFields(192, false);
  s.tags = {{0, 0, 90, 165}, {1, 0, 408, 174}, {4, 0, 187, 232}};
  Build(form, 191, s);
}

void MacroFormsDrilling::BuildG193(MacroForm* form) {
  PageSpec s;
  s.fields = HoleFields(118, false);
  s.fields.push_back(Row('Z', L"dZ", 941, 118, 5, 1));
  s.fields.push_back(Row('Z', L"Zu", 928, 118, 6, 1));
  s.fields.push_back(Row('Z', L"Sm", 865, 118, 7, 1));
  s.fields.push_back(Row('Z', L"K 0-1", 824, 118, 8, 0));
  s.fields.push_back(Row('Z', L"l K-Z", 789, 118, 9, 0));
  s.tags = {{5, 0, 20, 202}};
  Build(form, 193, s);
}

void MacroFormsDrilling::BuildG194(MacroForm* form) {
  PageSpec s;
  s.fields = HoleFields(192, true);
  s.fields.push_back(Row('Z', L"Z-M5", 920, 192, 5, 1));
  s.fields.push_back(Row('K', L"t-M4", 944, 192, 6, 1));
  s.tags = {{2, 0, 320, 68}, {6, 0, 49, 222}};
  Build(form, 194, s);
}

void MacroFormsDrilling::BuildG195(MacroForm* form) {
  PageSpec s;
  s.fields = HoleFields(192, false);
  s.fields.push_back(Row('F', L"Fu", 817, 192, 5, 0));
  Build(form, 195, s);
}

void MacroFormsDrilling::BuildG196(MacroForm* form) {
  PageSpec s;
  s.fields = HoleFields(192, false);
  s.fields.push_back(Row('X', L"dX", 933, 192, 5, 1));
  s.fields.push_back(Row('F', L"Fu", 818, 192, 6, 0));
  s.labels = {{299, 695, 320, 7}};
  s.tags = {{5, 0, 182, 89}};
  Build(form, 196, s, {{2, 710, 352, "ICO_AXIS_XY", I::Axis, 1}});
  form->captions[0][7].w = 80;  // the dial's heading is narrower than a section heading
}

void MacroFormsDrilling::BuildG101(MacroForm* form) {
  PageSpec s;
  s.fields = {Disc('X', L"Xc", 946, 0, 0),  Disc('Y', L"Yc", 947, 1, 0),  Disc('X', L"DI", 784, 2, 1),
              Disc('X', L"L", 787, 3, 1),   Disc('Y', L"dY", 785, 4, 1),  Disc('V', L"NFT", 945, 5, 0),
              Disc('Z', L"Zs", 927, 6, 1),  Disc('Z', L"Zi", 924, 7, 1),  Disc('Z', L"Zf", 923, 8, 1),
              Disc('Z', L"dZ", 941, 9, 1),  Disc('Z', L"Zu", 928, 10, 1), Disc('Z', L"Sm", 865, 11, 1),
              Disc('K', L"t", 943, 12, 1),  Disc('X', L"K 0-1", 824, 14, 0), Disc('X', L"1 K-Z", 789, 15, 0)};
  ToolAndEntryRows(s.fields);
  s.tags = {{2, 0, 357, 20}, {7, 0, 35, 134}};
  Build(form, 101, s,
        {{2, 485, 100, "ICO_NEW_DISC", I::Profile, 3},
         {2, 550, 100, "ICO_HALF", I::Profile, 4},
         {2, 615, 100, "ICO_CENTRE", I::Profile, 5},
         {2, 680, 100, "ICO_HOLES", I::Profile, 6},
         {3, 485, 380, nullptr, I::Spindle, 1},
         {3, 550, 380, nullptr, I::Coolant, 2},
         {4, 380, 470, "ICO_ENTRY", I::Profile, 7}});
}

void MacroFormsDrilling::BuildG102(MacroForm* form) {
  PageSpec s;
  s.fields = {Disc('X', L"Xc", 946, 0, 0),     Disc('Y', L"Yc", 947, 1, 0),     Disc('X', L"DE", 776, 2, 1),
              Disc('X', L"DI", 777, 3, 1),     Disc('X', L"L", 779, 4, 1),      Disc('Y', L"H", 778, 5, 1),
              Disc('X', L"LI", 780, 6, 1),     Disc('Y', L"dY", 785, 7, 1),     Disc('V', L"NFT", 945, 8, 0),
              Disc('Z', L"Zs", 927, 9, 1),     Disc('Z', L"Zi", 924, 10, 1),    Disc('Z', L"Zf", 923, 11, 1),
              Disc('Z', L"dZ", 941, 12, 1),    Disc('Z', L"Zu", 928, 13, 1),    Disc('Z', L"Sm", 865, 14, 1),
              Disc('K', L"t", 943, 15, 1),     Disc('Z', L"K 0-1", 824, 16, 0), Disc('Z', L"1 K-Z", 789, 17, 0)};
  ToolAndEntryRows(s.fields);
  s.tags = {{2, 0, 333, 18}, {6, 0, 370, 80}};
  Build(form, 102, s,
        {{2, 440, 100, "ICO_NEW_DISC", I::Profile, 3},
         {2, 511, 100, "ICO_HALF", I::Profile, 4},
         {2, 583, 100, "ICO_CENTRE", I::Profile, 5},
         {2, 654, 100, "ICO_HOLES", I::Profile, 6},
         {2, 726, 100, "ICO_DASHED", I::Profile, 7},
         {3, 485, 390, "ICO_SPOKES", I::Profile, 8},
         {3, 550, 390, "ICO_SLOTS", I::Profile, 9},
         {3, 615, 390, nullptr, I::Spindle, 1},
         {3, 680, 390, nullptr, I::Coolant, 2},
         {4, 380, 470, "ICO_ENTRY", I::Profile, 10}});
}

void MacroFormsDrilling::BuildG181(MacroForm* form) {
  PageSpec s;
  s.fields = Centre(882, 906, false);
  for (FieldSpec f : {At('Z', L"Zs", 927, 525, 160, 1), At('Z', L"Zi", 924, 525, 192, 1),
                      At('Z', L"Zf", 923, 525, 224, 1), At('K', L"t", 943, 525, 256, 1),
                      At('T', L"T", 866, 525, 288, 0), At('D', L"D", 808, 525, 320, 0),
                      At('F', L"F", 819, 525, 352, 0), At('S', L"S", 857, 525, 384, 0)})
    s.fields.push_back(f);
  s.tags = {{2, 0, 288, 141}, {3, 0, 90, 165}, {4, 0, 408, 174}, {5, 0, 187, 232}};
  Build(form, 181, s, HoleDials(520, 414, 1));
}

void MacroFormsDrilling::BuildG182(MacroForm* form) {
  PageSpec s;
  s.fields = {At('X', L"Xc", 881, 440, 96, 0),  At('Y', L"Yc", 905, 610, 96, 0),  At('R', L"Ri", 851, 440, 128, 1),
              At('R', L"Rf", 850, 610, 128, 1), At('R', L"Rs", 856, 440, 230, 1), At('R', L"dR", 932, 610, 230, 1),
              At('Z', L"Zs", 927, 440, 262, 1), At('Z', L"Zi", 924, 610, 262, 1), At('Z', L"Zf", 923, 440, 294, 1),
              At('Z', L"P", 840, 440, 326, 1),  At('X', L"dX", 935, 610, 326, 1), At('T', L"T", 866, 230, 410, 0),
              At('D', L"D", 808, 335, 410, 0),  At('F', L"F", 815, 440, 410, 0),  At('S', L"S", 857, 610, 410, 0)};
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
  PageSpec s;
  s.fields = Centre(882, 906, true);
  // Zr stands beside Zu but is the last field: its word follows S in the call.
  for (FieldSpec f : {At('Z', L"Zs", 927, 440, 128, 1), At('Z', L"Zi", 924, 610, 128, 1),
                      At('Z', L"Zf", 923, 440, 160, 1), At('Z', L"dZ", 941, 610, 160, 1),
                      At('Z', L"Zu", 928, 440, 192, 1), At('Z', L"Sm", 865, 440, 224, 1),
                      At('K', L"t", 943, 440, 256, 1),  At('Z', L"K 0-1", 824, 440, 288, 0),
                      At('Z', L"l K-Z", 789, 610, 288, 0), At('T', L"T", 866, 230, 440, 0),
                      At('D', L"D", 808, 335, 440, 0),  At('F', L"F", 819, 440, 440, 0),
                      At('S', L"S", 857, 610, 440, 0),  At('Z', L"Zr", 926, 610, 192, 0)})
    s.fields.push_back(f);
  s.tags = {{2, 0, 283, 112}, {5, 0, 20, 202}, {6, 0, 368, 179}, {7, 0, 331, 210}, {8, 0, 160, 275}};
  Build(form, 183, s, {{3, 485, 346, nullptr, I::Spindle, 1},
                       {3, 550, 346, nullptr, I::Coolant, 2},
                       {2, 615, 346, "ICO_HOLE", I::Profile, 3}});
}

void MacroFormsDrilling::BuildG184(MacroForm* form) {
  PageSpec s;
  s.fields = Centre(884, 908, false);
  for (FieldSpec f : {At('Z', L"Zs", 927, 525, 160, 1), At('Z', L"Zi", 924, 525, 192, 1),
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
  PageSpec s;
  s.fields = Centre(877, 901, false);
  for (FieldSpec f : {At('Z', L"Zs", 927, 525, ReamRow(2), 1), At('Z', L"Zi", 924, 525, ReamRow(3), 1),
                      At('Z', L"Zf", 923, 525, ReamRow(4), 1), At('K', L"t", 943, 525, ReamRow(5), 1),
                      At('F', L"Fu", 817, 525, ReamRow(6), 0), At('T', L"T", 866, 525, ReamRow(7), 0),
                      At('D', L"D", 808, 525, ReamRow(8), 0),  At('F', L"F", 819, 525, ReamRow(9), 0),
                      At('S', L"S", 857, 525, ReamRow(10), 0)})
    s.fields.push_back(f);
  s.tags = {{2, 0, 289, 99}, {3, 0, 91, 122}, {4, 0, 383, 195}, {5, 0, 141, 249}};
  Build(form, 185, s, HoleDials(520, 446, 1));
}

void MacroFormsDrilling::BuildG186(MacroForm* form) {
  PageSpec s;
  s.fields = Centre(879, 903, false);
  for (FieldSpec f : {At('Z', L"Zs", 927, 525, ReamRow(2), 1), At('Z', L"Zi", 924, 525, ReamRow(3), 1),
                      At('Z', L"Zf", 923, 525, ReamRow(4), 1), At('K', L"t", 943, 525, ReamRow(5), 1),
                      At('X', L"dX", 933, 525, ReamRow(6), 1), At('T', L"T", 866, 525, ReamRow(7), 0),
                      At('D', L"D", 808, 525, ReamRow(8), 0),  At('F', L"F", 819, 525, ReamRow(9), 0),
                      At('S', L"S", 857, 525, ReamRow(10), 0)})
    s.fields.push_back(f);
  s.labels = {{299, 695, 256, 11}};
  s.tags = {{2, 0, 301, 106}, {4, 0, 395, 202}, {5, 0, 154, 256}, {6, 0, 182, 89}};
  std::vector<OwnDial> dials = {{2, 710, 288, "ICO_AXIS_XY", I::Profile, 1}};
  for (const OwnDial& d : HoleDials(520, 450, 2)) dials.push_back(d);
  Build(form, 186, s, dials);
  form->captions[0][11].w = 80;  // the dial's heading is narrower than a section heading
}
