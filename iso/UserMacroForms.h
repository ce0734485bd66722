// The user machining macros (G500 to G1099) as the channel sees them: the variables that a
// macro's description file names for its parameters, read for each call by the form catalogue,
// which installs itself here when it is built.
#pragma once

#include <cstdint>
#include <functional>

constexpr int32_t kMacroVarEntries = 400;

// Where a call's parameters go: per edit field and per dial the channel variable, per dial the
// place of its digit among the G word's decimals.
struct MacroVarMap {
  int32_t FieldVariable[kMacroVarEntries];
  int32_t IconVariable[kMacroVarEntries];
  int32_t IconDigit[kMacroVarEntries];
  int32_t FieldCount;
  int32_t IconCount;
};

class UserMacroForms {
 public:
  virtual ~UserMacroForms() = default;
  // Reads the description of G and runs `apply` on its map, both under one lock, so that
  // calls from several channels and the screens' reads never mix; 0 read, -1 no usable file.
  virtual int32_t ReadForCall(int32_t g, const std::function<void(const MacroVarMap&)>& apply) = 0;
};

// The reader the channels use (nullptr: none, every macro call fails).
void SetUserMacroForms(UserMacroForms* forms);
UserMacroForms* GetUserMacroForms();
