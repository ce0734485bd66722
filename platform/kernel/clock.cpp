// The kernel clock: start and stop, the program time (real or manual), local time, the timer
// period, the tick thread and the device clocks it also runs.
#include <pthread.h>
#include <sys/prctl.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <thread>
#include <vector>

#include "platform/kernel/hardware.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"

namespace krn {
namespace {

constexpr int64_t kStorageWatchUs = 500'000;

struct ClockState {
  std::atomic<bool> started{false};
  std::atomic<bool> manual{false};
  std::atomic<int64_t> originUs{0};        // monotonic µs at program time 0 (real mode)
  std::atomic<int64_t> manualNowUs{0};     // program time of the manual clock
  std::atomic<int64_t> wallBaseUs{0};      // local wall time (as UTC) at program time 0
  std::atomic<int64_t> localOffsetUs{0};   // set by SetLocalTime
  std::atomic<int> timerPeriodMs{1};
  std::atomic<int> timeSliceMs{0};
  std::atomic<uint64_t> ticks{0};
  std::atomic<uint64_t> ticksDone{0};  // ticks whose hook has returned
  std::atomic<uint64_t> overruns{0};
  std::atomic<bool> stopTick{false};
  std::thread tickThread;
};

ClockState& State() {
  static ClockState* state = new ClockState();  // never destroyed: threads may outlive main
  return *state;
}

// Local wall time of the host now, counted as if it were UTC, in µs.
int64_t HostWallAsUtcUs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  return static_cast<int64_t>(timegm(&local)) * 1'000'000 + now.tv_nsec / 1000;
}

// The manual clock starts at a fixed date so that tests are repeatable: 2026-01-01 00:00:00.
int64_t FixedWallUs() {
  tm fixed{};
  fixed.tm_year = 2026 - 1900;
  fixed.tm_mon = 0;
  fixed.tm_mday = 1;
  return static_cast<int64_t>(timegm(&fixed)) * 1'000'000;
}

int64_t TimespecUs(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

timespec UsTimespec(int64_t us) {
  timespec t;
  t.tv_sec = us / 1'000'000;
  t.tv_nsec = (us % 1'000'000) * 1000;
  return t;
}

// Optional real-time priority of the tick thread (CNC_TICK_PRIORITY=1..99, needs the privilege).
void RaiseTickPriority() {
  const char* value = std::getenv("CNC_TICK_PRIORITY");
  if (!value) return;
  sched_param param{};
  param.sched_priority = std::atoi(value);
  if (param.sched_priority > 0) pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

// ---- Device clocks --------------------------------------------------------------------------
struct DeviceClockRecord {
  int id = 0;
  int64_t periodUs = 0;
  int64_t deadlineUs = 0;  // program time of the next cycle
  DeviceCycle cycle = nullptr;
  void* context = nullptr;
};

struct DeviceClocks {
  std::mutex mutex;
  std::condition_variable idle;  // a cycle has returned
  std::vector<DeviceClockRecord> clocks;
  int nextId = 1;  // never reused
  int runningId = 0;
  std::thread::id runner;
};

DeviceClocks& Devices() {
  static DeviceClocks* devices = new DeviceClocks();  // never destroyed, as the clock state
  return *devices;
}

constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

int64_t NextDeviceDeadline() {
  DeviceClocks& d = Devices();
  std::lock_guard<std::mutex> lock(d.mutex);
  int64_t next = kNoDeadline;
  for (const DeviceClockRecord& c : d.clocks) next = std::min(next, c.deadlineUs);
  return next;
}

// The clocks belong to their devices, which remove them; a (re)start counts them from its zero
// (the simulated machine is installed before the kernel starts).
void RestartDeviceClocks() {
  DeviceClocks& d = Devices();
  std::lock_guard<std::mutex> lock(d.mutex);
  for (DeviceClockRecord& c : d.clocks) c.deadlineUs = c.periodUs;
}

// Deadlines are whole periods of the program clock, so that a device and the tick of the same
// period fall due together and share one wake-up, whenever either period was set.
int64_t NextWholePeriod(int64_t after, int64_t period) { return (after / period + 1) * period; }

// The manual clock moves forward to a device's deadline before its cycle runs.
void MoveManualClockTo(int64_t us) {
  ClockState& s = State();
  std::lock_guard<std::mutex> lock(detail::g_kernelMutex);
  if (s.manualNowUs.load() < us) s.manualNowUs.store(us);
  detail::WakeClockWaitersLocked();
}

// Runs every device cycle due at or before upToUs, earliest deadline first; a clock whose
// cycle brings it due again within upToUs runs again. The cycle runs without the list's lock,
// so that it may add or remove clocks; RemoveDeviceClock waits for it.
void RunDeviceClocks(int64_t upToUs, bool manual) {
  DeviceClocks& d = Devices();
  std::unique_lock<std::mutex> lock(d.mutex);
  for (;;) {
    const DeviceClockRecord* due = nullptr;
    for (const DeviceClockRecord& c : d.clocks)
      if (c.deadlineUs <= upToUs && (!due || c.deadlineUs < due->deadlineUs)) due = &c;
    if (!due) return;
    const int id = due->id;
    const int64_t deadline = due->deadlineUs;
    const int64_t lastPeriod = due->periodUs;
    DeviceCycle cycle = due->cycle;
    void* context = due->context;
    d.runningId = id;
    d.runner = std::this_thread::get_id();
    lock.unlock();
    if (manual) MoveManualClockTo(deadline);
    int64_t period = cycle(context);
    lock.lock();
    d.runningId = 0;
    d.idle.notify_all();
    if (period <= 0) period = lastPeriod;
    for (DeviceClockRecord& c : d.clocks) {
      if (c.id != id) continue;
      c.periodUs = period;
      c.deadlineUs = NextWholePeriod(deadline, period);
      int64_t now = NowUs();
      if (!manual && now > c.deadlineUs + period)  // far behind: drop the missed cycles
        c.deadlineUs += (now - c.deadlineUs) / period * period;
      break;
    }
  }
}

// The tick thread sleeps to the nearest deadline of the tick and of the device clocks.
void TickThreadBody() {
  pthread_setname_np(pthread_self(), "krn tick");
  prctl(PR_SET_TIMERSLACK, 1UL);  // wake at the deadline, not up to 50 µs after it
  RaiseTickPriority();
  detail::PinToMachineCore(pthread_self());
  ClockState& s = State();
  int64_t origin = s.originUs.load();
  int64_t deadline = s.timerPeriodMs.load() * 1000;  // program time of the next tick
  int64_t previous = 0;
  int64_t nextStorageCheck = kStorageWatchUs;
  while (!s.stopTick.load(std::memory_order_relaxed)) {
    timespec wake = UsTimespec(origin + std::min(deadline, NextDeviceDeadline()));
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
    if (s.stopTick.load(std::memory_order_relaxed)) break;
    int64_t now = detail::MonotonicUs() - origin;
    if (now >= deadline) {
      detail::RunTick(deadline, now - previous);
      previous = now;
      int64_t period = s.timerPeriodMs.load(std::memory_order_relaxed) * 1000;
      deadline = NextWholePeriod(deadline, period);
      now = detail::MonotonicUs() - origin;
      if (now > deadline + period) {  // far behind (debugger, overload): drop the missed ticks
        int64_t missed = (now - deadline) / period;
        s.overruns.fetch_add(missed, std::memory_order_relaxed);
        deadline += missed * period;
      }
      if (now >= nextStorageCheck) {
        detail::PollStorage();
        nextStorageCheck = now + kStorageWatchUs;
      }
    }
    RunDeviceClocks(now, false);
  }
}

void StopTickThread() {
  ClockState& s = State();
  if (!s.tickThread.joinable()) return;
  s.stopTick = true;
  s.tickThread.join();
}

bool ValidTime(const SYSTEMTIME& t) {
  return t.wYear >= 1970 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= 31 && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
         t.wMilliseconds < 1000;
}

}  // namespace

namespace detail {

int64_t MonotonicUs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return TimespecUs(now);
}

void RunTick(int64_t deadlineUs, int64_t durationUs) {
  ClockState& s = State();
  LockScheduler();
  uint64_t tick = s.ticks.fetch_add(1, std::memory_order_relaxed) + 1;
  TickHookSlot& slot = TickHook();
  if (slot.hook) {
    if (durationUs < 0) durationUs = 0;
    TickEvent event{};
    event.code = EVENT_TIMER_TICK;
    event.durationMs = static_cast<uint32_t>(durationUs / 1000);
    event.durationFraction = static_cast<uint32_t>(((durationUs % 1000) << 32) / 1000);
    event.tick = tick;
    event.deadlineUs = deadlineUs;
    slot.hook(&event, slot.context);
  }
  UnlockScheduler();
  s.ticksDone.fetch_add(1);
  WakeTickWaiters();
}

uint64_t TicksDone() { return State().ticksDone.load(); }

}  // namespace detail

void Start(const Options& options) {
  ClockState& s = State();
  if (s.started) Shutdown();
  s.manual = options.manualClock;
  s.manualNowUs = 0;
  s.originUs = detail::MonotonicUs();
  s.wallBaseUs = options.manualClock ? FixedWallUs() : HostWallAsUtcUs();
  s.localOffsetUs = 0;
  s.timerPeriodMs = 1;
  s.timeSliceMs = 0;
  s.ticks = 0;
  s.ticksDone = 0;
  s.overruns = 0;
  s.stopTick = false;
  RestartDeviceClocks();
  detail::ResetStorageWatch();
  detail::WakeAllWaiters();
  s.started = true;
  detail::ChooseMachineCore(!options.manualClock);
  if (!options.manualClock) s.tickThread = std::thread(TickThreadBody);
}

void Shutdown() {
  ClockState& s = State();
  StopTickThread();
  detail::ClearEventHooks();
  s.started = false;
  detail::WakeAllWaiters();
  detail::ReapThreads();
}

bool IsManualClock() { return State().manual.load(); }

void SetTimerPeriod(int ms) { State().timerPeriodMs = ms < 1 ? 1 : ms; }
int GetTimerPeriod() { return State().timerPeriodMs.load(); }
void SetTimeSlice(int ms) { State().timeSliceMs = ms < 0 ? 0 : ms; }
int GetTimeSlice() { return State().timeSliceMs.load(); }

void AdvanceTicks(uint64_t n) {
  ClockState& s = State();
  if (!s.manual) return;
  for (uint64_t i = 0; i < n; ++i) {
    int64_t period = s.timerPeriodMs.load() * 1000;
    // Device cycles due before the tick run first, those due with it after it.
    const int64_t deadline = s.manualNowUs.load() + period;
    RunDeviceClocks(deadline - 1, true);
    {
      std::lock_guard<std::mutex> lock(detail::g_kernelMutex);
      s.manualNowUs.store(deadline);
    }
    detail::RunTick(deadline, period);
    {
      std::lock_guard<std::mutex> lock(detail::g_kernelMutex);
      detail::WakeClockWaitersLocked();
    }
    RunDeviceClocks(deadline, true);
  }
}

void AdvanceTimeUs(uint64_t us) {
  ClockState& s = State();
  if (!s.manual) return;
  int64_t target = s.manualNowUs.load() + static_cast<int64_t>(us);
  RunDeviceClocks(target, true);
  std::lock_guard<std::mutex> lock(detail::g_kernelMutex);
  s.manualNowUs.store(target);
  detail::WakeClockWaitersLocked();
}

int AddDeviceClock(int64_t periodUs, DeviceCycle cycle, void* context) {
  if (!cycle) return 0;
  if (periodUs <= 0) periodUs = 1000;
  DeviceClocks& d = Devices();
  std::lock_guard<std::mutex> lock(d.mutex);
  DeviceClockRecord c;
  c.id = d.nextId++;
  c.periodUs = periodUs;
  int64_t now = NowUs();
  c.deadlineUs = NextWholePeriod(now < 0 ? 0 : now, periodUs);
  c.cycle = cycle;
  c.context = context;
  d.clocks.push_back(c);
  return c.id;
}

void RemoveDeviceClock(int id) {
  DeviceClocks& d = Devices();
  std::unique_lock<std::mutex> lock(d.mutex);
  std::erase_if(d.clocks, [id](const DeviceClockRecord& c) { return c.id == id; });
  if (d.runningId == id && d.runner == std::this_thread::get_id()) return;
  d.idle.wait(lock, [&] { return d.runningId != id; });
}

uint64_t TickCount() { return State().ticks.load(std::memory_order_relaxed); }
uint64_t TickOverruns() { return State().overruns.load(std::memory_order_relaxed); }

std::chrono::steady_clock::time_point SteadyTimeOf(int64_t programUs) {
  return std::chrono::steady_clock::time_point(std::chrono::microseconds(State().originUs.load() + programUs));
}

int64_t NowUs() {
  ClockState& s = State();
  if (s.manual.load(std::memory_order_relaxed)) return s.manualNowUs.load();
  return detail::MonotonicUs() - s.originUs.load(std::memory_order_relaxed);
}

static int64_t LocalWallUs() {
  ClockState& s = State();
  return s.wallBaseUs.load() + NowUs() + s.localOffsetUs.load();
}

int64_t LocalEpochSeconds() {
  int64_t us = LocalWallUs();
  return us >= 0 ? us / 1'000'000 : (us - 999'999) / 1'000'000;
}

}  // namespace krn

// ---- Win32-style time -----------------------------------------------------------------------

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = krn::NowUs();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1'000'000;
  return TRUE;
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  int64_t us = krn::LocalWallUs();
  time_t seconds = static_cast<time_t>(krn::LocalEpochSeconds());
  tm fields;
  gmtime_r(&seconds, &fields);
  time->wYear = static_cast<WORD>(fields.tm_year + 1900);
  time->wMonth = static_cast<WORD>(fields.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
  time->wDay = static_cast<WORD>(fields.tm_mday);
  time->wHour = static_cast<WORD>(fields.tm_hour);
  time->wMinute = static_cast<WORD>(fields.tm_min);
  time->wSecond = static_cast<WORD>(fields.tm_sec);
  time->wMilliseconds = static_cast<WORD>((us - static_cast<int64_t>(seconds) * 1'000'000) / 1000);
}

BOOL SetLocalTime(const SYSTEMTIME* time) {
  if (!time || !krn::ValidTime(*time)) {
    krn::detail::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  tm fields{};
  fields.tm_year = time->wYear - 1900;
  fields.tm_mon = time->wMonth - 1;
  fields.tm_mday = time->wDay;
  fields.tm_hour = time->wHour;
  fields.tm_min = time->wMinute;
  fields.tm_sec = time->wSecond;
  int64_t wanted = static_cast<int64_t>(timegm(&fields)) * 1'000'000 + time->wMilliseconds * 1000;
  krn::ClockState& s = krn::State();
  s.localOffsetUs = wanted - (s.wallBaseUs.load() + krn::NowUs());
  return TRUE;
}
