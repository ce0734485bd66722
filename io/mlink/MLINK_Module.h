// The MECHATROLINK driver: interface board, driver thread, stations and drive alarms.
#pragma once

#include <cstdint>

constexpr int MLINK_MAX_STATIONS = 30;

// Network status refreshed by the driver each network cycle.
struct MLINK_NetStatus {
  int32_t stationCount = 0;
  struct Station {
    int32_t axis = 0;
    int32_t feedbackPosition = 0;
    int32_t latchedPosition = 0;
    int32_t latchStatus = 0;
  } station[MLINK_MAX_STATIONS];
};

// Per-station requests handed to the driver at the end of each real-time cycle.
struct MLINK_StationData {
  struct Station {
    int32_t positionCommand = 0;
    int32_t setPoint = 0;
    int32_t extra[2] = {};
  } station[MLINK_MAX_STATIONS];
};

class MLINK_Module {
 public:
  MLINK_Module() = default;
  virtual ~MLINK_Module() = default;
  int32_t Init_Module();
  void Stop();
  void GetNetStatus(MLINK_NetStatus* status);
  int32_t GetNetWord(uint32_t* word);
  void TakeStationRequests(const MLINK_StationData* data);
  void PostDriverAlarm(int32_t code);
  void RestartAxis(int32_t axis);
  int32_t StartNetwork(int32_t cycleMs);
  int32_t RestartNetwork();
};
