// Per-axis PLC records: what the PLC side sees of each axis, and the move and stop requests it
// posts, which the PLC channel's thread executes between its scans.
//
// The status byte is shared without a lock: the real-time cycle owns bits 0-6, a poster sets
// bit 7 and the executing thread clears it, each with one atomic operation on the byte, so a
// request is executed once and never lost to a refresh running at the same time.
#include <atomic>

#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"

using namespace plc;

namespace {

std::atomic_ref<uint8_t> Status(PlcAxisRecord& rec) { return std::atomic_ref<uint8_t>(rec.status); }
std::atomic_ref<uint8_t> StopRequest(PlcAxisRecord& rec) {
  return std::atomic_ref<uint8_t>(rec.stopRequest);
}

// Bits `changed to on` and `changed to off` of one status bit against the previous cycle.
uint8_t StatusEdges(bool now, bool before, uint8_t onBit, uint8_t offBit) {
  if (now == before) return 0;
  return now ? onBit : offBit;
}

// Bits 0-6 from the axis's state; bit 7 (a pending move) is kept as the poster left it.
uint8_t NextStatus(uint8_t old, bool stop, bool moving, bool inQueue, uint8_t before) {
  bool request = old & PLC_AXIS_MOVE_REQUEST;
  bool b0 = moving || request;
  return static_cast<uint8_t>(
      (old & PLC_AXIS_MOVE_REQUEST) | (b0 ? PLC_AXIS_MOVING : 0) |
      StatusEdges(b0, before & PLC_AXIS_MOVING, PLC_AXIS_STARTED, PLC_AXIS_STOPPED) |
      (inQueue ? PLC_AXIS_IN_QUEUE : 0) |
      StatusEdges(inQueue, before & PLC_AXIS_IN_QUEUE, PLC_AXIS_QUEUE_STARTED,
                  PLC_AXIS_QUEUE_ENDED) |
      (request || stop ? 0 : PLC_AXIS_FREE));
}

// The previous-cycle copy; the request bytes are read atomically, as other threads write them.
void KeepRecord(PlcAxisRecord& previous, PlcAxisRecord& rec, uint8_t status) {
  previous.position = rec.position;
  previous.followingError = rec.followingError;
  previous.positioningMode = rec.positioningMode;
  previous.minimumSetPoint = rec.minimumSetPoint;
  previous.slowDownDistance = rec.slowDownDistance;
  previous.stopWindow = rec.stopWindow;
  previous.setPointEnable = rec.setPointEnable;
  previous.setPoint = rec.setPoint;
  previous.status = status;
  for (int32_t i = 0; i < 4; ++i) previous.moveRequest[i] = rec.moveRequest[i];
  previous.stopRequest = StopRequest(rec).load(std::memory_order_relaxed);
}

}  // namespace

bool PLC_Module::IsAxisFree(int32_t axis) {
  return (Status(m_AxisRecord[axis]).load(std::memory_order_acquire) & PLC_AXIS_FREE) != 0;
}

void PLC_Module::PostAxisMove(int32_t axis, double speed, double acceleration,
                              double deceleration, double target) {
  if (!IsRecordAxis(axis) || !IsAxisFree(axis)) return;
  PlcAxisRecord& rec = m_AxisRecord[axis];
  rec.moveRequest[0] = target;
  rec.moveRequest[1] = speed;
  rec.moveRequest[2] = acceleration;
  rec.moveRequest[3] = deceleration;
  uint8_t old = Status(rec).load(std::memory_order_relaxed);
  uint8_t next;
  do {
    next = static_cast<uint8_t>((old | PLC_AXIS_MOVE_REQUEST) & ~PLC_AXIS_FREE);
  } while (!Status(rec).compare_exchange_weak(old, next, std::memory_order_acq_rel));
}

void PLC_Module::RequestAxisStop(int32_t axis) {
  if (!IsRecordAxis(axis) || !IsAxisFree(axis)) return;
  PlcAxisRecord& rec = m_AxisRecord[axis];
  StopRequest(rec).fetch_or(1, std::memory_order_release);
  Status(rec).fetch_and(static_cast<uint8_t>(~PLC_AXIS_FREE), std::memory_order_acq_rel);
}

// The PLC channel's thread, never the real-time cycle: the axes object queues the move.
void PLC_Module::ExecuteAxisCommands() {
  for (int32_t a = 0; a < PLC_AXES; ++a) {
    PlcAxisRecord& rec = m_AxisRecord[a];
    if (Status(rec).load(std::memory_order_acquire) & PLC_AXIS_MOVE_REQUEST) {
      m_Axes->MoveAxisInChannel(a, rec.moveRequest[1], rec.moveRequest[2], rec.moveRequest[3],
                                rec.moveRequest[0], -1, 0);
      Status(rec).fetch_and(static_cast<uint8_t>(~PLC_AXIS_MOVE_REQUEST),
                            std::memory_order_acq_rel);
    }
    if (StopRequest(rec).load(std::memory_order_acquire) & 1) {
      m_Axes->StopAxisNoWait(a);
      StopRequest(rec).fetch_and(static_cast<uint8_t>(~1), std::memory_order_acq_rel);
    }
  }
}

// ---- Status refresh of the cycle ----------------------------------------------------------------

void PLC_Module::RefreshAxisRecords() {
  for (int32_t a = 0; a < PLC_AXES; ++a) RefreshAxisRecord(a);
}

// A posted move counts as moving from the moment it is posted.
void PLC_Module::RefreshAxisRecord(int32_t axis) {
  PlcAxisRecord& rec = m_AxisRecord[axis];
  uint8_t before = m_AxisRecordPrevious[axis].status;
  bool moving = m_Axes->IsAxisMoving(axis) != 0;
  bool inQueue = m_Axes->IsAxisMovingInQueue(axis) != 0;
  rec.position = m_Axes->GetAxisPosition(axis);
  rec.followingError = m_Axes->GetFollowingError(axis);
  uint8_t old = Status(rec).load(std::memory_order_relaxed);
  uint8_t next;
  do {
    bool stop = StopRequest(rec).load(std::memory_order_acquire) & 1;
    next = NextStatus(old, stop, moving, inQueue, before);
  } while (!Status(rec).compare_exchange_weak(old, next, std::memory_order_acq_rel));
  KeepRecord(m_AxisRecordPrevious[axis], rec, next);
}

void PLC_Module::SetAxisPositioning(int32_t axis, uint32_t mode, int32_t minimumSetPoint,
                                    double slowDownDistance, double stopWindow) {
  PlcAxisRecord& rec = m_AxisRecord[axis];
  rec.positioningMode = mode;
  rec.minimumSetPoint = minimumSetPoint;
  rec.slowDownDistance = slowDownDistance;
  rec.stopWindow = stopWindow;
  rec.setPointEnable = mode != 0 ? 1 : 0;
  if (rec.setPointEnable) rec.setPoint = 0;
}
