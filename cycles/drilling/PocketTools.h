// What the spiral pocket cycles G187 and G188 share: the roughing or finishing tool, read from
// its tool word on (tool, corrector, feed, speed), the defaults taken for feed and speed; the
// pocket's centre and the path's start; the roughing and finishing passes with their tools.
#pragma once

#include <cstdint>

#include "cycles/common/CycleSteps.h"
#include "cycles/common/CycleChannel.h"

namespace pocket {

struct Tools {
  int32_t t, d, s;
  double f;
  bool Usable() const { return t > 0 && d > 0; }
};

inline Tools ToolsAt(const cyc::CycleSteps& s, int32_t k) {
  int32_t t = s.IntValue(k);
  return {t, cyc::CycleSteps::CorrectorOr(s.IntValue(k + 1), t), s.SpeedOr(s.Value(k + 3)),
          s.FeedOr(s.Value(k + 2))};
}

// The centre at words 1 and 2 (G91 added; a second block of the active cycle g mills where the
// tool stands) and the working direction.
template <class Pocket>
void PlaceCentre(cyc::CycleSteps& s, int32_t g, Pocket* p) {
  cyc::CycleChannel& ch = s.Channel();
  s.AddIncremental(&p->xc, &p->yc);
  if (ch.GetActiveCycle() == g) {
    p->xc = ch.GetAxisPosition(s.PlaneAxis1());
    p->yc = ch.GetAxisPosition(s.PlaneAxis2());
  }
  p->dir = p->zf > p->zi ? 1.0 : -1.0;
}

// After the outline is drawn: the path's start, the approach distance, the axes used.
template <class Pocket>
void StartPath(cyc::CycleSteps& s, Pocket* p) {
  s.MarkPathStart(false);
  p->approach = s.SafetyDistance();
  for (int32_t a : {s.PlaneAxis1(), s.PlaneAxis2(), s.ToolAxis()}) s.UseAxis(a);
}

// The roughing pass, then the finishing pass, each with its tool (roughing alone, or finishing
// alone when the roughing tool is not usable). A restart height takes effect once: beyond the
// roughing's end it goes on with finishing, and finishing starts no deeper than Zf.
// heights(finishing) sets the pass's heights; setUp(tools) the pass's tool values after the
// corrector is selected (0, or the refusal with its field recorded); pass() runs the levels.
// True once the last pass is done; false when the cycle has ended (its end steps run), with
// *result what the cycle answers.
template <class Pocket, class Heights, class SetUp, class Pass>
bool RunPasses(cyc::CycleSteps& s, Pocket& p, const Tools& rough, const Tools& finish,
               int32_t coolantDigit, int32_t spindleDigit, Heights heights, SetUp setUp,
               Pass pass, int32_t* result) {
  cyc::CycleChannel& ch = s.Channel();
  bool finishing = !rough.Usable();
  heights(finishing);
  if (ch.GetResumeRequest().flag == 1) {
    double h = ch.GetResumeRequest().depth;
    if (!finishing && (p.dir < 0 ? h < p.zend : h > p.zend) && finish.Usable()) {
      finishing = true;
      heights(true);
    }
    if (finishing && (p.dir < 0 ? h < p.zf : h > p.zf)) h = p.zf;
    p.zstart = h;
    ch.ClearResumeFlag();
  }
  for (;;) {
    const Tools& tools = finishing ? finish : rough;
    int32_t next = !finishing && finish.t != 0 && finish.t != tools.t ? finish.t : 0;
    if (s.ChangeTool(tools.t, next)) return *result = s.End(), false;
    s.SelectCorrector(tools.d);
    // Refused with the pass's tool: nothing has moved since the tool change.
    if (int32_t r = setUp(tools)) return s.End(), *result = r, false;
    if (s.SpeedCoolantSpindle(tools.s, coolantDigit, spindleDigit) || pass())
      return *result = s.End(), false;
    if (finishing || !finish.Usable()) return true;
    // The finishing tool is changed above the work, not inside the pocket.
    if (s.Rapid(s.ToolAxis(), p.zs)) return *result = s.End(), false;
    finishing = true;
    heights(true);
  }
}

}  // namespace pocket
