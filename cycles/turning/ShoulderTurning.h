// Cylindrical turning (G260) and facing (G261): one shoulder cycle whose passes advance along
// one axis and cut along the other. G260 advances on X and cuts along Z, G261 the other way.
#pragma once

#include <cstdint>

#include "cycles/turning/TurningFrame.h"

class ShoulderTurning : LatheCycle {
 public:
  // passOnX: G260 (passes on X, cut along Z); else G261.
  ShoulderTurning(const cyc::CycleSteps& st, bool passOnX)
      : LatheCycle(st), m_PassOnX(passOnX) {}
  int32_t Run();

 private:
  int32_t Validate();
  bool ReadsValues();
  int32_t CheckValues();
  int32_t Machine();
  // One phase from its set-up to its last pass; false: the cycle ends.
  bool RunPhase(bool& finishing, bool& again);
  bool Passes(bool finishing, double startP, double endP, double startC, double endC,
              double faceOut, double feed);

  bool m_PassOnX;
  int32_t m_P = -1;  // pass axis
  int32_t m_C = -1;  // cut axis
  double m_Pi = 0.0, m_Pf = 0.0, m_Ci = 0.0, m_Cf = 0.0;
  double m_Chip = 0.0, m_Depth = 0.0;
  double m_AllowP = 0.0, m_AllowC = 0.0;
  double m_DirP = 1.0, m_DirC = 1.0;
};
