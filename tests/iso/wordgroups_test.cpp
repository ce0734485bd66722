// Word groups of compiled blocks and the arc-block analyser.
#include "iso/ArcBlockAnalyzer.h"
#include "tests/iso/IsoFixture.h"

namespace {

// A group word reduced to letter and value, so the flags must be checked on the BlockWord itself.
// The letter is an int because a group can open with a code such as 22. Values compare exactly,
// without a tolerance.
struct Word {
  int letter;
  double value;
  bool operator==(const Word& o) const { return letter == o.letter && value == o.value; }
};

// GoogleTest prints a mismatch through this operator; without the cast the letter would show as a
// number.
std::ostream& operator<<(std::ostream& os, const Word& w) {
  return os << static_cast<char>(w.letter) << w.value;
}

class WordGroups : public Iso1Fixture {
 protected:
  static constexpr int G = 'G', X = 'X', Y = 'Y', Z = 'Z', I = 'I', J = 'J', R = 'R', F = 'F';

  // Compiles the line as block 0 of slot 93.
  void Block(const std::string& line) {
    // A failed ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_EQ(CompileOne(*ch, line), 0) << line;
    ch->GetBlockContext()->Reset();
  }

  // Reads the group at first; its words, or none on an error.
  int Read(int first, std::vector<Word>* out, int modal = 1, int mode = 0) {
    // The result is the record to read next, 0 past the last group, or -1 on an error. The member
    // w keeps the raw words for checks of flags and count.
    int r = ch->ReadBlockWords(SLOT_IMMEDIATE, 0, first, w, modal, ch->GetAxisRecords(), mode);
    out->clear();
    if (r > 0)
      for (int k = 0; k < GetWordCount(w); ++k) out->push_back({w[k].letter, w[k].value});
    return r;
  }

  // All groups of the block.
  std::vector<std::vector<Word>> Groups(const std::string& line, int modal = 1) {
    Block(line);
    std::vector<std::vector<Word>> groups;
    std::vector<Word> g;
    // Each result is the next start: for "G1 X10 F100" the reads at 0, 2 and 3 give 2, 3 and 0,
    // hence two groups. An error also ends the loop, so it shows as a shorter list. The bound of
    // 40 stops a reader that does not advance to an end.
    for (int first = 0, r; (r = Read(first, &g, modal)) > 0 && first < 40; first = r)
      groups.push_back(g);
    return groups;
  }

  BlockWord w[BLOCK_WORDS];
};

using Groups_t = std::vector<std::vector<Word>>;

// With modal 1 a line that has axis words but no G gets G1 in front. A sixth axis word opens a new
// group that repeats the G. Some codes change on reading: G4 becomes G14, and G2 with R becomes
// G4. Arc words come out as X Y I J, whatever order they were written in.
TEST_F(WordGroups, BlocksSplitIntoTheirGroups) {
  const struct {
    const char* line;
    Groups_t groups;
  } cases[] = {
      {"G1 X10 F100", {{{G, 1}, {X, 10}}, {{F, 100}}}},
      {"X10 Y20", {{{G, 1}, {X, 10}, {Y, 20}}}},
      {"N10 G0 X5", {{{'N', 10}}, {{G, 0}, {X, 5}}}},
      {"G1 X1 Y2 Z3 A4 B5 C6 U7",
       {{{G, 1}, {X, 1}, {Y, 2}, {Z, 3}, {'A', 4}, {'B', 5}}, {{G, 1}, {'C', 6}, {'U', 7}}}},
      {"S1000 M3", {{{'S', 1000}}, {{'M', 3}}}},
      {"M3 S1000", {{{'M', 3}}, {{'S', 1000}}}},
      {"G81 X10 Y10 Z-5 R2 F100",
       {{{G, 81}, {X, 10}, {Y, 10}, {Z, -5}, {R, 2}, {F, 100}}}},
      {"G4 K2", {{{G, 14}, {'K', 2}}}},
      {"G2 X10 Y0 R5", {{{G, 4}, {X, 10}, {Y, 0}, {R, 5}}}},
      {"G2 Y5 X5 J0 I5", {{{G, 2}, {X, 5}, {Y, 5}, {I, 5}, {J, 0}}}},
      {"F100 X3", {{{F, 100}}, {{G, 1}, {X, 3}}}},
      {"G54 O2 P3", {{{G, 54}, {'O', 2}}, {{'P', 3}}}},
      {"G15 S1 S2 S3 S4 S5", {{{G, 15}, {'S', 1}, {'S', 2}, {'S', 3}, {'S', 4}}, {{'S', 5}}}},
      {"G10 F5 F6", {{{G, 10}, {F, 5}}, {{F, 6}}}},
      {"M5 X1 Y2", {{{'M', 5}}, {{G, 1}, {X, 1}, {Y, 2}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Groups(c.line), c.groups) << c.line;
}

TEST_F(WordGroups, GroupResultsGiveTheNextRecord) {
  Block("G1 X10 F100");
  std::vector<Word> g;
  EXPECT_EQ(Read(0, &g), 2);
  EXPECT_EQ(Read(2, &g), 3);
  EXPECT_EQ(Read(3, &g), 0);
  Block("");
  // An empty block still gives a positive result, so a caller must look at the word count as well.
  EXPECT_EQ(Read(0, &g), 1);
  EXPECT_EQ(GetWordCount(w), 0);
  EXPECT_EQ(Read(1, &g), 0);
  EXPECT_EQ(ch->ReadBlockWords(PROGRAM_SLOTS, 0, 0, w, 1, ch->GetAxisRecords(), 0), -1);
  EXPECT_EQ(ch->ReadBlockWords(SLOT_IMMEDIATE, 1, 0, w, 1, ch->GetAxisRecords(), 0), -1);
}

TEST_F(WordGroups, VariablesAreResolvedInWordGroups) {
  ch->SetVariable(3, 7.5);
  EXPECT_EQ(Groups("G1 X[P3]"), (Groups_t{{{G, 1}, {X, 7.5}}}));
  EXPECT_EQ(Groups("G1 X-[P3]"), (Groups_t{{{G, 1}, {X, -7.5}}}));
  Block("G1 X[P600]");
  std::vector<Word> g;
  // P600 cannot be resolved here, which fails the whole group rather than putting in a zero.
  EXPECT_EQ(Read(0, &g), -1);
  // The debugger's mode keeps the reference.
  EXPECT_EQ(Read(0, &g, 1, 1), 2);
  // The value is now the variable's number, 600, and the flag tells it from a plain coordinate.
  EXPECT_EQ(w[1].flags & BW_VARIABLE, BW_VARIABLE);
  EXPECT_EQ(w[1].value, 600.0);
}

TEST_F(WordGroups, StatementGroupsKeepTheirOperandsUnevaluated) {
  ch->SetVariable(2, 9.0);
  Block("[P1]=[P[P2]]+1");
  std::vector<Word> g;
  ASSERT_EQ(Read(0, &g), 4);
  // P2 holds 9, yet the word shows 2: operands keep their variable numbers, and the flags tell
  // direct, indirect and constant apart.
  EXPECT_EQ(g, (std::vector<Word>{{22, 0}, {'P', 1}, {'P', 2}, {'V', 1}}));
  // The mask keeps the two reference bits, since flags can hold other bits too.
  EXPECT_EQ(w[1].flags & 3, BW_VARIABLE);
  EXPECT_EQ(w[2].flags & 3, BW_VARIABLE | BW_INDIRECT);
  EXPECT_EQ(w[3].flags & 3, 0);
  EXPECT_EQ(GetWordCount(w), 4);
}

// With AXIS parameter 56 set on axis 0, X20 reads as 10 and I10 as 5, while Y stays as written.
TEST_F(WordGroups, DiameterAxisHalvesEndAndCentreWords) {
  SetAxis(0, 56, 1.0);
  ch = &Open(1);
  EXPECT_EQ(Groups("G1 X20 Y20"), (Groups_t{{{G, 1}, {X, 10}, {Y, 20}}}));
  EXPECT_EQ(Groups("G2 X20 Y0 I10 J0"), (Groups_t{{{G, 2}, {X, 10}, {Y, 0}, {I, 5}, {J, 0}}}));
}

// One reversed axis mirrors the plane: G2 turns into G3, G41 into G42, the corner radius changes
// sign, and the angle 30 becomes 180 - 30 = 150. With both reversed the mirroring cancels out,
// leaving a half turn: G41 stays and 30 becomes 180 + 30 = 210.
TEST_F(WordGroups, OneReversedPlaneAxisTurnsArcsCornersAndCompensation) {
  SetAxis(0, 51, -1.0);
  SetAxis(1, 51, 1.0);
  ch = &Open(1);
  EXPECT_EQ(Groups("G2 Y5 X5 J0 I5"), (Groups_t{{{G, 3}, {X, 5}, {Y, 5}, {I, 5}, {J, 0}}}));
  EXPECT_EQ(Groups("G3 X5 Y5 R5"), (Groups_t{{{G, 4}, {X, 5}, {Y, 5}, {R, 5}}}));
  EXPECT_EQ(Groups("G41")[0], (std::vector<Word>{{G, 42}}));
  EXPECT_EQ(Groups("G8 R2"), (Groups_t{{{G, 8}, {R, -2}}}));
  EXPECT_EQ(Groups("G39 A30")[0], (std::vector<Word>{{G, 39}, {'A', 150}}));
  SetAxis(1, 51, -1.0);
  ch = &Open(1);
  EXPECT_EQ(Groups("G41")[0], (std::vector<Word>{{G, 41}}));
  EXPECT_EQ(Groups("G39 A30")[0], (std::vector<Word>{{G, 39}, {'A', 210}}));
}

TEST_F(WordGroups, IncrementalCentresAddTheLastPosition) {
  SetGen(88, 1024);
  ch = &Open(1);
  // The positions are set after Open, on the records of the channel that reads the block. I5 then
  // gives 100 + 5 = 105 and J0 gives 50, while the end point stays absolute.
  ch->GetAxisRecords()[0].end = 100;
  ch->GetAxisRecords()[1].end = 50;
  EXPECT_EQ(Groups("G2 X10 Y0 I5 J0"), (Groups_t{{{G, 2}, {X, 10}, {Y, 0}, {I, 105}, {J, 50}}}));
}

// ---- Arc-block analyser ------------------------------------------------------------------------

class ArcAnalyser : public WordGroups {
 protected:
  int Analyse(std::vector<Word> words, int modal, std::vector<Word>* out) {
    BlockWord b[BLOCK_WORDS];
    for (size_t k = 0; k < words.size(); ++k)
      b[k] = BlockWord{0, static_cast<uint8_t>(words[k].letter), words[k].value};
    // The count goes in after the words because it is kept in the first word's flags, which the
    // loop overwrites.
    SetWordCount(b, static_cast<int>(words.size()));
    int r = arc->Analyse(b, modal, ch->GetAxisRecords());
    out->clear();
    for (int k = 0; k < GetWordCount(b); ++k) out->push_back({b[k].letter, b[k].value});
    return r;
  }
  void SetUp() override {
    WordGroups::SetUp();
    arc = ch->GetBlockContext()->GetArcAnalyzer();
    // All four numbers differ, so a completed word shows its source: 7 and 8 fill in end points,
    // 1.5 and -2.5 centres.
    ch->GetAxisRecords()[0] = AxisRecord{1.5, 7};
    ch->GetAxisRecords()[1] = AxisRecord{-2.5, 8};
  }
  ArcBlockAnalyzer* arc = nullptr;
};

TEST_F(ArcAnalyser, ChecksAndCompletesArcGroups) {
  std::vector<Word> out;
  EXPECT_EQ(Analyse({{G, 2}, {X, 10}, {Y, 5}, {I, 3}, {J, 0}}, 1, &out), 0);
  EXPECT_EQ(out, (std::vector<Word>{{G, 2}, {X, 10}, {Y, 5}, {I, 3}, {J, 0}}));
  EXPECT_EQ(arc->GetLastMask(), 108u);
  // X is given twice, and the result 2 equals the index of the second X. Mixing R with a centre
  // word, or an arc with an M word, gives -1 instead.
  EXPECT_EQ(Analyse({{G, 2}, {X, 10}, {X, 12}, {Y, 5}, {R, 4}}, 1, &out), 2);
  EXPECT_EQ(Analyse({{G, 2}, {X, 10}, {Y, 5}, {R, 4}, {I, 1}}, 1, &out), -1);
  EXPECT_EQ(Analyse({{G, 2}, {'M', 3}}, 1, &out), -1);
  EXPECT_EQ(Analyse({{G, 4}, {'K', 2}}, 1, &out), 0);
  EXPECT_EQ(Analyse({{'M', 3}, {X, 1}}, 2, &out), 0);
  EXPECT_EQ(Analyse({{'S', 3}}, 2, &out), 0);
  // A missing end point comes from the axis's last programmed position.
  EXPECT_EQ(Analyse({{G, 2}, {X, 10}}, 1, &out), 0);
  EXPECT_EQ(out, (std::vector<Word>{{G, 2}, {X, 10}, {Y, 8}, {I, 1.5}, {J, -2.5}}));
}

TEST_F(ArcAnalyser, ModalArcsRepeatTheWayOfTheLastOne) {
  std::vector<Word> out;
  ASSERT_EQ(Analyse({{G, 2}, {X, 10}, {Y, 5}, {R, 4}, {F, 100}}, 1, &out), 0);
  // The last arc used a radius, so R4 is repeated along with G2; its feed is not.
  EXPECT_EQ(Analyse({{X, 20}, {Y, 0}}, 2, &out), 0);
  EXPECT_EQ(out, (std::vector<Word>{{G, 2}, {X, 20}, {Y, 0}, {R, 4}}));
  ASSERT_EQ(Analyse({{G, 3}, {X, 10}, {Y, 5}, {I, 3}, {J, 0}}, 1, &out), 0);
  EXPECT_EQ(Analyse({{X, 20}, {Y, 0}}, 3, &out), 0);
  // After an arc with centre words, the new centre comes from the axis records, not from the
  // earlier I3 J0.
  EXPECT_EQ(out, (std::vector<Word>{{G, 3}, {X, 20}, {Y, 0}, {I, 1.5}, {J, -2.5}}));
  // A straight move forgets the arc's way.
  ASSERT_EQ(Analyse({{G, 2}, {X, 10}, {Y, 5}, {R, 4}}, 1, &out), 0);
  ASSERT_EQ(Analyse({{G, 1}, {X, 10}}, 1, &out), 0);
  EXPECT_EQ(arc->GetLastMask(), 0u);
  EXPECT_EQ(Analyse({{X, 20}, {Y, 0}}, 2, &out), 0);
  EXPECT_EQ(out, (std::vector<Word>{{G, 2}, {X, 20}, {Y, 0}, {I, 1.5}, {J, -2.5}}));
}

// A group that began with an axis word carried the group's count in that word's flags; the
// rebuilt group keeps none of it in the word's own flags.
TEST_F(ArcAnalyser, RebuiltWordsCarryNoCountBits) {
  std::vector<Word> out;
  ASSERT_EQ(Analyse({{G, 2}, {X, 10}, {Y, 5}, {R, 4}}, 1, &out), 0);
  BlockWord b[BLOCK_WORDS] = {{0, 'X', 20.0}};
  SetWordCount(b, 1);  // count 1: the bit that marks a rewritten word
  ASSERT_EQ(arc->Analyse(b, 2, ch->GetAxisRecords()), 0);
  ASSERT_EQ(GetWordCount(b), 4);
  // The inserted G moves X to index 1 and takes over the count, now 4, so the check starts behind
  // it.
  for (int k = 1; k < 4; ++k) EXPECT_EQ(b[k].flags, 0) << k;
}

TEST_F(ArcAnalyser, PlcChannelAndUndefinedPlane) {
  std::vector<Word> out;
  ArcBlockAnalyzer plc(0, ch);
  BlockWord b[2] = {{0, 'G', 2.0}, {0, 'X', 1.0}};
  SetWordCount(b, 2);
  EXPECT_EQ(plc.Analyse(b, 1, ch->GetAxisRecords()), 0);
  // A channel opened without a plane.
  SetGen(gen::PLANE_AXIS1_ISO1, -1);
  ch = &Open(1);
  ASSERT_EQ(ch->GetPlaneAxis1(), -1);
  // The analyser belongs to the channel's block context, so the pointer must be fetched again
  // after the channel is reopened.
  arc = ch->GetBlockContext()->GetArcAnalyzer();
  EXPECT_EQ(Analyse({{G, 2}, {X, 1}}, 1, &out), -1);
  // Even an arc with its end point and radius complete is refused when the plane is undefined.
  EXPECT_EQ(Analyse({{G, 3}, {X, 1}, {Y, 2}, {R, 4}}, 1, &out), -1);
  // What is no arc runs without a plane: a straight move, a dwell, an M word, an axis word.
  for (const std::vector<Word>& group : std::vector<std::vector<Word>>{
           {{G, 0}, {X, 1}}, {{G, 1}, {X, 1}, {F, 100}}, {{G, 4}, {'K', 2}}, {{'M', 3}}, {{X, 5}}}) {
    EXPECT_EQ(Analyse(group, 1, &out), 0) << group[0].letter;
    EXPECT_EQ(out, group);
  }
}

}  // namespace
