// G268 drilling with discharge: axial pecks along Z on the centre line, each followed by a
// discharge retract (never behind the return limit) and a rapid return near the depth reached.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"

namespace {

// Zi Zf Xs Zs P Zu Sm t K min | T D F S | Zr
constexpr const char* kForm = "aaaaaaaaaaTDFSa";

struct Drilling {
  double zi = 0.0, zf = 0.0, xs = 0.0, zs = 0.0;
  double pitch = 0.0, discharge = 0.0, clearance = 0.0;
  int32_t dwellMs = 0;
  double factor = 1.0, minimum = 0.0;
  bool hasReturn = false;
  double zr = 0.0;
  ToolGroup tool;
  double sz = 1.0;
};

int32_t CheckValues(TurningFrame& f, Drilling& d) {
  d.zi = f.Value(1);
  d.zf = f.Value(2);
  if (d.zf == d.zi) return f.Fail(1, 4);
  d.pitch = f.Value(5);
  if (d.pitch < 0.0) return f.Fail(5, 4);
  d.discharge = f.Value(6);
  if (d.discharge < 0.0) return f.Fail(6, 4);
  d.clearance = f.Value(7);
  if (d.clearance < 0.0) return f.Fail(7, 4);
  d.dwellMs = static_cast<int32_t>(f.Value(8) * 1000.0);
  if (d.dwellMs < 0) return f.Fail(8, 4);
  d.factor = f.Value(9);
  if (d.factor < 0.0 || d.factor > 1.0) return f.Fail(9, 4);
  if (d.factor == 0.0) d.factor = 1.0;
  d.minimum = f.Value(10);
  if (d.minimum <= 0.0 && d.factor < 1.0) return f.Fail(10, 4);
  d.xs = f.Value(3);
  d.zs = f.Value(4);
  d.tool = f.ReadGroup(11);
  d.sz = d.zi > d.zf ? -1.0 : 1.0;
  d.hasReturn = f.WordCount() == 16;
  d.zr = f.Value(15);
  return 0;
}

// The pecks from the start Z to the bottom, then the dwell there. False: the cycle ends.
bool Pecks(TurningFrame& f, const Drilling& d, double start, double limit, double feed) {
  cyc::CycleChannel& ch = f.Channel();
  double z = start;
  double p = d.pitch == 0.0 ? std::fabs(d.zf - start) : d.pitch;
  f.SetRemaining(std::fabs(d.zf - z));
  for (;;) {
    z += d.sz * p;
    if ((z - d.zf) * d.sz > 0.0) z = d.zf;
    f.SetRemaining(std::fabs(d.zf - z));
    if (!f.Work(f.Z(), z, feed, 1)) return false;
    if (z == d.zf) {
      if (!f.IsGraphic()) ch.Dwell(d.dwellMs);
      return true;
    }
    double u = z - d.sz * d.discharge;
    if ((u - limit) * d.sz < 0.0) u = limit;
    if (!f.Rapid(f.Z(), u)) return false;
    if (d.discharge > 0.0 && !f.Rapid(f.Z(), z - d.sz * d.clearance)) return false;
    if (d.factor > 0.0 && d.factor < 1.0) {
      p *= d.factor;
      if (p < d.minimum) p = d.minimum;
    }
  }
}

}  // namespace

int32_t Cycle_G268_DrillingWithDischarge(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  TurningFrame f(st);
  f.ReadGeneral();
  int32_t n = f.WordCount();
  if (n != 15 && n != 16) return f.Fail(0, 3);
  if (int32_t k = f.WrongLetter(kForm)) return f.Fail(k, 3);
  if (f.WrongDigit({"1", "123", "123"})) return f.Fail(0, 3);
  if (!f.HasPlaneAxes() || f.HasToolAxis()) return f.Fail(0, 3);
  if (!f.RequestCycleStart()) return f.End();
  Drilling d;
  if (int32_t r = CheckValues(f, d)) return r;
  f.AddIncremental({}, {&d.zi, &d.zf});
  if (d.tool.T < 1) f.Fail(11, 4);
  if (d.tool.D < 1) f.Fail(12, 4);
  if (!d.tool.Usable()) return 4;
  // Counted once the block has passed its checks: a refused block drilled nothing.
  ch.CountOperation(OP_DRILLING);

  double r = 0.0;
  if (f.IsGraphic()) {
    ch.SelectCorrector(d.tool.D);
    r = ch.GetRadiusCompensation(f.X());
  }
  f.MarkCycleStart({{d.zi, 0.0}, {d.zi, r}, {d.zf, r}, {d.zf, 0.0}, {d.zi, 0.0}});
  if (f.IsGraphic()) ch.SelectCorrector(ch.GetActiveTool());
  // The discharge retracts stop at Zi, or at Zr when it lies behind Zi.
  double limit = d.zi;
  if (d.hasReturn && (d.zr - d.zi) * d.sz < 0.0) limit = d.zr;
  if (f.SafetyMoves() && !f.RetractToSafety(d.xs, d.zs, 2)) return f.End();
  if (!f.ChangeTool(d.tool, 0, d.xs, d.zs)) return f.End();
  if (!f.ApproachSafety(d.xs, d.zs)) return f.End();
  double start = d.zi;
  if (ch.GetResumeRequest().flag == 1) {
    start = ch.GetResumeRequest().depth;
    ch.ClearResumeFlag();
  }
  if (!f.SpindleAndCoolant(f.SpeedOf(d.tool), f.Digit(3), f.Digit(2))) return f.End();
  if (!f.Rapid(f.X(), d.xs) || !f.Rapid(f.Z(), d.zs) || !f.Rapid(f.X(), 0.0) ||
      !f.Rapid(f.Z(), start - f.Safety() * d.sz))
    return f.End();
  if (!Pecks(f, d, start, limit, f.FeedOf(d.tool))) return f.End();
  if (!f.Rapid(f.Z(), d.zs) || !f.Rapid(f.X(), d.xs)) return f.End();
  return f.End();
}
