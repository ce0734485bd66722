#include "ui/service/SystemDiagnosticsScreen.h"

#include <cwchar>

#include "core/params/ParamSource.h"
#include "ui/service/ServiceSystemMachine.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "net/servers/NetServers.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegVertList.h"
#include "platform/kernel/kernel.h"
#include "ui/dialogs/DateTimeDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/TableRows.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/ScreenDialog.h"

using namespace gui;

namespace {

constexpr int32_t kLabels[SystemDiagnosticsScreen::VALUES] = {3136, 3134, 3089, 3090, 3161, 3163,
                                                              2687, 3138, 3137, 3126, 3081};
constexpr int32_t kHeaders[4] = {3131, 3136, 3132, 3135};
constexpr int kHeaderEdges[5] = {5, 55, 205, 355, 505};
constexpr uint16_t kHeaderStyle = FF_THIN | TJ_CENTER;

}  // namespace

SystemDiagnosticsScreen::SystemDiagnosticsScreen(int x, int y, PegThing* /*parent*/, FtpServer* ftp, ServiceSystemMachine& machine)
    : LeastScreen<SystemDiagnosticsScreen>(x, y, 3411), m_Machine(machine), m_Ftp(ftp) {
  SetColor(0, PegColorLightGray);
  for (auto& t : m_ValueText) t[0] = 0;
  for (int v = 0; v < VALUES; ++v) {
    const int top = y + 10 + 35 * v;
    auto* label = new PegPrompt(PegRect(x + 540, top, x + 649, top + 29), PegTextThing::LookupString(kLabels[v]), 0,
                                kHeaderStyle);
    label->SetColor(0, 82);
    label->SetFont(&Font13);
    m_Values[v] = new PegPrompt(PegRect(x + 650, top, x + 769, top + 29), m_ValueText[v], 0, kHeaderStyle);
    m_Values[v]->SetFont(&Font13);
    Add(label, false);
    Add(m_Values[v], false);
  }
  auto* macLabel = new PegPrompt(PegRect(x + 540, y + 430, x + 769, y + 459), PegTextThing::LookupString(3133), 0,
                                 kHeaderStyle);
  macLabel->SetColor(0, 82);
  macLabel->SetFont(&Font13);
  Add(macLabel, false);
  m_MacText[0] = 0;
  m_Mac = new PegPrompt(PegRect(x + 540, y + 460, x + 769, y + 489), m_MacText, 0, kHeaderStyle);
  m_Mac->SetFont(&Font13);
  Add(m_Mac, false);
  for (int c = 0; c < 4; ++c) {
    auto* header = new PegPrompt(PegRect(x + kHeaderEdges[c], y + 10, x + kHeaderEdges[c + 1] - 1, y + 39),
                                 PegTextThing::LookupString(kHeaders[c]), 0, kHeaderStyle);
    header->SetColor(0, 82);
    header->SetFont(&Font13);
    Add(header, false);
  }
  m_List = new PegVertList(PegRect(x + 5, y + 40, x + 521, y + 489));
  m_List->SetScrollMode(1);
  Add(m_List, false);
}

void SystemDiagnosticsScreen::FillThreadTable() {
  for (int32_t slot = 0; slot < 20; ++slot) {
    const uint32_t id = m_Machine.GetRegisteredThreadId(slot);
    if (id == 0) continue;
    uintptr_t base = 0;
    uint32_t size = 0, used = 0;
    const bool known = m_Machine.GetThreadStackUse(id, &base, &size, &used) != 0;
    wchar_t text[64];
    m_LastRow = new ThreadTableRow(uint16_t(slot));
    std::swprintf(text, 64, L"%ld", long(slot));
    m_LastRow->SetText1(text);
    std::wstring name;
    if (const char* n = m_Machine.GetRegisteredThreadName(slot))
      for (; *n; ++n) name += wchar_t(static_cast<unsigned char>(*n));
    m_LastRow->SetText2(name.c_str());
    // A thread the kernel keeps no stack record of shows a dash in both cells.
    if (known) std::swprintf(text, 64, L"%ld", long(size));
    m_LastRow->SetText3(known ? text : L"-");
    if (known) std::swprintf(text, 64, L"%ld", long(used));
    m_LastRow->SetText4(known ? text : L"-");
    m_List->AddToEnd(m_LastRow, false);
  }
  if (m_List->Count() > 0) m_List->SetSelected(0);
}

void SystemDiagnosticsScreen::RebuildThreadTable() {
  const PegRect r = m_List->mReal;
  Remove(m_List);
  delete m_List;
  m_LastRow = nullptr;
  m_List = new PegVertList(r);
  m_List->SetScrollMode(1);
  FillThreadTable();
  Add(m_List);
}

void SystemDiagnosticsScreen::Show(Value v, const PEGCHAR* text) {
  std::wcsncpy(m_ValueText[v], text, 31);
  m_ValueText[v][31] = 0;
  m_Values[v]->DataSet(m_ValueText[v]);
  if (m_Values[v]->IsVisible()) m_Values[v]->Draw();
}

void SystemDiagnosticsScreen::ShowNumber(Value v, const wchar_t* format, long value) {
  wchar_t text[32];
  std::swprintf(text, 32, format, value);
  Show(v, text);
}

void SystemDiagnosticsScreen::Refresh() {
  ShowNumber(TIME_SLICE, L"%ld ms", krn::GetTimeSlice());
  ShowNumber(PID_AVERAGE, L"%ld us", m_Machine.GetTickEventAverage());
  ShowNumber(PID_MAX, L"%ld us", m_Machine.GetCycleExecTimeMax());
  ShowNumber(PID_USED, L"%ld us", m_Machine.GetCycleExecTime());
  Show(USB, PegTextThing::LookupString(m_Machine.IsUsbKeyInserted() ? 3182 : 3183));
  Show(FTP, m_Ftp && m_Ftp->IsRunning() ? L"RUN" : L"STOP");
  ShowNumber(FTP_USERS, L"%ld", m_Ftp ? m_Ftp->GetSessionCount() : 0);
  const int32_t temperature = m_Machine.GetTemporary(15);
  const bool hot = temperature > m_Machine.GetParam(PAR_GENERAL, 0, gen::WARNING_TEMPERATURE);
  m_Values[TEMPERATURE]->SetColor(0, hot ? 51 : PegColorWhite);
  wchar_t text[32];
  std::swprintf(text, 11, L"%d\u00B0C", int(temperature));
  Show(TEMPERATURE, text);
  ShowNumber(LATENCY_MAX, L"%ld", m_Machine.GetTickLatencyMax());
  ShowNumber(LATENCY_MIN, L"%ld", m_Machine.GetTickLatencyMin());
  ShowNumber(LATENCY, L"%ld", m_Machine.GetTickLatency());
}

void SystemDiagnosticsScreen::ResetPid() {
  m_Machine.ResetCycleExecTimeMax();
  m_Machine.ResetTickLatencyMax();
  m_Machine.ResetTickLatencyMin();
}

void SystemDiagnosticsScreen::ShowMacAddress() {
  uint8_t a[6];
  g_MainFrame.GetMacAddress(a);
  std::swprintf(m_MacText, 32, L"%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  m_Mac->DataSet(m_MacText);
}

void SystemDiagnosticsScreen::SetDateTime(int32_t mode) {
  m_Dialog = new DateTimeDialog(200, 175, mode, this);
  Presentation()->Add(m_Dialog);
  if (RunOverScreen(m_Dialog, this)) m_Dialog = nullptr;
}

SIGNED SystemDiagnosticsScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 3411, 3491, 3492, 3493, 3494, 3495, 3496, 3497, 651);
      SetTimer(kTimer, TICKS_PER_SECOND / 20, TICKS_PER_SECOND / 20);
      FillThreadTable();
      ShowMacAddress();
      return PegWindow::Message(mesg);
    case MSG_TIMER:
      Refresh();
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case KEY_ESC:
        case 658:
          Close();
          break;
        case 659:
          g_MainFrame.SetMainMenuSoftKeys();
          break;
        case 660:
          g_MainFrame.SwitchToNextScreen(this);
          break;
        case 650:
          RebuildThreadTable();
          break;
        case 651:
          ResetPid();
          break;
        case 652:
          SetDateTime(0);
          break;
        case 653:
          SetDateTime(1);
          break;
        default:
          break;
      }
      return 0;
    case MSG_CLOSE:
      KillTimer(kTimer);
      return LeastScreen<SystemDiagnosticsScreen>::Message(mesg);
    default:
      return LeastScreen<SystemDiagnosticsScreen>::Message(mesg);
  }
}
