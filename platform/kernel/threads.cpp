// Threads on pthreads with layer-allocated stacks, suspend and resume, waits and Sleep on the
// kernel clock, and critical sections.
#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/kernel/internal.h"

namespace krn::detail {

std::mutex g_kernelMutex;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackFloor = 2 * MIN_THREAD_STACK;  // AddressSanitizer's frames are larger
#else
constexpr size_t kStackFloor = MIN_THREAD_STACK;
#endif

// Everything but `suspendCount` is guarded by g_kernelMutex; the count is also read without it
// on the fast path of a critical section.
struct ThreadRecord : Object, std::enable_shared_from_this<ThreadRecord> {
  static constexpr ObjectKind kKind = ObjectKind::kThread;
  ThreadRecord() : Object(kKind) {}
  HANDLE handle = 0;  // its number in the handle table, 0 once closed
  DWORD id = 0;
  std::string name;
  int priority = 0;
  std::atomic<DWORD> suspendCount{0};
  bool parked = false;  // stopped in its suspend (g_kernelMutex held)
  bool machineCore = false;  // kept on the machine's core (KeepOnMachineCore)
  bool ended = false;
  bool resultSet = false;
  DWORD result = 0;
  int64_t deadlineUs = -1;  // while in a wait with a time-out
  uint64_t tickTarget = 0;  // while in WaitForTicks: the done-tick count it waits for
  // The done-tick count when the thread last left WaitForTicks: what it read since then comes
  // from that tick or later.
  uint64_t pollFromTick = 0;
  bool inTickWait = false;
  std::condition_variable wake;  // this thread's waits
  std::vector<ThreadRecord*> endWaiters;
  bool adopted = false;  // a host thread the layer did not start
  pthread_t pthread{};
  bool hostNamed = false;  // pthread is set: the host thread can be named
  void* mapping = nullptr;
  size_t mappingSize = 0;
  uintptr_t stackBase = 0;
  uint32_t stackSize = 0;
  ThreadStart start = nullptr;
  void* arg = nullptr;
};

struct Registry {
  std::vector<std::shared_ptr<ThreadRecord>> layerThreads;  // started and not yet reaped
  std::vector<ThreadRecord*> waiting;                       // threads inside a kernel wait
  std::vector<ThreadRecord*> tickWaiters;                   // threads inside WaitForTicks
  std::atomic<int> tickWaiterCount{0};
  // The earliest done-tick count a waiter waits for (none: the largest value), read by the tick
  // without g_kernelMutex: the tick raises the done count and then reads this, a waiter lowers
  // this and then reads the done count (both sequentially consistent), so one of the two always
  // sees the other. Most ticks wake nobody and take no lock.
  std::atomic<uint64_t> nextTickTarget{UINT64_MAX};
  std::condition_variable waitersChanged;
  std::atomic<DWORD> nextId{1};
};

// An event: its state and waiters are guarded by g_kernelMutex.
struct EventRecord : Object {
  static constexpr ObjectKind kKind = ObjectKind::kEvent;
  EventRecord() : Object(kKind) {}
  bool manualReset = false;
  bool set = false;
  std::string name;
  std::vector<ThreadRecord*> waiters;
};

Registry& Reg() {
  static Registry* registry = new Registry();  // never destroyed: threads may outlive main
  return *registry;
}

void MarkEnded(ThreadRecord* rec, DWORD defaultResult) {
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  rec->ended = true;
  if (!rec->resultSet) rec->result = defaultResult;
  for (ThreadRecord* waiter : rec->endWaiters) waiter->wake.notify_all();
  Reg().waitersChanged.notify_all();  // WaitForOtherThreads
}

// The host's thread name holds 15 characters.
void NameHostThread(pthread_t thread, const char* name) {
  char shortName[16];
  std::snprintf(shortName, sizeof shortName, "%s", name);
  pthread_setname_np(thread, shortName);
}

// The calling thread's record; host threads get one (and a handle) on first use.
struct SelfSlot {
  std::shared_ptr<ThreadRecord> rec;
  ~SelfSlot() {
    if (rec && rec->adopted) MarkEnded(rec.get(), 0);
  }
};
thread_local SelfSlot t_self;

ThreadRecord* Self() {
  if (!t_self.rec) {
    auto rec = std::make_shared<ThreadRecord>();
    rec->adopted = true;
    rec->pthread = pthread_self();
    rec->hostNamed = true;
    rec->id = Reg().nextId++;
    rec->handle = AddObject(rec);
    t_self.rec = rec;
  }
  return t_self.rec.get();
}

std::shared_ptr<ThreadRecord> FindThread(HANDLE handle) {
  auto rec = As<ThreadRecord>(FindObject(handle));
  if (!rec) SetLastError(ERROR_INVALID_HANDLE);
  return rec;
}

std::shared_ptr<EventRecord> FindEvent(HANDLE handle) {
  auto rec = As<EventRecord>(FindObject(handle));
  if (!rec) SetLastError(ERROR_INVALID_HANDLE);
  return rec;
}

// A set event lets the waiter through; an auto-reset one is cleared by it (g_kernelMutex held).
bool TakeEvent(EventRecord& event) {
  if (!event.set) return false;
  if (!event.manualReset) event.set = false;
  return true;
}

void RemoveWaiter(std::vector<ThreadRecord*>& list, ThreadRecord* self) {
  auto it = std::find(list.begin(), list.end(), self);
  if (it != list.end()) list.erase(it);
}

// A pending suspend takes effect here: the thread waits until it is resumed.
void StopWhileSuspended(std::unique_lock<std::mutex>& lock, ThreadRecord* self) {
  if (self->suspendCount.load() == 0) return;
  self->parked = true;
  Reg().waitersChanged.notify_all();
  while (self->suspendCount.load() > 0) self->wake.wait(lock);
  self->parked = false;
}

// The program's stop request: set once by RequestStop, read by the stop-aware waits under
// g_kernelMutex (RequestStop wakes them under it, after setting it).
std::atomic<bool> g_stopRequested{false};

enum class WaitEnd { kDone, kTimeout, kStopped };

// Waits on the kernel clock until `done` holds, the deadline passes or, for a stop-aware wait,
// the stop is requested; deadlineUs < 0 waits without limit.
template <class Done>
WaitEnd KernelWait(std::unique_lock<std::mutex>& lock, ThreadRecord* self, int64_t deadlineUs,
                   bool stopAware, Done done) {
  Registry& reg = Reg();
  self->deadlineUs = deadlineUs;
  reg.waiting.push_back(self);
  if (deadlineUs >= 0) reg.waitersChanged.notify_all();
  WaitEnd result = WaitEnd::kTimeout;
  while (true) {
    if (done()) {
      result = WaitEnd::kDone;
      break;
    }
    if (stopAware && g_stopRequested.load()) {
      result = WaitEnd::kStopped;
      break;
    }
    if (deadlineUs >= 0 && krn::NowUs() >= deadlineUs) break;
    if (deadlineUs < 0 || krn::IsManualClock()) {
      self->wake.wait(lock);
    } else {
      self->wake.wait_until(lock, krn::SteadyTimeOf(deadlineUs));
    }
  }
  reg.waiting.erase(std::find(reg.waiting.begin(), reg.waiting.end(), self));
  self->deadlineUs = -1;
  return result;
}

void FillStack(void* base, size_t size) {
  auto* p = static_cast<char*>(base);
  for (size_t i = 0; i + 4 <= size; i += 4) std::memcpy(p + i, STACK_FILL, 4);
}

void* Trampoline(void* arg) {
  auto* holder = static_cast<std::shared_ptr<ThreadRecord>*>(arg);
  std::shared_ptr<ThreadRecord> rec = *holder;
  delete holder;
  t_self.rec = rec;
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    NameHostThread(pthread_self(), rec->name.empty() ? "krn thread" : rec->name.c_str());
  }
  // Runs on a normal return and on _endthreadex's unwind alike.
  struct EndGuard {
    ThreadRecord* rec;
    ~EndGuard() { MarkEnded(rec, 0); }
  } guard{rec.get()};
  {
    std::unique_lock<std::mutex> lock(g_kernelMutex);
    StopWhileSuspended(lock, rec.get());
  }
  unsigned result = rec->start(rec->arg);
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  if (!rec->resultSet) {
    rec->result = result;
    rec->resultSet = true;
  }
  return nullptr;
}

bool AllocateStack(ThreadRecord* rec, unsigned request) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t size = std::max<size_t>(kStackFloor, request);
  size = (size + page - 1) / page * page;
  size_t total = size + page;  // one guard page below the stack
  void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return false;
  mprotect(mapping, page, PROT_NONE);
  rec->mapping = mapping;
  rec->mappingSize = total;
  rec->stackBase = reinterpret_cast<uintptr_t>(mapping) + page;
  rec->stackSize = static_cast<uint32_t>(size);
  FillStack(reinterpret_cast<void*>(rec->stackBase), size);
  return true;
}

bool Launch(const std::shared_ptr<ThreadRecord>& rec) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, reinterpret_cast<void*>(rec->stackBase), rec->stackSize);
  auto* holder = new std::shared_ptr<ThreadRecord>(rec);
  int rc = pthread_create(&rec->pthread, &attr, Trampoline, holder);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete holder;
    return false;
  }
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  rec->hostNamed = true;
  return true;
}

std::atomic<krn::ThreadCreateFilter> g_createFilter{nullptr};

HANDLE CreateThreadRecord(const char* name, int priority, unsigned stackSize, ThreadStart start,
                          void* arg, bool suspended, unsigned* threadId) {
  ReapThreads();
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  krn::ThreadCreateFilter filter = g_createFilter.load();
  if (filter && !filter(arg)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto rec = std::make_shared<ThreadRecord>();
  rec->name = name ? name : "";
  rec->priority = priority;
  rec->start = start;
  rec->arg = arg;
  rec->id = Reg().nextId++;
  rec->suspendCount = suspended ? 1 : 0;
  if (!AllocateStack(rec.get(), stackSize)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  HANDLE handle = AddObject(rec);
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    rec->handle = handle;
  }
  if (handle == 0 || !Launch(rec)) {
    if (handle) RemoveObject(handle);
    munmap(rec->mapping, rec->mappingSize);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    Reg().layerThreads.push_back(rec);
  }
  if (threadId) *threadId = rec->id;
  return handle;
}

}  // namespace

void WakeClockWaitersLocked() {
  int64_t now = krn::NowUs();
  for (ThreadRecord* rec : Reg().waiting) {
    if (rec->deadlineUs >= 0 && rec->deadlineUs <= now) rec->wake.notify_all();
  }
}

void WakeAllWaiters() {
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  for (ThreadRecord* rec : Reg().waiting) rec->wake.notify_all();
  for (ThreadRecord* rec : Reg().tickWaiters) rec->wake.notify_all();
}

namespace {

// Threads to wake once g_kernelMutex is left: a thread woken while the lock is held wakes only
// to wait for it, and sleeps and wakes a second time. The records are held, so that a waiter
// that leaves its wait (a time-out) and ends meanwhile is not notified freed. The list lives on
// the waker's stack (the tick and the real-time cycle allocate nothing); waiters beyond its room
// are woken at once, under the lock.
class WakeList {
 public:
  void Note(ThreadRecord* rec) {
    if (m_Count < kRoom)
      m_Records[m_Count++] = rec->shared_from_this();
    else
      rec->wake.notify_all();
  }
  void WakeAll() {
    for (int i = 0; i < m_Count; ++i) m_Records[i]->wake.notify_all();
  }

 private:
  static constexpr int kRoom = 16;
  std::shared_ptr<ThreadRecord> m_Records[kRoom];
  int m_Count = 0;
};

}  // namespace

void WakeTickWaiters() {
  Registry& reg = Reg();
  uint64_t done = TicksDone();
  if (done < reg.nextTickTarget.load()) return;
  WakeList woken;
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    for (ThreadRecord* rec : reg.tickWaiters)
      if (rec->tickTarget <= done) woken.Note(rec);
  }
  woken.WakeAll();
}

namespace {

thread_local int t_deferDepth = 0;
thread_local std::vector<std::shared_ptr<ThreadRecord>> t_deferredWakes;

}  // namespace

void BeginDeferredWakes() { ++t_deferDepth; }

void EndDeferredWakes() {
  if (t_deferDepth == 0 || --t_deferDepth > 0) return;
  for (auto& rec : t_deferredWakes) rec->wake.notify_all();
  t_deferredWakes.clear();
}

// The resumed thread's wake: now, or at the end of the interrupt it was resumed in.
void WakeResumed(const std::shared_ptr<ThreadRecord>& rec) {
  if (t_deferDepth > 0)
    t_deferredWakes.push_back(rec);
  else
    rec->wake.notify_all();
}

// A wake of a thread on an idle core costs an interprocessor interrupt and the core's return
// from idle, in a virtual machine more than the woken thread's work: the tick wakes the real-time
// cycle every period and the PLC and channels every few. Sharing one core, the wakes stay on it.
namespace {
std::atomic<int> g_machineCore{-1};
}

void PinToMachineCore(pthread_t thread) {
  const int core = g_machineCore.load();
  if (core < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  pthread_setaffinity_np(thread, sizeof one, &one);
}

// The core the starting thread runs on, when it may run on others too; the threads already
// kept on the machine's core move to it.
void ChooseMachineCore(bool realClock) {
  g_machineCore = -1;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (!realClock || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
    return;
  int core = sched_getcpu();
  if (core < 0 || core >= CPU_SETSIZE || !CPU_ISSET(core, &allowed))
    for (core = 0; core < CPU_SETSIZE && !CPU_ISSET(core, &allowed); ++core) {
    }
  g_machineCore = core;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  for (const auto& rec : Reg().layerThreads)
    if (rec->machineCore && !rec->ended && rec->hostNamed) PinToMachineCore(rec->pthread);
}

void ReapThreads() {
  std::vector<std::shared_ptr<ThreadRecord>> done;
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    auto& all = Reg().layerThreads;
    for (auto it = all.begin(); it != all.end();) {
      if ((*it)->ended && (*it)->handle == 0 && (*it).get() != t_self.rec.get()) {
        done.push_back(std::move(*it));
        it = all.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& rec : done) {
    pthread_join(rec->pthread, nullptr);
    munmap(rec->mapping, rec->mappingSize);
  }
}

}  // namespace krn::detail

using krn::detail::FindThread;
using krn::detail::g_kernelMutex;
using krn::detail::Self;
using krn::detail::ThreadRecord;

void krn::SetThreadCreateFilter(ThreadCreateFilter filter) {
  krn::detail::g_createFilter.store(filter);
}

HANDLE _beginthreadex(void* security, unsigned stack_size, ThreadStart start, void* arg,
                      unsigned initflag, unsigned* thread_id) {
  return krn::detail::CreateThreadRecord("", 0, stack_size, start, arg,
                                         (initflag & CREATE_SUSPENDED) != 0, thread_id);
}

void _endthreadex(unsigned result) {
  ThreadRecord* self = Self();
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    self->result = result;
    self->resultSet = true;
  }
  pthread_exit(nullptr);  // unwinds the stack: destructors run
}

DWORD ResumeThread(HANDLE thread) {
  auto rec = FindThread(thread);
  if (!rec) return 0xFFFFFFFFu;
  DWORD previous;
  bool resumed;
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    previous = rec->suspendCount.load();
    resumed = previous > 0 && --rec->suspendCount == 0;
  }
  // Woken after the lock is left, so that the thread takes the lock at once rather than wake
  // only to wait for it (the field-bus driver thread is resumed once per network cycle).
  if (resumed) krn::detail::WakeResumed(rec);
  return previous;
}

DWORD SuspendThread(HANDLE thread) {
  auto rec = FindThread(thread);
  if (!rec) return 0xFFFFFFFFu;
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  DWORD previous = rec->suspendCount++;
  if (rec.get() == krn::detail::t_self.rec.get()) krn::detail::StopWhileSuspended(lock, rec.get());
  return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto rec = FindThread(thread);
  if (!rec) return FALSE;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  rec->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  auto rec = FindThread(thread);
  if (!rec) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  return rec->priority;
}

HANDLE GetCurrentThread() {
  ThreadRecord* self = Self();
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  if (self->handle == 0) {  // its handle was closed: issue a new one
    lock.unlock();
    HANDLE handle = krn::detail::AddObject(krn::detail::t_self.rec);
    lock.lock();
    self->handle = handle;
  }
  return self->handle;
}

DWORD GetCurrentThreadId() { return Self()->id; }

namespace {

using krn::detail::WaitEnd;

DWORD ResultOf(WaitEnd end) {
  switch (end) {
    case WaitEnd::kDone: return WAIT_OBJECT_0;
    case WaitEnd::kStopped: return krn::WAIT_STOPPED;
    default: return WAIT_TIMEOUT;
  }
}

bool StopSeen(bool stopAware) { return stopAware && krn::detail::g_stopRequested.load(); }

DWORD WaitForEvent(const std::shared_ptr<krn::detail::EventRecord>& event, DWORD timeout_ms,
                   bool stopAware) {
  ThreadRecord* self = Self();
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  krn::detail::StopWhileSuspended(lock, self);
  if (krn::detail::TakeEvent(*event)) return WAIT_OBJECT_0;
  if (StopSeen(stopAware)) return krn::WAIT_STOPPED;
  if (timeout_ms == 0) return WAIT_TIMEOUT;
  int64_t deadline = timeout_ms == INFINITE ? -1 : krn::NowUs() + int64_t{timeout_ms} * 1000;
  event->waiters.push_back(self);
  WaitEnd end = krn::detail::KernelWait(lock, self, deadline, stopAware,
                                        [&] { return krn::detail::TakeEvent(*event); });
  krn::detail::RemoveWaiter(event->waiters, self);
  krn::detail::StopWhileSuspended(lock, self);
  return ResultOf(end);
}

DWORD WaitForObject(HANDLE object, DWORD timeout_ms, bool stopAware) {
  std::shared_ptr<krn::detail::Object> found = krn::detail::FindObject(object);
  if (auto event = krn::detail::As<krn::detail::EventRecord>(found))
    return WaitForEvent(event, timeout_ms, stopAware);
  auto rec = krn::detail::As<ThreadRecord>(found);
  if (!rec) {
    krn::detail::SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  ThreadRecord* self = Self();
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  krn::detail::StopWhileSuspended(lock, self);
  if (rec->ended) return WAIT_OBJECT_0;
  if (StopSeen(stopAware)) return krn::WAIT_STOPPED;
  if (timeout_ms == 0) return WAIT_TIMEOUT;
  int64_t deadline = timeout_ms == INFINITE ? -1 : krn::NowUs() + int64_t{timeout_ms} * 1000;
  rec->endWaiters.push_back(self);
  WaitEnd end = krn::detail::KernelWait(lock, self, deadline, stopAware, [&] { return rec->ended; });
  auto& waiters = rec->endWaiters;
  waiters.erase(std::find(waiters.begin(), waiters.end(), self));
  krn::detail::StopWhileSuspended(lock, self);
  return ResultOf(end);
}

}  // namespace

DWORD WaitForSingleObject(HANDLE object, DWORD timeout_ms) {
  return WaitForObject(object, timeout_ms, false);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code) {
  auto rec = FindThread(thread);
  if (!rec || !exit_code) return FALSE;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  *exit_code = rec->ended ? rec->result : STILL_ACTIVE;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  auto removed = krn::detail::RemoveObject(object);
  if (!removed) {
    krn::detail::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (auto rec = krn::detail::As<ThreadRecord>(removed)) {
    {
      std::lock_guard<std::mutex> lock(g_kernelMutex);
      if (rec->handle == object) rec->handle = 0;
    }
    krn::detail::ReapThreads();
  }
  return TRUE;
}

namespace {

// False when the stop request ended a stop-aware sleep.
bool SleepFor(DWORD ms, bool stopAware) {
  ThreadRecord* self = Self();
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  krn::detail::StopWhileSuspended(lock, self);
  if (StopSeen(stopAware)) return false;
  int64_t deadline = ms == INFINITE ? -1 : krn::NowUs() + int64_t{ms} * 1000;
  WaitEnd end = krn::detail::KernelWait(lock, self, deadline, stopAware, [] { return false; });
  krn::detail::StopWhileSuspended(lock, self);
  return end != WaitEnd::kStopped;
}

}  // namespace

void Sleep(DWORD ms) {
  if (ms == 0) {
    if (krn::detail::t_self.rec && krn::detail::t_self.rec->suspendCount.load() > 0) {
      std::unique_lock<std::mutex> lock(g_kernelMutex);
      krn::detail::StopWhileSuspended(lock, krn::detail::t_self.rec.get());
    }
    sched_yield();
    return;
  }
  SleepFor(ms, false);
}

// ---- Events ------------------------------------------------------------------------------------

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char* name) {
  auto event = std::make_shared<krn::detail::EventRecord>();
  event->manualReset = manualReset != FALSE;
  event->set = initialState != FALSE;
  event->name = name ? name : "";
  HANDLE handle = krn::detail::AddObject(event);
  if (handle == 0) krn::detail::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

BOOL SetEvent(HANDLE handle) {
  auto event = krn::detail::FindEvent(handle);
  if (!event) return FALSE;
  krn::detail::WakeList woken;
  {
    std::lock_guard<std::mutex> lock(g_kernelMutex);
    event->set = true;
    for (ThreadRecord* waiter : event->waiters) woken.Note(waiter);
  }
  woken.WakeAll();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = krn::detail::FindEvent(handle);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  event->set = false;
  return TRUE;
}

namespace krn {

namespace {

DWORD TickWait(uint32_t ticks, HANDLE event, bool stopAware) {
  std::shared_ptr<detail::EventRecord> ev;
  if (event != 0 && !(ev = detail::FindEvent(event))) return WAIT_FAILED;
  if (ticks == 0) ticks = 1;
  // The manual clock's poller looks again after a tenth of the host time: a test that moves the
  // clock in step with it keeps its pace.
  int64_t boundUs = int64_t{ticks} * GetTimerPeriod() * (IsManualClock() ? 100 : 1000);
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(boundUs);
  detail::Registry& reg = detail::Reg();
  ThreadRecord* self = Self();
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  detail::StopWhileSuspended(lock, self);
  reg.tickWaiters.push_back(self);
  reg.tickWaiterCount.fetch_add(1);
  self->inTickWait = true;
  self->tickTarget = detail::TicksDone() + ticks;
  if (self->tickTarget < reg.nextTickTarget.load()) reg.nextTickTarget.store(self->tickTarget);
  if (ev) ev->waiters.push_back(self);
  DWORD result = WAIT_TIMEOUT;
  while (true) {
    if (ev && detail::TakeEvent(*ev)) {
      result = WAIT_OBJECT_0;
      break;
    }
    if (StopSeen(stopAware)) {
      result = WAIT_STOPPED;
      break;
    }
    if (detail::TicksDone() >= self->tickTarget) break;
    if (self->wake.wait_until(lock, until) == std::cv_status::timeout) {
      if (ev && detail::TakeEvent(*ev)) result = WAIT_OBJECT_0;
      break;
    }
  }
  if (ev) detail::RemoveWaiter(ev->waiters, self);
  detail::RemoveWaiter(reg.tickWaiters, self);
  reg.tickWaiterCount.fetch_sub(1);
  self->tickTarget = 0;
  self->inTickWait = false;
  self->pollFromTick = detail::TicksDone();
  uint64_t next = UINT64_MAX;
  for (ThreadRecord* rec : reg.tickWaiters) next = std::min(next, rec->tickTarget);
  reg.nextTickTarget.store(next);
  detail::StopWhileSuspended(lock, self);
  return result;
}

}  // namespace

DWORD WaitForTicks(uint32_t ticks, HANDLE event) { return TickWait(ticks, event, false); }

DWORD WaitForTicksOrStop(uint32_t ticks, HANDLE event) { return TickWait(ticks, event, true); }

DWORD WaitForObjectOrStop(HANDLE object, DWORD timeout_ms) {
  return WaitForObject(object, timeout_ms, true);
}

bool SleepOrStop(DWORD ms) { return SleepFor(ms, true); }

// ---- The program's stop -------------------------------------------------------------------------

namespace {

struct StopWaker {
  int id;
  void (*wake)(void*);
  void* context;
};

// Wakers are called under their lock, so that one removed is never called afterwards.
struct StopWakers {
  std::mutex lock;
  std::vector<StopWaker> list;
  int nextId = 1;
};

StopWakers& Wakers() {
  static StopWakers* wakers = new StopWakers();  // never destroyed: threads may outlive main
  return *wakers;
}

}  // namespace

void RequestStop() {
  detail::g_stopRequested.store(true);
  detail::WakeAllWaiters();
  StopWakers& w = Wakers();
  std::lock_guard<std::mutex> lock(w.lock);
  for (const StopWaker& waker : w.list) waker.wake(waker.context);
}

bool IsStopRequested() { return detail::g_stopRequested.load(); }

void ResetStopRequest() { detail::g_stopRequested.store(false); }

int AddStopWaker(void (*wake)(void*), void* context) {
  if (!wake) return 0;
  StopWakers& w = Wakers();
  std::lock_guard<std::mutex> lock(w.lock);
  const int id = w.nextId++;
  w.list.push_back({id, wake, context});
  return id;
}

void RemoveStopWaker(int id) {
  StopWakers& w = Wakers();
  std::lock_guard<std::mutex> lock(w.lock);
  std::erase_if(w.list, [id](const StopWaker& waker) { return waker.id == id; });
}

bool WaitForOtherThreads(int timeout_ms, std::string* running) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  ThreadRecord* self = detail::t_self.rec.get();
  auto others = [&] {
    std::vector<ThreadRecord*> left;
    for (const auto& rec : detail::Reg().layerThreads)
      if (!rec->ended && rec.get() != self) left.push_back(rec.get());
    return left;
  };
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  detail::Reg().waitersChanged.wait_until(lock, until, [&] { return others().empty(); });
  std::vector<ThreadRecord*> left = others();
  if (running) {
    running->clear();
    for (ThreadRecord* rec : left) {
      if (!running->empty()) *running += ", ";
      *running += rec->name.empty() ? "(unnamed)" : rec->name;
    }
  }
  return left.empty();
}

int TickWaiterCount() { return detail::Reg().tickWaiterCount.load(); }

bool PolledSinceTick(HANDLE thread, uint64_t tick) {
  auto rec = FindThread(thread);
  if (!rec) return true;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  return rec->ended || (rec->inTickWait && rec->pollFromTick >= tick);
}

int MachineCore() { return detail::g_machineCore.load(); }

bool KeepOnMachineCore(HANDLE thread) {
  auto rec = detail::FindThread(thread);
  if (!rec) return false;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  rec->machineCore = true;
  if (!rec->ended && rec->hostNamed) detail::PinToMachineCore(rec->pthread);
  return true;
}

void KeepCallerOnMachineCore() { detail::PinToMachineCore(pthread_self()); }

HANDLE CreateNamedThread(const char* name, int priority, unsigned stackSize, ThreadStart start,
                         void* arg, bool suspended) {
  return detail::CreateThreadRecord(name, priority, stackSize, start, arg, suspended, nullptr);
}

bool GetThreadStack(HANDLE thread, uintptr_t* base, uint32_t* size) {
  auto rec = FindThread(thread);
  if (!rec || rec->adopted) return false;
  if (base) *base = rec->stackBase;
  if (size) *size = rec->stackSize;
  return true;
}

bool GetThreadName(HANDLE thread, char* name, size_t size) {
  auto rec = FindThread(thread);
  if (!rec) return false;
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  if (name && size) std::snprintf(name, size, "%s", rec->name.c_str());
  return true;
}

bool SetThreadName(HANDLE thread, const char* name) {
  auto rec = FindThread(thread);
  if (!rec || !name) return false;
  // The thread cannot pass its end (MarkEnded) while the lock is held, so its host thread
  // still exists when it is named.
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  rec->name = name;
  if (!rec->ended && rec->hostNamed) detail::NameHostThread(rec->pthread, name);
  return true;
}

bool WaitForSuspended(HANDLE thread, int timeout_ms) {
  auto rec = FindThread(thread);
  if (!rec) return false;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  return detail::Reg().waitersChanged.wait_until(
      lock, until, [&] { return rec->parked && rec->suspendCount.load() > 0; });
}

namespace {

// Threads asleep on the clock: a waiter whose deadline has passed is only waiting for the host
// to run it, and a test that counted it would move the clock on ahead of that thread.
int ClockSleepersLocked() {
  const int64_t now = NowUs();
  int count = 0;
  for (ThreadRecord* rec : detail::Reg().waiting) count += rec->deadlineUs > now ? 1 : 0;
  return count;
}

}  // namespace

int ClockWaiterCount() {
  std::lock_guard<std::mutex> lock(g_kernelMutex);
  return ClockSleepersLocked();
}

bool WaitForClockWaiters(int count, int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  return detail::Reg().waitersChanged.wait_until(lock, until,
                                                 [&] { return ClockSleepersLocked() >= count; });
}

}  // namespace krn

// ---- Critical sections ------------------------------------------------------------------------
namespace {

struct CriticalSectionImpl {
  std::recursive_mutex mutex;
};

// A section used without InitializeCriticalSection (a zeroed static) is set up on first use.
CriticalSectionImpl* Impl(CRITICAL_SECTION* cs) {
  void* current = __atomic_load_n(&cs->impl, __ATOMIC_ACQUIRE);
  if (current) return static_cast<CriticalSectionImpl*>(current);
  auto* fresh = new CriticalSectionImpl();
  void* expected = nullptr;
  if (__atomic_compare_exchange_n(&cs->impl, &expected, fresh, false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE)) {
    return fresh;
  }
  delete fresh;
  return static_cast<CriticalSectionImpl*>(expected);
}

// The load is sequentially consistent: SuspendThread's increment and the caller's reads of the
// thread's work are then ordered, so the thread runs at most to its next kernel call after
// SuspendThread returned (a relaxed load may read a stale 0 for any number of rounds).
void PendingSuspend() {
  auto& rec = krn::detail::t_self.rec;
  if (!rec || rec->suspendCount.load() == 0) return;
  std::unique_lock<std::mutex> lock(g_kernelMutex);
  krn::detail::StopWhileSuspended(lock, rec.get());
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  if (cs) cs->impl = new CriticalSectionImpl();
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  if (!cs) return;
  delete static_cast<CriticalSectionImpl*>(cs->impl);
  cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  PendingSuspend();
  Impl(cs)->mutex.lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) { Impl(cs)->mutex.unlock(); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) {
  PendingSuspend();
  return Impl(cs)->mutex.try_lock() ? TRUE : FALSE;
}
