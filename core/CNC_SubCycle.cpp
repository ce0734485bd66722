// The real-time sub-cycle: the last step of every cycle, which samples the trace recorder and
// the I/O analyser and estimates the axes' speeds every 50 ms. Also the recorders' arming,
// stopping and channel read-out, which the commissioning screens call from their threads.
//
// The screens' threads write every field of a recorder before its active flag; the cycle reads
// the flag first. The buffers are members of the CNC object: nothing is allocated per tick.
#include <atomic>
#include <cmath>

#include "core/CNC.h"
#include "core/RealTimeConvert.h"
#include "core/params/AxisParams.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

constexpr int32_t kAnalyzerChannels = 10;
constexpr int32_t kMaxDelayTicks = 5000;

std::atomic_ref<int32_t> Flag(int32_t& flag) { return std::atomic_ref<int32_t>(flag); }

int32_t NextSlot(int32_t index, int32_t size) { return index + 1 >= size ? 0 : index + 1; }

}  // namespace

void CNC::RealTimeSubCycle() {
  SampleTrace();
  SampleIoAnalyzer();
  EstimateSpeeds();
}

// ---- Trace recorder -----------------------------------------------------------------------------

// One sample of an axis; the speed reference is the drive's set-point scaled by its speed at
// full reference, and 0.0 for a drive that takes no analogue set-point.
static TraceSample TraceSampleOf(CNC& cnc, int32_t axis) {
  AXES_Module& axes = cnc.Axes();
  TraceSample sample;
  sample.idealPos = axes.GetAxisPosition(axis);
  sample.realPos = axes.GetAxisActualPosition(axis);
  sample.idealSpeed = axes.GetPathSpeed(axis);
  sample.realSpeed = axes.GetPathSegmentValue(axis);
  sample.refSpeed = axes.GetAxisParam(axis, axs::REFERENCE_SPEED) * cnc.GetSetPoint(axis) / 32767.0;
  if (axes.GetAxisParam(axis, axs::PID_GAIN) < 0.0) sample.refSpeed = -sample.refSpeed;
  if (cnc.IsMLinkAxis(axis) && (cnc.GetStationWord(axis) & axp::kStationLoopSetPoint) == 0)
    sample.refSpeed = 0.0;
  if (axes.GetAxisParam(axis, axs::DRIVE_TYPE) != 1.0) sample.refSpeed = 0.0;
  sample.driveMonitor = cnc.Plc().GetTemporary(PLC_U_DRIVE_MONITOR + axis);
  return sample;
}

// A ring of 10000 samples per axis, recording until stopped.
void CNC::SampleTrace() {
  if (Flag(m_Trace.active).load(std::memory_order_acquire) != 1) return;
  const int32_t axes[3] = {m_Trace.axis, m_Trace.axis2, m_Trace.axis3};
  int32_t index = m_Trace.index;
  if (index < 0 || index >= TRACE_SAMPLES) index = 0;
  for (int32_t k = 0; k < 3; ++k)
    if (IsAxis(axes[k])) m_TraceSamples[k][index] = TraceSampleOf(*this, axes[k]);
  m_Trace.index = NextSlot(index, TRACE_SAMPLES);
}

// Arms the recorder: every slot of the recorded axes starts with the present positions. An axis
// outside 0-7 is not recorded; without a valid first axis nothing is armed.
void CNC::ArmTrace(int32_t axis1, int32_t axis2, int32_t axis3) {
  if (!IsAxis(axis1)) return;
  Flag(m_Trace.active).store(0, std::memory_order_release);
  const int32_t axes[3] = {axis1, IsAxis(axis2) ? axis2 : -1, IsAxis(axis3) ? axis3 : -1};
  for (int32_t k = 0; k < 3; ++k) {
    if (axes[k] < 0) continue;
    TraceSample start;
    start.idealPos = m_AxesModule.GetAxisPosition(axes[k]);
    start.realPos = m_AxesModule.GetAxisActualPosition(axes[k]);
    for (TraceSample& sample : m_TraceSamples[k]) sample = start;
  }
  m_Trace.axis = axes[0];
  m_Trace.axis2 = axes[1];
  m_Trace.axis3 = axes[2];
  m_Trace.index = 0;
  Flag(m_Trace.active).store(1, std::memory_order_release);
}

void CNC::StartTrace(int32_t axis) { ArmTrace(axis, -1, -1); }

void CNC::StartTrace2(int32_t axis1, int32_t axis2) { ArmTrace(axis1, axis2, -1); }

void CNC::StartTrace3(int32_t axis1, int32_t axis2, int32_t axis3) {
  ArmTrace(axis1, axis2, axis3);
}

void CNC::StopTrace() { Flag(m_Trace.active).store(0, std::memory_order_release); }

// ---- I/O analyser -------------------------------------------------------------------------------

// Bit k of the word for each channel whose PLC bit is set (the caller clears the word).
void CNC::ReadIoAnalyzerChannels(uint16_t* word) {
  if (!word) return;
  const IoAnalyzerSettings& settings = m_Analyzer.settings;
  for (int32_t k = 0; k < kAnalyzerChannels; ++k) {
    int32_t n = settings.channelBit[k];
    if (n <= 0) continue;
    int32_t byte = (n - 1) / 8, bit = (n - 1) % 8, set = 0;
    switch (settings.channelType[k]) {
      case 'I': set = m_PlcModule.GetInputBit(byte, bit); break;
      case 'O': set = m_PlcModule.GetOutputBit(byte, bit); break;
      case 'F': set = m_PlcModule.GetFlagBit(byte, bit); break;
      default: break;
    }
    if (set) *word = static_cast<uint16_t>(*word | (1u << k));
  }
}

// In state 2 an edge of channel 0 sets where the recording stops: n ticks after the trigger,
// or so that n ticks before it stay in the ring.
void CNC::SampleIoAnalyzer() {
  IoAnalyzer& an = m_Analyzer;
  if (Flag(an.active).load(std::memory_order_acquire) != 1) return;
  uint16_t w = 0;
  ReadIoAnalyzerChannels(&w);
  int32_t before = an.previous & 1, now = w & 1;
  bool edge = (an.settings.triggerEdge == 0 && before == 1 && now == 0) ||
              (an.settings.triggerEdge == 1 && before == 0 && now == 1);
  if (an.state == 2 && edge) {
    int32_t n = m_TickPeriod > 0.0 ? SaturateInt(an.settings.delayMs / m_TickPeriod) : 0;
    if (an.settings.triggerStartsReading == 0) {
      an.stopIndex = an.index + 1 + n;
      if (an.stopIndex >= ANALYZER_SAMPLES) an.stopIndex -= ANALYZER_SAMPLES;
    } else {
      an.stopIndex = an.index - 1 - n;
      if (an.stopIndex < 0) an.stopIndex += ANALYZER_SAMPLES;
    }
    an.state = 3;
  }
  if (an.state == 3 && an.index == an.stopIndex) {
    an.state = 4;
    Flag(an.active).store(0, std::memory_order_release);
  }
  m_AnalyzerSamples[an.index] = w;
  an.index = NextSlot(an.index, ANALYZER_SAMPLES);
  an.previous = w;
}

// Without a trigger channel the analyser runs free; otherwise it waits for the edge, with the
// delay limited to 0-5000 ticks. The channels' state at arming is the reference of the edge.
void CNC::StartIoAnalyzer(const IoAnalyzerSettings& settings) {
  IoAnalyzer& an = m_Analyzer;
  Flag(an.active).store(0, std::memory_order_release);
  an.settings = settings;
  an.index = 0;
  for (uint16_t& sample : m_AnalyzerSamples) sample = 0;
  if (settings.channelBit[0] <= 0) {
    an.state = 1;
  } else {
    if (an.settings.delayMs < 0.0) an.settings.delayMs = 0.0;
    if (m_TickPeriod <= 0.0)
      an.settings.delayMs = 0.0;
    else if (an.settings.delayMs / m_TickPeriod > kMaxDelayTicks)
      an.settings.delayMs = kMaxDelayTicks * m_TickPeriod;
    an.state = 2;
  }
  an.previous = 0;
  ReadIoAnalyzerChannels(&an.previous);
  Flag(an.active).store(1, std::memory_order_release);
}

void CNC::StopIoAnalyzer() {
  Flag(m_Analyzer.active).store(0, std::memory_order_release);
  m_Analyzer.state = 0;
}

// ---- Speed estimation ---------------------------------------------------------------------------

// Every 50 ms: speed per minute (U170 + axis), revolutions per minute of a rotary axis or of an
// axis with a motor (U150 + axis) and motor speed through the gear (U140 + axis). The first call
// takes the present positions, so the first estimate shows no jump from 0.
void CNC::EstimateSpeeds() {
  SpeedEstimate& sp = m_Speed;
  int32_t now = GetTimeMs();
  if (sp.firstCall) {
    for (int32_t a = 0; a < CNC_AXES; ++a)
      sp.previousPosition[a] = m_AxesModule.GetAxisActualMachinePosition(a);
    sp.lastTimeMs = now;
    sp.firstCall = 0;
    return;
  }
  int32_t elapsed = ElapsedMs(sp.lastTimeMs, now);
  if (elapsed <= 49) return;
  PLC_Module& plc = m_PlcModule;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    double p = m_AxesModule.GetAxisActualMachinePosition(a);
    double v = (p - sp.previousPosition[a]) * 60000.0 / elapsed;
    plc.SetTemporary(PLC_U_AXIS_SPEED + a, SaturateInt(v));
    bool turns = m_AxesModule.GetAxisParam(a, axs::DRIVE_CONSTANT) != 0.0 ||
                 GetAppliedParam(PAR_AXIS, a, axp::DEGREES_PER_REV) != 0.0;
    double perTurn = m_AxesModule.GetAxisParam(a, axs::COUNTS_NUMERATOR);
    double rpm = turns && perTurn != 0.0 ? v / perTurn : 0.0;
    plc.SetTemporary(PLC_U_AXIS_RPM + a, SaturateInt(rpm));
    sp.speed[a] = turns ? ToMotorTurns(a, v) : 0.0;
    plc.SetTemporary(PLC_U_MOTOR_SPEED + a, SaturateInt(sp.speed[a]));
    sp.previousPosition[a] = p;
  }
  sp.lastTimeMs = now;
}

// Machine axes 0 to 7 only: a channel without a spindle asks for axis -1. Read whole, with the
// cycle's speed step held off; a speed that is no finite number reads as standstill.
int32_t CNC::GetAxisRpm(int32_t axis) const {
  if (axis < 0 || axis >= 8) return 0;
  krn::SchedulerGuard rt;
  const double speed = m_Speed.speed[axis];
  return std::isfinite(speed) ? SaturateInt(speed) : 0;
}
