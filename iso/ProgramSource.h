// Source lines of one program slot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "iso/SegmentedArray.h"
#include "platform/kernel/kernel.h"

class ProgramSource {
 public:
  ProgramSource();
  virtual ~ProgramSource();
  ProgramSource(const ProgramSource&) = delete;
  ProgramSource& operator=(const ProgramSource&) = delete;

  // Appends a copy of the text (tabs become blanks): 1 stored, 0 when no memory.
  int32_t AddLine(const char* text);
  // The same for a text of known length, without a zero inside.
  int32_t AddLine(const char* text, size_t length);
  // Copies of the lines appended under one hold of the lock: 1 stored, 0 when no memory (the
  // lines stored until then stay).
  int32_t AddLines(const std::vector<std::string>& lines);
  // The same for count lines lying end to end in text, of the given lengths.
  int32_t AddLines(const char* text, const uint32_t* lengths, int32_t count);
  // Empties this source and takes the other's lines over, leaving it empty: the lines change
  // hands without a copy.
  void TakeOver(ProgramSource& from);
  // Forgets every line and frees their memory.
  void Clear();
  int32_t GetLineCount() const { return m_Lines.Size(); }
  // The count for another thread (a screen), while the filling thread may add or clear.
  int32_t SharedLineCount() const;
  // Line n, or null past the last line; for the thread that fills and clears the slot.
  const char* GetLine(int32_t n) const;
  // A copy of line n for another thread (a screen): taken under the lock that Clear holds while
  // it frees the text. False past the last line.
  bool CopyLine(int32_t n, std::string& out) const;

 private:
  char* Place(size_t bytes);
  // AddLine without the lock.
  bool Store(const char* text, size_t length);

  // The copies sit end to end in blocks of text; a line stays where it was put until Clear.
  SegmentedArray<const char*> m_Lines;
  std::vector<char*> m_Blocks;
  char* m_Free = nullptr;
  size_t m_FreeBytes = 0;
  mutable CRITICAL_SECTION m_Lock;
};

// Lines read one by one (a file being loaded) and stored a run at a time: the source's lock is
// taken once per run, not once per line.
class SourceLineBatch {
 public:
  explicit SourceLineBatch(ProgramSource& source) : m_Source(source) {}
  SourceLineBatch(const SourceLineBatch&) = delete;
  SourceLineBatch& operator=(const SourceLineBatch&) = delete;
  // Gathers a line (without a zero inside); false when a store found no memory.
  bool Add(const char* text, size_t length);
  // Stores the lines gathered; false when no memory (the lines before the one that failed stay).
  bool Store();

 private:
  static constexpr size_t kTextBytes = 64 * 1024;
  static constexpr int32_t kLines = 1024;
  ProgramSource& m_Source;
  std::unique_ptr<char[]> m_Text;
  size_t m_Used = 0;
  uint32_t m_Lengths[kLines];
  int32_t m_Count = 0;
};
