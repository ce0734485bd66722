// A modal dialog run in front of a screen of the program folder. The screen may be closed while
// the dialog runs (a key of the frame, the stop): then nothing of it may be touched after.
#pragma once

#include <optional>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"

// The dialog's answer; none when `screen` was closed meanwhile.
inline std::optional<SIGNED> RunInFront(PegThing* screen, PegWindow* dialog) {
  PegPresentationManager::Watch self(screen);
  const SIGNED answer = dialog->Execute();
  if (!self.Get()) return std::nullopt;
  return answer;
}
