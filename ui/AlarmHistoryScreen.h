// The alarm and warning history screen: the history file's entries, newest first, in red (alarms)
// and yellow (warnings) rows, with views of all entries, of the alarms and of the warnings, the
// total of the rows shown and a text search that does not wrap. It reads the file once, when it
// is shown; Esc or the confirm key closes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/gui/gui.h"
#include "ui/widgets/ListScreen.h"
#include "ui/GeneralMachine.h"

class AlarmHistoryRow;

class AlarmHistoryScreen : public ListScreen {
  GeneralMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  AlarmHistoryScreen(int x, int y, PegThing* parent, GeneralMachine& machine);
  ~AlarmHistoryScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount; }
  // The opener's flag, cleared when the screen goes (the opener then builds a new one).
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }

  void ReadHistoryFile();
  // Filter 0 all entries, 1 alarms, 2 warnings.
  void FillList(int32_t filter);
  void AddEntry(const std::wstring& line, int32_t filter);
  void ShowAll();
  void ShowAlarms();
  void ShowWarnings();
  void Search();
  void SetTotal(int32_t count);

  // For the tests: what is shown.
  AlarmHistoryRow* GetRow(int32_t index) const;
  std::wstring GetTotalText() const;
  int32_t GetLastFound() const { return m_LastFound; }
  const char* GetSearchText() const { return m_SearchText; }

 private:
  void ChangeView(int32_t filter);

  static std::atomic<int32_t> s_InstanceCount;
  std::deque<std::wstring> m_Lines;
  PegPrompt* m_Total = nullptr;
  bool m_View[3] = {false, false, false};
  char m_SearchText[302] = {};
  int32_t m_LastFound = -1;
  PegThing* m_Parent;
  uint8_t* m_OpenFlag = nullptr;
  std::wstring m_TotalText = L"0";
};
