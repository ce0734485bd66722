// The screens of other parts of the interface that the main menu opens: the manual screen in its
// three forms, the automatic screen's presence, the variables and language screens.
#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "ui/ServiceScreen.h"
#include "ui/frame/MainFrame.h"

bool ServiceScreen::IsRunScreenOpen() const { return false; }
bool ServiceScreen::IsManualScreenOpen() const { return false; }
void ServiceScreen::OpenUnlockManualScreen() {}
void ServiceScreen::OpenLimitManualScreen() {}
void ServiceScreen::OpenVariablesScreen(int32_t, int32_t, int32_t) {}
void ServiceScreen::OpenTemporaryVariablesScreen() {}
void ServiceScreen::OpenLanguageScreen() {}
void ServiceScreen::OpenManualScreen() {}
void ServiceScreen::OnManualMessage(uint16_t type) {
  if (type == menu::MSG_OPEN_LOOP_END) EndOpenLoopTest();
}
