// The real-time cycle: one tick of the machine, the program's time base, the tick statistics
// and the encoder helpers.
//
// The cycle body runs on the kernel's tick (or on the field-bus driver thread), allocates nothing
// and takes no lock: all it touches lives in the CNC object and its modules.
#include <atomic>
#include <cmath>

#include "core/CNC.h"
#include "core/RealTimeConvert.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

constexpr int32_t kStationEncoderRange = 1 << 30;

int64_t ReadCounter() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

// The statistics keep the low 32 bits of the difference of two counter readings.
int32_t CounterDelta(int64_t later, int64_t earlier) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(later) -
                                                    static_cast<uint64_t>(earlier)));
}

int32_t StationCount(const MLINK_NetStatus& status) {
  if (status.stationCount < 0) return 0;
  return status.stationCount < MLINK_MAX_STATIONS ? status.stationCount : MLINK_MAX_STATIONS;
}

// The PLC's words that the drive outputs and the limits of the coming axes' cycle follow, as the
// PLC's turn of this tick left them.
void FillPlcOutputs(PLC_Module& plc, AxesPlcOutputs& out) {
  out.plcOutputAxes = static_cast<uint32_t>(plc.GetFlagByte(plcbit::kPlcOutputAxes));
  out.zonesOffAxes = static_cast<uint32_t>(plc.GetFlagByte(plcbit::kZonesOffAxes));
  out.openLoopAxes = 0;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    const PlcAxisRecord& command = plc.GetAxisRecord(a);
    if (command.setPointEnable != 0) out.openLoopAxes |= 1u << a;
    out.openLoopOutput[a] = command.setPoint;
    out.analogueWord[a] = plc.GetSetPointValue(a);
  }
  out.automatic = plcbit::Flag(plc, plcbit::kAutoMode) ? 1 : 0;
}

}  // namespace

// ---- Encoder helpers ----------------------------------------------------------------------------

// An axis whose feedback comes from a station of the field bus.
int32_t CNC::IsMLinkAxis(int32_t axis) const {
  if (!IsAxis(axis)) return 0;
  uint32_t word = m_StationWord[axis];
  return (m_MLinkFlags & 3) != 0 && word != 0 && (word & axp::kStationOtherFeedback) == 0 ? 1 : 0;
}

// A station's 30 bits, else the width of the remote counter the axis reads (15 or 16 bits).
int32_t CNC::GetEncoderBits(int32_t axis) {
  if (IsMLinkAxis(axis)) return 30;
  return m_CanModule.GetEncoderBits(IsAxis(axis) ? RemoteEncoderSource(axis) : -1);
}

// A drive's own pulses per revolution, when the axis asks for them; a setting below 1 gives
// no usable range, and the 30-bit counter stands.
int32_t CNC::GetEncoderRange(int32_t axis) {
  if (!IsMLinkAxis(axis)) return 1 << GetEncoderBits(axis);
  if (AppliedAxisInt(*this, axis, axp::FUNCTIONS) & axp::kMotorCounts) {
    int32_t pulses = SaturateInt(m_AxesModule.GetAxisParam(axis, axs::POSITION_NUMERATOR));
    if (pulses >= 1) return pulses;
  }
  return kStationEncoderRange;
}

// +1 when the counter passed its top going up, -1 when it passed 0 going down.
int32_t CNC::EncoderWrapDirection(int32_t axis, int32_t previous, int32_t current,
                                  int32_t range) {
  int32_t quarter = range / 4;
  if (current < quarter && previous > 3 * quarter) return 1;
  if (current > 3 * quarter && previous < quarter) return -1;
  return 0;
}

int32_t CNC::CountEncoderWrap(int32_t axis, int32_t previous, int32_t current) {
  return EncoderWrapDirection(axis, previous, current, GetEncoderRange(axis));
}

// ---- Time base ----------------------------------------------------------------------------------

// Tick count × tick period, kept in 32 bits: it wraps after 2^32 ms (negative from ~24.8 days
// on at 1 ms) by modular arithmetic, never by signed overflow.
int32_t CNC::GetTimeMs() const {
  uint32_t ticks = m_TickCount.load(std::memory_order_relaxed);
  return LowWord(std::floor(static_cast<double>(ticks) * m_TickPeriod));
}

// Compares differences of readings, so the wait spans the wrap of the time base. A stop signal
// ends it; so does the host's counter far past the wait (ten times it, and 10 s more): a time
// base that stands (no tick) can never hold a thread for ever, while a loaded machine whose
// ticks fall behind still waits its time.
void CNC::WaitMs(int32_t ms) {
  constexpr int64_t kSlackUs = 10'000'000;
  int32_t start = GetTimeMs();
  int64_t limitUs = ReadCounter() + static_cast<int64_t>(ms < 0 ? 0 : ms) * 10'000 + kSlackUs;
  // The time base moves with the tick: the wait looks again after each one.
  while (ElapsedMs(start, GetTimeMs()) < ms && !IsStopRequested() && ReadCounter() < limitUs)
    krn::WaitForTicksOrStop(1);
}

void CNC::WaitAxesCycle(const std::atomic<int32_t>* stop) {
  int32_t count = m_AxesModule.GetCycleCount();
  krn::WaitUntil(
      [&] { return m_AxesModule.GetCycleCount() != count || (stop != nullptr && *stop != 0); });
}

// ---- Tick ---------------------------------------------------------------------------------------

void CNC::OnRealTimeTick(const krn::TickEvent& event) {
  int64_t t0 = ReadCounter();
  if ((m_MLinkFlags & 3) == 0) RealTimeCycle();
  int64_t t1 = ReadCounter();
  m_TickCount.fetch_add(1, std::memory_order_relaxed);
  UpdateTickStatistics(event, t0, t1);
}

void CNC::UpdateTickStatistics(const krn::TickEvent& event, int64_t t0, int64_t t1) {
  EnterCriticalSection(&m_StatsLock);
  TickStatistics& s = m_Stats;
  uint32_t low = s.eventSumLow + event.durationFraction;
  s.eventSumHigh += event.durationMs + (low < s.eventSumLow ? 1u : 0u);
  s.eventSumLow = low;
  s.execTime = CounterDelta(t1, t0);
  if (s.execTime > s.execTimeMax) s.execTimeMax = s.execTime;
  if (s.previousTick != 0) {
    s.latency = CounterDelta(t0, s.previousTick);
    if (s.latency > s.latencyMax) s.latencyMax = s.latency;
    if (s.latency < s.latencyMin) s.latencyMin = s.latency;
  }
  s.previousTick = t0;
  LeaveCriticalSection(&m_StatsLock);
}

// ---- Statistics ---------------------------------------------------------------------------------

namespace {

template <typename Read>
auto UnderLock(CRITICAL_SECTION* lock, Read read) {
  EnterCriticalSection(lock);
  auto value = read();
  LeaveCriticalSection(lock);
  return value;
}

}  // namespace

int32_t CNC::GetCycleExecTime() {
  return UnderLock(&m_StatsLock, [this] { return m_Stats.execTime; });
}

int32_t CNC::GetCycleExecTimeMax() {
  return UnderLock(&m_StatsLock, [this] { return m_Stats.execTimeMax; });
}

void CNC::ResetCycleExecTimeMax() {
  UnderLock(&m_StatsLock, [this] { return m_Stats.execTimeMax = 0; });
}

int32_t CNC::GetTickLatency() {
  return UnderLock(&m_StatsLock, [this] { return m_Stats.latency; });
}

int32_t CNC::GetTickLatencyMax() {
  return UnderLock(&m_StatsLock, [this] { return m_Stats.latencyMax; });
}

int32_t CNC::GetTickLatencyMin() {
  return UnderLock(&m_StatsLock, [this] { return m_Stats.latencyMin; });
}

void CNC::ResetTickLatencyMax() {
  UnderLock(&m_StatsLock, [this] { return m_Stats.latencyMax = 0; });
}

void CNC::ResetTickLatencyMin() {
  UnderLock(&m_StatsLock, [this] { return m_Stats.latencyMin = 1000000000; });
}

// Average tick duration in microseconds: the whole milliseconds of the tick-event sum × 1000
// over the tick count, in 64 bits so that the product does not wrap after 71 minutes.
int32_t CNC::GetTickEventAverage() {
  return UnderLock(&m_StatsLock, [this] {
    uint32_t ticks = m_TickCount.load(std::memory_order_relaxed);
    if (ticks == 0) return 0;
    uint64_t average = static_cast<uint64_t>(m_Stats.eventSumHigh) * 1000u / ticks;
    return average > INT32_MAX ? INT32_MAX : static_cast<int32_t>(average);
  });
}

// ---- The cycle ----------------------------------------------------------------------------------

void CNC::RealTimeCycle() {
  if (m_CycleEnable != 1) return;
  StartRemoteExchange();
  UpdateRemoteSilence();
  TakeRemoteEncoderWords();
  ExtendRemoteEncoders();
  TakeDriveFeedback();
  BuildOutputStatus();
  m_CanModule.CycleStep(1, &m_RemoteOutput);
  MapHardwareInputs();
  MapPotentiometers();
  MapPanelWords();
  MapJoysticks();
  MapHandwheel();
  UnwrapEncoders();
  CaptureReferenceMarker();
  if (!m_FirstCycle) m_PlcModule.Cycle();
  CopyPhysicalOutputs();
  m_CanModule.CycleStep(2, &m_RemoteOutput);
  FillAxesInput();
  if (!m_FirstCycle) {
    m_AxesModule.Cycle(&m_AxesInput, &m_AxesOutput);
    ApplyAxesOutput(m_AxesOutput);
  }
  UpdateTravel();
  m_MLinkStarted = 0;
  SelectAnalogSetPoints();
  WriteAnalogOutputs();
  m_CanModule.CycleStep(3, &m_RemoteOutput);
  SendStationCommands();
  RealTimeSubCycle();
  m_FirstCycle = 0;
}

void CNC::StartRemoteExchange() {
  for (auto& node : m_CanModule.m_Nodes) node.times[CAN_TIME_TX] = node.times[CAN_TIME_RX] = 0;
  m_CanModule.CycleStart(&m_RemoteInput, &m_RemoteOutput);
}

// A unit that delivered fewer messages than expected runs up its silence time (half
// milliseconds, held at the i32 limit) and the maximum in milliseconds.
void CNC::UpdateRemoteSilence() {
  if (m_FirstCycle) {
    m_RemoteReceived[0] = m_RemoteReceived[1] = 0;
    return;
  }
  int32_t growth = SaturateInt(2.0 * GetParam(PAR_GENERAL, 0, gen::CYCLE_TIME_MS));
  for (int32_t unit = 0; unit < 2; ++unit) {
    // The silence of the unit, then its maximum.
    int32_t word = PLC_U_SILENCE_BUS0 + 2 * unit;
    if (m_RemoteReceived[unit] == m_RemoteExpected[unit]) {
      m_RemoteReceived[unit] = 0;
      m_PlcModule.SetTemporary(word, 0);
      continue;
    }
    int32_t silence = SaturatingAdd(m_PlcModule.GetTemporary(word), growth);
    m_PlcModule.SetTemporary(word, silence);
    if (silence / 2 > m_PlcModule.GetTemporary(word + 1))
      m_PlcModule.SetTemporary(word + 1, silence / 2);
  }
}

// Axes without a station count on the remote units' encoders. A station's axis whose network
// did not start keeps its count: the remote counter of its index is another device's.
void CNC::TakeRemoteEncoderWords() {
  MapRemoteEncoderWords();
  const bool network = (m_MLinkFlags & 7) != 0 || m_MLinkStartError != 0;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    uint32_t word = m_StationWord[a];
    if (!network || word == 0 || (word & axp::kStationOtherFeedback) != 0)
      m_Encoder[a].raw = m_PlcModule.GetRemoteEncoder(a);
  }
  m_LatchCounter = m_RemoteInput.requestedValue;
}

void CNC::TakeDriveFeedback() {
  if ((m_MLinkFlags & 3) == 0) return;
  m_MLinkModule.GetNetStatus(&m_MLinkNetStatus);
  uint32_t error = 0;
  if (m_MLinkModule.GetNetWord(&error) == 1) {
    m_MLinkState = static_cast<int32_t>(error);
    SetEmergency(1);
  }
  TakeStationFeedback();
  TakeStationLatches();
}

// After the first start of the network the position counts continue from the drive's absolute
// position: the offset takes the drive's count less the counter's part of it. A restart (the
// power start after an emergency) keeps the counts: the drive counted on while the network was
// down, so the count goes on from where it stood by the counter's way there. The drive's counter
// may be narrower than 32 bits (a count below 0 reads as one near the counter's top), so taking
// its reading afresh would move a kept homing by a whole counter range.
void CNC::TakeStationFeedback() {
  for (int32_t s = 0; s < StationCount(m_MLinkNetStatus); ++s) {
    const MLINK_NetStatus::Station& station = m_MLinkNetStatus.station[s];
    int32_t a = station.axis;
    if (!IsAxis(a) || m_StationWord[a] == 0 || (m_StationWord[a] & axp::kStationOtherFeedback) != 0)
      continue;
    EncoderState& e = m_Encoder[a];
    const int32_t range = GetEncoderRange(a);
    e.raw = station.feedbackPosition & (range - 1);
    if (m_MLinkStarted != 1) continue;
    if (e.counted) {
      // The short way from the last reading: previous + step = raw + k × range.
      int64_t step = (static_cast<int64_t>(e.raw) - e.previousRaw) % range;
      if (step < 0) step += range;
      if (step >= range / 2) step -= range;
      e.wraps += static_cast<int32_t>((e.previousRaw + step - e.raw) / range);
      e.previousRaw = e.raw;
      const double counts =
          static_cast<double>(range) * e.wraps + e.raw + m_DrivePositionOffset[a];
      m_AxesModule.SetAxisActualPosition(a, m_AxesModule.DriveCountsToPosition(a, counts));
      continue;
    }
    e.counted = true;
    m_DrivePositionOffset[a] = station.feedbackPosition;
    m_AxesModule.SetAxisActualPosition(
        a, m_AxesModule.DriveCountsToPosition(a, station.feedbackPosition));
    m_DrivePositionOffset[a] = static_cast<int32_t>(
        static_cast<uint32_t>(m_DrivePositionOffset[a]) - static_cast<uint32_t>(e.raw));
    e.previousRaw = e.raw;
    e.wraps = 0;
  }
}

// The latch of the axis being referenced, when its capture is requested.
void CNC::TakeStationLatches() {
  for (int32_t s = 0; s < StationCount(m_MLinkNetStatus); ++s) {
    const MLINK_NetStatus::Station& station = m_MLinkNetStatus.station[s];
    int32_t a = station.axis;
    if (!IsAxis(a) || m_StationWord[a] == 0) continue;
    int32_t p75 = AppliedAxisInt(*this, a, axp::FUNCTIONS);
    if ((m_StationWord[a] & axp::kStationOtherFeedback) != 0 && (p75 & axp::kOwnLatch) == 0)
      continue;
    uint8_t bit = static_cast<uint8_t>(1u << a);
    if ((m_RemoteOutput.commandBits & bit) == 0 || m_Reference.axis != a) continue;
    m_RemoteInput.statusBits = static_cast<uint8_t>(
        (station.latchStatus & 1) ? (m_RemoteInput.statusBits | bit)
                                  : (m_RemoteInput.statusBits & ~bit));
    m_LatchCounter = (p75 & axp::kOwnLatch) ? m_Encoder[a].raw
                                            : station.latchedPosition & (GetEncoderRange(a) - 1);
  }
}

// Position counts: range × wraps + counter + drive offset; the PLC keeps their low 32 bits.
void CNC::UnwrapEncoders() {
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    EncoderState& e = m_Encoder[a];
    int32_t range = GetEncoderRange(a);
    e.wraps += EncoderWrapDirection(a, e.previousRaw, e.raw, range);
    e.previousRaw = e.raw;
    int32_t offset = IsMLinkAxis(a) ? m_DrivePositionOffset[a] : 0;
    e.positionCounts = static_cast<double>(range) * e.wraps + e.raw + offset;
    m_PlcModule.SetTemporary(PLC_U_ENCODER_COUNT + a, LowWord(e.positionCounts));
  }
}

void CNC::FillAxesInput() {
  AxesInputRecord& in = m_AxesInput;
  PLC_Module& plc = m_PlcModule;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    in.positionCounts[a] = m_Encoder[a].positionCounts;
    in.plcAxisWord1[a] = plc.GetAxisWord1(a);
    in.plcAxisWord2[a] = plc.GetAxisWord2(a);
    in.plcAxisTenths[a] = plc.GetAxisTenths(a) * 0.1;
    // The limit switches as the machine logic fed them (0 where the axis has no check).
    in.positiveLimitInput[a] = static_cast<int32_t>(plc.GetPositiveLimitWord(a));
    in.negativeLimitInput[a] = static_cast<int32_t>(plc.GetNegativeLimitWord(a));
  }
  in.handwheel[0] = plc.GetTemporary(PLC_U_HANDWHEEL1);
  for (int32_t h = 1; h < 4; ++h) in.handwheel[h] = plc.GetTemporary(PLC_U_HANDWHEEL2 + h - 1);
  for (int32_t s = 0; s < 6; ++s) in.overrideSelector[s] = GetOverrideFromSelector(s);
  if (plc.GetFlagBit(6, 2) && plc.GetFlagBit(6, 3))
    in.overrideSelector[1] = in.overrideSelector[1] * plc.GetOverride1Scale() / 100;
  in.rapidRamp = plc.GetRapidRampValue() / 10.0;
  FillAxesInputStates(in);
}

// Every motion channel gets the same decisions today: flag 41.3 substitutes the programmed
// override of selector 1; the alternate selector holds in automatic mode unless ISO 1 has an
// interruption saved; flag 1.7 without 1.6 puts the PLC program in charge of the limits.
void CNC::FillAxesInputStates(AxesInputRecord& in) {
  PLC_Module& plc = m_PlcModule;
  FillPlcOutputs(plc, in.plc);
  const int32_t substitute = plcbit::Flag(plc, plcbit::kOverrideSubstitute) ? 1 : 0;
  const bool autoMode = plcbit::Flag(plc, plcbit::kAutoMode);
  const int32_t alternate = autoMode && !m_IsoModule.Channel(1).IsInterruptionSaved() ? 1 : 0;
  const int32_t inCharge = autoMode && !plcbit::Flag(plc, plcbit::kManualMode) ? 1 : 0;
  for (AxesChannelStates& c : in.channel) {
    for (int32_t k = 0; k < 6; ++k) c.overrideSubstitute[k] = k == 1 ? substitute : 0;
    c.alternateOverride = alternate;
    c.plcInCharge = inCharge;
  }
}

// The stop requests go to the PLC's axis records after the whole step, in axis order: a record
// the step found busy stays as it was, as when the channel asked at once.
void CNC::ApplyAxesOutput(const AxesOutputRecord& out) {
  for (int32_t a = 0; a < CNC_AXES; ++a)
    if (out.plcAxisStops & (1u << a)) m_PlcModule.RequestAxisStop(a);
}

// Travel odometer: distances below 1.0 gather in the reference difference until they count.
void CNC::UpdateTravel() {
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    EncoderState& e = m_Encoder[a];
    e.position = m_AxesModule.DriveCountsToPosition(a, e.positionCounts);
    if (m_MLinkStarted == 1 || m_FirstCycle) e.travelReference = e.position;
    double d = std::fabs(e.position - e.travelReference);
    if (d >= 1.0) {
      e.travel += d;
      e.travelReference = e.position;
    }
    m_PlcModule.SetTemporary(PLC_U_TRAVEL + a, LowWord(e.travel));
  }
}

void CNC::SendStationCommands() {
  if ((m_MLinkFlags & 3) == 0) return;
  for (int32_t s = 0; s < StationCount(m_MLinkNetStatus); ++s) {
    int32_t a = m_MLinkNetStatus.station[s].axis;
    if (!IsAxis(a) || m_StationWord[a] == 0) continue;
    MLINK_StationData::Station& out = m_MLinkStationData.station[s];
    out.positionCommand =
        m_AxesModule.PositionToDriveCounts(a, m_AxesModule.GetAxisSetPosition(a));
    out.setPoint = m_AxesOutput.setPoints[a];
    if (m_StationWord[a] & axp::kStationExtraWords) {
      out.extra[0] = m_PlcModule.GetTemporary(PLC_U_TORQUE_REQUEST + a);
      out.extra[1] = m_PlcModule.GetTemporary(PLC_U_SPEED_LIMIT + a);
    }
  }
  m_MLinkModule.TakeStationRequests(&m_MLinkStationData);
}
