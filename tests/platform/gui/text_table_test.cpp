#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestFixture.h"
#include "tests/TestPaths.h"

using namespace gui;

using TextTableTest = GuiTest;

// A fresh data folder of the test's own with an empty texts folder in it (the test removes it);
// empty when none could be made.
static std::filesystem::path TempTextsRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cnc-texts-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::filesystem::path root = pattern;
  std::filesystem::create_directory(root / "texts");
  return root;
}

TEST_F(TextTableTest, LookupFollowsTheLanguageAndFallsBackToEnglish) {
  struct Case { int language; int id; const wchar_t* text; } cases[] = {
      {LANG_ENGLISH, 644, L"Main menu"},      {LANG_ITALIAN, 644, L"Main menu"},  // no Italian text
      {LANG_ENGLISH, 312, L"Italian"},        {LANG_ITALIAN, 312, L"Italiano"},
      {LANG_RUSSIAN, 312, L"Italiano"},       {LANG_ENGLISH, 314, L"Русский"},
      {LANG_ITALIAN, 3768, L"G103: Gola raggiata"}, {LANG_ENGLISH, 3768, L" "},
      {LANG_ENGLISH, 651, L""},               {LANG_CHINESE, 651, L""},
      {LANG_ENGLISH, 1123, L"Warning!"},      {LANG_ENGLISH, 0, L"A001 - CAN1: General Error (BUS OFF)"},
      {LANG_ENGLISH, 3718, L"W001 - Anomaly Stop Z Slide"}, {LANG_ENGLISH, 653, L"OK"},
      {LANG_ENGLISH, 971, L"Copying files..."}, {LANG_ENGLISH, 468, L"Overwrite the file"},
      {LANG_ENGLISH, 3642, L"Variables|Setting"}, {LANG_ENGLISH, -1, L""}, {LANG_ENGLISH, TEXT_ID_COUNT, L""},
      {LANG_ENGLISH, 3790, L"Value not valid!"}, {LANG_GERMAN, 3790, L"Wert ungültig!"},
  };
  for (const Case& c : cases) {
    PegTextThing::SetLanguage(c.language);
    EXPECT_STREQ(PegTextThing::LookupString(c.id), c.text) << c.language << " " << c.id;
  }
}

TEST_F(TextTableTest, EveryLanguageHoldsEveryId) {
  for (int lang = 0; lang < LANGUAGE_COUNT; ++lang)
    for (int id = 0; id < TEXT_ID_COUNT; ++id) ASSERT_NE(LanguageTables[lang][id], nullptr) << lang << " " << id;
}

TEST_F(TextTableTest, MissingFolderGivesEmptyTextsAndReportsIt) {
  EXPECT_FALSE(LoadTextTables("/nonexistent"));
  EXPECT_STREQ(LanguageTables[0][644], L"");
  EXPECT_TRUE(InstallTextTables(CNC_TEST_DATA_DIR));
  PegTextThing::SetLanguage(0);
  EXPECT_STREQ(PegTextThing::LookupString(644), L"Main menu");
}

// A language that holds no text, or only a blank, for an id shows the English text; a blank kept
// in English stays blank everywhere.
TEST_F(TextTableTest, MissingOrBlankTextFallsBackToEnglish) {
  const std::filesystem::path root = TempTextsRoot();
  ASSERT_FALSE(root.empty());
  std::ofstream(root / "texts" / "en.txt") << "10\tA011 - Following Error\n11\tWarning!\n12\t \n";
  std::ofstream(root / "texts" / "it.txt") << "10\t \n11\tAttenzione!\n12\tVuoto\n";
  ASSERT_TRUE(InstallTextTables(root.string()));
  struct Case { int language; int id; const wchar_t* text; } cases[] = {
      {LANG_ITALIAN, 10, L"A011 - Following Error"}, {LANG_ITALIAN, 11, L"Attenzione!"},
      {LANG_GERMAN, 10, L"A011 - Following Error"},  {LANG_ITALIAN, 12, L"Vuoto"},
      {LANG_ENGLISH, 12, L" "},
  };
  for (const Case& c : cases) {
    PegTextThing::SetLanguage(c.language);
    EXPECT_STREQ(PegTextThing::LookupString(c.id), c.text) << c.language << " " << c.id;
  }
  PegTextThing::SetLanguage(LANG_ENGLISH);
  EXPECT_TRUE(InstallTextTables(CNC_TEST_DATA_DIR));
  std::filesystem::remove_all(root);
}

// The texts the screens show, pinned in data/screen_texts.txt (read by the tables' own reader):
// the English table holds each exactly (a typo, an emptied or a generic text is seen).
// A language holds its texts when it gives its own text for at least half of the ids English
// gives a text (blanks not counted); English always does. The shipped tables hold only English.
TEST_F(TextTableTest, ALanguageHoldsItsTextsOnlyWithMostOfThemTranslated) {
  const std::filesystem::path root = TempTextsRoot();
  ASSERT_FALSE(root.empty());
  std::ofstream(root / "texts" / "en.txt") << "1\tOne\n2\tTwo\n3\tThree\n4\tFour\n5\t \n";
  std::ofstream(root / "texts" / "de.txt") << "1\tEins\n2\tZwei\n5\tFuenf\n";             // 2 of 4
  std::ofstream(root / "texts" / "it.txt") << "1\tUno\n2\t \n5\tCinque\n";                 // 1 of 4
  std::ofstream(root / "texts" / "fr.txt") << "1\tUn\n2\tDeux\n3\tTrois\n4\tQuatre\n";  // 4 of 4
  ASSERT_TRUE(InstallTextTables(root.string()));
  EXPECT_TRUE(HasOwnTexts(LANG_ENGLISH));
  EXPECT_TRUE(HasOwnTexts(LANG_GERMAN));
  EXPECT_FALSE(HasOwnTexts(LANG_ITALIAN));
  EXPECT_TRUE(HasOwnTexts(LANG_FRENCH));
  EXPECT_FALSE(HasOwnTexts(LANG_CHINESE));  // no file
  EXPECT_FALSE(HasOwnTexts(-1));
  EXPECT_FALSE(HasOwnTexts(LANGUAGE_COUNT));
  std::filesystem::remove_all(root);
  ASSERT_TRUE(InstallTextTables(CNC_TEST_DATA_DIR));
  for (int lang = 0; lang < LANGUAGE_COUNT; ++lang) EXPECT_EQ(HasOwnTexts(lang), lang == LANG_ENGLISH) << lang;
}

TEST_F(TextTableTest, TheEnglishTableHoldsTheScreensTexts) {
  const std::filesystem::path root = TempTextsRoot();
  ASSERT_FALSE(root.empty());
  std::filesystem::copy_file(std::filesystem::path(CNC_TEST_DATA_DIR) / ".." / "tests" / "platform" / "gui" / "data" /
                                 "screen_texts.txt",
                             root / "texts" / "en.txt");
  ASSERT_TRUE(LoadTextTables(root.string()));
  std::vector<std::pair<int, std::wstring>> pinned;
  for (int id = 0; id < TEXT_ID_COUNT; ++id)
    if (*LanguageTables[LANG_ENGLISH][id]) pinned.emplace_back(id, LanguageTables[LANG_ENGLISH][id]);
  std::filesystem::remove_all(root);
  ASSERT_TRUE(InstallTextTables(CNC_TEST_DATA_DIR));
  EXPECT_GT(pinned.size(), 900u);
  PegTextThing::SetLanguage(LANG_ENGLISH);
  for (const auto& [id, text] : pinned) EXPECT_EQ(PegTextThing::LookupString(id), text) << id;
}

TEST_F(TextTableTest, FontsMeasureTextsAtTheirPixelHeights) {
  struct Case { PegFont* font; int height; } cases[] = {
      {&Font13, 13}, {&Font16, 16}, {&Font19, 19}, {&Font23, 23}, {&Font25, 25},
      {&Font33, 33}, {&Font39, 39}, {&Font45, 45}, {&Font74, 74}};
  for (const Case& c : cases) {
    EXPECT_EQ(Scr()->TextHeight(L"A", c.font), c.height);
    EXPECT_GT(Scr()->TextWidth(L"A", c.font), c.height / 4);
  }
  EXPECT_EQ(Scr()->TextWidth(L"A", &Font25), 13);  // the listing's 41 x 9 character cells
  EXPECT_EQ(Scr()->TextWidth(L"AB", &Font19), Scr()->TextWidth(L"A", &Font19) + Scr()->TextWidth(L"B", &Font19));
  // Cyrillic and Latin Extended-A have glyphs; an unknown character shows a visible box.
  EXPECT_GT(Font19.Glyph(L'Ж').width, 0);
  EXPECT_GT(Font19.Glyph(L'Č').width, 0);
  EXPECT_GT(Font19.Glyph(wchar_t(0xE000)).width, 0);
  // The Chinese texts draw their own glyphs (the CJK font of scripts/setup.sh), not that box.
  for (wchar_t c : std::wstring(LanguageTables[LANG_ENGLISH][309]) + L"数值无效")
    EXPECT_NE(Font19.Glyph(c).bits, Font19.Glyph(wchar_t(0xE000)).bits) << int(c);
}
