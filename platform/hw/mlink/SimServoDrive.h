// A simulated servo drive on the field bus, of one of three families (SGDV, SGDH, SJDE).
//
// Once per network cycle the board hands it the command frame of its slot and takes its
// response: the command code echoed, the alarm byte, the status word (alarm, warning, command
// ready, servo on, main power, positioning completed, command completed, latch completed), two
// monitors chosen by the command's monitor byte, and a watchdog byte. A new command is ready
// after a few cycles and then reported completed when the drive carried it out; positioning is
// completed while the position command stands and the motor is within 7 counts of it. With the
// servo on the motor follows position commands through a position loop (a lag of about speed /
// gain), or runs at the commanded speed; its position counter wraps at 2^30. A latch command captures the position
// at the next marker. A speed-controlled drive may have run inputs wired (a spindle's forward
// and reverse): it then turns only while one of them is on. The identification (the model text
// of the family) and the parameters are read through their commands: the drive holds its
// family's parameters at their factory values, and writes change them. Tests and the machine model raise alarms, switch the main power, make
// the drive miss the acknowledgement of a command, fall silent, or send a wrong length byte.
//
// Any thread may call; each call is atomic.
#pragma once

#include <bitset>
#include <cstdint>
#include <mutex>

namespace hw {

enum class DriveFamily { SGDV, SGDH, SJDE };

class SimServoDrive {
 public:
  static constexpr int kMaxFrame = 32;
  static constexpr int64_t kCounterRange = int64_t{1} << 30;
  static constexpr int kMaxParams = 64;

  SimServoDrive(DriveFamily family, uint8_t address);
  SimServoDrive(const SimServoDrive&) = delete;
  SimServoDrive& operator=(const SimServoDrive&) = delete;

  uint8_t Address() const { return m_Address; }
  DriveFamily Family() const { return m_Family; }
  // The model text of its identification: the family's, unless a test gave another (a drive
  // of no family the control knows). Set it before the drive is identified.
  const char* ModelText() const;
  void SetModelText(const char* text);
  uint16_t IdentWord() const;

  // ---- The bus side: the board, once per network cycle ----
  // False while the drive is silent: the board then leaves its response slot alone.
  bool Answers() const;
  // One command frame in, the response out; bytes is 16 or 32.
  void Exchange(const uint8_t* command, uint8_t* response, int bytes);
  // The motor over one network cycle.
  void Advance(int64_t periodUs);

  // ---- The machine side and faults ----
  // Codes 0x90-0x92 are warnings; any other non-zero code is an alarm that switches the servo
  // off. 0 clears. ALM_CLR clears it too unless it is persistent.
  void RaiseAlarm(uint8_t code, bool persistent = false);
  void SetMainPower(bool on);
  // The drive never reports this command completed (it still echoes it, command ready).
  void MissAcknowledge(uint8_t code, bool on = true);
  void SetSilent(bool on);
  // A parameter reply with this length byte instead of the right one (0: the right one).
  void SetParamReplySize(uint8_t size);
  void SetPositionGain(double perSecond);
  // The speed of the full speed reference (2^30), counts per second.
  void SetMaxSpeed(double countsPerSecond);
  // Once called, the run inputs gate the speed-controlled motor: forward alone turns it at the
  // reference's size, reverse alone the other way, both at the signed reference, none not at all.
  void SetRunInputs(bool forward, bool reverse);
  // Markers every pitch counts from offset.
  void SetMarker(int64_t pitch, int64_t offset);
  void SetPosition(int64_t counts);
  void SetParam(uint16_t number, int32_t value);
  int32_t GetParam(uint16_t number) const;

  // ---- What the drive does ----
  int64_t Position() const;
  int32_t Feedback() const;  // the 2^30 counter
  int32_t Target() const;    // last position command (counter units)
  bool IsServoOn() const;
  bool IsConnected() const;
  bool IsSensorOn() const;
  uint8_t CurrentCode() const;
  uint8_t AlarmCode() const;
  bool IsLatched() const;
  int32_t LatchedPosition() const;
  uint32_t ExchangeCount() const;

 private:
  // A plain setting or reading of the machine side, taken under the lock.
  template <class T>
  T Locked(const T& member) const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return member;
  }
  template <class T, class V>
  void PutLocked(T& member, V value) {
    std::lock_guard<std::mutex> lock(m_Lock);
    member = value;
  }

  enum class Mode { kPosition, kSpeed, kTorque };
  struct Param {
    uint16_t number;
    int32_t value;
  };

  bool IsNewCommand(const uint8_t* command) const;
  void StartCommand(const uint8_t* command, int bytes);
  void RunCommand();
  bool Execute(uint8_t code);
  bool ExecuteMotion(uint8_t code);
  void TakeSetPoints();
  void BuildResponse(uint8_t* response, int bytes);
  void BuildStatus(uint8_t* response) const;
  void BuildParamReply(uint8_t* response) const;
  void BuildIdReply(uint8_t* response) const;
  void BuildMonitors(uint8_t* response) const;
  int32_t Monitor(uint8_t code) const;
  double PlannedMove(double dt) const;
  void MoveBy(double move);
  void CheckMarker(int64_t from, int64_t to);
  void ServoOff();
  bool InAlarm() const;
  int32_t FeedbackLocked() const;
  double SpeedReference() const;
  int32_t ParamLocked(uint16_t number) const;
  void SetParamLocked(uint16_t number, int32_t value);

  const DriveFamily m_Family;
  const uint8_t m_Address;
  mutable std::mutex m_Lock;
  // Command in hand.
  uint8_t m_Command[kMaxFrame] = {};
  uint8_t m_Code = 0;
  int m_Busy = 0;
  bool m_Executed = true;
  bool m_Done = true;
  // State.
  bool m_Connected = false;
  bool m_SensorOn = false;
  bool m_ServoOn = false;
  bool m_MainPower = true;
  uint8_t m_Alarm = 0;
  bool m_AlarmPersistent = false;
  std::bitset<256> m_MissAck;
  bool m_Silent = false;
  uint8_t m_ParamReplySize = 0;
  uint8_t m_Watchdog = 0;
  uint32_t m_Exchanges = 0;
  // Motor.
  Mode m_Mode = Mode::kPosition;
  int64_t m_Position = 0;
  double m_Residual = 0.0;
  int32_t m_Target = 0;
  bool m_Distributing = false;  // the last command moved the target
  int32_t m_SpeedRef = 0;
  int32_t m_SpeedLimit = 0;
  int32_t m_TorqueRef = 0;
  double m_Gain = 50.0;
  double m_MaxSpeed = 104857600.0;  // 6000 rpm of a 20-bit encoder
  double m_Velocity = 0.0;
  bool m_RunWired = false;
  bool m_RunForward = false;
  bool m_RunReverse = false;
  // Marker latch.
  int64_t m_MarkerPitch = int64_t{1} << 20;
  int64_t m_MarkerOffset = 0;
  bool m_LatchArmed = false;
  bool m_Latched = false;
  int64_t m_LatchedAt = 0;
  char m_Model[32] = {};
  // Parameters.
  Param m_Params[kMaxParams] = {};
  int m_ParamCount = 0;
};

}  // namespace hw
