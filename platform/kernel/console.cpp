// The kernel console: standard output, or a test's sink.
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/kernel/kernel.h"

namespace krn {
namespace {

// Formats a message printf-style and delivers it, under one mutex, to the installed sink or else
// to stdout. Formatting is done before the lock is taken, so threads wait for each other only
// during delivery.
struct ConsoleState {
  std::mutex mutex;
  ConsoleSink sink = nullptr;
  void* context = nullptr;
};

ConsoleState& State() {
  static ConsoleState* state = new ConsoleState();
  return *state;
}

}  // namespace

int Console(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) return length;
  std::vector<char> large;
  const char* text = small;
  // The returned length excludes the terminator: 511 characters fit in small, 512 are formatted
  // again into 513 bytes.
  if (static_cast<size_t>(length) >= sizeof small) {
    large.resize(static_cast<size_t>(length) + 1);
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    text = large.data();
  }
  ConsoleState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.sink) {
    // Runs with the mutex held, so a sink must not call Console or SetConsoleSink.
    s.sink(text, s.context);
  } else {
    std::fwrite(text, 1, static_cast<size_t>(length), stdout);
    std::fflush(stdout);
  }
  return length;
}

void SetConsoleSink(ConsoleSink sink, void* context) {
  ConsoleState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = sink;
  s.context = context;
}

}  // namespace krn
