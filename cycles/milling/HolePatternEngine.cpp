// The hole patterns' shared engine. A pattern drills every hole with a drilling cycle run on
// a block it builds, or, in call mode, moves to the hole and jumps to a labelled line whose
// RETURN brings execution back to the pattern block; the pattern's record in the channel
// carries it from one execution to the next.
#include "cycles/milling/HolePatternEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "io/plc/PlcBits.h"
#include "iso/CycleTable.h"
#include "cycles/common/CycleChannel.h"

namespace holes {

namespace {

constexpr double kPi = 3.1415927410125732;

int32_t RowsOf(Kind kind, const HolePatternRecord& r) {
  return (kind == BEE_NEST || kind == GRID) ? r.rows : 1;
}

int32_t HolesBefore(Kind kind, const HolePatternRecord& r, int32_t row) {
  int32_t n = 0;
  for (int32_t k = 0; k < row; ++k) n += HolesInRow(kind, r, k);
  return n;
}

// The run's resume request for a pattern: the hole and row from 1, taken once.
bool TakeResume(cyc::CycleChannel& ch, int32_t* hole, int32_t* row) {
  const ResumeRequest& r = ch.GetResumeRequest();
  if (r.flag != 1) return false;
  *hole = r.hole;
  *row = r.row;
  ch.ClearResumeFlag();
  return true;
}

void CopyWord(BlockWord* out, int32_t* n, const BlockWord* in, int32_t k) {
  if (k > 0) out[(*n)++] = in[k];
}

// The drilling cycle's block from the pattern's words (G181.1sc, G183.1sc or G184.1sc).
void BuildDrillBlock(cyc::CycleChannel& ch, const Pattern& p, HolePatternRecord& r) {
  const BlockWord* w = ch.GetBlockWords();
  const WordMap& m = p.words;
  BlockWord* out = r.drillBlock;
  std::memset(static_cast<void*>(out), 0, sizeof r.drillBlock);
  int32_t n = 1;
  CopyWord(out, &n, w, 1);
  CopyWord(out, &n, w, 2);
  // In the low approach of G172 the drilling cycle starts just above the hole.
  if (p.kind == CIRCLE && r.lowApproach) {
    out[n] = w[m.start];
    out[n++].value = w[m.start].value + std::fabs(gen::Get(gen::RETURN_APPROACH));
  } else {
    CopyWord(out, &n, w, m.safety);
  }
  CopyWord(out, &n, w, m.start);
  CopyWord(out, &n, w, m.bottom);
  const int32_t count = GetWordCount(w);
  double g = 181.1;
  if (p.drillDigit == 2) {
    CopyWord(out, &n, w, m.dwell);
    CopyWord(out, &n, w, m.tool);
    CopyWord(out, &n, w, m.corrector);
    CopyWord(out, &n, w, m.feed);
    CopyWord(out, &n, w, m.speed);
  } else if (p.drillDigit == 3) {
    g = 183.1;
    CopyWord(out, &n, w, m.step);
    CopyWord(out, &n, w, m.discharge);
    CopyWord(out, &n, w, m.allowance);
    CopyWord(out, &n, w, m.dwell);
    out[n].letter = 'Z';
    out[n++].value = 1.0;  // discharge pitch not decreased
    out[n].letter = 'Z';
    out[n++].value = 0.0;
    CopyWord(out, &n, w, m.tool);
    CopyWord(out, &n, w, m.corrector);
    CopyWord(out, &n, w, m.feed);
    CopyWord(out, &n, w, m.speed);
    CopyWord(out, &n, w, m.returnLevel);
  } else {
    g = 184.1;
    CopyWord(out, &n, w, m.pitch);
    CopyWord(out, &n, w, m.dwell);
    CopyWord(out, &n, w, m.stopLevel);
    CopyWord(out, &n, w, m.dwellM4);
    CopyWord(out, &n, w, m.tool);
    CopyWord(out, &n, w, m.corrector);
    CopyWord(out, &n, w, m.speed);
    if (m.secondSpeed > 0 && m.secondSpeed < count) CopyWord(out, &n, w, m.secondSpeed);
  }
  out[0].flags = w[0].flags;
  out[0].letter = 'G';
  out[0].value = g + 0.01 * p.spindleDigit + 0.001 * p.coolantDigit;
  SetWordCount(out, n);
}

int32_t RunDrillCycle(cyc::CycleChannel& ch, int32_t digit) {
  return ch.RunTableCycle(digit == 2 ? 181 : (digit == 3 ? 183 : 184));
}

}  // namespace

double Radians(double degrees) { return degrees * kPi / 180.0; }

int32_t Digit(cyc::CycleChannel& ch, int32_t k) {
  return ch.GetFractionDigit(ch.GetBlockWords()[0].value, k);
}

int32_t HolesInRow(Kind kind, const HolePatternRecord& r, int32_t row) {
  if (kind != BEE_NEST) return r.perRow;
  int32_t type = (row % 2 == 0) ? r.firstRowType : -r.firstRowType;
  return type > 0 ? r.perRow : r.perRow - 1;
}

int32_t TotalHoles(Kind kind, const HolePatternRecord& r) {
  return HolesBefore(kind, r, RowsOf(kind, r));
}

void HolePosition(Kind kind, const HolePatternRecord& r, int32_t row, int32_t hole, double* x,
                  double* y) {
  if (kind == CIRCLE) {
    double a = r.angle;
    if (hole > 0) a = r.angle + (r.length - r.angle) * hole / (r.perRow - 1);
    *x = r.startX + r.width * std::cos(Radians(a));
    *y = r.startY + r.width * std::sin(Radians(a));
    return;
  }
  double x0 = r.startX, y0 = r.startY, u = 0.0;
  if (kind == BEE_NEST || kind == GRID) {
    if (row > 0) {
      const double across = row * r.width / (r.rows - 1) * r.rowSign;
      x0 += std::cos(Radians(r.angle + 90.0)) * across;
      y0 += std::sin(Radians(r.angle + 90.0)) * across;
    }
  }
  if (kind == BEE_NEST && HolesInRow(kind, r, row) < r.perRow) {
    // A staggered row: half a pitch in, one hole less.
    u = r.rowSign * r.pitch / 2.0;
    if (hole > 0) u += hole * (r.length - r.pitch) / (r.perRow - 2);
  } else if (hole > 0) {
    u = hole * r.length / (r.perRow - 1);
  }
  *x = x0 + std::cos(Radians(r.angle)) * u;
  *y = y0 + std::sin(Radians(r.angle)) * u;
}

int32_t CheckSharedLetters(cyc::CycleChannel& ch, const WordMap& m, int32_t first, int32_t count) {
  const BlockWord* w = ch.GetBlockWords();
  struct Fixed {
    int32_t word;
    uint8_t letter;  // 0: any axis letter
  };
  const Fixed fixed[] = {{m.gosub, 'N'},     {m.tool, 'T'},        {m.corrector, 'D'},
                         {m.feed, 'F'},      {m.speed, 'S'},       {m.safety, 0},
                         {m.start, 0},       {m.bottom, 0},        {m.step, 0},
                         {m.discharge, 0},   {m.allowance, 0},     {m.dwell, 'K'},
                         {m.pitch, 0},       {m.dwellM4, 'K'},     {m.stopLevel, 0},
                         {m.returnLevel, 0}, {m.linkFeed, 'F'},    {m.secondSpeed, 'S'}};
  for (int32_t k = first; k < count; ++k) {
    for (const Fixed& f : fixed) {
      if (f.word != k) continue;
      bool ok = f.letter ? w[k].letter == f.letter : ch.IsAxisLetter(w[k].letter) != 0;
      if (!ok) return k;
    }
  }
  return 0;
}

namespace {

// A result that lets the run go on; any other value is the cycle's result.
constexpr int32_t kGoOn = -1;

// One execution of a pattern block: its words, tool, plane and record.
struct PatternRun {
  cyc::CycleChannel& ch;
  cyc::CycleMachine& machine;
  Pattern& p;
  BlockWord* w = nullptr;
  int32_t gosub = 0, tool = 0, corrector = 0;
  bool lowApproach = false, callMode = false;
  double linkFeed = 0.0;
  int32_t p1 = -1, p2 = -1, tz = -1;
  HolePatternRecord* r = nullptr;
  double rapid = 0.0, rapidRamp = 0.0;

  // Every way out after the checks: the axes stopped, the spindle's axis settings given back,
  // the pattern's call ended.
  int32_t End() {
    r->drillCycle = 1;
    ch.StopAxis(p1);
    ch.StopAxis(p2);
    ch.StopAxis(tz);
    if (p.kind != BEE_NEST && machine.Flag(plcbit::kSpindlePositionMode))
      ch.RestoreSpindleAxisParams(ch.GetKind());
    ch.SetCycleScratchValue(0.0);
    ch.SetPatternCallFlag(p.kind, 0);
    return 0;
  }
  int32_t Stop() {
    ch.Abort();
    return End();
  }
};

// GOSUB, T and D, the tool life check and the low approach's link feed.
int32_t ReadToolWords(PatternRun& run) {
  cyc::CycleChannel& ch = run.ch;
  const Pattern& p = run.p;
  BlockWord* w = run.w;
  const WordMap& m = p.words;
  const int32_t count = GetWordCount(w);
  run.gosub = TruncInt(w[m.gosub].value);
  if (run.gosub < 0) return ch.SetCycleErrorParameter(m.gosub), 4;
  run.tool = TruncInt(w[m.tool].value);
  if (run.tool < 1) return ch.SetCycleErrorParameter(m.tool), 4;
  run.corrector = TruncInt(w[m.corrector].value);
  if (p.kind == CIRCLE ? run.corrector == 0 : run.corrector < 1) run.corrector = run.tool;
  if (ch.GetKind() != CH_GRAPHIC) {
    int32_t usable = run.tool;
    ch.CheckToolUsable(&usable);
    if (usable != run.tool) {
      // A worn-out tool's twin drills in its place, the block saying so too.
      run.tool = run.corrector = usable;
      w[m.tool].value = w[m.corrector].value = usable;
    }
  }
  // The low approach links the holes with arcs at their own feed: without one it is refused.
  run.lowApproach = p.kind == CIRCLE && Digit(ch, 5) == 2;
  if (run.lowApproach) {
    run.linkFeed = (m.linkFeed > 0 && m.linkFeed < count) ? w[m.linkFeed].value : 0.0;
    if (run.linkFeed <= 0.0)
      return ch.SetCycleErrorParameter(m.linkFeed > 0 ? m.linkFeed : 23), 4;
  }
  run.callMode = run.gosub > 0;
  return kGoOn;
}

// In call mode the pattern itself changes the tool and starts coolant and spindle.
int32_t CallModeMachine(PatternRun& run) {
  cyc::CycleChannel& ch = run.ch;
  const Pattern& p = run.p;
  if (run.tool != ch.GetActiveTool()) {
    if (ch.CoolantOff()) return run.Stop();
    if (ch.WaitCycleStart()) return run.End();
    ch.SelectTool(run.tool, 0);
    if (ch.WaitCycleStart()) return run.End();
  }
  ch.SelectCorrector(run.corrector);
  ch.SetPatternCallFlag(p.kind, 1);
  if (p.coolantDigit == 1 || p.coolantDigit == 2) {
    if (ch.CoolantOn(p.coolantDigit == 1 ? 8 : 7)) return run.Stop();
  }
  if (ch.WaitCycleStart()) return run.End();
  const double s = run.w[p.words.speed].value;
  ch.SetSpindleSpeed(s > 0.0 ? TruncInt(s) : ch.GetProgrammedSpindleSpeed());
  if (ch.WaitCycleStart()) return run.End();
  if (p.spindleDigit == 1 || p.spindleDigit == 2) {
    if (ch.SpindleStart(p.spindleDigit == 1 ? 1 : -1)) return run.Stop();
  }
  if (ch.WaitCycleStart()) return run.End();
  return kGoOn;
}

// The first execution of the block (not a return from a called hole): the record from the
// pattern's geometry, the drilling block or the call-mode set-up, resume, and the low approach's
// rise to the safety level.
int32_t SetUpPattern(PatternRun& run) {
  cyc::CycleChannel& ch = run.ch;
  const Pattern& p = run.p;
  const WordMap& m = p.words;
  HolePatternRecord g = p.geometry;
  if (ch.IsIncrementalMode()) {
    g.startX += ch.GetAxisPosition(run.p1);
    g.startY += ch.GetAxisPosition(run.p2);
  }
  if (!run.callMode && p.drillDigit == 1) return run.End();
  if (run.corrector < 1) return ch.SetCycleErrorParameter(m.corrector), 4;
  g.drillCycle = p.drillDigit;
  g.lowApproach = run.lowApproach ? 1 : 0;
  g.linkFeed = run.linkFeed;
  g.safeLevel = run.w[m.safety].value;
  g.firstHole = 1;
  if (!run.callMode) BuildDrillBlock(ch, p, g);
  if (run.callMode) {
    if (int32_t r = CallModeMachine(run); r != kGoOn) return r;
  }
  g.hole = g.row = 0;
  int32_t hole = 0, row = 0;
  if (TakeResume(ch, &hole, &row)) {
    if (p.kind == BEE_NEST || p.kind == GRID) g.row = std::max(std::min(row, g.rows) - 1, 0);
    g.hole = std::max(std::min(hole, HolesInRow(p.kind, g, g.row)) - 1, 0);
  }
  HolePatternRecord& r = *run.r;
  r = g;
  if (run.lowApproach) {
    ch.MoveAxis(run.tz, run.rapid, run.rapidRamp, run.rapidRamp, r.safeLevel);
    if (ch.WaitAxisMotionEnd(run.tz, 1)) return run.Stop();
    if (ch.WaitCycleStart()) return run.End();
  }
  return kGoOn;
}

// The low approach: the first hole reached straight, the others by an arc at the link feed.
int32_t LinkToHole(PatternRun& run, double x, double y) {
  cyc::CycleChannel& ch = run.ch;
  HolePatternRecord& r = *run.r;
  if (r.firstHole) {
    ch.MoveAxes2(run.p1, run.p2, run.rapid, run.rapidRamp, x, y);
    if (ch.WaitAxisMotionEnd(run.p1, 1) || ch.WaitAxisMotionEnd(run.p2, 1)) return run.Stop();
  } else {
    ch.MoveArc(run.p1, run.p2, r.linkFeed, run.rapidRamp, x, y, r.startX, r.startY,
               r.arcDirection, -1, 0.0);
    if (ch.WaitAxisMotionEnd(run.p1, 1) || ch.WaitAxisMotionEnd(run.p2, 1) ||
        ch.WaitAxisMotionEnd(run.tz, 1))
      return run.Stop();
  }
  if (ch.WaitCycleStart()) return run.End();
  r.firstHole = 0;
  return kGoOn;
}

// Call mode: to the hole, then a jump to the GOSUB line; its RETURN comes back to this block,
// which goes on with the next hole.
int32_t CallHole(PatternRun& run, double x, double y) {
  cyc::CycleChannel& ch = run.ch;
  ch.MoveAxes2(run.p1, run.p2, run.rapid, run.rapidRamp, x, y);
  if (ch.WaitAxisMotionEnd(run.p1, 1) || ch.WaitAxisMotionEnd(run.p2, 1)) return run.Stop();
  if (ch.WaitCycleStart()) return run.End();
  ExecutionPosition pos;
  ch.GetExecutionPosition(&pos);
  if (ch.IsCalledProgramActive() && !ch.IsInMacroCall()) return ch.SetCycleErrorParameter(0), 3;
  if (!ch.PushValue(pos.block)) return ch.SetCycleErrorParameter(0), 3;
  const int32_t line = ch.FindLineByNumber(pos.slot, run.gosub);
  const int32_t block = line < 0 ? -1 : ch.FindBlockOfLine(pos.slot, line);
  if (block < 0) return ch.SetCycleErrorParameter(0), 3;
  ch.SetNextBlock(block);
  return 0;
}

// The drilling cycle on the pattern's block, at the hole.
int32_t DrillHole(PatternRun& run, double x, double y) {
  cyc::CycleChannel& ch = run.ch;
  HolePatternRecord& r = *run.r;
  const int32_t n = GetWordCount(r.drillBlock);
  std::memcpy(static_cast<void*>(run.w), r.drillBlock, sizeof(BlockWord) * n);
  // The hole is absolute; the drilling cycle adds the position again in G91.
  if (ch.IsIncrementalMode()) {
    x -= ch.GetAxisPosition(run.p1);
    y -= ch.GetAxisPosition(run.p2);
  }
  run.w[1].value = x;
  run.w[2].value = y;
  const int32_t result = RunDrillCycle(ch, r.drillCycle);
  if (result != 0) return result;
  if (ch.WaitCycleStart()) return run.End();
  return kGoOn;
}

// The holes from the record's row and hole on, then the low approach's rise.
int32_t HoleLoop(PatternRun& run) {
  cyc::CycleChannel& ch = run.ch;
  const Pattern& p = run.p;
  HolePatternRecord& r = *run.r;
  const bool rowed = p.kind == BEE_NEST || p.kind == GRID;
  const int32_t total = TotalHoles(p.kind, r);
  for (;;) {
    if (r.hole >= HolesInRow(p.kind, r, r.row)) {
      if (rowed && ch.WaitCycleStart()) return run.End();
      r.hole = 0;
      ++r.row;
    }
    if (r.row >= RowsOf(p.kind, r)) break;
    if (rowed ? r.hole == 0 : true) {
      if (ch.WaitCycleStart()) return run.End();
    }
    double x = 0.0, y = 0.0;
    HolePosition(p.kind, r, r.row, r.hole, &x, &y);
    ch.SetCycleScratchValue(total - (HolesBefore(p.kind, r, r.row) + r.hole + 1));
    ++r.hole;
    if (r.lowApproach) {
      if (int32_t res = LinkToHole(run, x, y); res != kGoOn) return res;
    }
    if (run.callMode) return CallHole(run, x, y);
    if (int32_t res = DrillHole(run, x, y); res != kGoOn) return res;
  }
  if (r.lowApproach) {
    ch.MoveAxis(run.tz, run.rapid, run.rapidRamp, run.rapidRamp, r.safeLevel);
    if (ch.WaitAxisMotionEnd(run.tz, 1)) ch.Abort();
    else ch.WaitCycleStart();
  }
  return run.End();
}

}  // namespace

int32_t Run(cyc::CycleSteps& st, Pattern& p) {
  cyc::CycleChannel& ch = st.Channel();
  PatternRun run{ch, st.Machine(), p};
  run.w = ch.GetBlockWords();
  if (int32_t r = ReadToolWords(run); r != kGoOn) return r;
  run.p1 = ch.GetPlaneAxis1(), run.p2 = ch.GetPlaneAxis2(), run.tz = ch.GetToolAxis();
  run.r = &ch.GetPatternRecord(p.kind);
  run.rapid = ch.GetRapidFeed();
  run.rapidRamp = ch.GetRapidRamp();
  if (ch.GetPatternCallFlag(p.kind) != 1) {
    if (int32_t r = SetUpPattern(run); r != kGoOn) return r;
  }
  return HoleLoop(run);
}

}  // namespace holes
