// A modal window whose entries F9 applies: shown, it blanks the soft keys; F9 applies the entries
// and closes it with OK, unless Accepts refuses them (the window then stays open as it is); the Esc of one of its controls (user message 0x400B) closes it with
// Cancel; TAB goes on to the window, which moves the focus. Any other key goes to Key. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegWindow.h"

class ModalEntryWindow : public PegDecoratedWindow {
 public:
  SIGNED Message(const PegMessage& mesg) override;
  // What F9 applies.
  virtual void Apply() = 0;
  // Whether F9 may apply the entries now; a refusal says why itself. Yes by default.
  virtual bool Accepts() { return true; }

 protected:
  using PegDecoratedWindow::PegDecoratedWindow;
  // A key other than F9 and TAB; nothing by default.
  virtual SIGNED Key(int32_t key);

 private:
  // Ends the run with OK (or Cancel).
  SIGNED Close(bool ok);
};
