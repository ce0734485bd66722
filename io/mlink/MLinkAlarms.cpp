// Driver results, network faults and drive alarm codes as operator alarms. The alarm texts are
// the operator interface's: numbers 50-79 and the drive alarms 80-130.
#include <cstdio>
#include <cstring>

#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"
#include "core/OperatorDisplay.h"

namespace {

constexpr int32_t kUnknownCode = 52;
constexpr uint8_t kNoDriveAlarm = 0x99;

struct CodeAlarm {
  int32_t code;
  int32_t alarm;
};

constexpr CodeAlarm kCodeAlarms[] = {
    {-103, 61}, {-102, 58}, {-101, 60}, {-100, 59}, {-24, 68}, {-23, 69}, {-22, 72},
    {-21, 50},  {-20, 57},  {-12, 70},  {-11, 66},  {-9, 67},  {-8, 63},  {-7, 64},
    {-6, 65},   {-5, 62},   {-4, 55},   {-3, 54},   {-2, 56},  {-1, 53},  {1, 71},
    {2, 73},    {3, 51},    {4, 74},
};

struct DriveAlarm {
  uint8_t code;
  int32_t alarm;
};

constexpr DriveAlarm kDriveAlarms[MLINK_DRIVE_ALARMS] = {
    {0x02, 80},  {0x03, 81},  {0x04, 82},  {0x05, 83},  {0x08, 84},  {0x09, 85},  {0x0A, 86},
    {0x10, 87},  {0x30, 88},  {0x32, 89},  {0x33, 90},  {0x40, 91},  {0x41, 92},  {0x51, 93},
    {0x55, 94},  {0x71, 95},  {0x72, 96},  {0x73, 97},  {0x74, 98},  {0x7A, 99},  {0x82, 100},
    {0x84, 101}, {0xB1, 102}, {0xB2, 103}, {0xB3, 104}, {0xBF, 105}, {0xC1, 106}, {0xC2, 107},
    {0xC5, 108}, {0xC9, 109}, {0xCA, 110}, {0xCB, 111}, {0xD0, 112}, {0xD3, 113}, {0xF1, 114},
    {0xF6, 115}, {0x90, 116}, {0x91, 117}, {0x92, 118}, {0xE0, 119}, {0xE1, 120}, {0xE2, 121},
    {0xE4, 122}, {0xE5, 123}, {0xE6, 124}, {0xE7, 125}, {0xE9, 126}, {0xEA, 127}, {0xEB, 128},
    {0xEC, 129}, {0xED, 130},
};

// The alarm of a code, and whether the list knows it.
int32_t AlarmOfCode(int32_t code, bool* known) {
  for (const CodeAlarm& c : kCodeAlarms) {
    if (c.code != code) continue;
    *known = true;
    return c.alarm;
  }
  *known = false;
  return kUnknownCode;
}

void AppendCode(char* text, size_t size, int32_t code) {
  size_t used = std::strlen(text);
  std::snprintf(text + used, size - used, " (%d)", static_cast<int>(code));
}

// The faulted station names the axis, and its drive alarm the alarm when the table has it.
int32_t StationAlarmText(const MLINK_Module& m, const MLINK_NetStatus::Station& e, int32_t number,
                         char* text, size_t size) {
  char letter = GetMLinkHost().GetAxisLetter(e.axis);
  uint8_t a = e.driveAlarm;
  if (a == 0 || a == kNoDriveAlarm) {
    std::snprintf(text, size, "%c", letter);
    return number;
  }
  std::snprintf(text, size, "%c (A.%2X)", letter, a);
  int32_t drive = MLinkLookupDriveAlarm(m, a);
  return drive ? drive : number;
}

}  // namespace

void MLinkInitDriveAlarmTable(MLINK_Module& m) {
  for (int k = 0; k < MLINK_DRIVE_ALARMS; ++k) {
    m.driveAlarmCode[k] = kDriveAlarms[k].code;
    m.driveAlarmNumber[k] = kDriveAlarms[k].alarm;
  }
}

int32_t MLinkLookupDriveAlarm(const MLINK_Module& m, uint8_t code) {
  for (int k = 0; k < MLINK_DRIVE_ALARMS; ++k)
    if (m.driveAlarmCode[k] == code) return m.driveAlarmNumber[k];
  return 0;
}

// Runs on the "Bios" thread and only reads the CNC's copy of the status record.
int32_t MLINK_Module::PostDriverAlarm(int32_t code) {
  bool known = false;
  int32_t number = AlarmOfCode(code, &known);
  if (code == 0) return 0;
  // The cycle's copy of the status record, read whole between two cycles.
  MLINK_NetStatus st;
  {
    krn::SchedulerGuard rt;
    st = GetMLinkHost().MLinkStatus();
  }
  char text[64] = "";
  // A connection that failed names the stations that never answered.
  const std::string silent = code == -1 ? MLinkSilentStations(*this) : std::string();
  if (!silent.empty()) {
    std::snprintf(text, sizeof text, "%s", silent.c_str());
    GetOperatorDisplay().ShowAlarm(number, text);
  } else if (st.faultedStation >= 0 && st.faultedStation < MLINK_MAX_STATIONS) {
    number = StationAlarmText(*this, st.station[st.faultedStation], number, text, sizeof text);
    if (!known) AppendCode(text, sizeof text, code);
    GetOperatorDisplay().ShowAlarm(number, text);
  } else if (!known) {
    AppendCode(text, sizeof text, code);
    GetOperatorDisplay().ShowAlarm(kUnknownCode, text);
  } else {
    GetOperatorDisplay().ShowAlarm(number, nullptr);
  }
  krn::SchedulerGuard rt;
  alarmPosted = 1;
  return 1;
}
