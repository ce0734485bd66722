// Lines of the machine's configuration files (parameters, tools, maintenance, machine time):
// read whole, numbered "NNN = value" lines parsed strictly, and values written so that they
// read back as the same double.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Reads a text stream line by line. A line longer than kMaxLine characters is consumed to its
// end and flagged, never handed on in pieces.
class TextLineReader {
 public:
  static constexpr size_t kMaxLine = 255;

  // The drives open text files unbuffered: the reader gives the stream a buffer of its own, so
  // call it before anything else reads the stream.
  explicit TextLineReader(FILE* in);
  // The lines of a file's bytes held in memory, as a text-mode stream of the file gives them (a
  // carriage return before a line feed dropped): a check of bytes before they are written.
  explicit TextLineReader(const std::string& bytes);
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // The next line, without its line end; false at the end of the file.
  bool Next();
  const std::string& Line() const { return m_Line; }
  int32_t LineNumber() const { return m_LineNumber; }
  // The line had more than kMaxLine characters (Line() then holds only its start).
  bool TooLong() const { return m_TooLong; }
  // The line ended with a line feed; false only for a last line that stops short of one.
  bool Ended() const { return m_Ended; }

 private:
  int Get();

  FILE* m_In = nullptr;
  const std::string* m_Bytes = nullptr;
  size_t m_At = 0;
  char m_Buffer[8192];
  std::string m_Line;
  int32_t m_LineNumber = 0;
  bool m_TooLong = false;
  bool m_Ended = false;
};

// What reading one file found, reported once per file in the start-up log.
struct TextFileFindings {
  int32_t lines = 0;         // lines read
  int32_t blankLines = 0;    // lines of nothing but blanks
  int32_t values = 0;        // lines taken
  int32_t badLines = 0;      // lines skipped because they do not have the file's form
  int32_t firstBadLine = 0;  // number of the first of them (1 = first line)
  bool lastLineCut = false;  // the last line stops short of its line end

  void Bad(int32_t lineNumber) {
    if (badLines++ == 0) firstBadLine = lineNumber;
  }
  // What the start-up makes of a file whose full form holds `fullLines` values: empty, cut short
  // (its last line stops short of its line end and the file is not complete), lines not of its
  // form, or sound as far as its lines go.
  enum class Verdict : uint8_t { Sound, Empty, CutShort, BadLines };
  Verdict Judge(int32_t fullLines) const;
  // Counts the reader's present line; true, counted blank, when it is nothing but blanks.
  bool CountLine(const TextLineReader& reader);
};

enum class LineForm : uint8_t { Blank, Numbered, Bad };

// Nothing but blanks (spaces, tabs, carriage returns, the Ctrl-Z that ends a DOS text file).
bool IsBlankLine(const std::string& line);

// "NNN = value": a base-10 number (a sign allowed, so that -1 reads as a number out of range),
// "=", and one decimal number; blanks around each part. Anything else is Bad, a line of
// blanks is Blank.
LineForm ParseNumberedLine(const std::string& line, long* number, double* value);

// The "NNN = value" lines of the reader's file, counted in `found`: blank lines and lines of
// another form are counted, each numbered line goes to take(n, value), which answers false to
// end the file there. The caller closes the file while the reader still holds its buffer.
template <class Take>
void ForEachNumberedLine(TextLineReader& reader, TextFileFindings* found, Take take) {
  while (reader.Next()) {
    if (found->CountLine(reader)) continue;
    long n = 0;
    double value = 0.0;
    if (reader.TooLong() || ParseNumberedLine(reader.Line(), &n, &value) != LineForm::Numbered) {
      found->Bad(reader.LineNumber());
      continue;
    }
    if (!take(n, value)) break;
    ++found->values;
  }
}

// A decimal number that fills the whole text, blanks around it allowed ("1.5", "-2", "1e-300");
// no hexadecimal, no "inf" or "nan". False when the text is anything else.
bool ParseDecimal(const char* text, double* value);

// A base-10 integer of 32 bits that fills the whole text, blanks around it and a sign allowed.
// False for anything else, a number out of the 32-bit range among them.
bool ParseInteger(const char* text, int32_t* value);

// The shortest text that reads back as the same double: plain decimals for ordinary sizes
// ("0.25", "1000000"), an exponent for the very large and the very small ("1e+300", "1.5e-07").
std::string ShortestText(double value);

// The text of a double that reads back as the same double. "%f" where that is exact (the form
// the files have always had, so a value that did not change is written as it was), otherwise
// the shortest text that reads back exactly.
std::string ExactValueText(double value);
