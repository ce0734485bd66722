// The "Temporary [U]" screen: the PLC's 400 temporary words U0..U399, one row per word, every row
// rewritten every 40 ms; soft key 1 or Enter edits the selected word through the text entry
// dialog, which takes any signed 32-bit value. One instance at a time, opened by the main menu.
// GUI thread; the words are read and written through the PLC's accessors while the PLC runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "platform/gui/gui.h"

class VariableRow;
class TextEntryDialog;

class TemporaryVariablesScreen : public PegWindow {
 public:
  TemporaryVariablesScreen(int x, int y, PegThing* parent);
  ~TemporaryVariablesScreen() override;

  SIGNED Message(const PegMessage& mesg) override;
  static int32_t GetInstanceCount() { return s_InstanceCount; }

  // For the tests and the benchmark.
  int32_t GetRowCount() const { return static_cast<int32_t>(m_Rows.size()); }
  VariableRow* GetRow(int32_t index) const;
  int32_t GetSelectedIndex() const;
  PegVertList* GetList() const { return m_List; }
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
  PegVertList* m_List = nullptr;
  TextEntryDialog* m_Dialog = nullptr;
  std::deque<VariableRow*> m_Rows;
  std::deque<VariableRow*>::iterator m_Cursor;
  VariableRow* m_NewRow = nullptr;
  PegThing* m_Parent;
  char m_ValueText[304] = {};

  static std::atomic<int32_t> s_InstanceCount;
};
