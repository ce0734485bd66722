/*
 * Brings the program up step by step, stopping at the first failure with a message and an exit
 * code, and ends the stop signals on destruction.
 */
#include "app/frame.h"

#include <cstdio>
#include <cstdlib>

#include "app/stop_signals.h"
#include "platform/kernel/files.h"

namespace app {

Frame::~Frame() { EndStopSignals(); }

bool Frame::Open(int argc, const char* const* argv, int* exitCode) {
  std::string error;
  if (!ParseOptions(argc, argv, std::getenv("CNC_ROOT"), &options_, &error)) {
    std::fprintf(stderr, "cnc: %s\n%s", error.c_str(), Usage());
    *exitCode = 2;
    return false;
  }
  if (options_.help) {
    std::fputs(Usage(), stdout);
    *exitCode = 0;
    return false;
  }
  // The lock comes first: if it is refused, || skips the preparation, so a second instance copies
  // nothing into a root in use.
  if (!lock_.Acquire(options_.root, &error) ||
      !PrepareMachineRoot(options_.root, DataDir(), &error)) {
    std::fprintf(stderr, "cnc: %s\n", error.c_str());
    *exitCode = 1;
    return false;
  }
  krn::SetRoot(options_.root);
  InstallStopSignals(stopHandler_);
  return true;
}

}  // namespace app
