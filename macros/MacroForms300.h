// The forms of the grinding cycle G371. They come with their own builders; until then
// the group has no form.
#pragma once

#include <cstdint>

struct MacroForm;

class MacroForms300 {
 public:
  virtual ~MacroForms300() = default;
  bool BuildForm(MacroForm* /*form*/, int32_t /*g*/) const { return false; }
  bool HasForm(int32_t /*g*/) const { return false; }
};
