// Numbers and letters as the loaders and the compiler read them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "iso/IsoLex.h"

namespace {

// The scanner's value, bit for bit, and its end.
struct Scanned {
  bool number;
  uint64_t bits;
  size_t length;
};

Scanned Scan(const std::string& text) {
  double v = -1.0;
  const char* end = isolex::ScanDecimal(text.c_str(), &v);
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return {end != nullptr, end ? bits : 0, end ? static_cast<size_t>(end - text.c_str()) : 0};
}

Scanned Strtod(const std::string& text, size_t length) {
  double v = std::strtod(text.substr(0, length).c_str(), nullptr);
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return {true, bits, length};
}

// The value is strtod's of the span the scanner took, for the numbers part programs hold and
// for those at the edges of a double.
TEST(IsoLex, DecimalsAreRoundedAsStrtodRoundsThem) {
  const struct {
    const char* text;
    size_t length;  // of the number at the start of the text
  } cases[] = {{"0", 1}, {"-0", 2}, {"+5", 2}, {"12.345", 6}, {"-12.345", 7}, {".5", 2},
               {"5.", 2}, {"0.1", 3}, {"0.3", 3}, {"123456789012345", 15},
               {"1234567890123456", 16}, {"9007199254740993", 16}, {"0.000000000000001", 17},
               {"0.1234567890123456789", 21}, {"99999999999", 11}, {"00012.50", 8},
               {"1e3", 3}, {"1E-3", 4}, {"-1.5e+2", 7}, {"1e400", 5}, {"-1e400", 6},
               {"1e-400", 6}, {"2.2250738585072011e-308", 23}, {"1.7976931348623159e308", 22},
               {"1E", 1}, {"1e+X", 1}, {"1.5X2", 3}, {"-[P1]", 0}, {"", 0}, {"-", 0},
               {".", 0}, {"e5", 0}, {"-.e1", 0}};
  for (const auto& c : cases) {
    Scanned got = Scan(c.text);
    EXPECT_EQ(got.number, c.length > 0) << c.text;
    if (c.length == 0) continue;
    Scanned want = Strtod(c.text, c.length);
    EXPECT_EQ(got.length, want.length) << c.text;
    EXPECT_EQ(got.bits, want.bits) << c.text;
  }
  std::mt19937 random(23);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 3 == 0 ? "-" : "";
    text += digits(static_cast<int>(random() % 9));
    if (random() % 4 != 0) text += "." + digits(static_cast<int>(random() % 12));
    if (text.find_first_of("0123456789") == std::string::npos) continue;
    Scanned got = Scan(text), want = Strtod(text, text.size());
    ASSERT_TRUE(got.number && got.length == text.size() && got.bits == want.bits) << text;
  }
}

// Upper-casing turns a-z into A-Z and leaves every other byte as it is, wherever it stands.
TEST(IsoLex, UpperCaseTouchesOnlyTheLettersAToZ) {
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t length = 1; length <= 20; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string text(length, 'q');
        text[at] = static_cast<char>(byte);
        std::string want = text;
        for (char& c : want)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        isolex::UpperCase(text.data(), text.size());
        ASSERT_EQ(text, want) << "byte " << byte << " at " << at << " of " << length;
      }
    }
  }
}

}  // namespace
