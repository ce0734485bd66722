/*
 * Hands text lines from the server to the channel through one buffer, whose owner is given by
 * m_State: the server writes it in WANTED, the channel reads it in LINE_WAITING.
 */
#include "iso/DncMailbox.h"

#include <cstring>

void DncMailbox::Reset() {
  m_State = IDLE;
  m_End = 0;
  m_Line[0] = 0;
}

DncMailbox& DncMailbox::Open() {
  m_End = 0;
  m_Closed = 0;
  m_State = WANTED;
  return *this;
}

int32_t DncMailbox::GetLine(char* out, size_t size) {
  if (m_End.load()) return 1;
  if (m_State.load() != LINE_WAITING) return -1;
  if (size > 0) {
    size_t n = std::strlen(m_Line);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, m_Line, n);
    out[n] = 0;
  }
  m_State = WANTED;
  return 0;
}

DncMailbox& DncMailbox::Close() {
  m_Closed = 1;
  return *this;
}

void DncMailbox::PutLine(const char* line) {
  if (m_State.load() != WANTED) return;
  size_t n = std::strlen(line);
  if (n > static_cast<size_t>(LINE_CHARS)) n = LINE_CHARS;
  std::memcpy(m_Line, line, n);
  m_Line[n] = 0;
  // Set after the text is complete, because GetLine copies the buffer as soon as it sees this
  // state.
  m_State = LINE_WAITING;
}

void DncMailbox::Abort() { m_End = -1; }
