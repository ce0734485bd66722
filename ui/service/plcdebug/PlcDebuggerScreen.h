// "Debugger PLC": one listing of the active PLC files screen at a time in the source view, with
// breakpoints set and removed on its lines, the line where the program halted marked and kept in
// sight, single steps, run on and abort of the pass, the watch rows and a search. The halting
// itself is the channel's (its breakpoint list and debug state per slot); the screen writes those
// and reads back the executing flag, the debug state and the execution position on its 20 ms
// timer. Opened by the active PLC files screen, which keeps the listings alive under it. GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/plcdebug/PlcFileListing.h"
#include "ui/service/plcdebug/PlcSourceView.h"
#include "ui/service/ServicePlcMachine.h"

class FindDialog;
class PegVScroll;

class PlcDebuggerScreen : public TestScreenFrame<PlcDebuggerScreen> {
  ServicePlcMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr uint16_t kTimer = 29;
  static constexpr uint16_t kRedrawMessage = 0x4024;

  PlcDebuggerScreen(int x, int y, PegThing* parent, uint8_t* openFlag, std::vector<PlcFileListing>* listings, ServicePlcMachine& machine);
  ~PlcDebuggerScreen() override;
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  // Shows the listing of the program; its index, -1 when it is not listed.
  int32_t SelectProgram(int32_t slot, int32_t channel);

  PlcSourceView& View() { return *m_View; }
  PegPrompt* FileCounterField() const { return m_FileCounter; }
  PegPrompt* RunStatusField() const { return m_RunStatus; }
  PegPrompt* BreakpointCountField() const { return m_BreakpointCount; }
  PegPrompt* LineCounterField() const { return m_LineCounter; }
  PegPrompt* StopAtField() const { return m_StopAt; }
  PegPrompt* ProgramNameField() const { return m_ProgramName; }
  PegVScroll* ScrollBar() const { return m_ScrollBar; }
  int32_t GetFollowedFile() const { return m_FollowedFile; }
  int32_t GetFollowedLine() const { return m_FollowedLine; }
  // 1 halted, 2 running, 3 neither.
  int32_t GetRunStatus(const PlcFileRecord& record);

 protected:
  void OnShow() override;
  void OnTimer(uint16_t id) override;
  bool OnKey(int32_t key) override;

 private:
  // The program of the shown listing.
  struct Shown {
    PlcFileListing* listing;
    int32_t file, line, slot, channel;
  };
  bool GetShown(Shown* s);
  bool IsHalted(const Shown& s);
  // The shown program halted, the channel's execution standing in it.
  bool GetHaltedHere(Shown* s);
  // Execution position: its block and its slot (-1 for the SYS-PLC program).
  void ReadPosition(int32_t channel, int32_t* block, int32_t* slot);
  void MarkBreakpoints();
  void AddBreakpoint();
  void RemoveBreakpoint();
  void RemoveAllBreakpoints();
  void SingleStep();
  void RunContinuous();
  void AbortExecution();
  void Find();
  void SearchText(const Shown& s);
  void SwitchProgram(bool previous);
  void FollowStep();
  void WorkOutTarget(const Shown& s, int32_t* target, int32_t* targetLine, int32_t* block);
  void ClearFollowedMark();
  void UpdateStatus();
  void UpdateScrollBar();
  void RedrawView();
  PegPrompt* AddField(int left, int right, uint16_t id);
  void SetField(PegPrompt* field, const wchar_t* text);

  PegPrompt* m_FileCounter;
  PegPrompt* m_RunStatus;
  PegPrompt* m_BreakpointCount;
  PegPrompt* m_LineCounter;
  PegPrompt* m_StopAt;
  PegPrompt* m_ProgramName;
  PegVScroll* m_ScrollBar;
  std::unique_ptr<PlcSourceView> m_View;
  int32_t m_FollowDelay = 0;
  bool m_StepPending = false;
  bool m_RefreshRequest = false;
  bool m_RunRequest = false;
  bool m_Busy = false;
  bool m_FollowOwnProgramOnly = false;
  std::vector<PlcFileListing>* m_Listings;
  int32_t m_FollowedFile = -2, m_FollowedLine = -2, m_FollowedChannel = -2;
  char m_FindText[301] = {};
  int32_t m_FindLine = 0;
  FindDialog* m_FindDialog = nullptr;

  static inline int32_t s_LastToggleBit = 0;
  static inline int32_t s_LastStopLine = 1;
};
