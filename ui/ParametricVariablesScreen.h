// The "Parametric Variables" screen: the channel variables #first..#end-1 of one channel (0 PLC,
// 1 ISO 1, 2 ISO 2, 3 graphic), one row per variable, every row rewritten every 40 ms; soft keys 2
// to 5 choose the channel, soft key 1 or Enter edits the selected variable through the text entry
// dialog. The main menu opens one at a time, with #10..#99 or #0..#499. GUI thread; the values
// are read and written through the channel's accessors while the channel threads run.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/gui/gui.h"
#include "ui/VariableListScreen.h"
#include "ui/GeneralMachine.h"

class ParametricVariablesScreen : public VariableListScreen {
  GeneralMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  ParametricVariablesScreen(int x, int y, PegThing* parent, int32_t first, int32_t end, GeneralMachine& machine);
  ~ParametricVariablesScreen() override;

  // The opener's flag byte; the destructor writes 0 through it.
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }
  static int32_t GetInstanceCount() { return s_InstanceCount; }

  // The text a value cell shows: "%f", or an exponent form when "%f" does not fit its cell.
  static std::wstring FormatValue(double value);

  // For the tests and the benchmark.
  int32_t GetChannel() const { return m_Channel; }
  const PEGCHAR* GetChannelText() const { return m_ChannelText; }

  static constexpr uint16_t kTimerId = 20;

 private:
  std::wstring ValueText(int32_t index) const override;
  void PrepareValueText(int32_t index, char* out, size_t size) const override;
  void StoreValue(int32_t index, double value) override;
  // Soft keys 2 to 5 choose the channel.
  bool ScreenKey(int32_t key) override;
  void RebuildList();
  void ShowChannel();
  void SelectChannel(int32_t channel);
  double ReadVariable(int32_t n) const;

  PegPrompt* m_ValueHeader = nullptr;
  PegPrompt* m_ChannelNumber = nullptr;
  PegPrompt* m_PHeader = nullptr;
  PegPrompt* m_ChannelLabel = nullptr;
  PEGCHAR m_PText[301] = L"P";
  PEGCHAR m_ChannelText[301] = {};
  uint8_t* m_OpenFlag = nullptr;
  int32_t m_First;
  int32_t m_End;
  int32_t m_Channel = 0;

  static std::atomic<int32_t> s_InstanceCount;
};
