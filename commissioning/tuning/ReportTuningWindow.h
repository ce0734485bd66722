// "Report tuning - Axis X": the gains in force beside those an autotuning calculated, and the
// values to write, which the operator may change. Soft key 1 or the confirm key writes them to
// the axis's AXIS parameters, applies the AXIS file and saves it; Esc writes nothing. Modal,
// opened by the autotuning settings screen after a run and from its "Modify|Pid|Gain" key. After
// a run a line below the table says how it ended; after a failed one it says why, and the values
// to write start as those in force. GUI thread.
//
// Uses: CommissioningAxes (the axis letter, the AXIS parameters and their file).
#pragma once

#include <cstdint>
#include <string>

#include "commissioning/screens/SetupDialog.h"
#include "platform/gui/gui.h"

struct AutotuneSettings;
class CommissioningAxes;
class EditField;

class ReportTuningWindow : public SetupDialog {
 public:
  static constexpr int32_t kRows = 8;

  ReportTuningWindow(int x, int y, AutotuneSettings* settings, CommissioningAxes& axes);

  static constexpr int kRunLineHeight = 30;  // below the table, for a record a run ended on

  void SetAxisTitle();
  void FillValues();
  void CopyCalculatedToEdits();
  bool ReadEdits();
  // False when the AXIS file could not be saved (the applied values stay in force).
  bool Update();
  // What a save wrote, row by row, for its box.
  std::wstring SavedText() const;
  void SetSoftKeys();
  PegPrompt* Previous(int32_t row) const { return m_Previous[row]; }
  PegPrompt* Calculated(int32_t row) const { return m_Calculated[row]; }
  EditField* Edit(int32_t row) const { return m_Edits[row]; }
  PegPrompt* RunLine() const { return m_RunLine; }

 private:
  bool IsConfirmKey(int32_t key) const override { return key == 650 || key == 658; }
  bool Confirm() override;
  void Shown() override { SetSoftKeys(); }
  EditField* FocusField(uint16_t id) override;

  CommissioningAxes& m_Axes;
  AutotuneSettings* m_Settings;
  EditField* m_Edits[kRows] = {};
  PegPrompt* m_Calculated[kRows] = {};
  PegPrompt* m_Previous[kRows] = {};
  PegPrompt* m_RunLine = nullptr;
  wchar_t m_PreviousText[kRows][301] = {};
  wchar_t m_CalculatedText[kRows][301] = {};
  wchar_t m_TitleText[301] = {};
  std::wstring m_RunText;
};
