// One interpreter channel of the ISO language: kind 0 PLC, 1 ISO 1, 2 ISO 2, 3 graphic.
//
// The channel thread runs programs; the "Bios" thread, the GUI thread, the compile threads and
// the real-time cycle reach the channel through these operations. The event list is guarded by
// the event lock, the execution position and call stack by the position lock, the set-up of a
// system program run by the execute lock; the flags are single words polled by the channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/pocket/PocketContour.h"
#include "iso/BlockContext.h"
#include "iso/CompiledProgram.h"
#include "core/math/FrameSet.h"
#include "iso/IsoTypes.h"
#include "iso/PathRecordQueue.h"
#include "iso/ProfileElementList.h"
#include "iso/ProgramSource.h"
#include "motion/planner/LineMove.h"
#include "iso/channel/ChannelAxisConfig.h"
#include "iso/channel/ChannelBlockState.h"
#include "iso/channel/ChannelCompileState.h"
#include "iso/channel/ChannelDncState.h"
#include "iso/channel/ChannelEstimate.h"
#include "iso/channel/ChannelFeedState.h"
#include "iso/channel/ChannelFrames.h"
#include "iso/channel/ChannelIdentity.h"
#include "iso/channel/ChannelImmediate.h"
#include "iso/channel/ChannelInterruption.h"
#include "iso/channel/ChannelLookAheadEstimate.h"
#include "iso/channel/ChannelMessages.h"
#include "iso/channel/ChannelMirrorRotation.h"
#include "iso/channel/ChannelModalState.h"
#include "iso/channel/ChannelOperands.h"
#include "iso/channel/ChannelPathState.h"
#include "iso/channel/ChannelPlcDebug.h"
#include "iso/channel/ChannelPlcScan.h"
#include "iso/channel/ChannelPosition.h"
#include "iso/channel/ChannelProgramStore.h"
#include "iso/channel/ChannelRadiusComp.h"
#include "iso/channel/ChannelRunState.h"
#include "iso/channel/ChannelSearchState.h"
#include "iso/channel/ChannelStacks.h"
#include "iso/channel/ChannelThreadState.h"
#include "iso/channel/ChannelTimers.h"
#include "iso/channel/ChannelToolState.h"
#include "iso/DncMailbox.h"
#include "platform/kernel/kernel.h"

// The channel's state is kept in the groups of iso/channel/, one header each. The member
// functions use the fields by name; code outside the class goes through the accessors below,
// tests through IsoChannelProbe.
struct MacroVarMap;

class IsoChannel : private ChannelIdentity,          // kind, number, event list
                   private ChannelProgramStore,      // program slots, sources, programs
                   private ChannelThreadState,       // channel and helper threads, stop request
                   private ChannelCompileState,      // compile threads: program, options, progress
                   private ChannelPlcScan,           // PLC scan timing, system programs running
                   private ChannelPlcDebug,          // PLC debugger, PLC bit image
                   private ChannelTimers,            // statement timers and bit filters
                   private ChannelAxisConfig,        // plane, tool and spindle axes, axis letters
                   private ChannelToolState,         // origin, tool, correctors
                   private ChannelRunState,          // run start, run flags, result
                   private ChannelStacks,            // value, IF and loop stacks
                   private ChannelPosition,          // execution position, call stack
                   private ChannelFeedState,         // feeds, ramps, spindle speed
                   private ChannelSearchState,       // state recorded by a block search
                   private ChannelModalState,        // modal codes, look-ahead, axis records
                   private ChannelRadiusComp,        // radius compensation, profile, G8 corner
                   private ChannelFrames,            // frames, tilted plane, kinematics codes
                   private ChannelMirrorRotation,    // mirror and rotation
                   private ChannelBlockState,        // word group of the block executed
                   private ChannelPathState,         // path records
                   private ChannelImmediate,         // immediate line, M-function request
                   private ChannelDncState,          // DNC drip feed
                   private ChannelEstimate,          // run-time estimate
                   private ChannelLookAheadEstimate, // look-ahead estimate of the graphic channel
                   private ChannelInterruption,      // interruption point
                   private ChannelMessages,          // PLC message table
                   private ChannelOperands           // variables, text operand
{
  // Held while the channel changes, or another thread reads, the position conversion state.
  // What another thread needs of an axis's conversion, copied under the lock: the lock is never
  // held while the conversion calls out (the axes object takes the real-time lock).
  struct AxisConversion {
    double offset;
    double diameter;
  };
  AxisConversion ConversionOf(int32_t axis) const;
  class ConversionChange {
   public:
    explicit ConversionChange(const IsoChannel& ch)
        : m_Lock(const_cast<CRITICAL_SECTION*>(&ch.m_ConversionLock)) {
      EnterCriticalSection(m_Lock);
    }
    ~ConversionChange() { LeaveCriticalSection(m_Lock); }
    ConversionChange(const ConversionChange&) = delete;
    ConversionChange& operator=(const ConversionChange&) = delete;

   private:
    CRITICAL_SECTION* m_Lock;
  };

 public:
  IsoChannel();
  virtual ~IsoChannel();
  IsoChannel(const IsoChannel&) = delete;
  IsoChannel& operator=(const IsoChannel&) = delete;

  // ---- Life cycle and events -------------------------------------------------------------------
  int32_t Init(int32_t kind, int32_t isoNumber, int32_t pathFlag);
  void Close();
  // Close with a bound on the wait for the thread (the program's stop): 0 when the thread did
  // not end in time (it is named on the console and its handle kept).
  int32_t CloseWithin(DWORD limitMs);
  int32_t PostEvent(int32_t code);  // 0 stored, 1 list full
  int32_t TakeEvent();
  void ClearEvents();
  double GetVariable(int32_t n) const;
  void SetVariable(int32_t n, double value);
  int32_t GetActiveTool() const { return m_ToolNumber; }
  int32_t GetPendingMFunction() const { return m_MRequestCode; }
  int32_t IsInterruptionSaved() const { return m_InterruptionSaved; }
  // Read by the PLC and the screens while the channel thread calls and returns.
  int32_t IsInMacroCall() const;
  // The user macro (G500..G1099) whose program the channel runs, 0 none.
  int32_t GetActiveMacroNumber() const { return m_MacroActive.load(std::memory_order_relaxed); }
  int32_t GetKind() const { return m_Kind; }
  int32_t GetIndex() const { return m_Kind; }
  int32_t GetIsoNumber() const { return m_IsoNumber; }
  int32_t HasThread() const { return m_ThreadHandle != 0; }
  uint32_t ChannelLoop();

  // ---- Channel copies of general parameters
  // ------------------------------------------------------
  int32_t GetSpindleOptions() const { return m_SpindleOptions; }
  int32_t GetSpindleRampTime() const { return m_SpindleRampTime; }
  int32_t GetGenParam110() const { return m_GenParam110; }
  int32_t GetMaxToolNumber() const { return m_MaxToolNumber; }
  int32_t ArePlcProgramsLoaded() const { return m_PlcProgramsLoaded; }

  // ---- Axis look-ups
  // ------------------------------------------------------------------------------
  int32_t GetAxisCount() const { return m_AxisCount; }
  int32_t GetAxisIndexOfLetter(uint8_t letter) const { return m_AxisIndexByLetter[letter]; }
  int32_t GetMachineAxisOfLetter(uint8_t letter) const { return m_MachineAxisByLetter[letter]; }
  uint8_t GetAxisLetter(int32_t axis) const { return m_AxisLetters[axis & 255]; }
  // The channel axis that really carries the letter, -1 when none does.
  int32_t ChannelAxisOfLetter(uint8_t letter) const;
  int32_t GetMachineAxis(int32_t axis) const;
  uint8_t GetCentreLetter(int32_t axis) const;
  int32_t GetPlaneAxis1() const { return m_PlaneAxis1; }
  int32_t GetPlaneAxis2() const { return m_PlaneAxis2; }
  // 16 to 19: the plane selected by G16 to G19.
  int32_t GetPlaneCode() const { return m_PlaneCode; }
  int32_t GetToolAxis() const;
  int32_t GetSpindleSelect() const { return m_SpindleSelect; }
  int32_t GetSpindleAxis() const { return m_SpindleAxis; }
  double GetAxisPosition(int32_t axis);

  // ---- Tools, origins, text ---------------------------------------------------------------------
  int32_t GetActiveOrigin() const { return m_ActiveOrigin; }
  void SetActiveOrigin(int32_t n) { m_ActiveOrigin = n; }
  int32_t GetCorrector() const { return m_Corrector; }
  double GetCorrectorRadius(int32_t n) const;
  double GetCurrentToolWidth() const;
  void LoadCorrectorTables();
  const char* GetTextOperand() const { return m_TextOperand; }
  // The TEXT statement's font name, engraving axes (channel axes: two plane axes, then the
  // depth axis) and their scale factors.
  const char* GetFontName() const { return m_FontName; }
  int32_t GetTextAxis(int32_t k) const { return m_TextPlaneAxes[k]; }
  double GetTextScale(int32_t k) const { return m_TextScales[k]; }
  // The elements a profile program's moves left for G164 and G272.
  const ProfileElementList& GetProfileElements() const { return m_Profile; }
  // G272 drops the profile's leading rapids before it offsets the profile.
  ProfileElementList& GetProfileElements() { return m_Profile; }

  // ---- Channel control
  // ---------------------------------------------------------------------------
  void CycleStart();
  void CycleStop();
  void HoldOrStep();
  void Abort();
  void ServiceStep() { Service(); }
  void Service();
  // Wakes the channel's thread from its wait for work.
  void SignalWork();
  // Blocks the channel's thread for at most `ticks` ticks, less when work is signalled or the
  // program's stop is requested (the waits of a run; the idle loop waits on its own close).
  void WaitForWork(uint32_t ticks);
  uint32_t IdleTicks();
  static const uint32_t kOperatorWaitTicks;
  int32_t IsProgramActive() const { return m_ProgramActive; }
  // A run marked as started or ended by a caller that runs the program on its own thread
  // (RunPartProgram) rather than through StartRun and the channel's thread.
  void SetProgramActive(int32_t on) { m_ProgramActive = on; }
  void ReportCompileProgress(int32_t stage, int32_t percent, void* window);
  void* GetProgressWindow() const { return m_ProgressWindow; }
  void GetExecutionPosition(ExecutionPosition* out);
  void SetExecutionPosition(int32_t block, int32_t slot, int32_t inMacro, int32_t callKind,
                            int32_t reserved, FILE* file, int32_t fileSize, int32_t bytesRead);

  // ---- Program slots and files -----------------------------------------------------------------
  ProgramSource& Source(int32_t slot) { return m_Sources[slot]; }
  // Held around every use of the immediate slot (SLOT_IMMEDIATE) by a screen: the macro call
  // line's read, the manual screen's word at once and the CAD macro preview share the graphic
  // channel's slot from the GUI and the drawing threads.
  std::unique_lock<std::mutex> LockImmediateSlot() {
    return std::unique_lock<std::mutex>(m_ImmediateSlotLock);
  }
  CompiledProgram& Program(int32_t slot) { return m_Programs[slot]; }
  // The tool-path records of the last run (the graphic channel's drawing).
  PathRecordQueue& PathRecords() { return m_PathRecords; }
  const char* GetProgramName(int32_t slot) const;
  static char* GetFolderOfPath(char* out, const char* path);
  // folder\name, else the first file of `folder` named `name`, a blank and more: 1 with its
  // path in `out`. A look-up in the files alone, of no channel's state.
  static int32_t FindProgramFile(char* out, const char* folder, const char* name);
  int32_t LoadProgramFile(int32_t slot, const char* path);
  // A file's bytes as LoadProgramFile would load the file, `name` its program name.
  int32_t LoadProgramText(int32_t slot, const char* name, const std::string& bytes);
  void ClearSlot(int32_t slot);
  int32_t FindLineByNumber(int32_t slot, int32_t number);
  int32_t FindElseOrEndif(int32_t slot, int32_t from);
  int32_t FindBlockOfLine(int32_t slot, int32_t line);
  int32_t CompileProgram(int32_t slot, int32_t mode, int32_t kind);
  class CompileBatch;
  void SetCompileStopRequest(int32_t on) { m_CompileStopRequest = on; }

  // ---- Statement compiler
  // ------------------------------------------------------------------------
  int32_t CompileLine(int32_t slot, const char* text, int32_t line, int32_t block,
                      int32_t& compensation);
  // A line's records appended to `records` (nothing is stored); CompileByKind's result, -2 when
  // no memory is left.
  int32_t CompileLineRecords(int32_t slot, const char* text, int32_t line, int32_t& compensation,
                             std::vector<CompiledStatement>& records);
  int32_t CompileIf(int32_t slot, const char* text, int32_t line, int32_t isElseIf);
  int32_t CompileAssignment(int32_t slot, const char* text);
  int32_t CompileDisplay(int32_t slot, int32_t mode, const char* text, int32_t line);
  int32_t CompileWarn(int32_t slot, const char* text, int32_t line);
  int32_t CompileAlarm(int32_t slot, const char* text, int32_t line);
  int32_t CompileText(int32_t slot, const char* text, int32_t line);
  int32_t CompileTimer(int32_t slot, const char* text, int32_t line, uint8_t code,
                       int32_t operands);
  int32_t CompileTimerSet(int32_t slot, const char* text, int32_t line);
  int32_t CompileTimerReset(int32_t slot, const char* text, int32_t line);
  static const char* ParseOperand(const char* text, uint8_t* letter, uint8_t* flags,
                                  double* value);
  // The operand ends at `end`, or at the terminating zero when there is none.
  static int32_t ParseWordValue(const char* text, uint8_t* flags, double* value,
                                const char* end = nullptr);
  int32_t GetCompileCompensation() const { return m_CompileCompensation; }

  // ---- Operands at run time
  // -----------------------------------------------------------------------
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
  // The channel and slot whose system program a file of C:\PLC holds, by its name as the loader
  // looks it up ("SYS-PLC-<kind>", ISO 1's "SYS-PLC", "SYS-M<nn>-<kind>", ISO 1's "SYS-M<nn>", each
  // alone or followed by more); a name without a channel kind is ISO 1's. 0 for another name.
  static int32_t SystemProgramOfFile(const char* name, int32_t* kind, int32_t* slot);
  // A system program's bytes compiled as its channel compiles it at loading, on a channel of its
  // own (nothing of the machine's channels is touched): 0 when it compiles, the first line that
  // does not (from 1), -2 when no memory was left for it, -1 when the name is no system program.
  static int32_t CheckSystemProgram(const char* name, const std::string& bytes);
  void SetPlcEnabled(bool on) { m_PlcState = on ? 1 : 0; }
  bool IsPlcEnabled() const { return m_PlcState != 0; }
  bool IsMacroLoaded(int32_t n);
  int32_t RunMacro(int32_t n);
  void StartRun(int32_t searchLine, int32_t calledSearchLine, int32_t directStart,
                int32_t startOption, int32_t lineByLineFile, int32_t lineByLineDnc,
                int32_t fileLength, FILE* file);
  // The run starts at its search line at once, without the search's state (StartRun's
  // directStart), for a run that RunPartProgram runs on the caller's thread.
  void SetDirectStart(int32_t on) { m_DirectStart = on; }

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

  // ---- Program run and executor: their own code fills these
  // --------------------------------------
  void ResetState(int32_t searchLine, int32_t calledSearchLine, int32_t continuous,
                  int32_t keepModes);
  int32_t RunProgram();
  int32_t ExecuteProgram(int32_t n);
  void ServiceMRequest();
  void UpdateSimulation();
  void QueueCurrentPathRecord();

 private:
  void InitIdentity(int32_t kind, int32_t isoNumber, int32_t pathFlag);
  void InitToolState();
  void InitAxisTables();
  void InitAxisRoles();
  int32_t StartThread();
  void ResetStacks();
  int32_t AbortTest();
  int32_t AbortTestOn(int32_t limitReached);
  int32_t WaitTurn();
  bool AxisMotionEnded(int32_t machineAxis, int32_t flag);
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
  // What the words of one line share: the plain axis letters, and whether a cycle G may start
  // the cycle text mode.
  struct WordLineState {
    uint32_t plainLetters;
    bool cycleAllowed;
  };
  int32_t CompileWord(int32_t slot, std::string_view name, const char* operand,
                      const char* operandEnd, const WordLineState& line, bool* cycleText,
                      int32_t& compensation);
  // A one-letter word whose operand has been read.
  int32_t CompileLetterWord(int32_t slot, char c, uint8_t flags, double value,
                            const WordLineState& line, bool* cycleText, int32_t& compensation);
  int32_t CompileKeyword(int32_t slot, std::string_view name, const char* operand,
                         const char* operandEnd);
  // The letters A-Z that name an axis or an arc centre, and for each the channel axes it names.
  struct LetterAxes {
    uint32_t letters;
    uint8_t axes[26];
  };
  const LetterAxes& AxesOfLetters() const {
    uint64_t axes;
    std::memcpy(&axes, m_AxisLetters, sizeof axes);
    if (axes == t_LetterAxesOf && axes != 0) return t_LetterAxes;
    return MakeLetterAxes(axes);
  }
  const LetterAxes& MakeLetterAxes(uint64_t axes) const;
  // The table this thread made last, and the eight axis letters it was made from.
  static inline thread_local uint64_t t_LetterAxesOf = 0;
  static inline thread_local LetterAxes t_LetterAxes = {};
  uint32_t PlainAxisLetters() const { return AxesOfLetters().letters; }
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
  enum class GroupAfterMove { kNothing, kFeed, kRead };
  GroupAfterMove PeekGroupAfterMove(int32_t slot, int32_t block, int32_t next,
                                    double* feed) const;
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

  // ==== Block executor, statements and program flow ==============================================
 public:
  int32_t ExecuteBlock(int32_t immediate);
  int32_t ExecuteStatement();
  void SetIfLevelState(int32_t state);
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
  std::string FeedWordFault(int32_t slot, int32_t block, int32_t next,
                            const BlockWord* words) const;
  // Set by the block reader when the F group it read, or the one after the move it read, is no
  // feed (its reason): the F group, or the move, is then refused. Cleared by every read. The
  // channel's thread only.
  std::string m_FeedWordFault;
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
  int32_t CompileStreamedLine(char* line, bool capitals);
  int32_t RestoreSearchState();
  int32_t MoveToSearchPositions();
  int32_t CheckSearchLine();
  static int32_t StatusToResult(int32_t status);
  int32_t RunOneGroup(int32_t* group);
  void EndRun(int32_t result);
  int32_t RunEndLine(int32_t result);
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
  // G codes run as macros; machining cycles are free functions in the cycles' folders.
 public:
  int32_t CallMacroGCode(int32_t n);
  void SetMacroVariables(const MacroVarMap& map);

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
  // ==== end of block executor
  // ==========================================================================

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
  // Move starts in machine coordinates, in steps of at most 15 under active kinematics; the
  // axes object's result (0 = refused).
  int32_t StartMove1(int32_t a1, double feed, double acc, double dec, double t1);
  int32_t StartMove2(int32_t a1, int32_t a2, double feed, double acc, double t1, double t2);
  int32_t StartMove3(int32_t a1, int32_t a2, int32_t a3, double feed, double acc, double t1,
                     double t2, double t3);
  int32_t StartMove4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed, double acc,
                     double t1, double t2, double t3, double t4);
  int32_t StartMove5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, double feed,
                     double acc, double t1, double t2, double t3, double t4, double t5);
  double GetRapidModeFeed(int32_t motionType, int32_t mode, int32_t axis, double feed);
  void RestoreRapidMode(int32_t motionType, int32_t mode, int32_t axis);

  // Mirror (G77/G177) and rotation (G78/G178): m_MirrorState holds on, axis A, axis B and the
  // reversal bits (1 = A, 2 = B); m_RotationState holds on, axis A and axis B.
  void ApplyMirror(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3, double* v3,
                   int32_t a4, double* v4, int32_t a5, double* v5, int32_t* sense);
  void ApplyRotation(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3, double* v3,
                     int32_t a4, double* v4, int32_t a5, double* v5);
  // `mode` is what switched the state on: 77/177 (mirror), 78/178 (rotation), 1 for others.
  void SetMirror(int32_t axisA, int32_t axisB, double positionA, double positionB,
                 int32_t reverseA, int32_t reverseB, int32_t mode = 1);
  void SetRotation(int32_t axisA, int32_t axisB, double offsetA, double offsetB, double angle,
                   double centreA, double centreB, int32_t mode = 1);
  // Switched off, the other fields kept.
  void SetMirrorOff() { m_MirrorState[0] = 0; }
  void SetRotationOff() { m_RotationState[0] = 0; }
  // Back on as a mode read before it was switched off (0 leaves it off).
  void SetMirrorMode(int32_t mode) { m_MirrorState[0] = mode; }
  void SetRotationMode(int32_t mode) { m_RotationState[0] = mode; }
  int32_t GetMirrorMode() const { return m_MirrorState[0]; }
  int32_t GetRotationMode() const { return m_RotationState[0]; }
  double GetRotationAngle() const { return m_RotationAngle; }
  int32_t IsAxisLetter(uint8_t letter) const;
  static int32_t IsCentreLetter(uint8_t letter);

  // Programmed and machine coordinates, and the position queries of the screens.
  double GetKinematicsOffset(int32_t axis);
  double ProgramToMachinePosition(int32_t axis, double value);
  double MachineToProgramPosition(int32_t axis, double value);
  // The same with the axis's rotary diameter given (a copy taken under the conversion lock).
  double MachineToProgramPosition(int32_t axis, double value, double diameter);
  double MachineToViewPosition(int32_t axis, double value);
  // Maximum speed of a machine axis, mm/min (AXIS 58, which the axes take as axs::MAX_SPEED).
  static double MaxAxisSpeed(int32_t machineAxis);
  double GetTargetPosition(int32_t axis);
  double GetTargetPositionForView(int32_t axis);
  double GetAxisDeviation(int32_t axis);
  double GetCompensatedPlanePosition(int32_t axis);
  double GetDisplayFeed();
  double GetPathFeedPerMinute();
  double GetSpindleSpeedWord();
  int32_t GetLoopRemaining() const;
  int32_t GetGenParam108() const;
  double GetCycleScratchValue() const { return m_CycleScratch; }
  // The canned cycles set the feed of a lone F and the distance mode of G90/G91 in their block.
  void SetProgrammedFeed(double feed) { m_ProgrammedFeed = feed; }
  void SetIncrementalMode(int32_t on) { m_AbsoluteMode = on ? 0 : 1; }
  int32_t IsAxisOutOfPosition(int32_t axis);
  void StopAxis(int32_t axis);
  void ApplyAxisScale(int32_t axis, double* v) const;
  void WrapRotaryAxis(int32_t axis, double period);
  double WrapAxisPosition(int32_t axis, double modulus);

 private:
  int32_t PartnerAxis(const int32_t* axes, int32_t n) const;
  void MoveLine(int32_t n, const int32_t* axes, double feed, double acc, double dec,
                const double* targets);
  int32_t StartMoveN(int32_t n, const int32_t* axes, double feed, double acc, double dec,
                     const double* targets);
  int32_t SendMove(int32_t n, const int32_t* machineAxes, double feed, double acc, double dec,
                   const double* targets);
  int32_t MoveAxisAfterAxis(int32_t n, const int32_t* axes, double feed, double acc,
                            const double* targets, int32_t motionType);
  void EndToolChangeMessage();
  void TakeChangedTool(int32_t result);
  void RestartRunTimeAtProgramHead();
  void RefuseMove();
  // Shows the warning of a refused block and abandons the run; the run's result names it.
  void RefuseBlock(int32_t warning, const char* text = nullptr);
  // A work move whose feed is 0 or less, or no number, would never end: W035 with the feed
  // ("F -500.000 <= 0") and the run or the immediate line is abandoned. True when refused.
  bool RefuseFeed(double feed);
  // "W035" with the axis and the software limit its target passed (cut there or refused).
  // Shows it and forgets it.
  void ShowLimitCut(LimitCut& cut, const int32_t* machineAxes);
  // The text of a limit cut, "X > 500.000"; empty when there is none.
  std::string LimitCutText(const LimitCut& cut, const int32_t* machineAxes);
  // A machine axis's value in the program's coordinates of its channel axis, the machine's
  // value after it where they differ; `side` ('>' or '<', may be null) turned to match.
  std::string MachineValueText(int32_t machineAxis, double value, char* side);
  // Where the last line of the positioning commands met a software limit, and its axes.
  LimitCut m_LineCut;
  int32_t m_LineCutAxes[5] = {-1, -1, -1, -1, -1};
  double m_LineTargets[5] = {};  // the machine targets of the last line sent
  // Why the axes refused the last line when no limit cut says it: an axis on its limit that
  // would go further ("Z on limit 0.000"); empty when none.
  std::string RefusalReason();
  // Where the last manual move met one (the manual screen's thread), and whether it started.
  LimitCut m_ManualCut;
  int32_t m_ManualCutAxis = -1;
  bool m_ManualStarted = false;
  // Posts "W035" with the cut's text, unless this channel's same W035 still stands.
  void PostLimitWarning(const std::string& text);
  // A move that runs inside the travel takes this channel's W035 away.
  void ClearLimitWarning();
  // The text of the W035 this channel has on show (empty: none); any clear of the messages
  // forgets it. Posted from the channel's thread and the manual screen's.
  std::mutex m_LimitWarningLock;
  std::string m_LimitWarningShown;
  std::string m_ImmediateRefusal;  // under m_LimitWarningLock
  double FeedPerRevolution(double feed);
  double WorkFeed(int32_t n, const int32_t* axes, double feed, const double* targets);
  void QueueLineRecords(int32_t n, const int32_t* axes, const double* targets, double feed,
                        bool oneByOne);
  int32_t ExecuteLinearMotion(int32_t g);
  int32_t ExecuteArcMotion(int32_t g);
  int32_t WaitBeforeMove(int32_t axis, bool enterProgramMode);
  int32_t RepeatModalCycle();

  // ==== Radius compensation, correctors, scale, origins and contour processing ====
 public:
  // G40 to G42, correction, scale and origin codes; -1 for any other code.
  int32_t ExecuteCompensationCode(double g, int32_t immediate);

  using PlanePoint = ChannelPlanePoint;
  // Where two elements shifted sideways by the tool radius meet. Codes 41 tool left, 42 right;
  // arc direction +1 clockwise; mode 1 or 2 picks a root, any other the one nearer the
  // reference point. 0 found, 1 no intersection, 2 the offset radius is below zero.
  static void OffsetLineIntercept(double side, double r, double slope, double& intercept);
  static void ArcTangentPoints(double cx, double cy, double direction, double px, double py,
                               double& t1x, double& t1y, double& t2x, double& t2y);
  static int32_t RadiusCompLineCorner(int32_t code, double r, PlanePoint a0, PlanePoint a1,
                                      PlanePoint b0, PlanePoint b1, double& outX, double& outY);
  static int32_t RadiusCompArcCorner(int32_t mode, int32_t code, double r, PlanePoint l0,
                                     PlanePoint l1, PlanePoint p0, PlanePoint p1, PlanePoint c,
                                     double direction, double& outX, double& outY);
  static int32_t RadiusCompArcArcCorner(int32_t mode, int32_t code, double r, PlanePoint s1,
                                        PlanePoint e1, PlanePoint c1, double d1, PlanePoint s2,
                                        PlanePoint e2, PlanePoint c2, double d2, double& outX,
                                        double& outY);
  // Angle of the tool-side normal of the line S-E for code 41 or 42.
  static double CompensationNormal(int32_t code, PlanePoint s, PlanePoint e);

  // Contour processing: the compensated profile written back into the compiled program.
  // 0 done, else the source line that failed.
  int32_t ProcessContour(int32_t block);
  int32_t CompensateLineElement(int32_t modal, AxisRecord* records, int32_t slot, int32_t block,
                                int32_t next, int32_t code, int32_t previousCode, double r,
                                double angle, double sx, double sy, double& ex, double& ey,
                                double& outX, double& outY);
  int32_t CompensateArcElement(int32_t modal, AxisRecord* records, int32_t slot, int32_t block,
                               int32_t next, int32_t code, double r, double sx, double sy,
                               double& ex, double& ey, double cx, double cy, double direction,
                               double& outX, double& outY);
  int32_t RewriteBlockWords(int32_t slot, int32_t block, int32_t first, const BlockWord* words,
                            int32_t& next);
  // The profile list offset into the compensated contour (G272); 1 done, 0 failed.
  int32_t BuildCycleContour(int32_t axis1, int32_t axis2, int32_t code, double r);

  // Axis roles, correctors and tool offsets.
  int32_t GetThirdAxis() const { return m_ToolAxis; }
  int32_t GetFourthAxis() const { return m_SecondLengthAxis; }
  int32_t GetPlaneExtraAxis() const { return m_PlaneExtraAxis; }
  int32_t GetChannelAxisOfMachineAxis(int32_t machineAxis) const;
  int32_t GetLengthCorrector() const { return m_LengthCorrector; }
  void StoreCorrectorTables(int32_t n);
  // Tool length from a position: LEN1 (LEN2) of the length corrector's tool so that the third
  // (fourth) axis's target reads the value; the tool's file is saved.
  void SetToolLength1FromPosition(double value);
  void SetToolLength2FromPosition(double value);
  double GetCorrectorLength1(int32_t n) const;
  double GetCorrectorLength2(int32_t n) const;
  double GetToolWidth(int32_t n) const;
  double GetRadiusCompensation(int32_t axis) const;
  double GetTurningOffsetX(int32_t n) const;
  bool TurningToolOffsets(int32_t n, double* x, double* z) const;
  double GetTurningOffsetZ(int32_t n) const;
  double GetToolLengthOffset(int32_t axis);
  int32_t LengthCompensationOn();
  int32_t LengthCompensationOff();
  void SaveActiveOrigin(int32_t n);
  // Origin n (1..250) set so that the axis's present position reads the value.
  void SetOriginFromPosition(int32_t origin, int32_t axis, double value);
  // The manual screen's origin keys: the origin made active and kept as the start origin; an
  // axis set to read a value in an origin.
  void SelectAndSaveOrigin(int32_t n) {
    SetActiveOrigin(n);
    SaveActiveOrigin(n);
  }
  void SetOriginToValue(int32_t origin, int32_t axis, double value) {
    SetOriginFromPosition(origin, axis, value);
  }
  void WriteOriginAxis(int32_t origin, int32_t axis, double value, int32_t frameFlag);
  // Source line index of a block; -1 when the block or its line does not exist.
  int32_t GetSourceLineOfBlock(ExecutionPosition p) const;
  bool GetSourceLine(int32_t slot, int32_t line, int32_t flag, std::string& text);
  // The lines of a slot as a screen may count them: a line-by-line run refills its slot.
  int32_t GetSourceLineCount(int32_t slot) const;
  uint32_t GetStatusBits(int32_t* cycle);

 private:
  struct ElementLook;
  int32_t LookAheadElement(int32_t modal, AxisRecord* records, int32_t slot, int32_t block,
                           int32_t next, double ex, double ey, ElementLook* look);
  int32_t WriteConnectingMove(int32_t slot, int32_t block, double tx, double ty, double& ex,
                              double& ey);
  bool IsDiameterLetter(uint8_t letter) const;
  int32_t CompensateRadiusWord(int32_t code, int32_t g, double r, const double* compStart,
                               const double* compEnd, double pc1, double pc2, double* value);
  int32_t CompensateCornerWord(int32_t code, double r, BlockWord* word);
  int32_t CompensationOn(double g, int32_t count);
  int32_t CompensationOff();
  int32_t SetCorrectorValues(int32_t count);
  int32_t SetScaleFactors(int32_t count);
  int32_t AddAxisOffsets(int32_t count);
  int32_t ExecuteOriginCode(int32_t n, int32_t count, int32_t immediate);

 public:
  // ==== Preparatory codes, 3D frames and kinematics codes, tapping parameter sets, reference-point
  // moves ====
 public:
  // 3D frame and head/table kinematics codes; -1 for any other code.
  int32_t ExecuteFrameCode(double g, int32_t immediate);
  // Look-ahead level 1..10 (G27 L) and the planner settings of G26 alone.
  void SetLookAheadLevel(int32_t level, int32_t apply);
  void RestorePlannerDefaults();
  // Planes, feed mode and constant surface speed: 0, 1 (aborted) or 3.
  int32_t ExecuteG15(BlockWord* w);
  int32_t ExecuteG16(BlockWord* w);
  int32_t ExecuteG17(BlockWord* w);
  int32_t ExecuteG18(BlockWord* w);
  int32_t ExecuteG19(BlockWord* w);
  int32_t ExecuteG94(BlockWord* w);
  int32_t ExecuteG95(BlockWord* w);
  // Clamp (M53) and unclamp (M52) sequences; during a block search only recorded.
  int32_t ExecuteG62();
  int32_t ExecuteG66();
  int32_t ExecuteClampWord(int32_t slot, int32_t code, int32_t mFunction, bool loadPlane);
  int32_t ActivateHeadKinematics();
  int32_t ActivateTableKinematics();
  int32_t ActivateHeadTcp();
  int32_t ActivateTableTcp();
  // Rigid tapping: the tapping set of two machine axes in (1), or 0 when an axis is missing.
  int32_t ApplyTappingAxisParams(int32_t channel, int32_t firstAxis, int32_t secondAxis);
  void RestoreSpindleAxisParams(int32_t channel);
  // Reference-point moves: 0 done, 1 stopped or frame refused, 3 block not accepted.
  int32_t ExecuteG28G29(BlockWord* block, int32_t code, int32_t wait);
  int32_t MoveToToolChangePosition();

 private:
  struct RefMoveState {
    int32_t machineAxis = -1;
    int32_t frame = 0;
    int32_t kinematics[2] = {};
  };
  int32_t ExecuteG80();
  int32_t ExecuteG26();
  int32_t ExecuteG27();
  int32_t ExecuteG32();
  int32_t ExecuteG38();
  void SetSetting8OnAllAxes(double value);
  int32_t WordAxis(int32_t k) const;
  int32_t ExecuteG6();
  int32_t ExecuteG7();
  int32_t ExecuteG30();
  int32_t ExecuteG31();
  int32_t ExecuteG36G37(int32_t code);
  int32_t ExecuteG96();
  int32_t ExecuteG1500();
  int32_t ExecutePlaneCode(int32_t code);
  void FinishPlaneChange(int32_t code);
  int32_t SetStandardPlane(const BlockWord* w, int32_t code, uint8_t a1, uint8_t a2,
                           uint8_t tool);
  void SetLathePlane(uint8_t first, uint8_t second, int32_t extra);
  int32_t ExecuteG61();
  int32_t ExecuteG63();
  int32_t ExecuteG64();
  int32_t ExecuteG67();
  int32_t ExecuteG97();
  void KinematicsFileName(char* out, size_t size, int32_t n) const;
  int32_t LoadKinematicsFile(int32_t table, int32_t n);
  int32_t KinematicsSubCode() const;
  double OriginPoint(int32_t origin, uint8_t letter) const;
  double LetterOffset(uint8_t letter) const;
  void SetKinematicAxesByLetter(double va, double vb, double vc);
  int32_t ReadFrameWords(const char* letters, double* values, bool* given) const;
  int32_t LoadKinematicsPair(int32_t* first, int32_t* second);
  int32_t RunKinematicsAs(int32_t table, bool tcp, int32_t n, const BlockWord* words,
                          int32_t wordCount);
  int32_t SimulateHeadKinematics();
  int32_t LoadCheckedKinematics(int32_t table, int32_t type);
  int32_t ResetFrameForKinematics(int32_t* frame);
  int32_t PrepareTcpTable(int32_t table, int32_t type);
  void SuspendFrameAndKinematics(RefMoveState* s);
  int32_t ResumeFrameAndKinematics(const RefMoveState& s);
  void MoveAxesTogether(int32_t n, const int32_t* a, double feed, double ramp, const double* t);
  bool TakesToolChangeApproach(int32_t m);
  int32_t MoveAxisToReference(int32_t j, double feed, double ramp);

  // ==== Sub-program calls, call stacks, PLC debugger and image, immediate commands ====
 public:
  // Call stack: 1 pushed (advance 1 resumes at the next block), 0 full; 1 popped, 0 nothing
  // to return to.
  int32_t PushCallFrame(const ExecutionPosition& target, int32_t advance);
  int32_t PopCallFrame();
  // Sub-programs P<n> (0: the text operand) in the program's folders and C:\ISO\TORCALL.
  int32_t CallSubProgram(int32_t number, int32_t returnAfter);

  // PLC debugger of the system programs -1 (PLC program) .. 89.
  void AddBreakpoint(int32_t p, int32_t line);
  void RemoveBreakpoint(int32_t p, int32_t line);
  void ClearBreakpoints(int32_t p);
  void ClearAllBreakpoints();
  int32_t IsBreakpoint(int32_t p, int32_t line) const;
  int32_t GetBreakpointCount(int32_t p) const;
  void DebugStep(int32_t p);
  void DebugRun(int32_t p);
  void DebugStop(int32_t p);
  int32_t GetDebugState(int32_t p) const;

  // PLC image of the channel: edges, then the statement timers and bit filters, before a scan.
  void InitPlcImage();
  void UpdatePlcImage();

  // Immediate commands: one posted line, M-function requests.
  // The line's number (from 1) when it was taken, 0 when a line is already posted or running.
  int32_t PostImmediateLine(const char* text);
  // The screens' name for the same: a command line queued for the channel to run.
  int32_t QueueCommandLine(const char* text) { return PostImmediateLine(text); }
  // The end of the last line that finished: its number times 2, plus 1 when it failed (a
  // refused block fails it too). A screen that missed the line's run still learns its end.
  int32_t GetImmediateLineEnd() const { return m_ImmediateLineEnd; }
  void ExecuteImmediateLine();
  int32_t RunImmediateLine(const char* line);
  // Cycle stop or reset while an immediate line runs: its axes stop and the line ends (not
  // failed), so that the next line is taken. False when no line runs.
  bool StopImmediateLine();
  // The warning text of the last refused block of an immediate line ("X > 500.000"), empty when
  // the line failed otherwise; read by the manual screen after the line's end.
  std::string GetImmediateRefusal();
  uint32_t ExecuteImmediateWord(const BlockWord* block);
  int32_t RequestM95();
  int32_t ExecuteImmediateG15(const BlockWord* block);
  int32_t ExecuteImmediateG16(const BlockWord* block);
  int32_t ExecuteImmediateG17(const BlockWord* block);
  int32_t ExecuteImmediateG18(const BlockWord* block);
  int32_t ExecuteImmediateG19(const BlockWord* block);
  int32_t ExecuteImmediateG45(const BlockWord* block);
  int32_t ExecuteImmediateG46(const BlockWord* block);
  int32_t ExecuteImmediateG94(const BlockWord* block);
  int32_t ExecuteImmediateG95(const BlockWord* block);
  int32_t ExecuteImmediateM(const BlockWord* block);
  void ExecuteImmediateToolChange(int32_t tool);
  void ExecuteImmediateSpindleSpeed(int32_t s);

 private:
  int32_t ExecuteM97();
  int32_t ExecuteM98();
  int32_t FindCalledProgram(char* path, const char* name, bool callerFolder);
  int32_t LoadCalledProgram(int32_t slot, const char* path);
  int32_t OpenCalledProgram(int32_t slot, const char* path, ExecutionPosition* pos);
  int32_t RefillStreamedLine();
  int32_t WaitAtBreakpoint(int32_t system);
 public:

  // ==== System statements, interruption point, rotation and plane set-ups and files ====
 public:
  // Run down the timers and follow the filtered bits; before each scan of the PLC program.
  void UpdateStatementTimers();
  void UpdateBitFilters();
  void ResetTimersAndFilters();

  // User file name from the program: a bare name goes to the main program's folder.
  char* ResolveUserFilePath(char* out, const char* name);

  // Interruption point (cycle stop, manual moves, return before the run goes on).
  int32_t SaveInterruptionPoint();
  void RequestReturnToInterruption();
  void PrepareAxisReturn(int32_t machineAxis);
  void RestoreAxisReturnSettings(int32_t machineAxis);
  void ReturnAxisToInterruption(int32_t machineAxis);
  void ReturnToInterruptionPoint();

  // Rotation and tilted-plane set-ups from probed points in #n...
  int32_t Rotation2DFromProbe(int32_t n);
  int32_t Plane3DFromProbe(int32_t n);
  int32_t Rotate3D(int32_t n);

  // Frames of the channel and the rotation and plane files in C:\TEMP. A load of a damaged file
  // takes nothing of it, returns 0 and tells the file in the start-up log and a message.
  int32_t LoadOriginRotations();
  int32_t SaveOriginRotations(int32_t origin, double angle);
  double GetOriginRotation(int32_t origin) const;
  int32_t SavePlane3D();
  int32_t LoadPlane3D();
  void TellRefusedFile(const char* path, const std::string& finding);
  int32_t FrameFileRefused(const char* path);
  int32_t LoadProgramFrames();
  int32_t LoadSetupFrames();
  int32_t AddFrameTransform(int32_t list, double tx, double ty, double tz, double rx, double ry,
                            double rz);
  int32_t EnableFrame();
  int32_t DisableFrame();
  int32_t ClearFrame();
  void TransformPointForDisplay(double* x, double* y, double* z, int32_t record);
  // Graphic channel: through frame snapshot n (1-based, as a path record names it); a number
  // outside the snapshots leaves the point unchanged.
  void TransformPointThroughSnapshot(double* x, double* y, double* z, int32_t snapshot);
  void InverseTransformPointForDisplay(double* x, double* y, double* z);
  int32_t TakeFrameSnapshot();
  void FreeFrameSnapshots();
  // The same operations under the names the executor and the G codes use.
  int32_t ApplyFrame() { return EnableFrame(); }
  int32_t ResetFrame() { return DisableFrame(); }
  int32_t ClearFrames() { return ClearFrame(); }
  int32_t LoadProgramFrame() { return LoadProgramFrames(); }
  int32_t LoadOriginFrame() { return LoadSetupFrames(); }

 private:
  int32_t ExecuteTimerStatement(uint8_t code);
  int32_t ExecuteFilter();
  int32_t ExecuteCount();
  int32_t ExecuteDisplay();
  int32_t ExecuteWarn();
  int32_t ExecuteAlarm();
  int32_t ExecuteText();
  int32_t StatementText(char* out, size_t size, int32_t which);
  int32_t TakeMessageText(char* text, size_t size);
  int32_t SelectPlcMessage(const char* text);
  bool RaisePlcMessage(const char* text, int32_t kind);
  void PostMessageText(const char* text);
  int32_t ExecuteSet();
  int32_t ExecuteGet();
  int32_t SetSelector(int32_t s, int32_t i, double v, int32_t* flag);
  int32_t SetWaitSelector(int32_t s, int32_t i, double v, int32_t* flag);
  int32_t SetAxisSelector(int32_t s, int32_t i, double v, int32_t* flag);
  int32_t SetGeometrySelector(int32_t s, int32_t i, double v, int32_t* flag);
  int32_t SetParamSelector(int32_t s, int32_t i, double v, int32_t* flag);
  int32_t SetFileSelector(int32_t s, int32_t i, int32_t* flag);
  void SaveAndApplyFiles(int32_t i, int32_t vi);
  int32_t MovePlaneAxis(int32_t s, int32_t i, double v);
  int32_t ArmProbe(int32_t v);
  int32_t CornerSelector(int32_t s, int32_t n, int32_t* flag);
  int32_t GetSelector(int32_t s, int32_t i, double* value, int32_t* flag);
  int32_t GetParamSelector(int32_t s, int32_t i, double* value, int32_t* flag);
  bool StatementWaitEnds();
  bool ReturnAxesInOrder();
  void AddPlaneFrames();
  int32_t WriteFaceFiles();
  void SetOriginFromCorner(int32_t origin, double x, double y, double z);
  void FramePath(char* out, size_t size, const char* name, int32_t origin) const;
 public:

  // ==== Channel threads, compile threads, DNC feed, tools and spindle, status, run estimate ====
 public:
  // Work feed of a move over 1..5 axes, corrected for axes fed on a reference diameter.
  double ConvertWorkFeed1(int32_t a1, double feed, double t1);
  double ConvertWorkFeed2(int32_t a1, int32_t a2, double feed, double t1, double t2);
  double ConvertWorkFeed3(int32_t a1, int32_t a2, int32_t a3, double feed, double t1, double t2,
                          double t3);
  double ConvertWorkFeed4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed, double t1,
                          double t2, double t3, double t4);
  double ConvertWorkFeed5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, double feed,
                          double t1, double t2, double t3, double t4, double t5);
  void RecordCommandedFeed(double feed);
  void SetFeedPerRevolution(int32_t on);
  int32_t GetFeedPerRevolution() const { return m_FeedPerRevMode; }  // G95 1, G94 0
  void SetFeedPerRevActive(int32_t on);
  void SetRotaryAxisDiameter(int32_t axis, double d);
  double GetRotaryAxisDiameter(int32_t axis) const {
    ConversionChange read(*this);
    return m_RotaryDiameter[axis];
  }
  double RotaryToLinear(int32_t axis, double v);
  double RotaryToLinear(double diameter, double v);
  double LinearToRotary(int32_t axis, double v);
  double GetProgrammedAxisValue(int32_t axis);

  // Run control and status.
  int32_t IsCycleStarted() const { return m_CycleStarted; }
  // Cycles run over several executions of their block: the hole patterns' call-in-progress
  // flags (k = 0 to 3 for G169 to G172) and records, G163's active flag and record; the state
  // reset clears the flags.
  int32_t GetPatternCallFlag(int32_t k) const { return m_PatternWords[1 + k]; }
  void SetPatternCallFlag(int32_t k, int32_t on) { m_PatternWords[1 + k] = on; }
  HolePatternRecord& GetPatternRecord(int32_t k) { return m_HolePatterns[k]; }
  int32_t IsProfileContourActive() const { return m_PatternWords[0]; }
  void SetProfileContourActive(int32_t on) { m_PatternWords[0] = on; }
  ProfileContourRecord& GetProfileContourRecord() { return m_ProfileContour; }
  // G163 runs its profile program at the corrector radius of each cut: the current corrector's
  // entry of the radius table (reloaded from the tool table when a run starts).
  void SetCurrentCorrectorRadius(double r) {
    const int32_t n = m_Corrector + m_CorrectorBase - 1;
    if (n >= 1 && n <= CORRECTORS) m_CorrectorRadius[n - 1] = r;
  }
  int32_t GetCallDepth() const { return m_CallDepth; }
  // The coolant code (8, 7 or 0) and spindle direction (1, -1 or 0) the program left on.
  int32_t GetRecordedCoolant() const { return m_CoolantRecord; }
  int32_t GetRecordedSpindleDirection() const { return m_SpindleRecord; }
  // The block that runs next (a cycle's jump to a labelled line).
  void SetNextBlock(int32_t block) {
    EnterCriticalSection(&m_PositionLock);
    m_ExecPos.block = block;
    LeaveCriticalSection(&m_PositionLock);
  }
  int32_t IsContinuous() const { return m_Continuous; }
  bool IsLineByLineRun() const { return m_StreamedMode == 1 || m_DncMode == 1; }
  int32_t IsProgramExecuting(int32_t slot) const;
  int32_t GetResult() const { return m_LastResult; }
  double GetProgressValue() const { return m_PathRecords.m_SimulatedTime; }

  // Channel threads.
  int32_t ThreadLoop();
  int32_t SyncPlcThreadBody();
  void ResumeSyncPlcThread();
  int32_t FreeMainProgram();
  void WaitFreeMemory();
  void JoinChannelThread(HANDLE& handle);
  static unsigned PlcChanThread(void* channel);
  static unsigned IsoChan1Thread(void* channel);
  static unsigned IsoChan2Thread(void* channel);
  static unsigned GraphChanThread(void* channel);
  static unsigned FreeMemoryThreadEntry(void* channel);

  // Compile threads.
  int32_t StartProgramCompile(const char* path, void* window, int32_t startLine, int32_t endLine,
                              int32_t blockSearch, int32_t cycleResume, int32_t streamed,
                              int32_t dnc);
  int32_t StartGraphCompile(const char* path, int32_t isoNumber, void* window,
                            const std::vector<std::string>* lines, int32_t estimateFlag);
  void StopProgramCompile();
  void StopGraphCompile();
  void WaitCompileThread();
  int32_t ProgramCompileThread();
  int32_t GraphCompileThread();
  static unsigned ProgramCompileThreadEntry(void* channel);
  static unsigned GraphCompileThreadEntry(void* channel);
  int32_t StartCompileThread(ThreadStart entry, const char* name);
  int32_t IsProgramPrecompiled() const;
  int32_t IsGraphCompileRunning() const { return m_GraphCompileRunning; }
  int32_t IsProgramCompileRunning() const { return m_ProgramCompileRunning; }
  int32_t GetDisplayPosition(ExecutionPosition* out);
  char* ResolveProgramPath(char* out, const char* name);

  // DNC drip feed.
  int32_t OpenDncTransfer();
  char* ReadDncLine(char* buffer, int32_t size);
  // The next drip-fed line compiled as block 0 of the main slot; 0 ok, else the run's result.
  int32_t ReadNextDncLine();
  DncMailbox& CloseDncTransfer();
  DncMailbox& Dnc() { return m_Dnc; }

  // Tools, spindle and coolant.
  int32_t CheckToolUsable(int32_t* tool);
  int32_t FindTwinTool(int32_t tool);
  int32_t FindNextTool();
  void SelectCorrector(int32_t d);
  void ApplySpindleSpeed(int32_t s);
  void ApplyToolCuttingData(int32_t tool);
  void ApplyConstantSurfaceSpeed(int32_t value, int32_t axis, double position, double centre,
                                 int32_t limit);
  int32_t StopAuxAxis(int32_t mode);
  static int32_t IsNearlyEqual(double a, double b);

  // Run estimate and progress.
  void EstimateMoveTime();
  void AddSimulatedTime(double length, double pitch, double speed);
  int32_t GetSimulatedTime() const;
  int32_t GetElapsedTime();
  // `line`: the running channel's current source line, -1 when not known.
  int32_t GetSimulatedRemainingTime(int32_t channel, int32_t line = -1);
  // Graphic channel: the estimated time left from the line (or the block when line < 0) on.
  int32_t GetRemainingTime(int32_t block, int32_t slot, int32_t line);
  // ISO 1: the run's progress in percent for the LED bar, -1 inside a system program.
  int32_t GetProgressForLedBar();

 private:
  void ConstantSurfaceSpeed(int32_t value, int32_t axis, double position, double centre,
                            int32_t limit, bool apply);
  void EndSimulationRun();
  void MarkCompileError(int32_t line);
  int32_t CompileWholeProgram(FILE* file, int32_t size);
  bool PrepareCompile(bool rightKind, const char* path, void* window);
  void RecordBlockTime();
  bool AutoModeThisTick();
  void RaisePlcFault();

  // ==== Look-ahead time estimate of the graphic channel ====
 public:
  // In the look-ahead mode (m_LookAheadMode) the graphic channel runs its moves through
  // a block preparation and pipeline of its own; otherwise each move is timed at its feed.
  void StartLookAheadEstimate();
  void QueueLookAheadMove();
  void AddLookAheadMove();
  void ProcessLookAheadBatch();
  void FlushLookAheadEstimate();
  // Whether the move of a path record counts for the time estimate.
  static bool CountsForEstimate(const PathRecord& p);

 private:
  void RecordReportTime(uint32_t sourceRef, int32_t reports, int32_t index);
 public:

  // ==== Arc pre-handlers: arcs on diameter axes and elliptic arcs ====
 public:
  // Arcs that the axes cannot take as one circular move, run here as a series of straight
  // moves. 1 when the arc was executed here, 0 when it is left to the arc command.
  int32_t ArcOnDiameterAxes(int32_t a1, int32_t a2, double feed, double ramp, double end1,
                            double end2, double c1, double c2, int32_t direction, int32_t third,
                            double thirdEnd);
  int32_t EllipticArc(int32_t a1, int32_t a2, double feed, double ramp, double end1, double end2,
                      double c1, double c2, int32_t direction, int32_t third, double thirdEnd);

  // ==== Modal-state reset, current source line and canned-cycle hooks ====
 public:
  // Active cycle, radius compensation, profile marks, mirror, rotation, scales and offsets back
  // to their defaults; on the ISO channels also the axes' kinematics, frame and program mode.
  void ResetModalState();
  // The line of the segment the channel's axes run, else the line of the position's block.
  int32_t GetCurrentSourceLine(ExecutionPosition p);

  // ==== Manual and stepped moves, condition stack, status queries ====
 public:
  // Direct move of one channel axis for the manual screen: no mirror, rotation, scale, block
  // search or path record. Started, refused by the axes object, or nothing done because the
  // axis is still moving.
  static constexpr int32_t MANUAL_MOVE_STARTED = 1;
  static constexpr int32_t MANUAL_MOVE_REFUSED = 0;
  static constexpr int32_t MANUAL_MOVE_AXIS_BUSY = -1;
  int32_t ManualMoveAxis(int32_t mode, int32_t axis, double feed, double accTime, double decTime,
                         double target);
  // After a manual move to a given target (a preset, a point): a target past a software limit,
  // cut there or refused, is told on the message line (a jog runs to the limit without a word).
  void TellManualLimitCut();
  // Stepped feed move with retractions; dwells in seconds. 1 done, 0 abandoned.
  int32_t MoveAxisSteps(int32_t axis, double from, double to, double feed, double step,
                        double retract, double approach, double factor, double minStep,
                        double finalDwell, int32_t returnFlag, double returnPosition,
                        double rapidFeed, double stepDwell);
  // Feed move in passes that break the chip by GEN 109 after each pass. 1 done, 0 abandoned.
  int32_t MoveAxisInPasses(double feed, double from, double target, int32_t axis, double step,
                           double dir);

  // Open block IFs: 0 refused (20 open) or nothing to pop; the top entry 0 when none is open.
  int32_t PushCondition(int32_t v);
  int32_t PopCondition();
  int32_t TopCondition() const;
  int32_t GetValueCount() const;
  int32_t GetLoopDepth() const;

  // The word group of the block from statement `index` on into `words`: the statement after
  // it, 0 when the block holds no further group, negative on an error.
  int32_t ReadNextBlock(int32_t slot, int32_t block, int32_t index, BlockWord* words);
  int32_t HasImmediateLine() const;
  int32_t IsReturnToInterruptionRequested() const;
  const std::vector<FrameData>& GetFrameSnapshots() const;
  // Estimated seconds to the end of channel `channel`'s run (graphic channel); kTimeUnknown when
  // its program is not estimated (it runs line by line).
  static constexpr int32_t kTimeUnknown = -1;
  int32_t GetRunProgress(const ExecutionPosition& position, int32_t line, int32_t channel);

  // ==== State the screens, the services and the machine functions read ====
 public:
  // PLC scan of the channel's SYS-PLC program (ms of the time base).
  int32_t GetPlcPeriod() const { return m_PlcPeriod; }
  int32_t GetPlcToggleBit() const { return m_ScanToggle; }
  int32_t GetPlcExecTime() const { return m_ScanTime; }
  int32_t GetPlcExecTimeMax() const { return m_LongestScanTime; }
  int32_t GetPlcLatency() const { return m_PlcLateness; }
  int32_t GetPlcLatencyMax() const { return m_PlcMaxLateness; }
  void ResetPlcTimeMax() { m_LongestScanTime = m_PlcMaxLateness = 0; }

  // Immediate line: 0 none or done, 1 posted, 2 running, -1 failed.
  int32_t GetImmediateLineState() const { return m_ImmediateLineState; }
  void ClearImmediateLineState() {
    EnterCriticalSection(&m_EventLock);
    m_ImmediateLineState = 0;
    LeaveCriticalSection(&m_EventLock);
  }
  int32_t IsCommandLineQueued() const { return HasImmediateLine(); }

  // Run state and modes.
  int32_t GetRunResult() const { return m_LastResult; }
  // The warning that refused a block of the last run (result 12), -1 none.
  int32_t GetRunRefusalWarning() const { return m_RefusalWarning; }
  // The alarm of the emergency that ended the last run (result 9), -1 when the emergency has
  // no alarm of its own.
  int32_t GetRunEmergencyAlarm() const { return m_RefusalAlarm; }
  // The result the channel loop stores for a run that ended with `r`: an end without an error
  // code becomes 9 (emergency), 12 (a block was refused with a warning), 10 (travel limit) or
  // 11 (the program ended or was abandoned) on the machine channels.
  int32_t FinalRunResult(int32_t r);
  int32_t GetCycleErrorParameter() const { return m_FaultyParameter; }
  // The parameter word a cycle found faulty (0: the word count, a sub-code or a missing axis).
  void SetCycleErrorParameter(int32_t k) { m_FaultyParameter = k; }
  // The contour built from the profile a contour cycle collected.
  ProfileElementList& GetContourList() { return m_CompensatedContour; }
  // Read by the screens on their threads: under the position lock, as the calls change it.
  int32_t IsCalledProgramActive() {
    EnterCriticalSection(&m_PositionLock);
    const int32_t active = m_CallDepth > 0 ? 1 : 0;
    LeaveCriticalSection(&m_PositionLock);
    return active;
  }
  int32_t IsWaitingSpindleAtSpeed() const { return m_WaitingForSpindle; }
  int32_t GetRapidMode() const { return m_RapidMode; }
  // Records in the graphic channel's path record queue (the path a simulation can reuse).
  static int32_t GetGraphPathRecordCount();
  void SetRapidMode(int32_t mode) { m_RapidMode = mode; }
  // G43 (+1) or G44 (-1); the same word gives the tool axis's direction of a G16 plane.
  int32_t GetLengthCompensationSign() const { return m_ToolAxisSign; }
  int32_t GetToolAxisDirection() const { return m_ToolAxisSign; }
  PathRecord* GetPathRecord() { return &m_CurrentPathRecord; }
  // Tool number and both correctors at once, as a tool change by the machine functions leaves
  // them; nothing is applied to the axes.
  void SetToolAndCorrectors(int32_t tool) { m_ToolNumber = m_Corrector = m_LengthCorrector = tool; }

  // ---- What the machining cycles read and set (cycles/common/CycleSteps.h) --------------------
  int32_t IsExecutionActive() const { return m_ExecutionActive; }
  // 1 after G91, 0 after G90.
  int32_t IsIncrementalMode() const { return m_AbsoluteMode == 0 ? 1 : 0; }
  int32_t IsAbortRequested() const { return m_AbortRequest; }
  // The modal cycle in force, 80 when none.
  int32_t GetActiveCycle() const { return m_ActiveCycle; }
  // A reaming cycle of the lathe family hands its modal repetition to the drilling cycle.
  void SetActiveCycle(int32_t n) { m_ActiveCycle = n; }
  double GetRapidFeed() const { return m_RapidFeed; }
  double GetProgrammedFeed() const { return m_ProgrammedFeed; }
  int32_t GetProgrammedSpindleSpeed() const { return m_SpindleSpeed; }
  int32_t GetRapidRamp() const { return m_RampValue; }
  int32_t GetWorkRamp() const { return m_WorkRampValue; }
  // How far a wait with flag 0 waits (0 to 3); a cycle sets 3 around a closed contour.
  int32_t GetMotionMode() const { return m_WaitMode; }
  void SetMotionMode(int32_t mode) { m_WaitMode = mode; }
  // The value shown as "SV": work left while a cycle runs, 0.0 when it ends.
  void SetCycleScratchValue(double v) { m_CycleScratch = v; }
  // The feed shown for the move in progress when the axes give no segment feed: a cycle whose
  // move mixes a rotary axis sets the feed of the linear axes.
  void SetCurrentFeed(double f) { m_DisplayedFeedPerMinute = f; }
  // A record of the cycle's own into the graphic channel's queue; 0 when the pool is exhausted.
  int32_t AddPathRecord(const PathRecord& r) { return m_PathRecords.Add(r); }
  int32_t GetDrillingMarks() const { return m_DrillingMarks; }
  void AddDrillingMark() { ++m_DrillingMarks; }
  // Holes made by the modal cycles, shown by the simulation view.
  int32_t GetOperationCount(CycleOperation op) const { return m_OperationCounts[op]; }
  void CountOperation(CycleOperation op) { ++m_OperationCounts[op]; }
  void ClearOperationCounts() {
    for (int32_t& c : m_OperationCounts) c = 0;
  }
  // A run restarted inside an interrupted cycle: the level (and hole and row of a pattern) at
  // which the cycle takes its work up; the cycle that honours it clears the flag.
  // Any thread: the record is written and read whole under its lock, so a cycle starting on the
  // channel thread never sees half of a restart the GUI thread is writing.
  ResumeRequest GetResumeRequest() const {
    std::lock_guard<std::mutex> lock(m_ResumeLock);
    return m_Resume;
  }
  void SetResumeRequest(const ResumeRequest& r) {
    std::lock_guard<std::mutex> lock(m_ResumeLock);
    m_Resume = r;
  }
  void ClearResumeFlag() {
    std::lock_guard<std::mutex> lock(m_ResumeLock);
    m_Resume.flag = 0;
  }
  // The quick restart sets the values of its macro's kind; the others keep what they held.
  void SetResumeDepth(double depth) {
    std::lock_guard<std::mutex> lock(m_ResumeLock);
    m_Resume.depth = depth;
  }
  void SetResumeHole(int32_t hole) {
    std::lock_guard<std::mutex> lock(m_ResumeLock);
    m_Resume.hole = hole;
  }
  void SetResumeHoles(int32_t hole, int32_t row) {
    std::lock_guard<std::mutex> lock(m_ResumeLock);
    m_Resume.hole = hole;
    m_Resume.row = row;
  }

 private:
  friend struct IsoChannelProbe;
};
