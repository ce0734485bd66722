/*
 * Wraps one hosted screen in a modal frame and turns how that screen ends into the dialog's own
 * result. The constructor's mode picks the screen, and Message() translates its closing messages
 * into queued MSG_OK or MSG_CANCEL, which carry the result out.
 */
#include "ui/program/MacroComposedDialog.h"

#include "platform/gui/PegMessageQueue.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/program/SimulationScreen.h"

using namespace gui;

ComposedProgramCopy::ComposedProgramCopy(const std::deque<char*>* lines) : m_Given(lines != nullptr) {
  if (!lines) return;
  // A null line becomes an empty one. The stored pointers stay valid while the copy grows, because
  // adding at the end of a deque does not move its existing strings.
  for (const char* line : *lines) m_Lines.push_back(m_Text.emplace_back(line ? line : "").data());
}

// The program lines are copied in mode 2 only. In mode 1 the macro window gets callLine itself, so
// the caller's buffer must outlive the dialog.
MacroComposedDialog::MacroComposedDialog(int x, int y, PegThing* opener, PegThing* parentScreen, char* callLine,
                                         MacroForm* form, int32_t mode, const char* programPath,
                                         const std::deque<char*>* programLines, ProgramMachine& machine, ProgramChannelMachine& channels)
    : ComposedProgramCopy(mode == 2 ? programLines : nullptr),
      PegDecoratedWindow(PegRect(x, y, x + 799, y + 494), FF_NONE), m_Machine(machine), m_Channels(channels),
      m_Opener(opener),
      m_ParentScreen(parentScreen),
      m_CallLine(callLine) {
  if (mode == 1) {
    m_HostsMacroWindow = true;
    m_MacroWindow = new ProgramMacroScreen(0, 35, ProgramMacroScreen::kComposed, callLine, this, 0, form, m_Machine);
    Add(m_MacroWindow, false);
  } else if (mode == 2) {
    m_HostsGraphics = true;
    m_Graphics = new SimulationScreen(0, 35, parentScreen, nullptr, Lines(), -1, -1, kCaption, programPath, 1, m_Machine, m_Channels);
    m_Graphics->SetHost(this);
    Add(m_Graphics, false);
  }
}

SIGNED MacroComposedDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_KEY:
      return 0;
    case MSG_SHOW: {
      // The keys go to the hosted screen.
      const SIGNED r = PegDecoratedWindow::Message(mesg);
      // Comes after the base handling, so that this focus is the one that stays.
      if (m_Graphics) g_MainFrame.FocusObject(m_Graphics);
      return r;
    }
    case ProgramMacroScreen::kMsgDone:
      MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
      return 0;
    case ProgramMacroScreen::kMsgLeft:
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
