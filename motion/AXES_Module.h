// The axes object: the one module through which the rest of the controller moves, reads, stops
// and configures the up to 8 machine axes. It owns four channel motion objects (channel mode)
// and the direct axis controller (direct mode), chooses one of them at start-up, routes every
// machine axis to a channel and a slot in it, and runs the chosen engine on every real-time tick.
//
// Contexts: Cycle runs on the real-time tick; everything else on the caller's thread. Positions
// leaving and entering the module are programmed coordinates: machine coordinate plus the axis's
// preset offset.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "core/CncTypes.h"
#include "motion/AxesCycleInput.h"
#include "motion/DirectAxisController.h"
#include "motion/channel/MotionChannel.h"

constexpr int32_t AXES_CHANNELS = 4;
static_assert(AXES_CHANNELS == kAxesInputChannels);

// What the layers above the axes decide about a move before it reaches them (iso/ decides:
// IsoModule::PrepareAxesMove): the ISO channel that owns the first axis, the feed limit of an
// open guard, and the owner's pre-move check (its M16 macro), which the axes object runs after its
// own refusals with the feed in force; a non-zero answer vetoes the move.
struct AxesMoveGate {
  int32_t owner = 0;
  double guardFeedLimit = 0.0;  // 0: the guard does not limit the feed
  int32_t (*preMove)(void* context, int32_t owner, const int32_t axes[5], double feed) = nullptr;
  void* context = nullptr;
};

// One move, from the channel's executor to the engine that plays it (kind 1 line of n axes,
// 2 arc): machine axes, programmed targets, feed per minute, ramp times in ms, the block's
// source line and interpolation word (they tag the channel's segments), and the decisions above.
// Tests install an observer to record the requests; the controller runs without one.
struct AxesMoveRequest {
  int32_t kind = 1;
  int32_t n = 0;
  int32_t axes[5] = {-1, -1, -1, -1, -1};
  double targets[5] = {};
  double feed = 0.0;
  double accRamp = 0.0;
  double decRamp = 0.0;
  double centre[2] = {};
  int32_t clockwise = 0;
  int32_t third = -1;
  double thirdTarget = 0.0;
  int32_t block = 0;
  int32_t interp = 0;
  AxesMoveGate gate;
  // Filled when a line's target met a software limit, the limit as a machine position; may be
  // null.
  LimitCut* cut = nullptr;

  // A line of n axes (n = 1 a single axis) and an arc in the plane of a1/a2, with an optional
  // third axis moving along; the gate stays empty.
  static AxesMoveRequest Line(int32_t n, const int32_t axes[], const double targets[], double feed,
                              double accRamp, int32_t block, int32_t interp) {
    AxesMoveRequest r;
    r.n = n;
    for (int32_t i = 0; i < n && i < 5; ++i) {
      r.axes[i] = axes[i];
      r.targets[i] = targets[i];
    }
    r.feed = feed;
    r.accRamp = accRamp;
    r.block = block;
    r.interp = interp;
    return r;
  }
  static AxesMoveRequest Arc(int32_t a1, int32_t a2, double end1, double end2, double c1,
                             double c2, int32_t clockwise, int32_t third, double thirdTarget,
                             double feed, double accRamp, int32_t block, int32_t interp) {
    const int32_t axes[] = {a1, a2};
    const double ends[] = {end1, end2};
    AxesMoveRequest r = Line(2, axes, ends, feed, accRamp, block, interp);
    r.kind = 2;
    r.centre[0] = c1;
    r.centre[1] = c2;
    r.clockwise = clockwise;
    r.third = third;
    r.thirdTarget = thirdTarget;
    return r;
  }
};
using AxesMovePreparer = void (*)(AxesMoveRequest& request);
using AxesMoveObserver = void (*)(void* context, const AxesMoveRequest& request);

class AXES_Module {
 public:
  AXES_Module();
  virtual ~AXES_Module();
  AXES_Module(const AXES_Module&) = delete;
  AXES_Module& operator=(const AXES_Module&) = delete;

  // ---- Module and real-time step -------------------------------------------------------------
  int32_t Init_Module(int32_t mode, double cycleMs);
  void Stop();
  int32_t IsChannelMode() const { return m_ChannelMode; }
  void SetRoutingLock() { m_RoutingLocked = 1; }
  int32_t IsRoutingLocked() const { return m_RoutingLocked; }
  void Cycle(const AxesInputRecord* input, AxesOutputRecord* output);
  int32_t GetCycleCount() const { return m_CycleCount.load(); }

  // ---- Module-wide and per-axis status -------------------------------------------------------
  void SetEmergency(int32_t on);
  int32_t IsEmergency();
  int32_t IsAnyAxisOnLimit();
  void EnableSoftLimits(int32_t on);
  int32_t AreSoftLimitsEnabled();
  int32_t IsAxisFault(int32_t axis);
  // The axis's fault is a set-point step too large for its drive's count word.
  int32_t IsAxisStepFault(int32_t axis);
  void SetAxisFault(int32_t axis);
  void ResetAxisFault(int32_t axis);
  int32_t IsAxisAtPositiveLimit(int32_t axis);
  int32_t IsAxisAtNegativeLimit(int32_t axis);

  // ---- Axis settings by id -------------------------------------------------------------------
  void SetAxisParam(int32_t axis, int32_t id, double value);
  double GetAxisParam(int32_t axis, int32_t id);

  // ---- Compensation tables (channel mode) ---------------------------------------------------
  void LoadAxePerr(int32_t axis);
  void LoadAxeMap(int32_t axis);
  void LoadAxeTcmp(int32_t axis);
  int32_t GetPitchErrorCount(int32_t axis);
  double GetPitchErrorCorrection(int32_t axis);
  double GetMapCorrection(int32_t axis);
  double GetCorrectionTermC(int32_t axis);
  double GetCorrectionTermD(int32_t axis);
  double GetFlaggedCorrectionTermC(int32_t axis);
  // The four table terms as the getters above give them (each negated), added in that order:
  // neither the backlash nor the slave offset that GetAxisCompensationSum also holds. 0.0
  // outside channel mode.
  double GetCorrectionTotal(int32_t axis) {
    return GetPitchErrorCorrection(axis) + GetCorrectionTermC(axis) + GetCorrectionTermD(axis) +
           GetMapCorrection(axis);
  }

  // ---- Positions -----------------------------------------------------------------------------
  double GetPresetOffset(int32_t axis);
  void ClearPresetOffset(int32_t axis);
  void PresetAxisPosition(int32_t axis, double value);
  double GetAxisPosition(int32_t axis);
  double GetAxisSetPosition(int32_t axis);
  double GetAxisCommandPosition(int32_t axis);
  double GetAxisTargetPosition(int32_t axis);
  double GetAxisEndPosition(int32_t axis);
  double GetAxisActualMachinePosition(int32_t axis);
  double GetAxisActualPosition(int32_t axis);
  double GetFollowingError(int32_t axis);
  double GetAxisCompensationSum(int32_t axis);
  void SetAxisActualPosition(int32_t axis, double position);
  double DriveCountsToPosition(int32_t axis, double counts);
  int32_t PositionToDriveCounts(int32_t axis, double position);
  double AddFrameOffset(int32_t axis, double value);
  double SubFrameOffset(int32_t axis, double value);

  // ---- Moves, stops and motion state ---------------------------------------------------------
  void SetMoveObserver(AxesMoveObserver fn, void* context) {
    m_MoveObserver = fn;
    m_MoveObserverContext = context;
  }
  // The layer above that fills a request's gate for the entries below (installed by the CNC
  // object); without one a move has owner 0, no guard limit and no pre-move check.
  void SetMovePreparer(AxesMovePreparer fn) { m_MovePreparer = fn; }
  // The one move entry: a request whose gate its caller has filled.
  int32_t Move(const AxesMoveRequest& r);
  // Thin entries by argument list; each fills the gate through the preparer.
  int32_t MoveAxis(int32_t axis, double feed, double accRamp, double decRamp, double target,
                   int32_t block, int32_t interp, LimitCut* cut = nullptr);
  int32_t MoveAxisInChannel(int32_t axis, double feed, double accRamp, double decRamp,
                            double target, int32_t block, int32_t interp);
  int32_t StartAxisMove(int32_t owner, int32_t axis, double feed, double accRamp, double decRamp,
                        double target, int32_t block, int32_t interp);
  int32_t MoveAxes2(int32_t a1, int32_t a2, double feed, double accRamp, double t1, double t2,
                    int32_t block, int32_t interp);
  int32_t MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double accRamp, double t1,
                    double t2, double t3, int32_t block, int32_t interp);
  int32_t MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed, double accRamp,
                    double t1, double t2, double t3, double t4, int32_t block, int32_t interp);
  int32_t MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, double feed,
                    double accRamp, double t1, double t2, double t3, double t4, double t5,
                    int32_t block, int32_t interp);
  // The circular move (MoveAxesN is its entry by argument list).
  int32_t MoveArc(const AxesMoveRequest& r);
  int32_t MoveAxesN(int32_t a1, int32_t a2, double feed, double accRamp, double end1, double end2,
                    double c1, double c2, int32_t clockwise, int32_t third, double thirdTarget,
                    int32_t block, int32_t interp);
  // The decisions of the preparer for one axis and one feed.
  int32_t FindAxisOwnerChannel(int32_t axis);
  double LimitFeedForOpenGuard(double feed);
  void StopAxis(int32_t axis);
  void StopAxisNoWait(int32_t axis);
  int32_t ResetAxis(int32_t axis);
  int32_t IsAxisMoving(int32_t axis);
  int32_t IsAxisMovingInQueue(int32_t axis);
  int32_t IsQueueNearlyFull(int32_t axis);
  int32_t GetQueuedSegmentCount(int32_t axis);
  void SaveChannelState(int32_t axis);
  void RestoreChannelState(int32_t axis);
  int32_t GetAxisMoveDirection(int32_t axis);
  double GetAxisFeed(int32_t axis);
  double GetPathSpeed(int32_t axis);
  double GetPathSegmentValue(int32_t axis);
  double GetSegmentFeed(int32_t axis);
  int32_t GetSegmentInterpolationType(int32_t axis);
  int32_t GetCurrentBlockNumber(int32_t axis);
  // The block number of the segment whose motion an emergency or a travel limit cut on the
  // axis's channel, kept until cleared; -1 when none (or in direct mode).
  int32_t GetCutBlockNumber(int32_t axis);
  void ClearCutBlockNumber(int32_t axis);
  int32_t IsAxisOutOfPosition(int32_t axis);
  int32_t IsAxisCoupled(int32_t axis);

  // ---- Couplings, handwheel and special moves -------------------------------------------------
  int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num, double den);
  void StopAxisCoupling(int32_t slot, int32_t axis);
  double GetHandwheelDisplacement(int32_t axis);
  int32_t IsHandwheelEnabled(int32_t axis);
  int32_t StartTurningThreadMove(int32_t master, int32_t first, int32_t infeed, double turn,
                                 int32_t direction, double masterStart, double threadValue,
                                 double firstFinal, double firstEnd, double infeedTarget,
                                 double firstNum, double firstDen, double infeedNum,
                                 double infeedDen, double firstRunNum, double firstRunDen,
                                 double infeedRunNum, double infeedRunDen);
  void StopTurningThreadMove(int32_t axis);
  int32_t IsTurningThreadMoveActive(int32_t axis);
  double GetThreadMasterOffset(int32_t axis);
  void SetThreadMasterOffset(int32_t axis, double value);
  void SetThreadSlaveOffset(int32_t axis, double value);
  int32_t StartLevellingMove(int32_t rotary, int32_t levelled, double first, double angle,
                             double start, double lever);
  void StopLevellingMove(int32_t axis);
  int32_t IsLevellingMoveActive(int32_t axis);
  int32_t StartThreadMillingMove(int32_t a1, int32_t a2, int32_t axial, double c1, double c2,
                                 double startRadius, double radiusNum, double radiusDen,
                                 double pitch);
  void StopThreadMillingMove(int32_t axis);
  int32_t IsThreadMillingMoveActive(int32_t axis);
  int32_t StartTimedTwoAxisMove(int32_t leading, int32_t following, double travel, double q0,
                                double q1, double f1, double f2);
  void StopTimedTwoAxisMove(int32_t axis);
  int32_t IsTimedTwoAxisMoveActive(int32_t axis);
  void SetupAxisPairMove(int32_t a1, int32_t a2, int32_t kind, double radius, double& a,
                         double& b);

  // ---- Program (planner) mode ----------------------------------------------------------------
  void LoadPresetOffsetsToChannels();
  int32_t EnterProgramMode(int32_t axis, int32_t axisCount, double feedRamp, double rapidRamp,
                           int32_t lookAhead);
  int32_t LeaveProgramMode(int32_t axis);
  void SuspendProgramMode(int32_t axis);
  void ResumeProgramMode(int32_t axis);
  int32_t IsProgramMode(int32_t axis);
  int32_t IsProgramModeSuspended(int32_t axis);
  int32_t PollPlanner(int32_t axis);
  int32_t FlushPlanner(int32_t axis);
  void HoldPlanner(int32_t axis);
  void ReleasePlanner(int32_t axis);

  // ---- Frames and kinematics -----------------------------------------------------------------
  void SetFrameAxes(int32_t x, int32_t y, int32_t z);
  int32_t SetFrameOrigin(int32_t axis, double x, double y, double z);
  int32_t ApplyFrame(int32_t axis);
  void ResetFrame(int32_t axis);
  void ClearFrame(int32_t axis);
  void ClearAllFrames();
  void ClearFrameList(int32_t axis, int32_t list);
  int32_t AddFrameTransform(int32_t axis, int32_t list, double tx, double ty, double tz,
                            double rx, double ry, double rz);
  int32_t IsFrameActive(int32_t axis);
  void GetFrameToolVector(double out[3], int32_t axis);
  int32_t LoadKinematicsTable(int32_t table, const char* path, int32_t axis);
  int32_t GetKinematicsState(int32_t table, int32_t axis);
  int32_t PrepareKinematics(int32_t table, int32_t axis);
  int32_t UnprepareKinematics(int32_t table, int32_t axis);
  int32_t ActivateKinematics(int32_t table, int32_t axis);
  int32_t DeactivateKinematics(int32_t table, int32_t axis);
  void DeactivateChannelKinematics(int32_t axis);
  void DeactivateAllKinematics();
  void FrameToMachine(double out[3], int32_t axis, double x, double y, double z);
  void MachineToFrame(double out[3], int32_t axis, double x, double y, double z);
  int32_t ReadFrameFile(int32_t axis, int32_t list, const char* path);
  int32_t WriteFrameFile(int32_t axis, int32_t list, const char* path);
  void SetKinematicAxes(int32_t x, int32_t y, int32_t z, int32_t a, int32_t b, int32_t c,
                        double va, double vb, double vc);
  int32_t GetKinematicsOriginNumber(int32_t table, int32_t axis);
  int32_t GetKinematicsType(int32_t table, int32_t axis);
  int32_t IsDynamicTcpAutoAllowed(int32_t table, int32_t axis);
  int32_t IsDynamicTcpManAllowed(int32_t table, int32_t axis);
  void SetKinematicsVectorA(int32_t table, int32_t axis, double x, double y, double z);
  void SetKinematicsVectorB(int32_t table, int32_t axis, double x, double y, double z);
  void SetKinematicsVectorC(int32_t table, int32_t axis, double x, double y, double z);
  void SetKinematicsTool(int32_t table, int32_t axis, int32_t toolAxis, double length,
                         char letter);
  int32_t SetKinematicsMove(int32_t table, int32_t axis, double a, double b, double c, double x,
                            double y, double z, double ox, double oy, double oz);
  int32_t ActivateKinematicsWithPoint(int32_t table, int32_t axis, double x, double y, double z,
                                      double px, double py, double pz);
  int32_t ActivateKinematicsWithVector(int32_t table, int32_t axis, double x, double y,
                                       double z);
  void GetKinematicsPoint(int32_t table, int32_t axis, double& x, double& y, double& z);
  void UpdateKinematics(int32_t table, int32_t axis);
  int32_t KinematicsUsesRotaryAxis(int32_t table, int32_t axis, char letter);
  double GetKinematicsRotaryValue(int32_t table, int32_t axis, char letter);
  void GetKinematicsOffsets(int32_t table, int32_t axis, double out[3]);

  // ---- Engines, for the tests and the diagnostics --------------------------------------------
  MotionChannel& Channel(int32_t c) { return m_Channels[c]; }
  DirectAxisController& Direct() { return m_Direct; }
  int32_t GetAxisChannel(int32_t axis) const { return IsAxis(axis) ? m_AxisChannel[axis] : 0; }
  int32_t GetAxisSlot(int32_t axis) const { return IsAxis(axis) ? m_AxisSlot[axis] : 0; }

 private:
  static bool IsAxis(int32_t a) { return a >= 0 && a < 8; }
  bool ChannelAxis(int32_t axis) const;
  void ToMachine(double& x, double& y, double& z) const;
  void ToProgrammed(double& x, double& y, double& z) const;
  void ConvertInChannel(double out[3], int32_t axis, double x, double y, double z,
                        FramePoint (MotionChannel::*convert)(double, double, double) const);
  MotionChannel& ChannelOf(int32_t axis) { return m_Channels[m_AxisChannel[axis]]; }
  int32_t SlotOf(int32_t axis) const { return m_AxisSlot[axis]; }
  // The axis's question put to its channel (by the axis's slot there) or to the direct
  // controller, as the mode is; an axis out of range answers none.
  template <auto OnChannel, auto OnDirect, class Result, class... Args>
  Result ByMode(int32_t axis, Result none, Args... args) {
    if (!IsAxis(axis)) return none;
    return m_ChannelMode ? (ChannelOf(axis).*OnChannel)(SlotOf(axis), args...)
                         : (m_Direct.*OnDirect)(axis, args...);
  }
  // Told to the direct controller, or to every channel, as the mode is.
  template <auto OnChannel, auto OnDirect>
  void TellEveryEngine(int32_t value) {
    if (!m_ChannelMode) {
      (m_Direct.*OnDirect)(value);
      return;
    }
    for (MotionChannel& c : m_Channels) (c.*OnChannel)(value);
  }
  // Asked of the direct controller, or of the channels: 1 when one of them says so.
  template <auto OnChannel, auto OnDirect>
  int32_t AnyEngine() const {
    if (!m_ChannelMode) return (m_Direct.*OnDirect)() ? 1 : 0;
    for (const MotionChannel& c : m_Channels)
      if ((c.*OnChannel)()) return 1;
    return 0;
  }
  // The special move of the axis's channel, or of the direct controller, stopped.
  template <auto OnChannel, auto OnDirect>
  void StopByMode(int32_t axis) {
    if (!IsAxis(axis)) return;
    if (m_ChannelMode)
      (ChannelOf(axis).*OnChannel)();
    else
      (m_Direct.*OnDirect)();
  }
  void BuildChannelInputs(const AxesInputRecord& in);
  static void CopyCycleInput(const AxesInputRecord& in, AxesCycleInput& d);
  bool SetRoutingParam(int32_t axis, int32_t id, double value);
  void SetChannelParam(int32_t axis, int32_t id, double value);
  double GetChannelParam(int32_t axis, int32_t id);
  void SetDirectParam(int32_t axis, int32_t id, double value);
  double GetDirectParam(int32_t axis, int32_t id);
  int32_t ZoneReferenceAxis(int32_t axis, int32_t id);
  int32_t CheckMultiMove(int32_t n, const int32_t axes[], const double* targets);
  int32_t IsAnyAxisOnHardLimit();
  AxesMoveRequest Prepared(AxesMoveRequest r) const;
  static double LimitFeed(const AxesMoveGate& g, double feed);
  // The pre-move macro of the owner channel over the move's axes (unused places -1).
  static int32_t RunPreMoveMacro(const AxesMoveGate& g, std::initializer_list<int32_t> axes,
                                 double feed);
  static int32_t RunPreMoveMacro(const AxesMoveGate& g, const int32_t axes[5], double feed);
  int32_t StartAxisMove(const AxesMoveRequest& r);
  int32_t TellLimitCut(const AxesMoveRequest& r, int32_t result) const;
  void NoteDirectLimitCut(const AxesMoveRequest& r);
  int32_t MoveLine(const AxesMoveRequest& r);
  // Direct-mode halves of the moves, after the module's own refusals.
  int32_t StartDirectAxisMove(const AxesMoveRequest& r, double feed);
  int32_t MoveDirectLine(const AxesMoveRequest& r, double feed);
  int32_t MoveDirectArc(const AxesMoveRequest& r, double feed);
  bool SpecialMoveRefused();
  bool SameChannel(std::initializer_list<int32_t> axes) const;

  double m_CycleMs = 4.0;
  AxesMovePreparer m_MovePreparer = nullptr;
  AxesMoveObserver m_MoveObserver = nullptr;
  void* m_MoveObserverContext = nullptr;
  void ObserveMove(const AxesMoveRequest& r) {
    if (m_MoveObserver) m_MoveObserver(m_MoveObserverContext, r);
  }
  DirectAxisController m_Direct;
  MotionChannel m_Channels[AXES_CHANNELS];
  AxesCycleInput m_ChannelInput[AXES_CHANNELS];
  AxesOutputRecord m_ChannelOutput[AXES_CHANNELS];
  AxesCycleInput m_DirectInput;
  std::atomic<double> m_PresetOffset[8] = {};  // set by homing, read by the PLC cycle and the screens
  int32_t m_AxisChannel[8] = {};
  int32_t m_AxisSlot[8] = {};
  int32_t m_FeedbackAxis[8] = {};
  int32_t m_RoutingWord4[8] = {};
  int32_t m_FrameAxes[6] = {0, 1, 2, 3, 4, 5};
  int32_t m_ChannelMode = 0;
  SharedWord<int32_t> m_CycleCount;
  int32_t m_RoutingLocked = 0;
};

