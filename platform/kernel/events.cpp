// The scheduler lock, the event hooks and the delivery of keyboard and storage events.
#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/kernel/hardware.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

// A recursive lock that is handed over in the order it was asked for. The real-time cycle takes
// it once per tick, and a test bench plays ticks back to back: with a plain mutex the cycle's
// thread took it again before a waiting thread woke, and a thread reading parameters one by one
// waited through thousands of cycles. First come, first served, a waiter has it at the next
// release. The release hands it to the first waiter and wakes that one alone: the threads that
// a tick woke queue behind the real-time cycle, and each release waking all of them had every
// one but the next sleep again, once per waiter and release.
class FairRecursiveLock {
 public:
  void lock() {
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_Mutex);
    if (m_Depth > 0 && m_Owner == me) {
      ++m_Depth;
      return;
    }
    if (m_Depth == 0 && !m_First) {
      m_Owner = me;
      m_Depth = 1;
      return;
    }
    Waiter self;
    if (m_Last) m_Last->next = &self;
    else m_First = &self;
    m_Last = &self;
    ++m_Waiters;
    self.turn.wait(guard, [&] { return self.granted; });  // the release made it the owner
  }
  void unlock() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Depth == 0 || --m_Depth > 0) return;
    Waiter* next = m_First;
    if (!next) {
      m_Owner = std::thread::id();
      return;
    }
    m_First = next->next;
    if (!m_First) m_Last = nullptr;
    --m_Waiters;
    m_Owner = next->id;
    m_Depth = 1;
    next->granted = true;
    // Under the mutex: the waiter lives on its own stack and leaves as soon as it sees its turn.
    next->turn.notify_one();
  }

  int Waiters() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Waiters;
  }

 private:
  struct Waiter {
    std::thread::id id = std::this_thread::get_id();
    bool granted = false;
    Waiter* next = nullptr;
    std::condition_variable turn;
  };

  std::mutex m_Mutex;
  Waiter* m_First = nullptr;  // the queue of waiters, first come first
  Waiter* m_Last = nullptr;
  std::thread::id m_Owner;
  int m_Depth = 0;
  int m_Waiters = 0;
};

// The scheduler lock; DisableInterrupts takes the same lock (counted apart), so LockRealTime's
// pair can never deadlock against the tick in either order.
struct SchedulerState {
  FairRecursiveLock mutex;
  std::atomic<int> interruptsOff{0};   // DisableInterrupts depth of the holder
};

SchedulerState& Scheduler() {
  static SchedulerState* state = new SchedulerState();
  return *state;
}


struct HookSlot {
  EventHook hook = nullptr;
  void* context = nullptr;
};

// Keyboard and storage hooks, the key sink and their delivery share one recursive lock, so that
// a hook removed has finished running; the tick hook lives under the scheduler lock instead.
struct EventState {
  std::recursive_mutex mutex;
  HookSlot keyChar;
  HookSlot keyScan;
  HookSlot storage;
  KeySink sink = nullptr;
  void* sinkContext = nullptr;
  KeyFilter filter = nullptr;
  void* filterContext = nullptr;
  detail::TickHookSlot tick;
  bool storagePresent = false;
};

EventState& Events() {
  static EventState* state = new EventState();
  return *state;
}

HookSlot* SlotOf(uint32_t code) {
  EventState& e = Events();
  switch (code) {
    case EVENT_KEY_CHAR: return &e.keyChar;
    case EVENT_KEY_SCAN: return &e.keyScan;
    case EVENT_STORAGE: return &e.storage;
    default: return nullptr;
  }
}

int ChangeSlot(EventHook* hook, void** context, EventHook newHook, void* newContext, int install) {
  if (install) {
    if (!newHook) return 0;
    *hook = newHook;
    *context = newContext;
    return 1;
  }
  if (!*hook || (newHook && newHook != *hook)) return 0;
  *hook = nullptr;
  *context = nullptr;
  return 1;
}

int RunHook(const HookSlot& slot, void* record) {
  return slot.hook ? slot.hook(record, slot.context) : 0;
}

bool StoragePresentOnHost() {
  std::string root = detail::RootCopy();
  if (root.empty()) return false;
  struct stat info;
  return ::stat((root + "/D").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// ---- Scheduler lock ---------------------------------------------------------------------------
// The lock is taken once per thread, by its outermost LockScheduler or DisableInterrupts.
namespace detail {

thread_local constinit int t_schedulerDepth = 0;
thread_local constinit int t_interruptDepth = 0;
std::atomic<int> g_schedulerLockCount{0};

void LockSchedulerOutermost() {
  Scheduler().mutex.lock();
  g_schedulerLockCount.store(++t_schedulerDepth, std::memory_order_relaxed);
}

void UnlockSchedulerOutermost() {
  g_schedulerLockCount.store(--t_schedulerDepth, std::memory_order_relaxed);
  Scheduler().mutex.unlock();
}

}  // namespace detail

namespace {

using detail::t_interruptDepth;
using detail::t_schedulerDepth;

bool HoldsScheduler() { return t_schedulerDepth > 0 || t_interruptDepth > 0; }

}  // namespace

int SchedulerLockWaiters() { return Scheduler().mutex.Waiters(); }

int SchedulerLockCount() { return detail::g_schedulerLockCount.load(std::memory_order_relaxed); }

void DisableInterrupts() {
  SchedulerState& s = Scheduler();
  if (!HoldsScheduler()) s.mutex.lock();
  ++t_interruptDepth;
  s.interruptsOff.store(t_interruptDepth, std::memory_order_relaxed);
}

void EnableInterrupts() {
  if (t_interruptDepth == 0) return;
  SchedulerState& s = Scheduler();
  --t_interruptDepth;
  s.interruptsOff.store(t_interruptDepth, std::memory_order_relaxed);
  if (!HoldsScheduler()) s.mutex.unlock();
}

// ---- Hooks ------------------------------------------------------------------------------------
int SetEventHook(uint32_t code, EventHook hook, void* context, int install) {
  if (code == EVENT_TIMER_TICK) {
    LockScheduler();
    detail::TickHookSlot& tick = Events().tick;
    int ok = ChangeSlot(&tick.hook, &tick.context, hook, context, install);
    UnlockScheduler();
    return ok;
  }
  std::lock_guard<std::recursive_mutex> lock(Events().mutex);
  HookSlot* slot = SlotOf(code);
  return slot ? ChangeSlot(&slot->hook, &slot->context, hook, context, install) : 0;
}

void SetKeySink(KeySink sink, void* context) {
  EventState& e = Events();
  std::lock_guard<std::recursive_mutex> lock(e.mutex);
  e.sink = sink;
  e.sinkContext = context;
}

void SetKeyFilter(KeyFilter filter, void* context) {
  EventState& e = Events();
  std::lock_guard<std::recursive_mutex> lock(e.mutex);
  e.filter = filter;
  e.filterContext = context;
}

void InjectKey(uint16_t scanCode, bool down, uint32_t modifiers) {
  EventState& e = Events();
  KeyInput input;
  KeySink sink;
  void* sinkContext;
  {
    std::lock_guard<std::recursive_mutex> lock(e.mutex);
    if (e.filter && e.filter(scanCode, down, modifiers, e.filterContext)) return;
    KeyEvent event{EVENT_KEY_SCAN, down ? 1u : 0u, scanCode, 0, modifiers};
    RunHook(e.keyScan, &event);
    // Characters come with presses; a release carries none.
    event.character = down ? ScanCodeToChar(event.scanCode, event.modifiers) : 0;
    event.code = EVENT_KEY_CHAR;
    RunHook(e.keyChar, &event);
    input = KeyInput{event.keyDown != 0, event.scanCode, event.character, event.modifiers};
    sink = e.sink;
    sinkContext = e.sinkContext;
  }
  if (sink) sink(input, sinkContext);
}

void NotifyStorage(bool inserted) {
  EventState& e = Events();
  std::lock_guard<std::recursive_mutex> lock(e.mutex);
  StorageEvent event{EVENT_STORAGE, inserted ? 1u : 2u};
  RunHook(e.storage, &event);
}

namespace detail {

TickHookSlot& TickHook() { return Events().tick; }

void ClearEventHooks() {
  EventState& e = Events();
  LockScheduler();
  e.tick = TickHookSlot{};
  UnlockScheduler();
  std::lock_guard<std::recursive_mutex> lock(e.mutex);
  e.keyChar = HookSlot{};
  e.keyScan = HookSlot{};
  e.storage = HookSlot{};
}

void ResetStorageWatch() {
  EventState& e = Events();
  std::lock_guard<std::recursive_mutex> lock(e.mutex);
  e.storagePresent = StoragePresentOnHost();
}

void PollStorage() {
  EventState& e = Events();
  bool present = StoragePresentOnHost();
  std::lock_guard<std::recursive_mutex> lock(e.mutex);
  if (present == e.storagePresent) return;
  e.storagePresent = present;
  NotifyStorage(present);
}

}  // namespace detail
}  // namespace krn
