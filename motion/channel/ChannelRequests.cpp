// The requests that other threads leave for the real-time tick (axis reset, frame set-up and
// reset, kinematics on and off), and the request processor that turns a move start into a
// queued segment.
#include "motion/channel/MotionChannel.h"

// Requests pending together are served in one tick in this order, so with both kinematics words
// set the deactivation has the last say. Each service puts its word back to idle as its last step:
// -1 for the axis reset, whose word carries the axis number, and 0 for the others.
void MotionChannel::ServiceRealTimeRequests() {
  if (IsPlannerMode()) return;  // the words wait for queue mode
  if (m_AxisResetRequest.load() >= 0) ServiceAxisReset();
  if (m_FrameSetUpRequest.load() == 1) ServiceFrameSetUp();
  if (m_FrameResetRequest.load() == 1) ServiceFrameReset();
  if (m_KinActivateRequest.load() == 1) ServiceKinematicsActivation();
  if (m_KinDeactivateRequest.load() == 1) ServiceKinematicsDeactivation();
}

void MotionChannel::PublishQueueVector() { m_Status->Current = m_QueueArea->Queue.Current; }

// The axis takes its measured position as every set-point, dropping what its frames and
// kinematics added.
void MotionChannel::ServiceAxisReset() {
  const int32_t a = m_AxisResetRequest.load();
  // An index of 8 or more changes nothing, yet the request is still cleared below.
  if (a < MOTION_AXES) {
    MotionAxisRecord& r = m_Axes[a];
    const double m = r.MeasuredMachine;
    SegmentQueue_SetAxisPosition(&m_QueueArea->Queue, a, m, 1);
    r.Commanded = r.PrevCommanded = r.MachineSetPoint = r.PrevMachineSetPoint = m;
    r.SetPoint = r.PrevSetPoint = m;
    r.CommandedSpeed = r.SetPointSpeed = r.MachineSetPointSpeed = 0.0;
    bool role = false, frameAxis = false;
    // Entries 0-2 of m_KinematicAxes mark the axis as a frame axis, entries 3-5 set role. Either
    // one takes both kinematics off, but only a frame axis ends the frame.
    for (int32_t k = 0; k < 6; ++k)
      if (m_KinematicAxes[k] == a) (k < 3 ? frameAxis : role) = true;
    if (IsKinematicsActive() && (role || frameAxis)) {
      m_Kinematics[0].Off();
      m_Kinematics[1].Off();
      r.KinCorrection = r.KinCorrection0 = r.KinCorrection1 = 0.0;
    }
    if (IsFrameActive() && frameAxis) {
      m_Frames.Disable();
      r.FrameCorrection = 0.0;
    }
    // Refilled from the set-point written above, so this has to follow those assignments.
    RefillSmoother(r, r.SetPoint);
    SyncDriveCounts(a);
  }
  m_AxisResetRequest = -1;
}

void MotionChannel::ServiceFrameSetUp() {
  m_FrameSetUpResult = static_cast<uint32_t>(m_Frames.Enable());
  if (m_FrameSetUpResult == 1) {
    SegmentQueue& q = m_QueueArea->Queue;
    double s[3];
    for (int32_t k = 0; k < 3; ++k) {
      int32_t a = m_KinematicAxes[k];
      // Rebases the queue position on the frame origin before the inverse rotation: 130 with an
      // origin of 100 becomes 30. A slot without a valid axis uses origin 0.
      s[k] = q.Current[k] - ((a >= 0 && a < MOTION_AXES) ? m_Axes[a].FrameOrigin : 0.0);
    }
    FramePoint f = m_Frames.InverseRotate(s[0], s[1], s[2]);
    const double back[3] = {f.x, f.y, f.z};
    for (int32_t k = 0; k < 3; ++k) {
      int32_t a = m_KinematicAxes[k];
      if (a >= 0 && a < MOTION_AXES) m_Axes[a].Commanded = back[k];
      q.Current[k] = q.End[k] = back[k];
    }
    PublishQueueVector();
  }
  m_FrameSetUpRequest = 0;
}

void MotionChannel::ServiceFrameReset() {
  SegmentQueue& q = m_QueueArea->Queue;
  for (int32_t k = 0; k < 3; ++k) {
    int32_t a = m_KinematicAxes[k];
    if (a < 0 || a >= MOTION_AXES) continue;
    MotionAxisRecord& r = m_Axes[a];
    // The correction is folded into Commanded before it is cleared, so their sum stays the same:
    // 40 with a correction of 2.5 becomes 42.5 with 0.
    r.Commanded += r.FrameCorrection;
    q.Current[a] = q.End[a] = r.Commanded;
    r.FrameCorrection = 0.0;
  }
  PublishQueueVector();
  m_Frames.Disable();
  m_FrameResetRequest = 0;
}

void MotionChannel::ServiceKinematicsActivation() {
  SegmentQueue& q = m_QueueArea->Queue;
  // Moves a table's correction into or out of Commanded and lets the queue's current and end
  // positions follow. With sign -1, 200 and a correction of 15 become 185, and 185 + 15 is again
  // the old 200.
  auto shift = [&](double sign, int32_t table) {
    for (int32_t k = 0; k < 3; ++k) {
      int32_t a = m_KinematicAxes[k];
      if (a < 0 || a >= MOTION_AXES) continue;
      MotionAxisRecord& r = m_Axes[a];
      r.Commanded += sign * (table == 0 ? r.KinCorrection0 : r.KinCorrection1);
      q.Current[a] = q.End[a] = r.Commanded;
    }
    PublishQueueVector();
  };
  const uint32_t t = m_KinTable;
  if (t == 0) {
    m_KinResult = static_cast<uint32_t>(m_Kinematics[0].Activate());
    UpdateKinematicCorrection(q.Current, 1.0, 1.0, 1.0);
    shift(-1.0, 0);
  } else if (t == 1) {
    m_KinResult = static_cast<uint32_t>(m_Kinematics[1].Activate());
    const double w[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    // The shift rewrites q.Current, so a round computes its correction from the position the round
    // before it left; the three can't be merged into one call.
    for (const auto& round : w) {
      UpdateKinematicCorrection(q.Current, round[0], round[1], round[2]);
      shift(1.0, 1);
    }
    UpdateKinematicCorrection(q.Current, 1.0, 1.0, 1.0);
  } else {
    m_KinResult = 0;
  }
  m_KinActivateRequest = 0;
}

void MotionChannel::ServiceKinematicsDeactivation() {
  SegmentQueue& q = m_QueueArea->Queue;
  const uint32_t t = m_KinTable;
  if (t <= 1) {
    for (int32_t k = 0; k < 3; ++k) {
      int32_t a = m_KinematicAxes[k];
      if (a < 0 || a >= MOTION_AXES) continue;
      MotionAxisRecord& r = m_Axes[a];
      // Added while the correction still has its value from before the deactivation; the update
      // after Deactivate computes it anew.
      r.Commanded += t == 0 ? r.KinCorrection0 : r.KinCorrection1;
      q.Current[a] = q.End[a] = r.Commanded;
    }
    m_KinResult = static_cast<uint32_t>(m_Kinematics[t].Deactivate());
    UpdateKinematicCorrection(q.Current, 1.0, 1.0, 1.0);
  } else {
    m_KinResult = 0;
  }
  m_KinDeactivateRequest = 0;
}

// ---- Request processor --------------------------------------------------------------------------

int32_t MotionChannel::ProcessRequest() {
  if (!m_Control) return 0;
  ChannelControlRecord& c = *m_Control;
  ChannelStatusRecord& s = *m_Status;
  SegmentQueueArea& area = *m_QueueArea;
  // Unequal sequence numbers mark a record that isn't complete. Its id is not stored, so the same
  // record can still be taken at a later call.
  if (c.Sequence != c.ClosingSequence) {
    ++area.IgnoredRecords;
    return 0;
  }
  // A repeated id is no new request and raises no Ack, so a caller must change RequestId for a new
  // one; 0 matches the initial LastRequestId.
  if (c.RequestId == s.LastRequestId) {
    s.LastCommand = c.Command;
    s.LastRequestId = c.RequestId;
    return 0;
  }
  ++s.Ack;
  ++area.RequestCounter;
  s.LastCommand = c.Command;
  s.LastRequestId = c.RequestId;
  s.Result = 0;
  SegmentQueue* q = &area.Queue;
  const uint16_t status = s.Status.load();
  if (c.Command == 1) {
    if (status & CHANNEL_INITIALISED) SegmentQueue_Stop(q);
  } else if (c.Command == 2 || c.Command == 3) {
    if ((status & CHANNEL_INITIALISED) && (status & CHANNEL_READY)) {
      // Goes before the segment is built, because PushSegment copies the queue's contouring values
      // into it.
      SegmentQueue_SetContouring(q, c.InterpolationKind, c.Tolerance, c.CornerValue, c.Factor,
                                 c.LookAheadCount, c.PathConstant);
      const int32_t r =
          c.Command == 2
              ? QueueLineSegment(q, c.Target, c.TypeCode, c.ChannelMaxSpeed, c.MoveSpeed,
                                 c.MoveAccel, c.GroupMinMaxSpeed, c.GroupMinAccel, s.LookAhead,
                                 c.SameAxes, c.InterpolationWord)
              : QueueArcSegment(q, c.Target, c.Centre, c.Normal, c.Turns, c.TypeCode,
                                c.ChannelMaxSpeed, c.MoveSpeed, c.MoveAccel, c.GroupMinMaxSpeed,
                                c.GroupMinAccel, s.LookAhead, c.SameAxes, c.InterpolationWord);
      // -1 comes from a stopping queue, a software limit passed under active kinematics or a
      // failed push. An arc that starts on its centre returns 0 and so counts as taken, although
      // nothing is queued.
      if (r == -1) {
        s.Result = 4;
        SegmentQueue_Stop(q);
      }
    } else {
      s.Result = 2;
    }
  } else {
    s.Result = 1;
  }
  s.AckMirror = s.Ack;
  m_Timing->Mirror = m_Timing->ChangeCounter;
  area.Mirror = area.RequestCounter;
  return s.Result == 0 ? 1 : 0;
}
