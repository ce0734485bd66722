// The screens of other parts of the interface that the main menu opens: the manual screen in its
// three forms, the automatic screen, the variables and language screens.
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/menu/ServiceScreen.h"

namespace {
constexpr int32_t kBlank = 651;
}  // namespace

bool ServiceScreen::IsRunScreenOpen() const { return screens::LiveCount("auto.run") > 0; }
bool ServiceScreen::IsManualScreenOpen() const { return screens::LiveCount("manual.screen") > 0; }

// The manual screen in one of its forms (values of its registration), kept in `slot`.
PegThing* ServiceScreen::NewManualScreen(int32_t slot, int32_t unlock, int32_t openLoop, int32_t safetyPage) {
  // Index 0 is not set here. The caller must have checked that no manual screen is live and that
  // the slot is free, because OpenInSlot overwrites the kept pointer without looking.
  ScreenArgs args;
  args.values[1] = unlock;
  args.values[2] = 1;
  args.values[3] = openLoop;
  args.values[4] = safetyPage;
  return OpenInSlot(slot, "manual.screen", args);
}

// Shows a kept screen again with the redraw message.
static void ShowAgain(PegThing* screen) {
  g_MainFrame.ShowScreen(screen);
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, screen));
}

// The live count covers the manual screen in all its forms, while the flag belongs to one slot.
// With the kManual form open, a call for kLimitManual finds a count of 1 and a flag of 0, so
// neither branch runs and the open form stays as it is.
void ServiceScreen::OpenOrShowManualScreen(int32_t slot, int32_t unlock, int32_t safetyPage) {
  if (!IsManualScreenOpen() && m_OpenFlag[slot] == 0) {
    NewManualScreen(slot, unlock, 0, safetyPage);
  } else if (m_OpenFlag[slot] == 1 && m_Kept[slot]) {
    ShowAgain(m_Kept[slot]);
  }
}

bool ServiceScreen::HomedForManual() {
  if (gen::Int(gen::HOMING_BEFORE_MANUAL) == 0 || m_Machine.Flag(plcbit::kAxesHomed)) return true;
  g_MainFrame.ShowMessageBox(1123, 438, this, PegTextThing::LookupString(kBlank));
  return false;
}

void ServiceScreen::OpenManualScreen() {
  if (m_Machine.IsEmergency()) return;
  // A set bit among 0 to 2 blocks the screen unless bit 2 is set.
  if (MainFrame::IsAnyIoImageBit0to2() && !MainFrame::IsIoImageBit2()) return;
  // The run screen is tested first, so the homing box does not appear when the request would be
  // refused anyway.
  if (IsRunScreenOpen() || !HomedForManual()) return;
  if (g_MainFrame.CheckWindowLimit(this) || m_ToolPending) return;
  OpenOrShowManualScreen(kManual, 0, 0);
}

// Homing is not asked for here, unlike in the other two forms opened from the menu.
void ServiceScreen::OpenUnlockManualScreen() {
  if (m_Machine.IsEmergency() || IsRunScreenOpen() || g_MainFrame.CheckWindowLimit(this) || m_ToolPending) return;
  OpenOrShowManualScreen(kUnlockManual, 1, 0);
}

void ServiceScreen::OpenLimitManualScreen() {
  if (IsRunScreenOpen() || g_MainFrame.CheckWindowLimit(this) || m_ToolPending) return;
  // Homing comes before the gate, so no password is asked for while the axes still have to be
  // homed.
  if (!HomedForManual() || !GateServiceFunction(m_Password, 1)) return;
  OpenOrShowManualScreen(kLimitManual, 0, 1);
}

void ServiceScreen::OpenVariablesScreen(int32_t slot, int32_t first, int32_t end) {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (screens::LiveCount("ui.variables") == 0 && m_OpenFlag[slot] == 0) {
    ScreenArgs args;
    args.values[0] = first;
    args.values[1] = end;
    OpenInSlot(slot, "ui.variables", args);
  } else if (m_OpenFlag[slot] == 1 && m_Kept[slot]) {
    g_MainFrame.ShowScreen(m_Kept[slot]);
  }
}

void ServiceScreen::OpenTemporaryVariablesScreen() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  // No slot or open flag is kept, so the live count alone prevents a second instance, and a
  // repeated call does not bring the open one forward.
  if (screens::LiveCount("ui.temporary_variables") == 0) {
    ScreenArgs args;
    args.parent = m_Parent;
    args.opener = this;
    screens::Open("ui.temporary_variables", args);
  }
}

void ServiceScreen::OpenLanguageScreen() {
  ScreenArgs args;
  args.parent = m_Parent;
  args.opener = this;
  screens::Run("ui.language", args, this);
}

void ServiceScreen::OnManualMessage(uint16_t type) {
  switch (type) {
    case menu::MSG_OPEN_LOOP_MANUAL:
      // A request that arrives while any manual screen is live is dropped.
      if (!IsManualScreenOpen() && m_OpenFlag[kOpenLoopManual] == 0) NewManualScreen(kOpenLoopManual, 0, 1, 0);
      return;
    case menu::MSG_OPEN_LOOP_END:
      EndOpenLoopTest();
      return;
    case menu::MSG_HOMED:
      // The screen opens by itself only while this menu is the current screen, so it never covers
      // another one; OpenManualScreen then applies its own checks.
      if (m_MenuId == 0 && m_Machine.Flag(plcbit::kAxesHomed) &&
          g_MainFrame.GetCurrentScreen() == this)
        OpenManualScreen();
      return;
    default:
      return;
  }
}
