/*
 * Carries out the messages a screen shares with the main frame, from its registration at show to
 * its removal at close. A false return means the message is still the caller's to handle, and
 * *result has not been written.
 */
#include "commissioning/screens/ScreenFrame.h"

#include "ui/frame/MainFrame.h"

bool ScreenFrame::Handles(PegWindow* screen, const PegMessage& mesg, SIGNED* result,
                          const std::function<void()>& refresh) const {
  switch (mesg.wType) {
    case gui::MSG_TIMER:
      refresh();
      *result = 0;
      return true;
    case gui::MSG_SHOW:
      *result = screen->PegWindow::Message(mesg);
      g_MainFrame.RegisterScreen(screen, title, keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6],
                                 keys[7]);
      // Started last, once the window has handled its show and is registered.
      screen->SetTimer(timer, period, period);
      return true;
    case gui::MSG_CURRENT:
      g_MainFrame.ApplySoftKeys(screen);
      *result = 0;
      return true;
    case gui::MSG_CLOSE:
      // The timer and the registration end before the window handles its own close.
      screen->KillTimer(timer);
      g_MainFrame.UnregisterScreen(screen, 1);
      *result = screen->PegWindow::Message(mesg);
      return true;
    case gui::MSG_KEY:
      if (mesg.iData == 659) {
        g_MainFrame.SetMainMenuSoftKeys();
      } else if (mesg.iData == 660) {
        g_MainFrame.SwitchToNextScreen(screen);
      } else {
        return false;
      }
      *result = 0;
      return true;
    default:
      return false;
  }
}
