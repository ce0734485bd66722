/*
 * Holds the installed display in one atomic pointer and lends out a do-nothing object while it is
 * null, so callers always get a usable reference.
 */
#include "core/OperatorDisplay.h"

#include <atomic>

namespace {

OperatorDisplay g_NoDisplay;
std::atomic<OperatorDisplay*> g_Display{nullptr};

}  // namespace

OperatorDisplay& GetOperatorDisplay() {
  OperatorDisplay* d = g_Display.load(std::memory_order_acquire);
  return d ? *d : g_NoDisplay;
}

void InstallOperatorDisplay(OperatorDisplay* display) {
  g_Display.store(display, std::memory_order_release);
}
