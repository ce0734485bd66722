// The forms of the drilling and hole-pattern cycles (G101 to G196). They come with their own builders; until then
// the group has no form.
#pragma once

#include <cstdint>

struct MacroForm;

class MacroFormsDrilling {
 public:
  virtual ~MacroFormsDrilling() = default;
  bool BuildForm(MacroForm* /*form*/, int32_t /*g*/) const { return false; }
  bool HasForm(int32_t /*g*/) const { return false; }
};
