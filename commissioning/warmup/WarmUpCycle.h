// Spindle warm-up cycles after a long standstill: which of the four programs of the maintenance
// parameters is due, and the run of one on the spindle of ISO channel 1 in the "Cycle Warm-up"
// thread. The engine reaches it only through core/WarmUpCheck.h, so no GUI type appears here.
//
// Uses: CommissioningControl (thread registry, time base, clock, stop, emergency),
// CommissioningChannel (the warm-up settings, the spindle's times, the installed check, and
// for the default spindle the channel's sequences), CommissioningAxes (the spindle's speed).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/WarmUpCheck.h"
#include "platform/kernel/kernel.h"

class CommissioningAxes;
class CommissioningChannel;
class CommissioningControl;
struct WarmUpProgram;

// Progress of a sequence: ten 32-bit words, always copied whole.
struct WarmUpStatus {
  uint32_t totalSeconds;    // repetitions x (run + pause) over the program's steps
  uint32_t elapsedSeconds;  // since the first step began
  int32_t stepCount;
  int32_t reserved3;
  int32_t currentStep;  // from 1
  int32_t finished;     // 1 when no sequence runs
  int32_t state;        // WarmUpState
  int32_t reserved7;
  double commandedSpeed;  // rpm after the limit
};
static_assert(sizeof(WarmUpStatus) == 40, "ten words");

enum WarmUpState : int32_t {
  WARMUP_RUNNING = 0,
  WARMUP_NOT_FOUND = 1,
  WARMUP_NO_STEP = 2,
  WARMUP_SPEED_FAILED = 3,
  WARMUP_START_FAILED = 4,
  WARMUP_STOP_FAILED = 5,
  WARMUP_COMPLETE = 6,
  WARMUP_STOPPED = 7,
  WARMUP_TOOL_FAILED = 8,
  WARMUP_WAIT_OK = 9,
};

// The machine calls of a warm-up, all on ISO channel 1.
class WarmUpSpindle {
 public:
  virtual ~WarmUpSpindle() = default;
  virtual int32_t ActiveTool() = 0;
  virtual int32_t ToolChange(int32_t tool) = 0;
  virtual int32_t ExecM11(int32_t speed) = 0;
  virtual int32_t SpindleStart(int32_t direction) = 0;
  virtual int32_t SpindleStop() = 0;
  // The spindle's measured speed, rpm (negative turning in reverse); 0 without a spindle.
  virtual int32_t MeasuredRpm() = 0;
};

// The default: the commissioning machine's channel (GENM's sequences on the controller).
class ChannelWarmUpSpindle : public WarmUpSpindle {
 public:
  ChannelWarmUpSpindle(CommissioningChannel& channel, CommissioningAxes& axes) : m_Channel(channel), m_Axes(axes) {}
  int32_t ActiveTool() override;
  int32_t ToolChange(int32_t tool) override;
  int32_t ExecM11(int32_t speed) override;
  int32_t SpindleStart(int32_t direction) override;
  int32_t SpindleStop() override;
  int32_t MeasuredRpm() override;

 private:
  CommissioningChannel& m_Channel;
  CommissioningAxes& m_Axes;
};

class WarmUpCycle : public WarmUpCheck {
 public:
  // `spindle` null: the GENM sequences of channel 1.
  WarmUpCycle(CommissioningControl& control, CommissioningAxes& axes, CommissioningChannel& channel,
              WarmUpSpindle* spindle = nullptr);
  ~WarmUpCycle() override;
  WarmUpCycle(const WarmUpCycle&) = delete;
  WarmUpCycle& operator=(const WarmUpCycle&) = delete;

  // Whether the idle time of the spindle makes a level due; stores the level. `notify` posts
  // warning 40 when it is.
  bool CheckDue(int32_t notify) override;
  bool IsRunning() override { return m_Running.load() != 0; }
  void GetStatus(int32_t out[10]) override;
  WarmUpStatus* GetStatus(WarmUpStatus* out);
  int32_t GetLevel() const { return m_Level.load(); }
  // Starts the program of a level (1-4) in its thread; false while one runs or for level 0.
  bool Start(int32_t level);
  // Ends a running sequence and returns once its thread has stopped the spindle and ended.
  void Stop();
  void EndWithStop() override;
  // The operator's OK after the warm-up tool change.
  void ClearWaitIfArmed();

 private:
  static unsigned Entry(void* cycle);
  unsigned Run();
  void SetStatus(const WarmUpStatus& status);
  void ResetStatus();
  void SetWaitFlags(uint8_t wait, uint8_t armed);
  void GetWaitFlags(uint8_t* wait, uint8_t* armed);
  const WarmUpProgram* GetProgram(int32_t level);
  void PrepareStatus(int32_t level);
  // Run or pause phase of `limitMs` from `phaseStart`: false when the emergency or a stop ended
  // it, or when a run phase's spindle (commanded `speed` rpm, 0 in a pause) did not turn.
  bool Hold(WarmUpStatus& st, int32_t phaseStart, int32_t limitMs, int32_t startMs, double speed,
            bool& failed);

  CommissioningControl& m_Control;
  CommissioningChannel& m_Channel;
  ChannelWarmUpSpindle m_Genm;
  WarmUpSpindle* m_Spindle;
  std::atomic<uint8_t> m_Running{0};
  std::atomic<uint8_t> m_RunEnable{1};
  std::atomic<uint8_t> m_StopRequested{0};
  std::atomic<int32_t> m_Level{0};
  int32_t m_FirstStartTime = 0;  // written by the sequence only
  std::mutex m_Lock;             // status and both wait flags
  WarmUpStatus m_Status{};
  uint8_t m_WaitFlag = 0;
  uint8_t m_WaitArmed = 0;
  HANDLE m_Thread = 0;
};

// The warm-up cycle installed in the CNC object; null when another check (or none) is.
WarmUpCycle* InstalledWarmUpCycle(CommissioningChannel& channel);
