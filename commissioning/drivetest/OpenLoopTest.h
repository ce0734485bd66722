// The open-loop drive test: every axis runs on its feed-forward alone (no position loop, no
// following alarm) while the operator moves the drives by hand. The test saves eleven settings of
// each axis, opens the loops, and a supervision thread ("OPEN LOOP") looks once per kernel tick:
// output 1.0 hands over to the manual screen (the opener's callback), an emergency after output
// 1.4 came on, or no 1.4 within `kArmSeconds`, puts the saved settings back. No GUI type here:
// the main menu starts it from its service functions, the axis-test screens will reuse it.
//
// Uses: CommissioningControl (thread registry, power events, the emergency), CommissioningAxes
// (the loops' settings), CommissioningPlc (outputs 1.0 and 1.4).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/kernel/kernel.h"

class CommissioningAxes;
class CommissioningControl;
class CommissioningPlc;

class OpenLoopTest {
 public:
  // A test whose drives never come on (output 1.4) ends after this time.
  static constexpr int32_t kArmSeconds = 60;

  OpenLoopTest(CommissioningControl& control, CommissioningAxes& axes, CommissioningPlc& plc)
      : m_Control(control), m_Axes(axes), m_Plc(plc) {}
  ~OpenLoopTest() { StopSupervision(); }
  OpenLoopTest(const OpenLoopTest&) = delete;
  OpenLoopTest& operator=(const OpenLoopTest&) = delete;

  // Saves the settings, opens the loops and starts the supervision; `onPowerOutput` runs on the
  // supervision thread when output 1.0 comes on. False when the machine stays on (output 1.4
  // for 2 s) or an earlier supervision does not end within 1 s.
  bool Start(std::function<void()> onPowerOutput);
  // Puts the saved settings back (the machine's power off first).
  void End();
  bool IsRunning() const { return m_Running.load() != 0; }
  // Stops and joins a supervision still running; the settings stay as they are.
  void StopSupervision();
  // Saved value of axis setting `id` (one of the eleven) for the axis.
  double GetSaved(int32_t axis, int32_t id) const;

 private:
  static unsigned Entry(void* test);
  unsigned Supervise();

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningPlc& m_Plc;
  std::function<void()> m_OnPowerOutput;
  std::atomic<uint8_t> m_Running{0};
  std::atomic<uint8_t> m_Stop{0};
  int64_t m_StartUs = 0;  // written before the thread starts
  HANDLE m_Thread = 0;
  double m_Saved[8][11] = {};
};
