/*
 * Decides whether a word group is an arc, checks its words and fills in what the program left out,
 * so that a valid arc leaves with both end points and either a radius or both centres. Analyse
 * drives the steps: Prefilter sorts out other groups, Scan collects the words into slots and a bit
 * mask, and Rebuild writes the completed group back in a fixed order. The mask and radius of the
 * last arc outlive the call, which lets a following arc omit its R, so groups must be analysed in
 * program order.
 */
#include "iso/ArcBlockAnalyzer.h"

#include "iso/IsoChannel.h"

ArcBlockAnalyzer::ArcBlockAnalyzer(int32_t kind, IsoChannel* channel)
    : m_Channel(channel), m_Kind(kind) {}

ArcBlockAnalyzer::~ArcBlockAnalyzer() = default;

// With the mask at 0 no radius can be repeated, so the next arc has to bring its own R or falls
// back on centres.
void ArcBlockAnalyzer::Reset() {
  m_LastMask = 0;
  m_LastRadius = 0.0;
}

// 1 when the group is an arc to analyse, 0 when it is left alone.
int32_t ArcBlockAnalyzer::Prefilter(const BlockWord* words, int32_t modal, const Letters& l) {
  const BlockWord& first = words[0];
  if (first.letter == 'G') {
    if (!IsArcCode(first.value)) {
      // A straight move ends the run of arcs: a later arc without R no longer inherits the radius.
      // Other codes that are not arcs leave the mask alone.
      if (first.value == 0.0 || first.value == 1.0) m_LastMask = 0;
      return 0;
    }
    // G4 K is a dwell, not an arc.
    if (first.value == 4.0 && GetWordCount(words) > 1 && words[1].letter == 'K') return 0;
    return 1;
  }
  // Without a G code the group continues the modal arc only if it opens with an end-point or
  // centre letter; one that opens with R or F is left alone.
  uint8_t c = first.letter;
  if (c != l.a1 && c != l.a2 && c != l.c1 && c != l.c2) return 0;
  return (modal >= 2 && modal <= 5) ? 1 : 0;
}

// Gives 2 when an arc word comes twice, otherwise 0. G words are passed over, and the last arc
// code among them counts; the first letter that fits no slot ends the scan.
int32_t ArcBlockAnalyzer::Scan(const BlockWord* words, int32_t count, const Letters& l,
                               Slots* s) {
  const uint8_t order[7] = {l.a1, l.a2, 'R', l.c1, l.c2, l.a3, 'F'};
  const uint32_t bits[7] = {END1, END2, RADIUS, CENTRE1, CENTRE2, TOOL, FEED};
  const int slotOf[7] = {1, 2, 3, 4, 5, 6, 7};
  for (int32_t k = 0; k < count; ++k) {
    const BlockWord& w = words[k];
    if (w.letter == 'G') {
      if (IsArcCode(w.value)) s->g = static_cast<int32_t>(w.value);
      continue;
    }
    int match = -1;
    // A letter of 0 stands for an absent tool axis and must not match an empty word.
    for (int i = 0; i < 7 && match < 0; ++i)
      if (order[i] != 0 && w.letter == order[i]) match = i;
    if (match < 0) break;
    if (s->mask & bits[match]) return 2;
    s->mask |= bits[match];
    s->word[slotOf[match]] = &w;
    if (w.letter == 'R') m_LastRadius = w.value;
  }
  return 0;
}

// Turns X10 under modal 2, in an XY plane with no radius to repeat, into five words: G2, X10, the
// recorded Y end and both recorded centres. The group can grow, so the caller's array needs room
// for up to seven words.
int32_t ArcBlockAnalyzer::Rebuild(BlockWord* words, const Slots& s, const Letters& l,
                                  const AxisRecord* r) {
  BlockWord out[8];
  int32_t n = 0;
  uint32_t mask = s.mask;
  out[n++] = BlockWord{0, 'G', static_cast<double>(s.g)};
  auto put = [&](int slot, uint8_t letter, double fill, uint32_t bit, bool filled) {
    if (s.word[slot]) {
      // Word 0 carries the group's count in its flags: only its own bits move with it.
      out[n] = *s.word[slot];
      if (s.word[slot] == &words[0]) out[n].flags &= BW_VARIABLE | BW_INDIRECT;
      ++n;
    } else if (filled) {
      out[n++] = BlockWord{0, letter, fill};
      mask |= bit;
    }
  };
  put(1, l.a1, r[l.p1].end, END1, true);
  put(2, l.a2, r[l.p2].end, END2, true);
  // One written centre is enough to rule out repeating the radius; the other centre is then filled
  // from the axis record.
  bool centreWritten = s.word[4] || s.word[5];
  bool repeatRadius = !s.word[3] && (m_LastMask & RADIUS) && !centreWritten;
  put(3, 'R', m_LastRadius, RADIUS, repeatRadius);
  if (!s.word[3] && !repeatRadius) {
    put(4, l.c1, r[l.p1].centre, CENTRE1, true);
    put(5, l.c2, r[l.p2].centre, CENTRE2, true);
  }
  put(6, l.a3, 0.0, TOOL, false);
  put(7, 'F', 0.0, FEED, false);
  if (mask < COMPLETE) return -1;
  // A repeated radius has set its bit too, so a whole run of arcs can live on one R.
  m_LastMask = mask;
  // The slots point into words, so the copy back may start only once out is finished.
  for (int32_t k = 0; k < n; ++k) words[k] = out[k];
  // Clearing comes first because the count lives in these flags; the other order would wipe it.
  words[0].flags = 0;
  SetWordCount(words, n);
  return 0;
}

int32_t ArcBlockAnalyzer::Analyse(BlockWord* words, int32_t modal, const AxisRecord* records) {
  if (m_Kind == 0) return 0;
  Letters l{};
  l.p1 = m_Channel->GetPlaneAxis1();
  l.p2 = m_Channel->GetPlaneAxis2();
  const bool plane = l.p1 >= 0 && l.p2 >= 0 && l.p1 < CHANNEL_AXES && l.p2 < CHANNEL_AXES;
  int32_t count = GetWordCount(words);
  if (count == 0) return 0;
  // A group of a G code looks at no letter to be left alone: most groups end here.
  const bool g = words[0].letter == 'G';
  if (g && Prefilter(words, modal, l) == 0) return 0;
  // Only an arc needs the plane: a channel without one (a rotary table's) still runs the rest.
  if (!plane) return g ? -1 : 0;
  l.a1 = m_Channel->GetAxisLetter(l.p1);
  l.a2 = m_Channel->GetAxisLetter(l.p2);
  int32_t tool = m_Channel->GetToolAxis();
  l.a3 = (tool >= 0 && tool < CHANNEL_AXES) ? m_Channel->GetAxisLetter(tool) : 0;
  l.c1 = m_Channel->GetCentreLetter(l.p1);
  l.c2 = m_Channel->GetCentreLetter(l.p2);
  if (!g && Prefilter(words, modal, l) == 0) return 0;
  Slots s;
  if (Scan(words, count, l, &s) == 2) return 2;
  if (s.g < 0) s.g = modal;
  if (s.mask == 0) return -1;
  if ((s.mask & RADIUS) && (s.mask & (CENTRE1 | CENTRE2))) return -1;
  // Comparing by size works through the bit weights: both ends with R give 112, both ends with
  // both centres 108. Ends, one centre, tool and feed reach only 107, so that group goes to
  // Rebuild.
  if (s.mask >= COMPLETE) {
    m_LastMask = s.mask;
    return 0;
  }
  return Rebuild(words, s, l, records);
}
