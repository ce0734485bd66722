// The program's frame around the controller: command line, machine root, single instance, stop
// signals.
#pragma once

#include "app/machine_root.h"
#include "app/options.h"
#include "platform/kernel/kernel.h"

namespace app {

class Frame {
 public:
  Frame() = default;
  // The stop signals' thread ends with the frame, the last of the program's objects.
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  // Parses the command line, takes the root's lock, prepares the root, maps the drives on it and
  // installs the stop signals. False when the program must end at once with *exitCode
  // (0 after --help, 1 for a second instance or an unusable root, 2 for a bad command line).
  bool Open(int argc, const char* const* argv, int* exitCode);
  // What a stop signal does (the controller's stop), on the signals' thread; set before Open.
  void SetStopHandler(void (*handler)()) { stopHandler_ = handler; }
  const Options& options() const { return options_; }

 private:
  Options options_;
  InstanceLock lock_;
  void (*stopHandler_)() = nullptr;
};

}  // namespace app
