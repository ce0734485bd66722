// Special moves in the tick. The couplings, turning thread, thread milling, levelling and timed
// two-axis move have their records here; their laws and starts are the special-move code's, and
// this is where the tick calls them. The gantry followers run in both modes.
#include "motion/channel/MotionChannel.h"

int32_t MotionChannel::IsAxisCoupled(int32_t axis) const {
  for (const CouplingSlot& s : m_Couplings)
    if (s.Active && static_cast<int32_t>(s.SlaveAxis) == axis) return 1;
  return 0;
}

// The laws of the active special moves, in the order couplings, turning thread, thread milling,
// levelling, timed two-axis move, go here; none can be started yet, so none is active.
void MotionChannel::RunSpecialMoves(double) {}

void MotionChannel::ClearSpecialMoves() {
  for (CouplingSlot& s : m_Couplings) s.Active = 0;
  m_TurningThread.Phase = 0;
  m_ThreadMilling.Active = 0;
  m_Levelling.Active = 0;
  m_TimedMove.Active = 0;
}

// A linked axis keeps exactly the offset to its master measured when the link was set.
void MotionChannel::FollowGantryMasters(double) {
  SegmentQueue& q = m_QueueArea->Queue;
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    MotionAxisRecord& r = m_Axes[a];
    const int32_t n = r.GantryLink;
    if (n == 0) continue;
    const int32_t master = n < 0 ? -n - 1 : n - 1;
    if (master < 0 || master >= MOTION_AXES || master == a) continue;
    SegmentQueue_SetAxisPosition(&q, a, q.Current[master] + r.GantryOffset, 1);
    r.KinCorrection = m_Axes[master].KinCorrection;
    r.FrameCorrection = m_Axes[master].FrameCorrection;
  }
  m_Status->Current = q.Current;
}
