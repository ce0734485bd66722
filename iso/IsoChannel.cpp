/*
 * Sets up an ISO, PLC or graphics channel from the general parameters, runs its thread, and
 * carries the requests that other threads make of it. Init fills the state and starts the thread
 * last; CloseWithin asks the thread to stop and waits for it. Control calls such as CycleStart,
 * HoldOrStep and Abort set request fields first and then signal the work event, so that a waiting
 * thread finds the request when it wakes. Events and the execution position are shared under locks
 * of their own, and the graphics channel is kept away from the PLC flags and the planner.
 */
#include "iso/IsoChannel.h"

#include <cstring>

#include "core/CNC.h"
#include "core/OperatorDisplay.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"

namespace {

// One row covers the numbers from `from` to `to`, both included.
struct WordLimit {
  int32_t from, to;
  uint8_t limit;
};

// Most words a G code takes, its own word included.
const WordLimit kGWordLimits[] = {
    {0, 3, 6},   {4, 6, 5},   {7, 8, 2},   {9, 9, 1},   {10, 14, 2}, {15, 15, 5}, {16, 16, 6},
    {17, 25, 1}, {26, 26, 6}, {27, 27, 3}, {28, 29, 6}, {30, 32, 2}, {33, 35, 1}, {36, 39, 2},
    {40, 46, 1}, {47, 47, 4}, {48, 48, 1}, {49, 49, 2}, {50, 50, 1}, {51, 51, 7}, {52, 52, 3},
    {53, 53, 1}, {54, 54, 2}, {55, 56, 1}, {57, 57, 3}, {58, 58, 7}, {59, 60, 1}, {61, 61, 7},
    {62, 62, 1}, {63, 63, 3}, {64, 64, 1}, {65, 65, 15}, {66, 67, 1}, {68, 68, 7}, {69, 69, 5},
    {70, 79, 15}, {80, 80, 1}, {81, 89, 15}, {90, 95, 1}, {96, 96, 2}, {97, 97, 1},
    {98, 98, 4}, {99, 99, 2},
};

// Most words an M code takes.
const WordLimit kMWordLimits[] = {
    {0, 0, 1},   {1, 1, 2},   {2, 10, 1},  {11, 11, 2}, {12, 15, 1}, {16, 17, 2},
    {18, 18, 1}, {19, 29, 2}, {30, 30, 1}, {31, 98, 2}, {99, 99, 1},
};

// Spreads the ranges into a table indexed by the code number, so that a lookup needs no search:
// the row {4, 6, 5} writes 5 at 4, 5 and 6. A number in no row keeps what the table held before,
// and `to` must lie within the table.
template <size_t N>
void FillLimits(uint8_t* table, const WordLimit (&ranges)[N]) {
  for (const WordLimit& r : ranges)
    for (int32_t k = r.from; k <= r.to; ++k) table[k] = r.limit;
}

// A channel axis index from a parameter; anything outside 0..7 means none.
int32_t AxisIndexParam(gen::Number n) {
  int32_t v = gen::Int(n);
  return (v >= 0 && v < CHANNEL_AXES) ? v : -1;
}

}  // namespace

IsoChannel::IsoChannel() {
  std::memset(m_ProgramNames, 0, sizeof m_ProgramNames);
  std::memset(m_UserFileNames, 0, sizeof m_UserFileNames);
  for (auto& slot : m_Breakpoints)
    for (std::atomic<int32_t>& b : slot) b = -1;
  std::memset(m_AxisLetters, 'X', sizeof m_AxisLetters);
  m_ModalWords[0] = -1;
  for (int k = 1; k < 16; ++k) m_ModalWords[k] = 0;
  for (double& s : m_AxisScale) s = 1.0;
  // Both constants pass through float, so variable 1 holds about 3.14159274 and variable 2 about
  // 2.71828175. They agree with pi and e to about seven digits only, and programs that read them
  // calculate with these values.
  m_Variables[1] = static_cast<double>(3.14159265358979f);
  m_Variables[2] = static_cast<double>(2.71828182845905f);
  m_CurrentPathRecord.sourceLine = -1;
  InitializeCriticalSection(&m_PositionLock);
  InitializeCriticalSection(&m_ConversionLock);
  InitializeCriticalSection(&m_ExecuteLock);
  InitializeCriticalSection(&m_EventLock);
  InitializeCriticalSection(&m_ThreadLock);
  // Auto-reset and not signalled at first: a wait that the event releases also clears it, and
  // several signals before one wait count as one. A woken thread therefore has to look at all its
  // requests, not just one.
  m_WorkEvent = CreateEventA(nullptr, FALSE, FALSE, "channel work");
  FillLimits(m_GWordLimits, kGWordLimits);
  FillLimits(m_MWordLimits, kMWordLimits);
  // The function captures nothing; the channel reaches it through `self`, the pointer passed as
  // the second argument.
  m_PathRecords.SetSnapshotCounter(
      [](void* self) { return static_cast<IsoChannel*>(self)->m_FrameSnapshots; }, this);
  m_BlockContext = new BlockContext();
}

// The channel thread is not ended here. CloseWithin must have returned 1 before, since the thread
// works with the locks, the event and the block context that are released here.
IsoChannel::~IsoChannel() {
  DeleteCriticalSection(&m_PositionLock);
  DeleteCriticalSection(&m_ConversionLock);
  DeleteCriticalSection(&m_ExecuteLock);
  DeleteCriticalSection(&m_EventLock);
  DeleteCriticalSection(&m_ThreadLock);
  if (m_WorkEvent != 0) CloseHandle(m_WorkEvent);
  delete m_BlockContext;
}

// ---- Initialisation ------------------------------------------------------------------------------

// A channel's kind never changes: a new compile's initialisation leaves it as the screens read it.
void IsoChannel::InitIdentity(int32_t kind, int32_t isoNumber, int32_t pathFlag) {
  if (m_Kind != kind) m_Kind = kind;
  m_IsoNumber = isoNumber;
  m_PathRecordsOff = pathFlag;
  m_BlockContext->Create(this, kind);
}

void IsoChannel::InitToolState() {
  m_ActiveOrigin = m_ToolNumber = m_Corrector = m_LengthCorrector = m_CorrectorBase = 1;
  m_TappingAxes[0] = m_TappingAxes[1] = -1;
  m_PlcPeriod = gen::Int(gen::PLC_PERIOD_MS);
  // Holds the general period within 10 to 100 ms: 0 becomes 10 and 500 becomes 100. ISO 1 and ISO
  // 2 replace it below with their own parameter.
  if (m_PlcPeriod < 10) m_PlcPeriod = 10;
  if (m_PlcPeriod > 100) m_PlcPeriod = 100;
  m_PlcScanStart = m_PlcPrevScanStart = m_ScanTime = m_LongestScanTime = 0;
  m_PlcLateness = m_PlcMaxLateness = m_ScanToggle = 0;
  if (m_IsoNumber != 1 && m_IsoNumber != 2) return;
  bool first = m_IsoNumber == 1;
  int32_t origin = gen::Int(first ? gen::ACTIVE_ORIGIN_ISO1 : gen::ACTIVE_ORIGIN_ISO2);
  // An origin outside 1 to 250 falls back to origin 1.
  m_ActiveOrigin = (origin >= 1 && origin <= 250) ? origin : 1;
  m_ToolNumber = m_Corrector = m_LengthCorrector =
      gen::Int(first ? gen::SPINDLE_TOOL_ISO1 : gen::SPINDLE_TOOL_ISO2);
  m_CorrectorBase = first ? 1 : gen::Int(gen::CORRECTOR_BASE_ISO2);
  m_PlcPeriod = gen::Int(first ? gen::USER_PLC_PERIOD_ISO1 : gen::USER_PLC_PERIOD_ISO2);
}

void IsoChannel::InitAxisTables() {
  m_AxisCount = 8;
  // First every channel gets the machine's own assignment. Two of the tables are indexed by
  // letter, m_AxisLetters by axis number. ISO 1 and ISO 2 then overwrite the entries of their own
  // axes; other channels keep this assignment with 8 axes.
  for (int32_t k = 0; k < 256; ++k) {
    auto axis = static_cast<uint8_t>(g_CNC.GetAxisByLetter(static_cast<char>(k)));
    m_AxisIndexByLetter[k] = m_MachineAxisByLetter[k] = axis;
    m_AxisLetters[k] = static_cast<uint8_t>(g_CNC.GetAxisLetter(k));
  }
  if (m_IsoNumber != 1 && m_IsoNumber != 2) return;
  bool first = m_IsoNumber == 1;
  // The per-axis arrays hold 8 axes: a count beyond them would index past their end.
  int32_t count = gen::Int(first ? gen::CHANNEL1_AXES : gen::CHANNEL2_AXES);
  m_AxisCount = count < 0 ? 0 : (count > CHANNEL_AXES ? CHANNEL_AXES : count);
  for (int32_t i = 0; i < m_AxisCount; ++i) {
    int32_t m = gen::Int(gen::At(first ? gen::CHANNEL1_AXIS_FIRST : gen::CHANNEL2_AXIS_FIRST, i));
    if (m < 0 || m >= CHANNEL_AXES) continue;
    int32_t letter = first ? static_cast<uint8_t>(g_CNC.GetAxisLetter(m))
                           : gen::Int(gen::At(gen::CHANNEL2_LETTER_FIRST, i));
    // The ISO 2 letter is a parameter and becomes an index into the letter tables, so a value that
    // is not a capital letter is skipped and the earlier entries stay.
    if (!first && (letter < 'A' || letter > 'Z')) continue;
    // Machine and channel numbering part here: if axis 0 of ISO 2 is machine axis 3 with the
    // letter X, then X gives 3 in m_MachineAxisByLetter and 0 in m_AxisIndexByLetter, and
    // m_AxisLetters[0] is X.
    m_MachineAxisByLetter[letter] = static_cast<uint8_t>(m);
    m_AxisIndexByLetter[letter] = static_cast<uint8_t>(i);
    m_AxisLetters[i] = static_cast<uint8_t>(letter);
  }
}

void IsoChannel::InitAxisRoles() {
  // -1 means that no axis has the role. These values are set before the channel test so that a
  // repeated Init leaves no role from the previous parameters.
  m_ToolAxis = m_SecondLengthAxis = m_PlaneAxis1 = m_PlaneAxis2 = -1;
  m_AltPlaneAxis1 = m_AltPlaneAxis2 = m_PlaneExtraAxis = m_StatementAxis = m_SpindleSelect = -1;
  m_ToolAxisSign = m_SecondLengthSign = 1;
  m_LengthCompOn = 0;
  m_SpindleAxis = 0;
  m_SpindleOptions = m_SpindleRampTime = m_GenParam110 = m_MaxToolNumber = 0;
  if (m_IsoNumber != 1 && m_IsoNumber != 2) return;
  bool first = m_IsoNumber == 1;
  m_LengthCompOn = 1;
  m_ToolAxis = AxisIndexParam(first ? gen::TOOL_AXIS_ISO1 : gen::TOOL_AXIS_ISO2);
  m_SecondLengthAxis = AxisIndexParam(first ? gen::LENGTH_AXIS2_ISO1 : gen::LENGTH_AXIS2_ISO2);
  // -1 only for a negative parameter: an unset one (0) must not zero the tool lengths.
  m_ToolAxisSign = gen::Int(first ? gen::TOOL_AXIS_SIGN_ISO1 : gen::TOOL_AXIS_SIGN_ISO2) < 0 ? -1 : 1;
  m_PlaneAxis1 = AxisIndexParam(first ? gen::PLANE_AXIS1_ISO1 : gen::PLANE_AXIS1_ISO2);
  m_PlaneAxis2 = AxisIndexParam(first ? gen::PLANE_AXIS2_ISO1 : gen::PLANE_AXIS2_ISO2);
  m_AltPlaneAxis1 = AxisIndexParam(first ? gen::ROTARY_AXIS_ISO1 : gen::ROTARY_AXIS_ISO2);
  m_AltPlaneAxis2 = AxisIndexParam(first ? gen::TILT_AXIS_ISO1 : gen::TILT_AXIS_ISO2);
  m_SpindleAxis = AxisIndexParam(first ? gen::SPINDLE_AXIS_ISO1 : gen::SPINDLE_AXIS_ISO2);
  m_SpindleOptions = gen::Int(first ? gen::SPINDLE_OPTIONS_ISO1 : gen::SPINDLE_OPTIONS_ISO2);
  m_SpindleRampTime = gen::Int(first ? gen::SPINDLE_RAMP_ISO1 : gen::SPINDLE_RAMP_ISO2);
  m_GenParam110 = gen::Int(first ? gen::TOOL_CHANGE_ISO1 : gen::TOOL_CHANGE_ISO2);
  m_MaxToolNumber = gen::Int(first ? gen::MAX_TOOL_ISO1 : gen::MAX_TOOL_ISO2);
}

// The order matters: StartThread needs the kind and the axis count, and the text plane copies the
// axes that InitAxisRoles has chosen. The result is StartThread's, 1 when the channel is ready and
// 0 when its thread could not be started.
int32_t IsoChannel::Init(int32_t kind, int32_t isoNumber, int32_t pathFlag) {
  InitIdentity(kind, isoNumber, pathFlag);
  InitToolState();
  InitAxisTables();
  int32_t type = gen::Int(gen::CNC_KEYBOARD);
  m_PlaneCode = (type == 1 || type == 6 || type == 4) ? 16 : 17;
  LoadCorrectorTables();
  InitAxisRoles();
  ResetState(-1, 0, 0, 0);
  m_MRequestCode = m_MRequestState = m_MRequestBusy = 0;
  m_ImmediateLineState = m_ImmediateWord = 0;
  m_RunStartTime = m_RunEndTime = 0;
  m_ProgramActive = 0;
  m_StepRequest = 0;
  m_MacroSlot = m_MacroActive = 0;
  std::snprintf(m_TextOperand, sizeof m_TextOperand, "%s", "TEXT");
  std::snprintf(m_FontName, sizeof m_FontName, "%s", "ARIAL");
  // A role without an axis is -1 and turns into 255 in this cast, so a test for a missing text
  // axis has to look for 255.
  m_TextPlaneAxes[0] = static_cast<uint8_t>(m_PlaneAxis1);
  m_TextPlaneAxes[1] = static_cast<uint8_t>(m_PlaneAxis2);
  m_TextPlaneAxes[2] = static_cast<uint8_t>(m_ToolAxis);
  for (double& s : m_TextScales) s = 1.0;
  // CloseWithin leaves the request at 1. It is cleared before the thread starts, or a channel
  // initialised again would be told to stop at once.
  m_StopRequest = 0;
  return StartThread();
}

// ---- Channel thread ------------------------------------------------------------------------------

int32_t IsoChannel::StartThread() {
  // Both tables are indexed by m_Kind, so their order has to follow the channel kinds. The range
  // test below comes before either is used.
  static const char* const kNames[4] = {"Plc Chan", "Iso Chan1", "Iso Chan2", "Graph Chan"};
  static ThreadStart const kEntries[4] = {&IsoChannel::PlcChanThread, &IsoChannel::IsoChan1Thread,
                                          &IsoChannel::IsoChan2Thread,
                                          &IsoChannel::GraphChanThread};
  if (m_Kind < 0 || m_Kind > 3) return 0;
  // ISO 2 without axes runs no thread and still counts as initialised.
  if (m_Kind == CH_ISO2 && m_AxisCount == 0) return 1;
  bool sync = m_Kind == CH_PLC && g_CNC.IsPlcSynchronous();
  // The synchronous PLC thread waits suspended until the real-time cycle resumes it.
  m_ThreadHandle = _beginthreadex(nullptr, 32768, kEntries[m_Kind], this,
                                   sync ? CREATE_SUSPENDED : 0, nullptr);
  if (m_ThreadHandle != 0 && sync && !SetThreadPriority(m_ThreadHandle, 85)) {
    CloseHandle(m_ThreadHandle);
    m_ThreadHandle = 0;
  }
  if (m_ThreadHandle == 0) return 0;
  krn::KeepOnMachineCore(m_ThreadHandle);  // woken by the tick every few periods
  g_CNC.RegisterThread(m_ThreadHandle, kNames[m_Kind]);
  return 1;
}

uint32_t IsoChannel::ChannelLoop() {
  // The same condition decides in StartThread whether the thread is created suspended. The two
  // must stay alike, because only the synchronous body is meant to be resumed by the real-time
  // cycle.
  if (m_Kind == CH_PLC && g_CNC.IsPlcSynchronous()) return SyncPlcThreadBody();
  return ThreadLoop();
}

void IsoChannel::Close() { CloseWithin(INFINITE); }

// Returns 1 once the thread has ended or when there was none, and 0 when the limit passed first.
// After a 0 the handle and the stop request are kept, so a later call can go on waiting for the
// same thread.
int32_t IsoChannel::CloseWithin(DWORD limitMs) {
  static const char* const kNames[4] = {"Plc Chan", "Iso Chan1", "Iso Chan2", "Graph Chan"};
  m_StopRequest = 1;
  SignalWork();
  if (m_ThreadHandle != 0) {
    // A suspended synchronous PLC thread must run once more to see the stop request; the
    // real-time cycle that resumes it may be off.
    const int64_t start = krn::NowUs();
    DWORD code = 0;
    while (GetExitCodeThread(m_ThreadHandle, &code) && code == STILL_ACTIVE) {
      // The limit is widened to 64 bits before it is turned into microseconds: 5,000,000 ms gives
      // 5,000,000,000, more than 32 bits hold. INFINITE is tested first and never counts as a
      // time.
      if (limitMs != INFINITE && krn::NowUs() - start > int64_t{limitMs} * 1000) {
        krn::Console("\nCNC stop: the thread \"%s\" did not end", kNames[m_Kind & 3]);
        return 0;
      }
      // Repeated on each turn, because the thread may suspend itself or wait again before it looks
      // at the stop request. Resuming a thread that is not suspended changes nothing.
      ResumeThread(m_ThreadHandle);
      SignalWork();
      krn::WaitForTicks(1);
    }
    WaitForSingleObject(m_ThreadHandle, INFINITE);
    // The real-time cycle still runs and resumes the PLC channel's thread by its handle: the
    // handle goes under the scheduler lock, before it is closed.
    const HANDLE thread = m_ThreadHandle;
    krn::LockScheduler();
    m_ThreadHandle = 0;
    krn::UnlockScheduler();
    g_CNC.UnregisterThread(thread);
    CloseHandle(thread);
  }
  m_ProgramActive = 0;
  return 1;
}

// ---- Events and variables -------------------------------------------------------------------------

int32_t IsoChannel::PostEvent(int32_t code) {
  EnterCriticalSection(&m_EventLock);
  int32_t full = m_EventCount >= CHANNEL_EVENTS ? 1 : 0;
  if (!full) m_Events[m_EventCount++] = code;
  LeaveCriticalSection(&m_EventLock);
  if (!full) SignalWork();
  return full;
}

// Takes the oldest event and moves the others up: from 5, 7, 9 it returns 5 and leaves 7, 9. An
// empty queue returns 0, so 0 cannot serve as the code of a real event.
int32_t IsoChannel::TakeEvent() {
  EnterCriticalSection(&m_EventLock);
  int32_t code = 0;
  if (m_EventCount > 0) {
    code = m_Events[0];
    for (int i = 1; i < CHANNEL_EVENTS; ++i) m_Events[i - 1] = m_Events[i];
    --m_EventCount;
  } else {
    m_EventCount = 0;
  }
  LeaveCriticalSection(&m_EventLock);
  return code;
}

void IsoChannel::ClearEvents() {
  EnterCriticalSection(&m_EventLock);
  m_EventCount = 0;
  LeaveCriticalSection(&m_EventLock);
}

// A number outside the table reads as 0.0, and SetVariable ignores a write to it, so neither
// reports a wrong number.
double IsoChannel::GetVariable(int32_t n) const {
  return (n >= 0 && n < CHANNEL_VARIABLES) ? m_Variables[n].load() : 0.0;
}

void IsoChannel::SetVariable(int32_t n, double value) {
  if (n >= 0 && n < CHANNEL_VARIABLES) m_Variables[n] = value;
}

// ---- Channel control ------------------------------------------------------------------------------

// Restores the coolant and spindle that the program had commanded, and releases the planner.
void IsoChannel::CycleStart() {
  m_ProgramEndReached = false;
  m_CycleStarted = 1;
  m_Continuous = 1;
  m_StepRequest = 0;
  SignalWork();
  if (m_Kind == CH_GRAPHIC) return;
  PLC_Module& plc = g_CNC.Plc();
  plc.SetFlagBit(0, 5, 0);
  if (m_CoolantRecord != 0 && CoolantOn(m_CoolantRecord) != 0) Abort();
  if (m_SpindleRecord != 0 && SpindleStart(m_SpindleRecord) != 0) Abort();
  plc.SetFlagBit(3, 3, 1);
  plc.SetFlagBit(3, 4, 1);
  // The planner is addressed by the machine axis of the channel's first axis; a negative one means
  // there is no planner to release.
  int32_t m0 = GetMachineAxis(0);
  if (m0 >= 0) g_CNC.Axes().ReleasePlanner(m0);
  plc.SetFlagBit(0, 6, 0);
  RestartRunTimeAtProgramHead();
}

// At the head of the main program the run's time starts again.
void IsoChannel::RestartRunTimeAtProgramHead() {
  ExecutionPosition pos;
  GetExecutionPosition(&pos);
  // CycleStart and HoldOrStep both come here, so the test on block 0 of the main slot matters: a
  // start after a hold further into the program leaves the start time as it was.
  if (pos.block == 0 && pos.slot == SLOT_MAIN) {
    m_RunStartTime = g_CNC.GetTimeSeconds();
    m_RunEndTime = 0;
  }
}

void IsoChannel::CycleStop() {
  m_CycleStarted = 0;
  if (m_Kind != CH_GRAPHIC) g_CNC.Plc().SetFlagBit(3, 3, 0);
}

void IsoChannel::HoldOrStep() {
  // The first call after a CycleStart only ends continuous running; each further call asks for one
  // step. CycleStart sets m_Continuous again and drops a step still pending.
  if (m_Continuous) m_Continuous = 0;
  else m_StepRequest = 1;
  SignalWork();
  if (m_Kind == CH_GRAPHIC) return;
  g_CNC.Plc().SetFlagBit(3, 4, 0);
  int32_t m0 = GetMachineAxis(0);
  if (m0 >= 0) g_CNC.Axes().HoldPlanner(m0);
  RestartRunTimeAtProgramHead();
}

void IsoChannel::Abort() {
  // Set before the signal, so that the woken thread already finds the request.
  m_AbortRequest = 1;
  SignalWork();
  CycleStop();
  if (m_Kind != CH_GRAPHIC) g_CNC.Plc().SetFlagBit(4, 6, 1);
}

// One turn of a waiting channel: its PLC program when due, its requests, one event. The wait
// between two turns is the caller's (a tick, or the channel's work).
// The channel's own PLC program and macros call it from their waits: then it does nothing.
void IsoChannel::Service() {
  if (m_Kind == CH_GRAPHIC) return;
  // Homing runs its macro on this channel from its own thread: read the position under its lock.
  ExecutionPosition pos;
  GetExecutionPosition(&pos);
  if (pos.inMacro) return;
  // The unsigned difference stays right when the millisecond counter wraps: from 4294967290 to 10
  // it gives 16.
  int32_t sinceScan = static_cast<int32_t>(static_cast<uint32_t>(g_CNC.GetTimeMs()) -
                                           static_cast<uint32_t>(m_PlcPrevScanStart));
  if (m_PlcState == 1 && sinceScan >= m_PlcPeriod) {
    ExecuteProgram(-1);
    // A state of 0 left by the run stays and ends the periodic scans; whatever else the run left
    // goes back to 1, so that the program can fall due again.
    if (m_PlcState != 0) m_PlcState = 1;
  }
  ExecuteImmediateLine();
  ServiceMRequest();
  // Abort sets this same flag bit itself. The test for an active program keeps a bit that is still
  // set from aborting an idle channel on every turn.
  if (g_CNC.Plc().GetFlagBit(4, 6) && IsProgramActive()) {
    CycleStop();
    Abort();
  }
  if (m_Kind == CH_PLC) g_CNC.Plc().ExecuteAxisCommands();
  // One event at most is taken per turn, and an empty queue passes 0 on.
  g_CNC.ExecChannelEvent(m_Kind, TakeEvent());
}

void IsoChannel::SignalWork() {
  if (m_WorkEvent != 0) SetEvent(m_WorkEvent);
}

void IsoChannel::WaitForWork(uint32_t ticks) { krn::WaitForTicksOrStop(ticks, m_WorkEvent); }

// Without a window only the percentage of stage 1 is kept, as the channel's progress value.
void IsoChannel::ReportCompileProgress(int32_t stage, int32_t percent, void* window) {
  m_ProgressStage = stage;
  m_ProgressPercent = percent;
  if (window != nullptr) {
    GetOperatorDisplay().PostUserMessage401D(stage, percent, window);
    return;
  }
  if (stage == 1) m_PathRecords.m_SimulatedTime = percent;
}

void IsoChannel::GetExecutionPosition(ExecutionPosition* out) {
  // The whole position is copied under the lock, so block, slot and macro state belong to the same
  // moment. Read through this copy instead of testing the fields of m_ExecPos one by one.
  EnterCriticalSection(&m_PositionLock);
  *out = m_ExecPos;
  LeaveCriticalSection(&m_PositionLock);
}

void IsoChannel::SetExecutionPosition(int32_t block, int32_t slot, int32_t inMacro,
                                      int32_t callKind, int32_t reserved, FILE* file,
                                      int32_t fileSize, int32_t bytesRead) {
  EnterCriticalSection(&m_PositionLock);
  // Replaces all fields together; a caller that wants to keep one has to pass its present value.
  m_ExecPos = ExecutionPosition{block, slot, inMacro, callKind, reserved, file, fileSize,
                                bytesRead};
  LeaveCriticalSection(&m_PositionLock);
}

// ---- Path records ---------------------------------------------------------------------------------

// With the path-recording flag only a program compiled whole leaves its path behind.
void IsoChannel::QueueCurrentPathRecord() {
  if (m_PathRecordsOff && !m_Precompiled) return;
  m_PathRecords.Add(m_CurrentPathRecord);
}
