// The controller's own NetMachine: each call forwards to the module that holds it (the ISO
// channels' mailboxes and positions, the PLC image, the axes, the production records the
// start-up installed); the controller is its ControllerServices.
#pragma once

#include "net/NetMachine.h"

class CNC;

class EngineNetMachine : public NetMachine {
 public:
  explicit EngineNetMachine(CNC& cnc) : m_Cnc(cnc) {}

  ControllerServices& Services() override;
  DncMailbox& Mailbox(int32_t channel) override;
  int32_t ExecutingSourceLine(int32_t channel) override;
  uint8_t InputByte(int32_t byte) override;
  uint8_t FlagByte(int32_t byte) override;
  void SetFlag(PlcBit bit, bool on) override;
  double AxisPosition(int32_t axis) override;
  double TargetPosition(int32_t slot) override;
  PRODUCTION_Module& Production() override;

 private:
  CNC& m_Cnc;
};
