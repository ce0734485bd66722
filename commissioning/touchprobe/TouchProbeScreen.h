// The "Touching" dialog of manual mode: the operator chooses the axis and direction to probe
// with a jog key of the machine keyboard (or the PLC program's requests, or the two flags of the
// axis the opener preset); the dialog shows the choice, checks that the axis is set up, and runs
// the probing move of the touch probe on the "Touch Probe" thread, reporting an interruption, a
// probe that is not ready or one with a low battery until Esc or confirm. A probing without
// error closes it at once. Modal; its result is always 1003.
//
// Threads: the dialog and the thread share the cycle flag (an atomic either may clear) and the
// texts the thread wants shown, which it hands to the GUI thread (under a lock, with a posted
// message): the kit's widgets are written on the GUI thread only. The dialog waits for the
// thread before it ends.
//
// Uses: CommissioningControl (thread registry, emergency), CommissioningAxes (settings,
// parameters, positions, limits), CommissioningChannel (the channel's axes, the probing move),
// CommissioningPlc (the jog keys and flags).
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>

#include "commissioning/JobThread.h"
#include "platform/gui/gui.h"

class CommissioningAxes;
class CommissioningChannel;
class CommissioningControl;
class CommissioningPlc;

class TouchProbeScreen : public PegDecoratedWindow {
 public:
  static constexpr uint16_t kEndMessage = 0x4032;
  static constexpr uint16_t kTextMessage = 0x4033;
  enum Line { kAxis, kSign, kStatus1, kStatus2, kLines };

  TouchProbeScreen(int x, int y, PegThing* owner, int32_t channel, CommissioningControl& control,
                   CommissioningAxes& axes, CommissioningChannel& channelView, CommissioningPlc& plc);
  ~TouchProbeScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  // The machine axis the two preset-axis flags (19.7 plus, 19.6 minus) probe; -1 none.
  void SetAxis(int32_t axis) { m_PresetAxis = axis; }
  // -1 when flag 16 bit `axis` reverses its probing direction, else +1.
  int32_t GetDirectionSign(int32_t axis);
  void StartCycleThread();

  static int32_t GetInstanceCount() { return s_Instances; }
  int32_t GetChannel() const { return m_ChannelNumber; }
  int32_t GetPresetAxis() const { return m_PresetAxis; }
  int32_t GetKeyboardType() const { return m_KeyboardType; }
  bool IsCycleActive() const { return m_CycleActive.load() != 0; }
  PegPrompt* Question() const { return m_Question; }
  PegPrompt* Shown(Line line) const { return m_Lines[line]; }

 private:
  struct Choice {
    int32_t axis = -1;
    int32_t direction = 1;
  };
  static unsigned ThreadEntry(void* dialog);
  void RunCycle();
  bool WaitForChoice(Choice* choice);
  bool KeyChoice(Choice* choice, const int32_t signs[8]);
  int32_t CheckAndProbe(const Choice& choice);
  double ContactPoint(const Choice& choice);
  // A search whose travel would pass a software limit: not started, said on both lines.
  static constexpr int32_t kPastLimit = 5;
  // The thread's texts, shown by the GUI thread.
  // The lines change together on the GUI thread: one hand-over for all of them.
  void Show(std::initializer_list<std::pair<Line, std::wstring>> lines);
  void ShowPending();

  static inline int32_t s_Instances = 0;
  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningChannel& m_Channel;
  CommissioningPlc& m_Plc;
  JobThread m_Thread;  // the program's one "Touch Probe" thread
  int32_t m_ChannelNumber;
  int32_t m_PresetAxis = -1;
  int32_t m_KeyboardType;
  std::atomic<uint8_t> m_CycleActive{0};
  PegPrompt* m_Question = nullptr;
  PegPrompt* m_Lines[kLines] = {};
  std::mutex m_TextLock;
  std::wstring m_Pending[kLines];  // under m_TextLock
  std::wstring m_LimitText;        // the cycle thread's own
  bool m_PendingSet[kLines] = {};  // under m_TextLock
};
