// The offset trim of the analogue axes at rest: for each axis with an in-position band, in axis
// order, the "Offset" thread shifts the set-point offset (axis setting 48) in steps of 5 against
// the following error until the error is within a fifth of the band, then stores the offsets in
// AXIS parameter 52 and saves the AXIS files. An interrupted trim puts every live offset back
// from the stored parameters and saves nothing. No limit of steps or time: the operator ends a
// trim that does not converge.
//
// Threads: Start, Interrupt, Wait and the destructor on the GUI thread; the trim on "Offset",
// which reports through OffsetAdjustView. No GUI type here.
//
// Uses: CommissioningControl (thread registry, time base, stop), CommissioningAxes (the offset
// setting, the following error, the AXIS parameters and their file).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel/kernel.h"

class CommissioningAxes;
class CommissioningControl;

class OffsetAdjustView {
 public:
  virtual ~OffsetAdjustView() = default;
  // The axis being trimmed and its absolute following error ("Offset" thread).
  virtual void ShowAxis(int32_t axis, double error) = 0;
  // The trim has ended with its outcome ("Offset" thread).
  virtual void Ended(int32_t outcome) = 0;
};

class OffsetAdjust {
 public:
  enum Outcome : int32_t { kRunning = 0, kFinished = 1, kInterrupted = 2, kSaveFailed = 3 };
  static constexpr int32_t kStackSize = 32768;
  static constexpr double kStep = 5.0;    // set-point units
  static constexpr int32_t kSettleMs = 500;

  OffsetAdjust(OffsetAdjustView* view, CommissioningControl& control, CommissioningAxes& axes);
  // Interrupts a running trim and waits for its thread.
  ~OffsetAdjust();
  OffsetAdjust(const OffsetAdjust&) = delete;
  OffsetAdjust& operator=(const OffsetAdjust&) = delete;

  // Waits for and closes the previous "Offset" thread, then starts the trim; false when the
  // thread cannot be created (nothing changed).
  bool Start();
  // The operator's interruption: the thread stops at its next look.
  void Interrupt() { m_Run = 0; }
  bool IsRunning() const { return m_Run.load() != 0; }
  // Waits for the thread to end.
  void Wait();
  int32_t GetOutcome() const { return m_Outcome.load(); }

 private:
  static unsigned Entry(void* self);
  void Run();
  // False when the operator interrupted it.
  bool TrimAxis(int32_t axis);
  int32_t StoreOffsets();
  void RestoreOffsets();
  void Settle();

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  OffsetAdjustView* m_View;
  std::atomic<uint8_t> m_Run{0};
  std::atomic<int32_t> m_Outcome{kRunning};
  double m_Offset[8] = {};
  static HANDLE s_Thread;
};
