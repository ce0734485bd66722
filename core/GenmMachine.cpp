// Machine sequences: channel reset (M10), program end (M2), axis clamps (M16), power start and
// stop (M17), rotary table, tailstock, the touch-probe move and the reset after an emergency.
#include <cstring>

#include "core/GenmSupport.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

using namespace genm;

namespace {

constexpr int32_t kSlotM02 = 2;
constexpr int32_t kSlotM10 = 10;
constexpr int32_t kSlotM16 = 16;
constexpr int32_t kSlotM17 = 17;
constexpr int32_t kWarnPowerStart = 33;
constexpr const char* kEmergencyText = "   ** INTERNAL EMERGENCY **    ";

bool AxisClampsManaged() { return (gen::Int(gen::AXIS_CLAMP_TYPE) & 15) == 1; }
bool ClampedAxis(int32_t axis) { return axp::Get(axis, axp::CLAMPED) != 0.0; }

// Outputs 4.4-4.7 unclamp axes 0-3: all managed axes clamped.
void ClampAllManagedAxes() {
  if (!AxisClampsManaged()) return;
  for (int32_t a = 0; a < 4; ++a)
    if (ClampedAxis(a)) SetOut(4, 4 + a, 0);
}

bool InPosition(int32_t axis) {
  return std::fabs(Axes().GetFollowingError(axis)) <= Axes().GetAxisParam(axis, axs::IN_POSITION);
}

}  // namespace

void GENM_Module::ResetChannel(int32_t channel) {
  if (channel == CH_GRAPHIC) return;
  int32_t macro = MacroHandshake(channel, kSlotM10, nullptr, nullptr);
  if (macro == GENM_MACRO_ERROR || macro == GENM_MACRO_DONE) return;
  CAN_Module& can = g_CNC.Can();
  if ((can.GetBusErrorBits(0) | can.GetBusErrorBits(1)) & 0x3F42) can.ClearErrorFlags();
  if (IsEmergency())
    for (int32_t a = 0; a < CNC_AXES; ++a) {
      Axes().StopAxis(a);
      Axes().ResetAxis(a);
      Axes().ResetAxisFault(a);
    }
  // The PLC program acknowledges the reset request by clearing the record's status bit. A PLC
  // program that never does must not hold the calling thread (the "Bios" thread among them) for
  // ever: an emergency that comes during the wait, the operator's abort and the stop of the
  // thread end it too.
  Plc().SetMFunction(0, 1);
  bool emergencyAtStart = IsEmergency();
  GenmWait::Until(
      [&] {
        return Plc().GetMFunctionStatus(0) == 0 || (!emergencyAtStart && IsEmergency()) ||
               OperatorAbort() || g_CNC.IsBiosStopRequested() != 0;
      },
      0, false);
  if (plcbit::Flag(Plc(), plcbit::kCycleStop) && !plcbit::Flag(Plc(), plcbit::kAutoMode)) {
    for (int32_t a = 0; a < CNC_AXES; ++a) Axes().StopAxis(a);
    SetFlag(3, 0, 0);
  }
  // One step for the real-time cycle (locks in the order of the PLC setters): a cycle that saw
  // the emergency cleared with F8 still set would raise it again and the reset would be lost.
  Plc().LockImage();
  g_CNC.SetEmergency(0);
  SetFlag(40, 0, 0);
  SetFlag(0, 7, 0);
  SetU(U_CAUSE, 0);
  Plc().UnlockImage();
  g_CNC.SetPendingMessage("");
}

int32_t GENM_Module::ExecM2(int32_t channel) {
  if (channel == CH_GRAPHIC) return 0;
  int32_t macro = MacroHandshake(channel, kSlotM02, nullptr, nullptr);
  if (macro == GENM_MACRO_ERROR) return 1;
  if (macro == GENM_MACRO_DONE) return 0;
  CoolantOff(channel);
  SpindleStop(channel);
  ResetSpindle(channel, 1);
  return ExecM16(channel);
}

int32_t GENM_Module::ExecM16(int32_t channel, int32_t axis1, int32_t axis2, int32_t axis3,
                             int32_t axis4, int32_t axis5, double value) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_AXIS_CLAMP));
  const int32_t axes[5] = {axis1, axis2, axis3, axis4, axis5};
  double mask = 0.0;
  for (int32_t a : axes)
    if (a >= 0 && a < CNC_AXES) mask += static_cast<double>(1 << a);
  int32_t macro = MacroHandshake(channel, kSlotM16, &mask, &value);
  if (macro == GENM_MACRO_ERROR) return 1;
  if (macro == GENM_MACRO_DONE || !AxisClampsManaged()) return 0;
  // Only axes 0-3 have a clamp; the fifth axis enters the macro's mask alone.
  int32_t wanted = 0;
  for (int32_t i = 0; i < 4; ++i)
    if (axes[i] >= 0 && axes[i] < 4) wanted |= 1 << axes[i];
  ClampManagedAxes(wanted);
  return 0;
}

void GENM_Module::ClampManagedAxes(int32_t wanted) {
  int32_t toClamp = 0, toUnclamp = 0;
  for (int32_t a = 0; a < 4; ++a) {
    if (!ClampedAxis(a)) continue;
    bool unclamped = Out(4, 4 + a), want = (wanted >> a) & 1;
    if (unclamped && !want) toClamp |= 1 << a;
    if (!unclamped && want) toUnclamp |= 1 << a;
  }
  if (toClamp) {
    GenmWait::Until(
        [&] {
          for (int32_t a = 0; a < 4; ++a)
            if (((toClamp >> a) & 1) && !InPosition(a)) return false;
          return true;
        },
        gen::Int(gen::AXIS_LOCK_TIMEOUT_MS));
    GenmWait::Ms(gen::Int(gen::AXIS_LOCK_WAIT_MS));
  }
  for (int32_t a = 0; a < 4; ++a)
    if (ClampedAxis(a)) SetOut(4, 4 + a, (wanted >> a) & 1);
  if (toUnclamp) GenmWait::Ms(gen::Int(gen::AXIS_UNLOCK_WAIT_MS));
}

int32_t GENM_Module::ExecM16FromManual(int32_t channel) {
  Axes().DeactivateAllKinematics();
  Axes().ClearAllFrames();
  return ExecM16(channel);
}

int32_t GENM_Module::ExecM16FromHoming(int32_t channel) { return ExecM16FromManual(channel); }

// Power start: drives on, the MECHATROLINK stations restarted, the machine ready.
void GENM_Module::ExecM17A(int32_t channel) {
  if (channel == CH_GRAPHIC) return;
  if (!Channel(CH_PLC).ArePlcProgramsLoaded() || Flag(41, 0)) return;
  // A drive network that did not start: nothing is switched on, the band says which drive is
  // missing (the drives' enable would wait for drives that are not there).
  if (g_CNC.RefuseWithoutNetwork() != 0) return;
  g_CNC.SetMLinkRestarted(0);
  double on = 1.0;
  int32_t macro = MacroHandshake(channel, kSlotM17, &on, nullptr);
  if (macro == GENM_MACRO_ERROR || macro == GENM_MACRO_DONE) return;
  Plc().SetLogicOption50(0);
  StopAxesAndEmergency();
  g_CNC.ClearMessages();
  g_CNC.ShowMessage(kWarnPowerStart, nullptr);
  ResetSpindle(CH_ISO1, 1);
  ResetSpindle(CH_ISO2, 1);
  SetOut(1, 0, 0);
  StopAuxAxis(channel, 1);
  ClampAllManagedAxes();
  Plc().SetLogicOption50(0);
  StopAxesAndEmergency();
  SetOut(1, 4, 1);
  GenmWait::Ms(gen::Int(gen::DRIVE_ENABLE_WAIT_MS));
  if (g_CNC.RestartMLink() != 0) {
    // The drives stay off and warning 33 stays on show.
    SetOut(1, 4, 0);
    Plc().SetLogicOption50(gen::Int(gen::PLC_EMERGENCY));
    return;
  }
  StopAxesAndEmergency();
  Plc().SetLogicOption50(gen::Int(gen::PLC_EMERGENCY));
  int32_t g93 = gen::Int(gen::MASK_GENERIC_INPUTS);
  if (!((g93 & 0x100) && !In(3, 0)) && !((g93 & 0x80) && !Flag(2, 7))) SetOut(1, 0, 1);
  StopAuxAxis(channel, 0);
  SetFlag(6, 0, 1);
  SetFlag(6, 1, 1);
  g_CNC.ClearMessages();
}

// Power stop.
void GENM_Module::ExecM17B(int32_t channel) {
  if (channel == CH_GRAPHIC) return;
  double off = 0.0;
  int32_t macro = MacroHandshake(channel, kSlotM17, &off, nullptr);
  if (macro == GENM_MACRO_ERROR || macro == GENM_MACRO_DONE) return;
  ClampAllManagedAxes();
  SetOut(1, 0, 0);
  StopAuxAxis(channel, 1);
  SetOut(1, 4, 0);
}

// Rotary table clamp (unclamp 0) or unclamp, confirmed by input 5.3 when input 4.7 is set.
int32_t GENM_Module::StopAuxAxis(int32_t channel, int32_t unclamp) {
  if (channel == CH_GRAPHIC || gen::Int(gen::TABLE_HOMING_GATED) == 0) return 0;
  int32_t result = 0;
  if (In(4, 7)) {
    SetOut(3, 0, unclamp ? 0 : 1);
    if (gen::Int(gen::TABLE_LOCK_TIMEOUT_MS) != 0 &&
        GenmWait::Until([&] { return In(5, 3) == (unclamp == 0); },
                        gen::Int(gen::TABLE_LOCK_TIMEOUT_MS)) != WAIT_DONE)
      result = 1;
    if (GenmWait::Ms(gen::Int(gen::TABLE_LOCK_WAIT_MS)) != WAIT_DONE) result = 1;
  } else {
    SetOut(3, 0, 0);
    Axes().SetAxisParam(gen::Int(gen::TABLE_AXIS), axs::FOLLOWING_ALARM, 0.0);
    Axes().SetAxisParam(gen::Int(gen::TABLE_AXIS), axs::IN_POSITION, 0.0);
  }
  SetFmd(0, 4, result);
  return result;
}

int32_t GENM_Module::SetTailstock(int32_t on) {
  int32_t type = gen::Int(gen::TAILSTOCK_TYPE);
  if (type == 0) return 1;
  if (type != 1) return 0;
  if (Flag(0, 4)) return 1;
  SetOut(3, 0, on ? 1 : 0);
  return GenmWait::Ms(gen::Int(gen::TAILSTOCK_WAIT_MS)) == WAIT_DONE ? 0 : 1;
}

void GENM_Module::StopAxesAndEmergency() {
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    Axes().StopAxis(a);
    Axes().ResetAxis(a);
    Axes().ResetAxisFault(a);
  }
  InternalEmergency();
}

void GENM_Module::InternalEmergency() {
  for (int32_t ch = CH_PLC; ch <= CH_ISO2; ++ch) ResetChannel(ch);
  plcbit::SetFmd(Plc(), plcbit::kReferenceNotFound, 0);
  plcbit::SetFmd(Plc(), plcbit::kReferenceAnomaly, 0);
  SetFlag(24, 5, 0);
  g_CNC.SetEmergencyText(kEmergencyText);
  g_CNC.SetPendingMessage("");
  if (g_CNC.IsMLinkConfigured()) g_CNC.ClearMLinkAlarmLatch();
}
