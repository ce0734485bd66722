// The manual-mode screen: six axis readouts on the left, feed, spindle, tool and status fields on
// the right panel, and the eight soft keys through the main frame. One class serves five ways of
// opening it (normal, ISO memo, over-travel unlock, repositioning for the automatic screen,
// safety limits), chosen by the constructor's arguments and the opener's setters.
//
// Threads: the constructor, the destructor and the message handler run on the GUI thread; the
// "Cycle Manual" worker runs every motion of manual mode (jog keys, handwheel, preset and point
// moves) and refreshes the readouts, from the screen's first showing until shortly before its
// destruction. The two talk through the manual control's command and two dirty flags; the
// other shared flags are atomics written by one side and polled by the other. The worker changes
// widgets only inside the GUI kit's drawing lock (DrawGuard), has its message boxes shown by the
// GUI thread (RunBoxOnGuiThread). The machine side of manual mode (jog, handwheel couplings,
// preset and point moves, the manual command) is the screen's `ManualControl`
// (ui/manual/control), whose couplings both threads start and stop under its handwheel lock.
//
// Files: ManualScreen.cpp (object, layout, shown-axis tables), ManualScreen_Keys.cpp (message
// handler, soft-key pages, axis by letter), ManualScreen_Cycle.cpp (the worker); the readouts,
// entries, pages, programs and measuring are in the files of the block at the end of the class.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ToolRecord.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MachineSnapshot.h"
#include "ui/dialogs/DialogMachine.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "ui/manual/control/ManualControl.h"
#include "ui/widgets/DrawGuard.h"

struct NumberField;
struct ScreenArgs;
class MainWindow;
class MoveToPointDialog;
class TextEntryDialog;
class MdiListScreen;
class TextReadout;
class ManualScreenProbe;
class ManualScreenBench;
struct PlcBit;

// A flag with the time it was set (ms of the machine's time base).
struct TimedFlag {
  uint8_t set = 0;
  uint32_t startMs = 0;
};

// The macro block composed for manual mode, written as the first line of MACRO_MANUAL.TXT.
constexpr size_t kManualMacroTextSize = 2048;
extern char g_ManualMacroText[kManualMacroTextSize];
// G number of the macro last opened from manual mode (10 at start).
extern int32_t g_ManualMacroGNumber;
// Tool and tool-type class remembered across manual screens (-1 at start).
extern int32_t g_RememberedTool;
extern int32_t g_RememberedToolType;

class ManualScreen : public PegWindow, private ManualControlView {
 public:
  // User messages of the screen.
  static constexpr uint16_t MSG_THREAD_ENDED = 0x4029;   // from the worker, to the screen
  static constexpr uint16_t MSG_START_REQUEST = 0x402E;  // to itself, at each showing
  static constexpr uint16_t MSG_LINES_MEMORISED = 0x4030;  // to the opener (ISO memo)
  static constexpr uint16_t MSG_RUN_SCREEN_CLOSED = 0x4033;  // from the automatic screen
  static constexpr uint16_t MSG_REPOSITIONING_DONE = 0x4035;  // to the automatic screen
  static constexpr uint16_t MSG_RUN_MACRO_PROGRAM = 0x4036;   // from the macro selection screen
  static constexpr uint16_t MSG_OPEN_LOOP_DONE = 0x403F;      // to the open-loop drive test
  static constexpr uint16_t MSG_RUN_MACRO = 0x4009;           // from the macro window
  static constexpr uint16_t MSG_CHILD_CLOSED = 0x400B;        // from child dialogs and screens
  // Private to the screen: the worker asks the GUI thread to show a message box, and to show
  // the soft keys again.
  static constexpr uint16_t MSG_WORKER_BOX = 0x4080;
  static constexpr uint16_t MSG_WORKER_SOFT_KEYS = 0x4081;

  static constexpr int kRows = 6;
  static constexpr int kTextSize = 31;

  // x, y: top-left corner; isoMemo, otUnlock: 1 selects the mode; channel: ISO channel 1 or 2;
  // openFlag: the opener's flag, written 0 by the destructor; opener: receives 0x4030 and
  // 0x403F; openLoop: 1 when the open-loop drive test opens the screen; machine: what it reads
  // and commands.
  ManualScreen(int32_t x, int32_t y, MainWindow* mainWindow, int32_t isoMemo, int32_t otUnlock,
               int32_t channel, uint8_t* openFlag, PegThing* opener, uint8_t openLoop,
               ManualMachine& machine, ManualChannel& iso, DialogMachine& dialogs);
  ~ManualScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  // The automatic screen opens this one for repositioning; it receives 0x4035 at destruction.
  void SetReturnScreen(PegThing* screen) {
    m_ReturnScreen = screen;
    m_Control.SetRepositioning(screen != nullptr);
  }
  void SetOwnerRunScreen(PegThing* screen) { SetReturnScreen(screen); }
  // Opened by the safety-limit service function: soft-key page 8.
  void ShowSafetyLimitPage() { m_Page = 8; }

  // The manual command and the two refresh flags of the manual control.
  void SetManualCommand(int32_t command) { m_Control.SetManualCommand(command); }
  int32_t GetManualCommand() { return m_Control.GetManualCommand(); }
  void SetAxisLabelsDirty(bool dirty) { m_Control.SetAxisLabelsDirty(dirty); }
  bool AreAxisLabelsDirty() { return m_Control.AreAxisLabelsDirty(); }
  void SetJogModeDirty(bool dirty) { m_Control.SetJogModeDirty(dirty); }
  bool IsJogModeDirty() { return m_Control.IsJogModeDirty(); }

 private:
  friend class ManualScreenProbe;
  friend class ManualScreenBench;

  // ---- Object and layout (ManualScreen.cpp) ----------------------------------------------------
  void CreateWidgets();
  void CreateAxisRows();
  void CreateRightPanel();
  struct PanelCell;  // one text cell of the right panel's layout table
  static const PanelCell kPanelCells[];
  void InitDisplays();
  void SetFontsAndColours();
  void CollectAxisWidgets();
  void InitAxisTables();
  void ReadStartParameters();
  void SwitchFeedModeForOverTravel();
  // Axis setting 18 of the eight axes back from AXIS parameter 0.
  void RestoreOverrideSelectors();
  void PostToSelf(uint16_t type);
  static void PostTo(PegThing* target, uint16_t type);
  static double Gen(gen::Number n) { return ManualControl::Gen(n); }
  static int32_t GenInt(gen::Number n) { return ManualControl::GenInt(n); }
  static double AxisParam(int32_t machineAxis, axp::Number n) {
    return ManualControl::AxisParam(machineAxis, n);
  }
  int32_t Input(int32_t byte, int32_t bit) { return m_Control.Input(byte, bit); }
  int32_t Flag(int32_t byte, int32_t bit) { return m_Control.Flag(byte, bit); }
  int32_t Input(const PlcBit& b) { return m_Control.Input(b); }
  int32_t Flag(const PlcBit& b) { return m_Control.Flag(b); }
  void SetFlag(int32_t byte, int32_t bit, int32_t value) {
    m_Control.SetFlag(byte, bit, value);
  }
  void SetFlag(const PlcBit& b, int32_t value) { m_Control.SetFlag(b, value); }
  bool IsStopKeyPressed() { return m_Control.IsStopKeyPressed(); }

  // ---- Messages, keys and soft-key pages (ManualScreen_Keys.cpp) -------------------------------
  SIGNED OnShow(const PegMessage& mesg);
  void OnStartRequest();
  void OnThreadEnded();
  // False when the close is refused (safety limits that could not be saved).
  bool OnClose();
  void OnMadeCurrent();
  void OnChildClosed();
  void OnRunScreenClosed();
  void OnRunMacro();
  void OnRunMacroProgram();
  void OnWorkerBox();
  SIGNED OnKey(const PegMessage& mesg);
  bool HandleSoftPotKey(int32_t key, int32_t p93);
  void EnterPage(int32_t page, int32_t operation);
  bool HandleEscape();
  bool HandlePageKey(const PegMessage& mesg);
  // The page handlers of the message handler: each takes the soft keys its page lists to the
  // page's operation (On...Key); any other key of the page does nothing.
  void HandlePresetPageKey(const PegMessage& mesg);
  void HandleToolMemoPageKey(const PegMessage& mesg);
  void HandleLearnPageKey(const PegMessage& mesg);
  void HandleRectanglePageKey(const PegMessage& mesg);
  void HandleCirclePageKey(const PegMessage& mesg);
  void HandleInclinedRectanglePageKey(const PegMessage& mesg);
  void HandleSafetyLimitPageKey(const PegMessage& mesg);
  void HandlePlanePageKey(const PegMessage& mesg);
  bool HandleTab(const PegMessage& mesg, int32_t p93);
  bool HandleCycleKeys(int32_t key);
  bool HandleEntryLetter(int32_t key);
  bool HandleMultiplierKey();
  bool HandleSoftKey(int32_t key);
  bool HandleRepositioningKey(int32_t key);
  void RunRecall();
  void RunTouchProbe();
  // Builds the automatic screen on a program of manual mode (none when one is open).
  bool OpenRunScreen(const char* path);
  void CloseSequence();
  // Ends the handwheel and sets the command of an operation of the handler.
  void LeaveHandwheelForOperation(int32_t command);
  void ForgetJogSelection();
  void ShowPageSoftKeys();
  void SkipDisabledJogSteps(bool up);
  void RegisterWithFrame();
  // The axis whose letter key was pressed becomes the jog and handwheel axis.
  bool SelectAxisByKey(wchar_t letter);

  // ---- The "Cycle Manual" worker (ManualScreen_Cycle.cpp) --------------------------------------
  void StartCycleThread();
  void JoinCycleThread();
  int32_t CycleThreadLoop();
  static unsigned CycleThreadEntry(void* screen);
  void CycleTurn();
  bool CycleTurnServices();
  // The worker's refresh of every display, inside the drawing lock.
  void RefreshUnderLock();
  // Waits for the next kernel tick (the polling loops' pause).
  static void WaitNextTick();
  // A held or slow turn's pause: 50 ms on the kernel clock, in tick waits.
  static void PauseTurn();
  // Worker: the GUI thread shows the box while the worker waits for it; returns its result.
  // `extra` follows the text (the reason of a refused line); empty for none.
  int32_t RunBoxOnGuiThread(int32_t titleId, int32_t textId, const std::wstring& extra = {});
  // The manual control's view: the step text and a refresh while a jog holds the worker.
  void SetStepText(const wchar_t* text) override;
  void Refresh() override;

  // ---- Statics ----------------------------------------------------------------------------------
  static std::atomic<int32_t> s_InstanceCount;
  static HANDLE s_CycleThread;

  // ---- Machine control of manual mode ----------------------------------------------------------
  ManualMachine& m_Machine;
  ManualChannel& m_Iso;        // the channels the screen reads and commands, by kind
  DialogMachine& m_Dialogs;    // handed to the dialogs it opens
  ManualControl m_Control{m_Machine, m_Iso, *this};

  // ---- Links and arguments ---------------------------------------------------------------------
  TimedFlag m_PlcMemoRequest1;
  TimedFlag m_PlcMemoRequest2;
  ManualScreen* m_Screen = nullptr;
  MoveToPointDialog* m_MoveDialog = nullptr;
  std::atomic<PegThing*> m_ReturnScreen{nullptr};
  MainWindow* m_MainWindow = nullptr;
  TextEntryDialog* m_EntryDialog = nullptr;
  MdiListScreen* m_MdiScreen = nullptr;
  PegThing* m_MacroScreen = nullptr;  // the macro window of a cycle key while it is open
  PegThing* m_RunScreen = nullptr;
  PegThing* m_Opener = nullptr;
  PegPresentationManager::Watch m_OpenerAlive;  // the opener may be closed before this screen
  int32_t m_Channel = 1;
  int32_t m_IsoMemoMode = 0;
  int32_t m_OtUnlockMode = 0;
  uint8_t m_OpenedForOpenLoop = 0;
  uint8_t* m_OpenFlag = nullptr;
  int32_t m_MachineType = 0;

  // ---- Settings read at construction ------------------------------------------------------------
  int32_t m_MaxJogStep = 0;
  int32_t m_RecallProgramNumber = 0;
  int32_t m_TouchProbeEnabled = 0;
  double m_BarParams[6] = {};
  double m_PendingMFunction = 0.0;

  // ---- Page, command and the flags shared with the worker --------------------------------------
  std::atomic<int32_t> m_Page{0};
  std::atomic<uint8_t> m_CycleThreadRunning{0};
  std::atomic<uint8_t> m_ModalChildOpen{0};
  std::atomic<uint8_t> m_SlowLoop{0};
  std::atomic<uint8_t> m_EntryBusy{0};
  uint8_t m_MacroScreenOpen = 0;
  uint8_t m_FeedModeSwitched = 0;
  uint8_t m_LimitsChanged = 0;
  uint8_t m_IsoLinesMemorised = 0;
  int32_t m_ThirdAxis = -1;
  int32_t m_FourthAxis = -1;
  char m_RecallFileName[260] = {};
  double m_MeasurePoints[18] = {};
  ToolRecord m_ToolTableCopy[TOOL_RECORDS];

  // ---- Shown-axis table (row i is channel axis i) ----------------------------------------------
  int32_t m_AxisCount = 0;
  wchar_t m_AxisLabelTexts[kRows][kTextSize] = {};
  wchar_t m_AxisLetterTexts[kRows][kTextSize] = {};
  int32_t m_AxisChannel[kRows] = {};
  int32_t m_AxisMachine[kRows] = {};
  int32_t m_AxisVisible[kRows] = {};
  int32_t m_AxisDecimals[kRows] = {};
  int32_t m_AxisDisplayMode[kRows] = {};
  std::atomic<int32_t> m_RadiusDisplay[kRows] = {};

  // ---- Jog mode box ------------------------------------------------------------------------------
  wchar_t m_StepText[kTextSize] = {};  // worker; shown inside the drawing lock

  // ---- The box the worker asks the GUI thread to show ------------------------------------------
  HANDLE m_BoxDone = 0;
  std::atomic<int32_t> m_BoxTitle{0};
  std::atomic<int32_t> m_BoxText{0};
  std::wstring m_BoxExtra;  // written by the worker before the box's message, read by the GUI
  std::atomic<int32_t> m_BoxResult{0};

  // ---- Widgets (owned by their GUI-kit parents) ------------------------------------------------
  PegPrompt* m_AxisLabels[kRows] = {};
  TextReadout* m_AxisValues[kRows] = {};
  PegPrompt* m_AxisLimitCells[kRows] = {};
  PegPrompt* m_AxisRadiusCells[kRows] = {};
  PegPrompt* m_GearText = nullptr;
  PegWindow* m_RightPanel = nullptr;
  PegPrompt* m_FeedLabel = nullptr;
  PegPrompt* m_FeedText = nullptr;
  PegPrompt* m_LoadAxisText1 = nullptr;
  PegPrompt* m_FeedOverrideText = nullptr;
  PegBitmapScale* m_LoadBar1 = nullptr;
  PegPrompt* m_PlcText2 = nullptr;
  PegPrompt* m_SpindleLabel = nullptr;
  PegPrompt* m_SpindleSpeedText = nullptr;
  PegPrompt* m_LoadAxisText2 = nullptr;
  PegPrompt* m_SpindleOverrideText = nullptr;
  PegBitmapScale* m_LoadBar2 = nullptr;
  PegPrompt* m_PlcText1 = nullptr;
  PegPrompt* m_ToolText = nullptr;
  PegPrompt* m_OriginText = nullptr;
  PegPrompt* m_DCorrectorText = nullptr;
  PegPrompt* m_HCorrectorText = nullptr;
  PegPrompt* m_ToolRadiusText = nullptr;
  PegPrompt* m_ToolOrientationText = nullptr;
  PegPrompt* m_ToolLengthText = nullptr;
  PegPrompt* m_JogModeBox = nullptr;
  PegLight* m_JogModeLight = nullptr;
  PegPrompt* m_StatusText1 = nullptr;
  PegPrompt* m_PendingMText = nullptr;
  PegPrompt* m_StatusText2 = nullptr;
  PegPrompt* m_StatusText3 = nullptr;
  PegPrompt* m_ModalText1 = nullptr;
  PegPrompt* m_MLineText1 = nullptr;
  PegPrompt* m_ModalText2 = nullptr;
  PegPrompt* m_MLineText2 = nullptr;
  PegPrompt* m_ModalText3 = nullptr;
  PegPrompt* m_MLineText3 = nullptr;

  // Readouts, entries, pages, programs, measuring
  // (ManualScreen_Readouts.cpp, ManualScreen_Entries.cpp, ManualScreen_Pages.cpp,
  // ManualScreen_Programs.cpp, ManualScreen_Measure.cpp).
  // BEGIN readouts block
  friend class ManualScreenReadoutsProbe;

  // A prompt's text set and drawn unless it already shows that text in its colours: the worker
  // refreshes every turn, and a refresh that changes nothing draws nothing.
  void Show(PegPrompt* prompt, const wchar_t* text);
  struct ShownText {
    std::wstring text;
    UCHAR back = 0, fore = 0;
  };
  std::mutex m_ShownLock;
  std::vector<std::pair<const PegPrompt*, ShownText>> m_Shown;

 public:
  // Worker to GUI thread: an MDI line's outcome to file, PLC memo lines to append.
  static constexpr uint16_t MSG_MDI_OUTCOME = 0x4082;
  static constexpr uint16_t MSG_PLC_LINES = 0x4083;
  // Shows the radius mark of a row (0 none, 1 "R+", 2 "R-"); GUI thread or worker.
  void SetRadiusDisplay(int32_t row, int32_t mode);

 private:
  static constexpr int kTextRows = 8;
  static constexpr int kLongText = 301;

  // Readouts (ManualScreen_Readouts.cpp). One refresh of every display from one snapshot of the
  // machine; the worker calls it inside the drawing lock.
  void RefreshReadouts();
  MachineSnapshot m_Snap;  // inside the drawing lock
  void LoadBarPictures();
  void ClearTexts();
  void DrawAllPositions();
  bool IsRowShown(int row) const;
  int DisplayRowOf(int row) const;
  void DrawPosition(int row);
  double GetDisplayedPosition(int row);
  static void FormatPosition(int32_t decimals, double value, wchar_t* out);
  void DrawAxisLabels();
  void DrawJogMode();
  void DrawLimitMarks();
  void CycleRadiusDisplay();
  static int32_t LoadPercent(const MachineSnapshot& snap, double param, int32_t word);
  void ShowBar(PegBitmapScale* bar, int32_t percent);
  void DrawLoadBar1();
  void DrawLoadBar2();
  int32_t CurrentMachineAxis() const;
  void DrawAxisOverride();
  void DrawSpindleOverride();
  void DrawSpindleSpeed();
  void ShowNumber(PegPrompt* prompt, wchar_t* buffer, const wchar_t* format, int32_t value, int32_t* last);
  void DrawTool();
  void DrawCorrector();
  void DrawLengthCorrector();
  void DrawOrigin();
  double ChooseFeed();
  void DrawFeed();
  char AxisLetterOrBlank(int32_t axis) const;
  void BuildMotionModalText(char* out, size_t size);
  void BuildCompensationModalText(char* out, size_t size);
  void BuildPlaneText(char* out, size_t size);
  void DrawModalTexts();
  bool ReadTemporary(double param, int32_t* value) const;
  void ShowUserLine(int line, double valueParam, double tagParam, PegPrompt* prompt);
  void ShowUserLine1();
  void ShowUserLine2();
  void ShowGear();
  void ShowLoadLine(double param, PegPrompt* prompt, wchar_t* buffer);
  void ShowAxisLoad();
  void ShowSpindleLoad();
  void ShowMFunctionLabels();
  void ShowMark(PegPrompt* prompt, const wchar_t* text);
  uint32_t StatusBits() const;
  void ShowModeG68G98();
  void ShowModeG69G99();
  void ShowModeG61();
  void ResetCorrectorDisplay();
  void ShowCorrectors();

  // Value entries (ManualScreen_Entries.cpp).
  // Where a modal dialog leaves the screen: as it is, in front again, in front with its page's keys.
  enum class ModalBack : uint8_t { Stay, Front, FrontWithKeys };
  std::optional<SIGNED> RunModal(const std::function<PegWindow*()>& open, ModalBack back, bool needWorker = true);
  std::optional<int32_t> RunEntryDialog(char* text, size_t size, const NumberField& rule, const wchar_t* title,
                                        int32_t capacity, bool showKeys = false);
  void EndEntry(bool showKeys);
  bool EnterIndex(const NumberField& rule, const wchar_t* title, int32_t current, int32_t* value, int32_t* result);
  void EnterFeed();
  void EnterSpindleSpeed();
  void EnterTool();
  void EnterCorrector(int32_t kind);
  void EnterOrigin();
  void ResetOrigin();

  // Page operations (ManualScreen_Pages.cpp); the handlers of pages 1, 3, 8.
  void ResumePage();
  ScreenArgs ChildArgs(void* service = nullptr);
  void BackToPageZero();
  SIGNED OnPresetPageKey(const PegMessage& mesg);
  SIGNED OnLearnPageKey(const PegMessage& mesg);
  SIGNED OnSafetyLimitPageKey(const PegMessage& mesg);
  void PresetMoveG90();
  void PresetMoveG91();
  void PresetMove(bool incremental);
  void PresetRange(int32_t axis, int32_t machine, bool incremental, bool diameter, double& low, double& high);
  void MemoReferencePositions(int32_t code);
  void ToggleSoftwareLimit(axp::Number param, int32_t key, int32_t textId);
  void MemoSoftwareLimit(axp::Number param);
  // False when the AXIS file could not be saved (the box was shown).
  bool SaveAxisParams();
  void SelectPreviousAxis();
  void SelectNextAxis();
  void StepAxis(int32_t step);

  // Programs and ISO lines (ManualScreen_Programs.cpp).
  bool LoadCycleForm(int32_t g);
  // Cycle key 10001..10010: the macro window of that cycle.
  void OpenCycleMacro(int32_t key);
  // F12: the macro selection screen.
  void OpenMacroSelection();
  // F7: the touch-probe dialog, modally.
  void OpenTouchProbe();
  bool WriteManualMacroFile();
  bool WriteManualCallFile();
  void OpenMdiList();
  void ShowChannelState(const wchar_t* text, UCHAR back, UCHAR fore);
  // The pending M function and the posted one-line commands of the channel (worker).
  void MonitorChannelRequests();
  void OnMdiOutcome();
  bool ExecuteWordNow(const char* line);
  void TakeIsoMemoSnapshot();
  double Snapshot(int32_t axis);
  bool BuildIsoMemoLine(int32_t kind, char* out, size_t size);
  // Kind 1..4: a G0..G3 line from the positions memorised at showing (0: the moved axes alone).
  void AppendIsoMemoLine(int32_t kind);
  // The radius of a G2/G3 memo line: AskMemoRadius runs the dialog (true when confirmed),
  // AskArcRadius also wants the worker still alive.
  bool AskMemoRadius();
  bool AskArcRadius();
  void QueuePlcLine(const char* line);
  void FlushPlcLines();
  void AppendMLine();
  bool ServiceHandshake(TimedFlag& flag, int32_t requestBit, int32_t ackBit);
  void ServicePlcMemoRequest();
  void ServicePlcMLineRequest();
  bool OnSecondHalfMessage(const PegMessage& mesg);

  // Measuring and tool learning (ManualScreen_Measure.cpp); the handlers of pages 2, 4, 5, 7, 9.
  double ActualPosition(int32_t channelAxis);
  void MemoPlanePoint(double* x, double* y);
  std::optional<SIGNED> RunMoveDialog(int32_t mode);
  void BackFromMoveDialog();
  void AskMoveToResult(int32_t mode, bool cancelClears);
  void AskPlaneConfirmation(int32_t mode, int32_t v);
  bool CalcInclination();
  SIGNED OnToolMemoPageKey(const PegMessage& mesg);
  SIGNED OnRectangle4PKey(const PegMessage& mesg);
  SIGNED OnCircle3PKey(const PegMessage& mesg);
  SIGNED OnRectangle3PKey(const PegMessage& mesg);
  SIGNED OnPlane7PKey(const PegMessage& mesg);
  bool SaveToolsAndReload(int32_t record);
  void ReloadCorrectors();
  void EndLearning();
  void LearnToolLength();
  void EditRadiusCorrector();
  void OpenToolData();
  void UpdateRadiusModeFromTool(int32_t takeFromTool);
  void RememberRadiusMode(int32_t channelAxis, int32_t mode);

  // Readout texts and the values last shown (worker, inside the drawing lock).
  wchar_t m_AxisValueTexts[kTextRows][kTextSize] = {};
  wchar_t m_AxisLimitTexts[kTextRows][kTextSize] = {};
  wchar_t m_AxisRadiusTexts[kTextRows][kTextSize] = {};
  uint8_t m_AxisAtLimit[kTextRows] = {};
  std::vector<UCHAR> m_BarPixels[11];
  PegBitmap m_BarPictures[11] = {};
  std::vector<UCHAR> m_JogIconPixels[4];
  PegBitmap m_JogIcons[4] = {};
  wchar_t m_ModalTexts[3][kLongText] = {};
  wchar_t m_LastModalTexts[3][kLongText] = {};
  double m_LastAxisOverride = -1.0;
  int32_t m_LastSpindleOverride = -1;
  double m_LastSpindleSpeed = -1.0;
  int32_t m_LastToolShown = -1;
  int32_t m_LastDShown = -1;
  int32_t m_LastHShown = -1;
  int32_t m_LastOriginShown = -1;
  wchar_t m_AxisOverrideText[kTextSize] = {};
  wchar_t m_SpindleOverrideBuf[kTextSize] = {};
  wchar_t m_SpindleSpeedBuf[kTextSize] = {};
  wchar_t m_FeedBuf[kTextSize] = {};
  wchar_t m_ToolBuf[kTextSize] = {};
  wchar_t m_DBuf[kTextSize] = {};
  wchar_t m_HBuf[kTextSize] = {};
  wchar_t m_OriginBuf[kTextSize] = {};
  int32_t m_LastUserValue[2] = {-1000000000, -1000000000};
  int32_t m_LastUserTag[2] = {-1, -1};
  wchar_t m_UserLineTexts[2][kLongText] = {};
  wchar_t m_LastGearText[kLongText] = {};
  wchar_t m_AxisLoadBuf[kTextSize] = {};
  wchar_t m_SpindleLoadBuf[kTextSize] = {};
  wchar_t m_MLabelLines[3][kTextSize] = {};
  double m_LastR = -4000000000.0;
  double m_LastL = -4000000000.0;
  double m_LastQ = -1.0;
  wchar_t m_RBuf[kTextSize] = {};
  wchar_t m_LBuf[kTextSize] = {};
  wchar_t m_QBuf[kTextSize] = {};

  // Channel requests (worker) and their outcome for the GUI thread.
  bool m_RequestBusy = false;
  bool m_IdleShown = true;
  double m_LastMShown = 0.0;
  // The channel's last line end the worker has seen, and the one it told the GUI thread.
  int32_t m_LineEndSeen = 0;
  std::atomic<int32_t> m_LineEnd{0};
  char m_LastWordLine[64] = {};

  // ISO memo: the snapshot and the PLC's lines waiting for the GUI thread, under m_MemoLock.
  std::mutex m_MemoLock;
  double m_MemoSnapshot[8] = {};
  char m_MemoLetters[8] = {};
  std::vector<std::string> m_PlcLines;

  // Tool learning and the tool data editor's copy.
  int32_t m_LearnAxes[2] = {-1, -1};
  bool m_LearnFlags[2] = {};
  char m_LearnLetter = ' ';
  uint8_t m_ToolChanged[TOOL_RECORDS] = {};
  // END readouts block
};
