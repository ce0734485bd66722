// The G187 rectangular pocket: its values for one pass, and the tool path of one level (helix,
// rectangular rings from the centre out to the wall with their corners, lead arcs).
#pragma once

#include <cstdint>

#include "cycles/common/CycleSteps.h"

struct RectPocket {
  // From the block.
  double xc = 0, yc = 0, length = 0, width = 0, radius = 0;
  double zs = 0, zi = 0, zf = 0, dz = 0, fz = 0, dx = 0, xe = 0, ze = 0, ri = 0;
  int32_t kind = 1, entry = 1;
  // Both passes.
  double m = 0, dir = -1, sx = 1, sy = 1, approach = 0;
  // The pass.
  bool finishing = false;
  double zstart = 0, zend = 0, xa = 0, r = 0, usable = 0, step = 0, riTool = 0, lead = 0;
  double feed = 0;
  // Layout A (L > W): u along plane axis 1; layout B: u along plane axis 2.
  bool layoutA = true;
  double core = 0, longSide = 0, shortSide = 0;

  // Finishing the walls only: one ring at the floor with lead arcs.
  bool WallsOnly() const { return finishing && ze == 0.0; }
  // The pass's tool-dependent values (r already set); false when the pocket cannot be milled.
  void SetUpPass();
  // The chamfer corners reach the wall with this tool and allowance.
  bool ChamferFits() const;
};

class RectPocketPath {
 public:
  RectPocketPath(cyc::CycleSteps& steps, const RectPocket& p);
  // The rings of one level; `plunged` when the level was entered straight down.
  int32_t RunLevel(double level, double previous, bool plunged);
  // The lead-out ended at the centre of the pocket.
  bool EndedAtCentre() const { return m_U == 0.0 && m_W == 0.0; }

 private:
  double X(double u, double w) const;
  double Y(double u, double w) const;
  int32_t UAxis() const;
  int32_t WAxis() const;
  // Moves in local coordinates, each followed by its waits (flag 0) and the hold point.
  int32_t AlongU(double u) { return MoveOne(UAxis(), u, m_W); }
  int32_t AlongW(double w) { return MoveOne(WAxis(), m_U, w); }
  // One plane axis to where (u, w) puts it.
  int32_t MoveOne(int32_t axis, double u, double w);
  int32_t Both(double u, double w);
  int32_t ArcTo(double u, double w, double cu, double cw, double feed, int32_t third,
                double thirdEnd);
  int32_t Helix(double rho, double level, double previous);
  int32_t LeadIn(double rho);
  int32_t Ring(double rho, bool first, bool last, double level, bool plunged);
  double CornerSize(double rho, bool last) const;
  // Chamfer mode: a target held within its limits, never behind the coordinate's start.
  double Forward(double from, double to, double lo, double hi) const;

  cyc::CycleSteps& m_S;
  const RectPocket& m_P;
  double m_U = 0, m_W = 0;  // where the tool stands, local
  double m_C = 0, m_CPrev = 0;
  double m_UWall = 0, m_UCh = 0, m_WWall = 0, m_WCh = 0;
};
