/*
 * Polls the conditions that count as a stop request, and loads three kinds of PLC program in the
 * order 0, 1, 2. A kind is enabled only after its load returns 1; otherwise a message box names it
 * and the loop goes on, so one failure does not keep the others from loading.
 */
#include "ui/frame/PlcReload.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegTextThing.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/FrameMachine.h"

namespace plcreload {

namespace {
constexpr int32_t kPanelKeyStop = 44;
constexpr int32_t kStopMachineType = 3;
}  // namespace

bool IsStopRequested(FrameMachine& machine) {
  FrameMachine& plc = machine;
  return plc.Input(plcbit::kAbortInput) || plc.Flag(plcbit::kAbortFlag) ||
         (gen::Int(gen::CNC_KEYBOARD) == kStopMachineType && plc.GetTemporary(PLC_U_PANEL_KEY) == kPanelKeyStop);
}

void LoadChannels(FrameMachine& machine, PegThing* returnTo, bool withSlot) {
  static const int32_t kNames[3] = {3395, 3393, 3394};  // "PLC Channel", "Channel 1 ISO", "Channel 2 ISO"
  // The screen may be closed while a box runs: the next boxes go back to none.
  PegPresentationManager::Watch back(returnTo);
  for (int32_t kind : {0, 1, 2}) {
    // Stays negative when the load fails without reporting a slot; that case gets text 370 and the
    // name alone, while a reported slot, 0 included, gets text 371.
    int32_t failed = -1;
    if (machine.LoadPlcPrograms(kind, &failed) == 1) {
      machine.SetPlcEnabled(kind, true);
      continue;
    }
    std::wstring name = PegTextThing::LookupString(kNames[kind]);
    name.resize(std::min<size_t>(name.size(), 300));
    std::wstring title = PegTextThing::LookupString(1123);
    if (failed < 0) {
      // The return screen is asked of the watch again for each box, since it may have closed
      // during an earlier one.
      g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), 370, back.Get(), name.c_str());
    } else if (withSlot) {
      wchar_t extra[301];
      std::swprintf(extra, 301, L"%ld %ls", static_cast<long>(failed), name.c_str());
      g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), 371, back.Get(), extra);
    } else {
      g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), 371, back.Get(), name.c_str());
    }
  }
}

}  // namespace plcreload
