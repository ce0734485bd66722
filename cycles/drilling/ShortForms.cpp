// The short standard forms G191, G193, G194, G195 and G196: a few words drilled, pecked,
// tapped, reamed or bored where the axes stand. Each checks its words, rewrites the block in
// place into the full block of G181, G183, G184, G185 or G186 and runs that cycle as a short
// form. The block keeps the spindle and coolant the program set before (digits 3: no command).
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/common/CycleChannel.h"

namespace {

struct OutWord {
  uint8_t letter;
  double value;
};

// The G value of the macro cycle with its option digits, as the compiler would read it.
double GValue(const char* text) { return std::strtod(text, nullptr); }

// The block rewritten in place for the full cycle `g`: the hole where the axes stand (X and Y,
// Z the tool axis's position), Zi and Zf from words 1 and 2, the cycle's own `words`, the
// active tool and corrector, the feed (none for tapping) and the speed, then `after`.
void RewriteHere(cyc::CycleSteps& s, const char* g, std::initializer_list<OutWord> words,
                 std::optional<double> feed, int32_t speed,
                 std::initializer_list<OutWord> after = {}) {
  cyc::CycleChannel& ch = s.Channel();
  const OutWord here[] = {{'X', ch.GetAxisPosition(s.PlaneAxis1())},
                          {'Y', ch.GetAxisPosition(s.PlaneAxis2())},
                          {'Z', ch.GetAxisPosition(s.ToolAxis())},
                          {'Z', s.Value(1)},
                          {'Z', s.Value(2)}};
  BlockWord* w = ch.GetBlockWords();
  w[0].letter = 'G';
  w[0].value = GValue(g);
  int32_t k = 1;
  auto put = [&](const OutWord& o) {
    w[k].flags = 0;
    w[k].letter = o.letter;
    w[k].value = o.value;
    ++k;
  };
  for (const OutWord& o : here) put(o);
  for (const OutWord& o : words) put(o);
  put({'T', double(ch.GetActiveTool())});
  put({'D', double(ch.GetCorrector())});
  if (feed) put({'F', *feed});
  put({'S', double(speed)});
  for (const OutWord& o : after) put(o);
  SetWordCount(w, k);
}

// What G191, G193 and G195 open with: the form, the axes, F and S (words 3 and 4) with their
// defaults, and the dwell t (word 5) not negative.
struct HoleWords {
  double feed = 0.0;
  int32_t speed = 0;
  double dwell = 0.0;
};
int32_t OpenHole(cyc::CycleSteps& s, int32_t count, const char* letters, HoleWords& h) {
  if (int32_t r = s.CheckWords({count}, letters)) return r;
  if (int32_t r = s.CheckAxes()) return r;
  h.feed = s.FeedOr(s.Value(3));
  h.speed = s.SpeedOr(s.Value(4));
  if (s.Value(5) < 0.0) return s.Fail(5, cyc::kBadValue);
  h.dwell = s.Value(5);
  return 0;
}

}  // namespace

int32_t Cycle_G191_CenteringDrilling(cyc::CycleSteps& s) {
  HoleWords h;
  if (int32_t r = OpenHole(s, 6, "**FSK", h)) return r;
  RewriteHere(s, "181.133", {{'K', h.dwell}}, h.feed, h.speed);
  return Cycle_G181_CenteringDrilling(s, 1);
}

int32_t Cycle_G193_DeepDrilling(cyc::CycleSteps& s) {
  HoleWords h;
  if (int32_t r = OpenHole(s, 11, "**FSK*****", h)) return r;
  if (s.Value(6) < 0.0) return s.Fail(6, cyc::kBadValue);
  if (s.Value(7) < 0.0) return s.Fail(7, cyc::kBadValue);
  if (s.Value(8) < 0.0) return s.Fail(8, cyc::kBadValue);
  double factor = s.Value(9);
  if (factor < 0.0 || factor > 1.0) return s.Fail(9, cyc::kBadValue);
  if (factor == 0.0) factor = 1.0;
  if (s.Value(10) <= 0.0 && factor < 1.0) return s.Fail(10, cyc::kBadValue);
  const double dz = s.Value(6), zu = s.Value(7), sm = s.Value(8), minimum = s.Value(10);
  RewriteHere(s, "183.1331",
              {{'Z', dz}, {'Z', zu}, {'Z', sm}, {'K', h.dwell}, {'Z', factor}, {'Z', minimum}},
              h.feed, h.speed, {{'Z', 0.0}});
  return Cycle_G183_DeepDrilling(s, 1);
}

int32_t Cycle_G194_Tapping(cyc::CycleSteps& s) {
  if (int32_t r = s.CheckWords({8}, "***SK*K")) return r;
  if (int32_t r = s.CheckAxes()) return r;
  if (s.Value(2) == s.Value(1)) return s.Fail(2, cyc::kBadValue);
  const double pitch = s.Value(3);
  if (pitch == 0.0) return s.Fail(3, cyc::kBadValue);
  const int32_t speed = s.SpeedOr(s.Value(4));
  if (s.Value(5) < 0.0) return s.Fail(5, cyc::kBadValue);
  if (s.Value(6) < 0.0) return s.Fail(6, cyc::kBadValue);
  if (s.Value(7) < 0.0) return s.Fail(7, cyc::kBadValue);
  const double t = s.Value(5), zm5 = s.Value(6);
  const double tm4 = s.Value(7);
  RewriteHere(s, pitch > 0.0 ? "184.1131" : "184.1231",
              {{'Z', pitch < 0 ? -pitch : pitch}, {'K', t}, {'Z', zm5}, {'K', tm4}}, std::nullopt,
              speed);
  return Cycle_G184_Tapping(s, 1);
}

int32_t Cycle_G195_Reaming(cyc::CycleSteps& s) {
  HoleWords h;
  if (int32_t r = OpenHole(s, 7, "**FSKF", h)) return r;
  if (s.Value(6) <= 0.0) return s.Fail(6, cyc::kBadValue);
  RewriteHere(s, "185.1331", {{'K', h.dwell}, {'F', s.Value(6)}}, h.feed, h.speed);
  return Cycle_G185_Reaming(s, 1);
}

int32_t Cycle_G196_Boring(cyc::CycleSteps& s) {
  if (int32_t r = s.CheckWords({8}, "**FSK*F")) return r;
  if (s.CheckDigit(1, {1}) || s.CheckDigit(2, {1, 2})) return cyc::kFormatError;
  const int32_t d = s.Digit(2);
  if (int32_t r = s.CheckAxes()) return r;
  double fz = s.FeedOr(s.Value(3));
  if (fz < 0.0) fz = 0.0;
  const int32_t speed = s.SpeedOr(s.Value(4));
  if (s.Value(5) < 0.0) return s.Fail(5, cyc::kBadValue);
  const double t = s.Value(5), dx = s.Value(6);
  const double fu = s.Value(7);
  // The spindle restarts the way its outputs show it turning: M3 on bit 4, M4 on bit 0.
  const int32_t running = s.Machine().SpindleRunningDirection();
  const int32_t spindle = running == 1 ? 1 : running == -1 ? 2 : 3;
  char text[32];
  std::snprintf(text, sizeof text, "186.1%d%d31", d, spindle);
  RewriteHere(s, text, {{'K', t}, {'X', dx}}, fz, speed);
  return Cycle_G186_Boring(s, 1, fu);
}
