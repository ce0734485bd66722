// Tool table files C:\PAR\001TLPAR.TXT ... 250TLPAR.TXT: 30 "KEY      =value" lines per tool.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "core/CNC.h"
#include "core/ParamFileChecks.h"
#include "core/ParamValue.h"
#include "core/ReplacementFile.h"
#include "core/TextLines.h"

namespace {

enum class FieldKind : uint8_t { Text, Integer, Double, ToolType };

// One line of a tool file. Every key is ten characters including its "=".
struct ToolKey {
  const char* key;
  FieldKind kind;
  int32_t ToolRecord::*integer;
  double ToolRecord::*real;
};

constexpr ToolKey Int(const char* key, int32_t ToolRecord::*field) {
  return {key, FieldKind::Integer, field, nullptr};
}
constexpr ToolKey Dbl(const char* key, double ToolRecord::*field) {
  return {key, FieldKind::Double, nullptr, field};
}

// The lines in file order; reading takes the first key of this order found in a line.
const ToolKey kToolKeys[] = {
    {"DESC     =", FieldKind::Text, nullptr, nullptr},
    Int("NPOS     =", &ToolRecord::NPOS),
    Dbl("LEN1     =", &ToolRecord::LEN1),
    Dbl("LEN2     =", &ToolRecord::LEN2),
    Dbl("R        =", &ToolRecord::R),
    Dbl("WIDTH    =", &ToolRecord::WIDTH),
    Dbl("OLEN1    =", &ToolRecord::OLEN1),
    Dbl("OLEN2    =", &ToolRecord::OLEN2),
    Dbl("OR       =", &ToolRecord::OR),
    Dbl("OWIDTH   =", &ToolRecord::OWIDTH),
    Int("FORM_Q   =", &ToolRecord::FORM_Q),
    Dbl("S        =", &ToolRecord::S),
    Dbl("F_G94    =", &ToolRecord::F_G94),
    Dbl("F_G95    =", &ToolRecord::F_G95),
    Dbl("Vc       =", &ToolRecord::Vc),
    Dbl("Fz       =", &ToolRecord::Fz),
    Int("K        =", &ToolRecord::K),
    {"TYPE TOOL=", FieldKind::ToolType, &ToolRecord::TYPE_TOOL, nullptr},
    Int("STATUS   =", &ToolRecord::STATUS),
    Int("TLIFE    =", &ToolRecord::TLIFE),
    Dbl("TWORK    =", &ToolRecord::TWORK),
    Int("TWINFAM  =", &ToolRecord::TWINFAM),
    Dbl("CT-LTOL  =", &ToolRecord::CT_LTOL),
    Dbl("CT-RTOL  =", &ToolRecord::CT_RTOL),
    Dbl("CT-LOFS  =", &ToolRecord::CT_LOFS),
    Dbl("CT-ROFS  =", &ToolRecord::CT_ROFS),
    Int("CT-TRPM  =", &ToolRecord::CT_TRPM),
    Int("CT-VPLC  =", &ToolRecord::CT_VPLC),
    Int("ALARM ms =", &ToolRecord::ALARM_ms),
    Int("S O.LOAD =", &ToolRecord::S_O_LOAD),
};

void ToolFilePath(int32_t record, char* out, size_t size) {
  std::snprintf(out, size, "C:\\PAR\\%03ldTLPAR.TXT", static_cast<long>(record + 1));
}

// DESC keeps at most 79 characters of the value, up to the line end.
void ReadDescription(ToolRecord& tool, const char* value) {
  char text[80];
  std::snprintf(text, sizeof text, "%s", value);
  text[std::strcspn(text, "\n")] = '\0';
  std::memcpy(tool.DESC, text, sizeof tool.DESC);
}

// No length, offset, speed, feed or time of a tool comes near this: a larger value is damage.
constexpr double kToolValueLimit = 1e6;

std::string KeyName(const ToolKey& k) {
  std::string name(k.key);
  return name.substr(0, name.find_last_not_of(" =") + 1);
}

std::string Trimmed(const char* text) {
  std::string t(text);
  const size_t b = t.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return t.substr(b, t.find_last_not_of(" \t\r") - b + 1);
}

// A value that is no number, not finite or out of range is refused and the field keeps what
// it held: `refused` then tells which entry and what is used.
void ReadField(ToolRecord& tool, const ToolKey& k, const char* value, std::string* refused) {
  switch (k.kind) {
    case FieldKind::Text: ReadDescription(tool, value); return;
    case FieldKind::ToolType: tool.*k.integer = 0; return;  // the type is never taken from a file
    case FieldKind::Integer: {
      int32_t v = 0;
      if (ParseInteger(value, &v)) {
        tool.*k.integer = v;
        return;
      }
      *refused = KeyName(k) + " = " + Trimmed(value) + " is refused (a 32-bit integer expected), " +
                 std::to_string(tool.*k.integer) + " is used";
      return;
    }
    case FieldKind::Double: {
      double v = 0.0;
      if (ParseDecimal(value, &v) && std::fabs(v) <= kToolValueLimit) {
        tool.*k.real = v;
        return;
      }
      *refused = KeyName(k) + " = " + Trimmed(value) + " is refused (a number from -1000000 to 1000000 expected), " +
                 ShortestText(tool.*k.real) + " is used";
      return;
    }
  }
}

// The key's index in kToolKeys, -1 when the line holds no key. A line longer than the reader
// keeps is only taken for DESC, which keeps its first 79 characters anyway.
int ReadToolLine(ToolRecord& tool, const std::string& line, bool tooLong, std::string* refused) {
  if (line.find('=') == std::string::npos) return -1;
  for (size_t i = 0; i < std::size(kToolKeys); ++i) {
    const ToolKey& k = kToolKeys[i];
    if (const char* at = std::strstr(line.c_str(), k.key)) {
      if (tooLong && k.kind != FieldKind::Text) return -1;
      ReadField(tool, k, at + std::strlen(k.key), refused);
      return static_cast<int>(i);
    }
  }
  return -1;
}

// What reading a tool file found: its lines, the values refused, the keys it holds.
struct ToolLines {
  TextFileFindings found;
  std::string refused;  // each refused entry with what is used instead, "; " between them
  bool keys[std::size(kToolKeys)] = {};

  // The keys the file lacks, in file order ("LEN2, R"); empty when it holds every one.
  std::string Missing() const {
    std::string out;
    for (size_t i = 0; i < std::size(kToolKeys); ++i)
      if (!keys[i]) out += (out.empty() ? "" : ", ") + KeyName(kToolKeys[i]);
    return out;
  }
};

// The reader's tool file into `tool`, as the start-up reads it.
void ReadToolLines(TextLineReader& reader, ToolRecord& tool, ToolLines* lines) {
  while (reader.Next()) {
    if (lines->found.CountLine(reader)) continue;
    std::string refused;
    const int key = ReadToolLine(tool, reader.Line(), reader.TooLong(), &refused);
    if (key >= 0) {
      ++lines->found.values;
      lines->keys[key] = true;
    } else {
      lines->found.Bad(reader.LineNumber());
    }
    if (!refused.empty()) lines->refused += (lines->refused.empty() ? "" : "; ") + refused;
  }
}

void WriteField(ReplacementFile& out, const ToolRecord& tool, const ToolKey& k) {
  switch (k.kind) {
    case FieldKind::Text: out.Printf("%s%.79s\n", k.key, tool.DESC); break;
    case FieldKind::Integer:
      out.Printf("%s%ld\n", k.key, static_cast<long>(tool.*k.integer));
      break;
    case FieldKind::Double: out.Printf("%s%s\n", k.key, ExactValueText(tool.*k.real).c_str()); break;
    case FieldKind::ToolType: out.Printf("%s%ld\n", k.key, 0L); break;
  }
}

}  // namespace

int32_t CNC::SaveToolFile(int32_t record) {
  ToolRecord* tool = GetToolRecord(record);
  if (!tool) return 0;
  char path[64];
  ToolFilePath(record, path, sizeof path);
  ReplacementFile out(path);
  if (!out.Open()) return 0;
  for (const ToolKey& k : kToolKeys) WriteField(out, *tool, k);
  return out.Commit();
}

int32_t CNC::LoadToolFile(int32_t record) {
  ToolRecord* tool = GetToolRecord(record);
  if (!tool) return 0;
  char path[64];
  ToolFilePath(record, path, sizeof path);
  FILE* in = ReplacementFile::OpenRead(path);
  if (!in) return 0;
  ToolLines lines;
  {
    TextLineReader reader(in);
    ReadToolLines(reader, *tool, &lines);
    std::fclose(in);
  }
  // A file cut at a line end reads as sound: the keys it lacks are told (one line per file, as
  // for the numbered files).
  if (!ReportFileFindings(path, lines.found, static_cast<int32_t>(std::size(kToolKeys)), "tool lines")) {
    const std::string missing = lines.Missing();
    if (!missing.empty()) ReportMissingParams(path, missing.c_str());
  }
  // Values refused: one line for the file, each entry with what is used instead.
  if (!lines.refused.empty()) ReportDamagedFile(path, lines.refused.c_str());
  return 1;
}

// The start-up's order: the findings of the lines, the values refused, the keys missing.
paramfiles::Finding paramfiles::CheckTool(const std::string& bytes) {
  ToolRecord scratch{};
  ToolLines lines;
  TextLineReader reader(bytes);
  ReadToolLines(reader, scratch, &lines);
  Finding f;
  switch (lines.found.Judge(static_cast<int32_t>(std::size(kToolKeys)))) {
    case TextFileFindings::Verdict::Empty: f.what = Finding::Empty; return f;
    case TextFileFindings::Verdict::CutShort: f.what = Finding::CutShort, f.line = lines.found.lines; return f;
    case TextFileFindings::Verdict::BadLines: f.what = Finding::BadLines, f.line = lines.found.firstBadLine; return f;
    case TextFileFindings::Verdict::Sound: break;
  }
  if (!lines.refused.empty()) {
    f.what = Finding::Refused, f.entries = lines.refused;
  } else if (!(f.entries = lines.Missing()).empty()) {
    f.what = Finding::Missing;
  }
  return f;
}
