// The host-time pacing of the simulated network cycle.
#include "platform/hw/mlink/SimMlinkClock.h"

#include <pthread.h>

#include <chrono>

namespace hw {

SimMlinkClock::~SimMlinkClock() { Stop(); }

void SimMlinkClock::Start() {
  if (m_Thread.joinable()) return;
  m_Stop = false;
  m_Thread = std::thread([this] {
    pthread_setname_np(pthread_self(), "Sim Net Clock");
    Run();
  });
}

void SimMlinkClock::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Stop = true;
  }
  m_Wake.notify_all();
  if (m_Thread.joinable()) m_Thread.join();
}

// Deadlines at whole periods; a cycle more than a period late drops the missed ones.
void SimMlinkClock::Run() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point next = Clock::now();
  std::unique_lock<std::mutex> lock(m_Lock);
  while (!m_Stop) {
    next += std::chrono::microseconds(m_Board.CyclePeriodUs());
    if (Clock::now() - next > std::chrono::microseconds(m_Board.CyclePeriodUs())) next = Clock::now();
    if (m_Wake.wait_until(lock, next, [this] { return m_Stop; })) break;
    lock.unlock();
    m_Board.RunCycle();
    if (m_Observer) m_Observer();
    lock.lock();
  }
}

}  // namespace hw
