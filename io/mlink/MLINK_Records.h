// The records between the field-bus driver and the rest of the control: the network status the
// driver refreshes every cycle, the per-station set-points and requests it takes back, and the
// drive-parameter lists of the parameter sequences.
//
// Contexts: the driver's own copies are touched by the driver thread only; the CNC object's
// copies are written word by word, without locks, by the real-time cycle, the screens and the
// homing (a word is always written whole).
#pragma once

#include <cstdint>

constexpr int MLINK_MAX_STATIONS = 30;
constexpr int MLINK_DRIVE_PARAMS = 50;
constexpr int MLINK_PARAM_NAME = 50;
constexpr int MLINK_ID_TEXT = 32;

// The drive's status word (bits 5, 14 and 15 always 0) and the response code.
struct MLinkStatusFlags {
  uint16_t alarm : 1;
  uint16_t warning : 1;
  uint16_t commandReady : 1;
  uint16_t servoOn : 1;
  uint16_t mainPower : 1;
  uint16_t bit5 : 1;
  uint16_t bit6 : 1;
  uint16_t bit7 : 1;
  uint16_t commandDone : 1;
  uint16_t bit9 : 1;
  uint16_t latchDone : 1;
  uint16_t bit11 : 1;
  uint16_t bit12 : 1;
  uint16_t bit13 : 1;
  uint16_t bit14 : 1;
  uint16_t bit15 : 1;
  uint8_t code;
};

// Kept for the status record's layout; the driver never fills it.
struct MLinkSpareFlags {
  uint16_t bits;
  uint8_t code;
  uint16_t word1;
  uint16_t word2;
};

// The drive's I/O monitor bits (10 and 11 always 0) and the whole monitor word.
struct MLinkIoMonitorFlags {
  uint16_t bit0 : 1;
  uint16_t bit1 : 1;
  uint16_t bit2 : 1;
  uint16_t bit3 : 1;
  uint16_t bit4 : 1;
  uint16_t bit5 : 1;
  uint16_t bit6 : 1;
  uint16_t bit7 : 1;
  uint16_t bit8 : 1;
  uint16_t bit9 : 1;
  uint16_t bit10 : 1;
  uint16_t bit11 : 1;
  uint16_t bit12 : 1;
  uint16_t bit13 : 1;
  uint16_t bit14 : 1;
  uint16_t bit15 : 1;
  uint16_t word;
};

// The 16 flag bits of a record from a status or monitor word, and back.
MLinkStatusFlags MLinkUnpackStatus(uint16_t word, uint8_t code);
uint16_t MLinkStatusWord(const MLinkStatusFlags& flags);
MLinkIoMonitorFlags MLinkUnpackIoMonitor(uint16_t word);
uint16_t MLinkIoMonitorBits(const MLinkIoMonitorFlags& flags);

// The network status: refreshed by the driver at the end of every cycle, copied into the CNC
// object by the real-time cycle, read by the screens.
struct MLINK_NetStatus {
  int32_t stationCount = 0;  // stations that belong to an axis directly
  int32_t faultWord = 0;
  int32_t faultedStation = -1;
  int32_t execTime = 0;
  int32_t execTimeMax = 0;
  int32_t period = 0;
  int32_t periodMax = 0;
  int32_t latency = 0;
  int32_t latencyMax = 0;
  struct Station {
    int32_t reserved = 0;
    int32_t axis = 0;
    int32_t feedbackPosition = 0;  // drive counts
    int32_t latchedPosition = 0;
    int32_t feedback2 = 0;
    MLinkStatusFlags status = {};
    MLinkSpareFlags spare = {};
    MLinkIoMonitorFlags io = {};
    uint8_t driveAlarm = 0;
    int32_t wdtErrors = 0;
    int32_t timeouts = 0;
    int32_t sequence = 0;
    int32_t phase = 1;
    int32_t latchStatus = 0;  // 1 once the drive latched the marker
    uint8_t lastCode = 0;
    int32_t torque = 0;
    char idText[MLINK_ID_TEXT] = " ";
    int32_t idWord = 0;
    int32_t paramReadDone = 0;
    int32_t paramWriteBusy = 0;
    int32_t paramCount = 0;
    int32_t paramWriteIndex = 0;
    int32_t idDone = 0;
  } station[MLINK_MAX_STATIONS];
};

// Set-points and requests of every station, written by the real-time cycle, the screens and
// the homing, and handed to the driver at the end of each real-time cycle.
struct MLINK_StationData {
  struct Station {
    int32_t positionCommand = 0;  // drive counts
    int32_t setPoint = 0;         // speed request
    int32_t extra[2] = {};        // torque request, speed limit request
    uint8_t requestedCode = 0;
    int32_t requestFlag = 0;
    int32_t servoRequest = 0;  // 1 on, -1 off, 0 follow the PLC
  } station[MLINK_MAX_STATIONS];
  int32_t messageCleared = 0;
};

// The drive parameters of one station that the parameter read fills.
struct DriveParamTable {
  uint16_t number[MLINK_DRIVE_PARAMS];
  char name[MLINK_DRIVE_PARAMS][MLINK_PARAM_NAME];
  int32_t value[MLINK_DRIVE_PARAMS];
  uint8_t size[MLINK_DRIVE_PARAMS];  // bytes of the value in a read or write
  int32_t count;
  int32_t spare;
};

// The drive parameters of one station that the parameter write sends.
struct DriveParamTransfer {
  uint16_t number[MLINK_DRIVE_PARAMS];
  int32_t value[MLINK_DRIVE_PARAMS];
  uint8_t size[MLINK_DRIVE_PARAMS];
  int32_t count;
  int32_t spare;
};
