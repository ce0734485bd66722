#include "app/machine_root.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace app {
namespace {

bool IsEmptyRoot(const fs::path& root) {
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (entry.path().filename() != kLockFileName) return false;
  }
  return true;
}

// Copies the data folder's drive folders (one letter: C, D, ...) and the simulated machine's
// files into the root; the folder's README and the program's own tables (texts) stay behind.
void CopyData(const fs::path& data, const fs::path& root) {
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name == "README.md" || name == "texts") continue;
    fs::copy(entry.path(), root / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::skip_existing);
  }
}

}  // namespace

std::string DataDir() {
  const char* env = std::getenv("CNC_DATA");
  if (env && *env) return env;
#ifdef CNC_DATA_DIR
  return CNC_DATA_DIR;
#else
  return "data";
#endif
}

bool PrepareMachineRoot(const std::string& root, const std::string& dataDir, std::string* error) {
  std::error_code failure;
  fs::create_directories(root, failure);
  if (failure || !fs::is_directory(root)) {
    *error = "cannot create the machine root " + root;
    return false;
  }
  try {
    if (IsEmptyRoot(root) && fs::is_directory(dataDir)) CopyData(dataDir, root);
    fs::create_directories(fs::path(root) / "C");
  } catch (const fs::filesystem_error& e) {
    *error = std::string("cannot fill the machine root: ") + e.what();
    return false;
  }
  return true;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool InstanceLock::Acquire(const std::string& root, std::string* error) {
  std::error_code failure;
  fs::create_directories(root, failure);
  std::string path = (fs::path(root) / kLockFileName).string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    *error = "another cnc is already running on the machine root " + root +
             " (it holds " + path + "); stop it first";
    return false;
  }
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.data(), pid.size()) < 0) {
    // The pid is for people only; the lock is what counts.
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

}  // namespace app
