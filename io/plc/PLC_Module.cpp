/*
 * Sets up and guards the PLC's shared state: the input, output, flag and FMD images, the
 * temporaries, timers, M-function records and event ring. Init_Module brings all of these to a
 * known start, and the parameter setters for inversion and enable masks have to run after it. From
 * then on callers reach the state through small accessors that check the index and hold a lock
 * while they touch it. An input bit passes inversion and then forcing, while outputs have a
 * logical image and a physical one, with the force masks merged into the physical one.
 */
#include "io/plc/PLC_Module.h"

#include <atomic>
#include <cstring>

#include "core/CNC.h"
#include "core/ParamValue.h"
#include "core/params/GeneralParams.h"

namespace {

// Indexes come from PLC programs, screens and the network: an access outside the image reads 0
// and writes nothing.
bool InRange(int32_t index, int32_t size) { return index >= 0 && index < size; }

// Callers rely on this for the shift as well as for the array access: a bit outside 0 to 7 never
// reaches a shift.
bool ValidBit(int32_t byte, int32_t size, int32_t bit) {
  return InRange(byte, size) && InRange(bit, 8);
}

int32_t ReadBit(const uint8_t* image, int32_t size, int32_t byte, int32_t bit) {
  if (!ValidBit(byte, size, bit)) return 0;
  return (image[byte] >> bit) & 1;
}

// Bit 0 of the value decides; the caller has checked the address.
void WriteBit(uint8_t* image, int32_t byte, int32_t bit, int32_t value) {
  uint8_t mask = static_cast<uint8_t>(1u << bit);
  image[byte] = static_cast<uint8_t>((value & 1) ? (image[byte] | mask) : (image[byte] & ~mask));
}

// Force masks of one bit: enable 0 releases it, value 0 forces it off, any other value on.
void WriteForce(uint8_t* off, uint8_t* on, int32_t enable, int32_t byte, int32_t bit,
                int32_t value) {
  // Both masks are rewritten on each call, so a bit is never set in both, and going from forced on
  // to forced off needs no release in between. With enable 0 both conditions are false and both
  // bits clear.
  WriteBit(off, byte, bit, enable != 0 && value == 0);
  WriteBit(on, byte, bit, enable != 0 && value != 0);
}

// The setters' locks: the I/O lock serialises the setters, the real-time lock keeps the cycle
// out between their read and write. Lock order: the I/O lock, then the scheduler lock (the
// cycle holds the scheduler lock and never takes the I/O lock). The getters and the word
// setters take the scheduler lock alone: the cycle writes the image under it, so a reader sees
// the bytes of one cycle, and the cycle never sees half a record.
class ImageWriteLock {
 public:
  explicit ImageWriteLock(CRITICAL_SECTION* io) : m_Io(io) {
    // Waiting for the I/O lock first means that a setter queued behind another one does not hold
    // the cycle out while it waits.
    EnterCriticalSection(m_Io);
    g_CNC.LockRealTime();
  }
  ~ImageWriteLock() {
    g_CNC.UnlockRealTime();
    LeaveCriticalSection(m_Io);
  }
  // A copy would release both locks a second time in its destructor.
  ImageWriteLock(const ImageWriteLock&) = delete;
  ImageWriteLock& operator=(const ImageWriteLock&) = delete;

 private:
  CRITICAL_SECTION* m_Io;
};

// Gives atomic access to a plain integer member. While both threads can reach such a member, each
// access has to go through this, since a plain read or write beside it would be a data race.
template <typename T>
std::atomic_ref<T> Shared(T& word) {
  return std::atomic_ref<T>(word);
}

}  // namespace

// The lock must exist before the first setter or LockImage call. The images get their start values
// in Init_Module, not here.
PLC_Module::PLC_Module()
    : m_Axes(&PlcAxesAccess::Machine()), m_Channel(&PlcChannelAccess::Machine()) {
  InitializeCriticalSection(&m_IoLock);
}

// No thread may still hold or wait for the lock at this point.
PLC_Module::~PLC_Module() { DeleteCriticalSection(&m_IoLock); }

// ---- Life ---------------------------------------------------------------------------------------

int32_t PLC_Module::Init_Module() {
  m_CycleTime = gen::Applied(gen::CYCLE_TIME_MS);
  m_Sizes = PlcImageSizes{PLC_INPUT_BYTES, PLC_OUTPUT_BYTES, PLC_INPUT_BYTES, PLC_OUTPUT_BYTES,
                          PLC_FLAG_BYTES,  PLC_FMD_BYTES,    PLC_TIMERS,      PLC_MFUNCTIONS,
                          PLC_TEMPORARIES};
  for (auto& watch : m_Standstill) watch = PlcStandstillWatch{};
  // RunBlinkClock starts its timer on this mark. ClearRecords leaves that timer stopped, so
  // without the mark it would never expire and F 1.5 would not blink.
  m_FirstCycle = 1;
  m_ElapsedTime = 0.0;
  ClearImage();
  ClearRecords();
  // Has to come after ClearImage, which zeroes all temporaries and would turn these -1 entries
  // back into 0.
  for (int32_t s = 0; s < 4; ++s) m_Temporary[PLC_U_FORCED_SELECTOR + s] = -1;
  m_ForcedAnalog[0] = m_ForcedAnalog[1] = -1;
  // After this no input is inverted, and with empty enable masks an output outside byte 0 cannot
  // be forced on during the emergency. SetInputInversion and SetOutputEnableMask must therefore be
  // called again after each initialisation.
  std::memset(m_InputInversion, 0, sizeof m_InputInversion);
  std::memset(m_OutputEnable, 0, sizeof m_OutputEnable);
  // Only the sample history and its position are cleared; the window length from
  // SetInputFilterSamples stays.
  std::memset(m_FilterIndex, 0, sizeof m_FilterIndex);
  std::memset(m_FilterSample, 0, sizeof m_FilterSample);
  ResetEvents();
  FillKeyTable(gen::AppliedInt(gen::CNC_KEYBOARD));
  m_KeyState = PlcKeyState{};
  m_Logic = PlcLogicState{};
  return 1;
}

// Clearing the force masks with the images releases every forced input and output. The loops run
// over pointers, so the length must be the image's constant; sizeof would give the size of a
// pointer.
void PLC_Module::ClearImage() {
  for (uint8_t* image : {m_HardwareInput, m_HardwareInputPrevious, m_HardwareInputRising,
                         m_HardwareInputFalling, m_InputForceOff, m_InputForceOn, m_Input,
                         m_InputPrevious, m_InputRising, m_InputFalling})
    std::memset(image, 0, PLC_INPUT_BYTES);
  for (uint8_t* image : {m_PhysicalOutput, m_PhysicalOutputPrevious, m_PhysicalOutputRising,
                         m_PhysicalOutputFalling, m_OutputForceOff, m_OutputForceOn,
                         m_LogicalOutput, m_LogicalOutputPrevious, m_LogicalOutputRising,
                         m_LogicalOutputFalling})
    std::memset(image, 0, PLC_OUTPUT_BYTES);
  for (uint8_t* image : {m_Flag, m_FlagSnapshotA, m_FlagSnapshotB, m_FlagRising, m_FlagFalling})
    std::memset(image, 0, PLC_FLAG_BYTES);
  std::memset(m_Fmd, 0, sizeof m_Fmd);
  std::memset(m_Temporary, 0, sizeof m_Temporary);
}

// The previous copies are set along with the records, so that comparing the two shows no change
// left over from an earlier run.
void PLC_Module::ClearRecords() {
  for (int32_t i = 0; i < PLC_TIMERS; ++i) ResetTimer(i);
  for (int32_t i = 0; i < PLC_MFUNCTIONS; ++i) ResetMFunction(i);
  for (int32_t a = 0; a < PLC_AXES; ++a) {
    m_AxisRecord[a] = PlcAxisRecord{};
    m_AxisRecord[a].status = PLC_AXIS_FREE;
    m_AxisRecordPrevious[a] = m_AxisRecord[a];
  }
}

void PLC_Module::Stop() {}

// Null returns to the machine's own access. The object is not owned: the caller keeps it alive
// while it is set, and as no lock is taken here, changes it only while the cycle is not running.
void PLC_Module::SetAxesAccess(PlcAxesAccess* access) {
  m_Axes = access != nullptr ? access : &PlcAxesAccess::Machine();
}

void PLC_Module::SetChannelAccess(PlcChannelAccess* access) {
  m_Channel = access != nullptr ? access : &PlcChannelAccess::Machine();
}

// For a caller that needs several accesses to see one state. It takes the locks in the order of
// ImageWriteLock, and the cycle stays held out until the same thread calls UnlockImage, so each
// call needs its counterpart on every path.
void PLC_Module::LockImage() {
  EnterCriticalSection(&m_IoLock);
  g_CNC.LockRealTime();
}

void PLC_Module::UnlockImage() {
  g_CNC.UnlockRealTime();
  LeaveCriticalSection(&m_IoLock);
}

// ---- Image bits -----------------------------------------------------------------------------------

// A setter's bit of one of the images; a byte or bit out of range changes nothing.
void PLC_Module::WriteImageBit(uint8_t* image, int32_t bytes, int32_t byte, int32_t bit,
                               int32_t value) {
  // WriteBit does not check the address itself, so this test must stay ahead of it.
  if (!ValidBit(byte, bytes, bit)) return;
  ImageWriteLock lock(&m_IoLock);
  WriteBit(image, byte, bit, value);
}

int32_t PLC_Module::ReadImageBit(const uint8_t* image, int32_t bytes, int32_t byte, int32_t bit) {
  krn::SchedulerGuard rt;
  return ReadBit(image, bytes, byte, bit);
}

// ---- Inputs -------------------------------------------------------------------------------------

int32_t PLC_Module::GetInputBit(int32_t byte, int32_t bit) {
  return ReadImageBit(m_Input, PLC_INPUT_BYTES, byte, bit);
}

int32_t PLC_Module::GetInputByte(int32_t byte) {
  krn::SchedulerGuard rt;
  return InRange(byte, PLC_INPUT_BYTES) ? m_Input[byte] : 0;
}

// Raw byte through inversion and forcing, as the cycle conditions it before filtering.
uint8_t PLC_Module::ConditionInput(int32_t byte) {
  // Inversion comes before forcing, so a forced bit has the forced value whatever its inversion.
  // Raw 0x01 with inversion 0x03 gives 0x02; force-off 0x02 then gives 0x00, and force-on 0x01
  // gives 0x01. The byte is not checked here.
  uint8_t v = static_cast<uint8_t>(m_HardwareInput[byte] ^ m_InputInversion[byte]);
  return static_cast<uint8_t>((v & ~m_InputForceOff[byte]) | m_InputForceOn[byte]);
}

// Despite the name this is not the raw level: inversion and forcing are already applied, only the
// filter is not.
int32_t PLC_Module::GetHardwareInputBit(int32_t byte, int32_t bit) {
  krn::SchedulerGuard rt;
  if (!ValidBit(byte, PLC_INPUT_BYTES, bit)) return 0;
  return (ConditionInput(byte) >> bit) & 1;
}

// Changes the masks only; m_Input is not touched here.
void PLC_Module::ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) {
  if (!ValidBit(byte, PLC_INPUT_BYTES, bit)) return;
  ImageWriteLock lock(&m_IoLock);
  WriteForce(m_InputForceOff, m_InputForceOn, enable, byte, bit, value);
}

int32_t PLC_Module::IsInputForced(int32_t byte, int32_t bit) {
  krn::SchedulerGuard rt;
  return ReadBit(m_InputForceOff, PLC_INPUT_BYTES, byte, bit) |
         ReadBit(m_InputForceOn, PLC_INPUT_BYTES, byte, bit);
}

// ---- Outputs ------------------------------------------------------------------------------------

void PLC_Module::SetOutputBit(int32_t byte, int32_t bit, int32_t value) {
  WriteImageBit(m_LogicalOutput, PLC_OUTPUT_BYTES, byte, bit, value);
}

void PLC_Module::SetOutputByte(int32_t byte, int32_t value) {
  if (!InRange(byte, PLC_OUTPUT_BYTES)) return;
  ImageWriteLock lock(&m_IoLock);
  // Only the low eight bits are kept: 0x1FF stores 0xFF.
  m_LogicalOutput[byte] = static_cast<uint8_t>(value);
}

int32_t PLC_Module::GetOutputBit(int32_t byte, int32_t bit) {
  return ReadImageBit(m_LogicalOutput, PLC_OUTPUT_BYTES, byte, bit);
}

// Writes past the force masks; a forced bit gets its forced value back at the next
// MergeOutputForcing of this byte.
void PLC_Module::SetPhysicalOutputBit(int32_t byte, int32_t bit, int32_t value) {
  WriteImageBit(m_PhysicalOutput, PLC_OUTPUT_BYTES, byte, bit, value);
}

int32_t PLC_Module::GetPhysicalOutputBit(int32_t byte, int32_t bit) {
  return ReadImageBit(m_PhysicalOutput, PLC_OUTPUT_BYTES, byte, bit);
}

void PLC_Module::ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) {
  if (!ValidBit(byte, PLC_OUTPUT_BYTES, bit)) return;
  ImageWriteLock lock(&m_IoLock);
  WriteForce(m_OutputForceOff, m_OutputForceOn, enable, byte, bit, value);
  // Merging at once puts the force on the physical output within the same lock. After a release
  // the merge leaves the bit as it was, so this call alone does not bring back the logical value.
  MergeOutputForcing(byte);
}

// While F8 (the emergency flag) is set, forcing an output on is limited by the output's enable
// mask, except in byte 0.
void PLC_Module::MergeOutputForcing(int32_t byte) {
  // Takes no lock for its own write, so the caller must already keep the cycle out, as
  // ForceOutputBit does.
  if (!InRange(byte, PLC_OUTPUT_BYTES)) return;
  uint8_t on = m_OutputForceOn[byte];
  // With force-on 0x0C and enable 0x04, only 0x04 is forced during the emergency; the other bit
  // keeps its present physical value. The force mask itself is unchanged, so the full force
  // returns once the flag clears.
  if (byte > 0 && GetFlagBit(0, 7)) on &= m_OutputEnable[byte];
  // Physical 0x03 with force-off 0x01 and force-on 0x04 becomes 0x06.
  m_PhysicalOutput[byte] =
      static_cast<uint8_t>((m_PhysicalOutput[byte] & ~m_OutputForceOff[byte]) | on);
}

// Returns 1 for forced on, -1 for forced off and 0 for free. It reports the request in the masks,
// even where the emergency is holding back a force to on.
int32_t PLC_Module::GetOutputForce(int32_t byte, int32_t bit) {
  krn::SchedulerGuard rt;
  if (ReadBit(m_OutputForceOn, PLC_OUTPUT_BYTES, byte, bit)) return 1;
  if (ReadBit(m_OutputForceOff, PLC_OUTPUT_BYTES, byte, bit)) return -1;
  return 0;
}

// ---- Flags, FMD bits and temporaries ------------------------------------------------------------

void PLC_Module::SetFlagBit(int32_t byte, int32_t bit, int32_t value) {
  WriteImageBit(m_Flag, PLC_FLAG_BYTES, byte, bit, value);
}

// Takes no lock, so the caller must already hold the scheduler lock. The whole byte is read and
// written back, and a parallel write to a neighbouring bit would be lost. Code in the cycle cannot
// use SetFlagBit instead, because that takes the I/O lock.
void PLC_Module::PutFlagBit(int32_t byte, int32_t bit, int32_t value) {
  if (ValidBit(byte, PLC_FLAG_BYTES, bit)) WriteBit(m_Flag, byte, bit, value);
}

int32_t PLC_Module::GetFlagBit(int32_t byte, int32_t bit) {
  return ReadImageBit(m_Flag, PLC_FLAG_BYTES, byte, bit);
}

int32_t PLC_Module::GetFlagByte(int32_t byte) {
  krn::SchedulerGuard rt;
  return InRange(byte, PLC_FLAG_BYTES) ? m_Flag[byte] : 0;
}

void PLC_Module::SetFmdBit(int32_t byte, int32_t bit, int32_t value) {
  WriteImageBit(m_Fmd, PLC_FMD_BYTES, byte, bit, value);
}

int32_t PLC_Module::GetFmdBit(int32_t byte, int32_t bit) {
  return ReadImageBit(m_Fmd, PLC_FMD_BYTES, byte, bit);
}

void PLC_Module::SetTemporary(int32_t index, int32_t value) {
  krn::SchedulerGuard rt;
  if (InRange(index, PLC_TEMPORARIES)) m_Temporary[index] = value;
}

int32_t PLC_Module::GetTemporary(int32_t index) {
  krn::SchedulerGuard rt;
  return InRange(index, PLC_TEMPORARIES) ? m_Temporary[index] : 0;
}

// ---- Timers -------------------------------------------------------------------------------------

void PLC_Module::StartTimer(int32_t index, int32_t ms) {
  krn::SchedulerGuard rt;
  if (!InRange(index, PLC_TIMERS)) return;
  // The reset must come first: it clears the started and ended marks of the last run and would
  // otherwise wipe the new time. It also leaves the previous record not running, so the start
  // shows as a change against it.
  ResetTimer(index);
  m_Timer[index].remainingMs = ms;
  m_Timer[index].status |= PLC_RUNNING;
}

void PLC_Module::ResetTimer(int32_t index) {
  krn::SchedulerGuard rt;
  if (!InRange(index, PLC_TIMERS)) return;
  m_Timer[index].remainingMs = 0.0;
  // Other status bits are kept; only the three run marks are cleared.
  m_Timer[index].status &= static_cast<uint8_t>(~(PLC_RUNNING | PLC_STARTED | PLC_ENDED));
  m_TimerPrevious[index] = m_Timer[index];
}

int32_t PLC_Module::GetTimerValue(int32_t index) {
  krn::SchedulerGuard rt;
  // The fraction is cut off: 0.7 ms left reads as 0 although the timer may still be running.
  // GetTimerStatus tells whether it runs.
  return InRange(index, PLC_TIMERS) ? static_cast<int32_t>(m_Timer[index].remainingMs) : 0;
}

int32_t PLC_Module::GetTimerStatus(int32_t index) {
  krn::SchedulerGuard rt;
  return InRange(index, PLC_TIMERS) ? (m_Timer[index].status & PLC_RUNNING) : 0;
}

// ---- M-function records -------------------------------------------------------------------------

void PLC_Module::SetMFunction(int32_t index, int32_t value) {
  if (!InRange(index, PLC_MFUNCTIONS)) return;
  ImageWriteLock lock(&m_IoLock);
  // Value and request are set together with the running mark. The previous record is left alone,
  // and so are the started and ended marks.
  m_MFunction[index].value = m_MFunction[index].request = static_cast<uint32_t>(value);
  m_MFunction[index].status |= PLC_RUNNING;
}

void PLC_Module::SetMFunctionStatus(int32_t index, int32_t value) {
  if (!InRange(index, PLC_MFUNCTIONS)) return;
  ImageWriteLock lock(&m_IoLock);
  // The status byte is treated as a one-byte image: only its bit 0 changes, and bit 0 of the value
  // decides, so 2 clears it.
  WriteBit(&m_MFunction[index].status, 0, 0, value);
}

void PLC_Module::PresetMFunction(int32_t index, int32_t value) {
  krn::SchedulerGuard rt;
  if (!InRange(index, PLC_MFUNCTIONS)) return;
  // Reset before storing, as it zeroes both words. Unlike SetMFunction this leaves the record not
  // running, with the value merely waiting in it.
  ResetMFunction(index);
  m_MFunction[index].value = m_MFunction[index].request = static_cast<uint32_t>(value);
}

void PLC_Module::ResetMFunction(int32_t index) {
  krn::SchedulerGuard rt;
  if (!InRange(index, PLC_MFUNCTIONS)) return;
  m_MFunction[index].value = 0;
  m_MFunction[index].request = 0;
  m_MFunction[index].status &= static_cast<uint8_t>(~(PLC_RUNNING | PLC_STARTED | PLC_ENDED));
  m_MFunctionPrevious[index] = m_MFunction[index];
}

uint32_t PLC_Module::GetMFunctionValue(int32_t index) {
  krn::SchedulerGuard rt;
  return InRange(index, PLC_MFUNCTIONS) ? m_MFunction[index].value : 0;
}

int32_t PLC_Module::GetMFunctionStatus(int32_t index) {
  krn::SchedulerGuard rt;
  return InRange(index, PLC_MFUNCTIONS) ? (m_MFunction[index].status & PLC_RUNNING) : 0;
}

// ---- Settings from the parameters ---------------------------------------------------------------

// The filter keeps 100 samples per byte; a longer window would run past them.
void PLC_Module::SetInputFilterSamples(int32_t n) {
  krn::SchedulerGuard rt;
  // A negative count must be caught before the cast, which would turn it into a huge unsigned
  // window.
  if (n < 0) n = 0;
  if (n > PLC_FILTER_SAMPLES) n = PLC_FILTER_SAMPLES;
  m_FilterSamples = static_cast<uint32_t>(n);
}

void PLC_Module::SetInputInversion(int32_t byte, int32_t mask) {
  krn::SchedulerGuard rt;
  if (InRange(byte, PLC_INPUT_BYTES)) m_InputInversion[byte] = static_cast<uint8_t>(mask);
}

void PLC_Module::SetOutputEnableMask(int32_t byte, int32_t mask) {
  krn::SchedulerGuard rt;
  if (InRange(byte, PLC_OUTPUT_BYTES)) m_OutputEnable[byte] = static_cast<uint8_t>(mask);
}

// ---- Event ring ---------------------------------------------------------------------------------
// One writer (the cycle) and one reader (the "Bios" thread), no lock: each index is written by
// one side only. A writer 16 codes ahead makes the ring look empty; those codes are lost.

int32_t PLC_Module::PopEvent() {
  int32_t read = Shared(m_EventRead).load(std::memory_order_relaxed);
  // The index is stored one past the last slot after that slot is read and wraps only here. The
  // wrap must precede the comparison, because the writer goes straight to 0 and would never equal
  // PLC_EVENTS.
  if (read >= PLC_EVENTS) read = 0;
  // The acquire pairs with the release in PushEvent: once the new index is seen, the code in the
  // slot is visible too. An empty ring returns 0, so a pushed code of 0 could not be told from it.
  if (read == Shared(m_EventWrite).load(std::memory_order_acquire)) {
    Shared(m_EventRead).store(read, std::memory_order_relaxed);
    return 0;
  }
  int32_t code = Shared(m_Events[read]).load(std::memory_order_relaxed);
  Shared(m_EventRead).store(read + 1, std::memory_order_relaxed);
  return code;
}

void PLC_Module::PushEvent(int32_t code) {
  int32_t write = Shared(m_EventWrite).load(std::memory_order_relaxed);
  // The code goes in before the index is published; the other way round the reader could take the
  // slot's old content.
  Shared(m_Events[write]).store(code, std::memory_order_relaxed);
  Shared(m_EventWrite).store(write + 1 >= PLC_EVENTS ? 0 : write + 1, std::memory_order_release);
}

// Writes both indexes, which otherwise belong to one side each, so neither PushEvent nor PopEvent
// may run at the same time.
void PLC_Module::ResetEvents() {
  for (int32_t& code : m_Events) Shared(code).store(0, std::memory_order_relaxed);
  Shared(m_EventRead).store(0, std::memory_order_relaxed);
  Shared(m_EventWrite).store(0, std::memory_order_release);
}
