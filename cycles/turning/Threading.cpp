// G267 threading on a lathe: passes of Z (and X for a taper) coupled to the spindle position
// by the axes' thread move, with flank infeed by the start angle, a run-out, spring passes,
// multiple starts and handwheel corrections of the running pass.
#include "cycles/turning/Threading.h"

#include <algorithm>
#include <cmath>

#include "core/MATH_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"
#include "io/plc/PlcBits.h"

namespace {

// Letters of the three layouts ('a' any axis letter).
constexpr const char* kForm1 = "aaaAaaaaaaSaTDSNaAN";
constexpr const char* kForm2 = "aaaaaaaaaaASaTDSNaAN";
constexpr const char* kForm3 = "aaaaaaaaaaSaTDSNaaaAAaAN";
// Angles use pi as the single-precision value, as the cycles always have.
constexpr double kPi = 3.1415927410125732;

struct Thread {
  int32_t type = 1, infeed = 1, law = 1, flank = 1;
  double xi = 0, zi = 0, xf = 0, zf = 0, a = 0, xs = 0, zs = 0, h = 0, zu = 0, p = 0, dx = 0;
  double sMax = 0, xsc = 0, xr = 0, dz = 0, lz = 0, aLeft = 0, aRight = 0, dxMin = 0, sa = 0;
  int32_t n = 0, np = 1;
  bool hasXr = false;
  ToolGroup tool;
  double m = 0, xsign = 1, s = 1, zsign = 1, e = 0, e0 = 0, u = 0;
  int32_t sd = 1, fs0 = -1, speed = 0;
  int32_t kind = 0, spindle = -1, spindleM = -1, zM = -1, xM = -1;
  bool machine = true, tookSpindle = false;
};

// Every way out once machining has begun: Z and X stopped, the spindle handed back (stopped
// when the cycle started it), no thread move left running, then the frame's end.
int32_t Ending(TurningFrame& f, const Thread& t) {
  cyc::CycleChannel& ch = f.Channel();
  ch.StopAxis(f.Z());
  ch.StopAxis(f.X());
  if (t.machine) {
    cyc::CycleMachine& m = f.Machine();
    m.SetFlag(plcbit::kThreadCutting, false);
    if (t.tookSpindle) m.SpindleStop(t.kind);
    if (t.spindleM >= 0) {
      m.StopTurningThreadMove(t.spindleM);
      m.ResetAxis(t.spindleM);
      if (t.u != 0.0)
        m.PresetAxisPosition(t.spindleM,
                             MATH_Module::ModuloSigned(m.AxisPosition(t.spindleM), t.u));
    }
  }
  return f.End();
}

int32_t Aborted(TurningFrame& f, const Thread& t) {
  f.Channel().Abort();
  return Ending(f, t);
}

// A value fault found after the tool has moved: the ending first, then the fault.
int32_t LateFault(TurningFrame& f, const Thread& t, int32_t index, int32_t result) {
  Ending(f, t);
  return f.Fail(index, result);
}

double MachineZ(cyc::CycleChannel& ch, int32_t axis, double v) {
  ch.ApplyAxisScale(axis, &v);
  return ch.ProgramToMachinePosition(axis, v);
}

// The value checks of each layout in their order; 0 when all pass.
int32_t CheckValues(TurningFrame& f, Thread& t, int32_t count) {
  const bool hasSa = (t.type == 1 && count > 18) || (t.type == 2 && count > 19) ||
                     (t.type == 3 && count > 23);
  const bool hasNp = (t.type == 1 && count > 19) || (t.type == 2 && count > 20) ||
                     (t.type == 3 && count > 24);
  const bool fromTarget = (f.Gen88() & gen::kIsoFromTarget) != 0;
  const int32_t off = t.type == 1 ? 0 : 1;  // type 2 words from Zf on sit one further
  auto bad = [&](bool fault, int32_t index) { return fault ? f.Fail(index, 4) : 0; };
  int32_t r = 0;
  if (t.type == 3) {
    if ((r = bad(t.xi > t.xf, 1)) || (r = bad(t.zi == t.zf, 2)) || (r = bad(t.h <= 0, 7)) ||
        (r = bad(t.zu < 0, 8)) || (r = bad(t.p <= 0, 9)) || (r = bad(t.dx <= 0, 10)) ||
        (r = bad(t.sMax < 0, 17)) || (r = bad(t.xsc <= 0 && t.sMax > 0 && !fromTarget, 18)) ||
        (r = bad(t.n < 0, 22)) || (r = bad(t.lz < 0, 16)) || (r = bad(t.dz < 0 && t.lz > 0, 15)) ||
        (r = bad(t.aLeft <= 0 && t.flank != 1, 13)) ||
        (r = bad(t.aRight <= 0 && t.flank != 1, 14)) ||
        (r = bad(t.dxMin < 0 || t.dxMin > t.dx, 12)) || (r = bad(hasSa && t.sa < 0, 23)) ||
        (r = bad(hasNp && t.np < 0, 24)) || (r = bad(t.flank == 1 && t.lz > 0, 15)))
      return r;
    return 0;
  }
  if ((r = bad(t.type == 2 && t.xi == t.xf, 1)) || (r = bad(t.zi == t.zf, 2)) ||
      (r = bad(t.type == 1 && t.a <= 0 && t.flank != 1, 4)) || (r = bad(t.h <= 0, 7)) ||
      (r = bad(t.zu < 0, 8)) || (r = bad(t.p <= 0, 9)) || (r = bad(t.dx <= 0, 10)) ||
      (r = bad(t.type == 2 && t.a <= 0 && t.flank != 1, 11)) ||
      (r = bad(t.sMax < 0, 11 + off)) ||
      (r = bad(t.xsc <= 0 && t.sMax > 0 && !fromTarget, 12 + off)) ||
      (r = bad(t.n < 0, 17 + off)) || (r = bad(hasSa && t.sa < 0, 18 + off)) ||
      (r = bad(hasNp && t.np < 0, 19 + off)))
    return r;
  return 0;
}

// Reads the block's values by layout.
void ReadValues(TurningFrame& f, Thread& t, int32_t count) {
  t.xi = f.Value(1);
  t.zi = f.Value(2);
  if (t.type == 1) {
    t.zf = f.Value(3);
    t.a = f.Value(4);
  } else {
    t.xf = f.Value(3);
    t.zf = f.Value(4);
  }
  t.xs = f.Value(5);
  t.zs = f.Value(6);
  t.h = f.Value(7);
  t.zu = f.Value(8);
  t.p = f.Value(9);
  t.dx = f.Value(10);
  int32_t k = 11;
  if (t.type == 2) t.a = f.Value(k++);
  t.sMax = f.Value(k);
  t.xsc = f.Value(k + 1);
  t.tool.T = f.Int(k + 2);
  t.tool.D = f.Int(k + 3);
  if (t.tool.D == 0) t.tool.D = t.tool.T;
  t.tool.S = f.Value(k + 4);
  t.n = f.Int(k + 5);
  int32_t xr = k + 6;
  t.hasXr = xr < count;
  t.xr = f.Value(xr);
  int32_t next = xr + 1;
  if (t.type == 3) {
    t.dz = f.Value(18);
    t.lz = f.Value(19);
    t.aLeft = f.Value(20);
    t.aRight = f.Value(21);
    t.dxMin = f.Value(22);
    next = 23;
  }
  t.sa = next < count ? f.Value(next) : 0.0;
  t.np = next + 1 < count ? f.Int(next + 1) : 0;
}

// One pass's flank phase in spindle position units; fs flips where the infeed alternates.
double FlankPhase(const Thread& t, double d, double z, int32_t* fs) {
  double phase = 0.0;
  if (t.type != 3) {
    if (t.flank != 1) {
      double tr = std::fabs(std::tan(std::fabs(t.a) * kPi / 180.0 / 2.0) * (t.h - d));
      phase = tr * t.u / t.p * *fs;
      if (t.flank == 3) *fs = -*fs;
    }
    return phase;
  }
  if (t.flank == 1 && t.lz == 0.0) return 0.0;
  double angle = t.flank == 2   ? 2.0 * t.aRight
                 : t.flank == 3 ? 2.0 * t.aLeft
                 : (*fs == -1 ? 2.0 * t.aRight : 2.0 * t.aLeft);
  if (t.flank == 1) angle = 0.0;
  double o = *fs == -1 ? z : t.e0 - z;
  double tr = std::fabs(std::tan(angle * kPi / 180.0 / 2.0) * (t.h - d));
  phase = (*fs * o + tr) * t.u / t.p * *fs;
  if (t.flank == 4) *fs = -*fs;
  return phase;
}

// The phase functions answer kGoOn to go on, else the cycle's result.
constexpr int32_t kGoOn = -1;

// The thread move's law: the machine Z of the thread's end and the factors of Z and X on the
// spindle, in the thread and in the run-out.
struct ThreadLaw {
  double ze = 0, kz = 0, kzr = 0, kx = 0, kxr = 0;
};

// What one start's passes carry from pass to pass.
struct StartPasses {
  double d = 0, dp = 0, k = 1, zl = 0, xc = 0;
  int32_t finishing = 0, fs = -1;
  bool finish = false, minimum = false;
  double master0 = 0, hz0 = 0, hx0 = 0;
};

// The block: sub-codes, layout and axes, then its values read and checked.
int32_t ReadBlock(TurningFrame& f, Thread& t) {
  cyc::CycleChannel& ch = f.Channel();
  if (f.WrongDigit({"123", "12", "12", "1234", "123", "123"})) return f.Fail(0, 3);
  t.type = f.Digit(1);
  t.infeed = f.Digit(2);
  t.law = f.Digit(3);
  t.flank = f.Digit(4);
  const int32_t count = f.WordCount();
  const int32_t lo = t.type == 1 ? 17 : t.type == 2 ? 18 : 23;
  const int32_t hi = t.type == 1 ? 20 : t.type == 2 ? 21 : 25;
  if (count < lo || count > hi) return f.Fail(0, 3);
  if (int32_t k = f.WrongLetter(t.type == 1 ? kForm1 : t.type == 2 ? kForm2 : kForm3))
    return f.Fail(k, 3);
  if (!f.HasPlaneAxes() || f.HasToolAxis()) return f.Fail(0, 3);
  if (!f.RequestCycleStart()) return f.End();
  t.kind = ch.GetKind();
  t.machine = !f.IsGraphic();
  t.spindle = ch.GetSpindleAxis();
  t.spindleM = t.spindle >= 0 ? ch.GetMachineAxis(t.spindle) : -1;
  t.zM = ch.GetMachineAxis(f.Z());
  t.xM = ch.GetMachineAxis(f.X());
  f.ReadGeneral();
  ReadValues(f, t, count);
  if (int32_t r = CheckValues(f, t, count)) return r;
  if (t.np <= 0) t.np = 1;
  return kGoOn;
}

// Preparation: the depth on a diameter axis, incremental points, the safety distance and the
// infeed's signs; the tool must be given.
int32_t Prepare(TurningFrame& f, Thread& t) {
  cyc::CycleChannel& ch = f.Channel();
  const bool diameter = t.xM >= 0 && t.xM < 8 && axp::Get(t.xM, axp::DIAMETER) == 1.0;
  if (diameter) t.h *= 2.0;
  t.dx = f.PassDepth(f.X(), t.dx);
  if (t.type == 3) t.dxMin = f.PassDepth(f.X(), t.dxMin);
  f.AddIncremental({&t.xi, &t.xf}, {&t.zi, &t.zf});
  t.m = f.Safety();
  if (t.type == 1) t.xf = t.xi;
  const bool external = t.infeed == 1;
  if (external) {
    t.xsign = 1.0;
    if (t.hasXr && t.xr <= t.xf) t.xr = t.xf + t.m;
    if (t.xf < 0) {
      t.xsign = -1.0;
      if (t.hasXr && t.xr >= t.xf) t.xr = t.xf - t.m;
    }
  } else {
    t.xsign = -1.0;
    if (t.hasXr && t.xr >= t.xf) t.xr = t.xf - t.m;
    if (t.xf < 0) {
      t.xsign = 1.0;
      if (t.hasXr && t.xr <= t.xf) t.xr = t.xf + t.m;
    }
  }
  t.zsign = t.zf < t.zi ? -1.0 : 1.0;
  if (t.tool.T <= 0 || t.tool.D <= 0) {
    const int32_t tw = t.type == 2 ? 14 : 13;
    if (t.tool.T <= 0) ch.SetCycleErrorParameter(tw);
    if (t.tool.D <= 0) ch.SetCycleErrorParameter(tw + 1);
    return 4;
  }
  return kGoOn;
}

// Path marks and the thread area as the outline, then positioning, tool, speed and coolant up
// to the thread's start.
int32_t Approach(TurningFrame& f, Thread& t) {
  cyc::CycleChannel& ch = f.Channel();
  if (f.IsGraphic()) ch.SelectCorrector(t.tool.D);
  const double depth = t.h * t.xsign;
  f.MarkCycleStart({{t.zi, t.xi},
                    {t.zf, t.xf},
                    {t.zf, t.xf - depth},
                    {t.zi, t.xi - depth},
                    {t.zi, t.xi}});
  if (f.IsGraphic()) ch.SelectCorrector(ch.GetActiveTool());

  const bool external = t.infeed == 1;
  const int32_t z = f.Z(), x = f.X();
  if (f.SafetyMoves()) {
    bool ok =
        external ? f.Rapid(x, t.xs) && f.Rapid(z, t.zs) : f.Rapid(z, t.zs) && f.Rapid(x, t.xs);
    if (!ok) return Ending(f, t);
  }
  if (!f.ChangeTool(t.tool, 0, t.xs, t.zs)) return Ending(f, t);
  t.speed = f.SpeedOf(t.tool);
  if (t.type == 3) {
    if (t.lz > 0) {
      double w = ch.GetCurrentToolWidth();
      if (w <= 0) return LateFault(f, t, 19, 4);
      if (t.dz == 0) t.dz = 0.8 * w;
      if (t.dz <= 0) return LateFault(f, t, 19, 4);
      t.e = t.lz - w;
      if (t.e < 0) return LateFault(f, t, 19, 4);
      t.e0 = t.e;
      if (t.flank == 4) t.e /= 2.0;
    }
  }
  if (!f.ApproachSafety(t.xs, t.zs)) return Ending(f, t);
  t.m += ch.GetRadiusCompensation(x);
  if (!f.SpindleAndCoolant(t.speed, t.sMax, t.xsc, f.Digit(6), 0)) return Ending(f, t);
  if (!f.Rapid(x, t.xs) || !f.Rapid(z, t.zs) || !f.Rapid(z, t.zi) ||
      !f.Rapid(x, t.xi + t.m * t.xsign))
    return Ending(f, t);
  return kGoOn;
}

// The law of the thread move; a Z that could not follow the spindle is a fault, an X that
// could not follow the run-out drops the run-out.
int32_t Law(TurningFrame& f, Thread& t, ThreadLaw* law) {
  cyc::CycleChannel& ch = f.Channel();
  const bool external = t.infeed == 1;
  t.s = external ? 1.0 : -1.0;
  t.u = t.spindleM >= 0 ? axp::Get(t.spindleM, axp::DEGREES_PER_REV) : 0.0;
  if (t.u == 0.0) return LateFault(f, t, 0, 1);
  t.sd = f.Digit(5) == 2 ? -1 : 1;
  t.fs0 = (t.flank == 3 || t.sd == -1) ? 1 : -1;
  law->ze = MachineZ(ch, f.Z(), t.zf);
  t.zu = std::fabs(t.zu);
  const double lead = t.p / t.u;
  const double length = std::fabs(t.zf - t.zi);
  double kz = lead;
  if (t.zf < t.zi) kz = -kz;
  if (t.sd == -1) kz = -kz;
  double kzr = t.zu == 0.0 ? 0.0 : kz;
  double kx = std::fabs(t.xf - t.xi) * lead / length;
  if (t.xf < t.xi) kx = -kx;
  if (t.sd == -1) kx = -kx;
  double kxr = t.zu != 0.0 ? (t.h + std::fabs(t.xf - t.xi) * t.zu / length) * lead / t.zu
                           : 2.0 * t.h / t.u;
  if (t.h == 0.0) kxr = 0.0;
  const double zLimit = t.zM >= 0 ? axp::Get(t.zM, axp::ISO_MAX_SPEED) : 0.0;
  const double xLimit = t.xM >= 0 ? axp::Get(t.xM, axp::ISO_MAX_SPEED) : 0.0;
  if (std::fabs(t.speed * t.u * kz) > zLimit) return LateFault(f, t, 9, 4);
  if (std::fabs(t.speed * t.u * kxr) > xLimit) {
    kzr = kxr = 0.0;
    t.zu = 0.0;
  }
  if (!external) kxr = -kxr;
  if (t.sd == -1) kxr = -kxr;
  kxr *= ch.GetToolAxisDirection();
  law->kz = kz;
  law->kzr = kzr;
  law->kx = kx;
  law->kxr = kxr;
  return kGoOn;
}

// The spindle: taken over when it does not turn the thread's way.
int32_t TakeSpindle(TurningFrame& f, Thread& t) {
  if (!t.machine) return kGoOn;
  cyc::CycleMachine& m = f.Machine();
  if (!m.SpindleCommanded(t.sd == 1 ? 1 : -1)) {
    t.tookSpindle = true;
    if (m.SpindleStop(t.kind) != 0) return Ending(f, t);
    m.ResetAxis(t.spindleM);
    m.PresetAxisPosition(t.spindleM, MATH_Module::ModuloSigned(m.AxisPosition(t.spindleM), t.u));
    if (m.SpindleStart(t.kind, t.sd) != 0) return Ending(f, t);
    m.SetFlag(plcbit::kSpindleMHeld, false);
    m.SetFlag(plcbit::kThreadCutting, true);
  }
  return kGoOn;
}

// The thread move of one pass on the machine, with the handwheel corrections the PLC allows
// while it runs; the graphic channel only counts its time.
int32_t ThreadMove(TurningFrame& f, const Thread& t, const ThreadLaw& law, StartPasses& s,
                   double feed, double start, double zro, double xro) {
  cyc::CycleChannel& ch = f.Channel();
  if (!t.machine) {
    ch.AddSimulatedTime(t.zf - t.zi, t.p, t.speed);
    return kGoOn;
  }
  cyc::CycleMachine& m = f.Machine();
  if (ch.WaitSpindleAtSpeed(feed) != 0) return Aborted(f, t);
  // The X handwheel's count is taken before the move is armed, so that every turn while the
  // move runs corrects it (taken after, a turn while this thread was held up went uncounted).
  double pass = 0.0, dxh = 0.0;
  s.hx0 = m.HandwheelDisplacement(t.xM);
  m.SetThreadSlaveOffset(t.xM, 0.0);
  if (m.StartTurningThreadMove(t.spindleM, t.zM, t.xM, t.u, t.sd, 0.0, start, law.ze, zro,
                               xro + s.xc, law.kz, 1.0, law.kx, 1.0, law.kzr, 1.0, law.kxr,
                               1.0) == 0)
    return Aborted(f, t);
  while (m.IsTurningThreadMoveActive(t.zM)) {
    if (m.Flag(plcbit::kThreadCorrection)) {
      if (m.IsHandwheelEnabled(t.zM)) {
        double dzh = m.HandwheelDisplacement(t.zM) - s.hz0;
        m.SetThreadMasterOffset(t.spindleM, s.master0 - t.u * dzh / t.p);
      } else {
        s.master0 = m.ThreadMasterOffset(t.spindleM);
        s.hz0 = m.HandwheelDisplacement(t.zM);
      }
      if (m.IsHandwheelEnabled(t.xM)) {
        dxh = m.HandwheelDisplacement(t.xM) - s.hx0;
        m.SetThreadSlaveOffset(t.xM, pass + dxh);
      } else {
        pass += dxh;
        dxh = 0.0;
        s.hx0 = m.HandwheelDisplacement(t.xM);
      }
    }
    ch.ServiceStep();
    if (m.EmergencyOrLimit()) return Aborted(f, t);
    if (ch.IsAbortRequested()) return Ending(f, t);
  }
  s.xc += pass + dxh;
  return kGoOn;
}

// Retract, then back to the start of the thread.
int32_t Retract(TurningFrame& f, const Thread& t) {
  cyc::CycleChannel& ch = f.Channel();
  const bool external = t.infeed == 1;
  const int32_t z = f.Z(), x = f.X();
  const double out = t.hasXr ? t.xr : external ? t.xi + t.m * t.xsign : t.xs;
  double ramp = ch.GetRapidRamp();
  ch.MoveAxis(x, ch.GetRapidFeed(), ramp, ramp, out);
  if (!f.Wait(x, 1) || !f.Wait(z, 1)) return Ending(f, t);
  if (!f.WaitStart()) return Ending(f, t);
  ch.MoveAxis(z, ch.GetRapidFeed(), ramp, ramp, t.zi);
  if (!f.Wait(z, 1)) return Ending(f, t);
  return kGoOn;
}

// The next depth (and for a type 3 thread the next step across); true when the start is done
// after its spring passes.
bool NextDepth(const Thread& t, StartPasses& s) {
  if (t.type != 3) {
    if (!s.finish && s.d == t.h) s.finish = true;
    if (s.finish) {
      if (t.n <= s.finishing) return true;
      ++s.finishing;
    }
    if (!(t.flank == 3 && s.fs != t.fs0)) {
      s.k += 1.0;
      s.d = t.law == 2 ? std::sqrt(s.k) * t.dx : s.k * t.dx;
    }
    return false;
  }
  if (t.flank == 4 && s.fs != t.fs0) return false;
  if (!s.finish && s.d == t.h && s.zl == t.e) s.finish = true;
  if (s.finish && s.zl == t.e) {
    if (t.n <= s.finishing) return true;
    ++s.finishing;
  }
  if (s.zl == t.e) {
    s.k += 1.0;
    if (t.law == 2) {
      const double previous = s.d;
      s.d = s.minimum ? s.d + t.dxMin : std::sqrt(s.k) * t.dx;
      if (t.dxMin > 0 && !s.minimum && s.d - previous < t.dxMin) {
        s.d = previous + t.dxMin;
        s.minimum = true;
      }
    } else {
      s.d = s.k * t.dx;
    }
    s.zl = 0.0;
  } else if (s.zl < t.e) {
    s.zl = std::min(s.zl + t.dz, t.e);
  }
  return false;
}

// The passes of start i: infeed, thread move, retract, down to the depth and its spring passes.
int32_t CutStart(TurningFrame& f, const Thread& t, const ThreadLaw& law, double feed, int32_t i) {
  cyc::CycleChannel& ch = f.Channel();
  cyc::CycleMachine& m = f.Machine();
  const bool external = t.infeed == 1;
  const int32_t z = f.Z(), x = f.X();
  const double base = ThreadStartAngle(t.sa, i, t.u, t.np);
  StartPasses s;
  s.d = t.dx;
  s.fs = t.fs0;
  if (t.machine) {
    s.master0 = m.ThreadMasterOffset(t.spindleM);
    s.hz0 = m.HandwheelDisplacement(t.zM);
    s.hx0 = m.HandwheelDisplacement(t.xM);
    m.SetThreadSlaveOffset(t.xM, 0.0);
  }
  for (;;) {
    if (s.d > t.h) s.d = t.h;
    f.SetRemaining(std::fabs(t.h - s.d));
    if (!f.Rapid(x, t.xi + s.xc - (s.dp - t.m) * t.s)) return Ending(f, t);
    s.dp = s.d;
    const double zro = MachineZ(ch, z, t.zf - t.zu * t.zsign);
    const double xro =
        MachineZ(ch, x, (!external && t.h != 0.0) ? t.xf : t.xf + (t.h - s.d) * t.s);
    if (!f.Work(x, t.xi + s.xc - s.d * t.s, feed, 1)) return Ending(f, t);
    const double phase = FlankPhase(t, s.d, s.zl, &s.fs);
    if (!f.WaitStart()) return Ending(f, t);
    if (int32_t r = ThreadMove(f, t, law, s, feed, base + phase, zro, xro); r != kGoOn)
      return r;
    if (int32_t r = Retract(f, t); r != kGoOn) return r;
    if (NextDepth(t, s)) return kGoOn;
  }
}

}  // namespace

int32_t Cycle_G267_Threading(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  TurningFrame f(st);
  Thread t;
  ch.CountOperation(OP_THREADING);
  if (int32_t r = ReadBlock(f, t); r != kGoOn) return r;
  if (int32_t r = Prepare(f, t); r != kGoOn) return r;
  if (int32_t r = Approach(f, t); r != kGoOn) return r;
  ThreadLaw law;
  if (int32_t r = Law(f, t, &law); r != kGoOn) return r;
  if (int32_t r = TakeSpindle(f, t); r != kGoOn) return r;
  const double feed = ch.GetProgrammedFeed();
  for (int32_t i = 0; i < t.np; ++i)
    if (int32_t r = CutStart(f, t, law, feed, i); r != kGoOn) return r;
  if (!f.Rapid(f.X(), t.xs) || !f.Rapid(f.Z(), t.zs)) return Ending(f, t);
  return Ending(f, t);
}
