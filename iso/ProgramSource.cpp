#include "iso/ProgramSource.h"

#include <cstdlib>
#include <cstring>
#include <new>

ProgramSource::ProgramSource() { InitializeCriticalSection(&m_Lock); }

ProgramSource::~ProgramSource() {
  for (char* line : m_Lines) std::free(line);
  DeleteCriticalSection(&m_Lock);
}

int32_t ProgramSource::AddLine(const char* text) {
  size_t n = std::strlen(text);
  char* copy = static_cast<char*>(m_Pool.Alloc(n + 1, 0));
  if (copy == nullptr) return 0;
  for (size_t i = 0; i < n; ++i) copy[i] = text[i] == '\t' ? ' ' : text[i];
  EnterCriticalSection(&m_Lock);
  int32_t ok = 1;
  try {
    m_Lines.push_back(copy);
  } catch (const std::bad_alloc&) {
    std::free(copy);
    ok = 0;
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

void ProgramSource::Clear() {
  EnterCriticalSection(&m_Lock);
  for (char*& line : m_Lines) {
    std::free(line);
    line = nullptr;
    Sleep(0);
  }
  m_Lines.clear();
  LeaveCriticalSection(&m_Lock);
}

const char* ProgramSource::GetLine(int32_t n) const {
  if (n < 0 || n >= GetLineCount()) return nullptr;
  return m_Lines[static_cast<size_t>(n)];
}
