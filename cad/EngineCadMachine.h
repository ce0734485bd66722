// The controller's own CadMachine: ISO 1 and its axis parameters for the plane, the tool records,
// the graphic channel's immediate slot for a macro's call, and the main frame's program lines;
// the controller is its ControllerServices.
#pragma once

#include "cad/CadMachine.h"

class CNC;

namespace cad {

class EngineCadMachine : public CadMachine {
 public:
  explicit EngineCadMachine(CNC& cnc) : m_Cnc(cnc) {}

  ControllerServices& Services() override;
  CadPlane Plane() override;
  double ToolRadius(int32_t tool) override;
  bool ReadMacroCall(const char* line, BlockWord* words) override;
  bool AppendProgramLine(const char* text, PegThing* returnTo) override;
  int32_t ProgramLineCount() override;
  const char* ProgramLine(int32_t index) override;
  void ClearProgramLines() override;

 private:
  CNC& m_Cnc;
};

}  // namespace cad
