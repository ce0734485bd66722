// "MACRO COMPOSED": a modal 800 x 495 frame that hosts the macro window on one call line (form 1:
// the window's line goes back into the caller's buffer, 1002 when confirmed) or the simulation
// of a composed program (form 2: leaving the graphics ends the dialog with 1003). The hosted
// screen does the work and ends the dialog with 0x4009 (1002) or 0x400B (1003); keys that reach
// the dialog itself are dropped. The simulation reads the dialog's own copy of the program's
// lines: the opener's may go with the opener while the graphics still run. GUI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "macros/MacroForm.h"
#include "platform/gui/PegWindow.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"

class ProgramMacroScreen;
class SimulationScreen;

// The program's lines as the dialog opened, in the hosted simulation's form (null: none given).
// A base of the dialog, so that the lines outlive the hosted screen, which dies with the window.
class ComposedProgramCopy {
 protected:
  explicit ComposedProgramCopy(const std::deque<char*>* lines);
  const std::deque<char*>* Lines() const { return m_Given ? &m_Lines : nullptr; }

 private:
  std::deque<std::string> m_Text;
  std::deque<char*> m_Lines;  // into m_Text
  bool m_Given;
};

class MacroComposedDialog : private ComposedProgramCopy, public PegDecoratedWindow {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
  ProgramChannelMachine& m_Channels;  // and what it reads of the channels' axes
 public:
  static constexpr const char* kCaption = "MACRO COMPOSED";

  MacroComposedDialog(int x, int y, PegThing* opener, PegThing* parentScreen, char* callLine, MacroForm* form,
                      int32_t mode, const char* programPath, const std::deque<char*>* programLines, ProgramMachine& machine, ProgramChannelMachine& channels);
  SIGNED Message(const PegMessage& mesg) override;

  ProgramMacroScreen* HostedMacroWindow() const { return m_MacroWindow; }
  SimulationScreen* HostedGraphics() const { return m_Graphics; }

 private:
  PegThing* m_Opener;
  PegThing* m_ParentScreen;
  ProgramMacroScreen* m_MacroWindow = nullptr;
  SimulationScreen* m_Graphics = nullptr;
  bool m_HostsMacroWindow = false;
  bool m_HostsGraphics = false;
  char* m_CallLine;
};
