// The cylindrical and conical grinding form: the points, stock and safety point beside the
// picture, the roughing and finishing rows below it. It describes no field and marks none on
// its picture.
#include "macros/MacroForms300.h"

#include <cstring>
#include <memory>

#include "macros/MacroForm.h"
#include "macros/MacroFormBuilder.h"
#include "macros/MacroFormsMillPage.h"

using namespace macroforms;

namespace {

constexpr int16_t kBlank = 651;

FieldRow Grind(char letter, const wchar_t* caption, int16_t x, int16_t y, bool narrow = false) {
  return {letter, caption, kBlank, x, y, int8_t(narrow), 0};
}

using F = MacroForms300;
const MacroFormGroup::Entry kForms[] = {{371, F::BuildG371}};

}  // namespace

MacroForms300::MacroForms300() : MacroFormGroup(kForms) {}

void MacroForms300::BuildG371(MacroForm* form) {
  PageTable s;
  s.fields = {Grind('X', L"X1", 440, 170),  Grind('Z', L"Z1", 610, 170),  Grind('X', L"X2", 440, 210),
              Grind('Z', L"Z2", 610, 210),  Grind('X', L"Xt", 440, 250),  Grind('F', L"Fx", 610, 250),
              Grind('X', L"XtD", 440, 290), Grind('X', L"rXD", 610, 290), Grind('x', L"Xs", 440, 330),
              Grind('Z', L"Zs", 610, 330),  Grind('T', L"T", 230, 410, true), Grind('D', L"D", 335, 410, true),
              Grind('F', L"F", 440, 410),   Grind('S', L"S", 610, 410),   Grind('X', L"dX", 610, 440),
              Grind('T', L"T", 230, 475, true), Grind('D', L"D", 335, 475, true), Grind('F', L"F", 440, 475),
              Grind('S', L"S", 610, 475),   Grind('N', L"N", 335, 505, true), Grind('X', L"Xe", 440, 505),
              Grind('X', L"dX", 610, 505)};
  // The headings follow the field captions.
  s.labels = {{489, 5, 410, 22}, {391, 5, 475, 23}};
  s.lines = true;
  s.dials = {{2, 440, 100, Images::Profile, 1}};
  const std::vector<OwnDial> dials = {{3, 496, 100, "ICO_GRIND_TOOL", Images::Profile, 2},
                                      {2, 552, 100, "ICO_GRIND_POINTS", Images::Profile, 3},
                                      {2, 609, 100, "ICO_GRIND_DIAMETER", Images::Profile, 4},
                                      {3, 665, 100, nullptr, Images::Spindle, 5},
                                      {3, 722, 100, nullptr, Images::Coolant, 6}};
  AddOwnDials(s, dials);
  s.pictures = {"G371"};

  // The form writes no tag: the record keeps the ones it had.
  auto tags = std::make_unique<MacroFormTag[]>(kMacroElements * kMacroElements);
  std::memcpy(tags.get(), form->tags[0], sizeof form->tags[0]);
  WriteOnePage(form, 371, s);
  SetOwnDials(form, 0, dials, 1);
  std::memcpy(form->tags[0], tags.get(), sizeof form->tags[0]);
  // The profile dial hides fields 0 to 14 and shows all 22 again in either state.
  form->dials[0][0].lastField = 14;
}
