// Source lines of one program slot.
#pragma once

#include <cstdint>
#include <vector>

#include "core/MemPool.h"
#include "platform/kernel/kernel.h"

class ProgramSource {
 public:
  ProgramSource();
  virtual ~ProgramSource();
  ProgramSource(const ProgramSource&) = delete;
  ProgramSource& operator=(const ProgramSource&) = delete;

  // Appends a copy of the text (tabs become blanks): 1 stored, 0 when no memory.
  int32_t AddLine(const char* text);
  // Frees the lines from the front, yielding after each one.
  void Clear();
  int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
  // Line n, or null past the last line.
  const char* GetLine(int32_t n) const;

 private:
  std::vector<char*> m_Lines;
  CRITICAL_SECTION m_Lock;
  MemPool m_Pool;
};
