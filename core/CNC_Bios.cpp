// The "Bios" part: the kernel's event hooks and the supervision thread.
#include "core/CNC.h"
#include "core/OperatorDisplay.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoModule.h"

namespace {

unsigned BiosThreadEntry(void* arg) {
  unsigned result = static_cast<CNC*>(arg)->BiosThread();
  _endthreadex(result);
}

struct HookEntry {
  uint32_t code;
  krn::EventHook hook;
};

const HookEntry kHooks[] = {
    {krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook},
    {krn::EVENT_KEY_SCAN, &CNC::KeyboardScanHook},
    {krn::EVENT_KEY_CHAR, &CNC::KeyboardShiftHook},
    {krn::EVENT_STORAGE, &CNC::UsbDeviceHook},
};

}  // namespace

int32_t CNC::InitBios() {
  m_FirstCycle = 1;
  m_RemoteReceived[0] = m_RemoteReceived[1] = 0;
  m_RemoteExpected[0] = m_RemoteExpected[1] = 0;
  m_CycleEnable = 0;
  m_EmergencyFlag = 0;
  m_ParamsReset = 0;
  for (const HookEntry& h : kHooks)
    if (krn::SetEventHook(h.code, h.hook, this, 1) == 0) return 0;
  InitMachineTime();
  m_BiosStopRequest = 0;
  m_SupervisionEnable = 0;
  m_BiosThread = _beginthreadex(nullptr, 32768, BiosThreadEntry, this, 0, nullptr);
  if (m_BiosThread == 0) return 0;
  krn::KeepOnMachineCore(m_BiosThread);  // woken by the tick every few periods
  RegisterThread(m_BiosThread, "Bios");
  return 1;
}

void CNC::CloseBios() {
  m_BiosStopRequest = 1;
  if (m_BiosThread != 0 && EndStoppedThread(m_BiosThread, "Bios")) {
    m_BiosThread = 0;
    m_MachineTime.Finish();  // the "Bios" thread no longer updates it
  }
  for (int i = 3; i >= 0; --i) krn::SetEventHook(kHooks[i].code, kHooks[i].hook, this, 0);
}

int CNC::RealTimeTickHook(void* record, void* context) {
  static_cast<CNC*>(context)->OnRealTimeTick(*static_cast<krn::TickEvent*>(record));
  return 1;
}

int CNC::MLinkCycleHook(void* /*record*/, void* context) {
  static_cast<CNC*>(context)->RealTimeCycle();
  return 1;
}

int CNC::UsbDeviceHook(void* record, void* context) {
  CNC* cnc = static_cast<CNC*>(context);
  uint32_t type = static_cast<krn::StorageEvent*>(record)->type;
  cnc->m_UsbInserted = type == 1;
  cnc->m_UsbRemoved = type == 2;
  return 1;
}

int32_t CNC::IsUsbKeyInserted() {
  if (m_PlcModule.GetFlagBit(24, 4)) return 0;
  return m_UsbInserted;
}

// One event per turn; while events wait the next turn comes at once, otherwise after a few
// ticks: the alarms, the machine time and the LED bar need no more, and the thread idles.
uint32_t CNC::BiosThread() {
  constexpr uint32_t kTurnTicks = 10;
  while (!m_BiosStopRequest) {
    int32_t code = 0;
    if (m_SupervisionEnable == 1) {
      SuperviseMachine();
      m_MachineTime.Update();
      m_LedBar.Update();
      code = m_PlcModule.PopEvent();
      DispatchBiosEvent(code);
    }
    if (code == 0) krn::WaitForTicks(kTurnTicks);
  }
  return 0;
}

void CNC::DispatchBiosEvent(int32_t code) {
  if (code == 0) return;
  if (code == 10011 || code == 10012) {
    m_IsoModule.Channel(1).PostEvent(code);
  } else if (code == 612 || (code >= 10013 && code <= 10023)) {
    m_IsoModule.Channel(m_IsoModule.GetCurrentChannel()).PostEvent(code);
  } else if (code == 613) {
    GetOperatorDisplay().PostKey(613, 0);
    GetOperatorDisplay().SaveScreenshot();
  } else if (code == 10000) {
    GetOperatorDisplay().PostKey(9, 16);
  } else if (code >= 10031 && code <= 10038) {
    GetOperatorDisplay().PostKey(code - 9381, 16);
  } else {
    GetOperatorDisplay().PostKey(code, 0);
  }
}
