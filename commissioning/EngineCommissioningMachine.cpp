/*
 * Carries the commissioning screens' calls over to the running controller, so that the tools
 * depend on the view interfaces and not on the CNC class. A call goes to m_Cnc itself, to one of
 * the modules it hands out, or, for homing, to free functions, and the result comes back unaltered
 * but for a few small conversions. Nothing is cached or locked here: two calls in a row may see
 * different machine states, and the order of calls is up to the caller.
 */
#include "commissioning/EngineCommissioningMachine.h"

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/MachineTime.h"
#include "core/Maintenance.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisHoming.h"
#include "ui/widgets/TableRows.h"

using M = EngineCommissioningMachine;

ControllerServices& M::Services() { return m_Cnc; }
int32_t M::GetTimeSeconds() { return m_Cnc.GetTimeSeconds(); }
void M::WaitMs(int32_t ms) { m_Cnc.WaitMs(ms); }
double M::GetTickPeriod() { return m_Cnc.GetTickPeriod(); }
uint32_t M::GetTickCount() { return m_Cnc.GetTickCount(); }
// Read through a static member of CNC, so the answer does not depend on which controller object
// this view was built over.
bool M::IsStopRequested() { return CNC::IsStopRequested(); }
bool M::EndStoppedThread(uint32_t thread, const char* name) { return m_Cnc.EndStoppedThread(thread, name); }
int32_t M::IsEmergency() { return m_Cnc.IsEmergency(); }
void M::PostInternalEmergency() { m_Cnc.PostInternalEmergency(); }
// Power on and power off go out as controller events 10011 and 10012 with the channel as their
// argument. Nothing comes back, so a caller learns from here neither whether nor when the power
// has changed.
void M::PostPowerOn(int32_t channel) { m_Cnc.PostEvent10011(channel); }
void M::PostPowerOff(int32_t channel) { m_Cnc.PostEvent10012(channel); }

// Axis parameters are addressed by file, axis and number. AxisSetting further down asks the axes
// module by a plain integer id instead; the two numberings are separate, and an id of one must not
// be passed to the other.
double M::AxisParam(int32_t axis, axp::Number number) { return m_Cnc.GetParam(PAR_AXIS, axis, number); }
void M::SetAxisParam(int32_t axis, axp::Number number, double value) {
  m_Cnc.SetParam(PAR_AXIS, axis, number, value);
}
// The general file has no axis, so its index is fixed at 0.
double M::GeneralParam(gen::Number number) { return m_Cnc.GetParam(PAR_GENERAL, 0, number); }
// Applying and saving both take the whole axis file, not one axis, so changes made to other axes
// go along with it. They are separate calls; neither one here sets off the other.
void M::ApplyAxisParams() { m_Cnc.ApplyParamFile(PAR_AXIS); }
int32_t M::SaveAxisParams() { return m_Cnc.SaveParamFile(PAR_AXIS); }

char M::GetAxisLetter(int32_t axis) { return m_Cnc.GetAxisLetter(axis); }
int32_t M::GetAxisByLetter(char letter) { return m_Cnc.GetAxisByLetter(letter); }
int32_t M::GetAxisRpm(int32_t axis) { return m_Cnc.GetAxisRpm(axis); }
double M::GetAxisOverride(int32_t axis) { return m_Cnc.GetAxisOverride(axis); }
double M::GetAxisPositionCounts(int32_t axis) { return m_Cnc.GetAxisPositionCounts(axis); }
void M::IncreaseSoftPot1() { m_Cnc.IncreaseSoftPot1(); }
void M::DecreaseSoftPot1() { m_Cnc.DecreaseSoftPot1(); }
double M::AxisSetting(int32_t axis, int32_t id) { return m_Cnc.Axes().GetAxisParam(axis, id); }
void M::SetAxisSetting(int32_t axis, int32_t id, double value) { m_Cnc.Axes().SetAxisParam(axis, id, value); }
double M::GetAxisPosition(int32_t axis) { return m_Cnc.Axes().GetAxisPosition(axis); }
double M::GetAxisActualPosition(int32_t axis) { return m_Cnc.Axes().GetAxisActualPosition(axis); }
double M::GetFollowingError(int32_t axis) { return m_Cnc.Axes().GetFollowingError(axis); }
int32_t M::IsAxisMoving(int32_t axis) { return m_Cnc.Axes().IsAxisMoving(axis); }
int32_t M::IsAxisMovingInQueue(int32_t axis) { return m_Cnc.Axes().IsAxisMovingInQueue(axis); }
int32_t M::GetQueuedSegmentCount(int32_t axis) { return m_Cnc.Axes().GetQueuedSegmentCount(axis); }
int32_t M::MoveAxis(int32_t axis, double feed, double accRamp, double decRamp, double target,
                    int32_t block, int32_t interp) {
  // Feed, ramps and target are neighbouring doubles: swapping two of them still compiles, so keep
  // this order in step with the axes module when either signature changes.
  return m_Cnc.Axes().MoveAxis(axis, feed, accRamp, decRamp, target, block, interp);
}
int32_t M::MoveAxesN(int32_t a1, int32_t a2, double feed, double accRamp, double end1, double end2,
                     double c1, double c2, int32_t clockwise, int32_t third, double thirdTarget,
                     int32_t block, int32_t interp) {
  return m_Cnc.Axes().MoveAxesN(a1, a2, feed, accRamp, end1, end2, c1, c2, clockwise, third,
                                thirdTarget, block, interp);
}
void M::StopAxis(int32_t axis) { m_Cnc.Axes().StopAxis(axis); }
int32_t M::ResetAxis(int32_t axis) { return m_Cnc.Axes().ResetAxis(axis); }
void M::PresetAxisPosition(int32_t axis, double value) { m_Cnc.Axes().PresetAxisPosition(axis, value); }
int32_t M::AreSoftLimitsEnabled() { return m_Cnc.Axes().AreSoftLimitsEnabled(); }
int32_t M::AxisReferenceStart(int32_t axis, double feed, double ramp, double distance) {
  // Homing runs through free functions and not through m_Cnc. The last argument is fixed at 0, so
  // callers of this view cannot choose it.
  return AxeReferenceStart(axis, feed, ramp, distance, 0);
}
void M::AxisReferenceAbort(int32_t axis) { AxeReferenceAbort(axis); }
int32_t M::AxisReferenceState() { return AxeReferenceState(); }
int32_t M::GetPitchErrorCount(int32_t axis) { return m_Cnc.Axes().GetPitchErrorCount(axis); }
void M::LoadPitchError(int32_t axis) { m_Cnc.Axes().LoadAxePerr(axis); }
void M::LoadAxisMap(int32_t axis) { m_Cnc.Axes().LoadAxeMap(axis); }

int32_t M::MachineAxisOf(int32_t channel, int32_t channelAxis) {
  return m_Cnc.Iso().Channel(channel).GetMachineAxis(channelAxis);
}
int32_t M::SpindleMachineAxis(int32_t channel) {
  IsoChannel& ch = m_Cnc.Iso().Channel(channel);
  // Two steps: the channel names its spindle as one of its own axes, then maps that to a machine
  // axis. With spindle axis 3 mapped to machine axis 5 the result is 5; a negative spindle axis
  // gives -1 without the mapping being asked.
  const int32_t spindle = ch.GetSpindleAxis();
  return spindle >= 0 ? ch.GetMachineAxis(spindle) : -1;
}
int32_t M::ActiveTool(int32_t channel) { return m_Cnc.Iso().Channel(channel).GetActiveTool(); }
int32_t M::ToolChange(int32_t channel, int32_t tool, int32_t nextTool) {
  return m_Cnc.Genm().ToolChange(channel, tool, nextTool);
}
int32_t M::ExecM11(int32_t channel, int32_t speed) { return m_Cnc.Genm().ExecM11(channel, speed); }
int32_t M::SpindleStart(int32_t channel, int32_t direction) { return m_Cnc.Genm().SpindleStart(channel, direction); }
int32_t M::SpindleStop(int32_t channel) { return m_Cnc.Genm().SpindleStop(channel); }
void M::ResetSpindle(int32_t channel, int32_t speedMode) { m_Cnc.Genm().ResetSpindle(channel, speedMode); }
void M::StopAllSpindles() { m_Cnc.Genm().StopAllSpindles(); }
int32_t M::TouchProbeMove(int32_t axis, int32_t direction) { return m_Cnc.Genm().TouchProbeMove(axis, direction); }

bool M::Flag(PlcBit bit) { return plcbit::Flag(m_Cnc.Plc(), bit); }
// Inputs are read from the PLC by byte and bit number, and any value other than 0 counts as set;
// flags and outputs go through the plcbit helpers, which take the PlcBit whole.
bool M::Input(PlcBit bit) { return m_Cnc.Plc().GetInputBit(bit.byte, bit.bit) != 0; }
bool M::Output(PlcBit bit) { return plcbit::Output(m_Cnc.Plc(), bit); }
bool M::PhysicalOutput(PlcBit bit) { return plcbit::PhysicalOutput(m_Cnc.Plc(), bit); }
// The cast keeps the low eight bits, so a byte with its top bit set reads as 128 to 255 and not as
// a negative number: -1 becomes 255.
uint8_t M::InputByte(int32_t byte) { return static_cast<uint8_t>(m_Cnc.Plc().GetInputByte(byte)); }
uint8_t M::FlagByte(int32_t byte) { return static_cast<uint8_t>(m_Cnc.Plc().GetFlagByte(byte)); }
void M::ForceOutputBit(int32_t enable, PlcBit bit, int32_t value) {
  // The bit is split into byte and bit number between enable and value. All four are integers, so
  // the compiler would not notice a changed order.
  m_Cnc.Plc().ForceOutputBit(enable, bit.byte, bit.bit, value);
}

void M::StartTrace(int32_t axis) { m_Cnc.StartTrace(axis); }
void M::StartTrace2(int32_t axis1, int32_t axis2) { m_Cnc.StartTrace2(axis1, axis2); }
void M::StopTrace() { m_Cnc.StopTrace(); }
int32_t M::GetTraceWriteIndex() { return m_Cnc.GetTraceWriteIndex(); }
// The index is passed on as it comes. LoadRecording in the autotune analysis reduces a running
// index to the recorder's size before it calls this.
const TraceSample* M::GetTraceSample(int32_t i) { return m_Cnc.GetTraceSample(i); }
const TraceSample* M::GetTraceSample2(int32_t i) { return m_Cnc.GetTraceSample2(i); }
void M::StartIoAnalyzer(const IoAnalyzerSettings& settings) { m_Cnc.StartIoAnalyzer(settings); }
void M::StopIoAnalyzer() { m_Cnc.StopIoAnalyzer(); }
int32_t M::GetIoAnalyzerWriteIndex() { return m_Cnc.GetIoAnalyzerWriteIndex(); }
int32_t M::GetIoAnalyzerState() { return m_Cnc.GetIoAnalyzerState(); }
const uint16_t* M::GetIoAnalyzerSample(int32_t i) { return m_Cnc.GetIoAnalyzerSample(i); }

const MLINK_NetStatus& M::DriveBusStatus() { return m_Cnc.MLinkStatus(); }
bool M::IsDriveBusConfigured() { return m_Cnc.IsMLinkConfigured(); }
std::string M::DriveBusSilentStations() { return m_Cnc.GetMLinkSilentStations(); }
void M::ReadStationIds() { m_Cnc.MLink().ReadStationIds(); }
void M::SetStationWord(int32_t station, int32_t value) { m_Cnc.MLink().SetStationWord(station, value); }
int32_t M::SelectDriveParamNames(int32_t station) { return m_Cnc.MLink().SelectDriveParamNames(station); }
int32_t M::DriveParamBytes(int32_t station, int32_t k) { return m_Cnc.MLink().DriveParamBytes(station, k); }
void M::ReadAxisDriveParams(int32_t axis) { m_Cnc.MLink().ReadAxisDriveParams(axis); }
void M::WriteAxisDriveParams(int32_t axis) { m_Cnc.MLink().WriteAxisDriveParams(axis); }
void M::ClearAxisAlarm(int32_t axis) { m_Cnc.MLink().ClearAxisAlarm(axis); }
void M::FillDriveParamRows(DriveParamRow* const* rows, int32_t station) { m_Cnc.MLink().FillParamRows(rows, station); }
void M::LoadStationParams(DriveParamRow* const* rows, int32_t station) {
  m_Cnc.MLink().LoadStationParams(rows, station);
}

// Both pointers are followed at once, so the maintenance object and its warm-up data must exist
// before a screen or the warm-up cycle asks for them.
WarmUpData& M::WarmUpSettings() { return *m_Cnc.GetMaintenance()->GetWarmUpData(); }
WarmUpCheck* M::InstalledWarmUpCheck() { return m_Cnc.GetWarmUpCheck(); }
int32_t M::SpindleLastStopTime() { return m_Cnc.Time().GetSpindleLastAbsStopTime(); }
int32_t M::SpindleLastStartTime() { return m_Cnc.Time().GetSpindleLastAbsStartTime(); }
int32_t M::SecondsSinceSpindleStop() { return m_Cnc.Time().GetSecondsSinceSpindleStop(); }
// The start time is supplied by the caller, while a stop is reported without one. The caller
// should take it from the same clock as the other machine times, or the differences between them
// mean nothing.
void M::OnSpindleStart(int32_t now) { m_Cnc.Time().OnSpindleStart(now); }
void M::OnSpindleStop() { m_Cnc.Time().OnSpindleStop(); }
