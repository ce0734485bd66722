// What the lathe cycles with a driven tool share (drilling, deep drilling, tapping, reaming,
// boring and levelling on the face, G28x, and on the side, G29x): the axis roles, the checks of
// the block, the hole's geometry, its outline on the graphic channel, the positioning before the
// hole and the end.
//
// Axis roles: the cross axis is plane axis 1, the drill axis plane axis 2, the spindle axis the
// plane's extra axis. The face cycles carry their X values on the cross axis and their Z values
// on the drill axis, the side cycles the reverse; `xAxis` and `zAxis` name the axes that carry
// the X and the Z values.
#pragma once

#include <cstdint>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/CyclePointHelpers.h"

class FrontLateralFrame : public cyc::CycleSteps {
 public:
  // `repeatNumber`: the active modal cycle that makes a call a repetition at the axes' position.
  // On the channel and machine of the call's steps.
  FrontLateralFrame(const cyc::CycleSteps& st, int32_t repeatNumber, bool lateral);

  // ---- Entry checks (0, or the cycle's result with the error parameter recorded) ----
  // Word count, letters ('*' an axis letter of the channel), sub-code digits 1 to `digits`
  // (1 fixed; spindle and coolant 1 to 3; the hole's M function 1 or 2), the three axes.
  int32_t CheckBlock(int32_t count, const char* letters, int32_t digits);
  // A machine function of the channel; a refusal aborts the channel (the cycle then ends).
  bool MFunction(int32_t code);
  // A driven-tool spindle selected (not on the graphic channel) and no tool axis of its own.
  int32_t CheckSpindleAndToolAxis();
  // The inclination turned to the plane axes' counting directions.
  void AdjustAngle(double* angle);
  // G91 adds the axes' positions to the cross start and the spindle angle; a repetition takes
  // them from where the axes stand.
  void TakeStart(double* crossStart, double* angle);
  // The parameter of the drill axis (`drillSide`) or of the cross axis programmed in diameter.
  bool InDiameter(bool drillSide) const;
  // D = 0 takes T; then T and D must be positive: 0, or 4 with T's index, then D's.
  int32_t CheckToolAndCorrector(int32_t kt);

  // ---- The words of a hole and the steps before its first move ----
  // The block (CheckBlock, four digits), the hole's machine function 4, the spindle and tool
  // axis, the hole's words (ReadHole) and a depth not 0: true to go on, else false with
  // `result` what the cycle answers.
  bool OpenHole(int32_t count, const char* letters, int32_t kAngle, int32_t& result);
  // Xi, Zi, Xs, Zs and L from words 1 to 5; Aa, the inclination and the dwell (seconds, kept
  // in whole milliseconds) from words kAngle to kAngle + 2.
  void ReadHole(int32_t kAngle);
  // The inclination below 90 degrees (4 with kIncl), then the dwell not negative (kDwell).
  int32_t CheckAngleAndDwell(int32_t kIncl, int32_t kDwell);
  // T from word kt and D from the next one, D = 0 taking T.
  void ReadToolAndCorrector(int32_t kt);
  // The inclination adjusted, the cross start and Aa taken for G91 and a repetition, then the
  // check of T and D (kt): 0 or the cycle's result.
  int32_t TakeHole(int32_t kt);
  // The approach distance, the path flags of a cycle under way and, with `outline`, the hole's
  // outline on the graphic channel.
  void StartPath(bool outline);

  // ---- The hole: start (xi, zi), signed depth, inclination incl ----
  CyclePoint ApproachPoint() const;
  // The point at signed distance u from the start along the hole's axis.
  CyclePoint PointAt(double u) const;
  CyclePoint EndPoint() const { return PointAt(depth); }
  double AxisAngle() const { return lateral ? incl + 90.0 : incl; }
  // Graphic channel: the hole's outline with the corrector D, then the active tool's corrector.
  void DrawOutline();

  // ---- The positioning before the hole ----
  // The drill axis to its safety value, then (not on a repetition) the cross axis.
  int32_t Retract();
  // A new tool: X to Xs and Z to Zs (unless GEN 88 bit 8), coolant off, tool change.
  int32_t ChangeToolHere();
  // X to Xs when it stands below; Z to Zs; X to Xs; the cross axis's moves left out on a
  // repetition, and the first one too when `firstOnlyOnce`.
  int32_t SafetyPositions(bool firstOnlyOnce);
  // Constant surface speed off, the speed, then coolant and spindle by their digits.
  int32_t SpeedCoolantSpindle(int32_t spindleDigit, int32_t coolantDigit);
  // Constant surface speed off and the speed alone.
  int32_t Speed(int32_t s);
  // The cross axis to its safety value (not on a repetition), the drill axis to its safety
  // value, the spindle axis to `angle` (not on a repetition).
  int32_t PositionOver(double angle);
  // The machine function of option digit c: 6 for 1, 5 for 2.
  bool HoleMFunction();
  // The cross axis, then the drill axis, to the approach point at rapid.
  int32_t Approach();
  // Retract, a new tool where it is needed, then the corrector D.
  int32_t ToTool();
  // F, S and the exit feed from words kf to kf + 2, each with its default.
  void TakeFeeds(int32_t kf);
  // The safety positions, the speed, the coolant, the spindle (not when `tapping`: the tap's
  // strokes start it), over the hole, the hole's machine function and the approach. Tapping
  // also leaves the first safety move out on every repetition.
  int32_t OverTheHole(bool tapping);
  // A working move of the Z and X axes together to `p`.
  int32_t Cut(double f, CyclePoint p);
  int32_t RapidCut(CyclePoint p);
  int32_t ToCrossSafety() { return Rapid(cross, lateral ? zs : xs); }
  int32_t ToDrillSafety() { return Rapid(drill, lateral ? xs : zs); }

  // Out of the hole to the approach point at the exit feed, the drill axis to its safety value,
  // then the end.
  int32_t LeaveAndFinish();
  // The end: the Z, X and spindle axes stopped, the path flags, display value 0.0; answers 0.
  int32_t Finish();
  int32_t AbortAndFinish();

  int32_t repeatNumber;
  bool lateral;
  bool repeat = false;
  int32_t cross = -1, drill = -1, spindle = -1, xAxis = -1, zAxis = -1;
  int32_t gen88 = 0;
  double xi = 0.0, zi = 0.0, xs = 0.0, zs = 0.0, depth = 0.0, aa = 0.0, incl = 0.0;
  int32_t dwellMs = 0, tool = 0, corrector = 0, speed = 0;
  double feed = 0.0, exitFeed = 0.0, approach = 0.0;
};
