// The CAN module: remote I/O units on the two CAN buses or on the serial link.
#pragma once

#include <cstdint>

#include "io/can/RemoteRecords.h"

class CAN_Module {
 public:
  CAN_Module() = default;
  virtual ~CAN_Module() = default;
  int32_t Init_Module();
  void Stop();
  void CycleStart(RemoteInputRecord* in, RemoteOutputRecord* out);
  void CycleStep(int32_t phase, RemoteOutputRecord* out);
  uint16_t GetBusErrorBits(int32_t bus);
  void ClearErrorFlags();
  // Node records: state, identification, three groups of three words, four time/counter words.
  struct NodeRecord {
    int32_t state = 0;
    uint8_t ident[4] = {};
    int32_t words[3][3] = {};
    uint32_t times[4] = {};
  };
  NodeRecord m_Nodes[6];
};

int32_t Config_Remote_Data(int32_t cardType, int32_t serialPort, double tickPeriodMs);
