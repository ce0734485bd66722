// The macro window of one machining macro: until the macro editor exists, the least window of its
// kind. It counts its instances, registers its title when shown, and either accepts a macro text
// (copied into the caller's buffer, then user message 16393 to the owner) or closes on Esc
// (16395 to the owner). GUI thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/gui/gui.h"

struct MacroForm;

class ProgramMacroScreen : public PegWindow {
 public:
  static constexpr uint16_t kMsgRun = 16393;
  static constexpr uint16_t kMsgClosed = 16395;
  static constexpr size_t kTextLimit = 4096;

  ProgramMacroScreen(int x, int y, int32_t mode, char* macroText, PegThing* owner, PegThing* parent,
                     MacroForm* form);
  ~ProgramMacroScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  // The operator accepted the macro whose ISO text is given: it goes into the caller's buffer and
  // the owner is asked to run it; the window closes.
  void Accept(const char* isoText);

  static int32_t GetInstanceCount() { return s_Instances; }
  MacroForm* GetForm() const { return m_Form; }
  PegThing* GetOwner() const { return m_Owner; }

 private:
  static std::atomic<int32_t> s_Instances;
  char* m_MacroText;
  PegThing* m_Owner;
  PegThing* m_Parent;
  MacroForm* m_Form;
  bool m_Accepted = false;
};
