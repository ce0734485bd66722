// What the turning cycles share: the cycle block's words and sub-code digits, fault reporting,
// the lathe plane, the tool groups, the auxiliary-function sequence, moves each followed by
// their waits and the cycle-start wait, the outline on the graphic channel and the end
// sequence. A cycle makes one frame on its channel for its whole run; the frame keeps no state
// between calls and reaches the channel only through its accessors.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/common/CycleChannel.h"

// Bits of the current path record's first flag byte that the cycles set and clear.
inline constexpr uint8_t kPathCycleEnded = 0x02;
inline constexpr uint8_t kPathBit04 = 0x04;
inline constexpr uint8_t kPathInCycle = 0x10;
inline constexpr uint8_t kPathOutline = 0x20;
inline constexpr uint8_t kPathBit40 = 0x40;

// v lies past `limit` going in direction `dir`.
inline bool Beyond(double v, double limit, double dir) { return (v - limit) * dir > 0.0; }

// One machining phase's tool: T, D (0 = T), F (<= 0 modal feed), S (<= 0 modal speed).
struct ToolGroup {
  int32_t T = 0;
  int32_t D = 0;
  double F = 0.0;
  double S = 0.0;
  bool Usable() const { return T >= 1 && D >= 1; }
};

// A point of an outline, (Z, X) on a lathe; kind 1 a line to it, 2 or 3 an arc by direction;
// penUp: the drawing moves there without a line (always so for the first point).
struct OutlinePoint {
  double z = 0.0;
  double x = 0.0;
  int32_t kind = 1;
  double cz = 0.0;
  double cx = 0.0;
  bool penUp = false;
};

class TurningFrame {
 public:
  // On the channel and machine of the call's steps.
  explicit TurningFrame(const cyc::CycleSteps& st);

  cyc::CycleChannel& Channel() { return m_Ch; }
  cyc::CycleMachine& Machine() { return m_Machine; }
  bool IsGraphic() const { return m_Ch.GetKind() == CH_GRAPHIC; }

  // ---- The block -------------------------------------------------------------------------------
  int32_t WordCount() const { return GetWordCount(m_Words); }
  double Value(int32_t k) const { return k < WordCount() ? m_Words[k].value : 0.0; }
  int32_t Int(int32_t k) const { return static_cast<int32_t>(Value(k)); }
  int32_t Digit(int32_t k) const;
  // Parameter k's expected letter: 'a' any axis letter of the channel, else that letter. The
  // first parameter word of the block whose letter is wrong, 0 when all are right.
  int32_t WrongLetter(const char* form) const;
  // First digit (1-based) outside its allowed values, 0 when all are allowed; `allowed` holds
  // one string of allowed digits per digit.
  int32_t WrongDigit(std::initializer_list<const char*> allowed) const;
  // Stores the fault parameter index and gives the result back.
  int32_t Fail(int32_t index, int32_t result);
  // The block's letters against form and its digits against allowed (3, with the wrong word
  // recorded), the lathe plane's axes and no tool axis (3); then the cycle start (-1 when its
  // M function is refused) and the general settings read. 0: the values come next.
  int32_t CheckForm(const char* form, std::initializer_list<const char*> allowed);

  // ---- Plane and general values ----------------------------------------------------------------
  // First plane axis (Z on a lathe) and second (X); both must exist.
  bool HasPlaneAxes();
  bool HasToolAxis() const { return m_Ch.GetToolAxis() >= 0; }
  int32_t Z() const { return m_Z; }
  int32_t X() const { return m_X; }
  // GEN 88 as a bit set and the safety distance |GEN 89|.
  void ReadGeneral();
  int32_t Gen88() const { return m_Gen88; }
  double Safety() const { return m_Safety; }
  bool SafetyMoves() const { return (m_Gen88 & gen::kIsoNoCycleSafetyMoves) == 0; }
  // AXIS 56 (diameter axis) of the machine axis of a channel axis.
  bool IsDiameterAxis(int32_t axis) const;
  // Pass depth doubled for a diameter axis when GEN 88 asks for it.
  double PassDepth(int32_t axis, double depth) const;
  // In G91 the current X and Z added to the block's X values and Z values.
  void AddIncremental(std::initializer_list<double*> xs, std::initializer_list<double*> zs);
  // SMAX from word k and the reference diameter from word k+1: 4 with the word recorded when
  // SMAX is negative, or when it is set and no reference is given unless GEN 88 takes the
  // diameter from the target; else 0.
  int32_t ReadSpeedLimit(int32_t k, double* sMax, double* reference);

  // ---- Tool groups -----------------------------------------------------------------------------
  // The group whose T is word k (D, F, S follow), with D = 0 taken as T.
  ToolGroup ReadGroup(int32_t k) const;
  // The two phases of a roughing and finishing form from its pass depth at word k: the
  // roughing group at k - 4, the depth at k (above 0, or 0 too with `zeroDepth`), the finishing
  // group at k + 1 and the allowance at k + 5 (0 or more); 4 with the word recorded, else 0.
  int32_t ReadPhases(int32_t k, ToolGroup* rough, double* depth, ToolGroup* finish,
                     double* allowance, bool zeroDepth = false);
  double FeedOf(const ToolGroup& g) const { return g.F <= 0.0 ? m_Ch.GetProgrammedFeed() : g.F; }
  int32_t SpeedOf(const ToolGroup& g) const;
  // When neither group is usable: reports each failing member (rough T, D, finish T, D) and
  // answers 4; else 0.
  int32_t CheckGroups(const ToolGroup& rough, int32_t roughWord, const ToolGroup& finish,
                      int32_t finishWord);

  // ---- Auxiliary functions ---------------------------------------------------------------------
  // The cycle-start M function; false when refused (the channel is then aborted).
  bool RequestCycleStart();
  // Tool change to the group's tool when another is active (safety positioning first unless
  // GEN 88 says otherwise), then the group's corrector. False: the cycle ends.
  bool ChangeTool(const ToolGroup& g, int32_t next, double xs, double zs);
  // Speed (constant surface speed when sMax > 0), coolant and spindle by their digits.
  bool SpindleAndCoolant(int32_t speed, double sMax, double reference, int32_t coolantDigit,
                         int32_t spindleDigit);
  // Spindle speed with constant surface speed off, coolant and spindle.
  bool SpindleAndCoolant(int32_t speed, int32_t coolantDigit, int32_t spindleDigit) {
    return SpindleAndCoolant(speed, 0.0, 0.0, coolantDigit, spindleDigit);
  }
  // Coolant by its digit (1 code 8, 2 code 7), then the spindle (1 clockwise, 2 counter).
  bool CoolantAndSpindle(int32_t coolantDigit, int32_t spindleDigit);

  // ---- Phases: roughing, then finishing ---------------------------------------------------------
  // A phase retracts to the safety point first unless it finishes with the roughing tool.
  static bool PhaseRetracts(bool finishing, const ToolGroup& rough, const ToolGroup& finish) {
    return !finishing || !rough.Usable() || finish.T != rough.T;
  }
  // The phase's tool: the retract by `order` when `retract` (and GEN 88 allows it), then the
  // change to `tool`, naming the finishing tool as the next one while another tool works.
  // False: the cycle ends.
  bool TakePhaseTool(const ToolGroup& tool, const ToolGroup& finish, bool retract, double xs,
                     double zs, int32_t order);
  // A resumed run (the channel's resume flag) starts the phase at the resume level instead of
  // `*start`, clamped to `final` when finishing, and clears the flag; a roughing level past
  // `final` (in direction `dir`) answers true: the run goes on as finishing, the flag still set.
  // `diameter`: the level is a diameter, halved.
  bool ResumedPastRoughing(bool finishing, double final, double dir, double* start,
                           bool diameter = false);
  // Speed, coolant and spindle of the phase's tool, then rapid Z and X to the safety distance
  // before the phase's start (z, x), working towards (dz, dx).
  bool ToPhaseStart(const ToolGroup& tool, double sMax, double reference, int32_t coolantDigit,
                    int32_t spindleDigit, double z, double x, double dz, double dx);
  // Rapid X to x, Z to z, then X to Xs and Z to Zs: the way out of a finished cycle.
  bool LeaveTo(double x, double z, double xs, double zs);

  // ---- Moves -----------------------------------------------------------------------------------
  // Each move is followed by its wait and the cycle-start wait; false: the cycle ends (the
  // channel aborted where the wait says so).
  bool Rapid(int32_t axis, double target);
  bool Work(int32_t axis, double target, double feed, int32_t exact);
  // Z and X together to (z, x), then the waits of both with exact = 0.
  bool Work2(double z, double x, double feed, int32_t exact = 0);
  bool Wait(int32_t axis, int32_t exact);
  bool WaitStart() { return m_Ch.WaitCycleStart() == 0; }
  // Rapid to the safety point, X first (order 1) or Z first (order 2).
  bool RetractToSafety(double xs, double zs, int32_t order);
  // Approach to the safety point: X out first when the tool stands inside Xs.
  bool ApproachSafety(double xs, double zs);
  // Motion mode 3 around a pass when GEN 160's low bits are 0.
  void BeginPass();
  void EndPass();
  void SetRemaining(double v) { m_Ch.SetCycleScratchValue(v); }

  // ---- Path records ----------------------------------------------------------------------------
  // After validation: the in-cycle flags, and on the graphic channel the outline first. The
  // outline is drawn with a tool of drawnDiameter from its second point on (0.0: a thin line).
  void MarkCycleStart(std::initializer_list<OutlinePoint> outline, double drawnDiameter = 0.0);
  // The in-cycle flags of the current path record alone.
  void SetCycleFlags();
  // A milling cycle's tool axis, stopped by the end sequence too.
  void SetToolAxis(int32_t axis) { m_T = axis; }
  // The end sequence: plane axes stopped, path flags, remaining stock 0.0; result 0.
  int32_t End();

 private:
  void QueueOutline(std::initializer_list<OutlinePoint> outline, double drawnDiameter);

  cyc::CycleChannel& m_Ch;
  cyc::CycleMachine& m_Machine;
  const BlockWord* m_Words;
  int32_t m_Z = -1;
  int32_t m_X = -1;
  int32_t m_T = -1;
  int32_t m_Gen88 = 0;
  double m_Safety = 0.0;
  int32_t m_SavedMotionMode = -1;
};

// What every roughing and finishing cycle of a lathe holds: its frame on the call's channel, the
// safety point (Xs, Zs), the speed limit with its reference diameter, and the tool groups of
// its two phases.
class LatheCycle {
 protected:
  explicit LatheCycle(const cyc::CycleSteps& st) : m_F(st), m_Ch(st.Channel()) {}

  // The outcome of the block's checks: 0 goes on; -1 (the cycle-start machine function refused)
  // takes the end steps; any other is the refusal. False: `result` is the cycle's answer.
  bool Checked(int32_t validation, int32_t& result) {
    result = validation == -1 ? m_F.End() : validation;
    return validation == 0;
  }

  // The roughing and the finishing phase, each when its group is usable. phase(finishing): 0 go
  // on, -1 the cycle ends through its end steps, else a late fault's result (the end steps
  // taken). True: the retract follows; false: `result` is the cycle's answer.
  template <class Phase>
  bool RunUsablePhases(Phase phase, int32_t& result) {
    for (bool finishing : {false, true}) {
      if (!(finishing ? m_Finish : m_Rough).Usable()) continue;
      result = phase(finishing);
      if (result == -1) result = m_F.End();
      if (result != 0) return false;
    }
    return true;
  }

  // The roughing phase, then the finishing one (the finishing alone without a usable roughing
  // group). setUp(finishing): 0 go on, 1 resumed beyond the roughing (the finishing follows),
  // 2 the cycle ends, 3 no compensated corner (the cycle ends, then refuses the block);
  // pass(finishing) answers 0, 2 or 3 alike. A resume with nothing to finish ends the cycle,
  // or with `retractIfNothingToFinish` clears the resume flag and goes to the retract.
  // True: the retract follows; false: `result` is the cycle's answer.
  template <class SetUp, class Pass>
  bool RunPhases(SetUp setUp, Pass pass, bool retractIfNothingToFinish, int32_t& result) {
    bool finishing = !m_Rough.Usable();
    for (;;) {
      int32_t s = setUp(finishing);
      if (s == 1 && !m_Finish.Usable()) {
        if (!retractIfNothingToFinish) return EndPhases(2, result);
        m_Ch.ClearResumeFlag();
        return true;
      }
      if (s == 1) {
        finishing = true;
        continue;
      }
      if (s == 0) s = pass(finishing);
      if (s == 2 || s == 3) return EndPhases(s, result);
      if (finishing || !m_Finish.Usable()) return true;
      finishing = true;
    }
  }
  // The speed limit from word kSpeed, the phases from word kPhases (ReadPhases) with the pass
  // depth doubled by the X axis's own machine axis, then Xs and Zs from words 5 and 6.
  int32_t ReadSpeedAndPhases(int32_t kSpeed, int32_t kPhases, double* depth, double* allowance) {
    if (int32_t r = m_F.ReadSpeedLimit(kSpeed, &m_SMax, &m_Reference)) return r;
    if (int32_t r = m_F.ReadPhases(kPhases, &m_Rough, depth, &m_Finish, allowance)) return r;
    *depth = m_F.PassDepth(m_F.X(), *depth);
    m_Xs = m_F.Value(5);
    m_Zs = m_F.Value(6);
    return 0;
  }
  // The end steps; after them 3 refuses the block (no compensated corner).
  bool EndPhases(int32_t why, int32_t& result) {
    result = m_F.End();
    if (why == 3) result = m_F.Fail(0, 3);
    return false;
  }

  TurningFrame m_F;
  cyc::CycleChannel& m_Ch;
  double m_Xs = 0.0, m_Zs = 0.0, m_SMax = 0.0, m_Reference = 0.0;
  ToolGroup m_Rough, m_Finish;
};
