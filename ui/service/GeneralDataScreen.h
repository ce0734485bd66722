// "General Data": the running-time counters of the control, the machine power and the spindle,
// the cycle time and name of ISO 1's program, and the workpiece counts and spindle lock, which
// the confirm key saves into GENPAR.TXT. Modal; Esc in a field closes without saving. The three
// counters refresh every half second; the rest is read once when the window opens.
#pragma once

#include <string>

#include "platform/gui/gui.h"
#include "ui/service/ServiceSystemMachine.h"

class EditField;

class GeneralDataScreen : public PegDecoratedWindow {
  ServiceSystemMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  GeneralDataScreen(int x, int y, PegThing* owner, ServiceSystemMachine& machine);
  ~GeneralDataScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  // Seconds as hours (at least `hourDigits`, not limited to 24), minutes and seconds.
  static std::wstring FormatTime(int32_t seconds, int hourDigits);

  enum Value { CNC_ON, MACHINE_ON, SPINDLE_ON, CYCLE, PROGRAM, VALUES };
  const PEGCHAR* ValueText(Value v) const;
  // The entry fields by their ids: 7 total count, 6 current count, 5 spindle lock.
  EditField* Field(int id) const { return m_Fields[id - kFirstField]; }

  static constexpr uint16_t kTimer = 35;
  static constexpr int kFirstField = 5;

 private:
  void FillValues();
  void RefreshTimes();
  bool SaveValues();
  void SetValue(Value v, const std::wstring& text, bool draw);

  PegPrompt* m_Values[VALUES];
  EditField* m_Fields[3];
  PEGCHAR m_Text[VALUES][301];
  PEGCHAR m_FieldText[3][301];
};
