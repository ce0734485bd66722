// The empty record that every fill starts from.
#include "macros/MacroForm.h"

#include <cstring>

// Sets every byte to 0xFF, so each integer reads -1, then corrects the fields where that pattern
// would mislead: texts, image pointers, selector flags and the variable numbers whose "none" is 0.
// The blanket fill must come first, since it would overwrite the corrections.
void ResetMacroForm(MacroForm* form) {
  // -1 in every integer, then the fields that start otherwise.
  std::memset(form, 0xFF, sizeof *form);
  std::memset(form->name, 0, sizeof form->name);
  std::memset(form->letters, 0, sizeof form->letters);
  std::memset(form->titles, 0, sizeof form->titles);
  for (int32_t p = 0; p < kMacroPages; ++p) {
    for (int32_t i = 0; i < kMacroElements; ++i) {
      MacroFormEdit& e = form->edits[p][i];
      e.presetParam = 0;
      e.resultVar = 0;
      std::memset(e.description, 0, sizeof e.description);
      std::memset(form->captions[p][i].text, 0, sizeof form->captions[p][i].text);
      MacroFormDial& d = form->dials[p][i];
      for (PegBitmap*& image : d.images) image = nullptr;
      d.selector = 0;
      d.resultVar = 0;
      form->pictures[p][i].image = nullptr;
    }
  }
}

std::unique_ptr<MacroForm> NewMacroForm() {
  // Left uninitialised on purpose: the reset writes the whole record, so zeroing it first would be
  // wasted.
  auto form = std::make_unique_for_overwrite<MacroForm>();
  ResetMacroForm(form.get());
  return form;
}
