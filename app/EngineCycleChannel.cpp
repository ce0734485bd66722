/*
 * Carries the calls a machining cycle makes through the cyc::CycleChannel interface over to one
 * IsoChannel. Make wraps the channel in an adapter, and the cycle then works on that adapter:
 * arguments go through unchanged, and results come back as the channel gave them. The adapter
 * holds no state but the channel reference, so two adapters made on one channel act on the same
 * data. A few calls go elsewhere: to static helpers of IsoChannel, to IsoModule, to the table of
 * cycles and to the operator display.
 */
#include "app/EngineCycleChannel.h"

#include "core/OperatorDisplay.h"
#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"

// The caller owns the adapter but not the channel behind it. Destroying the returned object leaves
// ch alone, while ch has to outlive the object, because the adapter keeps a plain reference to it.
std::unique_ptr<cyc::CycleChannel> EngineCycleChannel::Make(IsoChannel& ch) {
  return std::make_unique<EngineCycleChannel>(ch);
}

// This and GetAxisIndexOfLetter both take a letter but end in different channel methods, so their
// results must not be swapped for one another without checking what each index counts.
int32_t EngineCycleChannel::ChannelAxisOfLetter(uint8_t letter) const {
  return m_Ch.ChannelAxisOfLetter(letter);
}

int32_t EngineCycleChannel::GetAxisCount() const { return m_Ch.GetAxisCount(); }

int32_t EngineCycleChannel::GetAxisIndexOfLetter(uint8_t letter) const {
  return m_Ch.GetAxisIndexOfLetter(letter);
}

uint8_t EngineCycleChannel::GetAxisLetter(int32_t axis) const { return m_Ch.GetAxisLetter(axis); }

uint8_t EngineCycleChannel::GetCentreLetter(int32_t axis) const {
  return m_Ch.GetCentreLetter(axis);
}

int32_t EngineCycleChannel::GetKind() const { return m_Ch.GetKind(); }

int32_t EngineCycleChannel::GetMachineAxis(int32_t axis) const { return m_Ch.GetMachineAxis(axis); }

int32_t EngineCycleChannel::GetPlaneAxis1() const { return m_Ch.GetPlaneAxis1(); }

int32_t EngineCycleChannel::GetPlaneAxis2() const { return m_Ch.GetPlaneAxis2(); }

int32_t EngineCycleChannel::GetPlaneCode() const { return m_Ch.GetPlaneCode(); }

int32_t EngineCycleChannel::GetPlaneExtraAxis() const { return m_Ch.GetPlaneExtraAxis(); }

double EngineCycleChannel::GetRotaryAxisDiameter(int32_t axis) const {
  return m_Ch.GetRotaryAxisDiameter(axis);
}

int32_t EngineCycleChannel::GetSpindleAxis() const { return m_Ch.GetSpindleAxis(); }

int32_t EngineCycleChannel::GetSpindleOptions() const { return m_Ch.GetSpindleOptions(); }

int32_t EngineCycleChannel::GetSpindleSelect() const { return m_Ch.GetSpindleSelect(); }

int32_t EngineCycleChannel::GetTextAxis(int32_t k) const { return m_Ch.GetTextAxis(k); }

int32_t EngineCycleChannel::GetToolAxis() const { return m_Ch.GetToolAxis(); }

int32_t EngineCycleChannel::GetToolAxisDirection() const { return m_Ch.GetToolAxisDirection(); }

int32_t EngineCycleChannel::IsAxisLetter(uint8_t letter) const { return m_Ch.IsAxisLetter(letter); }

// The two axes and the code are all int32_t, so the compiler accepts them in any order; keep
// axis1, axis2, code as the channel expects them.
int32_t EngineCycleChannel::BuildCycleContour(int32_t axis1, int32_t axis2, int32_t code,
                                              double r) {
  return m_Ch.BuildCycleContour(axis1, axis2, code, r);
}

void EngineCycleChannel::ClearResumeFlag() { m_Ch.ClearResumeFlag(); }

void EngineCycleChannel::CountOperation(CycleOperation op) { m_Ch.CountOperation(op); }

int32_t EngineCycleChannel::GetActiveCycle() const { return m_Ch.GetActiveCycle(); }

// Hands out the channel's own pointer and not a copy, so a cycle that writes through it changes
// the words the pointer refers to.
BlockWord* EngineCycleChannel::GetBlockWords() { return m_Ch.GetBlockWords(); }

// The list comes back by reference. A cycle that means to edit it must bind the result to a
// reference, since a plain auto variable would take a copy and the edits would stay there.
ProfileElementList& EngineCycleChannel::GetContourList() { return m_Ch.GetContourList(); }

const char* EngineCycleChannel::GetFontName() const { return m_Ch.GetFontName(); }

int32_t EngineCycleChannel::GetPatternCallFlag(int32_t k) const {
  return m_Ch.GetPatternCallFlag(k);
}

// Returned by reference, so assigning to a field of the result changes the record the channel
// handed out; no separate store call follows.
HolePatternRecord& EngineCycleChannel::GetPatternRecord(int32_t k) {
  return m_Ch.GetPatternRecord(k);
}

ProfileContourRecord& EngineCycleChannel::GetProfileContourRecord() {
  return m_Ch.GetProfileContourRecord();
}

// Constness stops at the adapter. m_Ch is a reference member, so it still names a non-const
// IsoChannel inside this const method, and what makes the list read-only for the caller is the
// const in the return type.
const ProfileElementList& EngineCycleChannel::GetProfileElements() const {
  return m_Ch.GetProfileElements();
}

// Chosen when the adapter itself is not const. Callers get a list they can change, unlike with the
// const overload above.
ProfileElementList& EngineCycleChannel::GetProfileElements() { return m_Ch.GetProfileElements(); }

// The request comes back by value, so a cycle can keep it and then call ClearResumeFlag without
// the object it holds being replaced.
ResumeRequest EngineCycleChannel::GetResumeRequest() const { return m_Ch.GetResumeRequest(); }

const char* EngineCycleChannel::GetTextOperand() const { return m_Ch.GetTextOperand(); }

double EngineCycleChannel::GetTextScale(int32_t k) const { return m_Ch.GetTextScale(k); }

int32_t EngineCycleChannel::IsProfileContourActive() const { return m_Ch.IsProfileContourActive(); }

void EngineCycleChannel::SetActiveCycle(int32_t n) { m_Ch.SetActiveCycle(n); }

void EngineCycleChannel::SetCycleErrorParameter(int32_t k) { m_Ch.SetCycleErrorParameter(k); }

void EngineCycleChannel::SetCycleScratchValue(double v) { m_Ch.SetCycleScratchValue(v); }

// Takes the index first and the new state second. Both are int32_t, so a swapped call would
// compile and address another flag.
void EngineCycleChannel::SetPatternCallFlag(int32_t k, int32_t on) {
  m_Ch.SetPatternCallFlag(k, on);
}

void EngineCycleChannel::SetProfileContourActive(int32_t on) { m_Ch.SetProfileContourActive(on); }

double EngineCycleChannel::GetAxisPosition(int32_t axis) { return m_Ch.GetAxisPosition(axis); }

double EngineCycleChannel::GetTargetPosition(int32_t axis) { return m_Ch.GetTargetPosition(axis); }

// Two forms of this conversion exist, and the number of arguments decides which one the channel
// runs. This one gives the channel no diameter.
double EngineCycleChannel::MachineToProgramPosition(int32_t axis, double value) {
  return m_Ch.MachineToProgramPosition(axis, value);
}

// The diameter has to be passed on. Without it the call would still compile, because the
// two-argument form is also valid, and the caller's diameter would be silently lost.
double EngineCycleChannel::MachineToProgramPosition(int32_t axis, double value, double diameter) {
  return m_Ch.MachineToProgramPosition(axis, value, diameter);
}

double EngineCycleChannel::ProgramToMachinePosition(int32_t axis, double value) {
  return m_Ch.ProgramToMachinePosition(axis, value);
}

// Three doubles in a row: length, pitch, speed. The compiler cannot notice a swap, so check the
// order here and in the header together when changing it.
void EngineCycleChannel::AddSimulatedTime(double length, double pitch, double speed) {
  m_Ch.AddSimulatedTime(length, pitch, speed);
}

// The channel number comes from the caller and is not filled in from m_Ch. A cycle therefore has
// to pass the number itself, here and in RestoreSpindleAxisParams.
int32_t EngineCycleChannel::ApplyTappingAxisParams(int32_t channel, int32_t firstAxis,
                                                   int32_t secondAxis) {
  return m_Ch.ApplyTappingAxisParams(channel, firstAxis, secondAxis);
}

int32_t EngineCycleChannel::CoolantOff() { return m_Ch.CoolantOff(); }

int32_t EngineCycleChannel::CoolantOn(int32_t code) { return m_Ch.CoolantOn(code); }

int32_t EngineCycleChannel::GetFeedPerRevolution() const { return m_Ch.GetFeedPerRevolution(); }

double EngineCycleChannel::GetProgrammedFeed() const { return m_Ch.GetProgrammedFeed(); }

int32_t EngineCycleChannel::GetProgrammedSpindleSpeed() const {
  return m_Ch.GetProgrammedSpindleSpeed();
}

double EngineCycleChannel::GetRapidFeed() const { return m_Ch.GetRapidFeed(); }

int32_t EngineCycleChannel::GetRapidRamp() const { return m_Ch.GetRapidRamp(); }

int32_t EngineCycleChannel::GetRecordedCoolant() const { return m_Ch.GetRecordedCoolant(); }

int32_t EngineCycleChannel::GetRecordedSpindleDirection() const {
  return m_Ch.GetRecordedSpindleDirection();
}

int32_t EngineCycleChannel::GetWorkRamp() const { return m_Ch.GetWorkRamp(); }

void EngineCycleChannel::RecordCommandedFeed(double feed) { m_Ch.RecordCommandedFeed(feed); }

void EngineCycleChannel::RestoreSpindleAxisParams(int32_t channel) {
  m_Ch.RestoreSpindleAxisParams(channel);
}

// The axis sits between the doubles vc and a. Since int32_t and double convert into each other
// implicitly, a misplaced argument can compile and reach the channel as a wrong value.
void EngineCycleChannel::SetConstantSurfaceSpeed(double vc, int32_t axis, double a, double b,
                                                 int32_t on) {
  m_Ch.SetConstantSurfaceSpeed(vc, axis, a, b, on);
}

void EngineCycleChannel::SetCurrentFeed(double f) { m_Ch.SetCurrentFeed(f); }

void EngineCycleChannel::SetFeedPerRevolution(int32_t on) { m_Ch.SetFeedPerRevolution(on); }

void EngineCycleChannel::SetLastMoveFeed(double feed) { m_Ch.SetLastMoveFeed(feed); }

void EngineCycleChannel::SetProgrammedFeed(double feed) { m_Ch.SetProgrammedFeed(feed); }

void EngineCycleChannel::SetSpindleSpeed(int32_t s) { m_Ch.SetSpindleSpeed(s); }

int32_t EngineCycleChannel::SpindleStart(int32_t direction) { return m_Ch.SpindleStart(direction); }

int32_t EngineCycleChannel::SpindleStop() { return m_Ch.SpindleStop(); }

// The result is the channel's own code, passed on untouched; the adapter neither waits nor retries
// by itself, so the caller has to look at the value.
int32_t EngineCycleChannel::WaitSpindleAtSpeed(double feed) {
  return m_Ch.WaitSpindleAtSpeed(feed);
}

int32_t EngineCycleChannel::GetMotionMode() const { return m_Ch.GetMotionMode(); }

int32_t EngineCycleChannel::IsIncrementalMode() const { return m_Ch.IsIncrementalMode(); }

void EngineCycleChannel::SetIncrementalMode(int32_t on) { m_Ch.SetIncrementalMode(on); }

void EngineCycleChannel::SetMotionMode(int32_t mode) { m_Ch.SetMotionMode(mode); }

// The tool goes through as a pointer, so the channel works on the caller's own variable. Read it
// again after the call and do not rely on an earlier copy.
int32_t EngineCycleChannel::CheckToolUsable(int32_t* tool) { return m_Ch.CheckToolUsable(tool); }

int32_t EngineCycleChannel::GetActiveTool() const { return m_Ch.GetActiveTool(); }

int32_t EngineCycleChannel::GetCorrector() const { return m_Ch.GetCorrector(); }

double EngineCycleChannel::GetCurrentToolWidth() const { return m_Ch.GetCurrentToolWidth(); }

int32_t EngineCycleChannel::GetMaxToolNumber() const { return m_Ch.GetMaxToolNumber(); }

double EngineCycleChannel::GetRadiusCompensation(int32_t axis) const {
  return m_Ch.GetRadiusCompensation(axis);
}

// Calls a static function of IsoChannel, so m_Ch takes no part: the radius, the points and the
// direction must all come in as arguments. The corner is delivered through outX and outY, and the
// return value is a separate result to be looked at as well.
int32_t EngineCycleChannel::RadiusCompArcCorner(int32_t mode, int32_t code, double r,
                                                ChannelPlanePoint l0, ChannelPlanePoint l1,
                                                ChannelPlanePoint p0, ChannelPlanePoint p1,
                                                ChannelPlanePoint c, double direction, double& outX,
                                                double& outY) const {
  return IsoChannel::RadiusCompArcCorner(mode, code, r, l0, l1, p0, p1, c, direction, outX, outY);
}

// Static like the arc form, but takes two pairs of points, a0 with a1 and b0 with b1, and has
// neither a mode nor a direction argument.
int32_t EngineCycleChannel::RadiusCompLineCorner(int32_t code, double r, ChannelPlanePoint a0,
                                                 ChannelPlanePoint a1, ChannelPlanePoint b0,
                                                 ChannelPlanePoint b1, double& outX,
                                                 double& outY) const {
  return IsoChannel::RadiusCompLineCorner(code, r, a0, a1, b0, b1, outX, outY);
}

void EngineCycleChannel::SelectCorrector(int32_t d) { m_Ch.SelectCorrector(d); }

void EngineCycleChannel::SelectTool(int32_t tool, int32_t flag) { m_Ch.SelectTool(tool, flag); }

void EngineCycleChannel::SetCurrentCorrectorRadius(double r) { m_Ch.SetCurrentCorrectorRadius(r); }

// All three arguments are pointers, so the flags and the angle are the caller's own variables and
// may differ after the call.
void EngineCycleChannel::AdjustAngleToAxisDirections(int32_t* flagA, int32_t* flagB,
                                                     double* angle) {
  m_Ch.AdjustAngleToAxisDirections(flagA, flagB, angle);
}

// The const covers the adapter and not the value: v points to the caller's number, which the
// channel can change in place.
void EngineCycleChannel::ApplyAxisScale(int32_t axis, double* v) const {
  m_Ch.ApplyAxisScale(axis, v);
}

// Five axis and value pairs, followed by the pointer sense. Each value pointer must stay directly
// behind its own axis number, or a value would be treated as belonging to another axis.
void EngineCycleChannel::ApplyMirror(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3,
                                     double* v3, int32_t a4, double* v4, int32_t a5, double* v5,
                                     int32_t* sense) {
  m_Ch.ApplyMirror(a1, v1, a2, v2, a3, v3, a4, v4, a5, v5, sense);
}

// The same five pairs as in ApplyMirror but without a sense pointer, so this call has no way to
// report a change of sense through its arguments.
void EngineCycleChannel::ApplyRotation(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3,
                                       double* v3, int32_t a4, double* v4, int32_t a5, double* v5) {
  m_Ch.ApplyRotation(a1, v1, a2, v2, a3, v3, a4, v4, a5, v5);
}

int32_t EngineCycleChannel::GetActiveOrigin() const { return m_Ch.GetActiveOrigin(); }

int32_t EngineCycleChannel::GetMirrorMode() const { return m_Ch.GetMirrorMode(); }

double EngineCycleChannel::GetOriginRotation(int32_t origin) const {
  return m_Ch.GetOriginRotation(origin);
}

double EngineCycleChannel::GetRotationAngle() const { return m_Ch.GetRotationAngle(); }

int32_t EngineCycleChannel::GetRotationMode() const { return m_Ch.GetRotationMode(); }

int32_t EngineCycleChannel::LoadOriginRotations() { return m_Ch.LoadOriginRotations(); }

// The mode arrives here already filled in: its default of 1 stands in the header, and a call that
// leaves it out reaches this line with mode equal to 1.
void EngineCycleChannel::SetMirror(int32_t axisA, int32_t axisB, double positionA, double positionB,
                                   int32_t reverseA, int32_t reverseB, int32_t mode) {
  m_Ch.SetMirror(axisA, axisB, positionA, positionB, reverseA, reverseB, mode);
}

void EngineCycleChannel::SetMirrorMode(int32_t mode) { m_Ch.SetMirrorMode(mode); }

void EngineCycleChannel::SetMirrorOff() { m_Ch.SetMirrorOff(); }

// The five doubles run offsetA, offsetB, angle, centreA, centreB. The angle lies between the
// offsets and the centre, so a call that puts both point pairs first would compile and turn by a
// centre coordinate.
void EngineCycleChannel::SetRotation(int32_t axisA, int32_t axisB, double offsetA, double offsetB,
                                     double angle, double centreA, double centreB, int32_t mode) {
  m_Ch.SetRotation(axisA, axisB, offsetA, offsetB, angle, centreA, centreB, mode);
}

void EngineCycleChannel::SetRotationMode(int32_t mode) { m_Ch.SetRotationMode(mode); }

void EngineCycleChannel::SetRotationOff() { m_Ch.SetRotationOff(); }

void EngineCycleChannel::Abort() { m_Ch.Abort(); }

int32_t EngineCycleChannel::Dwell(int32_t ms) { return m_Ch.Dwell(ms); }

int32_t EngineCycleChannel::IsAbortRequested() const { return m_Ch.IsAbortRequested(); }

// The end point comes before the centre, and the third axis with its own end value closes the
// list. Like the MoveAxes calls this returns nothing, so the adapter gives no result by which a
// cycle could tell how the move ended.
void EngineCycleChannel::MoveArc(int32_t a1, int32_t a2, double feed, double ramp, double end1,
                                 double end2, double c1, double c2, int32_t direction,
                                 int32_t third, double thirdEnd) {
  m_Ch.MoveArc(a1, a2, feed, ramp, end1, end2, c1, c2, direction, third, thirdEnd);
}

void EngineCycleChannel::MoveAxes2(int32_t a1, int32_t a2, double feed, double ramp, double t1,
                                   double t2) {
  m_Ch.MoveAxes2(a1, a2, feed, ramp, t1, t2);
}

void EngineCycleChannel::MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double ramp,
                                   double t1, double t2, double t3) {
  m_Ch.MoveAxes3(a1, a2, a3, feed, ramp, t1, t2, t3);
}

void EngineCycleChannel::MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                                   double ramp, double t1, double t2, double t3, double t4) {
  m_Ch.MoveAxes4(a1, a2, a3, a4, feed, ramp, t1, t2, t3, t4);
}

// All axes come first, then feed and ramp, then the targets. The targets keep the order of the
// axes, so t3 goes with a3; the forms for two, three and four axes are laid out the same way.
void EngineCycleChannel::MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                                   double feed, double ramp, double t1, double t2, double t3,
                                   double t4, double t5) {
  m_Ch.MoveAxes5(a1, a2, a3, a4, a5, feed, ramp, t1, t2, t3, t4, t5);
}

void EngineCycleChannel::MoveAxis(int32_t axis, double feed, double ramp, double ramp2,
                                  double target) {
  m_Ch.MoveAxis(axis, feed, ramp, ramp2, target);
}

// Here the axis is the fourth argument, after three doubles, whereas MoveAxis and MoveAxisSteps
// take it first. A call written in their order may still compile through implicit conversion.
int32_t EngineCycleChannel::MoveAxisInPasses(double feed, double from, double target, int32_t axis,
                                             double step, double dir) {
  return m_Ch.MoveAxisInPasses(feed, from, target, axis, step, dir);
}

// Fourteen arguments, most of them doubles, must line up with the channel's list. Note that the
// two dwell values are far apart: finalDwell is tenth and stepDwell is last, behind the return
// position and the rapid feed.
int32_t EngineCycleChannel::MoveAxisSteps(int32_t axis, double from, double to, double feed,
                                          double step, double retract, double approach,
                                          double factor, double minStep, double finalDwell,
                                          int32_t returnFlag, double returnPosition,
                                          double rapidFeed, double stepDwell) {
  return m_Ch.MoveAxisSteps(axis, from, to, feed, step, retract, approach, factor, minStep,
                            finalDwell, returnFlag, returnPosition, rapidFeed, stepDwell);
}

void EngineCycleChannel::ServiceStep() { m_Ch.ServiceStep(); }

void EngineCycleChannel::StopAxis(int32_t axis) { m_Ch.StopAxis(axis); }

int32_t EngineCycleChannel::WaitAxisMotionEnd(int32_t axis, int32_t flag) {
  return m_Ch.WaitAxisMotionEnd(axis, flag);
}

int32_t EngineCycleChannel::WaitCycleStart() { return m_Ch.WaitCycleStart(); }

void EngineCycleChannel::AddDrillingMark() { m_Ch.AddDrillingMark(); }

int32_t EngineCycleChannel::AddPathRecord(const PathRecord& r) { return m_Ch.AddPathRecord(r); }

// Returns a pointer the caller can write through, while AddPathRecord takes its record by const
// reference and leaves the caller's record unchanged.
PathRecord* EngineCycleChannel::GetPathRecord() { return m_Ch.GetPathRecord(); }

int32_t EngineCycleChannel::CompileProgram(int32_t slot, int32_t mode, int32_t kind) {
  return m_Ch.CompileProgram(slot, mode, kind);
}

int32_t EngineCycleChannel::FindBlockOfLine(int32_t slot, int32_t line) {
  return m_Ch.FindBlockOfLine(slot, line);
}

int32_t EngineCycleChannel::FindLineByNumber(int32_t slot, int32_t number) {
  return m_Ch.FindLineByNumber(slot, number);
}

// Static in IsoChannel, so the folder to search has to be given and is not taken from m_Ch. No
// size is passed for out, so the caller must supply a buffer long enough for the path.
int32_t EngineCycleChannel::FindProgramFile(char* out, const char* folder, const char* name) const {
  return IsoChannel::FindProgramFile(out, folder, name);
}

int32_t EngineCycleChannel::GetCallDepth() const { return m_Ch.GetCallDepth(); }

void EngineCycleChannel::GetExecutionPosition(ExecutionPosition* out) {
  m_Ch.GetExecutionPosition(out);
}

// Also static and also without a buffer size: the caller provides out and must make it large
// enough for the folder part of path.
char* EngineCycleChannel::GetFolderOfPath(char* out, const char* path) const {
  return IsoChannel::GetFolderOfPath(out, path);
}

const char* EngineCycleChannel::GetProgramName(int32_t slot) const {
  return m_Ch.GetProgramName(slot);
}

double EngineCycleChannel::GetVariable(int32_t n) const { return m_Ch.GetVariable(n); }

int32_t EngineCycleChannel::IsCalledProgramActive() { return m_Ch.IsCalledProgramActive(); }

int32_t EngineCycleChannel::IsExecutionActive() const { return m_Ch.IsExecutionActive(); }

int32_t EngineCycleChannel::IsInMacroCall() const { return m_Ch.IsInMacroCall(); }

int32_t EngineCycleChannel::LoadProgramFile(int32_t slot, const char* path) {
  return m_Ch.LoadProgramFile(slot, path);
}

// The target has the same type that GetExecutionPosition fills in, so a position obtained there
// can be handed over here directly.
int32_t EngineCycleChannel::PushCallFrame(const ExecutionPosition& target, int32_t advance) {
  return m_Ch.PushCallFrame(target, advance);
}

int32_t EngineCycleChannel::PushValue(int32_t value) { return m_Ch.PushValue(value); }

void EngineCycleChannel::SetNextBlock(int32_t block) { m_Ch.SetNextBlock(block); }

// Looks the cycle up by number and runs it on the real IsoChannel, not on this adapter. The cycle
// therefore works with the channel's full interface, and its return value becomes the result here.
int32_t EngineCycleChannel::RunTableCycle(int32_t number) {
  // The look-up can yield an empty entry, so the result must be tested before it is called.
  CycleRun run = GetCycleRun(number);
  // A number with no cycle gives 4 and leaves the channel untouched. A cycle that itself returns 4
  // looks the same to the caller, so 4 alone does not prove that the number was unknown.
  return run ? run(m_Ch) : 4;
}

// Depends on the two arguments and on no data of m_Ch, so adapters made on different channels
// forward to the same function.
int32_t EngineCycleChannel::GetFractionDigit(double value, int32_t k) const {
  return IsoModule::GetFractionDigit(value, k);
}

// Tells the shared operator display which channel the pocket progress belongs to. The value of
// GetKind serves as the channel's identity there, so a cycle does not have to know its own number.
void EngineCycleChannel::ShowPocketProgressHere() {
  GetOperatorDisplay().SetPocketChannel(m_Ch.GetKind());
}
