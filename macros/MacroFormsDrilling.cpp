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
};

void Build(MacroForm* form, int32_t g, PageSpec s, const std::vector<OwnDial>& dials = {}) {
  char picture[8];
  std::snprintf(picture, sizeof picture, "G%d", static_cast<int>(g));
  s.pictures = {picture};
  // A dial of our own image sets is written with no state and given its images below.
  for (const OwnDial& d : dials) s.dials.push_back({int8_t(d.images ? 0 : d.states), d.x, d.y, d.common, 0});
  BeginForm(form, g, 1);
  WriteTitle(form, g, 0, 1);
  WritePage(form, 0, s);
  for (size_t k = 0; k < dials.size(); ++k) {
    MacroFormDial& d = form->dials[0][k];
    d.id = dials[k].id;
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

}  // namespace

bool MacroFormsDrilling::HasForm(int32_t g) const {
  switch (g) {
    case 101: case 102: case 191: case 193: case 194: case 195: case 196:
      return true;
    default:
      return false;
  }
}

bool MacroFormsDrilling::BuildForm(MacroForm* form, int32_t g) const {
  switch (g) {
    case 101: BuildG101(form); return true;
    case 102: BuildG102(form); return true;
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
