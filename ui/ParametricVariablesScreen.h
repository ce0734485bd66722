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
#include "ui/widgets/ListScreen.h"
#include "ui/frame/ScreenMachine.h"

class VariableRow;
class TextEntryDialog;

class ParametricVariablesScreen : public ListScreen {
  ScreenMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  ParametricVariablesScreen(int x, int y, PegThing* parent, int32_t first, int32_t end, ScreenMachine& machine);
  ~ParametricVariablesScreen() override;

  SIGNED Message(const PegMessage& mesg) override;
  // The opener's flag byte; the destructor writes 0 through it.
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }
  static int32_t GetInstanceCount() { return s_InstanceCount; }

  // The text a value cell shows: "%f", or an exponent form when "%f" does not fit its cell.
  static std::wstring FormatValue(double value);

  // For the tests and the benchmark.
  int32_t GetChannel() const { return m_Channel; }
  VariableRow* GetRow(int32_t index) const;
  const PEGCHAR* GetChannelText() const { return m_ChannelText; }
  void RefreshValues();

  static constexpr uint16_t kTimerId = 20;

 private:
  void FillList();
  // False (nothing to edit) when no row is selected.
  bool PrepareValueText();
  void EditSelected();
  void ApplyValue();
  void RebuildList();
  void ShowChannel();
  void SelectChannel(int32_t channel);
  double ReadVariable(int32_t n) const;

  PegPrompt* m_ValueHeader = nullptr;
  PegPrompt* m_ChannelNumber = nullptr;
  PegPrompt* m_PHeader = nullptr;
  PegPrompt* m_ChannelLabel = nullptr;
  TextEntryDialog* m_Dialog = nullptr;
  VariableRow* m_NewRow = nullptr;
  PEGCHAR m_PText[301] = L"P";
  PEGCHAR m_ChannelText[301] = {};
  uint8_t* m_OpenFlag = nullptr;
  int32_t m_First;
  int32_t m_End;
  int32_t m_Channel = 0;
  PegThing* m_Parent;
  char m_ValueText[304] = {};

  static std::atomic<int32_t> s_InstanceCount;
};
