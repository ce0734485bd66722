// DNC drip feed: the lines of a DNC-fed program arrive one at a time through the channel's
// mailbox; while none waits the channel executes a placeholder block that does nothing.
#include <cstring>

#include "iso/IsoChannel.h"

namespace {

const char kWaitBlock[] = "N0 (DNC-WAIT)";

}  // namespace

int32_t IsoChannel::OpenDncTransfer() {
  m_Dnc.Open();
  return 1;
}

// The next line, the placeholder block while none has arrived, or null when the transfer ended.
char* IsoChannel::ReadDncLine(char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return nullptr;
  int32_t r = m_Dnc.GetLine(buffer, static_cast<size_t>(size));
  if (r == 1) return nullptr;
  if (r == -1) {
    size_t n = std::strlen(kWaitBlock);
    if (n > static_cast<size_t>(size) - 1) n = static_cast<size_t>(size) - 1;
    std::memcpy(buffer, kWaitBlock, n);
    buffer[n] = 0;
  }
  return buffer;
}

DncMailbox& IsoChannel::CloseDncTransfer() { return m_Dnc.Close(); }

int32_t IsoChannel::ReadNextDncLine() {
  char line[LINE_CHARS + 2];
  if (ReadDncLine(line, sizeof line) == nullptr) {
    Abort();
    return 8;
  }
  m_DncPlaceholder = std::strncmp(line, "N0 (DNC", 7) == 0;
  line[std::strcspn(line, "\r\n")] = 0;
  return CompileStreamedLine(line, true);
}
