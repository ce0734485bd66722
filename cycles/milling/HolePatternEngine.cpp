// The hole patterns' shared engine. A pattern drills every hole with a drilling cycle run on
// a block it builds, or, in call mode, moves to the hole and jumps to a labelled line whose
// RETURN brings execution back to the pattern block; the pattern's record in the channel
// carries it from one execution to the next.
#include "cycles/milling/HolePatternEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"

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
bool TakeResume(IsoChannel& ch, int32_t* hole, int32_t* row) {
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
void BuildDrillBlock(IsoChannel& ch, const Pattern& p, HolePatternRecord& r) {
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

int32_t RunDrillCycle(IsoChannel& ch, int32_t digit) {
  CycleRun run = GetCycleRun(digit == 2 ? 181 : (digit == 3 ? 183 : 184));
  return run ? run(ch) : 4;
}

}  // namespace

double Radians(double degrees) { return degrees * kPi / 180.0; }

int32_t Digit(IsoChannel& ch, int32_t k) {
  return IsoModule::GetFractionDigit(ch.GetBlockWords()[0].value, k);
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

int32_t CheckSharedLetters(IsoChannel& ch, const WordMap& m, int32_t first, int32_t count) {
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

int32_t Run(IsoChannel& ch, Pattern& p) {
  BlockWord* w = ch.GetBlockWords();
  const WordMap& m = p.words;
  const int32_t count = GetWordCount(w);
  const int32_t gosub = TruncInt(w[m.gosub].value);
  if (gosub < 0) return ch.SetCycleErrorParameter(m.gosub), 4;
  int32_t tool = TruncInt(w[m.tool].value);
  if (tool < 1) return ch.SetCycleErrorParameter(m.tool), 4;
  int32_t corrector = TruncInt(w[m.corrector].value);
  if (p.kind == CIRCLE ? corrector == 0 : corrector < 1) corrector = tool;
  if (ch.GetKind() != CH_GRAPHIC) {
    int32_t usable = tool;
    ch.CheckToolUsable(&usable);
    if (usable != tool) {
      // A worn-out tool's twin drills in its place, the block saying so too.
      tool = corrector = usable;
      w[m.tool].value = w[m.corrector].value = usable;
    }
  }
  // The low approach links the holes with arcs at their own feed: without one it is refused.
  const bool lowApproach = p.kind == CIRCLE && Digit(ch, 5) == 2;
  double linkFeed = 0.0;
  if (lowApproach) {
    linkFeed = (m.linkFeed > 0 && m.linkFeed < count) ? w[m.linkFeed].value : 0.0;
    if (linkFeed <= 0.0) return ch.SetCycleErrorParameter(m.linkFeed > 0 ? m.linkFeed : 23), 4;
  }

  const int32_t p1 = ch.GetPlaneAxis1(), p2 = ch.GetPlaneAxis2(), tz = ch.GetToolAxis();
  HolePatternRecord& r = ch.GetPatternRecord(p.kind);
  const double rapid = ch.GetRapidFeed();
  const double rapidRamp = ch.GetRapidRamp();
  auto end = [&]() {
    r.drillCycle = 1;
    ch.StopAxis(p1);
    ch.StopAxis(p2);
    ch.StopAxis(tz);
    if (p.kind != BEE_NEST && plcbit::Flag(g_CNC.Plc(), plcbit::kSpindlePositionMode))
      ch.RestoreSpindleAxisParams(ch.GetKind());
    ch.SetCycleScratchValue(0.0);
    ch.SetPatternCallFlag(p.kind, 0);
    return 0;
  };
  auto stop = [&]() {
    ch.Abort();
    return end();
  };
  const bool callMode = gosub > 0;

  if (ch.GetPatternCallFlag(p.kind) != 1) {
    HolePatternRecord g = p.geometry;
    if (ch.IsIncrementalMode()) {
      g.startX += ch.GetAxisPosition(p1);
      g.startY += ch.GetAxisPosition(p2);
    }
    if (!callMode && p.drillDigit == 1) return end();
    if (corrector < 1) return ch.SetCycleErrorParameter(m.corrector), 4;
    g.drillCycle = p.drillDigit;
    g.lowApproach = lowApproach ? 1 : 0;
    g.linkFeed = linkFeed;
    g.safeLevel = w[m.safety].value;
    g.firstHole = 1;
    if (!callMode) BuildDrillBlock(ch, p, g);
    if (callMode) {
      if (tool != ch.GetActiveTool()) {
        if (ch.CoolantOff()) return stop();
        if (ch.WaitCycleStart()) return end();
        ch.SelectTool(tool, 0);
        if (ch.WaitCycleStart()) return end();
      }
      ch.SelectCorrector(corrector);
      ch.SetPatternCallFlag(p.kind, 1);
      if (p.coolantDigit == 1 || p.coolantDigit == 2) {
        if (ch.CoolantOn(p.coolantDigit == 1 ? 8 : 7)) return stop();
      }
      if (ch.WaitCycleStart()) return end();
      const double s = w[m.speed].value;
      ch.SetSpindleSpeed(s > 0.0 ? TruncInt(s) : ch.GetProgrammedSpindleSpeed());
      if (ch.WaitCycleStart()) return end();
      if (p.spindleDigit == 1 || p.spindleDigit == 2) {
        if (ch.SpindleStart(p.spindleDigit == 1 ? 1 : -1)) return stop();
      }
      if (ch.WaitCycleStart()) return end();
    }
    g.hole = g.row = 0;
    int32_t hole = 0, row = 0;
    if (TakeResume(ch, &hole, &row)) {
      if (p.kind == BEE_NEST || p.kind == GRID) g.row = std::max(std::min(row, g.rows) - 1, 0);
      g.hole = std::max(std::min(hole, HolesInRow(p.kind, g, g.row)) - 1, 0);
    }
    r = g;
    if (lowApproach) {
      ch.MoveAxis(tz, rapid, rapidRamp, rapidRamp, r.safeLevel);
      if (ch.WaitAxisMotionEnd(tz, 1)) return stop();
      if (ch.WaitCycleStart()) return end();
    }
  }

  const bool rowed = p.kind == BEE_NEST || p.kind == GRID;
  const int32_t total = TotalHoles(p.kind, r);
  for (;;) {
    if (r.hole >= HolesInRow(p.kind, r, r.row)) {
      if (rowed && ch.WaitCycleStart()) return end();
      r.hole = 0;
      ++r.row;
    }
    if (r.row >= RowsOf(p.kind, r)) break;
    if (rowed ? r.hole == 0 : true) {
      if (ch.WaitCycleStart()) return end();
    }
    double x = 0.0, y = 0.0;
    HolePosition(p.kind, r, r.row, r.hole, &x, &y);
    ch.SetCycleScratchValue(total - (HolesBefore(p.kind, r, r.row) + r.hole + 1));
    ++r.hole;
    if (r.lowApproach) {
      if (r.firstHole) {
        ch.MoveAxes2(p1, p2, rapid, rapidRamp, x, y);
        if (ch.WaitAxisMotionEnd(p1, 1) || ch.WaitAxisMotionEnd(p2, 1)) return stop();
      } else {
        ch.MoveArc(p1, p2, r.linkFeed, rapidRamp, x, y, r.startX, r.startY, r.arcDirection, -1,
                   0.0);
        if (ch.WaitAxisMotionEnd(p1, 1) || ch.WaitAxisMotionEnd(p2, 1) ||
            ch.WaitAxisMotionEnd(tz, 1))
          return stop();
      }
      if (ch.WaitCycleStart()) return end();
      r.firstHole = 0;
    }
    if (callMode) {
      ch.MoveAxes2(p1, p2, rapid, rapidRamp, x, y);
      if (ch.WaitAxisMotionEnd(p1, 1) || ch.WaitAxisMotionEnd(p2, 1)) return stop();
      if (ch.WaitCycleStart()) return end();
      ExecutionPosition pos;
      ch.GetExecutionPosition(&pos);
      // RETURN comes back to this block, which goes on with the next hole.
      if (ch.IsCalledProgramActive() && !ch.IsInMacroCall()) return ch.SetCycleErrorParameter(0), 3;
      if (!ch.PushValue(pos.block)) return ch.SetCycleErrorParameter(0), 3;
      const int32_t line = ch.FindLineByNumber(pos.slot, gosub);
      const int32_t block = line < 0 ? -1 : ch.FindBlockOfLine(pos.slot, line);
      if (block < 0) return ch.SetCycleErrorParameter(0), 3;
      ch.SetNextBlock(block);
      return 0;
    }
    const int32_t n = GetWordCount(r.drillBlock);
    std::memcpy(static_cast<void*>(w), r.drillBlock, sizeof(BlockWord) * n);
    // The hole is absolute; the drilling cycle adds the position again in G91.
    if (ch.IsIncrementalMode()) {
      x -= ch.GetAxisPosition(p1);
      y -= ch.GetAxisPosition(p2);
    }
    w[1].value = x;
    w[2].value = y;
    const int32_t result = RunDrillCycle(ch, r.drillCycle);
    if (result != 0) return result;
    if (ch.WaitCycleStart()) return end();
  }
  if (r.lowApproach) {
    ch.MoveAxis(tz, rapid, rapidRamp, rapidRamp, r.safeLevel);
    if (ch.WaitAxisMotionEnd(tz, 1)) ch.Abort();
    else ch.WaitCycleStart();
  }
  return end();
}

}  // namespace holes
