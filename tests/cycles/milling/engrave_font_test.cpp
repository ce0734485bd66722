/*
 * Writes small glyph files under C:\PAR\FONT and checks how they are read, first one file at a
 * time through the reader, then as whole fonts through the global g_EngraveFont. A font name
 * selects a folder, a file named P and a number in it gives the glyph of that character code, and
 * each line of the file becomes one element. Loading replaces the current glyph set, while a set
 * obtained earlier through GetGlyphs stays usable. The global set outlives a test, so the fixture
 * puts it back to no font before each one.
 */
#include "cycles/milling/EngraveFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/files.h"
#include "tests/iso/IsoFixture.h"

namespace {

// Opening with "w" truncates, so a second call on a path replaces the glyph file. ASSERT_NE needs
// a void function and leaves only this helper: the calling test runs on after a failed open.
void WriteText(const std::string& path, const std::string& text) {
  FILE* f = krn::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

class EngraveFonts : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    // Parents come before their children because _mkdir creates one level per call. The results
    // are ignored, since a folder that already exists is no failure here.
    for (const char* dir : {"C:\\PAR", "C:\\PAR\\FONT", "C:\\PAR\\FONT\\TEST", "C:\\PAR\\FONT\\WIDE"})
      _mkdir(dir);
    g_EngraveFont.Clear();
    // A set left loaded by another test would make the first load of a name a no-op.
    g_EngraveFont.LoadEngraveFont(EngraveFontSet::kNoFont);
  }
  void TearDown() override {
    g_EngraveFont.LoadEngraveFont("");
    IsoFixture::TearDown();
  }
  EngraveGlyphReader reader;
};

constexpr const char* kSample = "G0 X0 Y0\nG1 X3.2 Y7 Z-0.4\nG0 Z1\n";

}  // namespace

TEST_F(EngraveFonts, GlyphFileGivesElementsAndMetrics) {
  WriteText("C:\\PAR\\FONT\\TEST\\P65", kSample);
  std::unique_ptr<EngraveGlyph> glyph = reader.ReadGlyph("C:\\PAR\\FONT\\TEST\\P65");
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->GetCode(), 65);
  ASSERT_EQ(glyph->GetElementCount(), 3);
  // The width is the largest X rounded up to a whole unit, 3.2 to 4; the height 7 is whole
  // already.
  EXPECT_EQ(glyph->GetWidth(), 4.0);
  EXPECT_EQ(glyph->GetHeight(), 7.0);
  EXPECT_DOUBLE_EQ(glyph->GetDepth(1.0), -0.4);
  glyph->SetMachineSpacing(0.5);
  // The advance is (width + 1 + spacing) times the scale: (4 + 1 + 0.5) * 2 = 11. Channel type 3
  // ignores the machine spacing, giving (4 + 1) * 2 = 10.
  EXPECT_DOUBLE_EQ(glyph->GetAdvance(2.0, 1), 11.0);
  EXPECT_DOUBLE_EQ(glyph->GetAdvance(2.0, 3), 10.0);  // the graphic channel's own spacing
  // The three factors scale X, Y and Z separately: 3.2 * 2, 7 * 3 and -0.4 * 10.
  EngraveGlyphElement e = glyph->GetElement(1, 2.0, 3.0, 10.0);
  EXPECT_EQ(e.g, 1);
  EXPECT_EQ(e.hasX, 1);
  EXPECT_DOUBLE_EQ(e.x, 6.4);
  EXPECT_DOUBLE_EQ(e.y, 21.0);
  EXPECT_DOUBLE_EQ(e.z, -4.0);
  EngraveGlyphElement last = glyph->GetElement(2, 1, 1, 1);
  // An absent word is marked -1, not 0, so the has fields must be compared and not tested as
  // booleans.
  EXPECT_EQ(last.hasX, -1);
  EXPECT_EQ(last.hasZ, 1);
  // Index 3 is one past the last element and yields a blank element instead of failing.
  EngraveGlyphElement past = glyph->GetElement(3, 1, 1, 1);
  EXPECT_EQ(past.g, -1);
  EXPECT_EQ(past.hasX, -1);
  EXPECT_EQ(past.x, 0.0);
}

TEST_F(EngraveFonts, LinesAreReadInUpperCaseAndCommentsAsWords) {
  WriteText("C:\\PAR\\FONT\\TEST\\P66", "n10 g1 x2.5 y-1\n(X ABOVE)\n(-)\n");
  std::unique_ptr<EngraveGlyph> glyph = reader.ReadGlyph("C:\\PAR\\FONT\\TEST\\P66");
  ASSERT_TRUE(glyph);
  ASSERT_EQ(glyph->GetElementCount(), 3);
  EngraveGlyphElement first = glyph->GetElement(0, 1, 1, 1);
  EXPECT_EQ(first.g, 1);
  EXPECT_DOUBLE_EQ(first.x, 2.5);
  EXPECT_DOUBLE_EQ(first.y, -1.0);
  // The X inside the comment counts as an axis word, and with no number after it its value is 0.
  // The line "(-)" holds no word but is still counted as an element.
  EngraveGlyphElement comment = glyph->GetElement(1, 1, 1, 1);
  EXPECT_EQ(comment.hasX, 1);
  EXPECT_EQ(comment.x, 0.0);
  EngraveGlyphElement none = glyph->GetElement(2, 1, 1, 1);
  EXPECT_EQ(none.g, -1);
  EXPECT_EQ(none.hasY, -1);
  // 2.5 rounds up to 3, while the only Y, -1, lies below the base line and leaves the height at 0.
  EXPECT_EQ(glyph->GetWidth(), 3.0);
  EXPECT_EQ(glyph->GetHeight(), 0.0);
  EXPECT_EQ(reader.ReadGlyph("C:\\PAR\\FONT\\TEST\\P99"), nullptr);
}

TEST_F(EngraveFonts, CodeComesFromTheFileName) {
  EXPECT_EQ(EngraveGlyphReader::GetCodeFromPath("C:\\PAR\\FONT\\ARIAL\\P65"), 65);
  EXPECT_EQ(EngraveGlyphReader::GetCodeFromPath("C:\\PAR\\FONT\\ARIAL\\P66 letter B"), 66);
  // Only the file name counts: the P of the folder PX is passed over, and a name that does not
  // start with P gives 255.
  EXPECT_EQ(EngraveGlyphReader::GetCodeFromPath("C:\\PAR\\FONT\\PX\\Q65"), 255);
}

TEST_F(EngraveFonts, FontLoadsCodes32To122ByExactOrBlankSeparatedName) {
  WriteText("C:\\PAR\\FONT\\TEST\\P65", "G1 X2\n");
  // If P65 were matched as a mere prefix, this file could supply code 65 with width 9 instead of
  // 2.
  WriteText("C:\\PAR\\FONT\\TEST\\P650", "G1 X9\n");
  WriteText("C:\\PAR\\FONT\\TEST\\P66 letter B", "G1 X3\n");
  WriteText("C:\\PAR\\FONT\\TEST\\P31", "G1 X1\n");
  WriteText("C:\\PAR\\FONT\\TEST\\P123", "G1 X1\n");
  EXPECT_EQ(g_EngraveFont.LoadEngraveFont("TEST"), 1);
  ASSERT_NE(g_EngraveFont.FindGlyph(65), nullptr);
  EXPECT_EQ(g_EngraveFont.FindGlyph(65)->GetWidth(), 2.0);
  ASSERT_NE(g_EngraveFont.FindGlyph(66), nullptr);
  EXPECT_EQ(g_EngraveFont.FindGlyph(66)->GetWidth(), 3.0);
  EXPECT_EQ(g_EngraveFont.FindGlyph(31), nullptr);
  EXPECT_EQ(g_EngraveFont.FindGlyph(123), nullptr);
  EXPECT_EQ(g_EngraveFont.GetGlyphs()->GetCount(), 2);
}

TEST_F(EngraveFonts, SameFontIsKeptAnotherIsReadAgain) {
  WriteText("C:\\PAR\\FONT\\TEST\\P65", "G1 X2\n");
  WriteText("C:\\PAR\\FONT\\WIDE\\P65", "G1 X8\n");
  ASSERT_EQ(g_EngraveFont.LoadEngraveFont("TEST"), 1);
  EXPECT_EQ(g_EngraveFont.SetSpacing(0.5), 1);
  // Changing the file behind a loaded font shows whether the disk is read: the repeated load
  // returns 0 and the width stays 2. Only after WIDE has been loaded does TEST give 5.
  WriteText("C:\\PAR\\FONT\\TEST\\P65", "G1 X5\n");
  EXPECT_EQ(g_EngraveFont.LoadEngraveFont("TEST"), 0);
  EXPECT_EQ(g_EngraveFont.FindGlyph(65)->GetWidth(), 2.0);
  EXPECT_DOUBLE_EQ(g_EngraveFont.FindGlyph(65)->GetAdvance(1.0, 1), 3.5);
  EXPECT_EQ(g_EngraveFont.LoadEngraveFont("WIDE"), 1);
  EXPECT_EQ(g_EngraveFont.FindGlyph(65)->GetWidth(), 8.0);
  EXPECT_EQ(g_EngraveFont.LoadEngraveFont("TEST"), 1);
  EXPECT_EQ(g_EngraveFont.FindGlyph(65)->GetWidth(), 5.0);
  // The spacing of 0.5 went with the replaced set, so the advance is 5 + 1 + 0.
  EXPECT_DOUBLE_EQ(g_EngraveFont.FindGlyph(65)->GetAdvance(1.0, 1), 6.0);
  // The initial name marks "no font": it can never be loaded.
  EXPECT_EQ(g_EngraveFont.LoadEngraveFont(EngraveFontSet::kNoFont), 1 - 1);
}

// The font name comes from the part program: anything but a plain folder name under the font
// folder loads nothing, even where the path it makes holds glyph files.
TEST_F(EngraveFonts, OnlyPlainFolderNamesAreLoaded) {
  // Gives the name ".." something to find: from the font folder it leads to C:\PAR, where this P65
  // lies.
  WriteText("C:\\PAR\\P65", "G1 X2\n");
  WriteText("C:\\PAR\\FONT\\TEST\\P65", "G1 X2\n");
  _mkdir("C:\\PAR\\FONT\\TEST\\SUB");
  WriteText("C:\\PAR\\FONT\\TEST\\SUB\\P65", "G1 X2\n");
  // Every character is acceptable here, so only the length can cause the refusal.
  const std::string tooLong(250, 'A');
  for (const std::string& name :
       {std::string(".."), std::string("TEST\\SUB"), std::string("TEST/SUB"),
        std::string("..\\FONT\\TEST"), std::string("C:"), std::string("TES*"),
        std::string("TES?"), std::string(""), tooLong}) {
    EXPECT_FALSE(EngraveFontSet::IsPlainFontName(name.c_str())) << name;
    EXPECT_EQ(g_EngraveFont.LoadEngraveFont(name.c_str()), 0) << name;
    EXPECT_EQ(g_EngraveFont.FindGlyph(65), nullptr) << name;
  }
  EXPECT_TRUE(EngraveFontSet::IsPlainFontName("ARIAL"));
  EXPECT_TRUE(EngraveFontSet::IsPlainFontName("MY FONT.2"));
}

// A channel engraving with one font keeps its glyphs while another channel loads another.
TEST_F(EngraveFonts, HeldGlyphsSurviveAReload) {
  WriteText("C:\\PAR\\FONT\\TEST\\P65", "G1 X2\n");
  WriteText("C:\\PAR\\FONT\\WIDE\\P65", "G1 X8\n");
  ASSERT_EQ(g_EngraveFont.LoadEngraveFont("TEST"), 1);
  std::shared_ptr<const EngraveFontGlyphs> held = g_EngraveFont.GetGlyphs();
  // This raw pointer is owned by the set, so it is valid only while held keeps that set alive.
  const EngraveGlyph* a = held->FindGlyph(65);
  ASSERT_EQ(g_EngraveFont.LoadEngraveFont("WIDE"), 1);
  EXPECT_EQ(a->GetWidth(), 2.0);
  EXPECT_EQ(held->FindGlyph(65), a);
  EXPECT_EQ(g_EngraveFont.FindGlyph(65)->GetWidth(), 8.0);
}

// Two threads that each load their own font, set their channel kind's spacing and read the
// glyphs they hold (checked for races by the ThreadSanitizer build).
TEST_F(EngraveFonts, TwoChannelsWithTwoFontsEachReadTheirOwn) {
  WriteText("C:\\PAR\\FONT\\TEST\\P65", "G1 X2\n");
  WriteText("C:\\PAR\\FONT\\WIDE\\P65", "G1 X8\n");
  // Both threads count failures here, hence the atomic; it is read after both joins.
  std::atomic<int> wrong{0};
  auto engrave = [&](const char* font, int channelType) {
    for (int k = 0; k < 20; ++k) {
      g_EngraveFont.LoadEngraveFont(font);
      std::shared_ptr<EngraveFontGlyphs> held = g_EngraveFont.GetGlyphs();
      // The other thread may have loaded its font in between: what is held stays whole.
      const EngraveGlyph* glyph = held->FindGlyph(65);
      if (glyph == nullptr) {
        ++wrong;
        continue;
      }
      if (channelType == 3)
        held->SetGraphicSpacing(1.0);
      else
        held->SetSpacing(0.0);
      double w = glyph->GetWidth();
      // Either width is right, because the other font may be loaded between the load and
      // GetGlyphs. The advance is therefore checked against the width just read: 2 gives 3 on type
      // 1 and 4 on type 3.
      if (w != 2.0 && w != 8.0) ++wrong;
      if (glyph->GetAdvance(1.0, channelType) != w + 1.0 + (channelType == 3 ? 1.0 : 0.0)) ++wrong;
    }
  };
  std::thread first(engrave, "TEST", 1);
  std::thread second(engrave, "WIDE", 3);
  first.join();
  second.join();
  EXPECT_EQ(wrong.load(), 0);
}
