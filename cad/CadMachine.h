// What CAD reads of the machine and where it hands its programs over, and nothing else: ISO 1's
// working plane (its axes' letters, centre letters and the diameter and direction settings of
// their machine axes), the tool records' radii, the graphic channel that compiles a macro's call
// for its sketch, the main frame's program lines that take a generated program (the ISO editor
// pastes them, "MACRO COMPOSED" draws them), and the controller's thread registry and start-up
// log for the drawing thread. The editor window takes it at construction and hands it to its
// panels, generator and preview; the controller's own forwards to its modules
// (EngineCadMachine), and a test of one part hands it a fake.
#pragma once

#include <cstdint>

#include "core/ControllerServices.h"
#include "iso/IsoTypes.h"

class PegThing;

namespace cad {

// ISO 1's working plane, as CAD draws and programs it (an X-Y plane by default).
struct CadPlane {
  int32_t axis[2] = {0, 1};       // the plane's channel axes
  int32_t toolAxis = 2;           // -1: a plane of two axes
  uint8_t letter[2] = {'X', 'Y'};  // 0: the axis has none
  uint8_t centre[2] = {'I', 'J'};
  bool diameter[2] = {false, false};  // programmed on the diameter
  int32_t direction[2] = {1, 1};      // -1: the axis counts the other way
};

class CadMachine {
 public:
  virtual ~CadMachine() = default;

  virtual ControllerServices& Services() = 0;
  virtual CadPlane Plane() = 0;
  // The radius in the record of tool 1..TOOL_RECORDS (the drawing thread asks).
  virtual double ToolRadius(int32_t tool) = 0;
  // The call line compiled on the graphic channel and its block's BLOCK_WORDS words read into
  // `words`; false, with nothing read, while a program runs there or when the line or the block
  // fails. The channel keeps no trace of it (the drawing thread asks).
  virtual bool ReadMacroCall(const char* line, BlockWord* words) = 0;

  // ---- The program handed over: the frame's program lines (GUI thread) ----
  // false when the line does not fit (the frame tells the operator, then back to `returnTo`).
  virtual bool AppendProgramLine(const char* text, PegThing* returnTo) = 0;
  virtual int32_t ProgramLineCount() = 0;
  virtual const char* ProgramLine(int32_t index) = 0;
  virtual void ClearProgramLines() = 0;
};

}  // namespace cad
