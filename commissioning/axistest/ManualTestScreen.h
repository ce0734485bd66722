// The "Manual Test" screen: all eight axes in a table (position, following error and its extremes,
// the two run flags), and on the selected axis single moves, an endless back-and-forth loop with
// a dwell at each end, jog moves while a jog request of the I/O image is on, and the zero-point
// search. Everything runs on the GUI thread, advanced by the screen's 20 ms timer.
//
// Uses: CommissioningControl (the emergency), CommissioningAxes (positions, errors, moves, homing,
// the soft potentiometer, limits), CommissioningPlc (the jog requests, the homed flag), and for
// the circle test it opens CommissioningTrace too.
#pragma once

#include <cstdint>
#include <string>

#include "ui/frame/LeastScreen.h"

class CommissioningAxes;
class CommissioningControl;
class CommissioningPlc;
class CommissioningTrace;

// The circle test's axes, diameter, speed and acceleration, kept by the screen for the settings.
struct TestCircleSettings {
  int32_t firstAxis = 0;
  int32_t secondAxis = 0;
  double diameter = 0.0;
  double speed = 0.0;
  double acceleration = 0.0;
};

class ManualTestScreen : public LeastScreen<ManualTestScreen> {
 public:
  ManualTestScreen(int x, int y, PegThing* parent, CommissioningControl& control, CommissioningAxes& axes,
                   CommissioningPlc& plc, CommissioningTrace& trace);
  ~ManualTestScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  // The test settings, as the settings dialog writes them.
  void SetSettings(double distance, double speed, int32_t acceleration, int32_t dwell);
  void FormatSettings();
  void ShowSettings();

  void Refresh();
  void HighlightSelectedAxis();
  void ReadAxisValues();
  void ShowAxisPositions();
  void ShowFollowingErrors();
  void UpdateMinErrors();
  void UpdateMaxErrors();
  void ShowRunFlags();
  void ShowQueueRunFlags();
  void ShowOverride();
  void ResetErrors(int32_t axis);
  // "Settings|Data": the test settings and the circle test in their dialog.
  void OpenSettingsDialog();
  void MovePositive(int32_t axis);
  void MoveNegative(int32_t axis);
  void StartMove(int32_t axis, int32_t direction);
  bool PathKeepsToLimits(double below, double above);
  bool IsAnyAxisMoving();
  void ShowStateLabel(int32_t axis);
  void HideStateLabels();
  void LoopStep();
  void StartZeroPointSearch(int32_t axis);
  void AbortZeroPointSearch(int32_t axis);
  void UpdateZeroPointSearch(int32_t axis);
  void JogPlusStep();
  void JogMinusStep();
  static int32_t GetParamListTitle(int32_t axis) { return axis >= 0 && axis <= 7 ? 3377 + axis : 651; }

  // What the screen shows and holds, for the keys' callers and the tests.
  PegPrompt* Prompt(uint16_t id) const { return id < kWidgets ? m_Widgets[id] : nullptr; }
  PegPrompt* StateLabel(int32_t axis) const { return m_StateLabels[axis]; }
  int32_t GetSelectedAxis() const { return m_SelectedAxis; }
  bool IsLoopActive() const { return m_LoopActive != 0; }
  bool IsSearchActive() const { return m_SearchActive != 0; }
  uint8_t IsParamListOpen() const { return s_ParamListOpen; }
  TestCircleSettings& CircleTest() { return m_CircleTest; }

 private:
  void AxisKey(int32_t key);
  static constexpr uint16_t kWidgets = 82;
  static constexpr uint16_t kTimer = 17;

  void SetText(uint16_t id, const std::wstring& text);
  void SetLabelText(PegPrompt* label, const wchar_t* text);
  void StopLoop();
  void OpenParamList();
  bool JogStep(bool request, uint8_t& active, double target);

  PegPrompt* m_Widgets[kWidgets] = {};
  PegPrompt* m_StateLabels[8] = {};
  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningPlc& m_Plc;
  CommissioningTrace& m_Trace;
  PegThing* m_Parent;
  PegThing* m_ParamList = nullptr;
  // Cleared by the parameter list when it goes, which may be after this screen: not a member.
  static inline uint8_t s_ParamListOpen = 0;
  double m_AxisPositions[8] = {};
  double m_FollowingErrors[8] = {};
  double m_MinErrors[8] = {};
  double m_MaxErrors[8] = {};
  double m_MoveDistance = 0.0;
  double m_MoveSpeed = 100.0;
  int32_t m_MoveAcceleration = 0;
  int32_t m_DwellTime = 0;
  int32_t m_DwellCounter = 0;
  int32_t m_SelectedAxis = 0;
  TestCircleSettings m_CircleTest;
  std::wstring m_SettingTexts[4];
  uint8_t m_LoopPositive = 0;
  uint8_t m_LoopActive = 0;
  uint8_t m_SearchActive = 0;
  uint8_t m_JogPlusActive = 0;
  uint8_t m_JogMinusActive = 0;
};
