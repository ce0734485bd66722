// The "Automatic mapping" window: measures the pitch error of one axis against a linear scale
// read through the encoder count of an acquisition axis. On the "Mapping Screw" thread it moves
// the axis in equal steps over the length, lets it settle, and records per step the commanded
// position and the scale's travel less the commanded travel; each pass goes to its result file
// in C:\TEMP and into the table screen's result list (the last pass is taken over on OK). One
// or both directions, up to five tests. The live row shows the axis's position and the error the
// scale measures now. Modal, opened by the pitch-error table.
//
// Threads: the window on the GUI thread, the cycle on "Mapping Screw". They share the run
// flags and the progress (atomics) and the run record (under its lock); the cycle works on a
// copy of the settings taken at the start, and fills the result list, which the table reads
// only after the window has closed (OK and Esc wait for the end of the run). The cycle never
// touches a widget: the window's timer sees the run's end.
//
// Uses: CommissioningControl (thread registry, time base, stop, emergency), CommissioningAxes
// (positions, moves, the scale's count, the limits), CommissioningChannel (the spindle's axis as
// the scale's default).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "commissioning/JobThread.h"
#include "commissioning/mapping/PitchErrorFile.h"
#include "platform/gui/gui.h"

class CheckBoxItem;
class CommissioningAxes;
class CommissioningChannel;
class CommissioningControl;
class EditField;

class AutoMappingScreen : public PegDecoratedWindow {
 public:
  struct Settings {
    double step = 50.0;  // signed: its sign chooses the first direction
    double length = 500.0;
    double speed = 1000.0;
    double acceleration = 250.0;
    double dwell = 2.0;       // seconds after every step
    double scaleAxis = -1.0;  // the axis whose encoder count reads the scale
    double resolution = 1.0;  // micrometres per count
    int32_t tests = 1;
    int32_t bidirectional = 0;
  };
  enum Field { kStep, kLength, kSpeed, kAcceleration, kDwell, kScaleAxis, kResolution, kTests, kFields };

  AutoMappingScreen(int x, int y, int32_t axis, CommissioningControl& control, CommissioningAxes& axes,
                    CommissioningChannel& channel);
  ~AutoMappingScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  void SetResultList(std::vector<PitchErrorPoint>* list) { m_Result = list; }
  void ShowSettings();
  // Reads every field (the values are kept even when wrong) and colours the captions; true
  // when all are valid.
  bool ReadSettings();
  // The scale's position in axis units: the acquisition axis's unwrapped encoder count.
  double ReadScalePosition(int32_t axis);
  // The prompts of the live values: the axis's position ("ID") and the scale's error ("Err"), the
  // travel the scale measured less the axis's travel since the window opened or the pass began.
  PegPrompt* GetLivePosition() const { return m_Position; }
  PegPrompt* GetLiveError() const { return m_Error; }
  void StartRun();
  bool PathKeepsToLimits();

  bool IsRunning() const { return m_Running.load() != 0; }
  int32_t GetProgress() const { return m_Progress.load(); }
  MappingRunInfo GetRunInfo();
  const Settings& GetSettings() const { return m_Settings; }
  EditField* GetField(Field f) const { return m_Fields[f]; }
  PegPrompt* GetCaption(Field f) const { return m_Captions[f]; }
  CheckBoxItem* Bidirectional() const { return m_Bidirectional; }

 private:
  static unsigned ThreadEntry(void* window);
  int32_t Run();
  bool Stopped() const;
  bool WaitForMove(double target);
  bool Wait(double ms);
  bool MoveTo(double target);
  bool ApproachStart(double start, double k, bool bidirectional);
  bool WriteResultFile(int32_t test, double step);
  void RecordPoint(double position, double error);
  void ShowLivePositions();
  void OnRunEnded();
  void OpenTraceViewer();
  void Highlight(uint16_t id, bool focused);

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningChannel& m_Channel;
  JobThread m_Thread;  // the program's one "Mapping Screw" thread
  int32_t m_Axis;
  Settings m_Settings;  // the fields as last read (GUI thread)
  Settings m_Run;       // the running cycle's copy
  std::vector<PitchErrorPoint>* m_Result = nullptr;
  std::atomic<int32_t> m_Running{0};
  std::atomic<int32_t> m_Continue{0};
  std::atomic<int32_t> m_Progress{0};
  std::atomic<int32_t> m_WriteFailed{0};
  std::atomic<int32_t> m_ScaleSilent{0};  // the scale did not count the axis's travel
  std::atomic<double> m_SilentAt{0.0};     // where it failed, and the points measured before
  std::atomic<int32_t> m_PointsKept{0};
  bool m_ShownRunning = false;
  bool m_CloseAtEnd = false;  // Esc during the run: the window closes when it has ended
  bool m_Discarded = false;  // the last run kept no point for the table (GUI thread)
  double m_ScaleReference = 0.0;
  // Where the live error is 0: the scale's reading and the axis's position at the window's first
  // look and at each pass's start, on the acquisition axis and resolution they were read with.
  struct LiveReference {
    int32_t scaleAxis = -1;
    double resolution = 0.0;
    double scale = 0.0;
    double position = 0.0;
  };
  std::mutex m_RunLock;
  MappingRunInfo m_RunInfo;  // under m_RunLock
  LiveReference m_Live;      // under m_RunLock
  EditField* m_Fields[kFields] = {};
  PegPrompt* m_Captions[kFields] = {};
  CheckBoxItem* m_Bidirectional = nullptr;
  PegPrompt* m_Position = nullptr;
  PegPrompt* m_Error = nullptr;
  PegProgressBar* m_Bar = nullptr;
};
