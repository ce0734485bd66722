// The field-bus driver's steps: plain functions on the module, in the order the start, the
// interrupt and the driver cycle run them. Everything here runs on the driver thread, except
// the start (on the starting thread), the interrupt routine (in interrupt context) and
// MLinkPostAxisRequest, which the services also call on their callers' threads.
#pragma once

#include <cstdint>

#include "io/mlink/MLINK_Module.h"

// ---- Start and interrupt ----------------------------------------------------------------------
int32_t MLinkCheckHardware(MLINK_Module& m);
int32_t MLinkInstallIrq(MLINK_Module& m);
void MLinkIsr();
unsigned MLinkThread(void* module);

// ---- Driver cycle ------------------------------------------------------------------------------
void MLinkCycle(MLINK_Module& m);
int32_t MLinkExchange(MLINK_Module& m);

// ---- Station sequences -------------------------------------------------------------------------
int32_t MLinkConnectAll(MLINK_Module& m);
void MLinkResetAllStations(MLINK_Module& m);
void MLinkRunStationSequences(MLINK_Module& m);
int32_t MLinkIsAxisDisabled(MLINK_Module& m, int32_t station);
// One step of the station's current sequence (the dispatch of MLinkRunStationSequences).
void MLinkStepSequence(MLINK_Module& m, int32_t station);

// ---- Command frames and responses -----------------------------------------------------------------
void MLinkBuildCommand(MLINK_Module& m, uint8_t code, int32_t station);
void MLinkQueueCommand(MLINK_Module& m, uint8_t code, int32_t station);
void MLinkPostAxisRequest(MLINK_Module& m, uint8_t code, int32_t axis);
void MLinkApplyStationRequests(MLINK_Module& m);
void MLinkTakeResponse(MLINK_Module& m, int32_t station);
void MLinkSuperviseResponse(MLINK_Module& m, int32_t station);
void MLinkDecodeResponse(MLINK_Module& m, int32_t station);
void MLinkLoadMotionData(MLINK_Module& m, int32_t station);
void MLinkStampWatchdog(MLINK_Module& m, int32_t station);
void MLinkCommitFrame(MLINK_Module& m, int32_t station);

// ---- Status record and drive alarms -------------------------------------------------------------
void MLinkUpdateNetStatus(MLINK_Module& m);
void MLinkInitDriveAlarmTable(MLINK_Module& m);
// The alarm number of a drive alarm code, 0 when the table has none.
int32_t MLinkLookupDriveAlarm(const MLINK_Module& m, uint8_t code);

// ---- Shared helpers -----------------------------------------------------------------------------------
// Milliseconds of the CNC's time base, and the time since a reading of it (the time base wraps
// in 32 bits; differences stay right across the wrap).
int32_t MLinkNow();
inline int32_t MLinkElapsed(int32_t since) {
  return static_cast<int32_t>(static_cast<uint32_t>(MLinkNow()) - static_cast<uint32_t>(since));
}
// 32-bit two's-complement result of a wider computation (counters wrap, they never overflow).
inline int32_t MLinkWrap32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
inline int32_t MLinkGetLong(const uint8_t* bytes) {
  uint32_t v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
  return static_cast<int32_t>(v);
}
inline void MLinkPutLong(uint8_t* bytes, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(v >> (8 * k));
}
inline void MLinkPutWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
