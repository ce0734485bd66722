/*
 * Answers the CAD editor from the controller's modules and keeps nothing but the reference to the
 * controller. The plane and a tool's radius are read anew at each call, so a changed setting shows
 * the next time it is asked for. A macro's call is compiled in the graphic channel's immediate
 * slot under that slot's lock, and the program lines pass straight to the global main frame.
 */
#include "cad/EngineCadMachine.h"

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/DrawGuard.h"

namespace cad {

namespace {
constexpr int32_t kGraphicChannel = 3;
}  // namespace

ControllerServices& EngineCadMachine::Services() { return m_Cnc; }

CadPlane EngineCadMachine::Plane() {
  IsoChannel& iso1 = m_Cnc.Iso().Channel(1);
  CadPlane plane;
  plane.axis[0] = iso1.GetPlaneAxis1();
  plane.axis[1] = iso1.GetPlaneAxis2();
  plane.toolAxis = iso1.GetToolAxis();
  for (int k = 0; k < 2; ++k) {
    // Letters are looked up by channel axis but parameters by machine axis, so the axis is
    // translated first.
    const int32_t machineAxis = iso1.GetMachineAxis(plane.axis[k]);
    plane.letter[k] = iso1.GetAxisLetter(plane.axis[k]);
    plane.centre[k] = uint8_t(iso1.GetCentreLetter(plane.axis[k]));
    plane.diameter[k] = m_Cnc.GetParam(PAR_AXIS, machineAxis, axp::DIAMETER) != 0.0;
    plane.direction[k] = int32_t(m_Cnc.GetParam(PAR_AXIS, machineAxis, axp::DIRECTION));
  }
  return plane;
}

double EngineCadMachine::ToolRadius(int32_t tool) {
  // The GUI thread writes the tool records under the drawing lock.
  DrawGuard guard(nullptr);
  // Tools count from 1 and records from 0, so tool 1 reads record 0; without a record the radius
  // is 0.
  const ToolRecord* record = m_Cnc.GetToolRecord(tool - 1);
  return record ? record->R : 0.0;
}

// The graphic channel is shared with the simulation, the editor's syntax check and the program
// macro window: borrowed only under the immediate slot's lock and while nothing runs on it.
bool EngineCadMachine::ReadMacroCall(const char* line, BlockWord* words) {
  IsoChannel& channel = m_Cnc.Iso().Channel(kGraphicChannel);
  auto slot = channel.LockImmediateSlot();
  if (channel.IsProgramActive()) return false;
  CompiledProgram& program = channel.Program(SLOT_IMMEDIATE);
  // Empties the slot on every return below. Declared after the lock, it runs before the lock is
  // released; the return above precedes it and leaves a running program's slot alone.
  struct Empty {
    CompiledProgram& p;
    ~Empty() {
      p.ClearStatements();
      p.ClearBlocks();
    }
  } leaveEmpty{program};

  channel.Close();
  if (channel.Init(kGraphicChannel, 1, 0) == 0) return false;
  program.ClearStatements();
  program.ClearBlocks();
  int32_t compensation = 0;
  if (channel.CompileLine(SLOT_IMMEDIATE, line, 0, -1, compensation) < 0) return false;
  // Cleared only once the line has compiled, so a failed compile leaves the caller's array as it
  // was.
  for (int32_t k = 0; k < BLOCK_WORDS; ++k) words[k] = BlockWord{};
  return channel.ReadBlock(SLOT_IMMEDIATE, 0, 0, words) != -1;
}

bool EngineCadMachine::AppendProgramLine(const char* text, PegThing* returnTo) {
  return g_MainFrame.AppendProgramLine(text, returnTo);
}

int32_t EngineCadMachine::ProgramLineCount() { return g_MainFrame.GetProgramLineCount(); }

const char* EngineCadMachine::ProgramLine(int32_t index) { return g_MainFrame.GetProgramLine(index); }

void EngineCadMachine::ClearProgramLines() { g_MainFrame.ClearProgramLines(); }

}  // namespace cad
