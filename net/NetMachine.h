// What the network services read and command on the machine, and nothing else: the DNC
// mailboxes of channels 0-2 and the line a channel executes, the PLC's input and flag bytes and
// the run's abort mark that a DNC peer reads and sets, the axis positions and ISO 1's targets
// that the stream sends, the production records of the production screen, and the controller's
// thread registry, start-up log and time base. Every server, session and screen of net/ takes it
// at construction (the FTP client's engine only the services); the controller's own forwards to
// its modules (EngineNetMachine), and a test of one service hands it a fake. Its calls come from
// the servers' threads too.
#pragma once

#include <cstdint>

#include "core/ControllerServices.h"
#include "io/plc/PlcBits.h"

class DncMailbox;
class PRODUCTION_Module;

class NetMachine {
 public:
  static constexpr int32_t DNC_CHANNELS = 3;

  virtual ~NetMachine() = default;

  virtual ControllerServices& Services() = 0;

  // ---- DNC: channels 0 (PLC), 1 and 2 ----
  virtual DncMailbox& Mailbox(int32_t channel) = 0;
  // The source line the channel executes; -1 when none is known or the line is in a macro.
  virtual int32_t ExecutingSourceLine(int32_t channel) = 0;

  // ---- PLC image ----
  virtual uint8_t InputByte(int32_t byte) = 0;
  virtual uint8_t FlagByte(int32_t byte) = 0;
  virtual void SetFlag(PlcBit bit, bool on) = 0;

  // ---- Positions: a machine axis's, and ISO 1's target of a channel axis slot ----
  virtual double AxisPosition(int32_t axis) = 0;
  virtual double TargetPosition(int32_t slot) = 0;

  // ---- The production records (GUI thread) ----
  virtual PRODUCTION_Module& Production() = 0;
};
