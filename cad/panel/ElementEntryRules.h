// Whether the values typed into the element input panel's 16 fields are enough, and consistent
// enough, to define an element of its type. Reads the field texts as the panel stores them;
// its only effect on the element is an arc's full-circle flag.
#pragma once

#include <array>
#include <string>

#include "cad/model/CadModel.h"

namespace cad {

class ElementEntryRules {
 public:
  static constexpr int kFields = 16;
  using Fields = std::array<std::string, kFields>;

  // A field's value: its text as one number (0 when it is none: the panel refuses such a text
  // before it checks the values); an empty field is not entered (1000000000).
  static double FieldValue(const std::string& text);
  static bool AnyFieldFilled(const Fields& fields, const CadElement& element);
  // The entry test of the element's type; true when accepted.
  static bool CheckValues(const Fields& fields, CadElement& element);
  static bool CheckLine(const Fields& fields);
  static bool CheckArc(const Fields& fields, CadElement& element);
  static bool CheckConnection(const Fields& fields);
  static bool CheckChamfer(const Fields& fields);
  static bool CheckTangent(const Fields& fields);
};

}  // namespace cad
