// The two-number dialog of the manual screen: a preset move (value and speed, title "Preset G90"
// or "Preset G91" and the axis) or a tool corrector (radius and offset). It shows the caller's two
// doubles and writes the typed values back only on the confirm key (1002); Esc in a field leaves
// them (1003). The confirm key is refused, named, while a field is empty or holds anything but one
// number in its range: the preset's value within the axis's travel, its speed not negative.
// GUI thread; run with Execute.
#pragma once

#include <string>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegWindow.h"
#include "ui/widgets/NumberEntry.h"

class EditField;

class PresetDialog : public PegDecoratedWindow {
 public:
  // What a preset value may be when its axis has no travel limit.
  static constexpr double kNoLimit = 99999999.0;
  // Preset form: fields "%0.5f", title text 1076 followed by the suffix (" G90 X"); the value
  // from `min` to `max` (the axis's travel, as the field shows it).
  PresetDialog(int x, int y, double* value, double* speed, const wchar_t* titleSuffix, double min = -kNoLimit,
               double max = kNoLimit);
  // Corrector form: fields "%0.6f", title "<title> <number>".
  PresetDialog(int x, int y, double* first, double* second, int number, const wchar_t* title,
               const wchar_t* upperLabel, const wchar_t* lowerLabel);

  SIGNED Message(const PegMessage& mesg) override;
  const std::wstring& GetTitleText() const { return m_TitleText; }

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  void Build(int x, int y, const wchar_t* upperLabel, const wchar_t* lowerLabel, const char* format);
  bool StoreValues();
  bool ReadField(EditField* field, const NumberField& rule, double* value);

  EditField* m_UpperField = nullptr;
  EditField* m_LowerField = nullptr;
  PegPrompt* m_UpperLabel = nullptr;
  PegPrompt* m_LowerLabel = nullptr;
  double* m_First;
  double* m_Second;
  bool m_SpeedForm = false;  // the second value is a speed: never negative
  NumberField m_ValueRule;   // the preset value within the axis's travel
  std::wstring m_UpperText;
  std::wstring m_LowerText;
  std::wstring m_TitleText;
};
