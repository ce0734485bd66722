// The automatic execution screen: compiles a part program on ISO channel 1, starts its run and
// follows it (axis positions, feed and spindle, tool data, modal state, times, the program
// listing) until the run ends, then closes.
//
// Threads: construction, messages and drawing run on the GUI thread. The "ISO GUI" refresh
// thread updates the displays once every 50 ms of the time base; each update runs inside the
// kit's drawing lock, which also guards the widget tree, and the GUI thread's own updates of the
// same displays take it too. The result box at the end of a run is shown by the GUI thread while
// the refresh thread waits for it to close. The flags the two threads share are atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/MemPool.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"
#include "ui/auto/AutoMachine.h"
#include "ui/frame/MachineSnapshot.h"
#include "ui/program/SimulationOpener.h"

struct ExecutionPosition;

class IsoRunScreen : public PegWindow, public SimulationOpener {
  AutoMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  // x, y: top-left corner (openers pass 0, 35); parent: the window the screens this one opens are
  // added to; notify: receives 0x4033 on destruction when fromManual is 1 (may be null); path:
  // the program, " " when null.
  IsoRunScreen(int x, int y, PegThing* parent, PegThing* notify, const char* path,
               int32_t startLine, int32_t resumeA, int32_t resumeB, uint8_t fromManual, AutoMachine& machine);
  ~IsoRunScreen() override;
  IsoRunScreen(const IsoRunScreen&) = delete;
  IsoRunScreen& operator=(const IsoRunScreen&) = delete;

  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  // Openers call these after construction and before adding the screen.
  void SetStartLineMode() { m_StartLineMode = 1; }
  void SetStartLine(int32_t line) { m_StartLine = line; }
  void SetDncNetworkMode() { m_DncNetworkMode = 1; }
  void SetOpenerFlag(uint8_t* flag) { m_OpenerFlag = flag; }
  // The simulation screen this screen opened calls it from its destructor.
  void ForgetSimulationScreen() override {
    m_SimulationScreen = nullptr;
    m_SimulationOpen = 0;
  }

  // User messages of the screen.
  static constexpr uint16_t kMsgCompileProgress = 0x401D;
  static constexpr uint16_t kMsgStartCompile = 0x4024;
  static constexpr uint16_t kMsgRefreshEnded = 0x402F;
  static constexpr uint16_t kMsgRunScreenGone = 0x4033;
  static constexpr uint16_t kMsgInspectionReturn = 0x4035;
  // The refresh thread asks the GUI thread to show the result box of the run.
  static constexpr uint16_t kMsgShowRunResult = 0x40E1;

  // ---- State the tests and the openers read -------------------------------------------------
  const char* GetProgramPath() const { return m_ProgramPath; }
  int32_t GetStartLine() const { return m_StartLine; }
  int32_t GetSubProgramLine() const { return m_SubProgramLine; }
  uint8_t IsStartLineMode() const { return m_StartLineMode; }
  uint8_t IsDncNetworkMode() const { return m_DncNetworkMode; }
  uint8_t IsFromManual() const { return m_FromManual; }
  uint8_t IsRefreshRunning() const { return m_RefreshRunning.load(); }
  uint8_t IsSuspended() const { return m_Suspended.load(); }
  uint8_t IsSimulationOpen() const { return m_SimulationOpen.load(); }
  uint8_t IsManualOpen() const { return m_ManualOpen; }
  uint8_t IsInspectionActive() const { return m_InspectionActive; }
  uint8_t IsGraphPending() const { return m_GraphPending; }
  uint8_t IsListingLoaded() const { return m_ListingLoaded; }
  int32_t GetListingColumns() const { return m_ListingColumns; }
  int32_t GetListingRows() const { return m_ListingRows; }
  int32_t GetMachineType() const { return m_MachineType; }
  const std::deque<char*>& GetProgramLines() const { return m_ProgramLines; }
  // The "ISO GUI" thread of the last start (0 when none was started).
  static HANDLE GetRefreshThread() { return s_RefreshThread; }
  // The refresh thread's rests: how many it has begun, and the program time (us) at which the
  // one in progress ends. A test steps the thread one turn by moving the clock to that time.
  uint32_t GetRefreshRests() const { return m_Rests.load(); }
  int64_t GetRestEndUs() const { return m_RestEndUs.load(); }
  // How many result boxes the refresh thread has asked the GUI thread for (counted once asked).
  uint32_t GetResultRequests() const { return m_ResultRequests.load(); }

  // ---- Commands and program start (IsoRunScreen_Commands.cpp) ---------------------------------
  void OnShow();
  void OnKey(int32_t key);
  void StartCompile();
  void NextRapidMode();
  void StartToolInspection();
  void ReturnFromInspection();
  void OpenSimulation();
  void EndCycle();
  void OnShownAgain();

  // ---- Compile notifications, refresh thread, run result (IsoRunScreen_Refresh.cpp) ---------
  void OnCompileProgress(PegMessage mesg);
  // Stage 0; false while the graphic estimate runs first.
  bool OnCompileDone();
  void SetCompileProgress(int32_t percent);
  // After a failed compile: the readouts once, and the fault where the program name stands.
  void ShowCompileFault();
  // The listing at the faulty line and the fault, again after a draw of the screen cleared them.
  void ShowFaultListing();
  // A start (F1, the panel's START) after a failed compile: the box says there is nothing to run.
  void TellNothingToRun();
  // The panel's START pressed while a failed compile stands (its rising edge).
  void WatchStartAfterFault();
  const std::wstring& GetCompileFault() const { return m_CompileFault; }
  void StartRefreshThread();
  static unsigned RefreshThreadEntry(void* screen);
  uint32_t RefreshLoop();
  // One turn of display updates, in the order the run display shows them, from one snapshot.
  void RefreshDisplays();
  // The machine state the displays show until the next one; inside the drawing lock.
  void TakeSnapshot();
  void ShowRunResult(int32_t code);
  void FormatErrorPlace(std::wstring& title, std::wstring& extra);
  int32_t LoadListing(uint8_t force);
  void ShowRapidKey();
  void ShowOverrideKey();
  // The override key's caption again once the scales it shows changed (a run's start or end sets
  // them), while this screen's keys are shown.
  void FollowOverrideKey();
  void OpenOverrideLimits();

  // ---- Program listing (IsoRunScreen_Listing.cpp) ----------------------------------------------
  void ShowListing();
  void ClearListing();
  void DrawListedRows();
  // `commentCut`: the fit cut off the ")" that closes the line's comment.
  void DrawListingLine(const std::wstring& text, int x, int y, PegColor colour,
                       bool commentCut = false);
  void FitListingLine(const char* line, std::wstring& out) const;
  void ShowProgramName(const char* name);
  void GetCharColour(int32_t index, const std::wstring& text, uint8_t c, PegColor& colour) const;
  bool IsAxisLetter(uint8_t c) const;
  static bool IsAddressLetter(uint8_t c);

  // ---- Axes, feed and spindle panel (IsoRunScreen_Panel.cpp) ----------------------------------
  void InitDisplays();
  void ShowLabels();
  void ShowAxisLetters();
  static void FormatAxisValue(int32_t decimals, double value, std::wstring& out);
  // The table row (0..5) that shows axis row i, -1 when the axis is not shown.
  int32_t TableRowOf(int32_t row) const;
  double GetDisplayedPosition(int32_t row);
  double GetDisplayedDistanceToGo(int32_t row);
  void ShowAxisPosition(int32_t row);
  void ShowAxisDistanceToGo(int32_t row);
  void ShowAxisPositions();
  void ShowAxisDistancesToGo();
  void ShowFeeds();
  void ShowSpindleSpeed();
  void ShowFeedOverride();
  void ShowSpindleOverride();
  void ShowTool();
  void ShowOrigin();
  void ShowRadiusCorrector();
  void ShowLengthCorrector();
  // The bar value of a load bar source (general parameter 82 or 83 and its PLC word).
  int32_t LoadBarValue(double source, int32_t directWord, bool limitNegative) const;
  void DrawLoadBar1();
  void DrawLoadBar2();
  void ShowLoadLabel1();
  void ShowLoadLabel2();
  void ShowUserValue1();
  void ShowUserValue2();
  void ShowToolLine();
  void ResetToolLineCache();
  void RepaintPanels();

  // ---- Status indicators and times (IsoRunScreen_Status.cpp) ----------------------------------
  int32_t GetRunState() const;
  void ShowRunState();
  void ShowHoldIndicators();
  void ShowWaitIndicator();
  void ShowCpValue();
  void ShowSvValue();
  void ShowFnValue();
  void ShowModalLines();
  void FormatModalLine1(uint32_t bits, std::wstring& out) const;
  void FormatModalLine2(uint32_t bits, std::wstring& out) const;
  void FormatModalLine3(uint32_t bits, int32_t g, std::wstring& out) const;
  void FormatModalLine4(uint32_t bits, std::wstring& out) const;
  uint8_t PlaneAxisLetter(int32_t axis) const;
  static const wchar_t* ModalCellCode(int32_t cell, uint32_t bits);
  void ShowModalCell(PegPrompt* cell, const wchar_t* code);
  void ShowModalCell1();
  void ShowModalCell2();
  void ShowModalCell3();
  void ShowMFunctions(uint8_t force);
  void ShowUsedTime();
  void ShowTotalTime();
  void ShowTimeToEnd(const ExecutionPosition& position, int32_t line);
  // "<format>" with hours, minutes and seconds of s seconds; false (text unchanged) for 0 s.
  static bool FormatTime(const wchar_t* format, int32_t seconds, std::wstring& out);

 private:
  friend class IsoRunScreenProbe;

  // ---- Widgets (layout rows 1 to 65) -----------------------------------------------------------
  PegPrompt* m_QLine = nullptr;
  PegPrompt* m_LLine = nullptr;
  PegPrompt* m_RLine = nullptr;
  PegPrompt* m_LengthCorrField = nullptr;
  PegPrompt* m_LengthCorrLabel = nullptr;
  PegPrompt* m_TimeToEndLine = nullptr;
  PegPrompt* m_TotalTimeLine = nullptr;
  PegPrompt* m_ModalCell3 = nullptr;
  PegPrompt* m_ModalCell2 = nullptr;
  PegPrompt* m_ModalCell1 = nullptr;
  PegPrompt* m_PathFeedField = nullptr;
  PegPrompt* m_MLine2 = nullptr;
  PegPrompt* m_MLine1 = nullptr;
  PegPrompt* m_UserValue2Field = nullptr;
  PegPrompt* m_UserValue1Field = nullptr;
  PegPrompt* m_SpindleLoadField = nullptr;
  PegPrompt* m_FeedLoadField = nullptr;
  PegPrompt* m_UsedTimeLine = nullptr;
  PegPrompt* m_ModalLine4 = nullptr;
  PegPrompt* m_LineNumberField = nullptr;
  PegPrompt* m_Hold2Field = nullptr;
  PegPrompt* m_Hold1Field = nullptr;
  PegPrompt* m_RadiusCorrField = nullptr;
  PegPrompt* m_RadiusCorrLabel = nullptr;
  PegPrompt* m_ProgramNameLine = nullptr;
  PegPrompt* m_FnField = nullptr;
  PegPrompt* m_WaitField = nullptr;
  PegPrompt* m_CpField = nullptr;
  PegPrompt* m_SvField = nullptr;
  PegPrompt* m_RunStateField = nullptr;
  PegPrompt* m_ModalLine3 = nullptr;
  PegPrompt* m_ModalLine2 = nullptr;
  PegPrompt* m_ModalLine1 = nullptr;
  PegPrompt* m_OriginField = nullptr;
  PegPrompt* m_OriginLabel = nullptr;
  PegPrompt* m_ToolField = nullptr;
  PegPrompt* m_ToolLabel = nullptr;
  PegBitmapScale* m_LoadBar2 = nullptr;
  PegPrompt* m_SpindleOverrideField = nullptr;
  PegPrompt* m_SpindleSpeedField = nullptr;
  PegPrompt* m_SpindleLabel = nullptr;
  PegBitmapScale* m_LoadBar1 = nullptr;
  PegPrompt* m_FeedOverrideField = nullptr;
  PegPrompt* m_FeedField = nullptr;
  PegPrompt* m_FeedLabel = nullptr;
  // Letters top to bottom, then first values, then second values.
  PegPrompt* m_CoordinateFields[18] = {};
  PegVScroll* m_ListingScroll = nullptr;
  PegProgressBar* m_CompileProgress = nullptr;
  // The layout of the text fields, one row each (IsoRunScreen.cpp).
  struct FieldRow;
  static const FieldRow kFields[];
  static const int kFieldCount;

  // Holds the kit's drawing lock (which also guards the widget tree) for a scope.
  class DrawLock {
   public:
    DrawLock();
    ~DrawLock();
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;
  };
  void CreateWidgets();
  PegPrompt* AddField(int row);
  void SetFieldText(PegPrompt* field, const std::wstring& text);
  void SetFieldText(PegPrompt* field, const wchar_t* text);
  void ShowField(PegPrompt* field, bool shown);
  void ShowUserValue(int line, double valueParam, double tagParam, PegPrompt* field);
  void ShowLoadLabel(double source, PegPrompt* field);
  void QueueToSelf(uint16_t type);
  // The 50 ms between two turns, on the program clock, to a fixed end.
  void RestBetweenTurns();
  // Ends the refresh thread (it leaves its turn, rest or wait for the result box) and waits for
  // it: a closing screen writes nothing more into the root window.
  void StopRefresh();
  void ReleaseRefreshThread();

  static std::atomic<int32_t> s_InstanceCount;
  static HANDLE s_RefreshThread;
  static uint32_t s_WaitClearTime;

  IsoRunScreen* m_Self = nullptr;
  PegThing* m_SimulationScreen = nullptr;  // the simulation screen this one opened
  std::atomic<uint8_t> m_SimulationOpen{0};
  PegThing* m_NotifyWindow = nullptr;
  // The manual screen that opened this one may be closed first: it is then told nothing.
  std::unique_ptr<PegPresentationManager::Watch> m_NotifyAlive;
  PegThing* m_ManualScreen = nullptr;
  uint8_t m_ManualOpen = 0;
  int32_t m_MachineType = 0;
  char m_DisplayName[301] = "DNC_Network";
  char m_ProgramPath[512] = {};
  int32_t m_StartLine = 0;
  int32_t m_SubProgramLine = 0;
  int32_t m_ResumeA = 0;
  int32_t m_ResumeB = 0;
  std::atomic<uint8_t> m_RefreshRunning{0};
  uint8_t m_FromManual = 0;
  std::atomic<uint8_t> m_Suspended{0};
  uint8_t* m_OpenerFlag = nullptr;
  int32_t m_RapidModeRead = -1;
  std::atomic<int32_t> m_RapidModeShown{-1};
  PegThing* m_Parent = nullptr;
  PegBitmap m_BarPictures[11];
  int32_t m_Channel = 1;
  uint8_t m_InspectionActive = 0;
  std::deque<char*> m_ProgramLines;
  MemPool m_LinePool;
  PegScrollInfo m_ScrollInfo;
  std::atomic<uint8_t> m_RedrawAll{0};
  uint8_t m_WaitShown = 0;
  uint8_t m_AwaitingCompileResult = 1;
  int32_t m_ListingColumns = 0;
  int32_t m_ListingRows = 0;
  uint8_t m_ListingLoaded = 0;
  uint8_t m_StartLineMode = 0;
  uint8_t m_DncNetworkMode = 0;
  uint8_t m_GraphPending = 0;
  // The failed compile's message and line (empty while none failed): Start has no run to start.
  std::wstring m_CompileFault;
  bool m_StartWasDown = true;      // the START seen at the last look (a key held on at the fault starts nothing)
  bool m_TellingNothingToRun = false;
  double m_OverrideShown[2] = {-1.0, -1.0};  // the scales the override key shows
  // Set by "Cycle|End": compile notifications still queued are ignored.
  uint8_t m_Ending = 0;
  int32_t m_ShownSlot = -1;
  int32_t m_ShownLine = -1;
  // The rows of the main program's listing as last drawn, top to bottom (the refresh thread and
  // the screen's draw, under the drawing lock).
  struct ListedRow {
    bool shown = false;
    bool current = false;
    std::string text;
  };
  std::vector<ListedRow> m_ListedRows;
  int32_t m_CommentStart = -1;
  int32_t m_CommentEnd = -1;
  uint8_t m_AxisLetters[8] = {};
  uint8_t m_CentreLetters[8] = {};
  int32_t m_RowMode[8] = {};
  int32_t m_CharWidth = 0;
  int32_t m_CharHeight = 0;
  int32_t m_RowMachineAxis[8] = {};
  int32_t m_AxisRowCount = 0;
  int32_t m_RowDecimals[8] = {};
  int32_t m_RowDisplay[8] = {};
  std::wstring m_RowLetterText[8];
  std::wstring m_RowPositionText[8];
  std::wstring m_RowDistanceText[8];
  double m_BarParams[6] = {};
  // Written and read inside the drawing lock, by the refresh turn and the GUI thread's repaints.
  MachineSnapshot m_Snap;
  int32_t m_UserValueShown[2] = {-1000000000, -1000000000};
  int32_t m_UserTagShown[2] = {-1000000000, -1000000000};
  double m_ToolLineShown[3] = {-4000000000.0, -4000000000.0, -1.0};
  int32_t m_HoldShown[2] = {0, 0};
  std::wstring m_MLineShown[2];
  // Set by the GUI thread when the result box has closed; the refresh thread waits on it.
  HANDLE m_ResultBoxClosed = 0;
  // Set when the thread is to stop resting: the screen goes, or "Cycle|End" ends the refresh.
  HANDLE m_WakeEvent = 0;
  std::atomic<uint32_t> m_Rests{0};
  std::atomic<int64_t> m_RestEndUs{0};
  std::atomic<uint32_t> m_ResultRequests{0};
  // Set by the destructor: every wait of the refresh thread ends and it touches nothing more.
  std::atomic<uint8_t> m_Closing{0};
};
