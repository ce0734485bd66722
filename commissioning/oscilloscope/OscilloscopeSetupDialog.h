// "Setup Oscilloscope": which of the ten traces the oscilloscope draws and the factor of each,
// with the legend of their colours. Modal; the record is written only on the confirm key, Esc
// leaves it as it was. Below and above the Technician level the interpolator row is locked.
// GUI thread.
#pragma once

#include <cstdint>

#include "commissioning/oscilloscope/OscilloscopeSettings.h"
#include "commissioning/screens/SetupDialog.h"
#include "platform/gui/gui.h"

class EditField;

class OscilloscopeSetupDialog : public SetupDialog {
 public:
  static constexpr uint16_t kDrawLegend = 0x4024;

  OscilloscopeSetupDialog(int x, int y, OscilloscopeSettings* settings);
  SIGNED Message(const PegMessage& mesg) override;

  void LoadFields();
  void StoreFields();
  bool ScalesAreNumbers();
  void DrawLegend();
  // Lenient: leading blanks, the longest number the text starts with, 0.0 without one.
  static double ParseScale(const PEGCHAR* text);
  PegCheckBox* Trace(int32_t k) const { return m_Checks[k]; }
  EditField* Scale(int32_t k) const { return m_Scales[k]; }

 private:
  bool Confirm() override;
  void Shown() override;
  EditField* FocusField(uint16_t id) override;
  void FormatScale(double value);

  OscilloscopeSettings* m_Settings;
  PegCheckBox* m_Checks[OSCILLOSCOPE_TRACES] = {};
  EditField* m_Scales[OSCILLOSCOPE_TRACES] = {};
  wchar_t m_Text[301] = {};
};
