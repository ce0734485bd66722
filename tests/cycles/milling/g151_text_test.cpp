// G151, text engraving on the graphic channel with a small font of the test's own: layout of
// the line, the depth passes, the refusals before anything moves and each channel kind's spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "cycles/milling/EngraveFont.h"
#include "tests/cycles/CycleHarness.h"

namespace {

class G151 : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    for (const char* d : {"C:\\PAR", "C:\\PAR\\FONT", "C:\\PAR\\FONT\\TEST"}) _mkdir(d);
    // A: 6 wide, B: 4 wide; one stroke each, cut at the glyph's depth.
    Write("C:\\PAR\\FONT\\TEST\\P65", "G0 Z1\nG0 X0 Y0\nG1 Z-1\nG1 X6 Y10\nG0 Z1\n");
    Write("C:\\PAR\\FONT\\TEST\\P66", "G0 Z1\nG0 X0 Y0\nG1 Z-1\nG1 X4 Y0\nG0 Z1\n");
    g_EngraveFont.LoadEngraveFont(EngraveFontSet::kNoFont);
    Text("AB", "TEST");
    gr->SetToolNumber(1);
  }
  static void Write(const char* path, const char* text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  // The text to engrave and its font as TEXT statements leave them.
  void Text(const std::string& text, const std::string& font) {
    SetUpLine(*gr, "TEXT\"\"");
    SetUpLine(*gr, "TEXT\"" + text + "\",\"" + font + "\"");
    ASSERT_STREQ(gr->GetTextOperand(), text.c_str());
    ASSERT_STREQ(gr->GetFontName(), font.c_str());
  }
  // Where each stroke starts: the tool axis at rapid to Zi + |GEN 89| (2) above its point.
  std::vector<std::pair<double, double>> Starts() const {
    std::vector<std::pair<double, double>> out;
    for (const PathRecord& r : records)
      if (r.motionKind == 0 && r.end[Z] == 2.0) out.push_back({r.end[X], r.end[Y]});
    return out;
  }
};

// FONT 10 and scales 1: the design size; OW 2 between the characters. The line is
// (6 + 1 + 2) + (4 + 1 + 2) - 2 = 14 wide.
TEST_F(G151, AlignmentPutsTheLineBeforeThePoint) {
  const struct {
    const char* line;
    double firstX;
  } cases[] = {
      {"G151.1111331 X100 Y50 Z5 Z0 Z-1 Z1 F100 F50 V10 A0 V1 V1 T1 D1 S100 R0 X2", 100},
      {"G151.1211331 X100 Y50 Z5 Z0 Z-1 Z1 F100 F50 V10 A0 V1 V1 T1 D1 S100 R0 X2", 93},
      {"G151.1311331 X100 Y50 Z5 Z0 Z-1 Z1 F100 F50 V10 A0 V1 V1 T1 D1 S100 R0 X2", 86},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RunGraphic(c.line), 0) << c.line;
    std::vector<std::pair<double, double>> s = Starts();
    ASSERT_EQ(s.size(), 2u) << c.line;
    EXPECT_NEAR(s[0].first, c.firstX, 1e-6) << c.line;      // A's stroke
    EXPECT_NEAR(s[1].first, c.firstX + 9, 1e-6) << c.line;  // B's: A's advance 6 + 1 + 2
    EXPECT_NEAR(s[1].second, 50, 1e-6) << c.line;
  }
}

// Zi 0, Zf -1, dZ 0.4: each glyph cut at -0.4, -0.8 and -1.0.
TEST_F(G151, EachGlyphIsCutInDepthPasses) {
  ASSERT_EQ(RunGraphic("G151.1111331 X0 Y0 Z5 Z0 Z-1 Z0.4 F100 F50 V10 A0 V1 V1 T1 D1 S100"), 0);
  std::vector<double> cuts;
  for (const PathRecord& r : records)
    if (r.motionKind == 1 && r.end[Z] < 0 && (cuts.empty() || cuts.back() != r.end[Z]))
      cuts.push_back(r.end[Z]);
  ASSERT_EQ(cuts.size(), 6u);
  for (int ch = 0; ch < 2; ++ch) {
    EXPECT_NEAR(cuts[3 * ch], -0.4, 1e-9);
    EXPECT_NEAR(cuts[3 * ch + 1], -0.8, 1e-9);
    EXPECT_EQ(cuts[3 * ch + 2], -1.0);
  }
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

TEST_F(G151, RefusalsComeBeforeAnythingMoves) {
  // Circle text without a radius.
  EXPECT_EQ(RunGraphic("G151.1111332 X0 Y0 Z5 Z0 Z-1 Z0.4 F100 F50 V10 A0 V1 V1 T1 D1 S100 R0"), 4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 16);
  EXPECT_TRUE(records.empty());
  // A character without a glyph: refused whole, nothing engraved.
  Text("ABC", "TEST");
  EXPECT_EQ(RunGraphic("G151.1111331 X0 Y0 Z5 Z0 Z-1 Z0.4 F100 F50 V10 A0 V1 V1 T1 D1 S100"), 3);
  EXPECT_TRUE(records.empty());
  // A font name that leaves the font folder loads nothing: refused the same way.
  _mkdir("C:\\PAR\\FONT\\TEST\\SUB");
  Write("C:\\PAR\\FONT\\TEST\\SUB\\P65", "G1 X1\n");
  Text("A", "TEST\\SUB");
  EXPECT_EQ(RunGraphic("G151.1111331 X0 Y0 Z5 Z0 Z-1 Z0.4 F100 F50 V10 A0 V1 V1 T1 D1 S100"), 3);
  EXPECT_TRUE(records.empty());
}

// The graphic channel's spacing is its own: a machining channel's value stays, and the run
// gives its own back at the end.
TEST_F(G151, GraphicAndMachiningChannelsKeepTheirOwnSpacing) {
  ASSERT_EQ(g_EngraveFont.LoadEngraveFont("TEST"), 1);
  g_EngraveFont.SetSpacing(1.5);
  ASSERT_EQ(RunGraphic("G151.1111331 X0 Y0 Z5 Z0 Z-1 Z1 F100 F50 V10 A0 V1 V1 T1 D1 S100 R0 X2"),
            0);
  std::vector<std::pair<double, double>> s = Starts();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[1].first, 9.0, 1e-6);
  const EngraveGlyph* a = g_EngraveFont.FindGlyph(65);
  EXPECT_DOUBLE_EQ(a->GetAdvance(1.0, 1), 8.5);
  EXPECT_DOUBLE_EQ(a->GetAdvance(1.0, 3), 7.0);
}

}  // namespace
