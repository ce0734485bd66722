// The channel as a machining cycle drives it: the block's words and the cycle's records, the
// axes, feeds and modes, the tool, the moves and their waits, mirror, rotation and scale, the
// graphic channel's path records, variables and called programs. A cycle reaches its channel
// only through the CycleChannel its CycleSteps hands out (CycleSteps::Channel); the controller's
// side forwards each call to the ISO channel (EngineCycleChannel, app/), a test may hand
// CycleSteps a fake.
#pragma once

#include <cstdint>
#include <memory>

#include "iso/IsoTypes.h"
#include "iso/PathRecordQueue.h"
#include "iso/ProfileElementList.h"
#include "iso/channel/ChannelCycleRecords.h"

class IsoChannel;

namespace cyc {

class CycleChannel {
 public:
  virtual ~CycleChannel() = default;
  using PlanePoint = ChannelPlanePoint;

  // ---- The channel and its axes ----
  // The channel axis that really carries the letter, -1 when none does.
  virtual int32_t ChannelAxisOfLetter(uint8_t letter) const = 0;
  virtual int32_t GetAxisCount() const = 0;
  virtual int32_t GetAxisIndexOfLetter(uint8_t letter) const = 0;
  virtual uint8_t GetAxisLetter(int32_t axis) const = 0;
  virtual uint8_t GetCentreLetter(int32_t axis) const = 0;
  virtual int32_t GetKind() const = 0;
  virtual int32_t GetMachineAxis(int32_t axis) const = 0;
  virtual int32_t GetPlaneAxis1() const = 0;
  virtual int32_t GetPlaneAxis2() const = 0;
  // 16 to 19: the plane selected by G16 to G19.
  virtual int32_t GetPlaneCode() const = 0;
  virtual int32_t GetPlaneExtraAxis() const = 0;
  virtual double GetRotaryAxisDiameter(int32_t axis) const = 0;
  virtual int32_t GetSpindleAxis() const = 0;
  virtual int32_t GetSpindleOptions() const = 0;
  virtual int32_t GetSpindleSelect() const = 0;
  virtual int32_t GetTextAxis(int32_t k) const = 0;
  virtual int32_t GetToolAxis() const = 0;
  virtual int32_t GetToolAxisDirection() const = 0;
  virtual int32_t IsAxisLetter(uint8_t letter) const = 0;

  // ---- The block being run and the cycle's own records ----
  // The profile list offset into the compensated contour (G272); 1 done, 0 failed.
  virtual int32_t BuildCycleContour(int32_t axis1, int32_t axis2, int32_t code, double r) = 0;
  virtual void ClearResumeFlag() = 0;
  virtual void CountOperation(CycleOperation op) = 0;
  // The modal cycle in force, 80 when none.
  virtual int32_t GetActiveCycle() const = 0;
  virtual BlockWord* GetBlockWords() = 0;
  // The contour built from the profile a contour cycle collected.
  virtual ProfileElementList& GetContourList() = 0;
  virtual const char* GetFontName() const = 0;
  // The hole patterns' call-in-progress flags (k = 0 to 3 for G169 to G172) and records.
  virtual int32_t GetPatternCallFlag(int32_t k) const = 0;
  virtual HolePatternRecord& GetPatternRecord(int32_t k) = 0;
  virtual ProfileContourRecord& GetProfileContourRecord() = 0;
  // The elements a profile program's moves left for G164 and G272.
  virtual const ProfileElementList& GetProfileElements() const = 0;
  virtual ProfileElementList& GetProfileElements() = 0;
  virtual ResumeRequest GetResumeRequest() const = 0;
  virtual const char* GetTextOperand() const = 0;
  virtual double GetTextScale(int32_t k) const = 0;
  virtual int32_t IsProfileContourActive() const = 0;
  // A reaming cycle of the lathe family hands its modal repetition to the drilling cycle.
  virtual void SetActiveCycle(int32_t n) = 0;
  // The parameter word a cycle found faulty (0: the word count, a sub-code or a missing axis).
  virtual void SetCycleErrorParameter(int32_t k) = 0;
  // The value shown as "SV": work left while a cycle runs, 0.0 when it ends.
  virtual void SetCycleScratchValue(double v) = 0;
  virtual void SetPatternCallFlag(int32_t k, int32_t on) = 0;
  virtual void SetProfileContourActive(int32_t on) = 0;

  // ---- Positions ----
  virtual double GetAxisPosition(int32_t axis) = 0;
  virtual double GetTargetPosition(int32_t axis) = 0;
  virtual double MachineToProgramPosition(int32_t axis, double value) = 0;
  virtual double MachineToProgramPosition(int32_t axis, double value, double diameter) = 0;
  virtual double ProgramToMachinePosition(int32_t axis, double value) = 0;

  // ---- Feeds, ramps and the spindle ----
  virtual void AddSimulatedTime(double length, double pitch, double speed) = 0;
  // Rigid tapping: the tapping set of two machine axes in (1), or 0 when an axis is missing.
  virtual int32_t ApplyTappingAxisParams(int32_t channel, int32_t firstAxis,
                                         int32_t secondAxis) = 0;
  virtual int32_t CoolantOff() = 0;
  virtual int32_t CoolantOn(int32_t code) = 0;
  virtual int32_t GetFeedPerRevolution() const = 0;
  virtual double GetProgrammedFeed() const = 0;
  virtual int32_t GetProgrammedSpindleSpeed() const = 0;
  virtual double GetRapidFeed() const = 0;
  virtual int32_t GetRapidRamp() const = 0;
  // The coolant code (8, 7 or 0) and spindle direction (1, -1 or 0) the program left on.
  virtual int32_t GetRecordedCoolant() const = 0;
  virtual int32_t GetRecordedSpindleDirection() const = 0;
  virtual int32_t GetWorkRamp() const = 0;
  virtual void RecordCommandedFeed(double feed) = 0;
  virtual void RestoreSpindleAxisParams(int32_t channel) = 0;
  virtual void SetConstantSurfaceSpeed(double vc, int32_t axis, double a, double b, int32_t on) = 0;
  // The feed shown for the move in progress when the axes give no segment feed: a cycle whose move
  // mixes a rotary axis sets the feed of the linear axes.
  virtual void SetCurrentFeed(double f) = 0;
  virtual void SetFeedPerRevolution(int32_t on) = 0;
  virtual void SetLastMoveFeed(double feed) = 0;
  virtual void SetProgrammedFeed(double feed) = 0;
  virtual void SetSpindleSpeed(int32_t s) = 0;
  virtual int32_t SpindleStart(int32_t direction) = 0;
  virtual int32_t SpindleStop() = 0;
  virtual int32_t WaitSpindleAtSpeed(double feed) = 0;

  // ---- Modes ----
  // How far a wait with flag 0 waits (0 to 3); a cycle sets 3 around a closed contour.
  virtual int32_t GetMotionMode() const = 0;
  // 1 after G91, 0 after G90.
  virtual int32_t IsIncrementalMode() const = 0;
  virtual void SetIncrementalMode(int32_t on) = 0;
  virtual void SetMotionMode(int32_t mode) = 0;

  // ---- Tools and correctors ----
  virtual int32_t CheckToolUsable(int32_t* tool) = 0;
  virtual int32_t GetActiveTool() const = 0;
  virtual int32_t GetCorrector() const = 0;
  virtual double GetCurrentToolWidth() const = 0;
  virtual int32_t GetMaxToolNumber() const = 0;
  virtual double GetRadiusCompensation(int32_t axis) const = 0;
  virtual int32_t RadiusCompArcCorner(int32_t mode, int32_t code, double r, ChannelPlanePoint l0,
                                      ChannelPlanePoint l1, ChannelPlanePoint p0,
                                      ChannelPlanePoint p1, ChannelPlanePoint c, double direction,
                                      double& outX, double& outY) const = 0;
  virtual int32_t RadiusCompLineCorner(int32_t code, double r, ChannelPlanePoint a0,
                                       ChannelPlanePoint a1, ChannelPlanePoint b0,
                                       ChannelPlanePoint b1, double& outX, double& outY) const = 0;
  virtual void SelectCorrector(int32_t d) = 0;
  virtual void SelectTool(int32_t tool, int32_t flag) = 0;
  // The current corrector's entry of the radius table (G163 runs each cut at its radius).
  virtual void SetCurrentCorrectorRadius(double r) = 0;

  // ---- Mirror, rotation, scale and origins ----
  virtual void AdjustAngleToAxisDirections(int32_t* flagA, int32_t* flagB, double* angle) = 0;
  virtual void ApplyAxisScale(int32_t axis, double* v) const = 0;
  virtual void ApplyMirror(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3, double* v3,
                           int32_t a4, double* v4, int32_t a5, double* v5, int32_t* sense) = 0;
  virtual void ApplyRotation(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3, double* v3,
                             int32_t a4, double* v4, int32_t a5, double* v5) = 0;
  virtual int32_t GetActiveOrigin() const = 0;
  virtual int32_t GetMirrorMode() const = 0;
  virtual double GetOriginRotation(int32_t origin) const = 0;
  virtual double GetRotationAngle() const = 0;
  virtual int32_t GetRotationMode() const = 0;
  // The channel's origin rotation file: 1 when it gave the active origin's angle, 0 when it is
  // missing or damaged (the channel has named a damaged one), so no angle is taken from it.
  virtual int32_t LoadOriginRotations() = 0;
  // `mode` is what switched the state on: 77/177 (mirror), 78/178 (rotation), 1 for others.
  virtual void SetMirror(int32_t axisA, int32_t axisB, double positionA, double positionB,
                         int32_t reverseA, int32_t reverseB, int32_t mode = 1) = 0;
  // Back on as a mode read before it was switched off (0 leaves it off).
  virtual void SetMirrorMode(int32_t mode) = 0;
  // Switched off, the other fields kept.
  virtual void SetMirrorOff() = 0;
  virtual void SetRotation(int32_t axisA, int32_t axisB, double offsetA, double offsetB,
                           double angle, double centreA, double centreB, int32_t mode = 1) = 0;
  virtual void SetRotationMode(int32_t mode) = 0;
  virtual void SetRotationOff() = 0;

  // ---- Moves and waits ----
  virtual void Abort() = 0;
  virtual int32_t Dwell(int32_t ms) = 0;
  virtual int32_t IsAbortRequested() const = 0;
  virtual void MoveArc(int32_t a1, int32_t a2, double feed, double ramp, double end1, double end2,
                       double c1, double c2, int32_t direction, int32_t third, double thirdEnd) = 0;
  virtual void MoveAxes2(int32_t a1, int32_t a2, double feed, double ramp, double t1,
                         double t2) = 0;
  virtual void MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double ramp, double t1,
                         double t2, double t3) = 0;
  virtual void MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed, double ramp,
                         double t1, double t2, double t3, double t4) = 0;
  virtual void MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, double feed,
                         double ramp, double t1, double t2, double t3, double t4, double t5) = 0;
  virtual void MoveAxis(int32_t axis, double feed, double ramp, double ramp2, double target) = 0;
  // Feed move in passes that break the chip by GEN 109 after each pass. 1 done, 0 abandoned.
  virtual int32_t MoveAxisInPasses(double feed, double from, double target, int32_t axis,
                                   double step, double dir) = 0;
  // Stepped feed move with retractions; dwells in seconds. 1 done, 0 abandoned.
  virtual int32_t MoveAxisSteps(int32_t axis, double from, double to, double feed, double step,
                                double retract, double approach, double factor, double minStep,
                                double finalDwell, int32_t returnFlag, double returnPosition,
                                double rapidFeed, double stepDwell) = 0;
  virtual void ServiceStep() = 0;
  virtual void StopAxis(int32_t axis) = 0;
  virtual int32_t WaitAxisMotionEnd(int32_t axis, int32_t flag) = 0;
  virtual int32_t WaitCycleStart() = 0;

  // ---- Path records of the graphic channel ----
  virtual void AddDrillingMark() = 0;
  // A record of the cycle's own into the graphic channel's queue; 0 when the pool is exhausted.
  virtual int32_t AddPathRecord(const PathRecord& r) = 0;
  virtual PathRecord* GetPathRecord() = 0;

  // ---- Variables, programs and calls ----
  virtual int32_t CompileProgram(int32_t slot, int32_t mode, int32_t kind) = 0;
  virtual int32_t FindBlockOfLine(int32_t slot, int32_t line) = 0;
  virtual int32_t FindLineByNumber(int32_t slot, int32_t number) = 0;
  // folder\name, else the first file of `folder` named `name`, a blank and more: 1 with its
  // path in `out`.
  virtual int32_t FindProgramFile(char* out, const char* folder, const char* name) const = 0;
  virtual int32_t GetCallDepth() const = 0;
  virtual void GetExecutionPosition(ExecutionPosition* out) = 0;
  virtual char* GetFolderOfPath(char* out, const char* path) const = 0;
  virtual const char* GetProgramName(int32_t slot) const = 0;
  virtual double GetVariable(int32_t n) const = 0;
  virtual int32_t IsCalledProgramActive() = 0;
  virtual int32_t IsExecutionActive() const = 0;
  virtual int32_t IsInMacroCall() const = 0;
  virtual int32_t LoadProgramFile(int32_t slot, const char* path) = 0;
  // Call stack: 1 pushed (advance 1 resumes at the next block), 0 full.
  virtual int32_t PushCallFrame(const ExecutionPosition& target, int32_t advance) = 0;
  virtual int32_t PushValue(int32_t value) = 0;
  // The block that runs next (a cycle's jump to a labelled line).
  virtual void SetNextBlock(int32_t block) = 0;

  // ---- What the cycle hands back to the controller ----
  // The cycle of the table numbered `number` run on this channel; 4 when the table has none.
  virtual int32_t RunTableCycle(int32_t number) = 0;
  // Digit k (from 1) of the fraction of `value` (a G word's sub-code).
  virtual int32_t GetFractionDigit(double value, int32_t k) const = 0;
  // The pocket engine's sweeps run on this channel: its progress window shows them.
  virtual void ShowPocketProgressHere() = 0;
};

// The CycleChannel of an ISO channel, as the controller's side makes it: installed at start-up
// with the cycles (InstallMachiningCycles, app/MachiningCycles.h).
using CycleChannelMaker = std::unique_ptr<CycleChannel> (*)(IsoChannel& ch);
void InstallCycleChannelMaker(CycleChannelMaker make);
std::unique_ptr<CycleChannel> MakeCycleChannel(IsoChannel& ch);

}  // namespace cyc
