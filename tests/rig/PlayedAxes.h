// The axes object in channel mode as the positioning and cycle tests play it: counts of 0.001 mm
// both ways, drives that follow their set-points tick by tick, 100 % override, and the move
// requests recorded as the channel asks for them.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/rig/Machine.h"
#include "tests/rig/Play.h"

// The move requests of the axes object, in order; `also` runs first with each (on the
// channel's thread, with the request), for a test that takes the machine's state with it.
class MoveRecorder {
 public:
  void Install() { g_CNC.Axes().SetMoveObserver(&Observe, this); }
  void Remove() { g_CNC.Axes().SetMoveObserver(nullptr, nullptr); }
  void Add(const AxesMoveRequest& r) {
    for (const auto& f : also) f(r);
    moves.push_back(r);
    ++moveCount;  // read by the driving thread while the channel runs
  }
  static void Observe(void* context, const AxesMoveRequest& r) {
    static_cast<MoveRecorder*>(context)->Add(r);
  }

  std::vector<std::function<void(const AxesMoveRequest&)>> also;
  std::vector<AxesMoveRequest> moves;
  // Move requests recorded so far; the only count that may be read during a run.
  std::atomic<size_t> moveCount{0};
};

class PlayedAxes {
 public:
  // The axes as the start-up sets them: channel mode, counts of 0.001 mm both ways.
  void Start() {
    g_CNC.SetDefaultParams(PAR_AXIS);
    for (int a = 0; a < 8; ++a) {
      IsoTools::SetAxisValues(a, {{axp::INTERPOLATOR, 1.0}, {axp::UNITS_PER_REV, 1.0}, {axp::ENCODER_PPR, 1000.0},
                                  {axp::MOTOR_PPR, 1000.0}, {axp::ISO_MAX_SPEED, 8000.0}});
      g_CNC.Plc().SetAnalogDrive(a, 0);
      g_CNC.Plc().SetAxisDirection(a, 1);
    }
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
    for (int a = 0; a < 8; ++a) g_CNC.ApplyAxisParams(a);
    g_CNC.Axes().SetRoutingLock();
  }

  // Marks a machine channel as running a program for one played run (set before the worker
  // starts, restored after it ends); the graphic channel always takes the run's positions.
  class InRun {
   public:
    InRun(IsoChannel& c, bool on) : m_Ch(c), m_Was(c.IsProgramActive()) {
      if (!on || c.GetKind() == CH_GRAPHIC) return;
      m_Set = true;
      c.SetProgramActive(1);
      // As a run starts: the abort flag of an earlier abort is cleared, or the running channel
      // would abort again at its first wait.
      g_CNC.Plc().SetFlagBit(4, 6, 0);
    }
    // Only a mark of its own is taken back: a run that the played code started stays.
    ~InRun() {
      if (m_Set) m_Ch.SetProgramActive(m_Was);
    }
    InRun(const InRun&) = delete;
    InRun& operator=(const InRun&) = delete;

   private:
    IsoChannel& m_Ch;
    int32_t m_Was;
    bool m_Set = false;
  };

  // Runs fn on a worker while the axes play their moves at 100 % override; without `o.until` a
  // run on `ch` that never ends is aborted, so that a failing test does not hang. `o` adds what
  // a test samples and when it ends the run; eachTick runs after its `moved`.
  void Play(IsoChannel& ch, const std::function<void()>& fn, PlayOptions o = {}) {
    InRun run(ch, asInRun);
    PlayedDrives drives{input, output, counts};
    o.drives = &drives;
    o.abortOnRunAway = &ch;
    o.moved = [this, moved = std::move(o.moved)](const PlayTick& now) {
      if (moved) moved(now);
      if (eachTick) eachTick();
    };
    ::Play(fn, o);
  }

  // Runs on the test thread at every tick that Play plays, after the drives have moved: a test's
  // own drive (a spindle turning on its own) or its look at the axes.
  std::function<void()> eachTick;
  // While set, blocks run as a program's blocks, as machining cycles always do: a move then
  // starts where the run's previous move ends. Outside a run the channel takes a move's start
  // from the axes' set-point, which is the same on the machine only because there every move
  // waits for its stop; the blocks here queue their moves without waiting (wait mode 0), and
  // the set-point lags behind them by as many moves as the load on the test machine allows.
  bool asInRun = false;

  AxesInputRecord input = [] {
    AxesInputRecord in{};
    for (int k = 0; k < 6; ++k) in.overrideSelector[k] = in.overrideMax[k] = 100.0;
    return in;
  }();
  AxesOutputRecord output;
  double counts[8] = {};
};
