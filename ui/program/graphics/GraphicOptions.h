// What the simulation's path drawing shows: eight one-byte flags, each 0 or 1. One instance,
// g_GraphicOptions, with these defaults from every start (never saved); written only by the
// graphic options dialog on the GUI thread while no drawing runs, read in place by the drawing.
#pragma once

#include <cstdint>

struct GraphicOptions {
  uint8_t DrawRapid = 1;             // rapid moves drawn
  uint8_t DrawWork = 1;              // feed moves (lines and arcs) drawn
  uint8_t ProgrammedProfile = 0;     // the programmed profile drawn as well, in its own style
  uint8_t WorkedProfile = 1;         // straight feed moves of the worked path drawn
  uint8_t MacroFinishedDrawing = 0;  // of a machining macro's feed moves only its finished drawing
  uint8_t MacroAllMovements = 1;     // every feed move of a machining macro
  uint8_t OriginOffset = 0;          // records shifted by their own origin, each origin marked
  uint8_t DrawTool = 0;              // the tool's outline at the end of marked records
};
static_assert(sizeof(GraphicOptions) == 8);

extern GraphicOptions g_GraphicOptions;
