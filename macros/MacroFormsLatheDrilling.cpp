// The front and lateral drilling forms: one page, one picture, the cycle's column of fields,
// the tool row and the dial row. A lateral form is its front twin with the fields along the
// drilling axis on X.
#include "macros/MacroFormsLatheDrilling.h"

#include "macros/MacroForm.h"
#include "macros/MacroFormBuilder.h"

using namespace macroforms;

namespace {

using I = Images;

// A column field at row `row` of a column starting at `top` (rows 32 apart); `right` puts it in
// the right half of a double column, `single` in the single column.
enum Col { kSingle, kLeft, kRight };
FieldRow Column(char letter, const wchar_t* caption, int16_t text, Col col, int16_t top, int row, int8_t marked = 1) {
  int16_t x = col == kSingle ? 525 : col == kLeft ? 440 : 610;
  return {letter, caption, text, x, int16_t(top + 32 * row), 0, marked};
}

// T, D, F, S at y 410 and Fo at y 442; `fo` false leaves Fo out.
std::vector<FieldRow> Bottom(bool fo) {
  std::vector<FieldRow> f = {{'T', L"T", 866, 230, 410, 1, 0}, {'D', L"D", 808, 335, 410, 1, 0},
                              {'F', L"F", 813, 440, 410, 0, 0}, {'S', L"S", 864, 610, 410, 0, 0}};
  if (fo) f.push_back({'F', L"Fo", 816, 610, 442, 0, 0});
  return f;
}

std::vector<DialRow> Dials(int16_t y) {
  return {{3, 485, y, I::Spindle, 0}, {3, 585, y, I::Coolant, 0}, {2, 685, y, I::Clamp, 0}};
}

void Build(MacroForm* form, int32_t g, PageTable s, const char* picture) {
  s.pictures = {picture};
  WriteOnePage(form, g, s);
}

// G281 and its twins: eight fields in the single column from y 126.
PageTable Drilling(bool lateral) {
  char axis = lateral ? 'X' : 'Z';
  PageTable s;
  s.fields = {Column('X', L"Xi", 894, kSingle, 126, 0), Column('Z', L"Zi", 924, kSingle, 126, 1),
              Column('X', L"Xs", 899, kSingle, 126, 2), Column('Z', L"Zs", 927, kSingle, 126, 3),
              Column(axis, L"L", 829, kSingle, 126, 4), Column('A', L"Aa", 800, kSingle, 126, 5),
              lateral ? Column('A', L"Ax", 806, kSingle, 126, 6) : Column('A', L"Az", 807, kSingle, 126, 6),
              Column('K', L"t", 943, kSingle, 126, 7)};
  for (const FieldRow& f : Bottom(true)) s.fields.push_back(f);
  s.dials = Dials(487);
  if (lateral)
    s.tags = {{0, 0, 146, 191}};
  else
    s.tags = {{0, 0, 289, 133}, {3, 0, 179, 19}, {7, 0, 120, 138}};
  return s;
}

PageTable DeepDrilling(bool lateral) {
  char a = lateral ? 'X' : 'Z';
  PageTable s;
  s.fields = {Column('X', L"Xi", 894, kLeft, 126, 0),
              Column('Z', L"Zi", 924, kRight, 126, 0),
              Column('X', L"Xs", 899, kLeft, 126, 1),
              Column('Z', L"Zs", 927, kRight, 126, 1),
              Column(a, L"L", 829, kLeft, 126, 2),
              lateral ? Column('X', L"dX", 934, kRight, 126, 2) : Column('Z', L"dZ", 941, kRight, 126, 2),
              Column('A', L"Aa", 800, kLeft, 126, 3),
              lateral ? Column('A', L"Ax", 806, kRight, 126, 3) : Column('A', L"Az", 807, kRight, 126, 3),
              Column('K', L"t", 943, kLeft, 126, 4),
              lateral ? Column('X', L"Xu", 900, kLeft, 126, 5) : Column('Z', L"Zu", 928, kLeft, 126, 5),
              Column(a, L"Sm", 865, kRight, 126, 5),
              Column(a, L"K 0-1", 824, kLeft, 126, 6, 0),
              lateral ? Column('X', L"l K-X", 788, kRight, 126, 6, 0) : Column('Z', L"l K-Z", 789, kRight, 126, 6, 0)};
  for (const FieldRow& f : Bottom(true)) s.fields.push_back(f);
  s.dials = Dials(487);
  if (lateral)
    s.tags = {{0, 0, 76, 185}};
  else
    s.tags = {{4, 0, 94, 203}};
  return s;
}

PageTable Tapping(bool lateral) {
  char a = lateral ? 'X' : 'Z';
  PageTable s;
  s.fields = {Column('X', L"Xs", 899, kLeft, 126, 0),
              Column('Z', L"Zs", 927, kRight, 126, 0),
              Column('X', L"Xi", 894, kLeft, 126, 1),
              Column('Z', L"Zi", 924, kRight, 126, 1),
              Column(a, L"L", 829, kLeft, 126, 2),
              Column(a, L"P", 842, kRight, 126, 2),
              Column('K', L"t", 943, kLeft, 126, 3),
              lateral ? Column('X', L"X-M5", 874, kLeft, 126, 4) : Column('Z', L"Z-M5", 920, kLeft, 126, 4),
              Column('K', L"t-M4", 944, kRight, 126, 4),
              Column('A', L"Aa", 800, kLeft, 126, 5),
              lateral ? Column('A', L"Ax", 806, kRight, 126, 5) : Column('A', L"Az", 807, kRight, 126, 5),
              {'T', L"T", 866, 335, 410, 1, 0},
              {'D', L"D", 808, 440, 410, 1, 0},
              {'S', L"S", 864, 610, 410, 0, 0}};
  s.dials = Dials(472);
  s.tags = {{8, 0, int16_t(lateral ? 358 : 169), int16_t(lateral ? 100 : 262)}};
  return s;
}

PageTable Boring(bool lateral) {
  PageTable s = Drilling(lateral);
  for (FieldRow& f : s.fields)
    if (f.x == 525) f.y = int16_t(f.y - 30);
  FieldRow exit = lateral ? Column('Z', L"dZ", 940, kSingle, 96, 8) : Column('X', L"dX", 933, kSingle, 96, 8);
  s.fields.insert(s.fields.begin() + 8, exit);
  if (lateral)
    s.tags = {{0, 0, 146, 191}, {6, 0, 228, 124}, {8, 0, 254, 151}};
  else
    s.tags.push_back({8, 0, 141, 73});
  return s;
}

PageTable Levelling() {
  PageTable s;
  s.fields = {Column('X', L"Xi", 894, kSingle, 96, 0), Column('X', L"Xf", 892, kSingle, 96, 1),
              Column('Z', L"Zi", 924, kSingle, 96, 2), Column('Z', L"Zf", 923, kSingle, 96, 3),
              Column('X', L"Xs", 899, kSingle, 96, 4), Column('Z', L"Zs", 927, kSingle, 96, 5),
              Column('A', L"Ac", 801, kSingle, 96, 6), Column('X', L"dX", 934, kSingle, 96, 7, 0),
              Column('Z', L"dZ", 941, kSingle, 96, 8, 0)};
  for (const FieldRow& f : Bottom(false)) s.fields.push_back(f);
  s.dials = {{3, 525, 487, I::Spindle, 0}, {3, 625, 487, I::Coolant, 0}};
  s.tags = {{0, 0, 166, 252}};
  return s;
}

// The group's forms by G number.
using F = MacroFormsLatheDrilling;
const MacroFormGroup::Entry kForms[] = {
    {281, F::BuildG281}, {283, F::BuildG283}, {284, F::BuildG284}, {285, F::BuildG285},
    {286, F::BuildG286}, {289, F::BuildG289}, {291, F::BuildG291}, {293, F::BuildG293},
    {294, F::BuildG294}, {295, F::BuildG295}, {296, F::BuildG296}, {299, F::BuildG299},
};

}  // namespace

MacroFormsLatheDrilling::MacroFormsLatheDrilling() : MacroFormGroup(kForms) {}

void MacroFormsLatheDrilling::BuildG281(MacroForm* form) { Build(form, 281, Drilling(false), "G281"); }
void MacroFormsLatheDrilling::BuildG283(MacroForm* form) { Build(form, 283, DeepDrilling(false), "G283"); }
void MacroFormsLatheDrilling::BuildG284(MacroForm* form) { Build(form, 284, Tapping(false), "G284"); }
void MacroFormsLatheDrilling::BuildG285(MacroForm* form) { Build(form, 285, Drilling(false), "G285"); }
void MacroFormsLatheDrilling::BuildG286(MacroForm* form) { Build(form, 286, Boring(false), "G286"); }
void MacroFormsLatheDrilling::BuildG289(MacroForm* form) { Build(form, 289, Levelling(), "G289"); }
void MacroFormsLatheDrilling::BuildG291(MacroForm* form) { Build(form, 291, Drilling(true), "G291"); }
void MacroFormsLatheDrilling::BuildG293(MacroForm* form) { Build(form, 293, DeepDrilling(true), "G293"); }
void MacroFormsLatheDrilling::BuildG294(MacroForm* form) { Build(form, 294, Tapping(true), "G294"); }
void MacroFormsLatheDrilling::BuildG295(MacroForm* form) { Build(form, 295, Drilling(true), "G295"); }
void MacroFormsLatheDrilling::BuildG296(MacroForm* form) { Build(form, 296, Boring(true), "G296"); }
// The lateral levelling picture is the front one.
void MacroFormsLatheDrilling::BuildG299(MacroForm* form) { Build(form, 299, Levelling(), "G289"); }
