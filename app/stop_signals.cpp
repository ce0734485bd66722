#include "app/stop_signals.h"

#include <unistd.h>

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;
void (*g_handler)() = nullptr;

// A stop that does not end: the process ends without its clean-up.
constexpr unsigned kStopLimitSeconds = 5;

extern "C" void OnStopTimeout(int) {
  const char text[] = "\ncnc: the stop did not end in time, ending now\n";
  ssize_t ignored = ::write(2, text, sizeof text - 1);
  (void)ignored;
  _exit(1);
}

// The first signal asks for the clean stop and arms its time limit; a second one ends the
// process at once.
extern "C" void OnStopSignal(int signal) {
  if (g_stop) _exit(128 + signal);
  g_stop = 1;
  if (g_handler) g_handler();
  alarm(kStopLimitSeconds);
}

}  // namespace

void InstallStopSignals(void (*handler)()) {
  g_handler = handler;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  struct sigaction timeout {};
  timeout.sa_handler = OnStopTimeout;
  sigemptyset(&timeout.sa_mask);
  sigaction(SIGALRM, &timeout, nullptr);
}

bool StopRequested() { return g_stop != 0; }

void RequestStop() { g_stop = 1; }

}  // namespace app
