// Homing of all axes: the "AllAxeReference" thread references the axes listed in general
// parameters 71 and 72 one after the other (switch search, marker search, gantry slaves, final
// position), then gives the software limits, limit zones and compensation tables the new
// preset offsets.
#include <cmath>
#include <vector>

#include "core/AxeReference.h"
#include "core/GENM_Module.h"
#include "core/MATH_Module.h"
#include "core/OperatorDisplay.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisHoming.h"
#include "motion/AxisHomingSupport.h"
#include "motion/AxisSettings.h"
#include "motion/HomingChannels.h"
#include "core/OperatorDisplay.h"

using namespace homing;

namespace {

std::atomic<uint32_t> g_AllAxesThread{0};
std::atomic<bool> g_AllAxesRunEnded{false};

// Setting ids 56-73 and the AXIS parameters they come from (limit zones, as at start-up).
// Offsets in the zone parameters, in the order of the ids.
constexpr int32_t kZoneOffsets[18] = {0, 2, 1, 4, 3, 5, 6, 7, 8, 9, 11, 10, 13, 12, 14, 15, 16, 17};

bool Flag(int32_t byte, int32_t bit) { return Plc().GetFlagBit(byte, bit) != 0; }

class AllAxesRun {
 public:
  void Run();

 private:
  void Begin();
  bool HomeAxis(int32_t a);
  bool RunAxisModes(int32_t a, int32_t mode);
  bool SwitchPhase(int32_t a, int32_t source, int32_t direction);
  bool SwitchMove(int32_t a, double feed, double ramp, double target, int32_t source,
                  int32_t direction, bool wanted);
  bool MarkerPhase(int32_t a);
  bool SlavePhase(int32_t a);
  bool HomeSlave(int32_t a, int32_t k, double start);
  bool FinalPosition(int32_t a, int32_t mode);
  void ApplyLimitSettings();
  void Finish();
  void End(bool ok);

  // A wait that ends when its condition holds (true) or on an emergency, a travel limit, the
  // program's stop or, with abortInputs, the operator's abort (false).
  template <typename Cond>
  bool WaitFor(Cond done, bool abortInputs = true) {
    for (;; krn::WaitForTicksOrStop(1)) {
      if (MachineStopped() || (abortInputs && OperatorAbort())) return false;
      if (done()) return true;
    }
  }
  bool WaitMs(int32_t ms) {
    const int32_t start = g_CNC.GetTimeMs();
    return WaitFor([&] { return g_CNC.GetTimeMs() - start >= ms; });
  }
  bool WaitStandstill(int32_t a) {
    return WaitFor([&] { return Axes().IsAxisMoving(a) == 0; });
  }
  // Both axes in their in-position bands, or 3 s gone; the operator's abort does not end it.
  bool WaitInPosition(int32_t a, int32_t b) {
    const int32_t start = g_CNC.GetTimeMs();
    auto inPosition = [](int32_t k) {
      return std::fabs(Axes().GetFollowingError(k)) <= Axes().GetAxisParam(k, axs::IN_POSITION);
    };
    return WaitFor(
        [&] { return (inPosition(a) && inPosition(b)) || g_CNC.GetTimeMs() - start >= 3000; },
        false);
  }
  bool MoveAndWait(int32_t a, double feed, double ramp, double target) {
    Axes().MoveAxis(a, feed, ramp, ramp, target, -1, 0);
    return WaitStandstill(a);
  }
  void Preset(int32_t a, double v) { Axes().PresetAxisPosition(a, v); }
  // The set-point's smoother runs on after the queue has emptied: the master's travel is
  // measured only once it stands.
  double SettledPosition(int32_t a) {
    Axes().StopAxis(a);
    return Axes().GetAxisPosition(a);
  }

  std::vector<int32_t> m_Axes;
  int32_t m_Channel = 0;
  int32_t m_Spindle = -1;
};

void AllAxesRun::Run() {
  if (Flag(0, 7) || Flag(1, 6) || Flag(1, 7) || gen::Int(gen::HOMING_ORDER_COUNT) <= 0) return;
  Begin();
  bool ok = true;
  for (int32_t a : m_Axes) {
    ok = HomeAxis(a);
    if (!ok) break;
  }
  if (ok) Finish();
  End(ok);
}

// Frames and kinematics off, limits off, the listed axes' hardware limits unchecked.
void AllAxesRun::Begin() {
  AXES_Module& axes = Axes();
  axes.ClearAllFrames();
  axes.DeactivateAllKinematics();
  // The homing-axis word names the axis at work (the top band shows its letter).
  Plc().SetSelectedAxis(gen::Int(gen::HOMING_ORDER_FIRST));
  Plc().SetFlagBit(3, 5, 1);
  HomingChannels& channels = GetHomingChannels();
  m_Channel = channels.GetCurrentChannel();
  m_Spindle = channels.GetSpindleMachineAxis(m_Channel);
  Plc().SetFlagBit(1, 0, 0);
  Plc().SetFlagBit(6, 3, 0);
  axes.EnableSoftLimits(0);
  // Only machine axes can be homed: a list entry outside 0-7 is left out.
  const int32_t n = gen::Int(gen::HOMING_ORDER_COUNT);
  for (int32_t i = 0; i < n && 72 + i <= 999; ++i) {
    const int32_t a = gen::Int(gen::At(gen::HOMING_ORDER_FIRST, i));
    if (IsAxis(a)) m_Axes.push_back(a);
  }
  for (int32_t a : m_Axes) {
    axes.SetAxisParam(a, axs::HW_LIMIT_PLUS_ON, 0.0);
    axes.SetAxisParam(a, axs::HW_LIMIT_MINUS_ON, 0.0);
  }
  g_CNC.WaitMs(100);
}

bool AllAxesRun::HomeAxis(int32_t a) {
  if (MachineStopped()) return false;
  if (a == m_Spindle) g_CNC.Genm().ResetSpindle(m_Channel, 0);
  int32_t mode = 2;
  HomingChannels& channels = GetHomingChannels();
  if (channels.IsMacroLoaded(m_Channel, 18)) {
    channels.SetVariable(m_Channel, 105, a);
    if (channels.RunMacro(m_Channel, 18) > 0) return false;
    mode = TruncToInt32(channels.GetVariable(m_Channel, 100));
    if (mode == -1) return false;
  }
  if (MachineStopped()) return false;
  const bool skipped = mode == 0 || mode == 1 ||
                       (gen::Int(gen::TABLE_HOMING_GATED) != 0 && a == gen::Int(gen::TABLE_AXIS) &&
                        Plc().GetInputBit(4, 7) == 0);
  if (!skipped) Plc().SetSelectedAxis(a);
  if (!skipped && !RunAxisModes(a, mode)) return false;
  if (a == m_Spindle) g_CNC.Genm().ResetSpindle(m_Channel, 1);
  return true;
}

// Mode 2: switch, marker and final move; 3 the switch only; 4 the marker only; 5 the final move
// only. Slaves and the final presets in every mode.
bool AllAxesRun::RunAxisModes(int32_t a, int32_t mode) {
  const int32_t source = HasCodedMarks(a) ? -1 : axp::Int(a, axp::HOME_SWITCH_SOURCE);
  const int32_t direction = axp::Get(a, axp::HOME_SEARCH) < 0.0 ? -1 : 1;
  if ((mode == 2 || mode == 3) && source >= 0 && !SwitchPhase(a, source, direction)) return false;
  if ((mode == 2 || mode == 4) && !MarkerPhase(a)) return false;
  if (!SlavePhase(a)) return false;
  return FinalPosition(a, mode);
}

// Onto the switch, then off it again at the second feed.
bool AllAxesRun::SwitchPhase(int32_t a, int32_t source, int32_t direction) {
  AXES_Module& axes = Axes();
  const int32_t byte = axp::Int(a, axp::HOME_SWITCH_BYTE), bit = axp::Int(a, axp::HOME_SWITCH_BIT);
  if (IsReferenceSwitchActive(a, byte, bit, source, direction) != source) {
    axes.StopAxis(a);
    Preset(a, 0.0);
    if (!SwitchMove(a, axp::Get(a, axp::HOME_SEARCH_FEED), axp::Get(a, axp::HOME_SEARCH_RAMP),
                    axp::Get(a, axp::HOME_SEARCH), source, direction, true))
      return false;
    axes.StopAxis(a);
    Preset(a, 0.0);
    if (!WaitMs(axp::Int(a, axp::HOME_SWITCH_WAIT))) return false;
  }
  axes.StopAxis(a);
  Preset(a, 0.0);
  // An axis that ran past the whole cam stands off the switch on its far side: it comes back
  // onto it first, or leaving it would end at once there and the marker search would start
  // beyond the cam.
  if (IsReferenceSwitchActive(a, byte, bit, source, direction) != source) {
    if (!SwitchMove(a, axp::Get(a, axp::HOME_LEAVE_FEED), axp::Get(a, axp::HOME_LEAVE_RAMP),
                    -axp::Get(a, axp::HOME_SEARCH), source, direction, true))
      return false;
    axes.StopAxis(a);
    Preset(a, 0.0);
  }
  if (!SwitchMove(a, axp::Get(a, axp::HOME_LEAVE_FEED), axp::Get(a, axp::HOME_LEAVE_RAMP),
                  -axp::Get(a, axp::HOME_SEARCH), source, direction, false))
    return false;
  axes.StopAxis(a);
  Preset(a, 0.0);
  return true;
}

// Moves until the switch reads `wanted`. The move running out first means the switch was not
// met within the search distance: the axis fails with "reference point not found". A switch on
// the PLC inputs stops the axis in the real-time cycle that sees it: this thread may look much
// later on a loaded host, and at the search feed the axis would run past the cam meanwhile.
bool AllAxesRun::SwitchMove(int32_t a, double feed, double ramp, double target, int32_t source,
                            int32_t direction, bool wanted) {
  const int32_t byte = axp::Int(a, axp::HOME_SWITCH_BYTE), bit = axp::Int(a, axp::HOME_SWITCH_BIT);
  auto reached = [&] {
    return (IsReferenceSwitchActive(a, byte, bit, source, direction) == source) == wanted;
  };
  const bool inCycle = source == 0 || source == 1;
  if (inCycle) Plc().ArmInputStop(byte, bit, wanted ? source : 1 - source, a);
  Axes().MoveAxis(a, feed, ramp, ramp, target, -1, 0);
  bool runOut = false;
  const bool ok = WaitFor([&] {
    if (reached() || (inCycle && Plc().GetInputStopState() == 2)) return true;
    runOut = Axes().IsAxisMoving(a) == 0 && !reached();
    return runOut;
  });
  if (inCycle) Plc().DisarmInputStop();
  if (!ok) return false;
  if (runOut) {
    Axes().StopAxis(a);
    ReportNotFound(a);
    return false;
  }
  return true;
}

bool AllAxesRun::MarkerPhase(int32_t a) {
  AXES_Module& axes = Axes();
  const bool keepsPosition = axp::Bit(a, axp::FUNCTIONS, axp::kKeepsPosition);
  if (keepsPosition) {
    const double counts = MATH_Module::ModuloSigned(g_CNC.GetAxisPositionCounts(a),
                                                    axes.GetAxisParam(a, axs::POSITION_NUMERATOR));
    Preset(a, axes.DriveCountsToPosition(a, counts));
  }
  if (!HasCodedMarks(a)) {
    if (axp::Get(a, axp::MARKER_SEARCH) == 0.0) return true;
    if (!keepsPosition) Preset(a, 0.0);
    if (!MoveAndWait(a, axp::Get(a, axp::HOME_SEARCH_FEED), axp::Get(a, axp::HOME_SEARCH_RAMP),
                     axp::Get(a, axp::HOME_PREPOSITION)))
      return false;
    if (!WaitInPosition(a, a)) return false;
  }
  if (!keepsPosition) Preset(a, 0.0);
  return AxeReferenceStart(a, axp::Get(a, axp::MARKER_FEED), axp::Get(a, axp::MARKER_RAMP),
                           axp::Get(a, axp::MARKER_SEARCH), 1) != 0;
}

// Every slave that is homed with its master: the master travels onto the slave's marker, and the
// distance travelled against the nominal one gives the slave's offset.
bool AllAxesRun::SlavePhase(int32_t a) {
  double start = 0.0;
  bool first = true;
  for (int32_t k = 0; k < CNC_AXES; ++k) {
    if (k == a || axp::Get(k, axp::GANTRY_MARKER_DISTANCE) == 0.0 ||
        axp::Int(k, axp::GANTRY_MASTER) != -(a + 1))
      continue;
    if (axp::Get(k, axp::MARKER_SEARCH) == 0.0 && !HasCodedMarks(k)) continue;
    if (first) start = SettledPosition(a);
    first = false;
    if (!HomeSlave(a, k, start)) return false;
  }
  return true;
}

bool AllAxesRun::HomeSlave(int32_t a, int32_t k, double start) {
  AXES_Module& axes = Axes();
  if (!HasCodedMarks(k)) {
    Preset(k, 0.0);
    if (!MoveAndWait(a, axp::Get(k, axp::HOME_SEARCH_FEED), axp::Get(k, axp::HOME_SEARCH_RAMP),
                     axp::Get(k, axp::HOME_PREPOSITION)))
      return false;
    if (!WaitInPosition(a, k)) return false;
  }
  Preset(k, 0.0);
  if (!AxeReferenceStart(k, axp::Get(k, axp::MARKER_FEED), axp::Get(k, axp::MARKER_RAMP),
                         axp::Get(k, axp::MARKER_SEARCH), 1))
    return false;
  const double e = axp::Get(k, axp::GANTRY_MARKER_DISTANCE) - (SettledPosition(a) - start);
  GetHomingChannels().SetVariable(0, 9, e);
  if (std::fabs(e) > axp::Get(k, axp::GANTRY_MAX_DEVIATION)) {
    g_CNC.Reference().warningAxis = k;
    plcbit::SetFmd(Plc(), plcbit::kReferenceAnomaly, 1);
    return false;
  }
  axes.SetAxisParam(k, axs::SLAVE_OFFSET, axes.GetAxisParam(k, axs::SLAVE_OFFSET) + e);
  if (!MoveAndWait(a, axp::Get(a, axp::HOME_SEARCH_FEED), axp::Get(a, axp::HOME_SEARCH_RAMP),
                   start))
    return false;
  return WaitInPosition(a, k);
}

bool AllAxesRun::FinalPosition(int32_t a, int32_t mode) {
  AXES_Module& axes = Axes();
  const int32_t p75 = axp::Int(a, axp::FUNCTIONS);
  const bool finalMove = mode == 2 || mode == 5;
  double value = 0.0;
  if (p75 & 8) {
    axes.ClearPresetOffset(a);
    Preset(a, axes.GetAxisPosition(a) - axp::Get(a, axp::HOME_POSITION));
    value = axp::Get(a, axp::HOME_POSITION);
    if ((p75 & 16) && finalMove) {
      if (!MoveAndWait(a, axp::Get(a, axp::HOME_SEARCH_FEED), axp::Get(a, axp::HOME_SEARCH_RAMP),
                       axp::Get(a, axp::HOME_FINAL_POSITION)))
        return false;
      value = axp::Get(a, axp::HOME_FINAL_POSITION);
    }
  } else if (!HasCodedMarks(a) || axp::Get(a, axp::CODED_FINAL_MOVE) == 1.0) {
    if (finalMove &&
        !MoveAndWait(a, axp::Get(a, axp::HOME_SEARCH_FEED), axp::Get(a, axp::HOME_SEARCH_RAMP),
                     axp::Get(a, axp::HOME_FINAL_POSITION)))
      return false;
    Preset(a, axp::Get(a, axp::HOME_POSITION));
    value = axp::Get(a, axp::HOME_POSITION);
  } else {
    // The axis keeps the position its marks gave; its slaves take the same.
    value = axes.GetAxisPosition(a);
  }
  for (int32_t k = 0; k < CNC_AXES; ++k)
    if (k != a && axp::Get(k, axp::GANTRY_MARKER_DISTANCE) != 0.0 &&
        axp::Int(k, axp::GANTRY_MASTER) == -(a + 1))
      Preset(k, value);
  return true;
}

// The software limits and limit zones, and the compensation tables, read again so that they
// take the new preset offsets.
void AllAxesRun::ApplyLimitSettings() {
  AXES_Module& axes = Axes();
  for (int32_t a : m_Axes) {
    axes.SetAxisParam(a, axs::COMPENSATIONS, axp::Get(a, axp::COMPENSATIONS));
    axes.SetAxisParam(a, axs::SW_LIMIT_PLUS, axp::Get(a, axp::SW_LIMIT_PLUS));
    axes.SetAxisParam(a, axs::SW_LIMIT_MINUS, axp::Get(a, axp::SW_LIMIT_MINUS));
    axes.SetAxisParam(a, axs::SW_LIMIT_PLUS_ON, axp::Get(a, axp::SW_LIMIT_PLUS_ON));
    axes.SetAxisParam(a, axs::SW_LIMIT_MINUS_ON, axp::Get(a, axp::SW_LIMIT_MINUS_ON));
    for (int32_t id = axs::ZONE0_AXIS; id <= axs::ZONE1_FIRST + 7; ++id)
      axes.SetAxisParam(a, id,
                        axp::Get(a, axp::At(axp::ZONE_FIRST, kZoneOffsets[id - axs::ZONE0_AXIS])));
  }
}

void AllAxesRun::Finish() {
  Axes().LoadPresetOffsetsToChannels();
  ApplyLimitSettings();
  Axes().EnableSoftLimits(1);
  Plc().SetFlagBit(1, 0, 1);
  GetOperatorDisplay().PostMainMenuMessage404F();
}

// After success and after failure. A failed run leaves the axes unreferenced (flag 1.0 clear)
// but never without software limits: they come back with the offsets the axes have now.
void AllAxesRun::End(bool ok) {
  AXES_Module& axes = Axes();
  if (!ok) {
    ApplyLimitSettings();
    axes.EnableSoftLimits(1);
  }
  for (int32_t a : m_Axes) axes.StopAxis(a);
  for (int32_t a : m_Axes) {
    axes.SetAxisParam(a, axs::HW_LIMIT_PLUS_ON, axp::Get(a, axp::HW_LIMIT_PLUS));
    axes.SetAxisParam(a, axs::HW_LIMIT_MINUS_ON, axp::Get(a, axp::HW_LIMIT_MINUS));
  }
  g_CNC.Genm().ExecM16FromHoming(m_Channel);
  g_CNC.Genm().ResetSpindle(m_Channel, 1);
  Plc().SetFlagBit(3, 5, 0);
}

}  // namespace

// Created suspended so that the handle is stored before the body can reach its end. The
// thread of an ended run is waited for and closed here, or by the stop: a thread that closed
// its own handle could never be waited for, and ran on into the end of the program.
int32_t AllAxeReference() {
  const uint32_t previous = g_AllAxesThread.load();
  if (previous != 0) {
    if (!g_AllAxesRunEnded.load()) return 0;  // a run is still open
    WaitForSingleObject(previous, INFINITE);  // it has only its return left
    CloseHandle(previous);
    g_AllAxesThread = 0;
  }
  g_AllAxesRunEnded = false;
  const uint32_t h =
      _beginthreadex(nullptr, 32768, AllAxeReferenceThreadEntry, &g_CNC, CREATE_SUSPENDED, nullptr);
  if (h == 0) return 0;
  g_AllAxesThread = h;
  g_CNC.RegisterThread(h, "AllAxeReference");
  ResumeThread(h);
  return 1;
}

// The run is marked ended before it leaves the registry: once it has left, a new one may start.
int32_t AllAxeReferenceBody() {
  AllAxesRun().Run();
  g_AllAxesRunEnded = true;
  const uint32_t h = g_AllAxesThread.load();
  if (h != 0) g_CNC.UnregisterThread(h);
  return 0;
}

bool StopAllAxeReference() {
  const uint32_t h = g_AllAxesThread.exchange(0);
  return g_CNC.EndStoppedThread(h, "AllAxeReference");
}
