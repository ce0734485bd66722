// Texts of the wizard's value fields: how a page writes a parameter into a field and reads a
// typed number back. Shared by every page, so that all of them format and read alike.
#pragma once

#include <optional>
#include <string>

class EditField;

namespace wizardtext {

// "%ld" of the value truncated toward zero.
std::wstring Whole(double v);
// "%0.6f".
std::wstring Fixed(double v);
// Any one-number wide format ("%0.0f", "%0.3f", ...).
std::wstring Format(const wchar_t* format, double v);
// The typed text as a decimal number; text that does not begin with a number reads as 0.
double Number(const std::wstring& text);
bool HasText(const std::optional<std::wstring>& t);
std::wstring FieldText(const EditField* f);
// Writes the text into the field and marks it for redrawing; nothing when unset.
void Show(EditField* f, const std::optional<std::wstring>& text);

}  // namespace wizardtext
