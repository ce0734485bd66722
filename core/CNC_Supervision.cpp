// Machine supervision of the "Bios" thread: panel functions chosen by the general parameters,
// the machine alarms A001-A039, the warnings W001-W024 of the PLC program's FMD bits, and the
// kernel's message functions.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CNC.h"
#include "core/GenmSupport.h"
#include "core/OperatorDisplay.h"
#include "core/SectionLock.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

using namespace genm;

namespace {

constexpr int32_t kSpindleRequestWord = 189;  // U189: spindle request of the built-in logic
constexpr int32_t kPhaseAlarmAxisWord = 188;  // U188: axis of the last phase (standstill) alarm
constexpr int32_t kWarnLimitSwitch = 23;
constexpr int32_t kAlarmParamsDeleted = 18;
constexpr int32_t kAlarmFollowingError = 10;
// Added to the axis letter of a following-error alarm whose fault is a set-point step the
// drive's count word could not hold.
constexpr char kDriveStepText[] = " - Drive step out of range";

// CAN error bits in the order they are judged: bus, bit, alarm, raised on every turn.
struct CanAlarmRow {
  int32_t bus;
  uint16_t bit;
  int32_t alarm;
  bool everyTurn;
};
constexpr CanAlarmRow kCanAlarms[] = {
    {0, 0x2000, 19, true}, {1, 0x2000, 20, true}, {0, 0x400, 12, true},   {1, 0x400, 14, true},
    {0, 0x800, 13, true},  {1, 0x800, 15, true},  {0, 0x1000, 16, false}, {1, 0x1000, 17, false},
    {0, 0x40, 0, false},   {1, 0x40, 4, false},   {0, 0x02, 1, false},    {1, 0x02, 5, false},
    {0, 0x100, 2, false},  {1, 0x100, 6, false},  {0, 0x200, 3, false},   {1, 0x200, 7, false},
};

// Emergency cause bits in the order they are judged, with their alarms.
struct CauseAlarmRow {
  int32_t bit;
  int32_t alarm;
};
constexpr CauseAlarmRow kCauseAlarms[] = {
    {0x8000, 37}, {0x100, 30},  {0x200, 31},  {0x400, 32},   {0x800, 33},
    {0x1000, 34}, {0x2000, 35}, {0x4000, 36}, {0x10000, 38},
};

// FMD bits in the order the warnings are offered; 0.6 and 2.7 also set their latches.
struct WarningRow {
  int32_t byte, bit, warning;
};
constexpr WarningRow kWarnings[] = {
    {2, 3, 19}, {2, 4, 20}, {0, 0, 0},  {2, 6, 22}, {2, 5, 21}, {0, 1, 1},  {0, 2, 2},  {0, 3, 3},
    {0, 4, 4},  {0, 5, 5},  {0, 6, 6},  {0, 7, 7},  {1, 0, 8},  {1, 1, 9},  {1, 2, 10}, {1, 3, 11},
    {1, 4, 12}, {1, 5, 13}, {1, 6, 14}, {1, 7, 15}, {2, 0, 16}, {2, 1, 17}, {2, 2, 18}, {2, 7, 23},
};

// Axes whose following-error alarm the manual DRO mode switches off.
void DisableFollowingAlarms() {
  for (int32_t a = 0; a < CNC_AXES; ++a)
    if (axp::Bit(a, axp::FUNCTIONS, axp::kFollowingAlarmOff))
      Axes().SetAxisParam(a, axs::FOLLOWING_ALARM, 0.0);
}

// The text without its blanks and stars around it ("** INTERNAL EMERGENCY **" -> "INTERNAL
// EMERGENCY").
const char* TrimmedText(char* text) {
  char* end = text + std::strlen(text);
  while (end > text && (end[-1] == ' ' || end[-1] == '*')) *--end = 0;
  while (*text == ' ' || *text == '*') ++text;
  return *text ? text : "no cause known";
}

void CopyText(char (&buffer)[60], const char* text) {
  const size_t n = text ? strnlen(text, sizeof buffer - 1) : 0;
  if (n) std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

}  // namespace

void CNC::SuperviseMachine() {
  ReportEmergencyChange();
  SuperviseSpindleRequest();
  int32_t g93 = gen::Int(gen::MASK_GENERIC_INPUTS);
  SuperviseClampButtons(g93);
  SuperviseGuardInput();
  if (g93 & 0x180) SuperviseDroMode(g93);
  if (!GetOperatorDisplay().IsMainWindowReady()) return;
  if (m_ParamsReset == 1) {
    GetOperatorDisplay().ShowAlarm(kAlarmParamsDeleted, nullptr);
    return;
  }
  if (SuperviseCanBuses() || SuperviseMLink()) return;
  if (!IsEmergency())
    SuperviseWarnings();
  else
    SuperviseEmergency();
}

void CNC::SuperviseSpindleRequest() {
  int32_t code = U(kSpindleRequestWord);
  if (code == 0) return;
  int32_t channel = m_IsoModule.GetCurrentChannel();
  IsoChannel& ch = m_IsoModule.Channel(channel);
  if (code == 1) m_GenmModule.ResetSpindle(channel, 0);
  if (code == 3) m_GenmModule.ResetSpindle(channel, 1);
  if (code == 2) {
    int32_t axis = SpindleMachineAxis(ch);
    m_AxesModule.MoveAxis(axis, axp::Get(axis, axp::RAPID_JOG_SPEED),
                          axp::Get(axis, axp::RAPID_JOG_RAMP),
                          axp::Get(axis, axp::RAPID_JOG_RAMP) + 1.0, 0.0, -1, 0);
  }
  SetU(kSpindleRequestWord, 0);
}

// The thread waits a tick between its looks, and an emergency, the operator's abort (input 19.2, flag
// 23.7), the end of the supervision, the stop of the thread or the program's stop end the wait: the alarms, the LED
// bar and the event dispatch of this thread must not stop behind a button held down.
bool CNC::WaitButtonReleased(int32_t byte, int32_t bit) {
  while (In(byte, bit)) {
    if (IsEmergency() || OperatorAbort() || m_BiosStopRequest || m_SupervisionEnable != 1 ||
        IsStopRequested())
      return false;
    krn::WaitForTicksOrStop(1);
  }
  return true;
}

void CNC::SuperviseClampButtons(int32_t g93) {
  int32_t channel = m_IsoModule.GetCurrentChannel();
  if (g93 & 8) {
    if (In(2, 7)) {
      m_GenmModule.ExecM12M13(channel, 1);
      WaitButtonReleased(2, 7);
    }
    if (In(2, 6)) {
      m_GenmModule.ExecM12M13(channel, 0);
      WaitButtonReleased(2, 6);
    }
  } else if (g93 & 16) {
    if (m_ToolClampLatch == 0 && In(2, 7)) {
      m_GenmModule.ExecM12M13(channel, 1);
      m_ToolClampLatch = 1;
    } else if (m_ToolClampLatch == 1 && !In(2, 7)) {
      m_GenmModule.ExecM12M13(channel, 0);
      m_ToolClampLatch = 0;
    }
  }
  if ((g93 & 64) && In(2, 6) && !Out(1, 0)) m_GenmModule.ExecM17A(1);
}

// The door input 3.6 by GEN 95: emergency (0, and 3 above 5000 rpm) or cycle stop (1).
void CNC::SuperviseGuardInput() {
  int32_t g95 = gen::Int(gen::DOOR_MANAGEMENT);
  bool door = In(3, 6);
  bool emergency = (g95 == 0 && door && plcbit::Flag(Plc(), plcbit::kAutoMode) && Flag(0, 4)) ||
                   (g95 == 3 && door && Flag(0, 4) && U(U_EFFECTIVE_SPEED) > 5000);
  if (emergency) {
    if (U(U_CAUSE) == 0) SetU(U_CAUSE, 0x4003);
    SetFlag(0, 7, 1);
  }
  if (g95 == 1 && door) m_IsoModule.CycleStopIsoChannels();
}

// Manual DRO mode: the axes are moved by hand with the drives' loops open.
void CNC::SuperviseDroMode(int32_t g93) {
  bool inputs = (g93 & 0x100) != 0;
  int32_t s = inputs ? In(3, 0) : Flag(2, 7);
  if (Out(1, 4) && m_DroLatch == 0 && s == 1) m_GenmModule.ExecM17A(1);
  m_DroLatch = s;
  if (s == 0) {
    SetOut(1, 0, 0);
    m_IsoModule.AbortIsoChannels();
    DisableFollowingAlarms();
    SetFmd(1, 6, 1);
    SetFmd(1, 7, 0);
    return;
  }
  SetFmd(1, 6, 0);
  bool handle = inputs ? (In(3, 1) || In(3, 2) || In(3, 3)) : Flag(3, 7);
  if (handle) {
    SetFmd(1, 7, 1);
    SetOut(1, 0, 0);
    m_IsoModule.AbortIsoChannels();
    DisableFollowingAlarms();
    return;
  }
  if (Fmd(1, 7)) m_GenmModule.ExecM17A(1);
  for (int32_t a = 0; a < CNC_AXES; ++a)
    m_AxesModule.SetAxisParam(a, axs::FOLLOWING_ALARM, axp::Get(a, axp::FOLLOWING_ALARM));
  SetFmd(1, 7, 0);
}

bool CNC::SuperviseCanBuses() {
  return SuperviseCanBits(m_CanModule.GetBusErrorBits(0), m_CanModule.GetBusErrorBits(1));
}

// The first matching row raises its alarm; F8 is set on every turn with an error bit.
bool CNC::SuperviseCanBits(uint16_t bus1Bits, uint16_t bus2Bits) {
  const uint16_t bits[2] = {bus1Bits, bus2Bits};
  if (((bits[0] | bits[1]) & 0x3F42) == 0) return false;
  for (const CanAlarmRow& row : kCanAlarms) {
    if (!(bits[row.bus] & row.bit)) continue;
    if (row.everyTurn) {
      GetOperatorDisplay().ShowAlarm(row.alarm, nullptr);
    } else if (m_CanAlarmLatch == 0) {
      ClearMessages();
      GetOperatorDisplay().ShowAlarm(row.alarm, nullptr);
      m_CanAlarmLatch = 1;
    }
    break;
  }
  SetFlag(0, 7, 1);
  return true;
}

bool CNC::SuperviseMLink() {
  if (m_MLinkState == 0) return false;
  if (m_MLinkAlarmLatch == 0) {
    ClearMessages();
    m_MLinkModule.PostDriverAlarm(m_MLinkState);
    m_MLinkAlarmLatch = 1;
    if ((m_MLinkFlags & 31) == 0) m_MLinkState = 0;
  }
  SetFlag(0, 7, 1);
  return true;
}

void CNC::SuperviseWarnings() {
  if (m_AxesModule.IsAnyAxisOnLimit()) {
    if (!plcbit::Flag(Plc(), plcbit::kManualMode)) {
      ShowMessage(kWarnLimitSwitch, nullptr);
      m_LimitWarningLatch = 1;
    }
  } else if (m_LimitWarningLatch == 1 && !Fmd(2, 7)) {
    // Both causes of W024 set the latch: it goes only once neither stands (the PLC's bit
    // standing alone had the line cleared on every other turn).
    ClearMessages();
    m_LimitWarningLatch = 0;
  }
  if (!Fmd(0, 6) && m_ProtectionWarningLatch == 1) {
    ClearMessages();
    m_ProtectionWarningLatch = 0;
  }
  ShowChannelMessages();
  if (Plc().GetFmdByte(0) == 0 && Plc().GetFmdByte(1) == 0 && Plc().GetFmdByte(2) == 0) {
    if (GetOperatorDisplay().GetWarningState() == 0) ClearMessages();
    return;
  }
  m_AxisLetterText[0] = GetAxisLetter(m_Reference.warningAxis);
  m_AxisLetterText[1] = 0;
  for (const WarningRow& row : kWarnings) {
    if (!Fmd(row.byte, row.bit)) continue;
    bool namesAxis = row.warning == 21 || row.warning == 22;
    ShowMessage(row.warning, namesAxis ? m_AxisLetterText : nullptr);
    if (row.warning == 6) m_ProtectionWarningLatch = 1;
    if (row.warning == kWarnLimitSwitch) m_LimitWarningLatch = 1;
  }
}

void CNC::SuperviseEmergency() {
  if (gen::Get(gen::ZERO_MOVES_AFTER_STOP) == 0.0) {
    SetFlag(1, 0, 0);
    m_AxesModule.EnableSoftLimits(0);
  }
  bool axisFault = false;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    if (!m_AxesModule.IsAxisFault(a)) continue;
    axisFault = true;
    m_AxisLetterText[0] = GetAxisLetter(a);
    m_AxisLetterText[1] = 0;
    if (m_AxesModule.IsAxisStepFault(a)) {
      char text[sizeof kDriveStepText + 1];
      std::snprintf(text, sizeof text, "%c%s", m_AxisLetterText[0], kDriveStepText);
      GetOperatorDisplay().ShowAlarm(kAlarmFollowingError, text);
      continue;
    }
    GetOperatorDisplay().ShowAlarm(kAlarmFollowingError, m_AxisLetterText);
  }
  if (axisFault) return;
  char letter = 0;
  int32_t alarm = FindEmergencyAlarm(&letter);
  if (alarm == 0) return ShowEmergencyAlarm();
  m_AxisLetterText[0] = letter;
  m_AxisLetterText[1] = 0;
  GetOperatorDisplay().ShowAlarm(alarm, letter ? m_AxisLetterText : nullptr);
}

// The first cause found, in the order the supervision judges them: an axis fault, the cause
// word's emergency inputs, an axis limit, then its bits.
int32_t CNC::FindEmergencyAlarm(char* letter) {
  *letter = 0;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    if (!m_AxesModule.IsAxisFault(a)) continue;
    *letter = GetAxisLetter(a);
    return kAlarmFollowingError;
  }
  int32_t cause = U(U_CAUSE);
  if (cause == 1 || cause == 2) return cause == 1 ? 8 : 9;
  if (cause >= 11 && cause <= 14) {
    *letter = GetAxisLetter(cause - 11);
    return 11;
  }
  for (const CauseAlarmRow& row : kCauseAlarms) {
    if (!(cause & row.bit)) continue;
    if (row.bit == 0x8000) *letter = GetAxisLetter(U(kPhaseAlarmAxisWord));
    return row.alarm;
  }
  return 0;
}

void CNC::ReportEmergencyChange() {
  // The first report waits for a few real-time cycles: the PLC decides the emergency.
  if (m_ConsoleEmergency < 0 && m_AxesModule.GetCycleCount() - m_ConsoleCycleStart < 10) return;
  int32_t on = IsEmergency();
  char letter = 0;
  int32_t alarm = on ? FindEmergencyAlarm(&letter) : -1;
  bool causeLearnt = on && m_ConsoleEmergency == 1 && m_ConsoleEmergencyAlarm == 0 && alarm > 0;
  if (on == m_ConsoleEmergency && !causeLearnt) return;
  m_ConsoleEmergency = on;
  m_ConsoleEmergencyAlarm = alarm;
  if (!on) {
    krn::Console("\nEmergency off");
  } else if (alarm > 0) {
    // Named as on the message line ("A009 - General Emergency"; "X: A011 - Following Error").
    const char axis[2] = {letter, 0};
    std::string line = GetOperatorDisplay().AlarmLine(alarm, letter ? axis : nullptr);
    if (line.empty()) {
      char text[32];
      std::snprintf(text, sizeof text, "A%03ld", static_cast<long>(alarm) + 1);
      line = text;
      if (letter) line += std::string(" axis ") + letter;
    }
    krn::Console("\nEmergency on: %s", line.c_str());
  } else {
    char text[sizeof m_EmergencyText];
    {
      SectionLock lock(&m_EmergencyTextLock);
      std::memcpy(text, m_EmergencyText, sizeof text);
    }
    text[sizeof text - 1] = 0;
    krn::Console("\nEmergency on: %s", TrimmedText(text));
  }
}

// ---- Messages -------------------------------------------------------------------------------

void CNC::ShowMessage(int32_t number, const char* text) {
  GetOperatorDisplay().ShowWarning(number, text);
  m_MessageShown = 1;
}

void CNC::ShowMessageText(const wchar_t* text) {
  GetOperatorDisplay().ShowWarningText(text);
  m_MessageShown = 1;
}

void CNC::ClearMessages() {
  for (int32_t ch = 0; ch <= 2; ++ch) m_IsoModule.Channel(ch).ClearMessageStates();
  GetOperatorDisplay().ClearMessageLine();
  if (m_MLinkRestarted == 1) m_MLinkAlarmLatch = 0;
  m_MessageShown = 0;
}

void CNC::ShowChannelMessages() {
  for (int32_t ch = 0; ch <= 2; ++ch) m_IsoModule.Channel(ch).PostPendingMessage();
  SectionLock lock(&m_PendingMessageLock);
  for (int32_t k = 0; k < m_PendingQueued; ++k) ShowMessage(-1, m_PendingQueue[k]);
  m_PendingQueued = 0;
  if (m_PendingMessage[0] == 0) return;
  ShowMessage(-1, m_PendingMessage);
  m_PendingShown = true;
}

void CNC::ShowEmergencyAlarm() {
  for (int32_t ch = 0; ch <= 2; ++ch)
    if (m_IsoModule.Channel(ch).PostPendingMessage() == 1) {
      krn::SleepOrStop(50);
      return;
    }
  SectionLock lock(&m_EmergencyTextLock);
  GetOperatorDisplay().ShowAlarm(-1, m_EmergencyText);
}

void CNC::SetEmergencyText(const char* text) {
  SectionLock lock(&m_EmergencyTextLock);
  CopyText(m_EmergencyText, text);
}

// A new text queues the one it replaces when that was not shown yet; an empty text drops them
// all. A full queue lets its oldest text go.
void CNC::SetPendingMessage(const char* text) {
  SectionLock lock(&m_PendingMessageLock);
  if (text != nullptr && text[0] != 0) m_PendingSerial.fetch_add(1);
  if (text == nullptr || text[0] == 0) {
    m_PendingQueued = 0;
  } else if (m_PendingMessage[0] != 0 && !m_PendingShown) {
    if (m_PendingQueued == kPendingQueue) {
      std::memmove(m_PendingQueue[0], m_PendingQueue[1],
                   sizeof m_PendingQueue[0] * (kPendingQueue - 1));
      --m_PendingQueued;
    }
    CopyText(m_PendingQueue[m_PendingQueued++], m_PendingMessage);
  }
  m_PendingShown = false;
  CopyText(m_PendingMessage, text);
}
