#include "iso/ProgramSource.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "iso/YieldPacer.h"

namespace {

constexpr size_t kBlockBytes = 64 * 1024;

}  // namespace

ProgramSource::ProgramSource() { InitializeCriticalSection(&m_Lock); }

ProgramSource::~ProgramSource() {
  for (char* block : m_Blocks) std::free(block);
  DeleteCriticalSection(&m_Lock);
}

// Room for one copy: from the current block, a new one, or (a very long line) a block of its own.
char* ProgramSource::Place(size_t bytes) {
  if (bytes <= m_FreeBytes) {
    char* at = m_Free;
    m_Free += bytes;
    m_FreeBytes -= bytes;
    return at;
  }
  bool own = bytes > kBlockBytes / 4;
  size_t size = own ? bytes : kBlockBytes;
  char* block = static_cast<char*>(std::malloc(size));
  if (block == nullptr) return nullptr;
  try {
    m_Blocks.push_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block);
    return nullptr;
  }
  if (!own) {
    m_Free = block + bytes;
    m_FreeBytes = size - bytes;
  }
  return block;
}

int32_t ProgramSource::AddLine(const char* text) { return AddLine(text, std::strlen(text)); }

bool ProgramSource::Store(const char* text, size_t length) {
  char* copy = Place(length + 1);
  if (copy == nullptr) return false;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  char* end = copy + length;
  for (char* tab = copy; (tab = static_cast<char*>(std::memchr(tab, '\t', end - tab))); ++tab)
    *tab = ' ';
  return m_Lines.PushBack(copy);
}

int32_t ProgramSource::AddLine(const char* text, size_t length) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = Store(text, length) ? 1 : 0;
  LeaveCriticalSection(&m_Lock);
  return ok;
}

int32_t ProgramSource::AddLines(const std::vector<std::string>& lines) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = 1;
  for (const std::string& line : lines) {
    if (!Store(line.data(), line.size())) {
      ok = 0;
      break;
    }
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

int32_t ProgramSource::AddLines(const char* text, const uint32_t* lengths, int32_t count) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = 1;
  for (int32_t i = 0; i < count; ++i) {
    if (!Store(text, lengths[i])) {
      ok = 0;
      break;
    }
    text += lengths[i];
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

void ProgramSource::TakeOver(ProgramSource& from) {
  Clear();
  EnterCriticalSection(&m_Lock);
  EnterCriticalSection(&from.m_Lock);
  m_Lines.Swap(from.m_Lines);
  m_Blocks.swap(from.m_Blocks);
  std::swap(m_Free, from.m_Free);
  std::swap(m_FreeBytes, from.m_FreeBytes);
  LeaveCriticalSection(&from.m_Lock);
  LeaveCriticalSection(&m_Lock);
}

void ProgramSource::Clear() {
  EnterCriticalSection(&m_Lock);
  m_Lines.Clear();
  YieldPacer pacer;
  for (char* block : m_Blocks) {
    std::free(block);
    pacer.Step();
  }
  m_Blocks.clear();
  m_Free = nullptr;
  m_FreeBytes = 0;
  LeaveCriticalSection(&m_Lock);
}

const char* ProgramSource::GetLine(int32_t n) const {
  if (n < 0 || n >= GetLineCount()) return nullptr;
  return m_Lines[n];
}

int32_t ProgramSource::SharedLineCount() const {
  EnterCriticalSection(&m_Lock);
  const int32_t n = GetLineCount();
  LeaveCriticalSection(&m_Lock);
  return n;
}

bool ProgramSource::CopyLine(int32_t n, std::string& out) const {
  EnterCriticalSection(&m_Lock);
  const char* line = GetLine(n);
  if (line != nullptr) out.assign(line);
  LeaveCriticalSection(&m_Lock);
  return line != nullptr;
}

bool SourceLineBatch::Add(const char* text, size_t length) {
  if (m_Used + length > kTextBytes || m_Count == kLines) {
    if (!Store()) return false;
    // A line longer than the whole run goes alone.
    if (length > kTextBytes) return m_Source.AddLine(text, length) == 1;
  }
  if (!m_Text) m_Text.reset(new (std::nothrow) char[kTextBytes]);
  if (!m_Text) return m_Source.AddLine(text, length) == 1;
  std::memcpy(m_Text.get() + m_Used, text, length);
  m_Used += length;
  m_Lengths[m_Count++] = static_cast<uint32_t>(length);
  return true;
}

bool SourceLineBatch::Store() {
  bool ok = m_Count == 0 || m_Source.AddLines(m_Text.get(), m_Lengths, m_Count) == 1;
  m_Used = 0;
  m_Count = 0;
  return ok;
}
