/*
 * Splits a stream or a byte string into lines and converts numbers to and from text. Each Next
 * overwrites the line and its flags, so CountLine and the parser must look at them before the next
 * call; Judge is meant for the counts after the last line. The value parsers first find the extent
 * of a number by hand, then have from_chars convert exactly that extent, so trailing characters
 * other than blanks are refused.
 */
#include "core/TextLines.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Ctrl-Z counts as a blank: DOS editors end a text file with it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1a'; }

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

const char* SkipDigits(const char* p, const char* end) {
  while (p < end && *p >= '0' && *p <= '9') ++p;
  return p;
}

// The extent of a decimal number at p: [sign] digits [. digits] [e [sign] digits].
const char* ScanDecimal(const char* p, const char* end) {
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  p = SkipDigits(p, end);
  bool whole = p > digits;
  bool fraction = false;
  if (p < end && *p == '.') {
    const char* f = p + 1;
    p = SkipDigits(f, end);
    fraction = p > f;
  }
  // A digit on one side of the point is enough: "1." and ".5" pass, "." alone does not.
  if (!whole && !fraction) return nullptr;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < end && (*e == '+' || *e == '-')) ++e;
    const char* exponent = SkipDigits(e, end);
    if (exponent == e) return nullptr;
    p = exponent;
  }
  return p;
}

bool ParseDecimalRange(const char* begin, const char* end, double* value) {
  const char* p = SkipBlanks(begin, end);
  const char* stop = ScanDecimal(p, end);
  if (!stop || SkipBlanks(stop, end) != end) return false;
  if (*p == '+') ++p;  // from_chars takes no plus sign
  double v = 0.0;
  auto [ptr, error] = std::from_chars(p, stop, v);
  // A number beyond the range of a double, such as "1e999", fails here instead of becoming
  // infinity.
  if (error != std::errc() || ptr != stop) return false;
  *value = v;
  return true;
}

// By bits, 0.0 and -0.0 differ, though == calls them equal; the sign of a zero is thus kept.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TextLineReader::TextLineReader(FILE* in) : m_In(in) {
  if (m_In) std::setvbuf(m_In, m_Buffer, _IOFBF, sizeof m_Buffer);
}

// Only the address is kept, so the string must outlive the reader and stay unchanged while it is
// read.
TextLineReader::TextLineReader(const std::string& bytes) : m_Bytes(&bytes) {}

int TextLineReader::Get() {
  if (m_In) return getc_unlocked(m_In);  // the reader is the stream's only user
  const std::string& b = *m_Bytes;
  if (m_At >= b.size()) return EOF;
  if (b[m_At] == '\r' && m_At + 1 < b.size() && b[m_At + 1] == '\n') ++m_At;
  // The cast keeps a byte 0xFF apart from EOF, which would end the file early.
  return static_cast<unsigned char>(b[m_At++]);
}

bool TextLineReader::Next() {
  m_Line.clear();
  m_TooLong = false;
  m_Ended = false;
  if (!m_In && !m_Bytes) return false;
  int c;
  bool any = false;
  while ((c = Get()) != EOF) {
    any = true;
    if (c == '\n') {
      m_Ended = true;
      break;
    }
    if (m_Line.size() < kMaxLine)
      m_Line += static_cast<char>(c);
    else
      m_TooLong = true;
  }
  // Text after the last line feed still counts as a line, with Ended() false; a file that ends in
  // a line feed gives no extra empty line.
  if (!any) return false;
  ++m_LineNumber;
  return true;
}

bool IsBlankLine(const std::string& line) {
  for (char c : line)
    if (!IsBlank(c)) return false;
  return true;
}

bool TextFileFindings::CountLine(const TextLineReader& reader) {
  ++lines;
  const bool blank = !reader.TooLong() && IsBlankLine(reader.Line());
  // Overwritten for each line, so after the loop it speaks of the last one. A lone Ctrl-Z at the
  // end is blank and does not count as a cut.
  lastLineCut = !reader.Ended() && !blank;
  if (blank) ++blankLines;
  return blank;
}

// The order of the tests matters: a file without lines is Empty because 0 equals 0, and a cut is
// looked for before bad lines. With 100 full lines, a file that stops without a line feed after 57
// good values is CutShort; with all 100 values it is Sound.
TextFileFindings::Verdict TextFileFindings::Judge(int32_t fullLines) const {
  const bool onlyLastLineBad = badLines == 1 && firstBadLine == lines;
  const bool incomplete = badLines == 0 && values < fullLines;
  if (lines == blankLines) return Verdict::Empty;
  if (lastLineCut && (onlyLastLineBad || incomplete)) return Verdict::CutShort;
  if (badLines > 0) return Verdict::BadLines;
  return Verdict::Sound;
}

LineForm ParseNumberedLine(const std::string& line, long* number, double* value) {
  const char* begin = line.data();
  const char* end = begin + line.size();
  const char* p = SkipBlanks(begin, end);
  if (p == end) return LineForm::Blank;
  const char* numberEnd = p;
  if (numberEnd < end && (*numberEnd == '-' || *numberEnd == '+')) ++numberEnd;
  const char* digits = numberEnd;
  numberEnd = SkipDigits(digits, end);
  // The limit of 12 includes the sign, so a signed number has at most 11 digits, leading zeros
  // among them.
  if (numberEnd == digits || numberEnd - p > 12) return LineForm::Bad;
  const char* equals = SkipBlanks(numberEnd, end);
  if (equals == end || *equals != '=') return LineForm::Bad;
  double v;
  // The outputs are written only after both parts have passed, so a Bad line leaves the caller's
  // variables as they were.
  if (!ParseDecimalRange(equals + 1, end, &v)) return LineForm::Bad;
  long n = 0;
  const char* first = *p == '+' ? p + 1 : p;
  std::from_chars(first, numberEnd, n);
  *number = n;
  *value = v;
  return LineForm::Numbered;
}

bool ParseDecimal(const char* text, double* value) {
  return ParseDecimalRange(text, text + std::strlen(text), value);
}

bool ParseInteger(const char* text, int32_t* value) {
  const char* end = text + std::strlen(text);
  const char* p = SkipBlanks(text, end);
  const char* digits = p + (p < end && (*p == '+' || *p == '-') ? 1 : 0);
  const char* stop = digits;
  while (stop < end && *stop >= '0' && *stop <= '9') ++stop;
  if (stop == digits || SkipBlanks(stop, end) != end) return false;
  if (*p == '+') ++p;  // from_chars takes no plus sign
  int32_t v = 0;
  auto [ptr, error] = std::from_chars(p, stop, v);
  // "2147483648" is refused here, while "-2147483648" still fits.
  if (error != std::errc() || ptr != stop) return false;
  *value = v;
  return true;
}

std::string ShortestText(double value) {
  char text[400];
  double size = std::fabs(value);
  // 0.00001 is written in plain decimals, 0.0000015 with an exponent. NaN fails both comparisons
  // and takes the general form.
  bool fixed = value == 0.0 || (size >= 1e-5 && size < 1e15);
  auto [end, error] = fixed ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                            : std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string ExactValueText(double value) {
  if (std::fabs(value) < 1e15) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    double back = 0.0;
    // 0.1 prints as "0.100000" and reads back the same, so that text stays; 0.12345678 prints as
    // "0.123457", fails the comparison and goes to ShortestText.
    if (ParseDecimal(text, &back) && SameBits(back, value)) return text;
  }
  return ShortestText(value);
}
