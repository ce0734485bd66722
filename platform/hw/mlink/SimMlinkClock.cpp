// The pacing of the simulated network cycle on the kernel's timer thread.
#include "platform/hw/mlink/SimMlinkClock.h"

#include "platform/kernel/hardware.h"

namespace hw {

SimMlinkClock::~SimMlinkClock() { Stop(); }

void SimMlinkClock::Start() {
  if (m_ClockId) return;
  m_ClockId = krn::AddDeviceClock(m_Board.CyclePeriodUs(), &SimMlinkClock::Cycle, this);
}

void SimMlinkClock::Stop() {
  if (!m_ClockId) return;
  krn::RemoveDeviceClock(m_ClockId);
  m_ClockId = 0;
}

// The period is read after each cycle: the host sets it when it starts the network.
int64_t SimMlinkClock::Cycle(void* self) {
  auto* clock = static_cast<SimMlinkClock*>(self);
  clock->m_Board.RunCycle();
  if (clock->m_Observer) clock->m_Observer();
  return clock->m_Board.CyclePeriodUs();
}

}  // namespace hw
