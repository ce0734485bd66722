// "M functions test": the PLC's five M-function records (index, value word, status bit 0) in a
// list renewed on the frame's refresh; "Function|Set" presets the selected record to a value typed
// in, "Function|Reset" clears it.
#pragma once

#include "ui/service/PlcRecordList.h"

class MFunctionTestScreen : public PlcRecordScreen<MFunctionTestScreen> {
 public:
  MFunctionTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
  // The rows created and filled, as the show message does.
  void BuildList() { Records().Fill(); }
  void SetFunction() { SetSelected(); }
  void ResetFunction() { ResetSelected(); }
  void PresetFunction(int32_t index, int32_t value) { Records().Preset(index, value); }
};
