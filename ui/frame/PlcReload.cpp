#include "ui/frame/PlcReload.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/params/GeneralParams.h"
#include "platform/gui/PegTextThing.h"
#include "ui/frame/MainFrame.h"

namespace plcreload {

namespace {
constexpr int32_t kStopMachineType = 3;
}  // namespace

bool IsStopKeyboard() { return gen::Int(gen::CNC_KEYBOARD) == kStopMachineType; }

void ReportFailed(int32_t kind, int32_t failed, PegThing* returnTo, bool withSlot) {
  static const int32_t kNames[3] = {3395, 3393, 3394};  // "PLC Channel", "Channel 1 ISO", "Channel 2 ISO"
  std::wstring name = PegTextThing::LookupString(kNames[kind]);
  name.resize(std::min<size_t>(name.size(), 300));
  std::wstring title = PegTextThing::LookupString(1123);
  if (failed < 0) {
    g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), 370, returnTo, name.c_str());
  } else if (withSlot) {
    wchar_t extra[301];
    std::swprintf(extra, 301, L"%ld %ls", static_cast<long>(failed), name.c_str());
    g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), 371, returnTo, extra);
  } else {
    g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), 371, returnTo, name.c_str());
  }
}

}  // namespace plcreload
