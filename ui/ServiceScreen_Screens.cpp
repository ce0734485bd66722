// The screens of other parts of the interface that the main menu opens: the manual screen in its
// three forms, the automatic screen, the variables and language screens.
#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "ui/ChangeLanguageScreen.h"
#include "ui/ParametricVariablesScreen.h"
#include "ui/ServiceScreen.h"
#include "ui/TemporaryVariablesScreen.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/manual/ManualScreen.h"

namespace {
constexpr int32_t kBlank = 651;
MainWindow* Root() { return g_MainFrame.GetMainWindow(); }
}  // namespace

bool ServiceScreen::IsRunScreenOpen() const { return IsoRunScreen::GetInstanceCount() > 0; }
bool ServiceScreen::IsManualScreenOpen() const { return ManualScreen::GetInstanceCount() > 0; }

// Shows a kept screen again with the redraw message.
static void ShowAgain(PegThing* screen) {
  g_MainFrame.ShowScreen(screen);
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, screen));
}

void ServiceScreen::OpenManualScreen() {
  if (g_CNC.IsEmergency()) return;
  if (MainFrame::IsAnyIoImageBit0to2() && !MainFrame::IsIoImageBit2()) return;
  if (IsRunScreenOpen()) return;
  if (gen::Int(gen::HOMING_BEFORE_MANUAL) != 0 && !plcbit::Flag(g_CNC.Plc(), plcbit::kAxesHomed)) {
    g_MainFrame.ShowMessageBox(1123, 438, this, PegTextThing::LookupString(kBlank));
    return;
  }
  if (g_MainFrame.CheckWindowLimit(this) || m_ToolPending) return;
  if (ManualScreen::GetInstanceCount() == 0 && m_OpenFlag[kManual] == 0) {
    m_OpenFlag[kManual] = 1;
    auto* s = new ManualScreen(0, 35, Root(), 0, 0, 1, &m_OpenFlag[kManual], this, 0);
    m_Kept[kManual] = s;
    m_Parent->Add(s);
    g_MainFrame.SetCurrentScreen(s);  // the operator's keys go to it
  } else if (m_OpenFlag[kManual] == 1 && m_Kept[kManual]) {
    ShowAgain(m_Kept[kManual]);
  }
}

void ServiceScreen::OpenUnlockManualScreen() {
  if (g_CNC.IsEmergency() || IsRunScreenOpen() || g_MainFrame.CheckWindowLimit(this) || m_ToolPending) return;
  if (ManualScreen::GetInstanceCount() == 0 && m_OpenFlag[kUnlockManual] == 0) {
    m_OpenFlag[kUnlockManual] = 1;
    auto* s = new ManualScreen(0, 35, Root(), 0, 1, 1, &m_OpenFlag[kUnlockManual], this, 0);
    m_Kept[kUnlockManual] = s;
    m_Parent->Add(s);
    g_MainFrame.SetCurrentScreen(s);  // the operator's keys go to it
  } else if (m_OpenFlag[kUnlockManual] == 1 && m_Kept[kUnlockManual]) {
    ShowAgain(m_Kept[kUnlockManual]);
  }
}

void ServiceScreen::OpenLimitManualScreen() {
  if (IsRunScreenOpen() || g_MainFrame.CheckWindowLimit(this) || m_ToolPending) return;
  if (gen::Int(gen::HOMING_BEFORE_MANUAL) != 0 && !plcbit::Flag(g_CNC.Plc(), plcbit::kAxesHomed)) {
    g_MainFrame.ShowMessageBox(1123, 438, this, PegTextThing::LookupString(kBlank));
    return;
  }
  if (!GateServiceFunction(m_Password, 1)) return;
  if (ManualScreen::GetInstanceCount() == 0 && m_OpenFlag[kLimitManual] == 0) {
    m_OpenFlag[kLimitManual] = 1;
    auto* s = new ManualScreen(0, 35, Root(), 0, 0, 1, &m_OpenFlag[kLimitManual], this, 0);
    s->ShowSafetyLimitPage();
    m_Kept[kLimitManual] = s;
    m_Parent->Add(s);
  } else if (m_OpenFlag[kLimitManual] == 1 && m_Kept[kLimitManual]) {
    ShowAgain(m_Kept[kLimitManual]);
  }
}

void ServiceScreen::OpenVariablesScreen(int32_t slot, int32_t first, int32_t end) {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (ParametricVariablesScreen::GetInstanceCount() == 0 && m_OpenFlag[slot] == 0) {
    m_OpenFlag[slot] = 1;
    auto* s = new ParametricVariablesScreen(0, 35, m_Parent, first, end);
    s->SetOpenFlag(&m_OpenFlag[slot]);
    m_Kept[slot] = s;
    m_Parent->Add(s);
  } else if (m_OpenFlag[slot] == 1 && m_Kept[slot]) {
    g_MainFrame.ShowScreen(m_Kept[slot]);
  }
}

void ServiceScreen::OpenTemporaryVariablesScreen() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (TemporaryVariablesScreen::GetInstanceCount() == 0) {
    auto* s = new TemporaryVariablesScreen(0, 35, m_Parent);
    m_Parent->Add(s);
  }
}

void ServiceScreen::OpenLanguageScreen() {
  auto* dialog = new ChangeLanguageScreen(200, 90, this, m_Parent);
  dialog->Execute();
  g_MainFrame.ShowScreen(this);
}

void ServiceScreen::OnManualMessage(uint16_t type) {
  switch (type) {
    case menu::MSG_OPEN_LOOP_MANUAL:
      if (ManualScreen::GetInstanceCount() == 0 && m_OpenFlag[kOpenLoopManual] == 0) {
        m_OpenFlag[kOpenLoopManual] = 1;
        auto* s = new ManualScreen(0, 35, Root(), 0, 0, 1, &m_OpenFlag[kOpenLoopManual], this, 1);
        m_Kept[kOpenLoopManual] = s;
        m_Parent->Add(s);
        g_MainFrame.SetCurrentScreen(s);  // the operator's keys go to it
      }
      return;
    case menu::MSG_OPEN_LOOP_END:
      EndOpenLoopTest();
      return;
    case menu::MSG_HOMED:
      if (m_MenuId == 0 && plcbit::Flag(g_CNC.Plc(), plcbit::kAxesHomed) &&
          g_MainFrame.GetCurrentScreen() == this)
        OpenManualScreen();
      return;
    default:
      return;
  }
}
