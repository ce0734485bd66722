#include "app/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;
std::atomic<bool> g_ending{false};
void (*g_handler)() = nullptr;
int g_wake[2] = {-1, -1};  // the signal handler's byte to the watcher
std::thread g_watcher;

// A stop that does not end: the process ends without its clean-up.
constexpr int kStopLimitMs = 5000;

[[noreturn]] void EndOnTimeout() {
  const char text[] = "\ncnc: the stop did not end in time, ending now\n";
  ssize_t ignored = ::write(2, text, sizeof text - 1);
  (void)ignored;
  _exit(1);
}

// The handler only wakes the watcher; a second signal ends the process at once.
extern "C" void OnStopSignal(int signal) {
  if (g_stop) _exit(128 + signal);
  g_stop = 1;
  const char byte = 1;
  ssize_t ignored = ::write(g_wake[1], &byte, 1);
  (void)ignored;
}

// Waits for a byte (a signal's, or EndStopSignals'); false after `timeoutMs` (-1: none).
bool WaitForByte(int timeoutMs) {
  pollfd p{g_wake[0], POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    if (r > 0) {
      char byte;
      ssize_t ignored = ::read(g_wake[0], &byte, 1);
      (void)ignored;
      return true;
    }
    if (r == 0) return false;
    if (errno != EINTR) return true;
  }
}

// The first signal asks for the clean stop on this thread and starts its time limit.
void WatchSignals() {
  WaitForByte(-1);
  if (g_ending) return;
  if (g_handler) g_handler();
  if (!WaitForByte(kStopLimitMs) && !g_ending) EndOnTimeout();
}

}  // namespace

void InstallStopSignals(void (*handler)()) {
  if (g_watcher.joinable() || ::pipe2(g_wake, O_CLOEXEC) != 0) return;
  g_handler = handler;
  g_watcher = std::thread(WatchSignals);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void EndStopSignals() {
  if (!g_watcher.joinable()) return;
  g_ending = true;
  const char byte = 0;
  ssize_t ignored = ::write(g_wake[1], &byte, 1);
  (void)ignored;
  g_watcher.join();
}

bool StopRequested() { return g_stop != 0; }

}  // namespace app
