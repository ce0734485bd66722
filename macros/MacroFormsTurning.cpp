// The forms of the turning cycles, each written from its page tables.
#include "macros/MacroFormsTurning.h"

#include "macros/MacroForm.h"
#include "macros/MacroFormBuilder.h"

using namespace macroforms;

namespace {

using I = Images;

// The roughing and finishing rows of the machining block: T, D, F, S at y.
std::vector<FieldRow> ToolRow(int16_t y) {
  return {{'T', L"T", 866, 230, y, 1, 0}, {'D', L"D", 808, 335, y, 1, 0},
          {'F', L"F", 813, 440, y, 0, 0}, {'S', L"S", 857, 610, y, 0, 0}};
}

std::vector<FieldRow> Join(std::initializer_list<std::vector<FieldRow>> parts) {
  std::vector<FieldRow> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The section headings "Rough machining" and "Finishing" at caption index `at` and `at` + 1.
std::vector<LabelRow> Headings(int16_t at) { return {{489, 5, 410, at}, {391, 5, 475, int16_t(at + 1)}}; }

const FieldRow kSMax{'S', L"S MAX", 863, 440, 0, 0, 0};
const FieldRow kXSc{'X', L"X-Sc", 875, 610, 0, 0, 0};
FieldRow At(FieldRow f, int16_t y) {
  f.y = y;
  return f;
}

// G260 and G261: one page, 20 fields; the rows where X and Z change roles come as arguments.
PageTable CylinderPage(const char* picture, FieldRow chip, FieldRow increment, FieldRow left,
                      FieldRow right) {
  PageTable s;
  s.fields = Join({{{'X', L"Xi", 894, 440, 160, 0, 1},
                    {'Z', L"Zi", 924, 610, 160, 0, 1},
                    {'X', L"Xf", 892, 440, 200, 0, 1},
                    {'Z', L"Zf", 923, 610, 200, 0, 1},
                    {'X', L"Xs", 899, 440, 240, 0, 1},
                    {'Z', L"Zs", 927, 610, 240, 0, 1},
                    chip,
                    At(kSMax, 320),
                    At(kXSc, 320)},
                   ToolRow(410),
                   {increment},
                   ToolRow(475),
                   {left, right}});
  s.labels = Headings(19);
  s.dials = {{2, 485, 100, I::Profile, 1}, {2, 550, 100, I::Pass, 0}, {3, 615, 100, I::Spindle, 0},
             {3, 680, 100, I::Coolant, 0}};
  s.lines = true;
  s.pictures = {picture, picture};
  s.byMachineType = true;
  return s;
}

// The upper block of G262 and G264: rows 30 apart from y 230.
std::vector<FieldRow> TaperUpper(bool angle) {
  std::vector<FieldRow> f = {{'X', L"Xi", 894, 440, 230, 0, 1}, {'Z', L"Zi", 924, 610, 230, 0, 1}};
  if (angle)
    f.insert(f.end(), {{'L', L"X/Zf", 876, 440, 260, 0, 1}, {'A', L"A", 792, 610, 260, 0, 1}});
  else
    f.insert(f.end(), {{'X', L"Xf", 892, 440, 260, 0, 1}, {'Z', L"Zf", 923, 610, 260, 0, 1}});
  f.insert(f.end(), {{'X', L"Xs", 899, 440, 290, 0, 1}, {'Z', L"Zs", 927, 610, 290, 0, 1},
                     {'Z', L"dZ", 942, 440, 320, 0, 1}});
  return f;
}

// The group's forms by G number.
using F = MacroFormsTurning;
const MacroFormGroup::Entry kForms[] = {
    {260, F::BuildG260}, {261, F::BuildG261}, {262, F::BuildG262}, {264, F::BuildG264},
    {266, F::BuildG266}, {267, F::BuildG267}, {268, F::BuildG268}, {269, F::BuildG269},
    {272, F::BuildG272}, {277, F::BuildG277},
};

}  // namespace

MacroFormsTurning::MacroFormsTurning() : MacroFormGroup(kForms) {}

void MacroFormsTurning::BuildG260(MacroForm* form) {
  PageTable s = CylinderPage("G260", {'Z', L"dZ", 942, 440, 280, 0, 1}, {'X', L"dX", 934, 610, 440, 0, 1},
                            {'X', L"Xe", 890, 440, 505, 0, 1}, {'Z', L"Ze", 922, 610, 505, 0, 2});
  s.tags = {{0, 0, 379, 201}, {0, 1, 375, 228}, {19, 0, 72, 120}, {19, 1, 54, 282}};
  s.verticalTags = {{0, 0, 172, 38}, {0, 1, 173, 41}, {18, 0, 156, 66}, {18, 1, 216, 65}};
  WriteOnePage(form, 260, s);
}

void MacroFormsTurning::BuildG261(MacroForm* form) {
  PageTable s = CylinderPage("G261", {'X', L"dX", 938, 440, 280, 0, 1}, {'Z', L"dZ", 941, 610, 440, 0, 1},
                            {'Z', L"Ze", 922, 440, 505, 0, 1}, {'X', L"Xe", 890, 610, 505, 0, 2});
  s.tags = {{6, 0, 326, 193}, {6, 1, 271, 193}, {19, 0, 66, 213}, {19, 1, 62, 148}};
  s.verticalTags = {{6, 0, 172, 63}, {6, 1, 179, 97}, {18, 0, 247, 199}, {18, 1, 254, 202}};
  WriteOnePage(form, 261, s);
}

void MacroFormsTurning::BuildG262(MacroForm* form) {
  BeginForm(form, 262, 2);
  for (int32_t p = 0; p < 2; ++p) {
    PageTable s;
    s.fields = Join({TaperUpper(p == 1), {At(kSMax, 350), At(kXSc, 350)}, ToolRow(410),
                     {{'X', L"dX", 934, 610, 440, 0, 1}}, ToolRow(475), {{'X', L"Xe", 890, 610, 505, 0, 1}}});
    s.labels = Headings(19);
    if (p == 0)
      s.dials = {{2, 485, 100, I::TaperEnd, 0}, {2, 585, 100, I::TaperStart, 0}, {2, 680, 100, I::PassDirection, 0},
                 {2, 485, 150, I::Profile, 1},  {2, 550, 150, I::Pass, 0},       {3, 615, 150, I::Spindle, 0},
                 {3, 680, 150, I::Coolant, 0}};
    else
      s.dials = {{2, 485, 100, I::TaperEnd, 0}, {2, 550, 100, I::TaperStart, 0}, {2, 615, 100, I::PassDirection, 0},
                 {2, 680, 100, I::Profile, 1},  {2, 485, 150, I::Pass, 0},       {3, 550, 150, I::Spindle, 0},
                 {3, 615, 150, I::Coolant, 0},  {4, 680, 150, I::Axis, 0}};
    s.lines = true;
    const char* picture = p == 0 ? "G262A" : "G262B";
    s.pictures = {picture, picture};
    s.byMachineType = true;
    s.tags = {{0, 0, 311, 257}, {0, 1, 400, 186}, {18, 0, 111, 200}, {18, 1, 144, 148}};
    if (p == 1) s.tags.insert(s.tags.end(), {{3, 0, 179, 220}, {3, 1, 184, 128}});
    s.verticalTags = {{0, 0, 131, 71}, {0, 1, 183, 22}};
    if (p == 1) s.verticalTags.insert(s.verticalTags.end(), {{3, 0, 154, 156}, {3, 1, 225, 161}});
    WriteTitle(form, 262, p, 2);
    WritePage(form, p, s);
  }
}

void MacroFormsTurning::BuildG264(MacroForm* form) {
  PageTable s;
  s.fields = Join({TaperUpper(false),
                   {{'R', L"R", 843, 610, 320, 0, 1}, At(kSMax, 350), At(kXSc, 350)},
                   ToolRow(410),
                   {{'X', L"dX", 934, 610, 440, 0, 1}},
                   ToolRow(475),
                   {{'X', L"Xe", 890, 610, 505, 0, 1}}});
  s.labels = Headings(20);
  s.dials = {{2, 485, 100, I::TaperEnd, 0}, {2, 550, 100, I::TaperStart, 0}, {2, 615, 100, I::PassDirection, 0},
             {2, 680, 100, I::Rounding, 0}, {2, 485, 150, I::Profile, 1},    {2, 550, 150, I::Pass, 0},
             {3, 615, 150, I::Spindle, 0},  {3, 680, 150, I::Coolant, 0}};
  s.lines = true;
  s.pictures = {"G264", "G264"};
  s.byMachineType = true;
  s.tags = {{0, 0, 312, 252}, {0, 1, 390, 190}, {7, 0, 109, 216}, {7, 1, 138, 140}, {19, 0, 93, 156}, {19, 1, 109, 181}};
  s.verticalTags = {{0, 0, 120, 70}, {0, 1, 171, 18}, {7, 0, 146, 208}, {7, 1, 210, 192}};
  WriteOnePage(form, 264, s);
}

void MacroFormsTurning::BuildG266(MacroForm* form) {
  BeginForm(form, 266, 2);
  for (int32_t p = 0; p < 2; ++p) {
    bool face = p == 1;
    PageTable s;
    s.fields = Join({{{'X', L"Xi", 894, 440, 185, 0, 1},
                      {'Z', L"Zi", 924, 610, 185, 0, 1},
                      {'X', L"Xf", 892, 440, 215, 0, 1},
                      {'Z', L"Zf", 923, 610, 215, 0, 1},
                      {'X', L"Xs", 899, 440, 245, 0, 1},
                      {'Z', L"Zs", 927, 610, 245, 0, 1}},
                     face ? std::vector<FieldRow>{{'X', L"X1", 872, 440, 275, 0, 1},
                                                   {'X', L"X2", 873, 610, 275, 0, 1},
                                                   {'Z', L"dZ", 942, 440, 305, 0, 1}}
                          : std::vector<FieldRow>{{'Z', L"Z1", 916, 440, 275, 0, 1},
                                                   {'Z', L"Z2", 918, 610, 275, 0, 1},
                                                   {'X', L"dX", 938, 440, 305, 0, 1}},
                     {{'K', L"t", 943, 610, 305, 0, 1}, At(kSMax, 335), At(kXSc, 335)},
                     ToolRow(410),
                     {face ? FieldRow{'X', L"dX", 934, 610, 440, 0, 1} : FieldRow{'Z', L"dZ", 941, 610, 440, 0, 1}},
                     ToolRow(475),
                     {face ? FieldRow{'Z', L"Ze", 922, 610, 505, 0, 1} : FieldRow{'X', L"Xe", 890, 610, 505, 0, 1}}});
    s.labels = Headings(22);
    if (!face) {
      s.dials = {{2, 440, 115, I::Profile, 1}, {2, 511, 115, I::Pass, 0}, {3, 582, 115, I::Spindle, 0},
                 {3, 653, 115, I::Coolant, 0}, {3, 724, 115, I::GroovePlunge, 0}};
      s.pictures = {"G266A", "G266A"};
      s.tags = {{0, 0, 357, 192}, {0, 1, 318, 232}, {9, 0, 220, 277}, {9, 1, 340, 73}};
      s.verticalTags = {{0, 0, 174, 41}, {0, 1, 150, 73}};
    } else {
      s.dials = {{2, 485, 115, I::Pass, 0}, {3, 550, 115, I::Spindle, 0}, {3, 615, 115, I::Coolant, 0},
                 {3, 680, 115, I::FaceGroovePlunge, 0}};
      s.pictures = {"G266B"};
      s.tags = {{0, 0, 357, 188}, {6, 0, 106, 121}};
      s.verticalTags = {{0, 0, 175, 39}, {6, 0, 228, 210}};
    }
    s.lines = true;
    s.byMachineType = true;
    WriteTitle(form, 266, p, 2);
    WritePage(form, p, s);
  }
}

void MacroFormsTurning::BuildG267(MacroForm* form) {
  static const std::vector<FieldRow> kType1 = {
      {'X', L"Xi", 894, 440, 155, 0, 1},    {'Z', L"Zi", 924, 610, 155, 0, 1},   {'Z', L"Zf", 923, 440, 235, 0, 1},
      {'A', L"A", 794, 610, 235, 0, 1},     {'X', L"Xs", 899, 440, 275, 0, 1},   {'Z', L"Zs", 927, 610, 275, 0, 1},
      {'X', L"H", 823, 440, 315, 0, 1},     {'Z', L"Zu", 929, 610, 315, 0, 1},   {'Z', L"P", 839, 440, 355, 0, 1},
      {'X', L"dX", 934, 610, 355, 0, 1},    {'S', L"S MAX", 863, 440, 395, 0, 0}, {'X', L"X-Sc", 875, 610, 395, 0, 0},
      {'T', L"T", 866, 335, 435, 1, 0},     {'D', L"D", 808, 440, 435, 1, 0},    {'S', L"S", 857, 610, 435, 0, 0},
      {'N', L"N", 834, 440, 470, 0, 0},     {'X', L"Xr", 897, 440, 195, 0, 0},   {'A', L"Sa", 858, 610, 470, 0, 0},
      {'N', L"NP", 821, 440, 505, 0, 0}};
  static const std::vector<FieldRow> kType2 = {
      {'X', L"Xi", 894, 440, 165, 0, 1},    {'Z', L"Zi", 924, 610, 165, 0, 1},   {'X', L"Xf", 892, 440, 225, 0, 1},
      {'Z', L"Zf", 923, 610, 225, 0, 1},    {'X', L"Xs", 899, 440, 255, 0, 1},   {'Z', L"Zs", 927, 610, 255, 0, 1},
      {'X', L"H", 823, 440, 285, 0, 1},     {'Z', L"Zu", 929, 610, 285, 0, 1},   {'Z', L"P", 839, 440, 315, 0, 1},
      {'X', L"dX", 934, 610, 315, 0, 1},    {'A', L"A", 794, 440, 345, 0, 1},    {'S', L"S MAX", 863, 440, 375, 0, 0},
      {'X', L"X-Sc", 875, 610, 375, 0, 0},  {'T', L"T", 866, 335, 420, 1, 0},    {'D', L"D", 808, 440, 420, 1, 0},
      {'S', L"S", 857, 610, 420, 0, 0},     {'N', L"N", 834, 440, 450, 0, 0},    {'X', L"Xr", 897, 440, 195, 0, 0},
      {'A', L"Sa", 858, 610, 450, 0, 0},    {'N', L"NP", 821, 440, 480, 0, 0}};
  static const std::vector<FieldRow> kType3 = {
      {'X', L"Xi", 894, 440, 165, 0, 1},    {'Z', L"Zi", 924, 610, 165, 0, 1},   {'X', L"Xf", 892, 440, 195, 0, 1},
      {'Z', L"Zf", 923, 610, 195, 0, 1},    {'X', L"Xs", 899, 440, 225, 0, 1},   {'Z', L"Zs", 927, 610, 225, 0, 1},
      {'X', L"H", 823, 440, 255, 0, 1},     {'Z', L"Zu", 929, 610, 255, 0, 1},   {'Z', L"P", 839, 440, 285, 0, 1},
      {'X', L"dX", 934, 440, 315, 0, 1},    {'S', L"S MAX", 863, 440, 405, 0, 0}, {'X', L"X-Sc", 875, 610, 405, 0, 0},
      {'T', L"T", 866, 335, 450, 1, 0},     {'D', L"D", 808, 440, 450, 1, 0},    {'S', L"S", 857, 610, 450, 0, 0},
      {'N', L"N", 834, 440, 480, 0, 0},     {'X', L"Xr", 897, 610, 285, 0, 1},   {'Z', L"dZ", 941, 610, 375, 0, 0},
      {'Z', L"lZ", 826, 440, 375, 0, 1},    {'A', L"A SX", 799, 440, 345, 0, 1}, {'A', L"A DX", 793, 610, 345, 0, 1},
      {'X', L"dX KX", 809, 610, 315, 0, 0}, {'A', L"Sa", 858, 610, 480, 0, 0},   {'N', L"NP", 821, 440, 510, 0, 0}};
  BeginForm(form, 267, 3);
  const std::vector<FieldRow>* pages[] = {&kType1, &kType2, &kType3};
  const char* pictures[] = {"G267A", "G267B", "G267C"};
  for (int32_t p = 0; p < 3; ++p) {
    PageTable s;
    s.fields = *pages[p];
    int16_t y = p == 0 ? 100 : 105;
    s.dials = {{2, 440, y, I::Profile, 1},
               {2, 511, y, I::PassDepth, 0},
               {int8_t(p == 2 ? 4 : 3), 582, y, p == 2 ? I::InfeedFlanks : I::Infeed, 0},
               {3, 653, y, I::Spindle, 0},
               {3, 724, y, I::Coolant, 0}};
    s.pictures = {pictures[p], pictures[p]};
    s.byMachineType = true;
    if (p == 0) {
      s.tags = {{0, 0, 358, 203}, {0, 1, 396, 226}};
      s.verticalTags = {{0, 0, 169, 39}, {0, 1, 150, 23}};
    }
    if (p == 2) s.tags = {{18, 0, 137, 252}, {18, 1, 141, 115}};
    WriteTitle(form, 267, p, 3);
    WritePage(form, p, s);
  }
}

void MacroFormsTurning::BuildG268(MacroForm* form) {
  PageTable s;
  s.fields = {{'Z', L"Zi", 924, 440, 115, 0, 1},    {'Z', L"Zf", 923, 610, 115, 0, 1},
              {'X', L"Xs", 899, 440, 155, 0, 1},    {'Z', L"Zs", 927, 610, 155, 0, 1},
              {'Z', L"P", 841, 440, 195, 0, 1},     {'Z', L"Zu", 928, 610, 195, 0, 1},
              {'Z', L"Sm", 865, 610, 235, 0, 1},    {'Z', L"t", 943, 440, 275, 0, 1},
              {'Z', L"K 0-1", 824, 440, 375, 0, 0}, {'X', L"l K-Z", 789, 610, 375, 0, 0},
              {'T', L"T", 866, 230, 440, 1, 0},     {'D', L"D", 808, 335, 440, 1, 0},
              {'F', L"F", 813, 440, 440, 0, 0},     {'S', L"S", 857, 610, 440, 0, 0},
              {'Z', L"Zr", 926, 440, 235, 0, 0}};
  s.dials = {{3, 485, 315, I::Spindle, 0}, {3, 680, 315, I::Coolant, 0}};
  s.pictures = {"G268"};
  s.byMachineType = true;
  s.tags = {{0, 0, 200, 270}, {4, 0, 152, 65}, {7, 0, 115, 141}};
  s.verticalTags = {{0, 0, 115, 154}, {4, 0, 266, 168}, {7, 0, 230, 197}};
  WriteOnePage(form, 268, s);
}

void MacroFormsTurning::BuildG269(MacroForm* form) {
  PageTable s;
  s.fields = {{'Z', L"Zi", 924, 440, 140, 0, 1},   {'Z', L"Zf", 923, 610, 140, 0, 1},
              {'X', L"Xs", 899, 440, 180, 0, 1},   {'Z', L"Zs", 927, 610, 180, 0, 1},
              {'Z', L"P", 842, 440, 220, 0, 1},    {'K', L"t", 943, 610, 220, 0, 1},
              {'K', L"t M4", 944, 440, 260, 0, 1}, {'Z', L"Z-M5", 920, 610, 260, 0, 1},
              {'T', L"T", 866, 230, 410, 1, 0},    {'D', L"D", 808, 335, 410, 1, 0},
              {'S', L"S", 857, 610, 410, 0, 0}};
  s.dials = {{3, 550, 300, I::Coolant, 0}, {2, 615, 300, I::SpindleTwoWays, 0}};
  s.pictures = {"G269"};
  s.byMachineType = true;
  s.tags = {{0, 0, 200, 270}, {4, 0, 372, 60}, {7, 0, 173, 223}};
  s.verticalTags = {{0, 0, 95, 166}, {4, 0, 278, 36}, {7, 0, 133, 131}};
  WriteOnePage(form, 269, s);
}

void MacroFormsTurning::BuildG272(MacroForm* form) {
  BeginForm(form, 272, 2);
  for (int32_t p = 0; p < 2; ++p) {
    PageTable s;
    s.fields = Join({{{'P', L"Nr.P", 836, 525, 215, 0, 0},
                      {'X', L"Xi", int16_t(p == 0 ? 894 : 895), 440, 255, 0, 1},
                      {'Z', L"Zi", int16_t(p == 0 ? 924 : 925), 610, 255, 0, 1},
                      {'X', L"Xs", 899, 440, 295, 0, 1},
                      {'Z', L"Zs", 927, 610, 295, 0, 1},
                      At(kSMax, 335),
                      At(kXSc, 335)},
                     ToolRow(410),
                     {{'X', L"dX", 934, 610, 440, 0, 1}},
                     ToolRow(475),
                     {{'X', L"Xe", 890, 610, 505, 0, 1}}});
    s.labels = Headings(17);
    s.dials = {{2, 511, 95, I::Profile, 1}, {2, 582, 95, I::PassDirection, 0}, {2, 653, 95, I::ZDirection272, 0}};
    if (p == 0)
      s.dials.insert(s.dials.end(), {{3, 485, 155, I::Spindle, 0}, {3, 550, 155, I::Coolant, 0},
                                     {2, 615, 155, I::Roughing, 0}, {2, 680, 155, I::Finishing, 0}});
    else
      s.dials.insert(s.dials.end(), {{3, 511, 155, I::Spindle, 0}, {3, 653, 155, I::Coolant, 0}});
    s.lines = true;
    const char* picture = p == 0 ? "G272A" : "G272B";
    s.pictures = {picture, picture};
    s.byMachineType = true;
    for (int8_t pic = 0; pic < 2; ++pic)
      s.tags.insert(s.tags.end(), {{1, pic, 366, 187}, {2, pic, 171, 74}, {3, pic, 399, 164},
                                   {4, pic, 174, 32}, {11, pic, 72, 177}, {16, pic, 180, 208}});
    s.verticalTags = {{1, 0, 182, 33}, {2, 0, 264, 166}, {3, 0, 197, 19}, {4, 0, 302, 163}, {11, 0, 192, 236},
                      {16, 0, 166, 155}, {1, 1, 179, 38}};
    if (p == 1) s.verticalTags[0] = {1, 0, 189, 35}, s.verticalTags[6] = {1, 1, 193, 33};
    WriteTitle(form, 272, p, 2);
    WritePage(form, p, s);
  }
}

void MacroFormsTurning::BuildG277(MacroForm* form) {
  PageTable s;
  s.fields = Join({{{'X', L"Xi", 894, 440, 150, 0, 1},
                    {'X', L"Xp", 896, 610, 150, 0, 1},
                    {'Z', L"Zc", 921, 440, 190, 0, 1},
                    {'Z', L"W", 868, 610, 190, 0, 1},
                    {'X', L"Xs", 899, 440, 230, 0, 1},
                    {'Z', L"Zs", 927, 610, 230, 0, 1},
                    {'Z', L"Z1", 917, 440, 270, 0, 1},
                    {'Z', L"Z2", 919, 610, 270, 0, 1},
                    {'F', L"Fz", 820, 440, 310, 0, 1},
                    At(kSMax, 350),
                    At(kXSc, 350)},
                   ToolRow(410),
                   {{'X', L"dX", 934, 610, 440, 0, 1}},
                   ToolRow(475),
                   {{'X', L"Xe", 890, 610, 505, 0, 1},
                    {'V', L"SPF", 862, 335, 505, 1, 0},
                    {'X', L"dX", 934, 440, 505, 0, 0}}});
  s.labels = Headings(21);
  s.dials = {{2, 440, 90, I::Profile, 1}, {2, 500, 90, I::PassLinking, 0}, {2, 560, 90, I::SwellShape, 0},
             {3, 620, 90, I::Spindle, 0}, {3, 680, 90, I::Coolant, 0},    {2, 740, 90, I::ZDirection277, 0}};
  s.lines = true;
  s.pictures = {"G277", "G277"};
  s.byMachineType = true;
  s.tags = {{0, 0, 382, 213}, {2, 0, 100, 64}, {3, 0, 182, 232}, {8, 0, 256, 89}, {20, 0, 402, 151}};
  s.verticalTags = {{0, 0, 165, 30}, {2, 0, 262, 215}, {3, 0, 146, 158}, {8, 0, 256, 109}, {20, 0, 206, 18}};
  WriteOnePage(form, 277, s);
}
