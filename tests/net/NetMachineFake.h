// A NetMachine of plain records, for a network service tested alone: the three DNC mailboxes and
// the line each channel executes, the PLC's input and flag bytes, the axis positions and ISO 1's
// targets, production records of its own and the services fake. Set the values before a server
// thread reads them.
#pragma once

#include <cstdint>

#include "iso/DncMailbox.h"
#include "net/NetMachine.h"
#include "net/production/PRODUCTION_Module.h"
#include "tests/rig/ServicesFake.h"

class NetMachineFake : public NetMachine {
 public:
  ControllerServices& Services() override { return services; }
  DncMailbox& Mailbox(int32_t channel) override { return mailboxes[channel]; }
  int32_t ExecutingSourceLine(int32_t channel) override { return lines[channel]; }
  uint8_t InputByte(int32_t byte) override { return inputs[byte]; }
  uint8_t FlagByte(int32_t byte) override { return flags[byte]; }
  void SetFlag(PlcBit bit, bool on) override {
    const uint8_t mask = uint8_t(1u << bit.bit);
    flags[bit.byte] = on ? uint8_t(flags[bit.byte] | mask) : uint8_t(flags[bit.byte] & ~mask);
  }
  double AxisPosition(int32_t axis) override { return positions[axis]; }
  double TargetPosition(int32_t slot) override { return targets[slot]; }
  PRODUCTION_Module& Production() override { return production; }

  ServicesFake services;
  DncMailbox mailboxes[DNC_CHANNELS];
  int32_t lines[DNC_CHANNELS] = {-1, -1, -1};
  uint8_t inputs[24] = {};
  uint8_t flags[50] = {};
  double positions[8] = {};
  double targets[8] = {};
  PRODUCTION_Module production;
};
