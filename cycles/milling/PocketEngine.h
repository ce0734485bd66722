// The pocket path engine's state for one run of PocketPathGenerator: the rings built so far
// (machined in list order), the parameter block and the set the ring building works on.
#pragma once

#include <cstdint>
#include <list>

#include "geometry/pocket/PocketContour.h"
#include "geometry/pocket/PocketParams.h"

namespace cyc {
class CycleChannel;
}

struct PocketRunContext {
  std::list<PocketProfileSet> rings;
  PocketParams* params = nullptr;
  PocketProfileSet current;
  // Where the tool stands at the current level (the block's current position points here).
  PocketPoint position;
};

// Pocket path engine of G164 on one channel: rings by inward offsets, machined level by level.
// The areas the tool would sweep are checked against the profile program's sub-paths.
class PocketPathEngine {
 public:
  explicit PocketPathEngine(cyc::CycleChannel& ch) : m_Ch(ch) {}
  PocketPathEngine(const PocketPathEngine&) = delete;
  PocketPathEngine& operator=(const PocketPathEngine&) = delete;

  bool PocketPathGenerator(const PocketProfileSet& whole, PocketParams& params);
  void PocketBuildRings();
  static void PocketReverseRing(PocketProfileSet& ring);
  void PocketAddLeadArcs(PocketProfileSet& ring, PocketParams& params);
  bool PocketRingLevel(const PocketProfileSet& ring, double z, PocketParams& params);
  static void PocketLinkSlot(PocketProfileSet& out, const PocketPoint& from, const PocketPoint& to,
                             const PocketParams& params);
  static void PocketEntryCircle(PocketProfileSet& out, const PocketPoint& centre,
                                const PocketParams& params);
  static void PocketHalfTurnArea(PocketProfileSet& out, const PocketPoint& p1,
                                 const PocketPoint& p2, const PocketPoint& centre,
                                 const PocketParams& params);
  // Entries: POCKET_ENTRY_DONE, POCKET_ENTRY_NO_ROOM (helix only) or POCKET_ENTRY_STOPPED.
  static constexpr int32_t POCKET_ENTRY_DONE = 1;
  static constexpr int32_t POCKET_ENTRY_NO_ROOM = 0;
  static constexpr int32_t POCKET_ENTRY_STOPPED = -1;
  int32_t PocketHelixEntry(const PocketPoint& from, double fromZ, const PocketPoint& to,
                           double toZ, PocketParams& params);
  int32_t PocketRampEntry(const PocketPoint& from, double fromZ, const PocketPoint& to,
                          double toZ, const PocketPoint& centre, int32_t kind,
                          PocketParams& params);
  // Whether an area crosses one of the sub-path sets; with no sub-path set every area does.
  static bool PocketCrosses(const PocketProfileSet& area, const PocketParams& params);
  // The run of PocketPathGenerator in progress, null outside one.
  PocketRunContext* GetPocketRun() const { return m_PocketRun; }
  // The ring building alone on `run` (the generator sets the run itself).
  void BuildRingsOf(PocketRunContext& run);

 private:
  cyc::CycleChannel& m_Ch;
  PocketRunContext* m_PocketRun = nullptr;
};

// The pi of the engine's angles, as the rest of the cycles take it.
constexpr double kPocketPi = 3.1415927410125732;

inline PocketPoint PocketUnit(double degrees) {
  double a = degrees * kPocketPi / 180.0;
  return {std::cos(a), std::sin(a)};
}

inline double PocketDirection(const PocketPoint& from, const PocketPoint& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / kPocketPi;
}
