/*
 * Runs a modal dialog and shows its screen again only if a watch still finds that screen alive.
 */
#include "ui/widgets/ScreenDialog.h"

#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"

std::optional<SIGNED> RunOverScreen(PegWindow* dialog, PegThing* screen) {
  PegPresentationManager::Watch alive(screen);
  const SIGNED result = dialog->Execute();
  if (!alive.Get()) return std::nullopt;
  g_MainFrame.ShowScreen(screen);
  return result;
}
