// "M functions test": the PLC's five M-function records (index, value word, status bit 0) in a
// list renewed on the frame's refresh; "Function|Set" presets the selected record to a value typed
// in, "Function|Reset" clears it.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/frame/ScreenMachine.h"

class IoValueRow;
class PegVertList;

class MFunctionTestScreen : public TestScreenFrame<MFunctionTestScreen> {
  ScreenMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  MFunctionTestScreen(int x, int y, PegThing* owner, ScreenMachine& machine);
  void SetFunction();
  void ResetFunction();
  void PresetFunction(int32_t index, int32_t value);
  // The entered text as the record's value: leading digits in base 10, limited to 32 bits.

  PegVertList* List() const { return m_List; }
  IoValueRow* Row(int i) const { return m_Rows[i]; }

 protected:
  void OnShow() override;
  void Refresh() override;
  bool OnKey(int32_t key) override;

 private:
  void BuildList();
  PegVertList* m_List = nullptr;
  IoValueRow* m_Rows[5] = {};
};
