#include "ui/service/ValueEntry.h"

#include <cmath>
#include <cstdio>

#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/dialogs/ModalDialog.h"

bool AskValue(PegThing* screen, PegThing* owner, const NumberField& field, int32_t maxLength, int32_t shown,
              int32_t& value) {
  // Room for any 32-bit value, sign included.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%ld", long(shown));
  auto* dialog = new TextEntryDialog(200, 175, buffer, owner, screen, field.caption, maxLength);
  dialog->SetNumber(field);
  PegThing::Presentation()->Add(dialog);
  g_MainFrame.ApplySoftKeys(screen);
  // No value for a screen closed meanwhile.
  if (RunOverInPlace(screen, dialog) != gui::ID_OK) return false;
  double typed = 0.0;
  if (!TakeNumber(field, std::string_view(buffer), typed, screen)) return false;
  value = static_cast<int32_t>(std::trunc(typed));
  return true;
}
