// A group of built-in forms (turning, lathe drilling, mill drilling, milling, grinding G371): its
// builders by G number in one table, which HasForm and BuildForm both read.
#pragma once

#include <cstdint>
#include <span>

struct MacroForm;

namespace macroforms {

using FormBuild = void (*)(MacroForm*);
struct GroupForm {
  int32_t g;
  FormBuild build;
};

}  // namespace macroforms

class MacroFormGroup {
 public:
  constexpr explicit MacroFormGroup(std::span<const macroforms::GroupForm> forms) : m_Forms(forms) {}
  bool HasForm(int32_t g) const { return BuilderOf(g) != nullptr; }
  // Builds the form of G into `form` when this group has one; false leaves the record untouched.
  bool BuildForm(MacroForm* form, int32_t g) const;

 private:
  macroforms::FormBuild BuilderOf(int32_t g) const;

  std::span<const macroforms::GroupForm> m_Forms;
};

// The groups, each over the table of its own file (MacroForms<group>.cpp), set before any
// start-up code runs.
extern const MacroFormGroup kTurningForms;  // G260 to G277; pictures by machine type (GEN 49)
extern const MacroFormGroup kLatheDrillingForms;  // G281 to G299
extern const MacroFormGroup kMillDrillingForms;  // G101, G102, G169 to G172, G181 to G196
extern const MacroFormGroup kMillingForms;  // G103, G150, G151, G161 to G178, G187, G188
extern const MacroFormGroup kGrindingForms;  // G371
