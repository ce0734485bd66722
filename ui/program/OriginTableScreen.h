// The origin table: 250 origins with one value per axis (ORIGIN) and one offset per axis
// (ORIGIN OFFSET), edited on a working copy taken when the screen is first shown and written back
// to the parameter store only when the operator saves. It writes the ORIGIN values to numbered
// origin-table files C:\ISO\TABORG\TAB-ORGnn.TXT (2000 lines "O<origin>-<letter> = <value>")
// and reads them back by line position, copies and clears origins, and edits the axes' G28 and
// G29 positions. The main menu keeps one instance. GUI thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/widgets/ListScreen.h"
#include "ui/program/ProgramMachine.h"

class OriginTableRow;

class OriginTableScreen : public ListScreen {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr int32_t kOrigins = 250;
  static constexpr int32_t kAxes = 8;

  OriginTableScreen(int x, int y, PegThing* parent, ProgramMachine& machine);
  ~OriginTableScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  // The opener's flag, cleared when the screen goes.
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }

  // For the tests: what the screen holds and shows.
  OriginTableRow* GetRow(int32_t origin) const;
  double GetOrigin(int32_t origin, int32_t axis) const { return m_Origins[origin][axis]; }
  double GetOffset(int32_t origin, int32_t axis) const { return m_Offsets[origin][axis]; }
  bool IsModified() const { return m_Modified; }

 private:
  void Load();
  void BuildRows();
  void RefreshRow(int32_t origin);
  void RefreshRows();
  bool Save();
  bool Ask(int32_t title, int32_t question);
  void Box(int32_t text);
  // The table number typed by the operator, 0 when cancelled; a number outside 1-99 is reported.
  int32_t AskTableNumber(int32_t title);
  void EditSelected();
  void ClearTable();
  void CopySelected();
  void WriteTableFile();
  void ReadTableFile();
  void EditReferencePoint(int32_t number, int32_t title);
  void Leave();

  static std::atomic<int32_t> s_InstanceCount;
  PegPrompt* m_TitlePrompt;
  PegPrompt* m_NumberPrompt;
  PegThing* m_Parent;
  OriginTableRow* m_Rows[kOrigins] = {};
  bool m_Modified = false;
  bool m_Built = false;
  uint8_t* m_OpenFlag = nullptr;
  double m_Origins[kOrigins][kAxes] = {};
  double m_Offsets[kOrigins][kAxes] = {};
};
