// Parameter files in C:\PAR: numbered "nnn = value" lines, one file per code (one per axis for
// the AXIS code); tools and maintenance have files of their own.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/Maintenance.h"
#include "core/ParamFileChecks.h"
#include "core/ParamValue.h"
#include "core/ReplacementFile.h"
#include "core/TextLines.h"
#include "platform/kernel/files.h"

namespace {

// One numbered parameter file: its name, the range of its line numbers (also the number of
// lines written), the digits of a line number and the start-up log line for a number out of range.
struct NumberedFile {
  int32_t code;
  const char* name;  // the AXIS files are named by axis, see FilePath
  int32_t count;
  int32_t digits;
  const char* outOfRange;
};

const NumberedFile kNumberedFiles[] = {
    {PAR_CAN, "CANPAR.TXT", 100, 3, "CNC_StartUp: CANBUS Param File out of Range"},
    {PAR_GENERAL, "GENPAR.TXT", 1000, 3, "CNC_StartUp: GENERAL Param File out of Range"},
    {PAR_AXIS, nullptr, 150, 3, "CNC_StartUp: AXES Param File out of Range"},
    {PAR_INPUT, "INPPAR.TXT", 24, 3, "CNC_StartUp: INPUT Param File out of Range"},
    {PAR_OUTPUT, "OUTPAR.TXT", 20, 3, "CNC_StartUp: OUTPUT Param File out of Range"},
    {PAR_ORIGIN, "ORGPAR.TXT", 2000, 3, "CNC_StartUp: ORIGIN Param File out of Range"},
    {PAR_USER, "USRPAR.TXT", 2000, 4, "CNC_StartUp: USER Param File out of Range"},
    {PAR_ORIGIN_OFFSET, "ORGOFSPAR.TXT", 2000, 3,
     "CNC_StartUp: ORIGIN OFFSET Param File out of Range"},
};

const NumberedFile* NumberedFileOf(int32_t code) {
  for (const NumberedFile& f : kNumberedFiles)
    if (f.code == code) return &f;
  return nullptr;
}

void FilePath(const NumberedFile& f, int32_t axis, char* out, size_t size) {
  if (f.code == PAR_AXIS)
    std::snprintf(out, size, "C:\\PAR\\%ldAXEPAR.TXT", static_cast<long>(axis));
  else
    std::snprintf(out, size, "C:\\PAR\\%s", f.name);
}

// Origin tables are numbered origin * 8 + axis; the others by their own number.
void StoreAddress(int32_t code, int32_t axis, int32_t n, int32_t* index, int32_t* number) {
  bool origins = code == PAR_ORIGIN || code == PAR_ORIGIN_OFFSET;
  *index = origins ? n / 8 : axis;
  *number = origins ? n % 8 : n;
}

// Reads the lines of one open file over the defaults already laid down, then closes it (while
// the reader still holds the stream's buffer). A number out of range is logged and ends the
// file, keeping what was read before it; a line of any other form is skipped and counted.
void StoreNumberedLines(CNC& cnc, const NumberedFile& f, int32_t axis, FILE* in,
                        paramfiles::NumberedLines* lines) {
  TextLineReader reader(in);
  paramfiles::ReadNumberedLines(
      reader, lines,
      [&](long n, double value) {
        int32_t index, number;
        StoreAddress(f.code, axis, static_cast<int32_t>(n), &index, &number);
        cnc.SetParam(f.code, index, number, value);
      },
      [&] { cnc.WriteStartUpLog(3, f.outOfRange); });
  std::fclose(in);
}

// 1 when the file was read (whatever it held), 0 when it is missing or cannot be read.
int32_t ReadNumberedFile(CNC& cnc, const NumberedFile& f, int32_t axis) {
  char path[64];
  FilePath(f, axis, path, sizeof path);
  FILE* in = ReplacementFile::OpenRead(path);
  if (!in) {
    cnc.NoteUnreadFile(path, f.code, axis);
    return 0;
  }
  paramfiles::NumberedLines lines(f.count);
  StoreNumberedLines(cnc, f, axis, in, &lines);
  // A file cut at a line end reads as sound: the parameters it lacks are reported by number
  // (one line per file: a file already found damaged is not reported twice).
  if (!cnc.ReportFileFindings(path, lines.found, f.count)) {
    const std::string missing = lines.NotRead();
    if (!missing.empty()) cnc.ReportMissingParams(path, missing.c_str());
  }
  return 1;
}

void WriteNumberedLine(ReplacementFile& out, int32_t digits, long n, double value) {
  if (IsInt32Value(value) && !(value == 0.0 && std::signbit(value)))
    out.Printf("%0*ld = %ld\n", static_cast<int>(digits), n,
               static_cast<long>(TruncToInt32(value)));
  else
    out.Printf("%0*ld = %s\n", static_cast<int>(digits), n, ExactValueText(value).c_str());
}

int32_t WriteNumberedFile(CNC& cnc, const NumberedFile& f, int32_t axis) {
  char path[64];
  FilePath(f, axis, path, sizeof path);
  ReplacementFile out(path);
  if (!out.Open()) return 0;
  for (int32_t n = 0; n < f.count; ++n) {
    int32_t index, number;
    StoreAddress(f.code, axis, n, &index, &number);
    WriteNumberedLine(out, f.digits, n, cnc.GetParam(f.code, index, number));
  }
  return out.Commit();
}

// Every axis file that exists is read, so one missing file does not leave the later axes at
// their defaults (which the start-up would then write over their valid files).
int32_t LoadAxisFiles(CNC& cnc) {
  int32_t result = 1;
  for (int32_t axis = 0; axis < CNC_AXES; ++axis)
    if (!ReadNumberedFile(cnc, *NumberedFileOf(PAR_AXIS), axis)) result = 0;
  return result;
}

void ToolPath(int32_t record, char* out, size_t size) {
  std::snprintf(out, size, "C:\\PAR\\%03ldTLPAR.TXT", static_cast<long>(record + 1));
}

// Every tool file that exists is read, for the same reason as the axis files.
int32_t LoadToolFiles(CNC& cnc) {
  int32_t result = 1;
  for (int32_t record = 0; record < TOOL_RECORDS; ++record) {
    if (cnc.LoadToolFile(record)) continue;
    char path[64];
    ToolPath(record, path, sizeof path);
    cnc.NoteUnreadFile(path, PAR_TOOLS, record);
    result = 0;
  }
  return result;
}

int32_t SaveToolFiles(CNC& cnc) {
  for (int32_t record = 0; record < TOOL_RECORDS; ++record)
    if (!cnc.SaveToolFile(record)) return 0;
  return 1;
}

bool IsParamFileCode(int32_t file) { return file >= PAR_CAN && file <= PAR_ORIGIN_OFFSET; }

}  // namespace

int32_t CNC::LoadParamFile(int32_t file) {
  if (!IsParamFileCode(file)) return 1;
  EnterCriticalSection(&m_ParamLock);
  SetDefaultParams(file);
  int32_t result;
  if (file == PAR_AXIS)
    result = LoadAxisFiles(*this);
  else if (file == PAR_TOOLS)
    result = LoadToolFiles(*this);
  else if (file == PAR_MAINTENANCE)
    result = m_Maintenance && m_Maintenance->Load() ? 1 : 0;
  else
    result = ReadNumberedFile(*this, *NumberedFileOf(file), 0);
  LeaveCriticalSection(&m_ParamLock);
  return result;
}

int32_t CNC::SaveParamFile(int32_t file) {
  if (!IsParamFileCode(file)) return 1;
  EnterCriticalSection(&m_ParamLock);
  int32_t result = 1;
  if (file == PAR_AXIS) {
    for (int32_t axis = 0; axis < CNC_AXES && result; ++axis) result = SaveAxisParamFile(axis);
  } else if (file == PAR_TOOLS) {
    result = SaveToolFiles(*this);
  } else if (file == PAR_MAINTENANCE) {
    result = m_Maintenance && m_Maintenance->SaveFile() ? 1 : 0;
  } else {
    result = WriteNumberedFile(*this, *NumberedFileOf(file), 0);
  }
  LeaveCriticalSection(&m_ParamLock);
  return result;
}

int32_t CNC::SaveAxisParamFile(int32_t axis) {
  if (axis < 0 || axis >= CNC_AXES) return 0;
  return WriteNumberedFile(*this, *NumberedFileOf(PAR_AXIS), axis);
}

// One file of a code: the whole file of a numbered code, one axis file, one tool file.
int32_t CNC::SaveOneParamFile(int32_t file, int32_t index) {
  if (file == PAR_AXIS) return SaveAxisParamFile(index);
  if (file == PAR_TOOLS) return SaveToolFile(index);
  if (file == PAR_MAINTENANCE) return m_Maintenance && m_Maintenance->SaveFile() ? 1 : 0;
  const NumberedFile* f = NumberedFileOf(file);
  return f ? WriteNumberedFile(*this, *f, 0) : 0;
}

namespace paramfiles {

namespace {

std::string Upper(const std::string& s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// A decimal number of `digits` digits (any number of them, at least one, for 0) and then `tail`.
bool DigitsThen(const std::string& name, size_t digits, const char* tail) {
  const size_t tailLength = std::strlen(tail);
  if (name.size() <= tailLength || name.compare(name.size() - tailLength, tailLength, tail) != 0) return false;
  const size_t n = name.size() - tailLength;
  if (digits && n != digits) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

// The names the start-up reads: the numbered codes' files, the axis files 0-7, the maintenance
// table and the tool files 001-250.
Kind KindOf(const std::string& bare, int32_t* count) {
  const std::string name = Upper(bare);
  int32_t n = 0;
  Kind kind = Kind::None;
  for (const NumberedFile& f : kNumberedFiles)
    if (f.name && name == f.name) kind = Kind::Numbered, n = f.count;
  if (name.size() == std::strlen("0AXEPAR.TXT") && DigitsThen(name, 1, "AXEPAR.TXT") && name[0] - '0' < CNC_AXES)
    kind = Kind::Numbered, n = NumberedFileOf(PAR_AXIS)->count;
  if (name == "MAINTENANCEPAR.TXT") kind = Kind::Numbered, n = MAINTENANCE_PARAMS;
  if (DigitsThen(name, 3, "TLPAR.TXT")) {
    const int record = std::atoi(name.c_str());
    if (record >= 1 && record <= TOOL_RECORDS) kind = Kind::Tool;
  }
  if (count) *count = n;
  return kind;
}

std::string NumberedLines::NotRead() const {
  std::string out;
  for (size_t n = 0; n < read.size();) {
    if (read[n]) {
      ++n;
      continue;
    }
    size_t last = n;
    while (last + 1 < read.size() && !read[last + 1]) ++last;
    if (!out.empty()) out += ", ";
    out += std::to_string(n);
    if (last > n) {
      out += '-';
      out += std::to_string(last);
    }
    n = last + 1;
  }
  return out;
}

// The start-up's order: the findings of the lines, a number out of range, the numbers missing.
Finding CheckNumbered(const std::string& bytes, int32_t count) {
  TextLineReader reader(bytes);
  NumberedLines lines(count);
  ReadNumberedLines(reader, &lines, [](long, double) {}, [] {});
  Finding f;
  switch (lines.found.Judge(count)) {
    case TextFileFindings::Verdict::Empty: f.what = Finding::Empty; return f;
    case TextFileFindings::Verdict::CutShort: f.what = Finding::CutShort, f.line = lines.found.lines; return f;
    case TextFileFindings::Verdict::BadLines: f.what = Finding::BadLines, f.line = lines.found.firstBadLine; return f;
    case TextFileFindings::Verdict::Sound: break;
  }
  if (lines.outOfRangeLine) {
    f.what = Finding::OutOfRange, f.line = lines.outOfRangeLine;
  } else if (!(f.entries = lines.NotRead()).empty()) {
    f.what = Finding::Missing;
  }
  return f;
}

Finding Check(const std::string& name, const std::string& bytes) {
  int32_t count = 0;
  switch (KindOf(name, &count)) {
    case Kind::Numbered: return CheckNumbered(bytes, count);
    case Kind::Tool: return CheckTool(bytes);
    case Kind::None: break;
  }
  return {};
}

}  // namespace paramfiles
