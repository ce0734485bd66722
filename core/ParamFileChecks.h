// The parameter, maintenance and tool files of C:\PAR as the start-up reads them: which numbers or
// keys each must hold, the reading of their lines that the start-up and the checks share, and what
// the start-up would find in a file's bytes. A restore checks a backup's files with it before it
// writes any of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TextLines.h"

namespace paramfiles {

enum class Kind : uint8_t {
  None,      // no file the start-up reads as a parameter or tool file
  Numbered,  // "NNN = value" lines, numbers 0..count-1 (the numbered codes and the maintenance table)
  Tool,      // the tool files NNNTLPAR.TXT, one line per key
};

// The kind of a file of C:\PAR by its bare name (any case); `count`: the numbers a numbered file
// holds.
Kind KindOf(const std::string& name, int32_t* count = nullptr);

// The lines of a numbered file as the start-up reads them: each number 0..count-1 found is
// marked; a number out of range ends the file there.
struct NumberedLines {
  explicit NumberedLines(int32_t count) : read(static_cast<size_t>(count), false) {}
  TextFileFindings found;
  std::vector<bool> read;
  int32_t outOfRangeLine = 0;  // the line of a number out of range (0: none)
  // The numbers not read, as ranges ("492-999", "5, 7-9"); empty when every number was read.
  std::string NotRead() const;
};

// Reads the reader's file into `lines`; take(n, value) gets each number in range, and
// outOfRange() is told of a number out of range before the reading ends.
template <class Take, class OutOfRange>
void ReadNumberedLines(TextLineReader& reader, NumberedLines* lines, Take take, OutOfRange outOfRange) {
  const long count = static_cast<long>(lines->read.size());
  ForEachNumberedLine(reader, &lines->found, [&](long n, double value) {
    if (n < 0 || n >= count) {
      lines->outOfRangeLine = reader.LineNumber();
      outOfRange();
      return false;
    }
    take(n, value);
    lines->read[static_cast<size_t>(n)] = true;
    return true;
  });
}

// What the start-up finds in a file: the first finding of the file, in the order the start-up
// tells them.
struct Finding {
  enum What : uint8_t {
    Sound,
    Empty,       // nothing but blanks
    CutShort,    // the last line stops short of its line end, in a file that is not complete
    BadLines,    // lines not of the file's form (`line`: the first)
    OutOfRange,  // a number past the file's range (`line`), which ends the reading
    Refused,     // values refused (`entries`: each with what is used instead)
    Missing,     // numbers or keys the file lacks (`entries`)
  };
  What what = Sound;
  int32_t line = 0;
  std::string entries;
};

// A numbered file's bytes, numbers 0..count-1.
Finding CheckNumbered(const std::string& bytes, int32_t count);
// A tool file's bytes: every key of the tool record, each value one the record takes.
Finding CheckTool(const std::string& bytes);
// A file of C:\PAR by its bare name and bytes; Sound for a name of no parameter or tool file.
Finding Check(const std::string& name, const std::string& bytes);

}  // namespace paramfiles
