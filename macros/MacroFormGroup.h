// A group of built-in forms: its builders by G number, which HasForm and BuildForm both read.
#pragma once

#include <cstdint>
#include <span>

struct MacroForm;

class MacroFormGroup {
 public:
  using Builder = void (*)(MacroForm*);
  struct Entry {
    int32_t g;
    Builder build;
  };

  bool HasForm(int32_t g) const { return BuilderOf(g) != nullptr; }
  // Builds G's form when the group has one: true; else false with the record untouched.
  bool BuildForm(MacroForm* form, int32_t g) const {
    Builder build = BuilderOf(g);
    if (build == nullptr) return false;
    build(form);
    return true;
  }

 protected:
  explicit MacroFormGroup(std::span<const Entry> forms) : m_Forms(forms) {}

 private:
  Builder BuilderOf(int32_t g) const {
    for (const Entry& e : m_Forms)
      if (e.g == g) return e.build;
    return nullptr;
  }

  std::span<const Entry> m_Forms;
};
