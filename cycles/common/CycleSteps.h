// The steps that every machining cycle shares: reading and checking its block's words, the
// defaults, the tool, corrector, speed, coolant and spindle sequence, moves followed by their
// waits, the motion mode around a closed contour, the end steps and the graphic channel's own
// path records. A cycle is a free function over the CycleSteps its table entry (RunOn) makes on
// the channel for the call; what it commands beyond the channel it commands through the
// CycleMachine the steps hand out (Machine), never through the controller's modules.
//
// Results of a cycle: 0 done (also after a stop: the abort flag ends the run), 3 format error,
// 4 bad value; the faulty word's number goes to the channel's error parameter first.
// Steps answer STEP_OK to go on, or STEP_STOPPED when the cycle must run its end steps: the
// channel's abort flag is then set already.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <memory>

#include "cycles/common/CycleChannel.h"
#include "cycles/common/CycleMachine.h"

namespace cyc {

constexpr int32_t kDone = 0;
constexpr int32_t kFormatError = 3;
constexpr int32_t kBadValue = 4;

enum Step : int32_t { STEP_OK = 0, STEP_STOPPED = 1 };

// Path record flag bits that the cycles set and clear.
constexpr uint8_t kPathEndOfCycle = 1u << 1;
constexpr uint8_t kPathBit2 = 1u << 2;
constexpr uint8_t kPathInCycle = 1u << 4;
constexpr uint8_t kPathMark = 1u << 5;
constexpr uint8_t kPathMarkDepth = 1u << 6;
constexpr uint8_t kPathNoDraw = 1u << 0;  // flags2

// The option digits: coolant 1 code 8, 2 code 7, 3 none (0); spindle 1 clockwise (1),
// 2 counter-clockwise (-1), 3 not started (0).
int32_t CoolantCodeOfDigit(int32_t digit);
int32_t SpindleDirectionOfDigit(int32_t digit);
// Degrees to radians with pi taken in single precision, as the cycles' angles are.
double CycleRadians(double degrees);

class CycleSteps {
 public:
  CycleSteps(CycleChannel& ch, CycleMachine& machine);
  // Over the controller's CycleChannel of `ch` (MakeCycleChannel), kept for the steps' life.
  CycleSteps(IsoChannel& ch, CycleMachine& machine);
  CycleSteps(const CycleSteps&) = delete;
  CycleSteps& operator=(const CycleSteps&) = delete;

  CycleChannel& Channel() const { return m_Ch; }
  CycleMachine& Machine() const { return m_Machine; }
  // The channel's kind, as the machine's calls name the channel.
  int32_t Kind() const { return m_Ch.GetKind(); }
  bool IsGraphic() const { return m_Ch.GetKind() == CH_GRAPHIC; }

  // ---- The block's words: word 0 is the G word, words 1.. the parameter words ----
  int32_t WordCount() const;
  uint8_t Letter(int32_t k) const;
  double Value(int32_t k) const;
  // The value truncated toward zero (tool, corrector, counts, speeds).
  int32_t IntValue(int32_t k) const;
  // Sub-code digit k (from 1) of the G number.
  int32_t Digit(int32_t k) const;

  // ---- Checks: 0 when passed, else the cycle's result with the error parameter recorded ----
  int32_t Fail(int32_t k, int32_t result);
  // The word count (counting word 0) is one of `accepted`: else 3 with 0.
  int32_t CheckCount(std::initializer_list<int32_t> accepted);
  // CheckCount, then CheckLetters: the first fault found, else 0.
  int32_t CheckWords(std::initializer_list<int32_t> accepted, const char* letters);
  // One character per parameter word from word 1: '*' any of the channel's axis letters,
  // '?' any letter, else exactly that letter. The first wrong word k gives 3 with k.
  int32_t CheckLetters(const char* letters);
  // Sub-code digit k lies in `allowed`: else 3 with 0.
  int32_t CheckDigit(int32_t k, std::initializer_list<int32_t> allowed);
  // The plane axes and the tool axis exist: else 3 with 0. Fills the three below.
  int32_t CheckAxes();
  int32_t PlaneAxis1() const { return m_A1; }
  int32_t PlaneAxis2() const { return m_A2; }
  int32_t ToolAxis() const { return m_Tool; }

  // ---- Defaults ----
  double FeedOr(double f) const;     // F <= 0: the programmed feed
  int32_t SpeedOr(double s) const;   // S <= 0: the programmed spindle speed
  static int32_t CorrectorOr(int32_t d, int32_t t) { return d == 0 ? t : d; }
  int32_t ToolOrActive(int32_t t) const { return t == 0 ? m_Ch.GetActiveTool() : t; }
  // In G91 the plane axes' positions added to a centre or start point.
  void AddIncremental(double* p1, double* p2);
  // |GEN 89|: the distance above a working level from which the tool approaches it.
  double SafetyDistance() const;
  // The low four bits of GEN 160 all 0: closed contours run in motion mode 3.
  bool ContourModeWanted() const;

  // ---- The recurring steps ----
  // The hold point: single block and cycle stop hold the cycle here.
  int32_t Hold();
  // When `tool` is not the active tool: coolant off, hold, tool change (next tool 0, or `next`
  // when it differs from `tool`), hold.
  int32_t ChangeTool(int32_t tool, int32_t next = 0);
  void SelectCorrector(int32_t d) { m_Ch.SelectCorrector(d); }
  // Spindle speed then the hold point.
  int32_t SpindleSpeed(int32_t s);
  // Coolant by its digit then the hold point; a refused coolant is a stop.
  int32_t Coolant(int32_t digit);
  // Spindle by its digit then the hold point; a refused start is a stop.
  int32_t Spindle(int32_t digit);
  // The same by direction (1 clockwise, -1 counter-clockwise, 0 none sent).
  int32_t StartSpindle(int32_t direction);
  // Coolant by its M code (7 or 8 on, 9 off) then the hold point; any other code sends nothing
  // and holds nowhere. A refused coolant is a stop.
  int32_t CoolantByCode(int32_t mcode);
  // Coolant then spindle by their digits, each with its hold point only when it is sent (digit
  // 3 sends nothing and holds nowhere); a refused one is a stop.
  int32_t SentCoolantAndSpindle(int32_t coolantDigit, int32_t spindleDigit);
  // Speed with its hold point, then SentCoolantAndSpindle.
  int32_t SpeedCoolantSpindle(int32_t s, int32_t coolantDigit, int32_t spindleDigit);
  // Tool change, corrector, speed, coolant and spindle in the common order.
  int32_t ToolSequence(int32_t tool, int32_t d, int32_t s, int32_t coolantDigit,
                       int32_t spindleDigit, int32_t next = 0);

  // ---- Moves: each followed by the axes' waits and the hold point ----
  // Rapid moves pass the rapid feed and ramp, working moves their feed and the working ramp.
  int32_t Rapid(int32_t axis, double target);
  int32_t Rapid2(int32_t a1, int32_t a2, double t1, double t2);
  int32_t Work(int32_t axis, double feed, double target);
  int32_t Work2(int32_t a1, int32_t a2, double feed, double t1, double t2);
  int32_t Arc(int32_t a1, int32_t a2, double feed, double e1, double e2, double c1, double c2,
              int32_t direction, int32_t third = -1, double thirdEnd = 0.0);
  // The waits alone: each axis with `flag` (a failed wait aborts), then the hold point.
  int32_t WaitAxes(std::initializer_list<int32_t> axes, int32_t flag);
  // A dwell in milliseconds (its own result is not a stop: the next wait sees an abort).
  void Dwell(int32_t ms);
  // Axes stopped at the end steps, besides those that the moves drove.
  void UseAxis(int32_t axis);

  // ---- Closed contours: motion mode 3 around each one when GEN 160 asks for it ----
  // Inside a contour the moves wait with flag 0, whatever the motion mode.
  void BeginContour();
  void EndContour();
  bool InContour() const { return m_InContour; }

  // ---- The end: every path after the checks, a stop included ----
  // Stops the axes used, ends the path flags, display value 0.0, gives the motion mode back;
  // answers 0, the cycle's result.
  int32_t End();
  // A stop found by the cycle itself (a failed machine function): abort, then the end.
  int32_t Abort();
  // The work left, shown as "SV" while the cycle runs.
  void SetProgress(double v) { m_Ch.SetCycleScratchValue(v); }

  // ---- Path record flags and the graphic channel's own records ----
  // The cycle's moves are recorded as cycle moves: bit 4 set, bits 1, 2, 5 and 6 clear, and
  // with `clearDiameter` the tool diameter 0.0.
  void MarkPathStart(bool clearDiameter);
  // A record of the cycle's own: mirror and rotation on the plane values, scale on every axis
  // among `axes`, then queued. Graphic channel only.
  void AddOwnRecord(PathRecord r, std::initializer_list<int32_t> axes);
  // The same for an arc: its centre takes the mirror, rotation and scale of the plane values.
  void AddOwnArcRecord(PathRecord r, std::initializer_list<int32_t> axes);
  // The saved record queued again as a move without drawing, the current record restored.
  void AddRestoredRecord(const PathRecord& saved);
  // The descent record of a drilling mark, queued as an own record: the one place where the
  // channel's drilling-mark counter goes up (one per mark). Graphic channel only.
  void AddMarkDescent(const PathRecord& r, std::initializer_list<int32_t> axes);
  // The drilling mark of one hole: its descent record to `bottom` on the tool axis at `feed`
  // with the corrector's diameter, then the restored record.
  void AddDrillingMark(double x, double y, double bottom, double feed);

 private:
  int32_t AfterMove(std::initializer_list<int32_t> axes);
  int32_t WaitFlag() const { return m_InContour ? 0 : 1; }

  std::unique_ptr<CycleChannel> m_Own;
  CycleChannel& m_Ch;
  CycleMachine& m_Machine;
  int32_t m_A1 = -1, m_A2 = -1, m_Tool = -1;
  uint32_t m_UsedAxes = 0;
  bool m_InContour = false;
  bool m_ModeSaved = false;
  bool m_ModeChanged = false;
  int32_t m_SavedMode = 0;
};

// The machine that the table's cycles reach, installed at start-up before any cycle runs
// (InstallMachiningCycles, app/MachiningCycles.h); kept for the process.
void InstallCycleMachine(CycleMachine& machine);
CycleMachine& InstalledCycleMachine();

// A path record as a record of the cycle's own outline: the in-cycle and mark bits set, the
// end-of-cycle, bit 2 and mark-depth bits clear; with `clearDiameter` drawn as a thin line.
PathRecord OutlineOf(PathRecord r, bool clearDiameter);

// A cycle of the table: a free function over the steps of the channel that runs it.
using CycleFunction = int32_t (*)(CycleSteps&);

// The table's entry of a cycle function (iso/CycleTable.h): the steps made on the channel and
// the installed machine, then the cycle.
template <CycleFunction F>
int32_t RunOn(IsoChannel& ch) {
  CycleSteps st(ch, InstalledCycleMachine());
  return F(st);
}

}  // namespace cyc
