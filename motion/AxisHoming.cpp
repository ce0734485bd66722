// Single-axis homing: the marker search of one axis, plain or over distance-coded marks, the
// wait for its end, the abort, and the reference-switch test.
#include "motion/AxisHoming.h"

#include <cmath>

#include "core/AxeReference.h"
#include "core/MATH_Module.h"
#include "core/params/AxisParams.h"
#include "io/mlink/MLINK_Module.h"
#include "motion/AxisHomingSupport.h"
#include "motion/AxisSettings.h"
#include "motion/HomingChannels.h"

using namespace homing;

namespace {

enum ReferenceState : int32_t {
  kNone = 0,
  kSearching = 1,
  kNoMark = 2,
  kAnomaly = 3,
  kDone = 4,
  kStarting = 6,
};

// Handle of the "AxeReference" thread (0 = none) and the pass of a distance-coded search
// (0 plain search, 1-3 the passes).
std::atomic<uint32_t> g_SearchThread{0};
std::atomic<int32_t> g_Phase{0};

int32_t State() { return Word(g_CNC.Reference().state).load(std::memory_order_acquire); }
void SetState(int32_t s) { Word(g_CNC.Reference().state).store(s, std::memory_order_release); }
void SetStopRequest(int32_t v) {
  Word(g_CNC.Reference().stopRequest).store(v, std::memory_order_release);
}

// The cycle reads the selection (and the reference record) under the scheduler lock.
void SetMarkerSelect(uint8_t bits) {
  krn::SchedulerGuard rt;
  g_CNC.RemoteOutput().commandBits = bits;
}

// A drive on the field bus drives the axis.
bool IsFieldBusAxis(int32_t axis) {
  return g_CNC.IsMLinkConfigured() && g_CNC.GetStationWord(axis) != 0;
}

// Waits for the search thread to end (it ends on the stop request) and forgets it.
void EndSearchThread() {
  const uint32_t h = g_SearchThread.exchange(0);
  if (h == 0) return;
  WaitForSingleObject(h, INFINITE);
  g_CNC.UnregisterThread(h);
  CloseHandle(h);
}

// A search still open is aborted first; 0 when it could not be.
bool CloseOpenSearch(int32_t axis) {
  if (g_SearchThread.load() == 0) return true;
  AxeReferenceAbort(axis);
  if (g_SearchThread.load() == 0) return true;
  SetState(kNone);
  return false;
}

// The encoder whose marker references the axis: the one that feeds it, unless AXIS 75 bit 7
// asks for the axis's own.
int32_t MarkerEncoder(int32_t axis) {
  const int32_t feedback = TruncToInt32(Axes().GetAxisParam(axis, axs::FEEDBACK_AXIS));
  if (feedback < 0 && !axp::Bit(axis, axp::FUNCTIONS, axp::kOwnLatch)) return -feedback - 1;
  return axis;
}

void ArmMarkerLatch(int32_t axis) {
  const int32_t encoder = MarkerEncoder(axis);
  SetMarkerSelect(0);
  g_CNC.WaitMs(100);
  SetMarkerSelect(IsAxis(encoder) ? static_cast<uint8_t>(1u << encoder) : 0);
  g_CNC.WaitMs(100);
  const uint32_t station = g_CNC.GetStationWord(axis);
  if (IsFieldBusAxis(axis) && ((station & axp::kStationOtherFeedback) == 0 ||
                               axp::Bit(axis, axp::FUNCTIONS, axp::kOwnLatch))) {
    g_CNC.MLink().SendLatch(axis);
    g_CNC.WaitMs(100);
  }
}

// Waits until the search move is seen (a short move may already have ended).
void WaitSearchMoveStarted(int32_t moving, double start) {
  AXES_Module& axes = Axes();
  while (!axes.IsAxisMoving(moving) && axes.GetAxisPosition(moving) == start &&
         !MachineStopped())
    krn::WaitForTicksOrStop(1);
}

// n whole spacings with the sign of d.
double RoundToSpacing(double d, double spacing) {
  const double n = std::trunc(std::fabs(d) / spacing + 0.5);
  return d < 0.0 ? -n * spacing : n * spacing;
}

// The three marks give two distances; their sum must be one pass length (or one spacing more).
bool CodedDistancesValid(double d1, double d2, double passLength, double spacing) {
  if (d1 == 0.0 || d2 == 0.0) return false;
  const double sum = MATH_Module::RoundDecimals(std::fabs(d1 + d2), 5);
  return sum == MATH_Module::RoundDecimals(std::fabs(passLength), 5) ||
         sum == MATH_Module::RoundDecimals(std::fabs(passLength) + spacing, 5);
}

// Absolute position of the third mark from the distance to the one before it.
double CodedPosition(double d2, double passDistance, double spacing, double countSign) {
  const double x = std::fabs(d2), a = std::fabs(passDistance), h = a / 2.0;
  if ((h < x && countSign > 0.0) || (h > x && countSign < 0.0)) {
    double r = -a * ((x - h) / spacing - 1.0);
    return passDistance < 0.0 ? r - x : r;
  }
  if ((h > x && countSign > 0.0) || (h < x && countSign < 0.0)) {
    double r = -a * ((h - x) / spacing);
    return passDistance > 0.0 ? r + x : r;
  }
  return 0.0;
}

// Three passes over the coded marks; a reference switch met in a pass, the first time only,
// reverses the pass direction and starts over.
int32_t CodedMarkSearch(int32_t axis, double ramp) {
  double pass = axp::Get(axis, axp::CODED_PASS);
  const double spacing = std::fabs(axp::Get(axis, axp::CODED_SPACING)),
               countSign = axp::Get(axis, axp::CODED_SPACING);
  const double feed = std::fabs(axp::Get(axis, axp::CODED_FEED)),
               valueAdded = axp::Get(axis, axp::CODED_OFFSET);
  double p[3] = {};
  int32_t found = 0;
  for (int32_t k = 0; k < 3; ++k) {
    g_Phase = k + 1;
    if (!AxeReference(axis, feed, ramp, pass)) return 0;
    const bool watchSwitch = found == 0;
    if (!AxeReferenceWait(axis, watchSwitch ? &found : nullptr)) return 0;
    if (watchSwitch && found == 1) {
      pass = -pass;
      k = -1;
      continue;
    }
    p[k] = GetLatchedReferencePosition();
  }
  HomingChannels& channels = GetHomingChannels();
  for (int32_t k = 0; k < 3; ++k) channels.SetVariable(0, 307 + k, p[k]);
  const double d1 = RoundToSpacing(p[1] - p[0], spacing);
  const double d2 = RoundToSpacing(p[2] - p[1], spacing);
  if (!CodedDistancesValid(d1, d2, pass, spacing)) {
    ReportAnomaly(axis);
    return 0;
  }
  Axes().PresetAxisPosition(axis, CodedPosition(d2, pass, spacing, countSign) + valueAdded);
  return 1;
}

}  // namespace

int32_t AxeReference(int32_t axis, double feed, double ramp, double distance) {
  if (!CloseOpenSearch(axis) || !IsAxis(axis)) return 0;
  const int32_t link = axp::Int(axis, axp::GANTRY_MASTER);
  if (link > 0) return 0;
  const int32_t moving = link < 0 ? -link - 1 : axis;
  if (!IsAxis(moving)) return 0;
  AxisReferenceRecord& ref = g_CNC.Reference();
  SetState(kStarting);
  {
    krn::SchedulerGuard rt;
    ref.axis = axis;
    ref.movingAxis = moving;
    ref.searchSpeed = feed;
    ref.moveValue = ramp;
    ref.tolerance = distance;
    ref.finalMoveMode = g_Phase.load();
    ref.markerPosition = 0.0;
  }
  ArmMarkerLatch(axis);
  SetStopRequest(0);
  const uint32_t h = _beginthreadex(nullptr, 32768, AxeReferenceThreadEntry, &g_CNC, 0, nullptr);
  if (h == 0) {
    SetState(kNone);
    SetMarkerSelect(0);
    return 0;
  }
  g_SearchThread = h;
  g_CNC.RegisterThread(h, "AxeReference");
  if (feed != 0.0) {
    AXES_Module& axes = Axes();
    const double start = axes.GetAxisPosition(moving);
    // A refused search move would leave the search waiting for a marker that never comes.
    if (!axes.MoveAxis(moving, feed, ramp, ramp, start + distance, -1, 0)) {
      AxeReferenceAbort(axis);
      return 0;
    }
    if (distance != 0.0) WaitSearchMoveStarted(moving, start);
  }
  SetState(kSearching);
  return 1;
}

int32_t AxeReferenceWait(int32_t axis, int32_t* found) {
  const int32_t byte = axp::Int(axis, axp::HOME_SWITCH_BYTE),
                bit = axp::Int(axis, axp::HOME_SWITCH_BIT),
                source = axp::Int(axis, axp::HOME_SWITCH_SOURCE);
  for (;; krn::WaitForTicksOrStop(1)) {
    if (MachineStopped() || OperatorAbort()) {
      AxeReferenceAbort(axis);
      return 0;
    }
    if (found != nullptr && *found == 0 && source >= 0 &&
        IsReferenceSwitchActive(axis, byte, bit, source, 0) == source) {
      Axes().StopAxis(axis);
      *found = 1;
      return 1;
    }
    const int32_t s = AxeReferenceState();
    if (s == kNone || s == kNoMark || s == kAnomaly) {
      if (s == kAnomaly)
        ReportAnomaly(axis);
      else
        ReportNotFound(axis);
      return 0;
    }
    if (s == kDone) return 1;
  }
}

int32_t AxeReferenceSequence(int32_t axis, double feed, double ramp, double distance) {
  if (!CloseOpenSearch(axis)) return 0;
  if (!IsAxis(axis)) {
    SetState(kNone);
    return 0;
  }
  g_Phase = 0;
  if (!HasCodedMarks(axis)) return AxeReference(axis, feed, ramp, distance);
  const int32_t result = CodedMarkSearch(axis, ramp);
  g_Phase = 0;
  return result;
}

int32_t AxeReferenceStart(int32_t axis, double feed, double ramp, double distance,
                          int32_t wait) {
  if (!AxeReferenceSequence(axis, feed, ramp, distance)) return 0;
  return wait == 1 ? AxeReferenceWait(axis, nullptr) : 1;
}

int32_t AxeReferenceState() {
  const int32_t s = State();
  if (s == kNoMark || s == kAnomaly || s == kDone) {
    SetStopRequest(1);
    EndSearchThread();
  }
  return s;
}

// The travelling axis is stopped too: for a slave that is its master. The abort is the last
// word: the search thread is ended before the state is cleared (a verdict it was writing, such
// as "no marker" for the stopped axis, would otherwise replace it), and the clearing holds the
// scheduler lock, so that a marker capture of the cycle cannot come after it.
void AxeReferenceAbort(int32_t axis) {
  AXES_Module& axes = Axes();
  axes.StopAxis(axis);
  const int32_t moving = g_CNC.Reference().movingAxis;
  if (moving != axis && IsAxis(moving) && g_SearchThread.load() != 0) axes.StopAxis(moving);
  SetMarkerSelect(0);
  if (IsAxis(axis) && IsFieldBusAxis(axis)) g_CNC.MLink().RestartAxisStations(axis);
  SetStopRequest(1);
  EndSearchThread();
  krn::SchedulerGuard rt;
  SetState(kNone);
}

// The all-axes run first: it may be waiting on a marker search of its own, which it ends.
void StopHomingThreads() {
  StopAllAxeReference();
  SetStopRequest(1);
  g_CNC.EndStoppedThread(g_SearchThread.exchange(0), "AxeReference");
}

int32_t IsReferenceSwitchActive(int32_t axis, int32_t byte, int32_t bit, int32_t source,
                                int32_t direction) {
  if (source == 0 || source == 1) return Plc().GetInputBit(byte, bit);
  if (source != 2 && source != 3) return source;
  if (!IsAxis(axis) || !IsFieldBusAxis(axis)) return source;
  const MLINK_NetStatus& net = g_CNC.MLinkStatus();
  for (int32_t s = 0; s < net.stationCount && s < MLINK_MAX_STATIONS; ++s) {
    if (net.station[s].axis != axis) continue;
    const MLinkIoMonitorFlags& io = net.station[s].io;
    bool on = false;
    if (source == 3 || direction == -1)
      on = io.bit1 != 0;
    else if (direction == 1)
      on = io.bit0 != 0;
    return on ? source : 0;
  }
  return source;
}

double GetLatchedReferencePosition() { return g_CNC.Reference().markerPosition; }

double GetAxisReferenceValue(int32_t axis) {
  return Axes().GetPresetOffset(axis) + GetLatchedReferencePosition();
}
