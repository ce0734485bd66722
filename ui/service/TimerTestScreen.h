// "Timer Test": the PLC's ten timers in a list (index, remaining ms, running state) renewed on
// the frame's refresh; "Set" starts the selected timer with a time typed in, "Reset" stops it.
// The machine logic shares the timers, so both act on it at once. The list is filled when the
// screen is shown. GUI thread.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/frame/ScreenMachine.h"

class IoValueRow;
class PegVertList;

class TimerTestScreen : public TestScreenFrame<TimerTestScreen> {
  ScreenMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  TimerTestScreen(int x, int y, PegThing* owner, ScreenMachine& machine);

  void FillTimerList();
  void SetSelectedTimer();
  void ResetSelectedTimer();
  void StartTimer(int32_t index, int32_t ms);

  PegVertList* List() const { return m_List; }
  IoValueRow* Row(int i) const { return m_Rows[i]; }

 protected:
  void OnShow() override;
  void Refresh() override;
  bool OnKey(int32_t key) override;

 private:
  // The selected timer, -1 when no row is selected.
  int32_t SelectedTimer() const;

  PegVertList* m_List = nullptr;
  IoValueRow* m_Rows[10] = {};
};
