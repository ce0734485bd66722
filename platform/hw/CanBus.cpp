#include "platform/hw/CanBus.h"

namespace hw {

bool CanBus::Attach(CanBusNode* node) {
  for (CanBusNode*& slot : m_Nodes) {
    if (slot == node) return true;
  }
  for (CanBusNode*& slot : m_Nodes) {
    if (!slot) {
      slot = node;
      return true;
    }
  }
  return false;
}

void CanBus::Detach(CanBusNode* node) {
  for (CanBusNode*& slot : m_Nodes)
    if (slot == node) slot = nullptr;
}

// The rate is taken when the frame is sent: a unit answers its configuration at the old speed
// and changes speed right after.
int CanBus::Send(const CanBusNode* from, const CanFrame& frame, uint32_t bitRate) {
  uint32_t rate = from ? from->BitRate() : bitRate;
  if (rate == 0 || m_QueueCount == kMaxQueued) return 0;
  if (m_Delivering) {
    m_Queue[(m_QueueHead + m_QueueCount++) % kMaxQueued] = Queued{from, frame, rate};
    return 0;
  }
  // The queue is empty outside a delivery: this frame goes first, then the answers it drew.
  m_Delivering = true;
  int received = Deliver(Queued{from, frame, rate});
  while (m_QueueCount > 0) {
    Queued q = m_Queue[m_QueueHead];
    m_QueueHead = (m_QueueHead + 1) % kMaxQueued;
    --m_QueueCount;
    Deliver(q);
  }
  m_Delivering = false;
  return received;
}

// Nodes at another bit rate see only noise: the frame does not reach them.
int CanBus::Deliver(const Queued& q) {
  int received = 0;
  for (CanBusNode* node : m_Nodes) {
    if (!node || node == q.from || node->BitRate() != q.rate) continue;
    node->OnFrame(q.frame);
    ++received;
  }
  return received;
}

}  // namespace hw
