#include "app/stop_signals.h"

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;
void (*g_handler)() = nullptr;

extern "C" void OnStopSignal(int) {
  g_stop = 1;
  if (g_handler) g_handler();
}

}  // namespace

void InstallStopSignals(void (*handler)()) {
  g_handler = handler;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return g_stop != 0; }

void RequestStop() { g_stop = 1; }

}  // namespace app
