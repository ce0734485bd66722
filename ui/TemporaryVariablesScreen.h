// The "Temporary [U]" screen: the PLC's 400 temporary words U0..U399, one row per word, every row
// rewritten every 40 ms; soft key 1 or Enter edits the selected word through the text entry
// dialog, which takes any signed 32-bit value. One instance at a time, opened by the main menu.
// GUI thread; the words are read and written through the PLC's accessors while the PLC runs.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/widgets/ListScreen.h"
#include "ui/frame/ScreenMachine.h"

class VariableRow;
class TextEntryDialog;

class TemporaryVariablesScreen : public ListScreen {
  ScreenMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  TemporaryVariablesScreen(int x, int y, PegThing* parent, ScreenMachine& machine);
  ~TemporaryVariablesScreen() override;

  SIGNED Message(const PegMessage& mesg) override;
  static int32_t GetInstanceCount() { return s_InstanceCount; }

  // For the tests and the benchmark.
  VariableRow* GetRow(int32_t index) const;
  void RefreshValues();

  static constexpr int32_t kWordCount = 400;
  static constexpr uint16_t kTimerId = 12;

 private:
  void FillList();
  // False (nothing to edit) when no row is selected.
  bool PrepareValueText();
  void EditSelected();
  void ApplyValue();

  PegPrompt* m_Title = nullptr;
  PegPrompt* m_ValueHeader = nullptr;
  PegPrompt* m_NumberHeader = nullptr;
  TextEntryDialog* m_Dialog = nullptr;
  VariableRow* m_NewRow = nullptr;
  PegThing* m_Parent;
  char m_ValueText[304] = {};

  static std::atomic<int32_t> s_InstanceCount;
};
