// "PLC Test": for the PLC channel and the ISO channels 1 and 2, whether PLC execution is on, the
// PLC period, the toggle bit that flips at every scan, and the last and largest scan time and
// scan-to-scan interval, refreshed every 20 ms; RUN and STOP per channel and for all three, the
// reload of every PLC program after the "PLC Compilation" wait, the reset of the maxima, the file
// manager on C:\PLC and the active PLC files screen of the debugger. GUI thread.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServicePlcMachine.h"

class PegPrompt;

class PlcTestScreen : public TestScreenFrame<PlcTestScreen> {
  ServicePlcMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr uint16_t kTimer = 23;
  static constexpr uint16_t kCompileDone = 16428;  // data word 1 completed, 0 interrupted
  enum Value { RUN_STATE, PERIOD, TOGGLE, EXEC_TIME, EXEC_MAX, LATENCY, LATENCY_MAX, VALUES };

  PlcTestScreen(int x, int y, PegThing* owner, ServicePlcMachine& machine);
  ~PlcTestScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  PegPrompt* ValueField(int32_t channel, Value v) const { return m_Values[channel][v]; }
  bool IsCompileWaitActive() const { return m_CompileWaitActive != 0; }
  static double GetCompileProgress() { return s_CompileProgress; }
  PegThing* GetPlcFilesScreen() const { return m_PlcFilesOpen ? m_PlcFilesScreen : nullptr; }
  PegThing* GetFileManager() const { return m_FileManagerOpen ? m_FileManager : nullptr; }
  // The click signal of a channel's RUN (or STOP) button.
  static uint16_t ButtonSignal(int32_t channel, bool run);

 protected:
  void OnShow() override;
  void OnTimer(uint16_t id) override;
  bool OnKey(int32_t key) override;

 private:
  void BuildGroup(int32_t channel, int top);
  void RefreshGroup(int32_t channel);
  void SetValue(int32_t channel, Value v, const wchar_t* text);
  void StartCompileWait();
  void StepCompileWait();
  void EndCompileWait(int32_t completed);
  void CompileAndRunAll();
  void SetAllPlc(bool on);
  void OpenFileManager();
  void OpenPlcFiles();

  PegPrompt* m_Values[3][VALUES] = {};
  PegThing* m_PlcFilesScreen = nullptr;
  PegThing* m_FileManager = nullptr;
  uint8_t m_FileManagerOpen = 0;
  uint8_t m_CompileWaitActive = 0;
  uint8_t m_PlcFilesOpen = 0;
  static inline double s_CompileProgress = 0.0;
};
