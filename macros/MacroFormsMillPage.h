// What the mill's form builders (drilling, milling, grinding) add to the common builder: fields
// at their own places, and dials with image sets, ids and sizes of their own.
#pragma once

#include <cstdio>
#include <vector>

#include "macros/MacroForm.h"
#include "macros/MacroFormBuilder.h"

namespace macroforms {

// A field at its own place; T and D get the 50-wide box.
inline FieldRow At(char letter, const wchar_t* caption, int16_t text, int16_t x, int16_t y, int8_t marked) {
  return {letter, caption, text, x, y, int8_t(letter == 'T' || letter == 'D'), marked};
}

// The Z block from y, rows `step` apart: Zs and Zi, Zf and dZ, Fz (fzMarked -1: no Fz).
inline void AddZBlock(std::vector<FieldRow>& f, int16_t y, int8_t fzMarked = 1, int16_t step = 32) {
  f.push_back(At('Z', L"Zs", 927, 440, y, 1));
  f.push_back(At('Z', L"Zi", 924, 610, y, 1));
  f.push_back(At('Z', L"Zf", 923, 440, int16_t(y + step), 1));
  f.push_back(At('Z', L"dZ", 941, 610, int16_t(y + step), 1));
  if (fzMarked >= 0) f.push_back(At('F', L"Fz", 819, 440, int16_t(y + 2 * step), fzMarked));
}

// T, D, F and S in one line at y.
inline void AddToolLine(std::vector<FieldRow>& f, int16_t y, int16_t feedText) {
  f.push_back(At('T', L"T", 866, 230, y, 0));
  f.push_back(At('D', L"D", 808, 335, y, 0));
  f.push_back(At('F', L"F", feedText, 440, y, 0));
  f.push_back(At('S', L"S", 857, 610, y, 0));
}

// A dial whose states come from an image set of the mill forms ("<set><state>"), or from the
// common builder's set when `images` is null.
struct OwnDial {
  int8_t states;
  int16_t x, y;
  const char* images;
  Images common;
  int32_t id;
  int16_t w = 50, h = 40;
  bool reversed = false;  // the set's images in reverse order
};

// The dial specs that WritePage takes: a dial of our own sets is written with no state and gets
// its images from SetOwnDials.
inline void AddOwnDials(PageTable& s, const std::vector<OwnDial>& dials) {
  for (const OwnDial& d : dials) s.dials.push_back({int8_t(d.images ? 0 : d.states), d.x, d.y, d.common, 0});
}

// Ids, sizes and images of the dials from record index `first` on.
inline void SetOwnDials(MacroForm* form, int32_t p, const std::vector<OwnDial>& dials, size_t first = 0) {
  for (size_t k = 0; k < dials.size(); ++k) {
    MacroFormDial& d = form->dials[p][first + k];
    const OwnDial& own = dials[k];
    d.id = own.id;
    d.w = own.w;
    d.h = own.h;
    if (own.images == nullptr) continue;
    d.stateCount = own.states;
    for (int32_t st = 0; st < own.states; ++st) {
      char name[40];
      std::snprintf(name, sizeof name, "%s%d", own.images, static_cast<int>(own.reversed ? own.states - 1 - st : st));
      d.images[st] = BuiltInImage(name, 1);
    }
  }
}

// A one-page form with one picture.
inline void BuildOnePage(MacroForm* form, int32_t g, PageTable s, const char* picture, const std::vector<OwnDial>& dials) {
  s.pictures = {picture};
  AddOwnDials(s, dials);
  WriteOnePage(form, g, s);
  SetOwnDials(form, 0, dials);
}

// A given mark on picture 0.
inline void Mark(MacroForm* form, int32_t p, int32_t field, int32_t x, int32_t y) {
  form->tags[p][0][field] = MacroFormTag{x, y, kMacroTagSize};
}

}  // namespace macroforms
