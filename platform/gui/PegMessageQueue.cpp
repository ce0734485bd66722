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

void PegMessageQueue::MarkDelivered(const PegMessage& message) {
  if (message.wType != MSG_TIMER) return;
  for (Timer& t : m_timers)
    if (t.target == message.pTarget && t.id == uint16_t(message.iData)) t.pending = false;
}

bool PegMessageQueue::Pop(PegMessage& out, int waitMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_queue.empty() && waitMs > 0 && !m_woken)
    m_ready.wait_for(lock, std::chrono::milliseconds(waitMs),
                     [this] { return !m_queue.empty() || m_woken; });
  m_woken = false;
  if (m_queue.empty()) return false;
  out = m_queue.front();
  m_queue.pop_front();
  MarkDelivered(out);
  return true;
}

bool PegMessageQueue::IsEmpty() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue.empty();
}

void PegMessageQueue::Purge(PegThing* target) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_queue, [target](const PegMessage& m) { return m.pTarget == target; });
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

int PegMessageQueue::MsToNextTimer(int limitMs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  int64_t waitUs = int64_t(limitMs) * 1000;
  int64_t now = krn::NowUs();
  for (const Timer& t : m_timers)
    waitUs = std::min(waitUs, int64_t(t.due) * TIMER_PERIOD_MS * 1000 - now);
  return waitUs <= 0 ? 0 : int((waitUs + 999) / 1000);
}

uint64_t PegMessageQueue::CurrentTick() { return uint64_t(krn::NowUs()) / (TIMER_PERIOD_MS * 1000ull); }

void PegMessageQueue::SetTimer(PegThing* target, uint16_t id, int32_t count, int32_t reload) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_timers, [&](const Timer& t) { return t.target == target && t.id == id; });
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
