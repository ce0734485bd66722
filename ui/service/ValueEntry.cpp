#include "ui/service/ValueEntry.h"

#include <cstdio>

#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"

bool AskValue(PegThing* screen, PegThing* owner, int32_t title, int32_t maxLength, int32_t shown, int32_t& value) {
  // Room for any 32-bit value, sign included.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%ld", long(shown));
  auto* dialog = new TextEntryDialog(200, 175, buffer, owner, screen, title, maxLength);
  PegThing::Presentation()->Add(dialog);
  g_MainFrame.ApplySoftKeys(screen);
  PegPresentationManager::Watch asking(screen);  // no value for a screen closed meanwhile
  if (dialog->Execute() != gui::ID_OK || !asking.Get()) return false;
  value = EntryNumber(buffer);
  return true;
}
