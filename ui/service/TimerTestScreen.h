// "Timer Test": the PLC's ten timers in a list (index, remaining ms, running state) renewed on
// the frame's refresh; "Set" starts the selected timer with a time typed in, "Reset" stops it.
// The machine logic shares the timers, so both act on it at once. The list is filled when the
// screen is shown. GUI thread.
#pragma once

#include "ui/service/PlcRecordList.h"

class TimerTestScreen : public PlcRecordScreen<TimerTestScreen> {
 public:
  TimerTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
  void FillTimerList() { Records().Fill(); }
  void SetSelectedTimer() { SetSelected(); }
  void ResetSelectedTimer() { ResetSelected(); }
  void StartTimer(int32_t index, int32_t ms) { Records().Preset(index, ms); }
};
