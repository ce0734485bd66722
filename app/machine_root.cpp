#include "app/machine_root.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/kernel/files.h"

namespace fs = std::filesystem;

namespace app {
namespace {

bool IsEmptyRoot(const fs::path& root) {
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (entry.path().filename() != kLockFileName) return false;
  }
  return true;
}

// A file that holds passwords is created its owner's alone before a byte is in it.
void CopySecretFile(const fs::path& from, const fs::path& to) {
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    if (errno == EEXIST) return;
    throw fs::filesystem_error("cannot create", to, std::error_code(errno, std::generic_category()));
  }
  std::ifstream in(from, std::ios::binary);
  char buffer[65536];
  bool ok = bool(in);
  while (ok && in.read(buffer, sizeof buffer).gcount() > 0) {
    const auto n = static_cast<size_t>(in.gcount());
    ok = ::write(out, buffer, n) == static_cast<ssize_t>(n);
  }
  const int error = errno;
  ok = ::close(out) == 0 && ok && !in.bad();
  if (!ok) throw fs::filesystem_error("cannot copy", from, to, std::error_code(error, std::generic_category()));
}

// A folder of the data copied into the root, what is there already kept.
void CopyTree(const fs::path& from, const fs::path& to) {
  if (!fs::is_directory(from)) {
    if (krn::IsSecretFileName(to.filename().c_str()))
      CopySecretFile(from, to);
    else
      fs::copy(from, to, fs::copy_options::skip_existing);
    return;
  }
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from))
    CopyTree(entry.path(), to / entry.path().filename());
}

// Copies the data folder's drive folders (one letter: C, D, ...) and the simulated machine's
// files into the root; the folder's README and the program's own tables (texts) stay behind.
void CopyData(const fs::path& data, const fs::path& root) {
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name == "README.md" || name == "texts") continue;
    CopyTree(entry.path(), root / entry.path().filename());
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
