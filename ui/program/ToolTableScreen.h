// The tool table: the 250 tools of the table in two-line rows (number, description, position N,
// length, radius, speed, feed, status letters), in tool order or by position. The screen edits
// a working copy and remembers the tools it touched; the live records and their files change only
// when the operator saves, and only while the live table is as it was when the screen opened
// (the channels change tool records while programs run). The row of ISO channel 1's active tool
// is marked, every 100 ms. The main menu keeps one instance. GUI thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ToolRecord.h"
#include "platform/gui/gui.h"
#include "ui/widgets/ListScreen.h"
#include "ui/program/ProgramMachine.h"

class ToolTableRow;

class ToolTableScreen : public ListScreen {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  ToolTableScreen(int x, int y, PegThing* parent, ProgramMachine& machine);
  ~ToolTableScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }

  // For the tests: what is shown and held.
  ToolTableRow* GetRow(int32_t tool) const { return tool >= 0 && tool < TOOL_RECORDS ? m_Rows[tool] : nullptr; }
  // The tool (0-249) of list index `index`, -1 for none.
  int32_t ToolAt(int32_t index) const;
  int32_t GetMarkedTool() const { return m_MarkedTool; }
  const ToolRecord& GetWorkingCopy(int32_t tool) const { return m_Work[tool]; }
  bool IsModified() const { return m_Modified != 0; }

 private:
  void Fill();
  void Rebuild();
  ToolTableRow* MakeRow(int32_t tool);
  void MarkActiveTool();
  void OpenEditor();
  void ConfirmReset(int32_t text, void (ToolTableScreen::*reset)());
  void OrderBy(bool tool);
  void ResetPositions();
  void ResetLengths();
  void ResetRadii();
  void ResetAll();
  void AskAndPost(uint16_t type, int32_t title, int32_t question);
  bool CanSave();
  void SaveChangedTools();
  bool SaveIfAllowed();
  void Search();

  static std::atomic<int32_t> s_InstanceCount;
  ToolTableRow* m_Rows[TOOL_RECORDS] = {};
  int32_t m_MarkedTool = -1;
  PegThing* m_Parent;
  uint8_t* m_OpenFlag = nullptr;
  uint8_t m_Modified = 0;
  bool m_Closing = false;
  uint8_t m_Changed[TOOL_RECORDS] = {};
  int32_t m_SelectedIndex = 0;
  bool m_OrderByTool = true;
  ToolRecord m_Work[TOOL_RECORDS];
  ToolRecord m_Snapshot[TOOL_RECORDS];
};
