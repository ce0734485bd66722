// A simulated servo drive: command handling, response frames, the motor and its marker.
#include "platform/hw/mlink/SimServoDrive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace hw {
namespace {

// Command codes the drive understands.
constexpr uint8_t kNop = 0x00, kPrmRd = 0x01, kPrmWr = 0x02, kIdRd = 0x03, kAlmClr = 0x06;
constexpr uint8_t kSyncSet = 0x0D, kConnect = 0x0E, kDisconnect = 0x0F, kPprmWr = 0x1C;
constexpr uint8_t kSensOn = 0x23, kHold = 0x25, kLtmodOff = 0x29, kSvOn = 0x31, kSvOff = 0x32;
constexpr uint8_t kInterpolate = 0x34, kFeed = 0x36, kLatch = 0x38, kVelctrl = 0x3C;
constexpr uint8_t kTrqctrl = 0x3D;

// Status word bits.
constexpr uint16_t kStAlarm = 1u << 0, kStWarning = 1u << 1, kStReady = 1u << 2;
constexpr uint16_t kStServoOn = 1u << 3, kStPower = 1u << 4, kStPositioned = 1u << 7;
// Bits 8 and up leave in the second status byte: kStDone is bit 0 of response byte 3, kStLatched
// bit 2.
constexpr uint16_t kStDone = 1u << 8, kStLatched = 1u << 10;
// The positioning completed width, counts (the drives' factory setting).
constexpr int64_t kPositioningWidth = 7;

constexpr double kFullScale = 1073741824.0;  // speed and torque references: 2^30 = 100 %

// A number missing from the family's table reads as 0 until it is written; the first write then
// gives it a slot of its own.
struct ParamDefault {
  uint16_t number;
  int32_t value;
};

// The factory values of the parameters a drive of the family has (those the commissioning
// screens list among them).
constexpr ParamDefault kSgdvParams[] = {
    {0x000, 0x0000}, {0x001, 0x0000}, {0x002, 0x0000}, {0x00B, 0x0100}, {0x00C, 0x0000},
    {0x080, 0x0000}, {0x100, 400},    {0x101, 2000},   {0x102, 400},    {0x103, 100},
    {0x109, 0},      {0x10A, 0},      {0x10B, 0x0000}, {0x140, 0x0100}, {0x170, 0x1401},
    {0x20E, 16},     {0x210, 1},      {0x282, 0},      {0x305, 0},      {0x306, 0},
    {0x401, 100},    {0x483, 30},     {0x484, 30},     {0x506, 0},      {0x508, 50},
    {0x509, 20},     {0x50A, 0x1881}, {0x50B, 0x8882}, {0x50E, 0x3211}, {0x50F, 0x0000},
    {0x511, 0x6543}, {0x512, 0x0000}, {0x587, 0},      {0x600, 0},
};
constexpr ParamDefault kSgdhParams[] = {
    {0x000, 0x0000}, {0x100, 400},    {0x101, 2000},   {0x102, 400},    {0x103, 100},
    {0x109, 0},      {0x10A, 0},      {0x110, 0x0012}, {0x202, 4},      {0x203, 1},
    {0x206, 16384},  {0x305, 0},      {0x306, 0},      {0x401, 100},    {0x506, 0},
    {0x50A, 0x2100}, {0x50B, 0x6548}, {0x50E, 0x3211}, {0x50F, 0x0000}, {0x600, 0},
};
constexpr ParamDefault kSjdeParams[] = {
    {0x000, 0x0000}, {0x00A, 0x0000}, {0x20E, 1}, {0x210, 1},
    {0x50A, 0x2100}, {0x50B, 0x6548}, {0x80B, 100}, {0x80E, 100},
};

struct FamilyData {
  const char* model;
  uint16_t ident;
  const ParamDefault* params;
  int paramCount;
};

// N comes from the array itself, so the count follows the table when entries are added.
template <size_t N>
constexpr FamilyData MakeFamily(const char* model, uint16_t ident, const ParamDefault (&params)[N]) {
  return FamilyData{model, ident, params, static_cast<int>(N)};
}

// In the order of DriveFamily: FamilyOf uses the enum value as the index.
constexpr FamilyData kFamilies[] = {
    MakeFamily("SGDV-2R8A11A", 0x0031, kSgdvParams),
    MakeFamily("SGDH-04AE-N2", 0x0022, kSgdhParams),
    MakeFamily("SJDE-04APA", 0x0013, kSjdeParams),
};

const FamilyData& FamilyOf(DriveFamily family) { return kFamilies[static_cast<int>(family)]; }

int32_t GetLong(const uint8_t* b) {
  // Low byte first. The top byte is widened to unsigned before the shift, since it would otherwise
  // run into the sign bit of an int. Four bytes of 0xFF give -1.
  return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t{b[3]} << 24));
}

void PutLong(uint8_t* b, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(v >> (8 * k));
}

bool IsWarning(uint8_t code) { return code >= 0x90 && code <= 0x92; }

// A code listed here is treated as a running command: frames with the same code do not restart it,
// and Exchange takes new set-points from each of them once it is done.
bool IsMotion(uint8_t code) {
  return code == kInterpolate || code == kFeed || code == kLatch || code == kVelctrl ||
         code == kTrqctrl;
}

// Commands whose byte 12 chooses the monitors of the response.
bool HasMonitors(uint8_t code) {
  return IsMotion(code) || code == kSensOn || code == kHold || code == kLtmodOff ||
         code == kSvOn || code == kSvOff;
}

bool IsParamCommand(uint8_t code) { return code == kPrmRd || code == kPrmWr || code == kPprmWr; }

// Responses without command ready before the command is carried out.
int BusyCycles(uint8_t code) {
  // With 1, the first exchange only counts down and answers without ready, and the second carries
  // the command out. With 0 it is carried out in the exchange that brought it.
  switch (code) {
    case kConnect: case kAlmClr: case kPprmWr: return 2;
    case kPrmRd: case kPrmWr: case kIdRd: case kDisconnect: case kSensOn: case kSvOn: case kSvOff:
      return 1;
    default: return 0;
  }
}

// The signed distance between two readings of the 2^30 counter.
int64_t CounterDistance(int64_t to, int64_t from) {
  // The mask brings the difference into 0..2^30-1, and the upper half is then read as negative, so
  // the shorter way round is taken. From 2^30-3 to 5 gives 8, the other way -8.
  int64_t d = (to - from) & (SimServoDrive::kCounterRange - 1);
  return d >= SimServoDrive::kCounterRange / 2 ? d - SimServoDrive::kCounterRange : d;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Plain division rounds toward zero, which would put the counts on both sides of 0 into the same
  // marker interval. Here -1 / 2^20 gives -1 and 1 / 2^20 gives 0.
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

SimServoDrive::SimServoDrive(DriveFamily family, uint8_t address)
    : m_Family(family), m_Address(address) {
  const FamilyData& f = FamilyOf(family);
  // No lock is needed here: no other thread can know the object yet.
  for (int k = 0; k < f.paramCount; ++k) SetParamLocked(f.params[k].number, f.params[k].value);
  std::strncpy(m_Model, FamilyOf(family).model, sizeof m_Model - 1);
}

// Takes no lock, because BuildIdReply calls it inside Exchange, which already holds the
// non-recursive m_Lock. The pointer is to the member buffer, so a later SetModelText changes the
// text behind it.
const char* SimServoDrive::ModelText() const { return m_Model; }

void SimServoDrive::SetModelText(const char* text) {
  std::lock_guard<std::mutex> lock(m_Lock);
  std::memset(m_Model, 0, sizeof m_Model);
  // At most 31 characters are copied and the last byte stays zero, so a longer text is cut but
  // still terminated.
  std::strncpy(m_Model, text ? text : "", sizeof m_Model - 1);
}
uint16_t SimServoDrive::IdentWord() const { return FamilyOf(m_Family).ident; }

bool SimServoDrive::Answers() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return !m_Silent;
}

void SimServoDrive::Exchange(const uint8_t* command, uint8_t* response, int bytes) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // m_Command holds kMaxFrame bytes; a larger count would write past it.
  bytes = std::clamp(bytes, 0, kMaxFrame);
  ++m_Exchanges;
  if (IsNewCommand(command))
    StartCommand(command, bytes);
  else
    std::memcpy(m_Command, command, bytes);
  // Must come before the set-points are taken: a motion command has no busy cycles, so its first
  // frame already moves the target.
  RunCommand();
  // Remembered after RunCommand, so that a target reset by HOLD or SV_ON does not count as
  // distributing. A target sent twice is distributing in the first exchange and standing in the
  // second.
  const int32_t target = m_Target;
  if (m_Executed && m_Done && IsMotion(m_Code)) TakeSetPoints();
  m_Distributing = m_Target != target;
  BuildResponse(response, bytes);
}

// A motion command runs on with new set-points; another command is new when its code or its
// arguments change.
bool SimServoDrive::IsNewCommand(const uint8_t* command) const {
  if (command[0] != m_Code) return true;
  if (IsMotion(m_Code)) return false;
  // Bytes 1 to 11 are compared. The monitor choice in byte 12 and the nibble in byte 15 may change
  // without a restart. An identical frame does not repeat its command: a second ALM_CLR acts only
  // after some other command came between.
  return std::memcmp(&command[1], &m_Command[1], 11) != 0;
}

void SimServoDrive::StartCommand(const uint8_t* command, int bytes) {
  // A 16-byte frame fills half the buffer; clearing it first keeps the tail of an earlier 32-byte
  // frame out.
  std::memset(m_Command, 0, sizeof m_Command);
  std::memcpy(m_Command, command, bytes);
  m_Code = command[0];
  m_Busy = BusyCycles(m_Code);
  m_Executed = false;
  m_Done = false;
}

void SimServoDrive::RunCommand() {
  // Each command is carried out once, however many frames repeat it.
  if (m_Executed) return;
  if (m_Busy > 0) {
    --m_Busy;
    return;
  }
  m_Executed = true;
  // Execute comes first, so a command set in m_MissAck still takes effect and just its completion
  // is withheld: SV_ON does switch the servo on. For a motion command this also keeps Exchange
  // from taking its set-points.
  m_Done = Execute(m_Code) && !m_MissAck[m_Code];
}

// The result becomes the completed bit. A refused command is still echoed with ready set, but
// without completed.
bool SimServoDrive::Execute(uint8_t code) {
  if (IsMotion(code)) return ExecuteMotion(code);
  switch (code) {
    // Nothing to do for the reads: BuildResponse fetches their data for every frame.
    case kNop: case kPrmRd: case kIdRd: return true;
    case kPrmWr: case kPprmWr:
      SetParamLocked(static_cast<uint16_t>(m_Command[4] | (m_Command[5] << 8)), GetLong(&m_Command[7]));
      return true;
    case kAlmClr:
      if (m_AlarmPersistent && m_Alarm) return false;
      m_Alarm = 0;
      return true;
    case kConnect: m_Connected = true; return true;
    case kDisconnect: m_Connected = false; ServoOff(); m_SensorOn = false; return true;
    case kSyncSet: return m_Connected;
    case kSensOn: m_SensorOn = m_Connected; return m_Connected;
    // The target moves to where the motor is; otherwise a hold after speed control would send the
    // motor back to an old position command.
    case kHold: m_Mode = Mode::kPosition; m_Target = FeedbackLocked(); return m_Connected;
    // Disarms but leaves m_Latched, so the captured position and its status bit last until the
    // next latch command.
    case kLtmodOff: m_LatchArmed = false; return m_Connected;
    case kSvOn:
      // A warning does not stop the servo from coming on; InAlarm leaves warnings out.
      if (!m_Connected || InAlarm() || !m_MainPower) return false;
      m_ServoOn = true;
      m_Mode = Mode::kPosition;
      // Set-points are taken with the servo off too, so the target may lie far from the motor.
      // Without this line it would jump there at servo on.
      m_Target = FeedbackLocked();
      return true;
    case kSvOff: ServoOff(); return m_Connected;
    default: return false;
  }
}

bool SimServoDrive::ExecuteMotion(uint8_t code) {
  if (!m_Connected) return false;
  // Runs when the command starts, not with its later frames. To arm the latch again after a
  // capture, another command code has to come between two latch commands.
  if (code == kLatch) {
    m_LatchArmed = true;
    m_Latched = false;
  }
  return true;
}

void SimServoDrive::TakeSetPoints() {
  switch (m_Code) {
    case kInterpolate: case kLatch:
      m_Mode = Mode::kPosition;
      m_Target = GetLong(&m_Command[4]);
      break;
    case kFeed: case kVelctrl:
      m_Mode = Mode::kSpeed;
      m_SpeedRef = GetLong(&m_Command[8]);
      break;
    case kTrqctrl:
      m_Mode = Mode::kTorque;
      // The limit comes in bytes 4-7 and the reference in 8-11, where the speed commands have
      // theirs.
      m_SpeedLimit = GetLong(&m_Command[4]);
      m_TorqueRef = GetLong(&m_Command[8]);
      break;
  }
}

void SimServoDrive::BuildResponse(uint8_t* r, int bytes) {
  std::memset(r, 0, bytes);
  r[0] = m_Code;
  r[1] = m_Alarm;
  BuildStatus(r);
  if (IsParamCommand(m_Code))
    BuildParamReply(r);
  else if (m_Code == kIdRd)
    BuildIdReply(r);
  else if (HasMonitors(m_Code))
    BuildMonitors(r);
  // The high nibble counts responses from 0 to 15 and round again, the low one returns the
  // command's. With the counter at 3 and a command byte of 0x05 this is 0x35.
  r[15] = static_cast<uint8_t>((m_Watchdog << 4) | (m_Command[15] & 0x0F));
  m_Watchdog = static_cast<uint8_t>((m_Watchdog + 1) & 0x0F);
}

void SimServoDrive::BuildStatus(uint8_t* r) const {
  uint16_t status = 0;
  if (m_Alarm && !IsWarning(m_Alarm)) status |= kStAlarm;
  if (IsWarning(m_Alarm)) status |= kStWarning;
  if (m_Executed) status |= kStReady;
  if (m_ServoOn) status |= kStServoOn;
  if (m_MainPower) status |= kStPower;
  if (m_Executed && m_Done) status |= kStDone;
  if (m_Latched) status |= kStLatched;
  // In position control, with the command standing still and the motor within the width of it.
  if (m_ServoOn && m_Mode == Mode::kPosition && !m_Distributing &&
      std::llabs(CounterDistance(m_Target, FeedbackLocked())) <= kPositioningWidth)
    status |= kStPositioned;
  r[2] = static_cast<uint8_t>(status);
  r[3] = static_cast<uint8_t>(status >> 8);
}

// Number and size echoed, then the value in as many bytes as the size says (at most the
// eight bytes the frame has room for).
void SimServoDrive::BuildParamReply(uint8_t* r) const {
  uint16_t number = static_cast<uint16_t>(m_Command[4] | (m_Command[5] << 8));
  uint8_t size = m_Command[6];
  r[4] = m_Command[4];
  r[5] = m_Command[5];
  // Only the reported length is falsified; the value below still goes out in the size that was
  // asked for.
  r[6] = m_ParamReplySize ? m_ParamReplySize : size;
  int32_t value = m_Code == kPrmRd ? ParamLocked(number) : GetLong(&m_Command[7]);
  uint32_t v = static_cast<uint32_t>(value);
  for (int k = 0; k < std::min<int>(size, 4); ++k) r[7 + k] = static_cast<uint8_t>(v >> (8 * k));
}

void SimServoDrive::BuildIdReply(uint8_t* r) const {
  uint8_t device = m_Command[4], offset = m_Command[5];
  // Eight bytes fill r[7] to r[14] and leave the watchdog byte alone.
  int size = std::min<int>(m_Command[6], 8);
  r[4] = device;
  r[5] = offset;
  r[6] = m_Command[6];
  if (device == 0) {
    const char* model = ModelText();
    int length = static_cast<int>(std::strlen(model));
    // The offset lets the text be read in pieces. From "SGDV-2R8A11A", offset 8 and size 8 give
    // "A11A" and four zero bytes.
    for (int k = 0; k < size && offset + k < length; ++k) r[7 + k] = static_cast<uint8_t>(model[offset + k]);
  } else if (device == 2) {
    r[7] = static_cast<uint8_t>(IdentWord());
    r[8] = static_cast<uint8_t>(IdentWord() >> 8);
  }
}

void SimServoDrive::BuildMonitors(uint8_t* r) const {
  uint8_t select = m_Command[12];
  r[12] = select;
  // The low nibble fills bytes 4-7, the high one 8-11: 0x23 puts the feedback first and the
  // following error second.
  PutLong(&r[4], Monitor(select & 0x0F));
  PutLong(&r[8], Monitor(select >> 4));
}

// 0 command position, 2 following error, 3 feedback, 4 latched position, 6 speed (counts/s),
// 0xB torque (% of rated).
int32_t SimServoDrive::Monitor(uint8_t code) const {
  switch (code) {
    case 0x0: case 0x1: case 0x5: return m_Target;
    case 0x2: return static_cast<int32_t>(CounterDistance(m_Target, FeedbackLocked()));
    case 0x3: return FeedbackLocked();
    case 0x4: return static_cast<int32_t>(m_LatchedAt & (kCounterRange - 1));
    case 0x6: return static_cast<int32_t>(m_Velocity);
    case 0xB: {
      // In torque control the reference itself, so 2^29 reads 50. Otherwise the following error
      // stands in for the load: 5000 counts also read 50.
      double torque = m_Mode == Mode::kTorque ? m_TorqueRef / kFullScale * 100.0
                                              : CounterDistance(m_Target, FeedbackLocked()) / 100.0;
      return static_cast<int32_t>(std::clamp(torque, -300.0, 300.0));
    }
    default: return 0;
  }
}

void SimServoDrive::Advance(int64_t periodUs) {
  std::lock_guard<std::mutex> lock(m_Lock);
  double dt = static_cast<double>(periodUs) * 1e-6;
  // A motor without servo stops at once; there is no coasting.
  if (!m_ServoOn || dt <= 0.0) {
    m_Velocity = 0.0;
    return;
  }
  int64_t before = m_Position;
  MoveBy(PlannedMove(dt));
  // Taken from the whole counts moved, so a slow motor reads in steps: at 1 ms one count is 1000
  // counts/s.
  m_Velocity = static_cast<double>(m_Position - before) / dt;
}

// Counts to move in this cycle: a position loop with gain, or the commanded speed.
double SimServoDrive::PlannedMove(double dt) const {
  double limit = m_MaxSpeed * dt;
  switch (m_Mode) {
    case Mode::kPosition: {
      double error = static_cast<double>(CounterDistance(m_Target, FeedbackLocked()));
      // Within a count of the target the gain would take many cycles to finish. Taking off the
      // residual makes MoveBy land exactly: error 1 and residual 0.4 give a move of 0.6, a sum of
      // 1 and nothing left over.
      if (std::fabs(error) <= 1.0) return error - m_Residual;
      // At the default gain of 50 and 1 ms the motor covers 5 % of the error per cycle, 50 of 1000
      // counts. The factor stops at 1, so a long period cannot overshoot.
      return std::clamp(error * std::min(1.0, m_Gain * dt), -limit, limit);
    }
    case Mode::kSpeed:
      return std::clamp(SpeedReference() / kFullScale * m_MaxSpeed * dt, -limit, limit);
    case Mode::kTorque:
      // Needed before copysign, which would turn a zero torque into a forward move.
      if (m_TorqueRef == 0) return 0.0;
      // The torque gives the direction alone; the motor runs at the speed limit whatever the
      // torque's size.
      return std::copysign(std::fabs(m_SpeedLimit / kFullScale) * m_MaxSpeed * dt, m_TorqueRef);
  }
  return 0.0;
}

// The speed reference as the run inputs let it through.
double SimServoDrive::SpeedReference() const {
  const double ref = m_SpeedRef;
  if (!m_RunWired || (m_RunForward && m_RunReverse)) return ref;
  if (m_RunForward) return std::fabs(ref);
  if (m_RunReverse) return -std::fabs(ref);
  return 0.0;
}

void SimServoDrive::MoveBy(double move) {
  // The fraction of a count is carried over, so slow speeds are not lost. At 52428.8 counts per
  // cycle the motor moves 52428, then 52429.
  m_Residual += move;
  double whole = std::trunc(m_Residual);
  m_Residual -= whole;
  int64_t from = m_Position;
  m_Position += static_cast<int64_t>(whole);
  CheckMarker(from, m_Position);
}

// The latch takes the first marker the motor passes while it is armed.
void SimServoDrive::CheckMarker(int64_t from, int64_t to) {
  if (!m_LatchArmed || m_Latched || from == to) return;
  // Numbers the marker interval of both ends; a change means a marker was passed. With pitch 2^20
  // and offset 0, going from 1048575 to 1048576 changes 0 to 1 and latches 1048576. Going down, a
  // marker is taken when the motor leaves it: 1048576 to 1048575 latches the same value.
  int64_t a = FloorDiv(from - m_MarkerOffset, m_MarkerPitch);
  int64_t b = FloorDiv(to - m_MarkerOffset, m_MarkerPitch);
  if (a == b) return;
  m_LatchedAt = (to > from ? b : a) * m_MarkerPitch + m_MarkerOffset;
  m_Latched = true;
}

// Mode and target stay as they are; SV_ON sets both anew.
void SimServoDrive::ServoOff() { m_ServoOn = false; }

bool SimServoDrive::InAlarm() const { return m_Alarm != 0 && !IsWarning(m_Alarm); }

int32_t SimServoDrive::FeedbackLocked() const {
  // m_Position itself never wraps, which keeps speeds and markers simple. Only this view does: -1
  // reads 2^30-1.
  return static_cast<int32_t>(m_Position & (kCounterRange - 1));
}

int32_t SimServoDrive::ParamLocked(uint16_t number) const {
  for (int k = 0; k < m_ParamCount; ++k)
    if (m_Params[k].number == number) return m_Params[k].value;
  return 0;
}

void SimServoDrive::SetParamLocked(uint16_t number, int32_t value) {
  for (int k = 0; k < m_ParamCount; ++k) {
    if (m_Params[k].number != number) continue;
    m_Params[k].value = value;
    return;
  }
  // With all kMaxParams slots taken a new number is dropped, while numbers already held can still
  // be changed.
  if (m_ParamCount < kMaxParams) m_Params[m_ParamCount++] = Param{number, value};
}

// ---- The machine side ------------------------------------------------------------------------

void SimServoDrive::RaiseAlarm(uint8_t code, bool persistent) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Alarm = code;
  m_AlarmPersistent = persistent;
  // A warning leaves the servo on. Clearing the alarm later does not bring the servo back; that
  // takes a new SV_ON.
  if (InAlarm()) ServoOff();
}

void SimServoDrive::SetMainPower(bool on) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_MainPower = on;
  if (!on) ServoOff();
}

void SimServoDrive::MissAcknowledge(uint8_t code, bool on) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_MissAck[code] = on;
}

void SimServoDrive::SetSilent(bool on) { PutLocked(m_Silent, on); }

void SimServoDrive::SetParamReplySize(uint8_t size) { PutLocked(m_ParamReplySize, size); }

void SimServoDrive::SetPositionGain(double perSecond) { PutLocked(m_Gain, perSecond); }

void SimServoDrive::SetMaxSpeed(double countsPerSecond) { PutLocked(m_MaxSpeed, countsPerSecond); }

void SimServoDrive::SetRunInputs(bool forward, bool reverse) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Nothing unwires the inputs again: false for both stops a speed-controlled motor and does not
  // free it.
  m_RunWired = true;
  m_RunForward = forward;
  m_RunReverse = reverse;
}

void SimServoDrive::SetMarker(int64_t pitch, int64_t offset) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // A pitch of 0 would divide by zero in CheckMarker, so such a pitch is ignored and the old one
  // kept; the offset is still taken.
  if (pitch > 0) m_MarkerPitch = pitch;
  m_MarkerOffset = offset;
}

void SimServoDrive::SetPosition(int64_t counts) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Position = counts;
  m_Residual = 0.0;
  // The target goes along, or the position loop would drive the motor back. The jump does not pass
  // through MoveBy, so it trips no marker.
  m_Target = FeedbackLocked();
}

void SimServoDrive::SetParam(uint16_t number, int32_t value) {
  std::lock_guard<std::mutex> lock(m_Lock);
  SetParamLocked(number, value);
}

int32_t SimServoDrive::GetParam(uint16_t number) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return ParamLocked(number);
}

// ---- What the drive does ---------------------------------------------------------------------

int64_t SimServoDrive::Position() const { return Locked(m_Position); }

int32_t SimServoDrive::Feedback() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return FeedbackLocked();
}

int32_t SimServoDrive::Target() const { return Locked(m_Target); }

bool SimServoDrive::IsServoOn() const { return Locked(m_ServoOn); }

bool SimServoDrive::IsConnected() const { return Locked(m_Connected); }

bool SimServoDrive::IsSensorOn() const { return Locked(m_SensorOn); }

uint8_t SimServoDrive::CurrentCode() const { return Locked(m_Code); }

uint8_t SimServoDrive::AlarmCode() const { return Locked(m_Alarm); }

bool SimServoDrive::IsLatched() const { return Locked(m_Latched); }

int32_t SimServoDrive::LatchedPosition() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // m_LatchedAt is an unwrapped position like m_Position; it is wrapped here to compare with
  // Feedback.
  return static_cast<int32_t>(m_LatchedAt & (kCounterRange - 1));
}

// Counts every frame exchanged, repeats of the same command included.
uint32_t SimServoDrive::ExchangeCount() const { return Locked(m_Exchanges); }

}  // namespace hw
