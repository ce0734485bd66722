// Axis reference: the marker capture of the real-time cycle and the "AxeReference" thread.
//
// The record is shared without a lock: the cycle writes the captured values before it sets the
// state to 5 (release), and the thread reads them only after it sees 5 (acquire).
#include "core/AxeReference.h"

#include <atomic>
#include <cmath>

#include "core/CNC.h"
#include "core/RealTimeConvert.h"
#include "motion/AxisHoming.h"
#include "core/params/AxisParams.h"
#include "io/mlink/MLINK_Module.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

enum ReferenceState : int32_t {
  kSearching = 1,
  kNoMark = 2,
  kAnomaly = 3,
  kDone = 4,
  kCaptured = 5,
};

std::atomic_ref<int32_t> Shared(int32_t& word) { return std::atomic_ref<int32_t>(word); }

int32_t StateOf(AxisReferenceRecord& ref) {
  return Shared(ref.state).load(std::memory_order_acquire);
}

void SetState(AxisReferenceRecord& ref, int32_t state) {
  Shared(ref.state).store(state, std::memory_order_release);
}

void ClearLatchRequests(CNC& cnc) {
  krn::SchedulerGuard rt;  // read by the cycle
  cnc.RemoteOutput().commandBits = 0;
}

bool StopRequested(AxisReferenceRecord& ref) {
  return Shared(ref.stopRequest).load(std::memory_order_acquire) != 0;
}

// The stop requests end the wait too, so that an abort never waits on an axis that does not
// come to a stop.
void WaitStandstill(AXES_Module& axes, int32_t axis) {
  AxisReferenceRecord& ref = g_CNC.Reference();
  krn::WaitUntil([&] { return !axes.IsAxisMoving(axis) || StopRequested(ref); });
}

// A station on the field bus that gives the axis's feedback, or whose marker the axis uses,
// is restarted after the search: it stopped on the marker latch.
void RestartStationIfUsed(CNC& cnc, int32_t p75) {
  int32_t axis = cnc.Reference().axis;
  uint32_t word = cnc.GetStationWord(axis);
  if (!cnc.IsMLinkConfigured() || word == 0) return;
  if ((word & axp::kStationOtherFeedback) != 0 && (p75 & axp::kOwnLatch) == 0) return;
  cnc.WaitMs(500);
  cnc.MLink().RestartAxis(axis);
  cnc.WaitMs(100);
}

// Presets the axis so that the marker becomes its reference; a correction beyond a tenth of
// the tolerance is an anomaly and has no return move.
void PresetOnMarker(CNC& cnc, AxisReferenceRecord& ref) {
  AXES_Module& axes = cnc.Axes();
  double d = (axes.GetAxisPosition(ref.axis) - axes.GetPresetOffset(ref.axis)) -
             ref.markerPosition - axes.GetAxisCompensationSum(ref.axis);
  axes.PresetAxisPosition(ref.axis, d);
  if (std::fabs(d) > std::fabs(ref.tolerance / 10.0)) {
    SetState(ref, kAnomaly);
    return;
  }
  if (ref.finalMoveMode == 0 || ref.finalMoveMode == 3) {
    int32_t moving = ref.movingAxis;
    axes.MoveAxis(moving, ref.searchSpeed, ref.moveValue, ref.moveValue,
                  axes.GetAxisPosition(moving) - d, -1, 0);
    WaitStandstill(axes, moving);
  }
  SetState(ref, kDone);
}

// Without a search speed there is no search move and no preset: the captured marker is all.
void OnMarkCaptured(CNC& cnc, AxisReferenceRecord& ref, int32_t p75) {
  ClearLatchRequests(cnc);
  AXES_Module& axes = cnc.Axes();
  ref.markerPosition =
      axes.DriveCountsToPosition(ref.axis, ref.capturedPositionCounts - ref.countsSinceMark);
  if (ref.searchSpeed == 0.0) {
    SetState(ref, kDone);
    return;
  }
  axes.StopAxis(ref.movingAxis);
  WaitStandstill(axes, ref.movingAxis);
  RestartStationIfUsed(cnc, p75);
  if (p75 & axp::kKeepsPosition) {
    SetState(ref, kDone);
    return;
  }
  PresetOnMarker(cnc, ref);
}

// The search move ended without a marker.
void OnSearchEnded(CNC& cnc, AxisReferenceRecord& ref, int32_t p75) {
  ClearLatchRequests(cnc);
  SetState(ref, kNoMark);
  RestartStationIfUsed(cnc, p75);
}

}  // namespace

// ---- Capture in the real-time cycle -------------------------------------------------------------

// While searching: when the encoder that gives the reference axis its marker has latched, keep
// the latched counter, the counter and position counts now, and the counts run since the mark.
void CNC::CaptureReferenceMarker() {
  AxisReferenceRecord& ref = m_Reference;
  if (StateOf(ref) != kSearching || !IsAxis(ref.axis)) return;
  int32_t axis = ref.axis;
  int32_t p75 = AppliedAxisInt(*this, axis, axp::FUNCTIONS);
  int32_t m = SaturateInt(m_AxesModule.GetAxisParam(axis, axs::FEEDBACK_AXIS));
  int32_t source = (m < 0 && (p75 & axp::kOwnLatch) == 0) ? -1 - m : axis;
  if (!IsAxis(source) || (m_RemoteInput.statusBits & (1u << source)) == 0) return;
  const EncoderState& counted = m_Encoder[m_AxesModule.IsChannelMode() ? axis : source];
  ref.capturedLatch = m_LatchCounter;
  ref.capturedCount = counted.raw;
  ref.capturedPositionCounts = counted.positionCounts;
  ref.countsSinceMark =
      (static_cast<double>(ref.capturedCount) - ref.capturedLatch) +
      static_cast<double>(GetEncoderRange(axis)) *
          CountEncoderWrap(axis, ref.capturedLatch, ref.capturedCount);
  SetState(ref, kCaptured);
}

// ---- The "AxeReference" thread ------------------------------------------------------------------

void AxeReferenceTurn(CNC& cnc, int32_t p75) {
  AxisReferenceRecord& ref = cnc.Reference();
  if (!IsAxis(ref.axis) || !IsAxis(ref.movingAxis)) return;
  int32_t state = StateOf(ref);
  if (state == kCaptured)
    OnMarkCaptured(cnc, ref, p75);
  else if (state == kSearching && ref.searchSpeed != 0.0 &&
           !cnc.Axes().IsAxisMoving(ref.movingAxis))
    OnSearchEnded(cnc, ref, p75);
}

int32_t AxeReferenceBody(CNC& cnc) {
  AxisReferenceRecord& ref = cnc.Reference();
  int32_t p75 = IsAxis(ref.axis) ? AppliedAxisInt(cnc, ref.axis, axp::FUNCTIONS) : 0;
  while (Shared(ref.stopRequest).load(std::memory_order_acquire) == 0) {
    AxeReferenceTurn(cnc, p75);
    krn::WaitForTicks(1);  // the capture comes with a real-time cycle
  }
  ClearLatchRequests(cnc);
  return 0;
}

unsigned AxeReferenceThreadEntry(void* cnc) {
  _endthreadex(static_cast<unsigned>(AxeReferenceBody(*static_cast<CNC*>(cnc))));
}

unsigned AllAxeReferenceThreadEntry(void*) {
  _endthreadex(static_cast<unsigned>(AllAxeReferenceBody()));
}
