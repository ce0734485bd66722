// Parameter files in C:\PAR: numbered "nnn = value" lines, one file per code (one per axis for
// the AXIS code); tools and maintenance have files of their own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/Maintenance.h"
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
// `read` marks each number taken.
void ReadNumberedLines(CNC& cnc, const NumberedFile& f, int32_t axis, FILE* in,
                       TextFileFindings* found, std::vector<bool>* read) {
  TextLineReader reader(in);
  ForEachNumberedLine(reader, found, [&](long n, double value) {
    if (n < 0 || n >= f.count) {
      cnc.WriteStartUpLog(3, f.outOfRange);
      return false;
    }
    int32_t index, number;
    StoreAddress(f.code, axis, static_cast<int32_t>(n), &index, &number);
    cnc.SetParam(f.code, index, number, value);
    (*read)[static_cast<size_t>(n)] = true;
    return true;
  });
  std::fclose(in);
}

// The numbers not read, as ranges ("492-999", "5, 7-9"); empty when every number was read.
std::string NumbersNotRead(const std::vector<bool>& read) {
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

// 1 when the file was read (whatever it held), 0 when it is missing or cannot be read.
int32_t ReadNumberedFile(CNC& cnc, const NumberedFile& f, int32_t axis) {
  char path[64];
  FilePath(f, axis, path, sizeof path);
  FILE* in = ReplacementFile::OpenRead(path);
  if (!in) {
    cnc.NoteUnreadFile(path, f.code, axis);
    return 0;
  }
  TextFileFindings found;
  std::vector<bool> read(static_cast<size_t>(f.count), false);
  ReadNumberedLines(cnc, f, axis, in, &found, &read);
  // A file cut at a line end reads as sound: the parameters it lacks are reported by number
  // (one line per file: a file already found damaged is not reported twice).
  if (!cnc.ReportFileFindings(path, found, f.count)) {
    const std::string missing = NumbersNotRead(read);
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
