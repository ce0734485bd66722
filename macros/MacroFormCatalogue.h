// The catalogue of machining-macro forms, reached by the macro screens through the main frame.
// The frame builds it first among its members and destroys it last. The forms themselves come
// with the macro screens; until then the catalogue is empty.
#pragma once

#include <cstdint>

class MacroFormCatalogue {
 public:
  MacroFormCatalogue() = default;
  ~MacroFormCatalogue() = default;
  MacroFormCatalogue(const MacroFormCatalogue&) = delete;
  MacroFormCatalogue& operator=(const MacroFormCatalogue&) = delete;

  int32_t GetGroupCount() const { return 0; }
};
