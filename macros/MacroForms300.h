// The form of the grinding cycle G371, the one cycle of the G300 family.
#pragma once

#include <cstdint>

struct MacroForm;

class MacroForms300 {
 public:
  virtual ~MacroForms300() = default;
  bool BuildForm(MacroForm* form, int32_t g) const;
  bool HasForm(int32_t g) const { return g == 371; }

  static void BuildG371(MacroForm* form);
};
