#include "ui/service/VersionInfoScreen.h"

#include <cstdio>
#include <cwchar>

#include "core/params/ParamSource.h"
#include "ui/service/ServiceSystemMachine.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/MainFrame.h"

using namespace gui;

namespace {

constexpr double kCncVersion = 5.216;
constexpr double kGuiVersion = 1.2;

struct Model {
  const wchar_t* format;
  const wchar_t* suffix;
};
constexpr Model kModels[11] = {
    {L"KRX78%ls - %.3f", L"M"},  {L"KRX78%ls - %.3f", L"T"},  {L"KRX78%ls - %.3f", L"GS"},
    {L"KRX73 - %.3f", nullptr},  {L"KRX78%ls - %.3f", L"TV"}, {L"KRX83%ls - %.3f", L"M"},
    {L"KRX83%ls - %.3f", L"T"},  {L"KRX37%ls - %.3f", L"M"},  {L"KRX37%ls - %.3f", L"T"},
    {L"KRX87%ls - %.3f", L"M"},  {L"KRX87%ls - %.3f", L"T"},
};

const wchar_t* const kLabels[VersionInfoScreen::ROWS] = {L"CNC:", L"PLC:", L"AXIS:", L"GUI:",
                                                         L"BUS:", L"SN:",  L"OS:"};

void Append(std::wstring& text, const wchar_t* part) {
  if (!text.empty()) text += L" - ";
  text += part;
}

}  // namespace

std::wstring VersionInfoScreen::ModelLine(double machineType, double version) {
  // Out of range (or not a number) is the plain model without a suffix.
  int type = -1;
  if (machineType > -1.0 && machineType < 11.0) type = static_cast<int>(machineType);
  wchar_t line[301];
  if (type >= 0 && type <= 10) {
    const Model& m = kModels[type];
    if (m.suffix)
      std::swprintf(line, 301, m.format, m.suffix, version);
    else
      std::swprintf(line, 301, m.format, version);
  } else {
    std::swprintf(line, 301, L"KRX78%ls - %.3f", L"", version);
  }
  return line;
}

std::wstring VersionInfoScreen::BusText(uint32_t flags, int32_t canState) {
  std::wstring text;
  if (flags != 0) {
    if (flags & 1)
      text = L"ML1";
    else if (flags & 2)
      text = L"ML2";
  }
  if (flags & 4) Append(text, L"ECAT");
  if (canState == 1) Append(text, L"RS232");
  if (canState == 2) Append(text, L"CAN");
  if (text.empty()) text = L"NO BUS";
  return text;
}

std::wstring VersionInfoScreen::SerialNumber() {
  FILE* f = krn::fopen("C:\\SYS\\SN.TXT", "r");
  if (!f) return L"---";
  char line[300];
  std::wstring text;
  if (krn::fgets(line, sizeof line, f))
    for (const char* c = line; *c; ++c) text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  std::fclose(f);
  return text;
}

VersionInfoScreen::VersionInfoScreen(int x, int y, PegThing* /*owner*/, ServiceSystemMachine& machine)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 299), FF_RAISED), m_Machine(machine) {
  Add(new PegTitle(PegTextThing::LookupString(1111)), false);
  for (int r = 0; r < ROWS; ++r) {
    const int top = y + 40 + 35 * r;
    m_LabelText[r][0] = 0;
    m_ValueText[r][0] = 0;
    m_Label[r] = new PegPrompt(PegRect(x + 40, top, x + 109, top + 29), m_LabelText[r], 0, FF_NONE | TJ_CENTER);
    m_Value[r] = new PegPrompt(PegRect(x + 110, top, x + 359, top + 29), m_ValueText[r], 0, FF_NONE | TJ_CENTER);
    m_Label[r]->SetColor(0, 82);
    m_Value[r]->SetColor(0, 195);
    Add(m_Label[r], false);
    Add(m_Value[r], false);
  }
  BuildContents();
}

const PEGCHAR* VersionInfoScreen::Value(int row) const { return m_ValueText[row]; }

void VersionInfoScreen::BuildContents() {
  const double type = m_Machine.GetParam(PAR_GENERAL, 0, gen::CNC_KEYBOARD);
  auto set = [this](int row, const std::wstring& value) {
    std::wcsncpy(m_LabelText[row], kLabels[row], 300);
    m_LabelText[row][300] = 0;
    std::wcsncpy(m_ValueText[row], value.c_str(), 300);
    m_ValueText[row][300] = 0;
    m_Label[row]->DataSet(m_LabelText[row]);
    m_Value[row]->DataSet(m_ValueText[row]);
  };
  set(ROW_CNC, ModelLine(type, kCncVersion));
  set(ROW_AXIS, m_Machine.IsChannelMode() ? L"HIGH SPEED" : L"STANDARD");
  set(ROW_GUI, ModelLine(type, kGuiVersion));
  set(ROW_BUS, BusText(m_Machine.GetMLinkFlags(), m_Machine.GetCanConfigState()));
  set(ROW_SN, SerialNumber());
  wchar_t plc[32];
  std::swprintf(plc, 32, L"ST-%d", m_Machine.IsPlcSynchronous() ? 85 : 0);
  set(ROW_PLC, plc);
  set(ROW_OS, L"PL-ETS");
}

SIGNED VersionInfoScreen::Message(const PegMessage& mesg) { return ViewDialogMessage(*this, mesg); }
