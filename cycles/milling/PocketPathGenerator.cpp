// Pocket path engine, driver: the rings of a pocket by repeated inward offsets, split where the
// area splits, the depth levels, and every ring machined at every level.
#include <cmath>
#include <memory>

#include "cycles/milling/PocketEngine.h"
#include "geometry/pocket/PocketOffset.h"
#include "cycles/common/CycleChannel.h"
#include "platform/kernel/kernel.h"

namespace {

// Clears the channel's pointer to the run when the run ends, a stop included.
class PocketRunScope {
 public:
  PocketRunScope(PocketRunContext*& slot, PocketRunContext* run) : m_Slot(slot) { m_Slot = run; }
  ~PocketRunScope() { m_Slot = nullptr; }
  PocketRunScope(const PocketRunScope&) = delete;
  PocketRunScope& operator=(const PocketRunScope&) = delete;

 private:
  PocketRunContext*& m_Slot;
};

// The area to machine: the boundary less every island. The islands enter the subtraction all
// turned one way, so that under the engine's winding rule they stand for their union whatever
// direction each was drawn in, nested or overlapping ones included; an island drawn like the
// boundary would otherwise add to the boundary's area and be cut.
PocketProfileSet PocketAreaToMachine(const PocketProfileSet& whole) {
  PocketProfileSet area, islands;
  for (const PocketContour& contour : whole) {
    if (contour.empty()) continue;
    if (area.empty()) {
      area.push_back(contour);
      continue;
    }
    islands.push_back(contour);
  }
  if (islands.empty()) return area;
  for (PocketContour& island : islands) {
    if (PocketSignedArea(island) >= 0.0) continue;
    PocketProfileSet one{std::move(island)};
    PocketPathEngine::PocketReverseRing(one);
    island = std::move(one.front());
  }
  PocketSubtractProfiles(area, islands);
  return area;
}

}  // namespace

bool PocketPathEngine::PocketPathGenerator(const PocketProfileSet& whole, PocketParams& params) {
  PocketRoundFactor = params.roundFactor;
  auto run = std::make_unique<PocketRunContext>();
  run->params = &params;
  PocketRunScope scope(m_PocketRun, run.get());
  run->current = PocketAreaToMachine(whole);
  PocketOffsetProfiles(run->current, params.toolDiameter * 0.5 + params.sideAllowance);

  // The crossing tests of a roughing with wall allowance see the walls where the roughing leaves
  // them: the boundary shrinks, the islands grow.
  if (params.passKind == 1 && params.sideAllowance != 0.0 && params.profiles != nullptr) {
    std::vector<PocketProfileSet>& subPaths = *params.profiles;
    for (size_t k = 0; k < subPaths.size(); ++k)
      PocketOffsetProfiles(subPaths[k], (k == 0 ? 0.9 : -0.9) * params.sideAllowance);
  }

  PocketBuildRings();
  run->current.clear();

  int32_t levels = params.PassCount();
  if (params.option5 == 2)
    for (PocketProfileSet& ring : run->rings) PocketReverseRing(ring);
  size_t subPathCount = params.profiles != nullptr ? params.profiles->size() : 0;
  if (params.passKind == 2 && subPathCount == 1 && params.wallsOnly &&
      params.attackRadius - params.toolDiameter / 2.0 > 0.1)
    for (PocketProfileSet& ring : run->rings) PocketAddLeadArcs(ring, params);

  for (int32_t k = 1; k <= levels; ++k) {
    double z = params.lastZ;
    if (params.passKind == 1 && k < levels) z = params.firstZ - k * params.zStep;
    params.approachZ = z + params.zStep + params.approachDistance;
    if (params.passKind == 2 && params.wallsOnly) params.approachZ = z + params.approachDistance;
    params.wallZ = z + params.approachDistance;
    params.wallFlags[0] = 1;
    params.wallFlags[1] = 1;
    params.lastPoint = nullptr;
    for (const PocketProfileSet& ring : run->rings)
      if (!PocketRingLevel(ring, z, params)) {
        params.lastPoint = nullptr;
        return false;
      }
  }
  params.lastPoint = nullptr;
  return true;
}

void PocketPathEngine::BuildRingsOf(PocketRunContext& run) {
  PocketRunScope scope(m_PocketRun, &run);
  PocketBuildRings();
}

// Depth first: each piece an offset step leaves is followed inward by itself before the next.
void PocketPathEngine::PocketBuildRings() {
  PocketRunContext& run = *m_PocketRun;
  if (run.current.empty()) return;
  const PocketParams& params = *run.params;
  if (params.levelsInnerFirst)
    run.rings.push_front(std::move(run.current));
  else
    run.rings.push_back(std::move(run.current));
  run.current.clear();
  PocketProfileSet next = params.levelsInnerFirst ? run.rings.front() : run.rings.back();
  PocketOffsetProfiles(next, params.stepOver);
  if (!params.wallsOnly) {
    for (const PocketContour& piece : next) {
      run.current = PocketProfileSet{piece};
      PocketBuildRings();
      Sleep(0);
    }
  }
  run.current.clear();
  Sleep(0);
}

// Each profile keeps its start point and runs its spans backwards; arcs turn the other way.
void PocketPathEngine::PocketReverseRing(PocketProfileSet& ring) {
  for (PocketContour& profile : ring) {
    if (profile.size() < 2) continue;
    PocketContour reversed;
    reversed.reserve(profile.size());
    reversed.push_back(profile.front());
    // Walking back from the end: the span that ended at vertex k starts at vertex k - 1.
    for (size_t k = profile.size() - 1; k >= 1; --k) {
      const PocketVertex& span = profile[k];
      PocketVertex back = span;
      back.end = profile[k - 1].end;
      back.kind = -span.kind;
      reversed.push_back(back);
    }
    profile = std::move(reversed);
  }
}

void PocketPathEngine::PocketAddLeadArcs(PocketProfileSet& ring, PocketParams& params) {
  const double rho = params.attackRadius - params.toolDiameter / 2.0;
  const bool mode2 = params.option5 == 2;
  const int32_t leadKind = mode2 ? 1 : -1;
  struct Placement {
    size_t profile = 0, span = 0;
    PocketPoint c, s, e, m;
  };
  auto accepted = [&](const PocketPoint& s, const PocketPoint& e, const PocketPoint& c) {
    PocketProfileSet area;
    PocketHalfTurnArea(area, s, e, c, params);
    return !PocketCrosses(area, params);
  };
  auto search = [&](bool arcs, Placement* out) {
    for (size_t i = 0; i < ring.size(); ++i) {
      const PocketContour& profile = ring[i];
      for (size_t j = 1; j < profile.size(); ++j) {
        const PocketVertex& v = profile[j];
        if ((v.kind != 0) != arcs) continue;
        PocketPoint p = profile[j - 1].end, q = v.end;
        Placement pl{i, j, {}, {}, {}, {}};
        if (v.kind == 0) {
          double a = PocketDirection(p, q);
          pl.m = (p + q) * 0.5;
          double b = mode2 ? a + 90.0 : a - 90.0;
          pl.c = pl.m + PocketUnit(b) * rho;
          pl.s = pl.c + PocketUnit(a + 180.0) * rho;
          pl.e = pl.c + PocketUnit(a) * rho;
        } else {
          const PocketPoint& k = v.centre;
          double rho0 = q.Distance(k);
          double fs = PocketDirection(k, p), fe = PocketDirection(k, q);
          if (v.kind == -1 && fs < fe) fe -= 360.0;
          if (v.kind == 1 && fe < fs) fe += 360.0;
          double fm = fs + (fe - fs) / 2.0;
          pl.m = k + PocketUnit(fm) * rho0;
          double b = mode2 ? fm - 90.0 : fm + 90.0;
          bool inner = (v.kind == -1 && !mode2) || (v.kind == 1 && mode2);
          pl.c = k + PocketUnit(fm) * (inner ? rho0 - rho : rho0 + rho);
          pl.s = pl.c + PocketUnit(b) * rho;
          pl.e = pl.c + PocketUnit(b + 180.0) * rho;
          if (!inner) std::swap(pl.s, pl.e);
        }
        if (accepted(pl.s, pl.e, pl.c)) {
          *out = pl;
          return true;
        }
      }
    }
    return false;
  };
  Placement pl;
  if (!search(false, &pl) && !search(true, &pl)) return;

  const PocketContour& old = ring[pl.profile];
  const PocketVertex& span = old[pl.span];
  PocketContour rebuilt;
  rebuilt.emplace_back(pl.c, 0);
  rebuilt.emplace_back(pl.s, 0);
  rebuilt.emplace_back(leadKind, pl.m, pl.c, 0);
  rebuilt.push_back(span);
  for (size_t j = pl.span + 1; j < old.size(); ++j) rebuilt.push_back(old[j]);
  for (size_t j = 1; j < pl.span; ++j) rebuilt.push_back(old[j]);
  PocketVertex firstPart = span;
  firstPart.end = pl.m;
  rebuilt.push_back(firstPart);
  rebuilt.emplace_back(leadKind, pl.e, pl.c, 0);
  ring[pl.profile] = std::move(rebuilt);
  params.option4 = 3;
}
