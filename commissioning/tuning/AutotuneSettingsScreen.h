// "Autotuning": the settings of an automatic tuning of one axis (the axis, its drive-enable and
// brake outputs, how far, fast and hard the test moves go, the following-error alarm, the
// starting KV, the phases and the target errors), checked before the tuning screen is opened on
// them; soft key 1 runs the drive loop calibration alone, soft key 3 shows the axis's gains in
// force in the "Report tuning" window. Wrong values turn their caption red and start nothing.
// At most one exists (its opener reads the instance count); it cannot close while its tuning
// screen, which uses its record, exists. GUI thread.
//
// Uses: CommissioningControl (the tick period), CommissioningAxes (positions, limits, gains,
// parameters), CommissioningDrives (whether the drive network is configured), and for the
// tuning screen it opens CommissioningChannel, CommissioningPlc and CommissioningTrace too.
#pragma once

#include <atomic>
#include <cstdint>

#include "commissioning/autotune/AutotuneSettings.h"
#include "platform/gui/gui.h"

class CheckBoxItem;
class CommissioningAxes;
class CommissioningChannel;
class CommissioningControl;
class CommissioningDrives;
class CommissioningPlc;
class CommissioningTrace;
class EditField;
class OscilloscopeScreen;
class TabFocusGroup;

class AutotuneSettingsScreen : public PegWindow {
 public:
  static constexpr uint16_t kTuningDone = 0x403E;  // from the tuning screen: a run ended (0 well)
  static constexpr int32_t kFields = 11;

  AutotuneSettingsScreen(int x, int y, PegThing* parent, CommissioningControl& control, CommissioningAxes& axes,
                         CommissioningChannel& channel, CommissioningPlc& plc, CommissioningTrace& trace,
                         CommissioningDrives& drives);
  ~AutotuneSettingsScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  // The opener's flag, cleared when the screen goes.
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }

  void ShowSettings();
  bool ReadSettings();
  bool CheckAxisTunable();
  // The length and the starting gain within what the axis can do; false, said, when not.
  bool CheckAxisBounds();
  void ClearResults();
  bool ReadCurrentGains(AutotuneSettings* out);
  void ModifyGains();
  void StartTuning();

  AutotuneSettings& Settings() { return m_Settings; }
  bool IsTuningOpen() const { return m_TuningOpen != 0; }
  OscilloscopeScreen* TuningScreen() const { return m_Tuning; }
  // Field k in the order of the layout's rows (0 the axis ... 8 the starting KV, 9 and 10 the
  // targets), its caption, and the check box of phase 1-7.
  EditField* Field(int32_t k) const { return m_Fields[k]; }
  PegPrompt* Caption(int32_t k) const { return m_Captions[k]; }
  CheckBoxItem* Phase(int32_t phase) const { return m_Phases[phase - 1]; }

 private:
  bool ReadField(int32_t k, bool& reported);
  void Mark(int32_t k, bool wrong);
  TabFocusGroup* GroupOf(PegThing* control) const;
  void RunReport(AutotuneSettings* record);

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningChannel& m_Channel;
  CommissioningPlc& m_Plc;
  CommissioningTrace& m_Trace;
  CommissioningDrives& m_Drives;
  PegThing* m_Parent;
  uint8_t* m_OpenFlag = nullptr;
  OscilloscopeScreen* m_Tuning = nullptr;
  uint8_t m_TuningOpen = 0;
  AutotuneSettings m_Settings;
  TabFocusGroup* m_Groups[3] = {};
  EditField* m_Fields[kFields] = {};
  PegPrompt* m_Captions[kFields] = {};
  CheckBoxItem* m_Phases[7] = {};

  static std::atomic<int32_t> s_InstanceCount;
};
