// "MACRO COMPOSED": a modal 800 x 495 frame that hosts the macro window on one call line (form 1:
// the window's line goes back into the caller's buffer, 1002 when confirmed) or the simulation
// of a composed program (form 2: leaving the graphics ends the dialog with 1003). The hosted
// screen does the work and ends the dialog with 0x4009 (1002) or 0x400B (1003); keys that reach
// the dialog itself are dropped. GUI thread.
#pragma once

#include <cstdint>
#include <deque>

#include "macros/MacroForm.h"
#include "platform/gui/PegWindow.h"

class ProgramMacroScreen;
class SimulationScreen;

class MacroComposedDialog : public PegDecoratedWindow {
 public:
  static constexpr const char* kCaption = "MACRO COMPOSED";

  MacroComposedDialog(int x, int y, PegThing* opener, PegThing* parentScreen, char* callLine, MacroForm* form,
                      int32_t mode, const char* programPath, const std::deque<char*>* programLines);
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
