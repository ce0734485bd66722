// G185: reaming, in at the working feed and out at the exit feed with the spindle turning.
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"

int32_t Cycle_G185_Reaming(cyc::CycleSteps& st, int32_t shortForm) {
  IsoChannel& ch = st.Channel();
  ModalCycleFrame f(st, 185);
  if (int32_t r = f.CheckCount({12})) return r;
  if (int32_t r = f.CheckLetters("*****KFTDFS")) return r;
  if (f.CheckDigit(1, {1}) || f.CheckDigit(2, {1, 2, 3}) || f.CheckDigit(3, {1, 2, 3}))
    return cyc::kFormatError;
  if (f.SkipsOwnBlock(f.Digit(4))) return cyc::kDone;
  ch.CountOperation(OP_REAMING);
  if (int32_t r = f.CheckAxes()) return r;
  int32_t dwell = 0;
  if (!f.ReadDwell(6, &dwell)) return cyc::kBadValue;
  double exitFeed = f.Value(7);
  if (exitFeed <= 0.0) return f.Fail(7, cyc::kBadValue);
  if (int32_t r = f.ReadToolAndCorrector(8)) return r;
  f.feed = f.FeedOr(f.Value(10));
  f.speed = f.SpeedOr(f.Value(11));
  f.PlaceHole(shortForm);
  f.DrawHole();
  f.MarkPathStart(false);
  f.TakeRestartHeight();
  int32_t z = f.ToolAxis();
  if (f.ToolAndSpindle(f.Digit(2), f.Digit(3)) || f.Approach()) return f.Finish();
  if (f.Work(z, f.feed, f.zstart) || f.Work(z, f.feed, f.zf)) return f.Finish();
  f.Dwell(dwell);
  if (f.Work(z, exitFeed, f.zstart - f.dir * f.approach)) return f.Finish();
  f.Rapid(z, f.zs);
  return f.Finish();
}
