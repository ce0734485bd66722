// The forms of the milling, pocket, text and contouring cycles (G103 to G188). They come with their own builders; until then
// the group has no form.
#pragma once

#include <cstdint>

struct MacroForm;

class MacroFormsMilling {
 public:
  virtual ~MacroFormsMilling() = default;
  bool BuildForm(MacroForm* /*form*/, int32_t /*g*/) const { return false; }
  bool HasForm(int32_t /*g*/) const { return false; }
};
