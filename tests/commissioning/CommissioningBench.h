// The bench of the commissioning screens: the remote unit's side of the machine, played on every
// tick before the real-time cycle. The encoders of the chosen axes follow their commanded
// positions (drives without lag), an encoder marker is latched while the control arms it, and
// the simulated machine's linear scale and touch probe (platform/hw) read the slides; what they
// put on the unit's terminals reaches the control's remote record as the unit sends it (15-bit
// counters; the input bytes straight into the PLC image). Configure it before Install; the tick
// reads it.
#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "core/CNC.h"
#include "io/can/RemoteRecords.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "platform/hw/MachineIo.h"
#include "platform/hw/SimLinearScale.h"
#include "platform/hw/SimTouchProbe.h"
#include "platform/kernel/kernel.h"

class CommissioningBench {
 public:
  // The axes in channel mode, axis a in place a of motion channel 1 (AXIS 1 and 2), at full
  // override (no panel knob on the bench), as the
  // start-up sets them on a machine whose general parameter 32 asks for it; the real-time cycle
  // keeps out meanwhile.
  static bool ChannelMode() {
    krn::SchedulerGuard rt;
    g_CNC.SetDefaultParams(PAR_AXIS);  // ramps, speeds and scales a machine has
    for (int a = 0; a < 8; ++a) {
      g_CNC.SetParam(PAR_AXIS, a, 1, 1.0);
      g_CNC.SetParam(PAR_AXIS, a, 2, a);
      g_CNC.SetParam(PAR_AXIS, a, 0, 0.0);  // override selector 0: always 100 %
    }
    if (g_CNC.Axes().Init_Module(1, 1.0) != 1) return false;
    for (int a = 0; a < 8; ++a) g_CNC.ApplyAxisParams(a);
    g_CNC.Axes().SetRoutingLock();
    return g_CNC.Axes().IsChannelMode() == 1;
  }

  // No emergency: the machine logic's emergency chain is left out (option 50) and the emergency
  // of the start-up cleared.
  static void ClearEmergency() {
    g_CNC.Plc().SetLogicOption50(0);
    g_CNC.SetEmergency(0);
    krn::AdvanceTicks(2);
  }
  // The bench machine of the moving tests: channel mode and no emergency.
  static bool Ready() {
    if (!ChannelMode()) return false;
    ClearEmergency();
    return true;
  }

  void Install() { krn::SetEventHook(krn::EVENT_TIMER_TICK, &CommissioningBench::OnTick, this, 1); }
  // The cycle alone again (the screen rig's own hook).
  void Remove() { krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1); }

  // The axis's encoder follows its commanded position, at 1000 counts per unit unless told
  // otherwise (AXIS 25, 26 and 84: one unit per revolution of so many counts, for the feedback
  // and for the commands).
  void Follow(int axis, double countsPerUnit = 1000.0) {
    m_Follow |= 1u << axis;
    g_CNC.SetParam(PAR_AXIS, axis, 25, 1.0);
    g_CNC.SetParam(PAR_AXIS, axis, 26, countsPerUnit);
    g_CNC.SetParam(PAR_AXIS, axis, 84, countsPerUnit);
    for (int n : {85, 86, 87, 88}) g_CNC.SetParam(PAR_AXIS, axis, n, 1.0);  // pulleys 1:1
    g_CNC.Plc().SetAxisDirection(axis, 1);  // counts up with the axis (the start-up's direction word)
    g_CNC.ApplyAxisParams(axis);
  }
  void SetMarker(int axis, double position) {
    m_HasMarker |= 1u << axis;
    m_Marker[axis] = position;
  }
  // Two followed axes measure off their commanded positions radially from a centre (machine
  // coordinates), by error(angle) at the commanded point's angle in degrees (0-360): outward
  // when positive. Set before Install.
  void PlantRadialError(int axis1, int axis2, double x0, double y0, std::function<double(double)> error) {
    m_Radial = {axis1, axis2, x0, y0, std::move(error)};
  }

  // The scale reads the slide of `axis`.
  void FitScale(int axis, const hw::SimScaleSettings& s) {
    m_ScaleAxis = axis;
    scale.Configure(s);
  }
  // The scale's counter stands still once the slide has passed `position` (its reading head
  // came off there).
  void StallScaleFrom(double position) { m_ScaleStallsAt = position; }
  // The probe's face lies on `axis`.
  void FitProbe(const hw::SimProbeSettings& s) { probe.Configure(s); m_ProbeAxis = s.axis; }

  // The operator panel's key bytes 1-3 (the control's input bytes 18-20).
  void SetPanelByte(int index, uint8_t value) { m_Panel[index & 3] = value; }

  // Where the slide of an axis is commanded, machine coordinates.
  static double MachinePosition(int axis) {
    AXES_Module& axes = g_CNC.Axes();
    return axes.GetAxisPosition(axis) - axes.GetPresetOffset(axis);
  }

  hw::MachineIo io;
  hw::SimLinearScale scale{io};
  hw::SimTouchProbe probe{io};

 private:
  static int OnTick(void* record, void* context) {
    static_cast<CommissioningBench*>(context)->Feed();
    return CNC::RealTimeTickHook(record, &g_CNC);
  }

  // The card's 16-bit counter.
  static uint16_t Counter(double counts) {
    return static_cast<uint16_t>(((static_cast<int64_t>(std::llround(counts)) % 65536) + 65536) % 65536);
  }

  // Where the axis's encoder says it stands.
  double Measured(int axis) const {
    const double p = MachinePosition(axis);
    const Radial& r = m_Radial;
    if (!r.error || (axis != r.axis1 && axis != r.axis2)) return p;
    const double dx = MachinePosition(r.axis1) - r.x0, dy = MachinePosition(r.axis2) - r.y0;
    const double rc = std::hypot(dx, dy);
    if (rc == 0.0) return p;
    double angle = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    if (angle < 0.0) angle += 360.0;
    const double k = (rc + r.error(angle)) / rc;
    return axis == r.axis1 ? r.x0 + dx * k : r.y0 + dy * k;
  }

  void Feed() {
    RemoteInputRecord& in = g_CNC.RemoteInput();
    AXES_Module& axes = g_CNC.Axes();
    for (int a = 0; a < 8; ++a) {
      const uint32_t bit = 1u << a;
      if ((m_Follow & bit) == 0) continue;
      const double p = Measured(a);
      in.encoder[a] = Counter(axes.PositionToDriveCounts(a, p));
      if ((g_CNC.RemoteOutput().commandBits & bit) == 0) {
        in.statusBits = static_cast<uint8_t>(in.statusBits & ~bit);
      } else if ((m_HasMarker & bit) && (in.statusBits & bit) == 0) {
        const double m = m_Marker[a];
        if ((m_Previous[a] < m && m <= p) || (p <= m && m < m_Previous[a])) {
          in.requestedValue = Counter(axes.PositionToDriveCounts(a, m));
          in.statusBits = static_cast<uint8_t>(in.statusBits | bit);
        }
      }
      m_Previous[a] = p;
    }
    if (m_ScaleAxis >= 0 && scale.IsFitted()) {
      const double at = MachinePosition(m_ScaleAxis);
      if (at >= m_ScaleStallsAt.load()) m_ScaleStallsAt = -HUGE_VAL;
      if (m_ScaleStallsAt.load() != -HUGE_VAL) scale.Update(at);
      in.encoder[scale.Settings().encoder] = io.GetEncoder(scale.Settings().encoder);
    }
    // The bench's control has no input conditioning set up: the unit's input bytes go straight
    // into the PLC image (machine byte n is input byte n + 2, the panel's bytes 18-20).
    PLC_Module& plc = g_CNC.Plc();
    for (int k = 1; k < 4; ++k) plc.SetInputByte(17 + k, m_Panel[k].load());
    if (m_ProbeAxis >= 0) {
      probe.Update(m_ProbeAxis, MachinePosition(m_ProbeAxis));
      for (int k = 0; k < 16; ++k) plc.SetInputByte(k + 2, io.GetInputByte(k));
    }
  }

  struct Radial {
    int axis1 = -1, axis2 = -1;
    double x0 = 0.0, y0 = 0.0;
    std::function<double(double)> error;
  };
  Radial m_Radial;
  std::atomic<uint8_t> m_Panel[4] = {};
  uint32_t m_Follow = 0;
  uint32_t m_HasMarker = 0;
  double m_Marker[8] = {};
  double m_Previous[8] = {};
  int m_ScaleAxis = -1;
  std::atomic<double> m_ScaleStallsAt{HUGE_VAL};
  int m_ProbeAxis = -1;
};

// The manual clock moved one tick at a time on a thread of its own while the test's thread runs
// the GUI; after each tick it waits until every registered thread of the named jobs is back in
// its tick wait, as the real clock's period leaves such a poller time to (bounded on the host's
// time: a thread that does not come back is the test's failure to see, not a hang).
class PacedClock {
 public:
  explicit PacedClock(std::initializer_list<const char*> jobs) : m_Jobs(jobs.begin(), jobs.end()) {
    m_Thread = std::thread([this] {
      while (!m_Stop) {
        krn::AdvanceTicks(1);
        AwaitPollers(krn::TickCount());
        std::this_thread::yield();
      }
    });
  }
  ~PacedClock() {
    m_Stop = true;
    m_Thread.join();
  }

 private:
  bool Polled(uint64_t tick) const {
    char name[40];
    for (int32_t s = 0; s < CNC_THREAD_SLOTS; ++s) {
      const uint32_t h = g_CNC.GetRegisteredThreadId(s);
      if (h == 0 || !krn::GetThreadName(h, name, sizeof name)) continue;
      for (const std::string& job : m_Jobs)
        if (job == name && !krn::PolledSinceTick(h, tick)) return false;
    }
    return true;
  }
  void AwaitPollers(uint64_t tick) const {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_Stop && !Polled(tick) && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
  }

  std::vector<std::string> m_Jobs;
  std::atomic<bool> m_Stop{false};
  std::thread m_Thread;
};
