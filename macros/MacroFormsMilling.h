// The forms of the milling, pocket, text and contouring cycles: the radiused groove G103, the
// tilted pocket G150, text G151 and the contouring and profile pocket forms G161 to G164.
#pragma once

#include <cstdint>

struct MacroForm;

class MacroFormsMilling {
 public:
  virtual ~MacroFormsMilling() = default;
  bool BuildForm(MacroForm* form, int32_t g) const;
  bool HasForm(int32_t g) const;

  static void BuildG103(MacroForm* form);
  static void BuildG150(MacroForm* form);
  static void BuildG151(MacroForm* form);
  static void BuildG161(MacroForm* form);
  static void BuildG162(MacroForm* form);
  static void BuildG163(MacroForm* form);
  static void BuildG164(MacroForm* form);
};
