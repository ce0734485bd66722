// "Mechatrolink Test ": the MECHATROLINK network as the driver reports it, refreshed every 40 ms:
// the network type, the driver cycle's execution time, interval and interrupt delay with their
// maxima, the watchdog errors and command time-outs of every axis station, the master settings
// the stations were connected with, and a picture of data moving (or of the broken link while
// the network stands in a fault). "Start|Connect." connects every station again, "Stop|Connect."
// disconnects them. The status is copied whole under the scheduler lock, so no refresh shows a
// record half rewritten by the real-time cycle. GUI thread.
#pragma once

#include <cstdint>

#include "io/mlink/MLINK_Records.h"
#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceSystemMachine.h"

class PegPicture;
class PegPrompt;

class MlinkTestScreen : public TestScreenFrame<MlinkTestScreen> {
  ServiceSystemMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr uint16_t kTimer = 26;
  static constexpr int32_t kRows = 8;
  enum Timing { CYCLE, CYCLE_MAX, LATENCY, LATENCY_MAX, IRQ_DELAY, IRQ_DELAY_MAX, TIMINGS };

  MlinkTestScreen(int x, int y, PegThing* owner, ServiceSystemMachine& machine);

  PegPrompt* TypeField() const { return m_Type; }
  PegPrompt* TimingField(Timing t) const { return m_Timing[t]; }
  PegPrompt* AxisCell(int32_t row) const { return m_Axis[row]; }
  PegPrompt* WatchdogCell(int32_t row) const { return m_Watchdog[row]; }
  PegPrompt* TimeoutCell(int32_t row) const { return m_Timeout[row]; }
  PegPrompt* MasterValue(int32_t row) const { return m_MasterValue[row]; }
  PegPicture* Picture() const { return m_Picture; }

 protected:
  void OnShow() override;
  void Refresh() override;
  bool OnKey(int32_t key) override;

 private:
  void BuildTiming(int x, int y);
  void BuildStations(int x, int y);
  void BuildMaster(int x, int y);
  void CopyStatus();
  void FillFixedParts();
  void Animate();
  static void Show(PegPrompt* field, const wchar_t* text);

  PegPrompt* m_Type = nullptr;
  PegPrompt* m_Timing[TIMINGS] = {};
  PegPrompt* m_Axis[kRows] = {};
  PegPrompt* m_Watchdog[kRows] = {};
  PegPrompt* m_Timeout[kRows] = {};
  PegPrompt* m_MasterValue[6] = {};
  PegPicture* m_Picture = nullptr;
  int32_t m_Counter = 0;
  bool m_FaultPhase = false;
  bool m_TrafficPhase = false;
  MLINK_NetStatus m_Status;
};
