// "Set Data": the I/O analyser's ten signals (nine rows and the trigger with its level), whether
// the trigger starts or ends the reading, and the pre- or post-trigger time. Modal; the record is
// written only on the confirm key, Esc in any field or button leaves it as it was. Typed values
// are read leniently and never refused: what is not a channel turns it off. GUI thread.
#pragma once

#include <cstdint>

#include "commissioning/oscilloscope/ScopeRecord.h"
#include "commissioning/screens/SetupDialog.h"
#include "platform/gui/gui.h"

class EditField;
class RadioButtonItem;

class IoAnalyzerSetupDialog : public SetupDialog {
 public:
  IoAnalyzerSetupDialog(int x, int y, IoAnalyzerSetup* setup);

  void LoadFields();
  void StoreFields();
  EditField* RefusedField();
  // Rows 1-9 and the trigger (row 0 here).
  EditField* IdField(int32_t row) const { return m_Id[row]; }
  EditField* NumberField(int32_t row) const { return m_Number[row]; }
  EditField* StatusField() const { return m_Status; }
  EditField* PrePostField() const { return m_PrePost; }
  RadioButtonItem* StartReading() const { return m_Start; }
  RadioButtonItem* StopReading() const { return m_Stop; }

 private:
  void LoadChannel(int32_t row, const IoAnalyzerChannel& c);
  void StoreChannel(int32_t row, IoAnalyzerChannel& c);
  IoAnalyzerChannel& Entry(int32_t row) { return row == 0 ? m_Setup->trigger : m_Setup->channels[row - 1]; }
  bool Confirm() override;
  EditField* FocusField(uint16_t id) override;

  IoAnalyzerSetup* m_Setup;
  EditField* m_Id[10] = {};
  EditField* m_Number[10] = {};
  EditField* m_Status = nullptr;
  EditField* m_PrePost = nullptr;
  RadioButtonItem* m_Start = nullptr;
  RadioButtonItem* m_Stop = nullptr;
};
