// Helpers of the form tests: the built-in forms by group, the machine
// type, and the cycle call that the macro screens compose from a form.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/CNC.h"
#include "macros/MacroForm.h"

inline const std::vector<int>& LatheForms() {
  static const std::vector<int> forms = {260, 261, 262, 264, 266, 267, 268, 269, 272, 277, 281, 283,
                                         284, 285, 286, 289, 291, 293, 294, 295, 296, 299};
  return forms;
}

// The forms of the mill's drilling, milling and grinding groups.
inline const std::vector<int>& MillForms() {
  static const std::vector<int> forms = {101, 102, 103, 150, 151, 161, 162, 163, 164, 168, 169,
                                         170, 171, 172, 173, 174, 175, 176, 177, 178, 181, 182,
                                         183, 184, 185, 186, 187, 188, 191, 193, 194, 195, 196, 371};
  return forms;
}

// Every built-in form.
inline std::vector<int> BuiltInForms() {
  std::vector<int> forms = LatheForms();
  forms.insert(forms.end(), MillForms().begin(), MillForms().end());
  return forms;
}

// What the form tests read of a form: a page's field letters in order, a field's tag on a
// picture, a page's caption.
struct FormReading {
  static std::string Letters(const MacroForm& f, int p) {
    std::string s;
    for (int i = 0; i < f.editCount[p]; ++i) s += f.letters[p][i];
    return s;
  }
  static std::pair<int, int> Tag(const MacroForm& f, int p, int picture, int field) {
    return {f.tags[p][picture][field].x, f.tags[p][picture][field].y};
  }
  static std::wstring Caption(const MacroForm& f, int p, int c) { return f.captions[p][c].text; }
};

inline void SetMachineType(double type) { g_CNC.SetParam(PAR_GENERAL, 0, 49, type); }

// The call of page p with the dials' states by id: "G<n>.<p+1><state+1 per id>", then each
// field's letter with 0.
inline std::string ComposeCall(const MacroForm& f, int p, const std::vector<int>& statesById) {
  std::string call = std::string(f.name) + "." + std::to_string(p + 1);
  for (int id = 1; id <= f.dialCount[p]; ++id) call += std::to_string(statesById[size_t(id - 1)] + 1);
  for (int i = 0; i < f.editCount[p]; ++i) call += std::string(" ") + f.letters[p][i] + "0";
  return call;
}

// The state of the dial with id k (1-based) in `states`, which is indexed by dial.
inline std::vector<int> ByIds(const MacroForm& f, int p, const std::vector<int>& states) {
  std::vector<int> byId(size_t(f.dialCount[p]), 0);
  for (int d = 0; d < f.dialCount[p]; ++d) byId[size_t(f.dials[p][d].id - 1)] = states[size_t(d)];
  return byId;
}

// The calls of page p with each dial through each of its states, the others at state 0 (first
// the call with every dial at 0).
inline std::vector<std::string> PageCalls(const MacroForm& f, int p) {
  const int dials = f.dialCount[p];
  std::vector<std::vector<int>> settings = {std::vector<int>(size_t(dials), 0)};
  for (int d = 0; d < dials; ++d)
    for (int s = 1; s < f.dials[p][d].stateCount; ++s) {
      std::vector<int> states(size_t(dials), 0);
      states[size_t(d)] = s;
      settings.push_back(states);
    }
  std::vector<std::string> calls;
  for (const std::vector<int>& states : settings)
    calls.push_back(ComposeCall(f, p, ByIds(f, p, states)));
  return calls;
}
