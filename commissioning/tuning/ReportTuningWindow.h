// "Report tuning - Axis X": the gains in force beside those an autotuning calculated, and the
// values to write, which the operator may change. Soft key 1 or the confirm key writes them to
// the axis's AXIS parameters, applies the AXIS file and saves it; Esc writes nothing. Modal,
// opened by the autotuning settings screen after a successful run and from its "Modify|Pid|Gain"
// key. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

struct AutotuneSettings;
class EditField;

class ReportTuningWindow : public PegDecoratedWindow {
 public:
  static constexpr int32_t kRows = 8;

  ReportTuningWindow(int x, int y, AutotuneSettings* settings);
  SIGNED Message(const PegMessage& mesg) override;

  void SetAxisTitle();
  void FillValues();
  void CopyCalculatedToEdits();
  bool ReadEdits();
  // False when the AXIS file could not be saved (the applied values stay in force).
  bool Update();
  void SetSoftKeys();
  PegPrompt* Previous(int32_t row) const { return m_Previous[row]; }
  PegPrompt* Calculated(int32_t row) const { return m_Calculated[row]; }
  EditField* Edit(int32_t row) const { return m_Edits[row]; }

 private:
  int32_t RowOfEdit(uint16_t id) const;

  AutotuneSettings* m_Settings;
  EditField* m_Edits[kRows] = {};
  PegPrompt* m_Calculated[kRows] = {};
  PegPrompt* m_Previous[kRows] = {};
  wchar_t m_PreviousText[kRows][301] = {};
  wchar_t m_CalculatedText[kRows][301] = {};
  wchar_t m_TitleText[301] = {};
};
