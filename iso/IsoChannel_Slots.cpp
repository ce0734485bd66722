// Program slots: file look-up and loading, line and block look-ups, and the compile driver.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoLex.h"
#include "iso/ProgramFiles.h"
#include "iso/YieldPacer.h"
#include "platform/kernel/files.h"

namespace {

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < PROGRAM_SLOTS; }

bool UpperCaseLines() { return !gen::Bit(gen::ISO_OPTIONS, gen::kIsoKeepCase); }

bool IsFile(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A file's bytes in the pieces krn::fgets gives of the file opened in text mode: up to a line
// feed or size - 1 characters, a carriage return before a line feed dropped.
class TextPieces {
 public:
  explicit TextPieces(const std::string& bytes) : m_Bytes(bytes) {}
  // The next piece as krn::ReadLine gives it: its length, -1 at the end.
  int Next(char* buffer, int size) {
    if (m_At >= m_Bytes.size()) return -1;
    int n = 0;
    while (n < size - 1 && m_At < m_Bytes.size()) {
      const char c = m_Bytes[m_At++];
      if (c == '\r' && m_At < m_Bytes.size() && m_Bytes[m_At] == '\n') continue;
      buffer[n++] = c;
      if (c == '\n') break;
    }
    buffer[n] = 0;
    return n;
  }

 private:
  const std::string& m_Bytes;
  size_t m_At = 0;
};

// Lines of at most 299 characters; a longer line goes on as the next line. next(buffer, size)
// gives the pieces as krn::ReadLine does, with their length (zero bytes in it counted).
template <class Next>
int32_t StoreSourceLines(ProgramSource& source, Next next) {
  bool upper = UpperCaseLines();
  char line[LINE_CHARS + 1];
  bool continued = false;
  int32_t ok = 1;
  SourceLineBatch lines(source);
  for (;;) {
    const int read = ok ? next(line, static_cast<int>(sizeof line)) : -1;
    if (read < 0) break;
    size_t n = static_cast<size_t>(read);
    isolex::MarkZeroBytes(line, n);
    bool complete = n > 0 && line[n - 1] == '\n';
    if (complete) line[--n] = 0;
    // The line end of a line cut exactly at the limit is not a line of its own.
    if (continued && complete && n == 0) {
      continued = false;
      continue;
    }
    continued = !complete;
    if (upper) isolex::UpperCase(line, n);
    ok = lines.Add(line, n);
  }
  return ok ? lines.Store() : 0;
}

}  // namespace

const char* IsoChannel::GetProgramName(int32_t slot) const {
  return ValidSlot(slot) ? m_ProgramNames[slot] : "";
}

char* IsoChannel::GetFolderOfPath(char* out, const char* path) {
  return FolderOfProgramPath(out, path);
}

int32_t IsoChannel::FindProgramFile(char* out, const char* folder, const char* name) {
  return FindProgramFileIn(out, folder, name);
}

char* FolderOfProgramPath(char* out, const char* path) {
  const char* cut = std::strrchr(path, '\\');
  if (cut == nullptr) return nullptr;
  size_t n = static_cast<size_t>(cut - path);
  std::memmove(out, path, n);
  out[n] = 0;
  return out;
}

// The exact name, else the first file named the name, a blank and any text. out holds MAX_PATH.
// Wildcard characters in the name are no pattern: such a name finds nothing.
int32_t FindProgramFileIn(char* out, const char* folder, const char* name) {
  if (std::strpbrk(name, "*?") != nullptr) return 0;
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%s\\%s", folder, name);
  if (IsFile(path)) {
    std::snprintf(out, MAX_PATH, "%s", path);
    return 1;
  }
  char pattern[MAX_PATH];
  std::snprintf(pattern, sizeof pattern, "%s\\%s *", folder, name);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int32_t found = 0;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    found = std::snprintf(out, MAX_PATH, "%s\\%s", folder, data.cFileName) < MAX_PATH;
  } while (!found && FindNextFileA(find, &data));
  FindClose(find);
  return found;
}

void IsoChannel::ClearSlot(int32_t slot) {
  if (!ValidSlot(slot)) return;
  m_Sources[slot].Clear();
  m_Programs[slot].ClearStatements();
  m_Programs[slot].ClearBlocks();
}

int32_t IsoChannel::LoadProgramFile(int32_t slot, const char* path) {
  if (!ValidSlot(slot)) return 0;
  m_Sources[slot].Clear();
  std::snprintf(m_ProgramNames[slot], sizeof m_ProgramNames[slot], "%s", path);
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return 0;
  const int32_t ok =
      StoreSourceLines(m_Sources[slot], [f](char* line, int size) { return krn::ReadLine(line, size, f); });
  std::fclose(f);
  return ok;
}

int32_t IsoChannel::LoadProgramText(int32_t slot, const char* name, const std::string& bytes) {
  if (!ValidSlot(slot)) return 0;
  m_Sources[slot].Clear();
  std::snprintf(m_ProgramNames[slot], sizeof m_ProgramNames[slot], "%s", name);
  TextPieces pieces(bytes);
  return StoreSourceLines(m_Sources[slot], [&pieces](char* line, int size) { return pieces.Next(line, size); });
}

int32_t IsoChannel::FindLineByNumber(int32_t slot, int32_t number) {
  if (!ValidSlot(slot)) return -1;
  const ProgramSource& src = m_Sources[slot];
  char text[LINE_CHARS + 1];
  for (int32_t i = 0; i < src.GetLineCount(); ++i) {
    std::snprintf(text, sizeof text, "%s", src.GetLine(i));
    CNC::RemoveBlanks(text);
    if (text[0] != 'N') continue;
    long n = std::strtol(text + 1, nullptr, 10);
    if (n == number) return i;
  }
  return -1;
}

int32_t IsoChannel::FindElseOrEndif(int32_t slot, int32_t from) {
  if (!ValidSlot(slot)) return -1;
  const ProgramSource& src = m_Sources[slot];
  for (int32_t i = from < 0 ? 0 : from; i < src.GetLineCount(); ++i) {
    const char* s = src.GetLine(i);
    while (*s == ' ' || *s == '\t') ++s;
    if (std::strncmp(s, "ELSE", 4) == 0 || std::strncmp(s, "ENDIF", 5) == 0) return i;
  }
  return -1;
}

// Blocks follow their lines in order, so a binary search finds the line's block; a table
// rebuilt in another order falls back to the scan.
int32_t IsoChannel::FindBlockOfLine(int32_t slot, int32_t line) {
  if (!ValidSlot(slot)) return -1;
  const CompiledProgram& p = m_Programs[slot];
  int32_t lo = 0, hi = p.GetBlockCount();
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (p.GetBlock(mid).sourceLine < line) lo = mid + 1;
    else hi = mid;
  }
  if (lo < p.GetBlockCount() && p.GetBlock(lo).sourceLine == line) return lo;
  for (int32_t b = 0; b < p.GetBlockCount(); ++b)
    if (p.GetBlock(b).sourceLine == line) return b;
  return -1;
}

// The target of a jump or condition in block b, resolved to a block index by the thread that
// compiled the table.
int32_t IsoChannel::ResolveBlockTarget(int32_t slot, int32_t b) {
  CompiledProgram& p = m_Programs[slot];
  BlockEntry e = p.OwnBlock(b);
  CompiledStatement head, target;
  if (e.statementCount < 1 || !p.GetStatement(e.firstStatement, &head)) return 0;
  int32_t label = 0;
  bool nextElse = false;
  int32_t writeAt = -1;
  switch (head.code) {
    case ST_GOTO:
    case ST_GOSUB:
    case ST_BREAK:
      if (e.statementCount < 2 || (head.flags & CS_VARIABLE)) return 0;
      label = TruncInt(head.value);
      writeAt = e.firstStatement + 1;
      break;
    case ST_IF:
      if (e.statementCount < 6 || !p.GetStatement(e.firstStatement + 4, &target)) return 0;
      if (target.code == 'A') nextElse = true;
      else if (target.flags & CS_VARIABLE) return 0;
      else label = TruncInt(target.value);
      writeAt = e.firstStatement + 5;
      break;
    case ST_ELSEIF:
      if (e.statementCount < 6) return 0;
      nextElse = true;
      writeAt = e.firstStatement + 5;
      break;
    case ST_ELSE:
      nextElse = true;
      break;
    default: return 0;
  }
  if (!nextElse && label < 1) return 0;
  int32_t line = nextElse ? FindElseOrEndif(slot, e.sourceLine + 1) : FindLineByNumber(slot, label);
  int32_t t = line < 0 ? -1 : FindBlockOfLine(slot, line);
  if (t < 0) return 0;
  if (head.code == ST_ELSE) {
    head.value = t;
    p.SetStatement(e.firstStatement, head);
  } else {
    p.SetStatement(writeAt, CompiledStatement{0, 'N', static_cast<double>(t)});
  }
  return 1;
}

// A whole program's lines go to the table in batches, each stored under one hold of its lock;
// a stop or a fault stores what was compiled before it returns.
class IsoChannel::CompileBatch {
 public:
  explicit CompileBatch(CompiledProgram& program) : m_Program(program) {}

  // CompileLine's result for the line; its block is stored with the batch.
  int32_t Line(IsoChannel& channel, int32_t slot, const char* text, int32_t line) {
    size_t first = m_Records.size();
    int32_t r = -2;
    try {
      r = channel.CompileLineRecords(slot, text, line, channel.m_CompileCompensation, m_Records);
      if (r != -2) {
        int32_t count = static_cast<int32_t>(m_Records.size() - first);
        // A line in error keeps its block, with no records counted.
        m_Blocks.push_back(BlockEntry{line, r >= 0 ? count : 0, static_cast<int32_t>(first), 0});
      }
    } catch (const std::bad_alloc&) {
      r = -2;
    }
    if (r == -2) {
      // The lines before it stay stored, as without the batch.
      m_Records.resize(first);
      Store();
      return -2;
    }
    if ((r < 0 || m_Blocks.size() >= kLines) && !Store()) return -2;
    return r < 0 ? r : 0;
  }

  // Stores the batch; false when no memory.
  bool Store() {
    bool ok = m_Blocks.empty() ||
              m_Program.AddLineBlocks(m_Records.data(), static_cast<int32_t>(m_Records.size()),
                                      m_Blocks.data(), static_cast<int32_t>(m_Blocks.size()));
    m_Records.clear();
    m_Blocks.clear();
    return ok;
  }

 private:
  static constexpr size_t kLines = 256;
  CompiledProgram& m_Program;
  std::vector<CompiledStatement> m_Records;
  std::vector<BlockEntry> m_Blocks;
};

int32_t IsoChannel::CompileProgram(int32_t slot, int32_t mode, int32_t kind) {
  if (!ValidSlot(slot)) return -1;
  ProgramSource& src = m_Sources[slot];
  if (!src.AddLine("G40") || (kind != 0 && !src.AddLine("M99")) || !src.AddLine("M30"))
    return -1;
  CompiledProgram& p = m_Programs[slot];
  p.ClearStatements();
  p.ClearBlocks();
  if (mode == 0 || mode == 1) m_CompileCompensation = 0;
  bool reports = (m_Kind == CH_GRAPHIC || slot == SLOT_MAIN) && kind != 3;
  int32_t lastReport = g_CNC.GetTimeMs();
  int64_t lines = src.GetLineCount();
  YieldPacer pacer;
  CompileBatch batch(p);
  for (int32_t i = 0;; ++i) {
    if (mode != 2 && m_CompileStopRequest) return batch.Store() ? i + 1 : -1;
    // The clock is looked at every 16 lines: a line takes well under a microsecond.
    if (reports && i % 16 == 0 && g_CNC.GetTimeMs() - lastReport > 100) {
      lastReport = g_CNC.GetTimeMs();
      ReportCompileProgress(STAGE_PERCENT, static_cast<int32_t>(i * 100 / lines), m_ProgressWindow);
    }
    const char* text = src.GetLine(i);
    if (text == nullptr) break;
    int32_t r = batch.Line(*this, slot, text, i);
    if (r == -2) return -1;
    if (r < 0) return i + 1;
    pacer.Step();
  }
  if (!batch.Store()) return -1;
  // Main programs of the program compile thread and called programs resolve their labels at run
  // time; PLC programs, macros and the graphic compile's main program resolve them here.
  if (kind == 3 || (kind == 0 && mode != 1)) return 0;
  int64_t blocks = p.GetBlockCount();
  for (int32_t b = 0; b < p.GetBlockCount(); ++b) {
    if (mode != 2 && m_CompileStopRequest) return b + 1;
    if (m_Kind == CH_GRAPHIC && b % 16 == 0 && g_CNC.GetTimeMs() - lastReport > 100) {
      lastReport = g_CNC.GetTimeMs();
      ReportCompileProgress(STAGE_PERCENT, static_cast<int32_t>(b * 100 / blocks),
                            m_ProgressWindow);
    }
    ResolveBlockTarget(slot, b);
    pacer.Step();
  }
  return 0;
}
