// G183: deep drilling in pecks, with chip discharge and passes that shrink to a minimum.
#include <algorithm>
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"

namespace {

// The values of the pecks: first pass, discharge, rapid re-approach, reduction, minimum pass,
// and the height that discharges never pass.
struct Pecks {
  double pass, discharge, swarf, factor, minimum, returnHeight;
};

// The value checks in word order; 0, or 4 with the faulty word recorded.
int32_t ReadPecks(ModalCycleFrame& f, Pecks* p, int32_t* dwell) {
  p->pass = f.Value(6);
  p->discharge = f.Value(7);
  p->swarf = f.Value(8);
  p->factor = f.Value(10);
  p->minimum = f.Value(11);
  if (p->pass < 0.0) return f.Fail(6, cyc::kBadValue);
  if (p->discharge < 0.0) return f.Fail(7, cyc::kBadValue);
  if (p->swarf < 0.0) return f.Fail(8, cyc::kBadValue);
  if (!f.ReadDwell(9, dwell)) return cyc::kBadValue;
  if (p->factor < 0.0 || p->factor > 1.0) return f.Fail(10, cyc::kBadValue);
  if (p->factor == 0.0) p->factor = 1.0;
  if (p->factor < 1.0 && p->minimum <= 0.0) return f.Fail(11, cyc::kBadValue);
  return 0;
}

}  // namespace

int32_t Cycle_G183_DeepDrilling(cyc::CycleSteps& st, int32_t shortForm) {
  ModalCycleFrame f(st, 183);
  if (int32_t r = 0;
      !f.OpenHole({16, 17}, "********K**TDFS*", {{1}, {1, 2, 3}, {1, 2, 3}}, OP_DRILLING, r))
    return r;
  Pecks p{};
  int32_t dwell = 0;
  if (int32_t r = ReadPecks(f, &p, &dwell)) return r;
  if (int32_t r = f.ReadToolAndCorrector(12)) return r;
  if (f.StartHole(shortForm, 14, f.Digit(2), f.Digit(3))) return f.Finish();
  p.returnHeight = f.WordCount() == 17 ? f.Value(16) : f.zi;
  const int32_t z = f.ToolAxis();
  if (f.Work(z, f.feed, f.zstart)) return f.Finish();
  double pass = p.pass == 0.0 ? std::fabs(f.zf - f.zstart) : p.pass;
  double depth = f.zstart;
  for (;;) {
    depth += f.dir * pass;
    if (f.dir < 0 ? depth < f.zf : depth > f.zf) depth = f.zf;
    if (f.Work(z, f.feed, depth)) return f.Finish();
    if (depth == f.zf) {
      f.Dwell(dwell);
      break;
    }
    double r = depth - f.dir * p.discharge;
    r = f.dir < 0 ? std::min(r, p.returnHeight) : std::max(r, p.returnHeight);
    r = f.dir < 0 ? std::max(r, depth) : std::min(r, depth);
    if (f.Rapid(z, r) || f.Rapid(z, depth - f.dir * p.swarf)) return f.Finish();
    if (p.factor > 0.0 && p.factor < 1.0) pass = std::max(pass * p.factor, p.minimum);
  }
  f.Rapid(z, f.zs);
  return f.Finish();
}
