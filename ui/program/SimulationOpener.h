// What the simulation screen and the screens that open it (the automatic screen, the ISO editor)
// tell each other without each other's header: the simulation that it goes (from its
// destructor), the opener that it goes first; each then drops its pointer to the other. The
// editor also answers for an error line of its program. The two drawing marks that the
// automatic screen clears. GUI thread, but for the marks (atomics).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

class PegThing;

class SimulationOpener {
 public:
  virtual void ForgetSimulationScreen() = 0;
  // The editor's part (the simulation's mode 0): whether the 0-based line calls a machining
  // macro, and the 1-based line to stand on once the simulation has closed after an error in
  // the program (it posts 0x4023 to the editor from its destructor).
  virtual bool IsMacroCallLine(int32_t /*line*/) { return false; }
  virtual void SetGotoLine(int32_t /*line*/) {}

 protected:
  ~SimulationOpener() = default;
};

class SimulationLink {
 public:
  // The opener goes first: the simulation then tells nobody when it goes and reads no more of
  // the opener's lines.
  virtual void ForgetOpener() = 0;

 protected:
  ~SimulationLink() = default;
};

// The editor's F8: opens the simulation screen (mode 0) on the editor's lines, first and last
// line of the marked block or -1, -1, drawn and titled by the program's file. `editor` is the
// editor screen (a PegThing that is a SimulationOpener); it gets 0x4023 after an error in its
// program. Null when a simulation screen is open already or the window limit is reached.
PegThing* OpenSimulationFromEditor(PegThing* parent, PegThing* editor,
                                   const std::deque<char*>* lines, int32_t firstLine,
                                   int32_t lastLine, const char* path);
// The user message the simulation posts the editor after the close that an error in the
// program caused: the editor moves to the line it was given by SetGotoLine.
constexpr uint16_t kMsgSimulationGotoLine = 0x4023;

// 1 once the simulation has drawn the program path; the automatic screen clears it before it
// opens the simulation on a new path and when it starts the graphic estimate.
extern std::atomic<uint8_t> SimulationPathDrawn;
// 1 after a take-over in mode 2, which later openings then take as already corrected.
extern std::atomic<uint8_t> SimulationMode2Drawn;
inline void SetSimulationPathDrawn(uint8_t v) { SimulationPathDrawn = v; }
inline void ClearSimulationMode2Drawn() { SimulationMode2Drawn = 0; }
