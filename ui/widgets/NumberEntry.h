// The one rule of every numeric field of the screens and dialogs: the whole text is one number
// (blanks before and after it allowed), a whole one where the field takes whole numbers, finite
// and within the field's range. Anything else (letters, a second number, hexadecimal, "inf",
// "nan", a number past the range) is refused with a message that names the field and its range,
// and nothing is stored. No screen reads a typed number by itself.
//
// An empty field (nothing but blanks) is refused the same way, named: it is never read as 0 and
// never starts a move. Only a field whose empty text has a meaning of its own (the value kept, the
// first line) takes it, and then that meaning is a text of the field (`emptyMeans`), shown in its
// range text and so in every refusal of the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PegThing;

// What an empty text means on the few fields that give it a meaning.
constexpr int32_t kEmptyKeeps = 3850;      // "empty keeps the value"
constexpr int32_t kEmptyIsZero = 3851;     // "empty is 0"
constexpr int32_t kEmptyFirstLine = 3852;  // "empty is the first line"
constexpr int32_t kEmptyOtherField = 3853; // "empty searches by the other field"
constexpr int32_t kEmptyNoNumber = 4030;   // "empty or 0: no number"

struct NumberField {
  enum class Kind : uint8_t { Decimal, Whole };

  // The field's name as its screen shows it: the text of a caption id, else a fixed text.
  int32_t caption = 0;
  const wchar_t* name = nullptr;
  double min = 0.0, max = 0.0;
  Kind kind = Kind::Decimal;
  // 0: an empty text is refused. Otherwise the text id of what an empty text means (one of the
  // kEmpty... ids above); the field's screen does that, and the verdict is Empty, not a number.
  int32_t emptyMeans = 0;
  // 0 is refused too (a divisor, a gain, a count the axis cannot run without); the range text
  // says so.
  bool nonZero = false;

  bool IsWhole() const { return kind == Kind::Whole; }
  bool TakesEmpty() const { return emptyMeans != 0; }
  std::wstring Name() const;
};

// The number the whole text holds, or none.
std::optional<double> ParseNumber(std::wstring_view text, bool whole);
std::optional<double> ParseNumber(std::string_view text, bool whole);

struct NumberCheck {
  enum class Verdict : uint8_t { Accepted, Empty, Refused };
  Verdict verdict = Verdict::Refused;
  double value = 0.0;
  bool Accepted() const { return verdict == Verdict::Accepted; }
};

// The field's verdict on a text: Empty only for a blank text of a field that gives it a meaning.
NumberCheck CheckNumber(const NumberField& field, std::wstring_view text);
NumberCheck CheckNumber(const NumberField& field, std::string_view text);

// "<name>: a number from <min> to <max>" (a whole number for whole fields), followed by what an
// empty text means on a field that takes one, in the current language; `name` replaces the
// field's own name when it is given.
std::wstring RangeText(const NumberField& field, const std::wstring& name = {});
// The whole refusal: "Value not valid!" and the range text.
std::wstring RefusalText(const NumberField& field, const std::wstring& name = {});

// GUI thread. The refusal in a message box; the focus goes back to the screen `returnTo` afterwards
// (null from a dialog, which gives the focus back to its field itself).
void ShowRefusal(const NumberField& field, PegThing* returnTo, const std::wstring& name = {});

// Stores the number into `target` only when the field accepts the text (any text CheckNumber
// takes: wide or narrow).
template <class T, class Text>
NumberCheck StoreNumber(const NumberField& field, const Text& text, T& target) {
  const NumberCheck c = CheckNumber(field, text);
  if (c.Accepted()) target = static_cast<T>(c.value);
  return c;
}

// GUI thread. The entry of a dialog or a cell: stores the number into `target` and answers true
// when the field accepts the text; shows the refusal and leaves `target` as it was otherwise
// (an empty text of a field that takes one: nothing stored, no message; its screen does what the
// field's `emptyMeans` says).
template <class T, class Text>
bool TakeNumber(const NumberField& field, const Text& text, T& target, PegThing* returnTo,
                const std::wstring& name = {}) {
  const NumberCheck c = StoreNumber(field, text, target);
  if (c.verdict == NumberCheck::Verdict::Refused) ShowRefusal(field, returnTo, name);
  return c.Accepted();
}

// The numeric fields a screen declares, by the screen's name: every screen and dialog lists its
// fields here (a static table of its source file), so that one test walks all of them.
class NumberFieldTable {
 public:
  NumberFieldTable(const char* screen, std::initializer_list<const NumberField*> fields);
  template <size_t N>
  NumberFieldTable(const char* screen, const NumberField (&fields)[N]) : m_Screen(screen) {
    for (const NumberField& f : fields) m_Fields.push_back(&f);
    Register();
  }
  // The rule member of each row of a screen's own table.
  template <class Row, size_t N>
  NumberFieldTable(const char* screen, const Row (&rows)[N], NumberField Row::*rule) : m_Screen(screen) {
    for (const Row& r : rows) m_Fields.push_back(&(r.*rule));
    Register();
  }
  NumberFieldTable(const NumberFieldTable&) = delete;
  NumberFieldTable& operator=(const NumberFieldTable&) = delete;

  const char* Screen() const { return m_Screen; }
  const std::vector<const NumberField*>& Fields() const { return m_Fields; }
  // Every table of the program, in no particular order.
  static const std::vector<const NumberFieldTable*>& All();

 private:
  void Register();
  const char* m_Screen;
  std::vector<const NumberField*> m_Fields;
};
