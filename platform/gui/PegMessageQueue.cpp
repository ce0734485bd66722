/*
 * Hands messages from any thread to the GUI thread and turns due timers into messages. TimerTick
 * queues a timer's message and marks it pending; popping that message clears the mark, so a slow
 * loop never piles up repeats. Pop and PopUntil share PopAfter and differ only in how they wait.
 * One mutex guards the queue, the timers and the wake flag.
 */
#include "platform/gui/PegMessageQueue.h"

#include <algorithm>
#include <chrono>

#include "platform/kernel/kernel.h"

using namespace gui;

void PegMessageQueue::Push(const PegMessage& message) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(message);
  }
  m_ready.notify_all();
}

// The caller holds m_mutex.
void PegMessageQueue::MarkDelivered(const PegMessage& message) {
  if (message.wType != MSG_TIMER) return;
  for (Timer& t : m_timers)
    if (t.target == message.pTarget && t.id == uint16_t(message.iData)) t.pending = false;
}

template <class Wait>
bool PegMessageQueue::PopAfter(PegMessage& out, Wait wait) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_queue.empty() && !m_woken) wait(lock, [this] { return !m_queue.empty() || m_woken; });
  // One wake ends one wait; a message already in the queue is still returned.
  m_woken = false;
  if (m_queue.empty()) return false;
  out = m_queue.front();
  m_queue.pop_front();
  MarkDelivered(out);
  return true;
}

bool PegMessageQueue::Pop(PegMessage& out, int waitMs) {
  return PopAfter(out, [&](auto& lock, auto ready) {
    if (waitMs > 0) m_ready.wait_for(lock, std::chrono::milliseconds(waitMs), ready);
  });
}

bool PegMessageQueue::PopUntil(PegMessage& out, int64_t deadlineUs) {
  return PopAfter(out, [&](auto& lock, auto ready) {
    if (deadlineUs > krn::NowUs()) m_ready.wait_until(lock, krn::SteadyTimeOf(deadlineUs), ready);
  });
}

bool PegMessageQueue::IsEmpty() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue.empty();
}

void PegMessageQueue::Purge(PegThing* target) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_queue, [target](const PegMessage& m) { return m.pTarget == target; });
  // Messages to other objects stay, but must not keep a pointer to the object that is going away.
  for (PegMessage& m : m_queue)
    if (m.pSource == target) m.pSource = nullptr;
  std::erase_if(m_timers, [target](const Timer& t) { return t.target == target; });
}

void PegMessageQueue::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_queue.clear();
  m_timers.clear();
}

void PegMessageQueue::Wake() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_woken = true;
  }
  m_ready.notify_all();
}

int64_t PegMessageQueue::NextWakeUs(int limitMs) {
  constexpr int64_t kGridUs = int64_t(TIMER_PERIOD_MS) * 1000;
  const int64_t now = krn::NowUs();
  int64_t wake = now + int64_t(limitMs) * 1000;
  // On the 20 ms grid, now = 1,005,000 and a limit of 50 ms give 1,055,000, taken down to
  // 1,040,000. A limit of 10 ms stays at 1,015,000, because the grid point before it has passed.
  if (wake / kGridUs * kGridUs > now) wake = wake / kGridUs * kGridUs;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Timer& t : m_timers) wake = std::min(wake, int64_t(t.due) * kGridUs);
  // An overdue timer would give a time in the past; the result is then now.
  return std::max(wake, now);
}

uint64_t PegMessageQueue::CurrentTick() { return uint64_t(krn::NowUs()) / (TIMER_PERIOD_MS * 1000ull); }

void PegMessageQueue::SetTimer(PegThing* target, uint16_t id, int32_t count, int32_t reload) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_timers, [&](const Timer& t) { return t.target == target && t.id == id; });
    // A count below 1 becomes one tick, so due is never 0, the value that marks a spent timer.
    m_timers.push_back({target, id, CurrentTick() + uint64_t(std::max(count, 1)), std::max(reload, 0), false});
    m_woken = true;  // the loop may sleep past the new timer's time: it looks again
  }
  m_ready.notify_all();
}

void PegMessageQueue::KillTimer(PegThing* target, uint16_t id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_timers, [&](const Timer& t) { return t.target == target && t.id == id; });
}

void PegMessageQueue::TimerTick() {
  uint64_t now = CurrentTick();
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Timer& t : m_timers) {
      if (t.due > now) continue;
      if (!t.pending) {
        // Pushed directly, since Push would lock m_mutex a second time.
        m_queue.push_back(PegMessage(MSG_TIMER, t.target, int16_t(t.id), t.id));
        t.pending = queued = true;
      }
      // A one-shot timer is spent; a periodic one skips the periods the loop did not see.
      t.due = t.reload > 0 ? t.due + ((now - t.due) / uint64_t(t.reload) + 1) * uint64_t(t.reload) : 0;
    }
    std::erase_if(m_timers, [](const Timer& t) { return t.due == 0; });
  }
  if (queued) m_ready.notify_all();
}
