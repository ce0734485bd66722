// The real-time kernel's services on a Linux host: threads, locks, time, the timer tick and
// event hooks, keyboard and storage events, PCI configuration and the console.
// Files and drives are in files.h. Every module reaches the kernel through these two headers.
//
// Calling context is noted per group: "any thread" unless stated.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <string>

// ---- Win32-style types ------------------------------------------------------------------------
typedef int BOOL;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int32_t LONG;
// A kernel object handle: a small non-zero number issued by the layer, 0 = none.
typedef uint32_t HANDLE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  int64_t QuadPart;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;  // 1-12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr unsigned CREATE_SUSPENDED = 4;
constexpr DWORD STILL_ACTIVE = 259;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// GetLastError codes set by the layer.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// ---- Threads ----------------------------------------------------------------------------------
// Stacks are allocated by the layer and pre-filled with "STAK" so their use can be measured.
// Priorities are recorded and reported, not given to the host scheduler.
typedef unsigned (*ThreadStart)(void* arg);

// Runtime-library thread start: stack_size 0 takes the default; initflag CREATE_SUSPENDED.
HANDLE _beginthreadex(void* security, unsigned stack_size, ThreadStart start, void* arg,
                      unsigned initflag, unsigned* thread_id);
// Ends the calling thread with a result (its stack is unwound).
[[noreturn]] void _endthreadex(unsigned result);
// Resumes a suspended thread; returns the previous suspend count, or 0xFFFFFFFF on a bad handle.
DWORD ResumeThread(HANDLE thread);
// Suspends a thread. The calling thread stops at once; another thread stops at its next kernel
// call (Sleep, a wait or a critical section). Returns the previous suspend count.
DWORD SuspendThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// The calling thread's handle (threads not started by the layer get one on first use).
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
// Waits for a thread to end or an event to be set; the time-out runs on the kernel clock
// (manual in tests).
DWORD WaitForSingleObject(HANDLE object, DWORD timeout_ms);
// The result of an ended thread, or STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);
BOOL CloseHandle(HANDLE object);
// Sleep(0) yields; otherwise sleeps on the kernel clock.
void Sleep(DWORD ms);
DWORD GetLastError();

// ---- Events (any thread; SetEvent also from the tick) --------------------------------------------
// A manual-reset event stays set until ResetEvent and lets every waiter through; an auto-reset
// event lets one waiter through and clears itself. The name is recorded only.
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// ---- Critical sections (recursive) ------------------------------------------------------------
struct CRITICAL_SECTION {
  void* impl = nullptr;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);

// ---- Time -------------------------------------------------------------------------------------
// The high-resolution counter counts microseconds (frequency 1,000,000).
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Local time of the program clock. Setting it changes the program's offset, never the host clock.
void GetLocalTime(SYSTEMTIME* time);
BOOL SetLocalTime(const SYSTEMTIME* time);

namespace krn {

// ---- Kernel start and the clock -----------------------------------------------------------------
struct Options {
  bool manualClock = false;  // tests: time moves only by AdvanceTicks
};
// Starts the kernel layer (the tick thread in real mode). Call once before the clock, the tick
// and the hooks are used; a second Start restarts the layer (tests): clock and tick count at 0,
// timer period 1 ms, time slice 0, local-time offset 0.
void Start(const Options& options = {});
// Stops the tick thread and forgets hooks; handles of threads still running stay valid.
void Shutdown();
bool IsManualClock();

// Timer period (ms, at least 1) and time slice (ms): recorded; the period paces the tick.
void SetTimerPeriod(int ms);
int GetTimerPeriod();
void SetTimeSlice(int ms);
int GetTimeSlice();

// Manual clock: runs n ticks in the calling thread, each advancing the counter and local time
// by one timer period and calling the tick hook under the scheduler lock, as the tick thread does.
void AdvanceTicks(uint64_t n);
// Manual clock: advances time without ticks (for waits shorter than a tick).
void AdvanceTimeUs(uint64_t us);
// Ticks delivered since Start.
uint64_t TickCount();
// Program time in microseconds since Start (the counter's value).
int64_t NowUs();
// The host's steady-clock time of a program time on the real clock. A wait until a tick's
// deadline ends in the timer interrupt that wakes the tick: the core wakes once for both.
std::chrono::steady_clock::time_point SteadyTimeOf(int64_t programUs);
// Seconds since 1970 of the program clock, with the local-time offset applied. The value counts
// local wall-clock time as if it were UTC (as a PC's real-time clock keeps it): gmtime of it gives the
// fields of GetLocalTime.
int64_t LocalEpochSeconds();
// Manual clock, for tests: the number of threads asleep on it (Sleep or a wait with a time-out
// whose deadline is still ahead: one the clock has passed counts no more, even before the host
// runs it), and a real-time wait (bounded by timeout_ms of host time) until at least count sleep.
int ClockWaiterCount();
bool WaitForClockWaiters(int count, int timeout_ms = 5000);
// A real-time wait (bounded by timeout_ms of host time) until the thread has stopped in its
// suspend and no resume is on its way (SuspendThread of another thread takes effect at that
// one's next kernel call). Tests, and a driver's stop that waits for its thread's last cycle.
bool WaitForSuspended(HANDLE thread, int timeout_ms = 5000);
// Real clock: ticks whose deadline had passed by more than a period and were dropped.
uint64_t TickOverruns();

// The wait of a thread that polls machine state (any thread but the tick's): blocks until
// `ticks` more ticks have run (their hook returned) or `event` (0: none) is set. Returns
// WAIT_OBJECT_0 for the event (an auto-reset event is taken), WAIT_TIMEOUT for the ticks,
// WAIT_FAILED for a bad event handle. The wait also ends after `ticks` timer periods of host
// time (a tenth of that on the manual clock), so that a poller whose tick does not come (the
// layer stopped, or a test that changes state without moving the manual clock) never hangs:
// the caller re-reads its condition after every return. A pending suspend takes effect here.
DWORD WaitForTicks(uint32_t ticks, HANDLE event = 0);
// For tests: the number of threads inside WaitForTicks.
int TickWaiterCount();

// ---- The program's stop (any thread; not from a signal handler) ------------------------------
// The stop of the whole program, asked once when it is to end (a stop signal, the end of the
// operator interface). Every wait of a thread on another thread or on the machine is one of the
// stop-aware waits below, or re-reads IsStopRequested on its own wake: it ends on the stop as
// well as on its own condition, so that the thread can end. The request stays until
// ResetStopRequest (a new controller in the same process: tests).
void RequestStop();
bool IsStopRequested();
void ResetStopRequest();
// The result of a stop-aware wait that the stop request ended.
constexpr DWORD WAIT_STOPPED = 0x400;
// WaitForTicks that also ends on the stop request (WAIT_STOPPED; at once when it was asked).
DWORD WaitForTicksOrStop(uint32_t ticks, HANDLE event = 0);
// WaitForSingleObject that also ends on the stop request (WAIT_STOPPED).
DWORD WaitForObjectOrStop(HANDLE object, DWORD timeout_ms);
// Sleep on the kernel clock that also ends on the stop request: false when it did.
bool SleepOrStop(DWORD ms);
// Polls `done` once per `ticks` ticks until it holds (true) or the stop is requested (false,
// unless `done` holds then).
template <class Done>
bool WaitUntil(Done done, uint32_t ticks = 1) {
  while (!done())
    if (WaitForTicksOrStop(ticks) == WAIT_STOPPED) return done();
  return true;
}
// A wait on a condition of its own (a condition variable): RequestStop calls wake(context),
// which notifies it under the waiter's lock, and the waiter re-reads IsStopRequested under the
// same lock before it waits. Returns the id for RemoveStopWaker, after which wake is never
// called again (call it without the waiter's lock).
int AddStopWaker(void (*wake)(void*), void* context);
void RemoveStopWaker(int id);
// The last check of the stop (host time, at most timeout_ms): true once every thread the layer
// started, but the caller, has ended; false with the names of those still running.
bool WaitForOtherThreads(int timeout_ms, std::string* running = nullptr);
// For tests on the manual clock, the handshake of a test that moves the clock in step with a
// polling thread: true when the thread is back inside WaitForTicks after a poll that began once
// `tick` ticks were done, or has ended (a closed handle counts as ended).
bool PolledSinceTick(HANDLE thread, uint64_t tick);

// ---- Scheduler lock and interrupts ----------------------------------------------------------
// The tick thread holds the scheduler lock while the tick hook runs; a thread holding it keeps
// the real-time cycle out. Recursive; keep the section short.
namespace detail {
// This thread's depths of the scheduler lock and of DisableInterrupts, and the holder's depth.
extern thread_local constinit int t_schedulerDepth;
extern thread_local constinit int t_interruptDepth;
extern std::atomic<int> g_schedulerLockCount;
void LockSchedulerOutermost();
void UnlockSchedulerOutermost();
}  // namespace detail
// The many short sections nested in the cycle, which holds the lock already, cost an inline
// count: the lock is taken and released only by a thread's outermost section.
inline void LockScheduler() {
  if (detail::t_schedulerDepth == 0 && detail::t_interruptDepth == 0)
    return detail::LockSchedulerOutermost();
  detail::g_schedulerLockCount.store(++detail::t_schedulerDepth, std::memory_order_relaxed);
}
inline void UnlockScheduler() {
  if (detail::t_schedulerDepth == 0) return;  // not held by this thread: ignored
  if (detail::t_schedulerDepth == 1 && detail::t_interruptDepth == 0)
    return detail::UnlockSchedulerOutermost();
  detail::g_schedulerLockCount.store(--detail::t_schedulerDepth, std::memory_order_relaxed);
}
int SchedulerLockCount();
// The threads queued for the scheduler lock, for tests.
int SchedulerLockWaiters();
// Holds the scheduler lock for a scope: the real-time cycle does not run inside it, so what
// the cycle writes is read whole and what the scope writes lands between two ticks. Nothing
// that waits (Sleep, a wait, a critical section) belongs inside.
class SchedulerGuard {
 public:
  SchedulerGuard() { LockScheduler(); }
  ~SchedulerGuard() { UnlockScheduler(); }
  SchedulerGuard(const SchedulerGuard&) = delete;
  SchedulerGuard& operator=(const SchedulerGuard&) = delete;
};
void DisableInterrupts();
void EnableInterrupts();

// ---- Event hooks ------------------------------------------------------------------------------
constexpr uint32_t EVENT_TIMER_TICK = 0x8001;
constexpr uint32_t EVENT_KEY_CHAR = 0x8002;
constexpr uint32_t EVENT_KEY_SCAN = 0x8004;
constexpr uint32_t EVENT_STORAGE = 0x8010;

// Tick record: second word whole milliseconds, third word the fraction (of 2^32) of the tick's
// duration (the time since the previous tick; the period on the manual clock), then the tick
// number and the tick's deadline on the program clock (NowUs() - deadlineUs is its lateness).
struct TickEvent {
  uint32_t code;
  uint32_t durationMs;
  uint32_t durationFraction;
  uint64_t tick;
  int64_t deadlineUs;
};
// Keyboard record: a hook may change the scan code, character and modifiers in place.
struct KeyEvent {
  uint32_t code;
  uint32_t keyDown;      // non-zero for a press
  uint16_t scanCode;     // PC set 1, without the break bit
  uint8_t character;     // 0 when none
  uint32_t modifiers;    // MOD_* bits
};
constexpr uint32_t MOD_ALTGR = 1;
constexpr uint32_t MOD_CTRL = 2;
constexpr uint32_t MOD_ALT = 8;
constexpr uint32_t MOD_SHIFT = 16;
// Storage record: type 1 inserted, 2 removed.
struct StorageEvent {
  uint32_t code;
  uint32_t type;
};

// A hook returns 1 when it handled the event. Hooks run in the kernel's event context
// (tick thread or keyboard/storage delivery) and must not block.
typedef int (*EventHook)(void* record, void* context);
// Installs (install = 1) or removes (0) the hook of an event code; returns 0 on failure
// (an unknown code, or removing a hook that is not installed).
int SetEventHook(uint32_t code, EventHook hook, void* context, int install);

// For tests: a filter asked before every thread is created, with the argument the thread would
// get; false makes the creation fail as if memory were exhausted. Null removes it.
typedef bool (*ThreadCreateFilter)(void* arg);
void SetThreadCreateFilter(ThreadCreateFilter filter);

// ---- Keyboard ------------------------------------------------------------------------------------
// A key after the hooks, as the GUI layer receives it.
struct KeyInput {
  bool down;
  uint16_t scanCode;
  uint8_t character;
  uint32_t modifiers;
};
typedef void (*KeySink)(const KeyInput& key, void* context);
// The GUI layer's consumer of keys (one; null removes it).
void SetKeySink(KeySink sink, void* context);
// A key from the display back end or a test: runs the scan-code hook, maps the (possibly
// rewritten) scan code with the US layout, runs the character hook, then hands it to the sink.
void InjectKey(uint16_t scanCode, bool down, uint32_t modifiers);
// The US-layout character of a scan code (0 when none).
uint8_t ScanCodeToChar(uint16_t scanCode, uint32_t modifiers);

// ---- Storage ------------------------------------------------------------------------------------
// Fires the storage hook (removable storage appears under the root as drive D:).
void NotifyStorage(bool inserted);

// ---- PCI configuration space ----------------------------------------------------------------
// Answered by the simulated PCI bus; absent functions read all ones.
uint32_t PciReadConfig32(uint32_t bus, uint32_t device, uint32_t function, uint32_t offset);
uint16_t PciReadConfig16(uint32_t bus, uint32_t device, uint32_t function, uint32_t offset);
// The simulated bus: a function with its 256-byte configuration space.
void PciAddFunction(uint32_t bus, uint32_t device, uint32_t function, const uint8_t config[256]);
void PciClear();

// ---- Threads: layer extras --------------------------------------------------------------------
// The host core that the tick and the machine's periodic threads share with the real clock, as
// on the controller's one processor (-1: the manual clock, or one core allowed). The tick wakes
// them every few periods; on one core those wakes cost no interprocessor interrupt.
int MachineCore();
// Keeps a layer thread on that core, now and after every Start with the real clock; threads
// not kept (workers, compilers, servers) run on any core. False on a bad handle.
bool KeepOnMachineCore(HANDLE thread);
// The same for the calling thread of the host's own (a display's event thread started after
// Start): the wakes it takes from a kept thread stay on the core. Nothing without a machine core.
void KeepCallerOnMachineCore();
// Creates a named thread (the name shows in the host's debugger and in reports).
HANDLE CreateNamedThread(const char* name, int priority, unsigned stackSize, ThreadStart start,
                         void* arg, bool suspended);
// Stack of a layer thread: base (lowest address) and size; false when the layer has no record.
bool GetThreadStack(HANDLE thread, uintptr_t* base, uint32_t* size);
// The 4-byte pattern new stacks are filled with.
constexpr char STACK_FILL[4] = {'S', 'T', 'A', 'K'};
// Smallest real stack of a layer thread: host code (the C library, sanitizers) needs far more
// than the 32 KiB the controller's threads ask for; a larger request is honoured. GetThreadStack reports the real size.
constexpr uint32_t MIN_THREAD_STACK = 1u << 20;
// The thread's name as given at creation or by SetThreadName ("" for an unnamed
// _beginthreadex thread); false on a bad handle.
bool GetThreadName(HANDLE thread, char* name, size_t size);
// Names a thread after its start (the thread registry names the _beginthreadex threads). The
// host's name of the thread, shown by top -H and debuggers, is the first 15 characters.
bool SetThreadName(HANDLE thread, const char* name);

// ---- Console -----------------------------------------------------------------------------------
// The kernel console (standard output by default); a test may capture it.
int Console(const char* format, ...) __attribute__((format(printf, 1, 2)));
typedef void (*ConsoleSink)(const char* text, void* context);
void SetConsoleSink(ConsoleSink sink, void* context);

}  // namespace krn
