// The graphic simulation screen: has the graphic channel compile and run a program without
// moving the machine, takes over the path records the run leaves and draws them in an 800 x 495
// viewport ("Draw Cycle" thread), with zoom, pan, rotation, mirror, the isometric view and the
// three planes, a grid, an animated replay ("Simulation" thread), the live view of ISO channel 1
// (real simulation, timer 22) with a recorded profile, and a bitmap of the screen.
//
// Modes: 0 opened by the ISO editor on its lines, 1 hosted by the composed-macro dialog, 2 opened
// by the automatic screen (lines, or none when the graphic channel still holds the path).
//
// The records stay the graphic channel's; the screen keeps views of them, packed as the queue
// holds them, and corrects only its working copy of each (axis directions, origins, the mirrored
// pass). The threads read the path
// list, the extents, the views and the options without a lock: the GUI thread changes them only
// while no thread runs (every view key stops the drawing first). The drawing-running flag is the
// one value under the drawing lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "iso/IsoTypes.h"
#include "iso/PathRecordQueue.h"
#include "platform/gui/gui.h"
#include "ui/program/SimulationOpener.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"

class PegProgressBar;

class SimulationScreen : public PegWindow, public SimulationLink {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
  ProgramChannelMachine& m_Channels;  // and what it reads of the channels' axes
  static constexpr int32_t kGraphic = 3;  // the channel that runs the simulation
  static constexpr int32_t kIso1 = 1;     // the channel the real path follows
 public:
  // lines: the program's lines or null; first and last line -1, -1 take the whole program.
  SimulationScreen(int x, int y, PegThing* parent, SimulationOpener* opener,
                   const std::deque<char*>* lines, int32_t firstLine, int32_t lastLine,
                   const char* name, const char* path, int32_t mode, ProgramMachine& machine, ProgramChannelMachine& channels);
  ~SimulationScreen() override;
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  static int32_t GetInstanceCount() { return s_Instances; }
  // 1: draw the path already recorded on the graphic channel and keep the drawing memory.
  void SetReusePath(uint8_t flag) { m_ReusePath = flag; }
  uint8_t GetReusePath() const { return m_ReusePath; }
  // Hosted by a dialog (mode 1): closing asks the host (0x400B with 1003) to end its run.
  void SetEmbedded() { m_Hosted = 1; }
  // The opener goes first: this screen then tells nobody when it goes, and a later showing takes
  // over the path drawn so far instead of reading the opener's lines, which went with it.
  void ForgetOpener() override {
    m_Opener = nullptr;
    m_Lines = nullptr;
  }
  const std::deque<char*>* GetLines() const { return m_Lines; }
  const std::string& GetPath() const { return m_Path; }
  int32_t GetMode() const { return m_Mode; }
  const std::string& GetName() const { return m_NameText; }
  // Hosted inside another window (the "MACRO COMPOSED" dialog): it shows its soft keys without
  // registering, and leaving it tells the host (0x400B with 1003) instead of closing.
  void SetHost(PegThing* host) {
    m_Host = host;
    m_Hosted = 1;
  }

  // Messages of its own.
  static constexpr uint16_t kMsgPrepare = 0x401C;          // options, then preparation
  static constexpr uint16_t kMsgProgress = 0x401D;         // from the graphic channel
  static constexpr uint16_t kMsgSimulationEnded = 0x4027;  // "Simulation" ended
  static constexpr uint16_t kMsgDrawEnded = 0x4028;        // "Draw Cycle" ended (1 whole)
  static constexpr uint16_t kMsgHostClose = 0x400B;        // to the host dialog, with 1003
  static constexpr uint16_t kMsgRepaint = 0x402A;          // the kit has painted the window

  // Per-axis extent of the path and the cycles it ran, as copied from the graphic channel.
  struct Extents {
    double minimum[CHANNEL_AXES] = {};
    double maximum[CHANNEL_AXES] = {};
    int32_t operations[CYCLE_OPERATIONS] = {};
  };

 private:
  // ---- Screen (SimulationScreen.cpp) ----
  void Redraw();
  void UpdateSoftKeys();
  void SetTitle();
  void OnKey(int32_t key, int32_t flags);
  void OnDrawEnded(bool whole);
  void SaveBitmap();
  bool Busy() const { return m_Simulating || m_RealSimulation; }
  void PostToSelf(uint16_t type, int16_t param = 0, int32_t data = 0);

  // ---- Preparation (SimulationScreen_Prepare.cpp) ----
  void OnPrepare();
  // The options dialog run modally; its answer (1002 confirmed, 1003 cancelled).
  SIGNED RunOptionsDialog();
  void OnPrepareProgress(const PegMessage& mesg);
  void TakeOverPath();
  void BuildErrorLineText(std::wstring& extra);
  void ShowProgress(bool shown);

  // ---- View (SimulationScreen_View.cpp) ----
  void SetupAxes();
  void SetViewMode(int32_t mode);
  void SetIsometricView();
  void FitToExtents();
  void ViewExtents(double mn[3], double mx[3]);
  void FitProjection();
  void OnViewKey(int32_t key, int32_t flags);

  // ---- Path drawing (SimulationScreen_Draw.cpp) ----
  void StartDrawCycle();
  void StopDrawCycle();
  bool IsDrawing();
  static unsigned DrawCycleEntry(void* screen);
  void DrawCycleThread();
  // What a walk over the path list carries from record to record, and from the first pass of
  // the two-axis view into its mirrored second.
  static constexpr double kNoPoint = 1000000000.0;  // no move drawn yet
  struct WalkState {
    double p[3] = {kNoPoint, 0, 0};  // the point the next move starts from, on the view axes
    int32_t previousOrigin = -1;
    double lastProgrammed[3] = {kNoPoint, kNoPoint, kNoPoint};
  };
  // A drawn record of a walk.
  struct PathStep {
    PathRecord& r;  // the working copy
    int32_t type;   // drawing type
    int32_t sense;  // 2 or 3 for an arc
    double z;       // the end's third coordinate (0 in the two-axis view)
  };
  enum class WalkEnd { Whole, BeyondLast, Stopped };
  // One walk over the path list, as the drawing and the replay both go: the working copy of each
  // record with its origin and the mirrored pass applied, the source-line window and the drawing
  // type; `visit` draws each drawn record from `state.p`, which then moves to its end. `goOn` is
  // asked before each record (false stops the walk). `noteOrigins` keeps the origins met.
  WalkEnd WalkPath(WalkState& state, bool noteOrigins, const std::function<bool()>& goOn,
                   const std::function<void(PathStep&)>& visit);
  WalkEnd WalkRecord(const PathRecord& shared, int32_t index, WalkState& state, bool noteOrigins,
                     const std::function<bool()>& goOn,
                     const std::function<void(PathStep&)>& visit);
  // One pass over the path list; false when the drawing was stopped.
  bool DrawPass();
  void DrawFinish();
  bool ClassifyRecord(PathRecord& r, int32_t& type, int32_t& sense);
  // The viewport modes a record sets.
  struct RecordModes {
    uint8_t finished = 0;
    uint8_t programmed = 0;
  };
  bool ClassifyRecord(const PathRecord& r, int32_t& type, int32_t& sense, RecordModes& modes) const;
  // The record's working copy: the view's axis directions applied.
  void CopyRecord(const PathRecord& from, PathRecord& to) const;
  int32_t PlaneCodeForDrawing(PathRecord& r) const;
  int32_t PlaneCodeForAnimation(PathRecord& r) const;
  void ApplyOrigin(PathRecord& r, double lastProgrammed[3]) const;
  void ApplyOriginChange(PathRecord& r, int32_t previous, int32_t origin,
                         const double lastProgrammed[3]) const;
  void MirrorSecondPass(PathRecord& r) const;
  void DrawToolOutline(const PathRecord& r, int32_t type, int32_t plane);
  double ToolOutlineZ(const PathRecord& r) const;
  // The record's arc from p to its end at depth z, in the plane of the plane code (0 XY, 1 ZX,
  // 2 YZ, 3 the two-axis view's plane).
  void DrawArcStep(const PathRecord& r, int32_t plane, const double p[3], double z, int32_t sense,
                   int32_t type);
  void DrawHole(const PathRecord& r, int32_t plane, const double p[3], double z);
  // The used origins' markers (the zero's when origins are not shown).
  void DrawOriginMarkers();
  // The axis triad and its letters.
  void DrawTriad();
  static void SwapArcSense(PathRecord& r);

  // ---- Animated simulation (SimulationScreen_Animate.cpp) ----
  void StartSimulation();
  void StartSimulationThread();
  // Waits for a "Simulation" thread of this screen to end (the close).
  void WaitSimulationThread();
  static unsigned SimulationEntry(void* screen);
  void SimulationThread();
  void ApplySimulationFeed();
  void ShowSimulationPanel();
  void IncreaseFeedPercent();
  void ReduceFeedPercent();
  void MaxFeedPercent();
  void EndSimulation();
  void OnSimulationEnded();
  void DrawToolOutlineAnimated(const PathRecord& r, int32_t type, int32_t plane, const double p[3]);

  // ---- Real simulation (SimulationScreen_Real.cpp) ----
  void StartRealSimulation();
  void RealSimulationStep();
  // The panel's lines: queued segments, the shown axes of ISO 1, feeds, spindle and tool data.
  std::vector<std::wstring> RealSimulationPanel() const;
  double GetAxisDisplayPosition(int32_t axis, int32_t machineAxis) const;
  void TrackMachinePosition(double p1, double p2, double p3);
  void StartProfileRecording();
  void StopProfileRecording();
  void EndRealSimulation();
  void CopyRecordedProfile();
  void DrawRecordedProfile();
  // Lines of the panels (animation and real simulation) at the top left of the drawing area.
  void DrawPanelLines(const std::vector<std::wstring>& lines);
  // A panel line of each number, written in its row's format.
  static void AddPanelLines(std::vector<std::wstring>& lines,
                            std::initializer_list<std::pair<const wchar_t*, double>> rows);

  static std::atomic<int32_t> s_Instances;
  // The editor's view between its openings of the screen (mode 0).
  struct SavedView {
    double main[12], triad[12], grid[12];
    int32_t viewMode = 0;
    uint8_t grid_ = 1;
    uint8_t firstTime = 1;
  };
  static SavedView s_SavedView;

  PegProgressBar* m_Progress = nullptr;
  int32_t m_UsedOrigins[250];
  uint8_t m_Hosted = 0;
  uint8_t m_PathTakenOver = 0;
  PegThing* m_Parent;
  SimulationOpener* m_Opener;
  int32_t m_Mode;
  ViewTransform m_TriadView;
  ViewTransform m_MainView;
  ViewTransform m_GridView;
  GraphicViewport m_Viewport;
  std::string m_Path;
  std::mutex m_DrawLock;
  std::atomic<double> m_SimulationFeed{100.0};
  std::atomic<int32_t> m_FeedPercent{100};
  char m_AxisLetters[3] = {'X', 'Y', 'Z'};
  int32_t m_Directions[3] = {1, 1, 1};
  int32_t m_Axes[3] = {0, 1, 2};
  int32_t m_ViewMode = 0;
  int32_t m_FirstLine, m_LastLine;
  int32_t m_PlaneCode = -1;
  std::atomic<uint8_t> m_Simulating{0};
  uint8_t m_IdleCloseAllowed = 1;
  uint8_t m_TwoAxis = 0;
  uint8_t m_RotateX = 0, m_RotateY = 0, m_RotateZ = 0;
  uint8_t m_TriadShown = 1;
  uint8_t m_CloseAfterError = 0;
  uint8_t m_Preparing = 0;
  uint8_t m_SecondPass = 0;  // the drawing thread's
  uint8_t m_Grid = 1;
  uint8_t m_Drawing = 0;  // under m_DrawLock
  uint8_t m_RealSimulation = 0;
  uint8_t m_RedrawRequest = 0;
  uint8_t m_TrackRestart = 0;
  uint8_t m_TrackShown = 1;
  uint8_t m_ReusePath = 0;
  PegThing* m_Host = nullptr;
  uint8_t m_ProfileRecorded = 0;
  uint8_t m_ProfileRecording = 0;
  int32_t m_TraceStopIndex = 0;
  std::vector<double> m_Profile[6];
  // The path list: the records of the graphic channel's queue taken over, each take-over's in
  // front of those before, read in order.
  struct PathList {
    std::deque<PathRecordQueue::View> views;
    bool empty() const { return size() == 0; }
    size_t size() const {
      size_t n = 0;
      for (const PathRecordQueue::View& v : views) n += static_cast<size_t>(v.Count());
      return n;
    }
    void clear() { views.clear(); }
  };
  PathList m_PathList;
  // Arcs of the working copies turn the other way: exactly one plane axis is reversed.
  uint8_t m_SwapArcs = 0;
  uint8_t m_OptionsShown = 0;
  uint8_t m_RepaintPosted = 0;
  uint8_t m_AutoRealSimulation = 1;
  Extents m_Extents;
  const std::deque<char*>* m_Lines;
  std::wstring m_Name;
  std::string m_NameText;

  friend class SimulationScreenProbe;
};
