// The "Temporary [U]" screen: the PLC's 400 temporary words U0..U399, one row per word, every row
// rewritten every 40 ms; soft key 1 or Enter edits the selected word through the text entry
// dialog, which takes any signed 32-bit value. One instance at a time, opened by the main menu.
// GUI thread; the words are read and written through the PLC's accessors while the PLC runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gui/gui.h"
#include "ui/VariableListScreen.h"
#include "ui/GeneralMachine.h"

class TemporaryVariablesScreen : public VariableListScreen {
  GeneralMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  TemporaryVariablesScreen(int x, int y, PegThing* parent, GeneralMachine& machine);
  ~TemporaryVariablesScreen() override;

  static int32_t GetInstanceCount() { return s_InstanceCount; }

  static constexpr int32_t kWordCount = 400;
  static constexpr uint16_t kTimerId = 12;

 private:
  std::wstring ValueText(int32_t index) const override;
  void PrepareValueText(int32_t index, char* out, size_t size) const override;
  // The typed number toward zero.
  void StoreValue(int32_t index, double value) override;

  PegPrompt* m_Title = nullptr;
  PegPrompt* m_ValueHeader = nullptr;
  PegPrompt* m_NumberHeader = nullptr;

  static std::atomic<int32_t> s_InstanceCount;
};
