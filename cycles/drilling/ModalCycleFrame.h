// What the modal drilling cycles G181 to G188 share beyond the common cycle steps: the execution
// mode digit, the hole counters, the hole centre (G91, the short form, a repetition at the
// position reached), the working direction, the hole drawn on the graphic channel, the restart
// height, and the tool sequence and approach of a hole.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "cycles/common/CycleSteps.h"

class ModalCycleFrame : public cyc::CycleSteps {
 public:
  // On the channel and machine of the call's steps.
  ModalCycleFrame(const cyc::CycleSteps& st, int32_t gNumber);

  // The opening of G181 and G183 to G186: the word count, the letters (those of the longest
  // block; a shorter one is checked against their start), option digits 1 to n with their
  // allowed values, execution mode digit n + 1 (SkipsOwnBlock), the operation counted and the
  // axes. True to go on; else false with `result` what the cycle answers.
  bool OpenHole(std::initializer_list<int32_t> counts, const char* letters,
                std::initializer_list<std::initializer_list<int32_t>> digits, CycleOperation op,
                int32_t& result);
  // Execution mode 2 at the cycle's own block (the cycle not active yet): nothing to do.
  bool SkipsOwnBlock(int32_t modeDigit) const;
  // Dwell word k in seconds as milliseconds: false (error parameter k) when negative.
  bool ReadDwell(int32_t k, int32_t* ms);
  // T at word kt, D at kt + 1 (0, or any D not positive with `notPositiveTakesT`: T): 0, or 4
  // with T's index, then D's.
  int32_t ReadToolAndCorrector(int32_t kt, bool notPositiveTakesT = false);

  // The hole at words 1 and 2, heights at words 3 to 5; in G91 (not from the short form) the
  // plane positions are added; a repetition or a second block of the active cycle drills where
  // the tool stands. Sets dir (+1 when the tool works upwards) and the approach distance.
  void PlaceHole(int32_t shortForm);
  // The restart height as the start of the work when it lies within the hole; the request is
  // consumed by this hole. A height beyond Zf starts at Zi and is consumed too.
  void TakeRestartHeight();

  // The hole on the graphic channel: top at Zi, bottom at Zf with the corrector's diameter,
  // the restored record.
  void DrawHole();
  // Tool change, corrector, coolant, speed and spindle by the two digits (0: no spindle digit).
  int32_t ToolAndSpindle(int32_t spindleDigit, int32_t coolantDigit);
  // Rapid to Zs, over the hole, to Zstart less the approach distance.
  int32_t Approach();
  // The way to a hole of G181 and G183 to G186: F and S from words k and k + 1, the hole
  // placed, drawn and marked, the restart height taken, the tool sequence by the two digits and
  // the approach. STEP_STOPPED: the cycle ends.
  int32_t StartHole(int32_t shortForm, int32_t k, int32_t spindleDigit, int32_t coolantDigit);
  // In at the feed from Zstart to Zf.
  int32_t FeedToBottom() { return Work(ToolAxis(), feed, zstart) || Work(ToolAxis(), feed, zf); }
  // The end of every hole path; answers 0.
  int32_t Finish() { return End(); }

  int32_t gNumber;
  int32_t tool = 0, corrector = 0, speed = 0;
  double feed = 0.0;
  double xc = 0.0, yc = 0.0, zs = 0.0, zi = 0.0, zf = 0.0;
  double dir = -1.0, approach = 0.0, zstart = 0.0;
};
