// The machine root: created and, when empty, filled from the shipped data; one program at a time.
#pragma once

#include <string>

namespace app {

// The shipped data folder: $CNC_DATA, else the folder fixed at build time.
std::string DataDir();

// Creates the root with its drive C: and, when the root holds nothing yet, copies the data
// folder's contents into it (a missing data folder leaves the root empty). False with a message.
bool PrepareMachineRoot(const std::string& root, const std::string& dataDir, std::string* error);

// The lock file in the root; the drives never show it.
constexpr const char* kLockFileName = ".cnc.lock";

// Holds an exclusive lock on the root's lock file for its lifetime, so that a second program
// on the same root (a second writer of the parameter files) is refused.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();
  // Creates the root when missing and takes the lock; false with a message when another
  // program holds it or the root cannot be made.
  bool Acquire(const std::string& root, std::string* error);

 private:
  int fd_ = -1;
};

}  // namespace app
