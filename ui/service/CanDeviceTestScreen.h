// "Device CAN test": the six entries of the CAN module's node table, one row each (bus, node
// number, versions, data type, telegram counts, the transfer times and their maxima), and below
// them each bus's speed and device time-out from the CAN parameters with the maximum receive
// time-out the PLC holds for it. "Reset Max|Time" clears the maxima; otherwise it only reads.
// The rows are built when the screen is shown. GUI thread.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class CanStationRow;
class PegVertList;

class CanDeviceTestScreen : public TestScreenFrame<CanDeviceTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  CanDeviceTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);

  void BuildStationRows();
  void RefreshBusValues();
  void ResetMaxTimes();

  PegVertList* List() const { return m_List; }
  CanStationRow* Row(int record) const { return m_Rows[record]; }
  // Bus 0 (CAN 1) or 1 (CAN 2); value 0 speed, 1 device time-out, 2 maximum receive time-out.
  PegPrompt* BusCell(int bus, int value) const { return m_BusCell[bus][value]; }

 protected:
  void OnShow() override;
  void Refresh() override;
  bool OnKey(int32_t key) override;

 private:
  void ShowRows(bool suffix);

  PegVertList* m_List = nullptr;
  CanStationRow* m_Rows[6] = {};
  PegPrompt* m_BusCell[2][3] = {};
  // The texts the bus block's value cells show (in place).
  wchar_t m_BusText[2][3][20] = {};
};
