// The oscilloscope and tuning screen: one class, three modes chosen by its opener. Mode 0 records
// and plots one axis with the trace recorder (the parameter list opens it for the axis of its
// line), mode 1 ten I/O bits with the I/O analyser (the main menu's service functions), mode 2 the
// axis while the autotuning run it owns moves it (the autotuning settings screen).
//
// Threads: keys and messages on the GUI thread; "Oscilloscope" arms the recorder, plots the newest
// sample live and reads the recording out when it stops; "Draw Oscill." redraws the whole plot
// from the stored records for every change of the view. At most one of each runs for all screens.
// The running, acquiring and auto-start flags and the autotuning display are atomics; drawing and
// abort-draw sit behind a critical section each. The record stores are written by the acquisition
// thread only while it acquires (no drawing pass may start then) and by a drawing pass only after
// the acquisition has ended. The workers draw through the graphic viewport, inside the GUI kit's
// drawing lock, and copy what the real-time cycle writes under the scheduler lock.
//
// Uses: CommissioningControl (thread registry, time base, tick period, emergency),
// CommissioningAxes (the axis's letter and parameters), CommissioningTrace (the recorder and the
// analyser), and for the autotuning run it owns CommissioningChannel and CommissioningPlc too.
//
// Files: OscilloscopeScreen.cpp (object, views, messages and keys), _Threads.cpp (acquisition and
// drawing threads), _Curves.cpp (axis curves and the autotuning texts), _Analyzer.cpp (the
// analyser's plots), _Export.cpp (the CSV files and bitmaps of soft key 8).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "commissioning/autotune/AutotuneRun.h"
#include "commissioning/oscilloscope/ScopeRecord.h"
#include "core/CncTypes.h"
#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

struct AutotuneSettings;

class OscilloscopeScreen : public PegWindow, private AutotuneReport {
 public:
  enum Mode : int32_t { kScope = 0, kAnalyzer = 1, kAutotune = 2 };
  static constexpr uint16_t kAutoStart = 0x4024;       // from the drawing pass: start the run once
  static constexpr uint16_t kAutotuneStatus = 0x403D;  // the run's progress
  static constexpr uint16_t kTuningDone = 0x403E;      // to the receiver: the run ended (0 well)
  static constexpr int32_t kRecords = 10000;
  static constexpr int32_t kStackSize = 32768;
  static constexpr int32_t kSoftKey1Run = 3430;      // "Start|Stop|Reading"
  static constexpr int32_t kSoftKey1Tuning = 3431;   // "Start|Stop|Autotuning"
  static constexpr uint16_t kKeyBack = 0x43C0;       // from the acquisition: key 1's caption back
  static constexpr uint16_t kRepaint = 0x43C1;       // the kit painted the window over the plot

  OscilloscopeScreen(int x, int y, PegThing* mainWindow, int32_t axis, int32_t mode, uint8_t* openFlag,
                     AutotuneSettings* settings, CommissioningControl& control, CommissioningAxes& axes,
                     CommissioningChannel& channel, CommissioningPlc& plc, CommissioningTrace& trace);
  ~OscilloscopeScreen() override;
  SIGNED Message(const PegMessage& mesg) override;
  // The kit's repaint fills the window black over what the workers drew: the plot is drawn again
  // after it (by a drawing pass, or by the acquisition while it records).
  void Draw() override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  void SetCompletionReceiver(PegThing* receiver);
  void SetMechatrolinkAxis() { m_MechatrolinkAxis = 1; }
  void ApplyAnalyzerChannels();
  void HandleAutotuneMessage(const PegMessage& mesg);
  void Start();
  void StartAcquisition(int32_t axis);
  void StartDrawing();
  void StopDrawing();
  double ElapsedMs(int32_t newIndex, int32_t lastIndex) const;
  void ExportAxisDataCsv();
  void ExportAnalyzerCsv();

  // ---- What the screen holds (GUI thread; the records while nothing records or draws) ----
  int32_t GetMode() const { return m_Mode; }
  int32_t GetAxis() const { return m_Axis; }
  bool IsRunning() const { return m_Running.load() != 0; }
  bool IsAcquiring() const { return m_Acquiring.load() != 0; }
  bool IsDrawing();
  int32_t GetKey1TextId() const { return m_Key1Text; }
  const std::deque<ScopeRecord>& Records() const { return m_Live; }
  const std::deque<uint16_t>& AnalyzerSamples() const { return m_Analyzer; }
  IoAnalyzerSetup& AnalyzerSetup() { return m_Setup; }
  const IoAnalyzerSettings& AnalyzerSettings() const { return m_Settings; }
  const ViewTransform& View() const { return m_View; }
  const ViewTransform& Grid() const { return m_Grid; }
  AutotuneRun* GetRun() const { return m_Run; }
  int32_t GetAutotuneStatus() const { return m_Status.load(); }
  int32_t GetAutotunePhase() const { return m_Phase.load(); }
  int32_t GetAutotuneErrorCode() const { return m_ErrorCode.load(); }
  // Drawing passes started since the screen was built (tests: a pass that was aborted and begun
  // again counts twice).
  int32_t GetDrawPassCount() const { return m_DrawPasses.load(); }
  // Passes that drew to their end (an aborted one does not).
  int32_t GetCompletedPassCount() const { return m_PassesDone.load(); }
  // The analyser's state (0-4) as the state word last showed it, -1 before any.
  int32_t GetShownAnalyzerState() const { return m_ShownState.load(); }
  // The drawing and abort-draw flags, each behind its own critical section.
  void SetDrawing(int32_t on);
  void SetAbortDraw(int32_t on);
  bool IsAbortDraw();
  int32_t GetAnalyzerState();
  int32_t GetAnalyzerWriteIndex();

 private:
  // ---- Views (OscilloscopeScreen.cpp) ----
  void ResetViews();
  void ApplyZoomSteps();
  // After a recording: the recorded stretch [x0, x1] (ms) across the plot and the speed `peak`
  // (per minute) inside its height, in steps of two as the zoom keys take them.
  void FitViewTo(double x0, double x1, double peak);
  void ComputeZoomSteps();
  void RegisterKeys();
  void WriteTitleSuffix();
  void MarkSoftKey1Running();
  void RestoreSoftKey1();
  bool HandleKey(int32_t key);
  bool HandleViewKey(int32_t key);
  void OpenOscilloscopeSetup();
  void OpenAnalyzerSetup();
  void PostAutotuneStatus(int16_t status, int32_t data1, int32_t data2) override;

  // ---- Threads (OscilloscopeScreen_Threads.cpp) ----
  static unsigned AcquisitionThread(void* screen);
  static unsigned DrawingThread(void* screen);
  void AcquisitionLoop();
  bool AcquireAxisSample(int32_t& last, int32_t& count, bool& first, bool& emergencyReported);
  bool AcquireAnalyzerSample(int32_t& last, int32_t& count, bool& first);
  void ReadOutAxis(int32_t last);
  void FitRecording(int32_t recorded);
  // The grid of the mode with its labels' units.
  void DrawGridAndUnits();
  void ReadOutAnalyzer(int32_t last);
  void DrawPass();
  void PostToSelf(uint16_t type, int16_t param = 0);

  // ---- Axis curves and the autotuning texts (OscilloscopeScreen_Curves.cpp) ----
  void PlotAxisLive(bool first);
  // The sweep's column from model x1 to x2 cleared, its grid and labels drawn again in it.
  void ClearSweepColumn(double x1, double x2);
  void RedrawAxisCurves();
  void DrawAutotuneHeader(double error);
  void DrawAutotuneResult(const std::deque<ScopeRecord>& s, double dt);
  void Segment(double x1, double y1, double x2, double y2, int32_t type);

  // ---- Analyser plots (OscilloscopeScreen_Analyzer.cpp) ----
  void PlotAnalyzerLive(bool first);
  void RedrawAnalyzer();
  void DrawChannelLabels();
  void DrawAnalyzerState();
  // Model x (ms) at the left and right edges of the plot through the view.
  void VisibleRange(double& left, double& right) const;

  // ---- Exports (OscilloscopeScreen_Export.cpp) ----
  // Written: "Writing file done" with the two files' paths; else "File writing error".
  void ShowExportResult(bool ok, const char* file, const char* bitmap);
  template <class Samples, class Write>
  void ExportCsv(const std::string& name, const char* header, const Samples& samples, Write write);

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningChannel& m_Channel;
  CommissioningPlc& m_Plc;
  CommissioningTrace& m_Trace;
  int32_t m_Mode;
  int32_t m_Axis;
  PegThing* m_MainWindow;
  uint8_t* m_OpenFlag;
  AutotuneSettings* m_TuneSettings = nullptr;
  AutotuneRun* m_Run = nullptr;
  PegThing* m_Receiver = nullptr;
  std::atomic<uint8_t> m_AutoStart{1};
  uint8_t m_MechatrolinkAxis = 0;

  GraphicViewport m_Viewport;
  ViewTransform m_View;
  ViewTransform m_Grid;
  int32_t m_VerticalSteps = 0;
  int32_t m_HorizontalSteps = 0;
  double m_TickPeriod;
  int32_t m_Top;

  std::atomic<uint8_t> m_Running{0};
  std::atomic<uint8_t> m_Acquiring{0};
  int32_t m_Drawing = 0;    // m_DrawingLock
  int32_t m_AbortDraw = 0;  // m_AbortLock
  CRITICAL_SECTION m_DrawingLock;
  CRITICAL_SECTION m_AbortLock;
  std::atomic<int32_t> m_DrawPasses{0};
  std::atomic<int32_t> m_PassesDone{0};
  std::atomic<int32_t> m_ShownState{-1};

  std::deque<ScopeRecord> m_Live;
  std::deque<ScopeRecord> m_Snapshot;
  std::deque<uint16_t> m_Analyzer;
  int32_t m_LiveCount = 0;
  int64_t m_Recorded = 0;  // samples the recording took since its arming (acquisition thread)
  int32_t m_AcquireAxis = 0;

  int32_t m_Key1Text = kSoftKey1Run;
  wchar_t m_PhaseNames[8][301] = {};
  std::atomic<int32_t> m_Status{-1};
  std::atomic<int32_t> m_Phase{0};
  std::atomic<double> m_Value{0.0};
  int32_t m_LastShownStatus = -10;
  std::atomic<uint8_t> m_HeaderRedraw{0};
  std::atomic<uint8_t> m_LiveRedraw{0};  // the acquisition draws grid and labels again
  uint8_t m_RepaintPosted = 0;
  std::atomic<int32_t> m_ErrorCode{0};
  std::atomic<int32_t> m_ErrorIndex{0};

  IoAnalyzerSetup m_Setup;
  IoAnalyzerSettings m_Settings;
  wchar_t m_TitleSuffix[301] = {};

  static std::atomic<int32_t> s_InstanceCount;
  static HANDLE s_AcquisitionThread;
  static HANDLE s_DrawingThread;
};
