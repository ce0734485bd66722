// The path records that draw a canned hole on the graphic channel: an approach, then the bore
// (a tapped hole: down, up, and the thread's core at eight tenths of the diameter), then the
// current record again. The current record keeps its drawing flags for the next move.
#include <cmath>

#include "cycles/drilling/CannedCycleManager.h"
#include "cycles/milling/CyclePointHelpers.h"
#include "cycles/common/CycleChannel.h"

namespace {

void SetBit(uint8_t& b, int bit, bool on) {
  b = static_cast<uint8_t>(on ? (b | (1u << bit)) : (b & ~(1u << bit)));
}

// The drawing flags of a hole's records: bits 1, 2 and 6 off, 4 on, 5 as `bit5`.
void SetHoleFlags(uint8_t& flags, bool bit5) {
  SetBit(flags, 1, false);
  SetBit(flags, 2, false);
  SetBit(flags, 4, true);
  SetBit(flags, 5, bit5);
  SetBit(flags, 6, false);
}

}  // namespace

void CannedCycleManager::QueueBlock(double x, double y, int32_t plane1, int32_t plane2,
                                    int32_t tool, double direction, uint8_t mode) {
  cyc::CycleChannel& ch = *m_Channel;
  PathRecord& rec = *ch.GetPathRecord();
  if (m_Kind == CH_GRAPHIC) {
    const PathRecord saved = rec;
    const int32_t d = ch.GetCorrector();
    ch.SelectCorrector(d);
    SetHoleFlags(rec.flags, true);
    rec.toolDiameter = 0.0;
    SetBit(rec.flags2, 0, true);
    // Positions after the channel's mirror, rotation and scale, as its own moves get them.
    auto queue = [&](double toolLevel) {
      double a = x, b = y, t = toolLevel;
      Cycle_ApplyMirror(ch, plane1, &a, plane2, &b, -1, nullptr, -1, nullptr, -1, nullptr,
                        nullptr);
      Cycle_ApplyRotation(ch, plane1, &a, plane2, &b, -1, nullptr, -1, nullptr, -1, nullptr);
      Cycle_ApplyAxisScale(ch, plane1, &a);
      Cycle_ApplyAxisScale(ch, plane2, &b);
      if (tool >= 0) Cycle_ApplyAxisScale(ch, tool, &t);
      rec.end[plane1 & 7] = a;
      rec.end[plane2 & 7] = b;
      if (tool >= 0) rec.end[tool & 7] = t;
      ch.AddPathRecord(rec);
    };
    const double r = m_Work.rLevel, bottom = m_Work.bottomLevel;
    const double diameter = 2.0 * ch.GetRadiusCompensation(plane1);
    queue(r);
    SetBit(rec.flags2, 0, false);
    if (mode == 0) {
      SetBit(rec.flags, 6, true);
      rec.toolDiameter = diameter;
      rec.motionKind = 1;
      rec.moveValue = ch.GetProgrammedFeed();
      queue(r + direction * std::fabs(bottom - r));
    } else {
      SetBit(rec.flags2, 0, true);
      queue(r);
      SetBit(rec.flags2, 0, false);
      SetBit(rec.flags, 6, true);
      SetBit(rec.flags, 7, true);
      rec.toolDiameter = diameter;
      rec.motionKind = 1;
      rec.moveValue = ch.GetProgrammedFeed();
      queue(bottom);
      SetBit(rec.flags2, 0, true);
      SetBit(rec.flags, 7, false);
      queue(r);
      SetBit(rec.flags2, 0, false);
      SetBit(rec.flags, 6, true);
      SetBit(rec.flags, 7, false);
      rec.toolDiameter = diameter * 0.800000011920929;
      rec.motionKind = 1;
      rec.moveValue = ch.GetProgrammedFeed();
      queue(bottom);
    }
    rec = saved;
    SetBit(rec.flags2, 0, true);
    ch.AddPathRecord(rec);
    rec.flags2 = saved.flags2;
    ch.SelectCorrector(d);
  }
  SetHoleFlags(rec.flags, false);
}
