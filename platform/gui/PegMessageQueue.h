// The message queue of the GUI thread and the per-object timers.
// Push accepts messages from any thread; the GUI thread pops and dispatches them. Timers count
// ticks of 20 ms of the kernel layer's clock (manual in tests); a timer whose message is still in
// the queue does not queue a second one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/gui/PegTypes.h"

class PegMessageQueue {
 public:
  // Any thread.
  void Push(const PegMessage& message);
  void Push(PegMessage* message) { Push(*message); }
  // GUI thread: the next message, waiting up to waitMs host milliseconds for one (0: no wait).
  bool Pop(PegMessage& out, int waitMs);
  // GUI thread, real clock: the next message, waiting until program time deadlineUs for one.
  bool PopUntil(PegMessage& out, int64_t deadlineUs);
  bool IsEmpty();
  // Drops every queued message to `target` and every timer of it (the object is going away).
  void Purge(PegThing* target);
  void Clear();
  // Wakes a waiting Pop (it then returns without a message).
  void Wake();
  // Program time (µs) at which the earliest timer falls due (now when one is due), at most
  // limitMs on. Timers fall due on the kit's 20 ms grid, a tick's deadline; so does the limit,
  // taken down to the grid when that still lies ahead: the loop wakes with the tick.
  int64_t NextWakeUs(int limitMs);

  // Any thread.
  void SetTimer(PegThing* target, uint16_t id, int32_t count, int32_t reload);
  void KillTimer(PegThing* target, uint16_t id);
  // Queues the timer messages that are due at the kernel clock's current tick.
  void TimerTick();
  // Current tick of the kit's 20 ms clock.
  static uint64_t CurrentTick();

 private:
  struct Timer {
    PegThing* target;
    uint16_t id;
    uint64_t due;
    int32_t reload;
    bool pending;
  };
  void MarkDelivered(const PegMessage& message);
  template <class Wait>
  bool PopAfter(PegMessage& out, Wait wait);

  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<PegMessage> m_queue;
  std::vector<Timer> m_timers;
  bool m_woken = false;
};
