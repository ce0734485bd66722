// One interpreter channel of the ISO language: kind 0 PLC, 1 ISO 1, 2 ISO 2, 3 graphic.
//
// The channel thread runs programs; the "Bios" thread, the GUI thread, the compile threads and
// the real-time cycle reach the channel through these operations. The event list is guarded by
// the event lock, the execution position and call stack by the position lock, the set-up of a
// system program run by the execute lock; the flags are single words polled by the channel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "iso/BlockContext.h"
#include "iso/CompiledProgram.h"
#include "iso/FrameSet.h"
#include "iso/IsoTypes.h"
#include "iso/PathRecordQueue.h"
#include "iso/ProfileElementList.h"
#include "iso/ProgramSource.h"
#include "platform/kernel/kernel.h"

constexpr int CHANNEL_EVENTS = 16;
constexpr int32_t CALL_STACK = 40;
constexpr int32_t SMALL_STACK = 20;
constexpr int32_t PLC_MESSAGES = 100;
constexpr int32_t PLC_MESSAGE_LOADED = 99;
constexpr int32_t CORRECTORS = 250;

// Kinds of channel.
enum ChannelKind : int32_t { CH_PLC = 0, CH_ISO1 = 1, CH_ISO2 = 2, CH_GRAPHIC = 3 };

// One entry of the PLC message table.
struct PlcMessage {
  int32_t id = 0;
  int32_t active = 0;
  int32_t shownAsMessage = 0;
  int32_t shownAsAlarm = 0;
  int32_t kind = 0;  // 0 message, any other alarm
  char text[70] = {};
  wchar_t wideText[71] = {};
};

// Corner (fillet or chamfer) that G8 inserts after a move.
struct CornerElement {
  double end1 = 0.0, end2 = 0.0;
  double centre1 = 0.0, centre2 = 0.0;
  int32_t direction = 0;  // 0 chamfer, 1 clockwise fillet, -1 counter-clockwise fillet
};

// Rising and falling images of the PLC bits as the channel saw them at its last two updates.
struct ChannelPlcImage {
  uint8_t inputRising[24] = {}, inputFalling[24] = {};
  uint8_t outputRising[20] = {}, outputFalling[20] = {};
  uint8_t flagRising[50] = {}, flagFalling[50] = {};
};

class IsoChannel {
 public:
  IsoChannel();
  virtual ~IsoChannel();
  IsoChannel(const IsoChannel&) = delete;
  IsoChannel& operator=(const IsoChannel&) = delete;

  // ---- Life cycle and events -------------------------------------------------------------------
  int32_t Init(int32_t kind, int32_t isoNumber, int32_t pathFlag);
  void Close();
  int32_t PostEvent(int32_t code);  // 0 stored, 1 list full
  int32_t TakeEvent();
  void ClearEvents();
  double GetVariable(int32_t n) const;
  void SetVariable(int32_t n, double value);
  int32_t GetActiveTool() const { return m_Tool; }
  int32_t GetPendingMFunction() const { return m_MRequest[0]; }
  int32_t IsInterruptionSaved() const { return m_InterruptionSaved; }
  int32_t IsInMacroCall() const { return m_ExecPos.inMacro; }
  int32_t GetKind() const { return m_Kind; }
  int32_t GetIndex() const { return m_Kind; }
  int32_t GetIsoNumber() const { return m_IsoNumber; }
  int32_t HasThread() const { return m_ChannelThread != 0; }
  uint32_t ChannelLoop();

  // ---- Channel copies of general parameters ------------------------------------------------------
  int32_t GetSpindleOptions() const { return m_SpindleOptions; }
  int32_t GetSpindleRampTime() const { return m_SpindleRampTime; }
  int32_t GetGenParam110() const { return m_GenParam110; }
  int32_t GetMaxToolNumber() const { return m_MaxToolNumber; }
  int32_t ArePlcProgramsLoaded() const { return m_PlcProgramsLoaded; }

  // ---- Axis look-ups ------------------------------------------------------------------------------
  int32_t GetAxisCount() const { return m_AxisCount; }
  int32_t GetAxisIndexOfLetter(uint8_t letter) const { return m_LetterToChannelAxis[letter]; }
  int32_t GetMachineAxisOfLetter(uint8_t letter) const { return m_LetterToMachineAxis[letter]; }
  uint8_t GetAxisLetter(int32_t axis) const { return m_ChannelAxisLetter[axis & 255]; }
  // The channel axis that really carries the letter, -1 when none does.
  int32_t ChannelAxisOfLetter(uint8_t letter) const;
  int32_t GetMachineAxis(int32_t axis) const;
  uint8_t GetCentreLetter(int32_t axis) const;
  int32_t GetPlaneAxis1() const { return m_PlaneAxis1; }
  int32_t GetPlaneAxis2() const { return m_PlaneAxis2; }
  int32_t GetToolAxis() const;
  int32_t GetSpindleSelect() const { return m_SpindleSelect; }
  int32_t GetSpindleAxis() const { return m_SpindleAxis; }
  double GetAxisPosition(int32_t axis);

  // ---- Tools, origins, text ---------------------------------------------------------------------
  int32_t GetActiveOrigin() const { return m_ActiveOrigin; }
  void SetActiveOrigin(int32_t n) { m_ActiveOrigin = n; }
  int32_t GetCorrector() const { return m_D; }
  double GetCorrectorRadius(int32_t n) const;
  double GetCurrentToolWidth() const;
  void LoadCorrectorTables();
  const char* GetTextOperand() const { return m_TextOperand; }

  // ---- Channel control ---------------------------------------------------------------------------
  void CycleStart();
  void CycleStop();
  void HoldOrStep();
  void Abort();
  void ServiceStep() { Service(); }
  void Service();
  int32_t IsProgramActive() const { return m_RunRequested; }
  void ReportCompileProgress(int32_t stage, int32_t percent, void* window);
  void* GetProgressWindow() const { return m_ProgressWindow; }
  void GetExecutionPosition(ExecutionPosition* out);
  void SetExecutionPosition(int32_t block, int32_t slot, int32_t inMacro, int32_t callKind,
                            int32_t reserved, FILE* file, int32_t fileSize, int32_t bytesRead);

  // ---- Program slots and files -----------------------------------------------------------------
  ProgramSource& Source(int32_t slot) { return m_Sources[slot]; }
  CompiledProgram& Program(int32_t slot) { return m_Programs[slot]; }
  const char* GetProgramName(int32_t slot) const;
  static char* GetFolderOfPath(char* out, const char* path);
  int32_t FindProgramFile(char* out, const char* folder, const char* name);
  int32_t LoadProgramFile(int32_t slot, const char* path);
  void ClearSlot(int32_t slot);
  int32_t FindLineByNumber(int32_t slot, int32_t number);
  int32_t FindElseOrEndif(int32_t slot, int32_t from);
  int32_t FindBlockOfLine(int32_t slot, int32_t line);
  int32_t CompileProgram(int32_t slot, int32_t mode, int32_t kind);
  void SetCompileStopRequest(int32_t on) { m_CompileStopRequest = on; }

  // ---- Statement compiler ------------------------------------------------------------------------
  int32_t CompileLine(int32_t slot, const char* text, int32_t line, int32_t block,
                      int32_t& compensation);
  int32_t CompileIf(int32_t slot, const char* text, int32_t line, int32_t isElseIf);
  int32_t CompileAssignment(int32_t slot, const char* text);
  int32_t CompileDisplay(int32_t slot, int32_t mode, const char* text, int32_t line);
  int32_t CompileWarn(int32_t slot, const char* text, int32_t line);
  int32_t CompileAlarm(int32_t slot, const char* text, int32_t line);
  int32_t CompileText(int32_t slot, const char* text, int32_t line);
  int32_t CompileTimerSet(int32_t slot, const char* text, int32_t line);
  int32_t CompileTimerReset(int32_t slot, const char* text, int32_t line);
  static const char* ParseOperand(const char* text, uint8_t* letter, uint8_t* flags,
                                  double* value);
  static int32_t ParseWordValue(const char* text, uint8_t* flags, double* value);
  int32_t GetCompileCompensation() const { return m_CompileCompensation; }

  // ---- Operands at run time -----------------------------------------------------------------------
  int32_t ReadOperand(uint8_t letter, uint8_t flags, double value, double* out, int32_t code);
  int32_t WriteOperand(uint8_t letter, uint8_t flags, int32_t index, double value);

  // ---- Word groups and the block reader --------------------------------------------------------
  int32_t ReadBlockWords(int32_t slot, int32_t block, int32_t first, BlockWord* words,
                         int32_t modal, const AxisRecord* records, int32_t mode);
  int32_t EvaluateWord(BlockWord* words, int32_t n, uint8_t flags, uint8_t code, double value,
                       int32_t mode);
  int32_t ReadBlock(int32_t slot, int32_t block, int32_t first, BlockWord* words);
  int32_t PrepareCornerInsertion(int32_t slot, int32_t block, int32_t next, int32_t modal,
                                 const AxisRecord* records, double start1, double start2,
                                 double* end1, double* end2, double centre1, double centre2);
  int32_t GetCornerInsertion(double* end1, double* end2, double* centre1, double* centre2) const;
  void AdjustAngleToAxisDirections(int32_t* flagA, int32_t* flagB, double* angle);
  BlockWord* GetBlockWords() { return m_BlockWords; }
  AxisRecord* GetAxisRecords() { return m_AxisRecords; }
  BlockContext* GetBlockContext() { return m_BlockContext; }

  // ---- PLC message table ----------------------------------------------------------------------
  void LoadPlcMessages();
  int32_t PostPendingMessage();
  void ClearMessageStates();
  PlcMessage& Message(int32_t n) { return m_Messages[n]; }
  int32_t GetMessageCount() const { return m_MessageCount; }
  int32_t GetMessageEncoding() const { return m_MessageEncoding; }

  // ---- System programs and run start -----------------------------------------------------------
  int32_t LoadPlcPrograms(int32_t* failedSlot);
  void SetPlcEnabled(bool on) { m_PlcState = on ? 1 : 0; }
  bool IsPlcEnabled() const { return m_PlcState != 0; }
  bool IsMacroLoaded(int32_t n);
  int32_t RunMacro(int32_t n);
  void StartRun(int32_t searchLine, int32_t calledSearchLine, int32_t directStart,
                int32_t startOption, int32_t lineByLineFile, int32_t lineByLineDnc,
                int32_t fileLength, FILE* file);

  // ---- Waits and program mode -------------------------------------------------------------------
  int32_t IsAxisLimitReached();
  int32_t WaitAxisMotionEnd(int32_t axis, int32_t flag);
  int32_t WaitAxisMotionEndOne(int32_t axis, int32_t flag);
  int32_t WaitChannelMotionEnd();
  int32_t WaitSpindleAtSpeed(double feed);
  int32_t Dwell(int32_t ms);
  int32_t WaitCycleStart();
  int32_t EnterProgramMode(int32_t axis, int32_t parameter, int32_t force);
  int32_t SuspendProgramMode(int32_t axis);
  int32_t ServicePlanner(int32_t axis, int32_t flush);
  void SetLastMoveFeed(double feed);

  // ---- Program run and executor: their own code fills these --------------------------------------
  void ResetState(int32_t searchLine, int32_t calledSearchLine, int32_t continuous,
                  int32_t keepModes);
  int32_t RunProgram();
  int32_t ExecuteProgram(int32_t n);
  void ServiceMRequest();
  void UpdateSimulation();
  void QueueCurrentPathRecord();

  // ---- Members read by the executor, the cycles and the screens ---------------------------------
  ProgramSource m_Sources[PROGRAM_SLOTS];
  CompiledProgram m_Programs[PROGRAM_SLOTS];
  PathRecordQueue m_PathRecords;
  ProfileElementList m_Profile;
  ProfileElementList m_CompensatedContour;
  char m_ProgramNames[PROGRAM_SLOTS][256];
  char m_UserFileNames[10][256];

  // Identity and configuration.
  int32_t m_Kind = 0;
  int32_t m_IsoNumber = 0;
  int32_t m_PathFlag = 0;
  int32_t m_EventCount = 0;
  int32_t m_Events[CHANNEL_EVENTS] = {};
  char m_LineBuffer[301] = {};
  void* m_ProgressWindow = nullptr;
  int32_t m_ProgressStage = 0;
  int32_t m_ProgressPercent = 0;
  int32_t m_GraphicCompileArgument = 0;
  HANDLE m_ChannelThread = 0;
  HANDLE m_CompileThread = 0;
  HANDLE m_FreeMemoryThread = 0;
  volatile int32_t m_StopRequest = 0;
  volatile int32_t m_CompileStopRequest = 0;
  volatile int32_t m_CompileRunning = 0;
  int32_t m_CompileState = 0;
  int32_t m_Precompiled = 1;

  // PLC scan.
  int32_t m_PlcPeriod = 0;
  int32_t m_ScanStart = 0;
  int32_t m_PreviousScanStart = 0;
  int32_t m_ScanTime = 0;
  int32_t m_LongestScanTime = 0;
  int32_t m_ScanPeriod = 0;
  int32_t m_LongestScanPeriod = 0;
  int32_t m_ScanToggle = 0;
  int32_t m_PlcProgramsLoaded = 0;
  int32_t m_Executing[SYSTEM_SLOTS] = {};
  int32_t m_Breakpoints[SYSTEM_SLOTS][10];
  int32_t m_BreakpointCount[SYSTEM_SLOTS] = {};
  int32_t m_DebugState[SYSTEM_SLOTS] = {};

  // Axis configuration.
  int32_t m_ToolAxis = -1;
  int32_t m_FourthAxis = -1;
  int32_t m_LengthCompensationSign = 1;
  int32_t m_ToolAxisDirection = 1;
  int32_t m_LengthCompensationOn = 0;
  int32_t m_PlaneAxis1 = -1;
  int32_t m_PlaneAxis2 = -1;
  int32_t m_AltPlaneAxis1 = -1;
  int32_t m_AltPlaneAxis2 = -1;
  int32_t m_PlaneExtraAxis = -1;
  int32_t m_StatementAxis = -1;
  int32_t m_SpindleSelect = -1;
  int32_t m_SpindleAxis = 0;
  int32_t m_SpindleOptions = 0;
  int32_t m_SpindleRampTime = 0;
  int32_t m_GenParam110 = 0;
  int32_t m_MaxToolNumber = 0;
  int32_t m_TappingAxes[2] = {-1, -1};
  int32_t m_AxisCount = 8;
  uint8_t m_LetterToChannelAxis[256] = {};
  uint8_t m_LetterToMachineAxis[256] = {};
  uint8_t m_ChannelAxisLetter[256];

  // Tool state.
  int32_t m_ActiveOrigin = 1;
  int32_t m_Tool = 1;
  int32_t m_D = 1;
  int32_t m_H = 1;
  int32_t m_CorrectorBase = 1;

  // Execution state.
  int32_t m_LastResult = 0;
  int32_t m_DisplayLine = 0;
  int32_t m_FaultyParameter = 0;
  int32_t m_SearchLine = 0;
  int32_t m_RequestedSearchLine = 0;
  int32_t m_CalledSearchLine = 0;
  int32_t m_RequestedCalledSearchLine = 0;
  int32_t m_DirectStart = 0;
  int32_t m_StartOption = 0;
  volatile int32_t m_RunRequested = 0;
  int32_t m_ExecutionFlag = 0;
  volatile int32_t m_CycleStarted = 1;
  volatile int32_t m_Continuous = 0;
  volatile int32_t m_AbortFlag = 0;
  volatile int32_t m_StepRequest = 0;
  int32_t m_LineByLineFile = 0;
  int32_t m_LineByLineDnc = 0;
  double m_DisplayedFeedPerMinute = 0.0;
  double m_DisplayedFeedPerRevolution = 0.0;
  int32_t m_CompileCompensation = 0;
  int32_t m_RunWord = 0;
  int32_t m_ValueCount = 0;
  int32_t m_Values[SMALL_STACK] = {};
  int32_t m_IfDepth = 0;
  int32_t m_IfStates[SMALL_STACK] = {};
  int32_t m_LoopCount = 0;
  int32_t m_LoopEntries[SMALL_STACK][4] = {};

  // Feeds, spindle and recorded machine state.
  double m_RapidFeed = 60.0;
  double m_ProgrammedFeed = 60.0;
  int32_t m_RapidRamp = 200;
  int32_t m_FeedRamp = 100;
  double m_CycleScratch = 0.0;
  int32_t m_ProgrammedS = 0;
  double m_LastMoveFeed = 0.0;
  int32_t m_LastS = 0;
  int32_t m_SearchTool = 0;
  int32_t m_SearchD = 0;
  int32_t m_SearchH = 0;
  int32_t m_RecordedSpindle = 0;
  int32_t m_RecordedCoolant = 0;
  int32_t m_AuxStopMode = 0;
  int32_t m_AuxStopIndex = -1;

  // Modal state.
  int32_t m_RadiusCompensation = 40;
  int32_t m_ModalWords[16];
  int32_t m_LookAheadCode = 0;
  int32_t m_LookAheadLevel = 0;
  int32_t m_LookAheadParameter = 0;
  double m_LookAheadTolerance = 0.01;
  int32_t m_SimulatedProgramMode = 0;
  int32_t m_SimulationWord = 0;
  int32_t m_PlaneCode = 17;
  int32_t m_ModalMotion = 1;
  int32_t m_ProgramModeCode = 24;
  int32_t m_ClampRecords[2] = {};
  int32_t m_ModalCycle = 80;
  int32_t m_ConstantSurfaceSpeed = 0;
  int32_t m_FeedPerRevMode = 0;
  int32_t m_FeedPerRevActive = 0;
  int32_t m_IncrementalCentres = 0;
  int32_t m_MacroCallSlot[2] = {};
  int32_t m_MirrorState[4] = {};
  int32_t m_RotationState[4] = {};
  int32_t m_PatternWords[7] = {};  // word 0: G163 running
  AxisRecord m_AxisRecords[CHANNEL_AXES];
  int32_t m_Gen88Bit80 = 0;
  int32_t m_WaitMode = 2;
  int32_t m_Incremental = 0;
  int32_t m_ExecutorWord = 1;
  int32_t m_WaitingForSpindle = 0;
  double m_SearchPositions[CHANNEL_AXES] = {};
  int32_t m_SearchPositionValid[CHANNEL_AXES] = {};
  double m_AxisScale[CHANNEL_AXES];
  double m_AxisOffset[CHANNEL_AXES] = {};
  double m_RotaryDiameters[CHANNEL_AXES] = {};
  CornerElement m_Corner;

  // Program position and channel data.
  volatile int32_t m_PlcState = 0;
  ExecutionPosition m_ExecPos;
  int32_t m_CallDepth = 0;
  ExecutionPosition m_CallStack[CALL_STACK];
  ExecutionPosition m_DisplayPosition;
  int32_t m_ImmediateState = 0;
  int32_t m_ImmediateWord = 0;
  int32_t m_MServiceWord = 0;
  char m_ImmediateLine[304] = {};
  int32_t m_MRequest[5] = {};
  double m_Variables[CHANNEL_VARIABLES] = {};
  int32_t m_RunStartTime = 0;
  int32_t m_RunEndTime = 0;
  PathRecord m_CurrentPath;
  ContourElement m_ContourElement;
  ContourElement m_SecondContourElement;
  BlockWord m_BlockWords[BLOCK_WORDS];
  BlockWord m_ModalBlockWords[BLOCK_WORDS];
  CRITICAL_SECTION m_PositionLock;
  CRITICAL_SECTION m_ExecuteLock;
  CRITICAL_SECTION m_EventLock;
  uint8_t m_GWordLimits[100];
  uint8_t m_MWordLimits[100];
  double m_Correctors[3][CORRECTORS] = {};  // length 1, length 2, radius
  FrameSet m_FrameSet;
  BlockContext* m_BlockContext = nullptr;
  int32_t m_MessageCount = 0;
  int32_t m_MessageEncoding = 0;
  PlcMessage m_Messages[PLC_MESSAGES];
  ChannelPlcImage m_PlcImage;
  int32_t m_FrameSnapshots = 0;
  int32_t m_InterruptionSaved = 0;
  int32_t m_ReturnRequested = 0;
  char m_TextOperand[301] = {};
  char m_FontName[301] = {};
  uint8_t m_TextPlaneAxes[3] = {};
  double m_TextScales[3] = {1.0, 1.0, 1.0};

 private:
  void InitIdentity(int32_t kind, int32_t isoNumber, int32_t pathFlag);
  void InitToolState();
  void InitAxisTables();
  void InitAxisRoles();
  int32_t StartThread();
  void ResetStacks();
  int32_t AbortTest();
  int32_t WaitTurn();
  void RestoreKinematics(int32_t machineAxis, const int32_t state[2], bool leaveOnFailure,
                         int32_t* ok);
  int32_t ResolveBlockTarget(int32_t slot, int32_t block);
  int32_t CollectGroup(const CompiledProgram& p, const BlockEntry& e, int32_t first,
                       BlockWord* words, int32_t mode);
  int32_t InsertModalMotion(BlockWord* words, int32_t modal);
  void AddIncrementalCentres(BlockWord* words, const AxisRecord* records);
  int32_t CutGroup(BlockWord* words);
  void OrderPlaneWords(BlockWord* words);
  void ApplyAxisDirections(BlockWord* words);
  void PlaneDirections(int32_t* a, int32_t* b);
  int32_t CompileByKind(int32_t slot, const char* text, int32_t line, int32_t& compensation);
  int32_t RecompileInPlace(int32_t slot, const char* text, int32_t line, int32_t block,
                           int32_t& compensation);
  int32_t CompileWordLine(int32_t slot, const char* text, bool inPlace, int32_t& compensation);
  int32_t CompileWord(int32_t slot, const std::string& name, const char* operand,
                      bool* cycleText, bool cycleAllowed, int32_t& compensation);
  int32_t CompileKeyword(int32_t slot, const std::string& name, const char* operand);
  bool IsPlainAxisLetter(char c) const;
  int32_t AppendFillers(int32_t slot);
  int32_t Emit(int32_t slot, uint8_t flags, uint8_t code, double value);
  struct MovePoints {
    double s1, s2;  // start on plane axes 1 and 2
    double e1, e2;  // end
    double c1, c2;  // centre of an arc
  };
  struct NextMove {
    int32_t g;
    double e1, e2, c1, c2;
    int32_t direction;
  };
  void PlaneEnd(const BlockWord* words, int32_t from, int32_t to, double base1, double base2,
                double* e1, double* e2, bool* named) const;
  void WriteBackEnd(BlockWord* words, int32_t from, int32_t to, const MovePoints& m) const;
  int32_t ReadStraightMove(int32_t slot, int32_t block, int32_t n, BlockWord* words,
                           bool filler);
  int32_t ReadArcMove(int32_t slot, int32_t block, int32_t n, BlockWord* words, bool filler);
  void ExpandCorner(BlockWord* words);
  int32_t FindNextMove(int32_t slot, int32_t block, int32_t next, int32_t modal,
                       const AxisRecord* records, double e1, double e2, NextMove* move);
  int32_t ConstructCorner(int32_t modal, const MovePoints& cur, const NextMove& next,
                          uint8_t kind, double size, double* e1, double* e2);
  void KeepWaitModeForMove(int32_t g);
  int32_t LoadSystemProgram(int32_t slot, const char* const* names, int32_t count);
  int32_t FindSystemFile(char* path, const char* const* names, int32_t count);
  void ClearSystemSlots();
  void ReadNarrowMessages(const char* path);
  void ReadWideMessages(const char* path);
  int32_t ReadBitOperand(uint8_t letter, int32_t n, double* out, int32_t code);
  int32_t ReadIndexedOperand(uint8_t letter, uint8_t flags, double value, double* out);

  static unsigned ThreadEntry(void* arg);

  // While a block is recompiled in place its records are collected here first.
  std::vector<CompiledStatement>* m_Scratch = nullptr;

  // ==== Block executor, statements and program flow ==============================================
 public:
  int32_t ExecuteBlock(int32_t immediate);
  int32_t ExecuteStatement();
  int32_t PushIfLevel(int32_t state);
  int32_t GetIfLevelState() const;
  void SetIfLevelState(int32_t state);
  int32_t PopIfLevel();
  int32_t PushValue(int32_t value);
  int32_t PopValue();
  // The next ELSE/ELSEIF/ENDIF line of the same block IF after `from`, nested IFs skipped.
  int32_t FindMatchingElseOrEndif(int32_t slot, int32_t from, bool endifOnly);

 private:
  bool RunsLineByLine() const;
  int32_t ReadStatementWord(int32_t k, double* out, int32_t code);
  int32_t WriteStatementTarget(double value);
  int32_t HeadValue(double* out);
  int32_t ExecuteAssignment(uint8_t code);
  int32_t ExecuteOtherStatement(uint8_t code);
  int32_t ExecuteIf(uint8_t code);
  int32_t ExecuteElse();
  int32_t ExecuteEndif();
  int32_t JumpToLine(int32_t line);
  int32_t JumpOverBranch(bool endifOnly);
  int32_t JumpTarget(int32_t* block);
  void JumpTo(int32_t block);
  int32_t ExecuteFlow(uint8_t code, int32_t immediate);
  int32_t ExecuteFor(int32_t count);
  int32_t ExecuteNext(int32_t count);
  bool WaitStatementTurn();
  int32_t ExecuteWait(int32_t count);
  int32_t ExecuteOut(int32_t count);
  // Tools, correctors and spindle speed as the executor sets them.
 public:
  void SelectTool(int32_t tool, int32_t flag);
  int32_t ToolChange(int32_t tool, int32_t flag);
  void SetToolNumber(int32_t tool);
  void SetCorrector(int32_t d);
  void SetLengthCorrector(int32_t h);
  void SetSpindleSpeed(int32_t s);
  void SetConstantSurfaceSpeed(double vc, int32_t axis, double a, double b, int32_t on);
  int32_t DispatchCycle();

 private:
  int32_t ExecuteFWord();
  int32_t ExecuteSWord();
  int32_t ExecuteToolWord(uint8_t letter);
  int32_t ExecuteGWord(int32_t immediate);
  int32_t ExecuteMWord(int32_t immediate);
  // Program run.
 public:
  int32_t RunPartProgram();
  int32_t GetCurrentSourceLine();
  int32_t SpindleStart(int32_t direction);
  int32_t CoolantOn(int32_t code);
  void MoveAxis(int32_t axis, double feed, double ramp, double ramp2, double target);

 private:
  int32_t RunSourceLine();
  int32_t WaitBeforeGroup(int32_t group);
  void SetUpRun();
  int32_t ReadNextFileLine();
  int32_t RestoreSearchState();
  int32_t MoveToSearchPositions();
  int32_t CheckSearchLine();
  static int32_t StatusToResult(int32_t status);
  int32_t RunOneGroup(int32_t* group);
  void EndRun();
  void EndRunOnMachine();
  // M functions.
 public:
  int32_t SpindleStop();
  int32_t CoolantOff();
  void ResetModalStateAtEnd();

 private:
  int32_t CallMFunctionMacro(int32_t n, double value, bool* ran);
  void PauseBeforeFunction();
  int32_t RecordMFunctionInSearch(int32_t m);
  int32_t ExecuteSpindleM(int32_t m);
  int32_t ExecuteCoolantM(int32_t m);
  int32_t ExecuteM30();
  int32_t ExecuteM99();
  int32_t ExecuteMFunction(int32_t m, int32_t count);
  // Machining cycles, dispatched by G number; their entry points live in the cycles' folders.
 public:
  int32_t CallMacroGCode(int32_t n);
  int32_t m_ProfileCollection = 0;
  int32_t Cycle_G102_ShapedDiscDrilling();
  int32_t Cycle_G103_RadiusedGroove();
  int32_t Cycle_G150_TiltedPocket();
  int32_t Cycle_G151_WritingText();
  int32_t Cycle_G161_CircumferenceContouring();
  int32_t Cycle_G162_ThreadingWithRotaryTable();
  int32_t Cycle_G163_ProfileContouring();
  int32_t Cycle_G164_PocketOnProfile();
  int32_t Cycle_G168_RoundMarkHelical();
  int32_t Cycle_G169_DrillingBeeNest();
  int32_t Cycle_G170_DrillingOnLine();
  int32_t Cycle_G171_DrillingGrid();
  int32_t Cycle_G172_DrillingOnCircumference();
  int32_t Cycle_G173_GreekLevelling();
  int32_t Cycle_G174_LinearEyeType();
  int32_t Cycle_G175_CircularEyeType();
  int32_t Cycle_G176_RegularPolygon();
  int32_t Cycle_G177_SpecularContour();
  int32_t Cycle_G178_ProfileRotation();
  int32_t Cycle_G181_CenteringDrilling(int32_t shortForm);
  int32_t Cycle_G182_Threading();
  int32_t Cycle_G183_DeepDrilling(int32_t shortForm);
  int32_t Cycle_G184_Tapping(int32_t shortForm);
  int32_t Cycle_G185_Reaming(int32_t shortForm);
  int32_t Cycle_G186_Boring(int32_t shortForm, double feed);
  int32_t Cycle_G187_SpiralRectangularPocket();
  int32_t Cycle_G188_SpiralCircularPocket();
  int32_t Cycle_G191_CenteringDrilling();
  int32_t Cycle_G193_DeepDrilling();
  int32_t Cycle_G194_Tapping();
  int32_t Cycle_G195_Reaming();
  int32_t Cycle_G196_Boring();
  int32_t Cycle_G260_CylindricalTurning();
  int32_t Cycle_G261_Facing();
  int32_t Cycle_G262_TaperCylinder();
  int32_t Cycle_G264_RoundingCylindrical();
  int32_t Cycle_G266_GroovingRace();
  int32_t Cycle_G267_Threading();
  int32_t Cycle_G268_DrillingWithDischarge();
  int32_t Cycle_G269_Tapping();
  int32_t Cycle_G272_GrindingTurningContour();
  int32_t Cycle_G277_ArcSwell();
  int32_t Cycle_G278_TrapezoidalSwell();
  int32_t Cycle_G281_DrillingFront();
  int32_t Cycle_G282_Unsupported();
  int32_t Cycle_G283_DeepDrillingFront();
  int32_t Cycle_G284_TappingFront();
  int32_t Cycle_G285_ReamingFront();
  int32_t Cycle_G286_BoringFront();
  int32_t Cycle_G289_LevellingFront();
  int32_t Cycle_G291_DrillingLateral();
  int32_t Cycle_G292_Unsupported();
  int32_t Cycle_G293_DeepDrillingLateral();
  int32_t Cycle_G294_TappingLateral();
  int32_t Cycle_G295_ReamingLateral();
  int32_t Cycle_G296_BoringLateral();
  int32_t Cycle_G299_LevellingLateral();

 private:
  int32_t DispatchProfileCycle(int32_t (*run)(IsoChannel&));
  int32_t ExecuteModeCode(double g);
  // System programs (PLC program and M macros) run to their end.
 public:
  int32_t ExecuteSystemProgram(int32_t slot);

 private:
  int32_t EnterSystemProgram(int32_t slot);
  void LeaveSystemProgram();
  int32_t RunSystemBlocks(int32_t slot, int32_t* failedBlock);
  void EndPlcScan();
  void ReportSystemProgramError(int32_t slot, int32_t block);
  // ==== end of block executor ==========================================================================

  // ==== Positioning commands, position queries, arcs, motion words, mirror and rotation ====
 public:
  // G0 to G5 word groups; -1 for any other code.
  int32_t ExecuteMotionCode(double g, int32_t immediate);
  void MoveAxes2(int32_t a1, int32_t a2, double feed, double ramp, double t1, double t2);
  void MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double ramp, double t1,
                 double t2, double t3);
  void MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed, double ramp,
                 double t1, double t2, double t3, double t4);
  void MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, double feed,
                 double ramp, double t1, double t2, double t3, double t4, double t5);
  void MoveArc(int32_t a1, int32_t a2, double feed, double ramp, double end1, double end2,
               double c1, double c2, int32_t direction, int32_t third, double thirdEnd);

  // ==== Radius compensation, correctors, scale, origins and contour processing ====
 public:
  // G40 to G42, correction, scale and origin codes; -1 for any other code.
  int32_t ExecuteCompensationCode(double g, int32_t immediate);

  // ==== Preparatory codes, 3D frames and kinematics codes, tapping parameter sets, reference-point moves ====
 public:
  // 3D frame and head/table kinematics codes; -1 for any other code.
  int32_t ExecuteFrameCode(double g, int32_t immediate);

  // ==== Sub-program calls, call stacks, PLC debugger and image, immediate commands ====
 public:

  // ==== System statements, interruption point, rotation and plane set-ups and files ====
 public:
  int32_t ClearFrames();

  // ==== Channel threads, compile threads, DNC feed, tools and spindle, status, run estimate ====
 public:
};
