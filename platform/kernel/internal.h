// Shared state of the kernel layer's source files. Not part of the layer's interface.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

#include "platform/kernel/kernel.h"

namespace krn::detail {

// ---- Handle table (threads and find searches share one numbering) ------------------------------
// Each object says its kind, so that a handle's use checks it with a compare rather than a
// walk of the type information (the real-time path resumes and suspends by handle each cycle).
enum class ObjectKind : uint8_t { kThread, kEvent, kFindSearch };
struct Object {
  explicit Object(ObjectKind k) : kind(k) {}
  virtual ~Object() = default;
  const ObjectKind kind;
};
HANDLE AddObject(std::shared_ptr<Object> object);
std::shared_ptr<Object> FindObject(HANDLE handle);
// The object of kind T (T::kKind) that the handle names, or null.
template <class T>
std::shared_ptr<T> As(std::shared_ptr<Object> object) {
  if (!object || object->kind != T::kKind) return nullptr;
  return std::static_pointer_cast<T>(std::move(object));
}
// Removes the handle from the table; returns the object it named (null when none).
std::shared_ptr<Object> RemoveObject(HANDLE handle);

void SetLastError(DWORD error);

// ---- Kernel objects' lock and the clock waits ---------------------------------------------------
// g_kernelMutex guards every thread record and the manual clock's waiter list.
extern std::mutex g_kernelMutex;
// Wakes the threads that wait on the manual clock (call with g_kernelMutex held).
void WakeClockWaitersLocked();
// Wakes every waiting thread so that it re-reads the clock (mode change at Start/Shutdown).
void WakeAllWaiters();
// Stops threads whose handles were closed after they ended (joins them, frees their stacks).
void ReapThreads();
// Threads resumed inside an interrupt (a handler's frame, or a dispatch with interrupts off)
// run when it returns, as on the processor: a resumed thread woken at once would only wait for
// the scheduler lock the handler still holds. Nested; the outermost end wakes them.
void BeginDeferredWakes();
void EndDeferredWakes();
// The machine's host core (real clock): chosen by Start, taken by the tick thread and the
// threads kept on it (KeepOnMachineCore); with the manual clock every thread stays free.
void ChooseMachineCore(bool realClock);
void PinToMachineCore(pthread_t thread);

// ---- Clock -------------------------------------------------------------------------------------
// Host monotonic time in microseconds (CLOCK_MONOTONIC).
int64_t MonotonicUs();

// ---- Scheduler lock ----------------------------------------------------------------------------
// Hooks of the tick are read and changed under the scheduler lock.
struct TickHookSlot {
  EventHook hook = nullptr;
  void* context = nullptr;
};
TickHookSlot& TickHook();
void ClearEventHooks();

// ---- Tick work shared by the tick thread and the manual clock ------------------------------------
// Runs one tick: counts it, calls the tick hook under the scheduler lock, counts it done and
// wakes the threads waiting for it.
void RunTick(int64_t deadlineUs, int64_t durationUs);
// Ticks whose hook has returned since Start.
uint64_t TicksDone();
// Wakes the threads in WaitForTicks whose tick has come (any thread; takes g_kernelMutex only
// when one waits).
void WakeTickWaiters();
// The storage watch of the real-clock mode: fires NotifyStorage when <root>/D comes or goes.
void PollStorage();
void ResetStorageWatch();

// ---- Drives ------------------------------------------------------------------------------------
// A copy of the machine root, safe to read from any thread.
std::string RootCopy();
// A machine path resolved on the host.
struct MachinePath {
  char drive = 'C';
  std::string driveDir;  // <root>/<letter>
  std::string host;      // the whole path on the host
  int depth = 0;         // components below the drive's folder
};
// False when the path is refused (no root, unknown drive, ".." above the drive, a link out).
// A host path is checked now and used later: file operations use OpenPath instead.
bool ResolvePath(const char* path, MachinePath* out);

// A machine path opened folder by folder from its drive's folder without following a link out
// of the drive (each folder opened with O_NOFOLLOW; a link inside the drive is read and walked
// as its target). What remains is the last component: a name in an open folder, used with the
// *at calls, so no folder can be swapped for a link between the check and the use.
class OpenedPath {
 public:
  OpenedPath() = default;
  ~OpenedPath();
  OpenedPath(const OpenedPath&) = delete;
  OpenedPath& operator=(const OpenedPath&) = delete;
  int parent = -1;   // the folder that holds the last component
  std::string name;  // the last component as it exists (any case), or as written; "." for a drive
  char drive = 'C';
  bool driveRoot = false;  // the path names the drive's folder itself
};
// followLast: a last component that is a link inside the drive is walked to its target; without
// it the link itself is named. False (errno set, ENOENT when refused) when the path is refused or
// a folder on the way does not exist.
bool OpenPath(const char* path, bool followLast, OpenedPath* out);
// open(2) of a machine path with links out of the drive refused; -1 with errno. On a drive
// whose free space is overridden to 0 a file opened only for writing takes every write as a
// full disk would (ENOSPC).
int OpenHostFile(const char* path, int flags, mode_t mode);
// A secret file (krn::IsSecretFileName) open as fd, or about to take the secret name: its mode
// narrowed to its owner's bits when others may read it (a counted change, made only then).
void KeepOwnerOnly(int fd);
// Called before each operation that changes a drive (see krn::InjectFileFault): false, with
// errno EIO, when an injected fault refuses it.
bool AllowFileChange();
// False while tests have the flushes to the disk turned off (krn::SetDiskFlush).
bool DiskFlushOn();
// Writes every byte (a write cut short goes on where it stopped), each write a counted change.
bool WriteAll(int fd, const char* data, size_t size);
// Open flags that may change a file (writing, creating, truncating).
inline bool ChangesFile(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}
// Attributes from the host: directory, hidden (name starts with "."), read-only (no write bit).
DWORD AttributesOf(const std::string& name, const struct stat& info);
// Name matching of find-first: '*' and '?' without regard to case; "x.*" also matches "x".
bool MatchFileName(const std::string& pattern, const std::string& name);

}  // namespace krn::detail
