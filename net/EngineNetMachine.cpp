/*
 * Answers each query by going through the controller reference to the module concerned at the
 * moment of the call; no machine value is cached, so successive calls can see different states.
 */
#include "net/EngineNetMachine.h"

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "net/production/PRODUCTION_Module.h"

ControllerServices& EngineNetMachine::Services() { return m_Cnc; }

DncMailbox& EngineNetMachine::Mailbox(int32_t channel) { return m_Cnc.Iso().Channel(channel).Dnc(); }

int32_t EngineNetMachine::ExecutingSourceLine(int32_t channel) {
  IsoChannel& ch = m_Cnc.Iso().Channel(channel);
  ExecutionPosition pos;
  ch.GetExecutionPosition(&pos);
  // The one fetched position serves both the macro test and the line lookup; inside a macro the
  // answer is -1.
  return pos.inMacro == 0 ? ch.GetCurrentSourceLine(pos) : -1;
}

uint8_t EngineNetMachine::InputByte(int32_t byte) { return uint8_t(m_Cnc.Plc().GetInputByte(byte)); }

uint8_t EngineNetMachine::FlagByte(int32_t byte) { return uint8_t(m_Cnc.Plc().GetFlagByte(byte)); }

void EngineNetMachine::SetFlag(PlcBit bit, bool on) { m_Cnc.Plc().SetFlagBit(bit.byte, bit.bit, on ? 1 : 0); }

double EngineNetMachine::AxisPosition(int32_t axis) { return m_Cnc.Axes().GetAxisPosition(axis); }

double EngineNetMachine::TargetPosition(int32_t slot) { return m_Cnc.Iso().Channel(1).GetTargetPosition(slot); }

// Without the records installed (a test of the screens alone) the screen works on a set of its own.
PRODUCTION_Module& EngineNetMachine::Production() {
  // The pointer form of the cast yields null for another type instead of throwing.
  if (auto* m = dynamic_cast<PRODUCTION_Module*>(&m_Cnc.Production())) return *m;
  // Built on first use and shared by later calls, so its contents last until the program ends.
  static PRODUCTION_Module spare;
  return spare;
}
