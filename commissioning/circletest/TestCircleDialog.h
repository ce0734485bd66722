// "Insert manual test values": the settings dialog of the manual axis test. It edits the four
// single-axis test settings and the circle test's record, runs the circle test (two axes of one
// plane around a full circle, clockwise, entered and left on tangential half circles, recorded
// by the two-axis trace), records a free profile of two axes, and opens the two result windows.
// Modal, GUI thread; the circle's moves are queued by the "TestCircle" thread. The dialog works
// on its own copy of the owner's settings, taken as it opens; each store of the fields (the
// confirm key, a start) hands the copy back to the owner, whose timer moves the axes by them
// while the dialog runs, as long as the owner lives: a closed owner is neither read nor written.
//
// Threads: the dialog and the thread share the run request (an atomic the dialog clears to
// stop the run), and the record's end index and the circle's centre, which the thread writes
// before it posts the end of the run and the dialog reads only after that message. The thread
// never touches a widget.
//
// Uses: CommissioningControl (thread registry, time base, emergency), CommissioningAxes (moves,
// positions, limits, letters), CommissioningTrace (the two-axis recording), handed on to the
// result windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "commissioning/JobThread.h"
#include "commissioning/axistest/ManualTestScreen.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"

class CommissioningAxes;
class CommissioningControl;
class CommissioningTrace;
class EditField;

class TestCircleDialog : public PegDecoratedWindow {
 public:
  static constexpr uint16_t kEndOfRun = 0x403B;
  enum Field { kDistance, kSpeed, kAcceleration, kDwell, kAxis1, kAxis2, kDiameter, kCircleSpeed,
               kCircleAcceleration, kFields };

  TestCircleDialog(int x, int y, PegThing* owner, double* moveDistance, double* moveSpeed,
                   int32_t* moveAcceleration, int32_t* dwellTime, TestCircleSettings* circleTest,
                   CommissioningControl& control, CommissioningAxes& axes, CommissioningTrace& trace);
  ~TestCircleDialog() override;
  SIGNED Message(const PegMessage& mesg) override;

  void LoadFields();
  bool StoreFields();
  bool CheckCircleSettings() const;
  // `field`, when given, gets the field the fault names.
  std::wstring CircleSettingsFault(int32_t* field = nullptr) const;
  // The software limit the run's path from here would pass, said; empty when it keeps inside.
  std::wstring PathFault() const;
  bool CheckProfileAxes() const;
  bool IsAnyAxisMoving() const;
  void StartCircleThread();

  bool IsCircleRunning() const { return m_CircleRunning.load() != 0; }
  bool IsProfileRecording() const { return m_ProfileRecording != 0; }
  int32_t GetRecordEnd() const { return m_RecordEnd.load(); }
  double GetCentre(int k) const { return m_Centre[k].load(); }
  EditField* GetField(Field f) const { return m_Fields[f]; }

 private:
  static unsigned ThreadEntry(void* dialog);
  void RunCircle();
  bool AbortCircle(int32_t axis1, int32_t axis2);
  void NoteMove(int32_t axis1, int32_t axis2);
  bool WaitQueue(int32_t axis1, int32_t axis2);
  void OnRunEnded();
  void SetSoftKeys();
  void MarkKey(int32_t key, int32_t textId);
  void StartCircle();
  void StartProfile();
  void StopProfile();
  void OpenCircleWindow();
  void OpenProfileWindow();
  void Close(uint16_t type);
  // The dialog's settings into the owner's, unless the owner is gone.
  void HandBack();

  struct Settings {
    double distance = 0.0, speed = 0.0;
    int32_t acceleration = 0, dwell = 0;
    TestCircleSettings circle;
  };
  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningTrace& m_Trace;
  JobThread m_Thread;  // the program's one "TestCircle" thread
  PegPresentationManager::Watch m_OwnerAlive;
  // The owner's settings: written by HandBack only.
  double* m_OwnerDistance;
  double* m_OwnerSpeed;
  int32_t* m_OwnerAcceleration;
  int32_t* m_OwnerDwell;
  TestCircleSettings* m_OwnerCircle;
  Settings m_Own;            // what the dialog shows, checks and runs
  TestCircleSettings m_Run;  // the running circle's copy
  EditField* m_Fields[kFields] = {};
  std::atomic<uint8_t> m_CircleRunning{0};
  std::atomic<uint8_t> m_KeepRunning{0};
  std::atomic<uint8_t> m_Moved{0};  // the last run's axes left the centre
  bool m_RecordStill = false;       // the record is that of a run that moved nothing
  bool m_Recorded = false;          // a circle run or a profile recording has ended here
  uint8_t m_ProfileRecording = 0;
  std::atomic<int32_t> m_RecordEnd{0};
  std::atomic<double> m_Centre[2] = {};
};
