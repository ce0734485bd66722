// "List of active PLC files", the way into the PLC debugger: every PLC program loaded in the
// channels 0, 1 and 2 (each channel's SYS-PLC program, then its M-function macros by slot) with
// its breakpoint count and run state, refreshed every 40 ms. Right after its first show it
// builds, once, the annotated listings that the debugger works on (the operands of each line
// found by compiling it on the graphic channel); it owns them and stays open beneath the
// debugger, ignoring Esc while that is open. GUI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/plcdebug/PlcFileListing.h"
#include "ui/service/plcdebug/PlcFileRecord.h"
#include "ui/service/ServicePlcMachine.h"

class PegVertList;
class PlcDebugLineRow;
class PlcDebuggerScreen;

class PlcFilesScreen : public TestScreenFrame<PlcFilesScreen> {
  ServicePlcMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr uint16_t kTimer = 28;
  static constexpr uint16_t kBuildMessage = 0x4024;

  PlcFilesScreen(int x, int y, PegThing* parent, uint8_t* openFlag, ServicePlcMachine& machine);
  ~PlcFilesScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  PegVertList* FileList() const { return m_FileList; }
  const std::vector<PlcFileRecord>& Records() const { return m_Records; }
  std::vector<PlcFileListing>& Listings() { return m_Listings; }
  bool IsListBuilt() const { return m_ListBuilt; }
  PlcDebuggerScreen* Debugger() const { return m_DebuggerOpen ? m_Debugger : nullptr; }
  // -1 nothing, 0 running, else the channel's debug state.
  int32_t GetRunState(const PlcFileRecord& record);

 protected:
  void OnShow() override;
  void Refresh() override;
  bool OnKey(int32_t key) override;

 private:
  void BuildList();
  void BuildListings();
  void RemoveAllBreakpoints();
  void OpenDebugger();

  PegVertList* m_FileList;
  PlcDebugLineRow* m_LastRow = nullptr;
  PlcDebuggerScreen* m_Debugger = nullptr;
  std::vector<PlcFileRecord> m_Records;
  std::vector<PlcFileListing> m_Listings;
  int32_t m_LastToggleBit[3] = {};
  int32_t m_RowCount = 0;
  bool m_ListBuilt = false;
  PegThing* m_Parent;
  uint8_t m_DebuggerOpen = 0;
};
