// The milling forms. Most end in the machining block: the roughing and finishing rows of tool,
// corrector, feed and speed under their headings between two lines, with the cut and the stock
// left for finishing.
#include "macros/MacroFormsMilling.h"

#include "macros/MacroForm.h"
#include "macros/MacroFormBuilder.h"
#include "macros/MacroFormsMillPage.h"

using namespace macroforms;

namespace {

using I = Images;

constexpr int16_t kRoughing = 489, kFinishing = 391;

// How the finishing row ends: Xe and Ze, Xe alone or Ze alone (in the right column), or G150's
// finishing dX and dZ before Xe and Ze.
enum class Stock { Both, XOnly, ZOnly, WithCut };

// The machining block after the fields already in s.
void AddMachining(PageTable& s, Stock stock = Stock::Both, int16_t feedText = 815) {
  std::vector<FieldRow>& f = s.fields;
  const int16_t rough = int16_t(f.size());
  AddToolLine(f, 410, feedText);
  f.push_back(At('X', L"dX", 934, 610, 440, 1));
  const int16_t finish = int16_t(f.size());
  AddToolLine(f, 475, feedText);
  if (stock == Stock::WithCut) {
    f.push_back(At('X', L"dX", 934, 100, 505, 1));
    f.push_back(At('Z', L"dZ", 941, 270, 505, 1));
  }
  if (stock == Stock::XOnly) f.push_back(At('X', L"Xe", 890, 610, 505, 1));
  if (stock == Stock::ZOnly) f.push_back(At('Z', L"Ze", 922, 610, 505, 1));
  if (stock == Stock::Both || stock == Stock::WithCut) {
    f.push_back(At('X', L"Xe", 890, 440, 505, 1));
    f.push_back(At('Z', L"Ze", 922, 610, 505, 1));
  }
  s.labels = {{kRoughing, 5, 410, rough}, {kFinishing, 5, 475, int16_t(finish + 1)}};
  s.lines = true;
}

OwnDial Spindle(int16_t x, int16_t y, int32_t id) { return {3, x, y, nullptr, I::Spindle, id}; }
OwnDial Coolant(int16_t x, int16_t y, int32_t id) { return {3, x, y, nullptr, I::Coolant, id}; }
// Counter-clockwise first; `clockwiseFirst` reverses the set.
OwnDial Direction(int16_t x, int16_t y, int32_t id, bool clockwiseFirst = false) {
  return {2, x, y, "ICO_DIRECTION", I::Profile, id, 50, 40, clockwiseFirst};
}
OwnDial Descent(int16_t x, int16_t y, int32_t id) { return {2, x, y, "ICO_DESCENT", I::Profile, id}; }

// The spindle, coolant, direction and descent dials in a row at y 346 from x 485, ids from `id`,
// after the dials `first`.
std::vector<OwnDial> PathDials(int32_t id, std::initializer_list<OwnDial> first = {}) {
  std::vector<OwnDial> d(first);
  d.insert(d.end(), {Spindle(485, 346, id), Coolant(550, 346, id + 1), Direction(615, 346, id + 2),
                     Descent(680, 346, id + 3)});
  return d;
}

// A pocket page: the fields in s, then the Z block at y 230, the machining block and the path
// dials.
void BuildPocketPage(MacroForm* form, int32_t g, PageTable& s, const char* picture) {
  AddZBlock(s.fields, 230);
  AddMachining(s);
  BuildOnePage(form, g, s, picture, PathDials(1));
}

// The group's forms by G number.
using F = MacroFormsMilling;
const MacroFormGroup::Entry kForms[] = {
    {103, F::BuildG103}, {150, F::BuildG150}, {151, F::BuildG151}, {161, F::BuildG161},
    {162, F::BuildG162}, {163, F::BuildG163}, {164, F::BuildG164}, {168, F::BuildG168},
    {173, F::BuildG173}, {174, F::BuildG174}, {175, F::BuildG175}, {176, F::BuildG176},
    {177, F::BuildG177}, {178, F::BuildG178}, {187, F::BuildG187}, {188, F::BuildG188},
};

}  // namespace

MacroFormsMilling::MacroFormsMilling() : MacroFormGroup(kForms) {}

void MacroFormsMilling::BuildG103(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xs", 898, 440, 96, 0),     At('Y', L"Ys", 3784, 610, 96, 0),   At('Z', L"Zs", 927, 440, 128, 0),
              At('X', L"Xc", 3769, 440, 160, 1),   At('Y', L"Yc", 3770, 610, 160, 1),  At('Z', L"Zd", 3771, 440, 192, 1),
              At('X', L"L", 3772, 440, 224, 1),    At('R', L"R L", 3773, 610, 224, 1), At('R', L"R1", 3774, 440, 256, 1),
              At('V', L"P R1", 3775, 610, 256, 0), At('R', L"R2", 3776, 440, 288, 1),  At('V', L"P R2", 3777, 610, 288, 0),
              At('R', L"Ra1", 3778, 440, 320, 1),  At('V', L"P Ra1", 3779, 610, 320, 0),
              At('R', L"Ra2", 3780, 440, 352, 1),  At('V', L"P Ra2", 3781, 610, 352, 0),
              At('Y', L"P", 3782, 440, 384, 1),    At('V', L"P P", 3783, 610, 384, 0),
              At('F', L"F", 815, 440, 416, 0),     At('S', L"S", 857, 610, 416, 0),
              At('T', L"T", 866, 440, 448, 0),     At('D', L"D", 808, 610, 448, 0)};
  s.tags = {{3, 0, 233, 243}};
  BuildOnePage(form, 103, s, "G103",
               {Coolant(490, 480, 1), {2, 550, 480, "ICO_PASSES_X", I::Profile, 2}});
}

void MacroFormsMilling::BuildG150(MacroForm* form) {
  PageTable s;
  auto row = [](int r) { return int16_t(86 + 22 * r); };
  s.fields = {At('X', L"Xc", 888, 440, row(0), 1), At('Y', L"Yc", 912, 610, row(0), 1),
              At('X', L"L", 831, 440, row(1), 1),  At('Y', L"W", 871, 610, row(1), 1)};
  const wchar_t* radii[] = {L"R1i", L"R2i", L"R3i", L"R4i", L"R1f", L"R2f", L"R3f", L"R4f"};
  for (int k = 0; k < 8; ++k)
    s.fields.push_back(At('R', radii[k], int16_t(k < 4 ? 783 : 782), int16_t(k % 2 ? 610 : 440), row(2 + k / 2), 1));
  const wchar_t* walls[] = {L"A1/L1", L"A2/L2", L"A3/L3", L"A4/L4"};
  for (int k = 0; k < 4; ++k) s.fields.push_back(At('V', walls[k], 781, int16_t(k % 2 ? 610 : 440), row(6 + k / 2), 1));
  AddZBlock(s.fields, row(8), 0, 22);
  AddMachining(s, Stock::WithCut);
  // The finishing fields past the letters' grid: placed by the drawing's bottom edge.
  s.tags = {{4, 0, 131, 44}, {30, 0, 60, 280}, {31, 0, 130, 280}, {32, 0, 200, 280}, {33, 0, 270, 280}};
  BuildOnePage(form, 150, s, "G150",
               {{2, 440, 346, "ICO_CORNER", I::Profile, 1}, Spindle(500, 346, 2), Coolant(560, 346, 3),
                Direction(620, 346, 4), Descent(680, 346, 5), {2, 740, 346, "ICO_WALL", I::Profile, 6}});
}

void MacroFormsMilling::BuildG151(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xi/Xc", 893, 440, 96, 1), At('Y', L"Yi/Yc", 915, 610, 96, 1)};
  AddZBlock(s.fields, 128, -1);
  for (FieldRow f : {At('F', L"F", 815, 440, 192, 0),     At('F', L"Fz", 819, 610, 192, 1),
                      At('V', L"FONT", 814, 440, 224, 1),  At('A', L"A", 790, 610, 224, 1),
                      At('V', L"SC-X", 859, 440, 256, 0),  At('V', L"SC-Y", 860, 610, 256, 0),
                      At('T', L"T", 866, 230, 410, 0),     At('D', L"D", 808, 335, 410, 0),
                      At('S', L"S", 857, 610, 410, 0),     At('R', L"R", 843, 440, 288, 0),
                      At('X', L"OW", 838, 610, 288, 1)})
    s.fields.push_back(f);
  BuildOnePage(form, 151, s, "G151",
               {{3, 440, 346, "ICO_ALIGN", I::Profile, 1}, {2, 500, 346, "ICO_MIRROR_H", I::Profile, 2},
                {2, 560, 346, "ICO_MIRROR_V", I::Profile, 3}, Spindle(620, 346, 4), Coolant(680, 346, 5),
                {2, 740, 346, "ICO_TEXT_PATH", I::Profile, 6}});
}

void MacroFormsMilling::BuildG161(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 880, 440, 96, 1), At('Y', L"Yc", 904, 610, 96, 1), At('X', L"Df", 810, 440, 128, 1),
              At('X', L"Di", 811, 610, 128, 1)};
  BuildPocketPage(form, 161, s, "G161");
}

void MacroFormsMilling::BuildG162(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 880, 440, 96, 1),   At('Y', L"Yc", 904, 610, 96, 1),   At('X', L"L", 3786, 440, 128, 1),
              At('Y', L"W", 3787, 610, 128, 1),  At('X', L"Xem", 3788, 440, 160, 1), At('Y', L"Yem", 3789, 610, 160, 1),
              At('R', L"R", 849, 610, 192, 0)};
  AddZBlock(s.fields, 252);
  AddMachining(s);
  BuildOnePage(form, 162, s, "G162",
               PathDials(2, {{3, 555, 192, "ICO_CORNER", I::Profile, 1}}));
}

void MacroFormsMilling::BuildG163(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xi", 893, 440, 96, 1), At('Y', L"Yi", 915, 610, 96, 1), At('X', L"Sm", 861, 440, 128, 1),
              At('P', L"P", 836, 610, 128, 0)};
  AddZBlock(s.fields, 230);
  AddMachining(s);
  BuildOnePage(form, 163, s, "G163",
               {Spindle(485, 346, 1), Coolant(550, 346, 2), {3, 615, 346, "ICO_TOOL_SIDE", I::Profile, 3}});
}

void MacroFormsMilling::BuildG164(MacroForm* form) {
  PageTable s;
  s.fields = {At('P', L"P", 836, 525, 106, 0)};
  AddZBlock(s.fields, 190);
  AddMachining(s);
  // The start point and the attack radius come last although they stand higher on the page.
  s.fields.push_back(At('X', L"Xi", 893, 440, 158, 0));
  s.fields.push_back(At('Y', L"Yi", 915, 610, 158, 0));
  s.fields.push_back(At('R', L"R", 844, 610, 254, 1));
  s.tags = {{19, 0, 180, 40}};
  BuildOnePage(form, 164, s, "G164",
               {Spindle(455, 316, 1), Coolant(520, 316, 2), Descent(585, 316, 3), Direction(650, 316, 4, true),
                {2, 715, 316, "ICO_START_POINT", I::Profile, 5}});
}

void MacroFormsMilling::BuildG168(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 889, 525, 96, 1), At('Y', L"Yc", 913, 525, 128, 1), At('R', L"R", 843, 525, 160, 1),
              At('R', L"Ri", 852, 525, 192, 1), At('R', L"Rs", 856, 525, 224, 1)};
  AddZBlock(s.fields, 262, -1);
  AddMachining(s, Stock::XOnly);
  s.tags = {{0, 0, 191, 21}};
  BuildOnePage(form, 168, s, "G168",
               {Spindle(485, 346, 1), Coolant(550, 346, 2), Direction(615, 346, 3),
                {2, 680, 346, "ICO_MARK_ENTRY", I::Profile, 4}});
}

void MacroFormsMilling::BuildG173(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xi", 893, 440, 96, 1), At('Y', L"Yi", 915, 610, 96, 1), At('X', L"L", 830, 440, 128, 1),
              At('Y', L"W", 870, 610, 128, 1), At('X', L"E", 812, 440, 160, 1)};
  AddZBlock(s.fields, 230, 0);
  AddMachining(s, Stock::ZOnly);
  BuildOnePage(form, 173, s, "G173",
               {{4, 610, 160, "ICO_LEVEL_PASSES", I::Profile, 1}, Spindle(485, 346, 2), Coolant(550, 346, 3)});
}

void MacroFormsMilling::BuildG174(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xi", 893, 440, 96, 1), At('Y', L"Yi", 915, 610, 96, 1), At('X', L"L", 825, 440, 128, 1),
              At('Y', L"W", 867, 610, 128, 1), At('A', L"A", 791, 440, 160, 1)};
  BuildPocketPage(form, 174, s, "G174");
}

void MacroFormsMilling::BuildG175(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 878, 440, 96, 1),  At('Y', L"Yc", 902, 610, 96, 1),  At('R', L"R", 845, 440, 128, 1),
              At('Y', L"W", 867, 610, 128, 1),  At('A', L"Ai", 804, 440, 160, 1), At('A', L"Af", 802, 610, 160, 1)};
  BuildPocketPage(form, 175, s, "G175");
}

void MacroFormsMilling::BuildG176(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 885, 440, 96, 1), At('Y', L"Yc", 909, 610, 96, 1), At('R', L"R", 847, 440, 128, 1),
              At('R', L"Ri", 853, 610, 128, 1), At('A', L"A", 797, 440, 160, 1), At('V', L"Nr. P", 837, 610, 160, 0)};
  AddZBlock(s.fields, 230);
  AddMachining(s, Stock::Both, 813);
  s.tags = {{4, 0, 300, 95}};
  // The middle dials close up from their 70-apart bases by a gap of 15 per step.
  const double gap = 15.0;
  int16_t x[4];
  for (int k = 1; k <= 4; ++k) x[k - 1] = int16_t(443 + 70 * k - static_cast<int>(k * gap));
  BuildOnePage(form, 176, s, "G176",
               {{2, 443, 346, "ICO_POLYGON", I::Profile, 1}, Spindle(x[0], 346, 2), Coolant(x[1], 346, 3),
                Direction(x[2], 346, 4), Descent(x[3], 346, 5), {2, 719, 346, "ICO_POLYGON_RADIUS", I::Profile, 6}});
}

void MacroFormsMilling::BuildG177(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 887, 525, 146, 1), At('Y', L"Yc", 911, 525, 178, 1)};
  BuildOnePage(form, 177, s, "G177", {{4, 527, 251, "ICO_MIRROR", I::Profile, 1, 160, 110}});
}

void MacroFormsMilling::BuildG178(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 886, 525, 146, 1), At('Y', L"Yc", 910, 525, 178, 1), At('A', L"A", 798, 525, 210, 1)};
  s.tags = {{2, 0, 237, 93}};
  BuildOnePage(form, 178, s, "G178", {});
}

void MacroFormsMilling::BuildG187(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 888, 440, 96, 1), At('Y', L"Yc", 912, 610, 96, 1), At('X', L"L", 831, 440, 128, 1),
              At('Y', L"W", 871, 610, 128, 1), At('R', L"R", 849, 610, 197, 1)};
  AddZBlock(s.fields, 252);
  AddMachining(s);
  // The roughing start radius comes last although it stands in the upper block.
  s.fields.push_back(At('R', L"Ri", 855, 440, 160, 0));
  BuildOnePage(form, 187, s, "G187",
               PathDials(2, {{3, 555, 197, "ICO_CORNER", I::Profile, 1}}));
}

void MacroFormsMilling::BuildG188(MacroForm* form) {
  PageTable s;
  s.fields = {At('X', L"Xc", 888, 525, 96, 1), At('Y', L"Yc", 912, 525, 128, 1), At('R', L"R", 848, 525, 160, 1)};
  AddZBlock(s.fields, 230);
  AddMachining(s);
  s.fields.push_back(At('R', L"Ri", 854, 525, 192, 1));
  BuildOnePage(form, 188, s, "G188",
               {Spindle(460, 346, 1), Coolant(525, 346, 2), Direction(590, 346, 3), Descent(655, 346, 4),
                {2, 720, 346, "ICO_POCKET_ENTRY", I::Profile, 5}});
}
