/*
 * Parses typed text strictly, checks it against a field's rule and words the refusal. The wide and
 * narrow entry points share the templates Parse and Check, so both kinds of text get the same
 * verdict. RangeText fills a translated pattern with the name and the limits; RefusalText and
 * ShowRefusal build on it. Field tables add themselves to one list as they are constructed.
 */
#include "ui/widgets/NumberEntry.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/gui/PegTextThing.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr int32_t kWarningTitle = 1123;  // "Warning!"
constexpr int32_t kValueNotValid = 3790;
constexpr int32_t kDecimalRange = 3791;  // "%ls: a number from %ls to %ls"
constexpr int32_t kWholeRange = 3792;    // "%ls: a whole number from %ls to %ls"
constexpr int32_t kNotZero = 4031;       // "0 is not taken"

bool Digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// One sign, digits with one point (decimal only), then an exponent with digits (decimal only),
// and nothing after it.
template <class C>
std::optional<double> Parse(std::basic_string_view<C> text, bool whole) {
  size_t b = 0, e = text.size();
  auto blank = [](C c) { return c == C(' ') || c == C('\t'); };
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  // from_chars takes neither wide text nor a leading plus, so the number is rebuilt here in plain
  // characters; "+5" becomes "5".
  std::string ascii;
  size_t i = b;
  if (i < e && (text[i] == C('+') || text[i] == C('-'))) {
    if (text[i] == C('-')) ascii += '-';
    ++i;
  }
  // Counts over the whole part and the fraction together, so "5." and ".5" pass while a lone "."
  // does not.
  size_t digits = 0;
  auto run = [&] {
    while (i < e && Digit(wchar_t(text[i]))) ascii += char(text[i++]), ++digits;
  };
  run();
  if (!whole && i < e && text[i] == C('.')) {
    ascii += '.';
    ++i;
    run();
  }
  if (digits == 0) return std::nullopt;
  if (!whole && i < e && (text[i] == C('e') || text[i] == C('E'))) {
    ascii += 'e';
    ++i;
    if (i < e && (text[i] == C('+') || text[i] == C('-'))) ascii += char(text[i++]);
    // The exponent must add digits of its own: "1e" and "1e+" are refused.
    const size_t before = digits;
    run();
    if (digits == before) return std::nullopt;
  }
  if (i != e) return std::nullopt;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  // from_chars reports a number outside the range of double, such as 1e999, as an error.
  if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

template <class C>
NumberCheck Check(const NumberField& field, std::basic_string_view<C> text) {
  bool blank = true;
  for (C c : text) blank = blank && (c == C(' ') || c == C('\t'));
  if (blank && field.TakesEmpty()) return {NumberCheck::Verdict::Empty, 0.0};
  const std::optional<double> v = Parse(text, field.IsWhole());
  // Both limits belong to the range.
  if (!v || *v < field.min || *v > field.max || (field.nonZero && *v == 0.0)) return {NumberCheck::Verdict::Refused, 0.0};
  // Turns -0 into plain 0, so that no negative zero reaches a target.
  return {NumberCheck::Verdict::Accepted, *v == 0.0 ? 0.0 : *v};
}

std::wstring Shown(double v, bool whole) {
  wchar_t text[64];
  // Fifteen significant digits show 0.1 as "0.1", without binary rounding noise; whole fields get
  // no fraction.
  std::swprintf(text, 64, whole ? L"%.0f" : L"%.15g", v);
  return text;
}

// The text with each "%ls" replaced by the next of `parts`.
std::wstring Fill(std::wstring format, std::initializer_list<std::wstring> parts) {
  size_t at = 0;
  for (const std::wstring& p : parts) {
    at = format.find(L"%ls", at);
    if (at == std::wstring::npos) break;
    format.replace(at, 3, p);
    // Going on behind the inserted part keeps a "%ls" inside a name from being filled.
    at += p.size();
  }
  return format;
}

std::vector<const NumberFieldTable*>& Tables() {
  // Built on first use, because tables are static objects of several source files and their order
  // of construction is not fixed.
  static std::vector<const NumberFieldTable*> tables;
  return tables;
}

}  // namespace

namespace {

// A caption as a name: its lines on one, without the blanks, colon or equals sign it ends with.
std::wstring AsName(std::wstring n) {
  // "Speed|max. :" becomes "Speed max.".
  for (wchar_t& c : n)
    if (c == L'|') c = L' ';
  while (!n.empty() && (n.back() == L' ' || n.back() == L':' || n.back() == L'=')) n.pop_back();
  return n;
}

}  // namespace

std::wstring NumberField::Name() const {
  return AsName(caption ? PegTextThing::LookupString(caption) : name ? name : L"");
}

std::optional<double> ParseNumber(std::wstring_view text, bool whole) { return Parse(text, whole); }
std::optional<double> ParseNumber(std::string_view text, bool whole) { return Parse(text, whole); }

NumberCheck CheckNumber(const NumberField& field, std::wstring_view text) { return Check(field, text); }
NumberCheck CheckNumber(const NumberField& field, std::string_view text) { return Check(field, text); }

std::wstring RangeText(const NumberField& field, const std::wstring& name) {
  const int32_t format = field.IsWhole() ? kWholeRange : kDecimalRange;
  // The order of the parts must match the pattern: name, lowest value, highest value.
  std::wstring text = Fill(PegTextThing::LookupString(format), {name.empty() ? field.Name() : AsName(name),
                                                   Shown(field.min, field.IsWhole()), Shown(field.max, field.IsWhole())});
  if (field.nonZero) text += std::wstring(L" (") + PegTextThing::LookupString(kNotZero) + L")";
  if (field.TakesEmpty()) text += std::wstring(L" (") + PegTextThing::LookupString(field.emptyMeans) + L")";
  return text;
}

std::wstring RefusalText(const NumberField& field, const std::wstring& name) {
  return std::wstring(PegTextThing::LookupString(kValueNotValid)) + L' ' + RangeText(field, name);
}

void ShowRefusal(const NumberField& field, PegThing* returnTo, const std::wstring& name) {
  const std::wstring range = RangeText(field, name);
  g_MainFrame.ShowMessageBox(kWarningTitle, kValueNotValid, returnTo, range.c_str());
}

NumberFieldTable::NumberFieldTable(const char* screen, std::initializer_list<const NumberField*> fields)
    : m_Screen(screen), m_Fields(fields) {
  Register();
}

// Only the address is kept and nothing takes it out again, so a table has to live as long as the
// program.
void NumberFieldTable::Register() { Tables().push_back(this); }

const std::vector<const NumberFieldTable*>& NumberFieldTable::All() { return Tables(); }
