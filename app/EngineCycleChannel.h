// The controller's own CycleChannel: each call forwards to the ISO channel it was made on.
#pragma once

#include <memory>

#include "cycles/common/CycleChannel.h"

// The class below holds no more than a reference to the channel, so this declaration is enough;
// the source file includes the full type, which it needs for the calls.
class IsoChannel;

// Lets cycles be written against cyc::CycleChannel without including the ISO channel. Every
// forwarding method is marked override, so when a signature changes in the base the build stops
// here and the adapter cannot drift away unnoticed. A new call for the cycles needs a declaration
// in the base, one here and a body in the source file.
class EngineCycleChannel : public cyc::CycleChannel {
 public:
  // Stores the reference and does nothing else, so making an adapter does not touch the channel.
  // Being explicit, it keeps an IsoChannel from turning into an adapter by an unnoticed
  // conversion.
  explicit EngineCycleChannel(IsoChannel& ch) : m_Ch(ch) {}
  // The maker the cycles install (cyc::InstallCycleChannelMaker).
  static std::unique_ptr<cyc::CycleChannel> Make(IsoChannel& ch);

  int32_t ChannelAxisOfLetter(uint8_t letter) const override;
  int32_t GetAxisCount() const override;
  int32_t GetAxisIndexOfLetter(uint8_t letter) const override;
  uint8_t GetAxisLetter(int32_t axis) const override;
  uint8_t GetCentreLetter(int32_t axis) const override;
  int32_t GetKind() const override;
  int32_t GetMachineAxis(int32_t axis) const override;
  int32_t GetPlaneAxis1() const override;
  int32_t GetPlaneAxis2() const override;
  int32_t GetPlaneCode() const override;
  int32_t GetPlaneExtraAxis() const override;
  double GetRotaryAxisDiameter(int32_t axis) const override;
  int32_t GetSpindleAxis() const override;
  int32_t GetSpindleOptions() const override;
  int32_t GetSpindleSelect() const override;
  int32_t GetTextAxis(int32_t k) const override;
  int32_t GetToolAxis() const override;
  int32_t GetToolAxisDirection() const override;
  // Like the other yes or no questions of this class it returns int32_t exactly as the channel
  // gave it, not reduced to 0 or 1. Test it against zero.
  int32_t IsAxisLetter(uint8_t letter) const override;

  int32_t BuildCycleContour(int32_t axis1, int32_t axis2, int32_t code, double r) override;
  void ClearResumeFlag() override;
  void CountOperation(CycleOperation op) override;
  int32_t GetActiveCycle() const override;
  BlockWord* GetBlockWords() override;
  ProfileElementList& GetContourList() override;
  const char* GetFontName() const override;
  int32_t GetPatternCallFlag(int32_t k) const override;
  HolePatternRecord& GetPatternRecord(int32_t k) override;
  ProfileContourRecord& GetProfileContourRecord() override;
  // The two overloads differ in constness alone; which one runs depends on whether the caller
  // holds a const or a non-const channel, not on what it does with the list.
  const ProfileElementList& GetProfileElements() const override;
  ProfileElementList& GetProfileElements() override;
  ResumeRequest GetResumeRequest() const override;
  const char* GetTextOperand() const override;
  double GetTextScale(int32_t k) const override;
  int32_t IsProfileContourActive() const override;
  void SetActiveCycle(int32_t n) override;
  void SetCycleErrorParameter(int32_t k) override;
  void SetCycleScratchValue(double v) override;
  void SetPatternCallFlag(int32_t k, int32_t on) override;
  void SetProfileContourActive(int32_t on) override;

  // Not const, although it reads a position, so it cannot be called through a const CycleChannel.
  // The same holds for GetTargetPosition and the conversions below.
  double GetAxisPosition(int32_t axis) override;
  double GetTargetPosition(int32_t axis) override;
  double MachineToProgramPosition(int32_t axis, double value) override;
  double MachineToProgramPosition(int32_t axis, double value, double diameter) override;
  double ProgramToMachinePosition(int32_t axis, double value) override;

  void AddSimulatedTime(double length, double pitch, double speed) override;
  // Takes a channel number although the adapter already stands for one channel; the number is
  // passed on as given and is not compared with m_Ch.
  int32_t ApplyTappingAxisParams(int32_t channel, int32_t firstAxis, int32_t secondAxis) override;
  int32_t CoolantOff() override;
  int32_t CoolantOn(int32_t code) override;
  int32_t GetFeedPerRevolution() const override;
  double GetProgrammedFeed() const override;
  int32_t GetProgrammedSpindleSpeed() const override;
  double GetRapidFeed() const override;
  int32_t GetRapidRamp() const override;
  int32_t GetRecordedCoolant() const override;
  int32_t GetRecordedSpindleDirection() const override;
  int32_t GetWorkRamp() const override;
  void RecordCommandedFeed(double feed) override;
  void RestoreSpindleAxisParams(int32_t channel) override;
  void SetConstantSurfaceSpeed(double vc, int32_t axis, double a, double b, int32_t on) override;
  void SetCurrentFeed(double f) override;
  void SetFeedPerRevolution(int32_t on) override;
  void SetLastMoveFeed(double feed) override;
  void SetProgrammedFeed(double feed) override;
  void SetSpindleSpeed(int32_t s) override;
  int32_t SpindleStart(int32_t direction) override;
  int32_t SpindleStop() override;
  int32_t WaitSpindleAtSpeed(double feed) override;

  int32_t GetMotionMode() const override;
  int32_t IsIncrementalMode() const override;
  void SetIncrementalMode(int32_t on) override;
  void SetMotionMode(int32_t mode) override;

  int32_t CheckToolUsable(int32_t* tool) override;
  int32_t GetActiveTool() const override;
  int32_t GetCorrector() const override;
  double GetCurrentToolWidth() const override;
  int32_t GetMaxToolNumber() const override;
  double GetRadiusCompensation(int32_t axis) const override;
  // Const and independent of m_Ch. The references outX and outY must name variables of the caller,
  // which receive the corner.
  int32_t RadiusCompArcCorner(int32_t mode, int32_t code, double r, ChannelPlanePoint l0,
                              ChannelPlanePoint l1, ChannelPlanePoint p0, ChannelPlanePoint p1,
                              ChannelPlanePoint c, double direction, double& outX,
                              double& outY) const override;
  int32_t RadiusCompLineCorner(int32_t code, double r, ChannelPlanePoint a0, ChannelPlanePoint a1,
                               ChannelPlanePoint b0, ChannelPlanePoint b1, double& outX,
                               double& outY) const override;
  void SelectCorrector(int32_t d) override;
  void SelectTool(int32_t tool, int32_t flag) override;
  void SetCurrentCorrectorRadius(double r) override;

  void AdjustAngleToAxisDirections(int32_t* flagA, int32_t* flagB, double* angle) override;
  void ApplyAxisScale(int32_t axis, double* v) const override;
  void ApplyMirror(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3, double* v3,
                   int32_t a4, double* v4, int32_t a5, double* v5, int32_t* sense) override;
  void ApplyRotation(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3, double* v3,
                     int32_t a4, double* v4, int32_t a5, double* v5) override;
  int32_t GetActiveOrigin() const override;
  int32_t GetMirrorMode() const override;
  double GetOriginRotation(int32_t origin) const override;
  double GetRotationAngle() const override;
  int32_t GetRotationMode() const override;
  int32_t LoadOriginRotations() override;
  // A default argument is taken from the static type of the object in the call. A cycle calling
  // through cyc::CycleChannel gets the default written there, while a call on this class gets the
  // 1 given here, so the two have to be kept equal.
  void SetMirror(int32_t axisA, int32_t axisB, double positionA, double positionB, int32_t reverseA,
                 int32_t reverseB, int32_t mode = 1) override;
  void SetMirrorMode(int32_t mode) override;
  void SetMirrorOff() override;
  // Has the same rule for its default mode as SetMirror: change it here and in the base together.
  void SetRotation(int32_t axisA, int32_t axisB, double offsetA, double offsetB, double angle,
                   double centreA, double centreB, int32_t mode = 1) override;
  void SetRotationMode(int32_t mode) override;
  void SetRotationOff() override;

  void Abort() override;
  int32_t Dwell(int32_t ms) override;
  int32_t IsAbortRequested() const override;
  void MoveArc(int32_t a1, int32_t a2, double feed, double ramp, double end1, double end2,
               double c1, double c2, int32_t direction, int32_t third, double thirdEnd) override;
  void MoveAxes2(int32_t a1, int32_t a2, double feed, double ramp, double t1, double t2) override;
  void MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double ramp, double t1, double t2,
                 double t3) override;
  void MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed, double ramp,
                 double t1, double t2, double t3, double t4) override;
  void MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, double feed,
                 double ramp, double t1, double t2, double t3, double t4, double t5) override;
  void MoveAxis(int32_t axis, double feed, double ramp, double ramp2, double target) override;
  // Returns an int32_t, as MoveAxisSteps does, whereas the plain moves above return nothing. The
  // value is the channel's own and should not be dropped without a reason.
  int32_t MoveAxisInPasses(double feed, double from, double target, int32_t axis, double step,
                           double dir) override;
  int32_t MoveAxisSteps(int32_t axis, double from, double to, double feed, double step,
                        double retract, double approach, double factor, double minStep,
                        double finalDwell, int32_t returnFlag, double returnPosition,
                        double rapidFeed, double stepDwell) override;
  void ServiceStep() override;
  void StopAxis(int32_t axis) override;
  // The flag is passed on without being interpreted, so its meaning is set by
  // IsoChannel::WaitAxisMotionEnd and not by this class.
  int32_t WaitAxisMotionEnd(int32_t axis, int32_t flag) override;
  int32_t WaitCycleStart() override;

  void AddDrillingMark() override;
  int32_t AddPathRecord(const PathRecord& r) override;
  PathRecord* GetPathRecord() override;

  int32_t CompileProgram(int32_t slot, int32_t mode, int32_t kind) override;
  int32_t FindBlockOfLine(int32_t slot, int32_t line) override;
  int32_t FindLineByNumber(int32_t slot, int32_t number) override;
  int32_t FindProgramFile(char* out, const char* folder, const char* name) const override;
  int32_t GetCallDepth() const override;
  // Fills the object out points to; the caller provides it and keeps owning it.
  void GetExecutionPosition(ExecutionPosition* out) override;
  char* GetFolderOfPath(char* out, const char* path) const override;
  const char* GetProgramName(int32_t slot) const override;
  double GetVariable(int32_t n) const override;
  // Not const, unlike IsExecutionActive and IsInMacroCall, so code that holds a const channel
  // cannot ask this question.
  int32_t IsCalledProgramActive() override;
  int32_t IsExecutionActive() const override;
  int32_t IsInMacroCall() const override;
  int32_t LoadProgramFile(int32_t slot, const char* path) override;
  int32_t PushCallFrame(const ExecutionPosition& target, int32_t advance) override;
  int32_t PushValue(int32_t value) override;
  void SetNextBlock(int32_t block) override;

  // Gives 4 when the table has no cycle for the number, and otherwise what the cycle returned.
  int32_t RunTableCycle(int32_t number) override;
  int32_t GetFractionDigit(double value, int32_t k) const override;
  void ShowPocketProgressHere() override;

 private:
  // Not owned. A reference cannot be pointed at another channel later, so an adapter stays with
  // its channel for life and cannot be assigned to; a copy of it would share the same channel. It
  // also lets const methods call non-const ones of IsoChannel, so the compiler will not stop a
  // const method here from changing the channel.
  IsoChannel& m_Ch;
};
