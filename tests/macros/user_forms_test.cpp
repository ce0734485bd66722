// User macro description files (C:\PLC\SYS-GUI-G<n>) and their texts files (SYS-G<n>-STR) read
// into a form and a variable map, with everything a file declares kept within the record.
#include <atomic>
#include <string>
#include <thread>

#include "tests/macros/MacroFixture.h"
#include "macros/MacroPictures.h"
#include "ui/frame/MainFrame.h"

namespace {

// Writes macro description and texts files to C:\PLC, has the global g_MacroFormCatalogue read
// them, and checks the form and the variable map that come back. Most tests build a small file
// from Header() plus hand-written element blocks and pass it through Describe() and Read(). The
// first few use the stored G500 files instead, converted to the encodings the reader expects. A
// file must be written before the read that uses it, and the map lives in the fixture, so tests
// that read in a loop or check limits clear it first. The last test reads through three entry
// points of the catalogue at once.
class UserFormsTest : public MacroFixture {
 protected:
  void Install500() {
    // The two files differ in encoding: the description is single-byte Latin-1, while the texts
    // file is UTF-16LE and gets its byte order mark put in front by hand.
    WriteFile("C:\\PLC\\SYS-GUI-G500", Iconv("SYS-GUI-G500.utf8", "LATIN1", false));
    WriteFile("C:\\PLC\\SYS-G500-STR", "\xFF\xFE" + Iconv("SYS-G500-STR.utf8", "UTF-16LE", true));
  }
  // A description file of the fixed header and the given elements.
  void Describe(int g, const std::string& header, const std::string& elements) {
    WriteFile(("C:\\PLC\\SYS-GUI-G" + std::to_string(g)).c_str(), header + elements);
  }
  // #START_FILE# has to be the first line. The counts are only what the file declares; the element
  // blocks are passed separately, so a test can make the two disagree.
  static std::string Header(int edits = 1, int labels = 0, int dials = 0, int lines = 0) {
    return "#START_FILE#\n#NAME_FILE_DATA#=D\n#NAME_FILE_GUI#=G\n#NR_MACRO_PRO#=600\n#NR_TYPE_MACRO#=1\n"
           "#NR_EDIT_FIELD#=" + std::to_string(edits) + "\n#NR_LABEL#=" + std::to_string(labels) +
           "\n#NR_DIAL#=" + std::to_string(dials) + "\n#NR_LINE#=" + std::to_string(lines) + "\n";
  }
  // Returns 0 for a file that was read and -1 when it is missing or does not begin with the start
  // key.
  int Read(int g, MacroForm* form, MacroVarMap* map) {
    return g_MacroFormCatalogue.ReadUserForm(g, form, map);
  }
  std::unique_ptr<MacroVarMap> map_ = std::make_unique<MacroVarMap>();
};

TEST_F(UserFormsTest, FixtureFillsPageZeroAndTheMap) {
  Install500();
  auto form = NewMacroForm();
  ASSERT_EQ(Read(500, form.get(), map_.get()), 0);
  EXPECT_STREQ(form->name, "G500");
  EXPECT_EQ(form->pageCount, 1);
  EXPECT_EQ(form->editCount[0], 3);
  // Three captions belonging to the edit fields in slots 0 to 2, then three free labels in slots 3
  // to 5.
  EXPECT_EQ(form->captionCount[0], 6);
  EXPECT_EQ(form->dialCount[0], 2);
  EXPECT_EQ(form->lineCount[0], 1);
  EXPECT_STREQ(form->letters[0][0], "X");
  EXPECT_STREQ(form->letters[0][1], "Z");
  EXPECT_STREQ(form->letters[0][2], "*");  // "#CMD_ISO#=" with nothing after it

  struct Field {
    int x, y, w, preset, var, tagX, tagY;
    const wchar_t* help;
  } fields[] = {
      {490, 135, 115, 1510, 20, 120, 80, L" start X"},  // texts file: only the part after its last "="
      {490, 175, 50, 0, 311, 200, 150, L"Z start"},
      {490, 175, 50, 1500, 10, 200, 150, L"Profondit\u00E0"},  // Latin-1 of the description file
  };
  // Each edit box starts 50 to the right of its caption: the caption of field 0 is at x 440, its
  // box at 490.
  for (int f = 0; f < 3; ++f) {
    const MacroFormEdit& e = form->edits[0][f];
    EXPECT_EQ(e.x, fields[f].x) << f;
    EXPECT_EQ(e.y, fields[f].y) << f;
    EXPECT_EQ(e.w, fields[f].w) << f;
    EXPECT_EQ(e.h, 20) << f;
    EXPECT_EQ(e.presetParam, fields[f].preset) << f;
    EXPECT_EQ(e.resultVar, fields[f].var) << f;
    EXPECT_EQ(std::wstring(e.description), fields[f].help) << f;
    EXPECT_EQ(form->tags[0][0][f].x, fields[f].tagX) << f;
    EXPECT_EQ(form->tags[0][0][f].y, fields[f].tagY) << f;
    EXPECT_EQ(form->tags[0][0][f].size, 18) << f;
    // The map repeats the result variable of each field under the same index, so a call can do
    // without the form.
    EXPECT_EQ(map_->FieldVariable[f], fields[f].var) << f;
  }
  EXPECT_EQ(map_->FieldCount, 3);
  EXPECT_EQ(map_->IconCount, 2);

  EXPECT_EQ(std::wstring(form->captions[0][0].text), L"Xi");
  EXPECT_EQ(form->captions[0][0].x, 440);
  EXPECT_EQ(form->captions[0][0].y, 135);
  EXPECT_EQ(form->captions[0][0].w, 50);
  EXPECT_EQ(std::wstring(form->captions[0][2].text), L"P\u00B0");
  // Free labels in reading order: (200, 10) first, then (100, 50), then (300, 50).
  EXPECT_EQ(std::wstring(form->captions[0][5].text), L"Top");
  // The slots fill from the end: the label read first takes index 5 and the last one index 3.
  // Reading order goes by y, then by x.
  EXPECT_EQ(std::wstring(form->captions[0][4].text), L"Sinistra");
  EXPECT_EQ(std::wstring(form->captions[0][3].text), L"Right");
  EXPECT_EQ(form->captions[0][3].w, 220);
  // 50 from the file plus the 35 of the title bar.
  EXPECT_EQ(form->captions[0][3].y, 85);

  const MacroFormDial& d0 = form->dials[0][0];
  EXPECT_EQ(d0.x, 485);
  EXPECT_EQ(d0.y, 75);
  EXPECT_EQ(d0.w, 50);  // "#WIDTH_ICO#" 0
  EXPECT_EQ(d0.h, 40);  // "#HEIGHT_ICO#" 0
  EXPECT_EQ(d0.stateCount, 2);
  EXPECT_EQ(d0.id, 1);  // "#INDEX_ICO_DEC#" 0
  EXPECT_EQ(d0.resultVar, 30);
  EXPECT_EQ(d0.selector, 0);
  EXPECT_EQ(d0.firstField, -1);
  EXPECT_EQ(d0.lastField, -1);
  const MacroFormDial& d1 = form->dials[0][1];
  EXPECT_EQ(d1.x, 560);
  EXPECT_EQ(d1.y, 75);  // the position carries over from the element before
  EXPECT_EQ(d1.w, 60);
  EXPECT_EQ(d1.h, 45);
  EXPECT_EQ(d1.stateCount, 3);
  EXPECT_EQ(d1.id, 2);
  EXPECT_EQ(d1.resultVar, 10);  // a bare 12
  // The icon entries of the map mirror id and resultVar of the dials, index for index.
  EXPECT_EQ(map_->IconDigit[0], 1);
  EXPECT_EQ(map_->IconDigit[1], 2);
  EXPECT_EQ(map_->IconVariable[0], 30);
  EXPECT_EQ(map_->IconVariable[1], 10);

  // Two widths of 100: a line 200 long.
  const MacroFormLine& l = form->lines[0][0];
  EXPECT_EQ(l.x1, 5);
  EXPECT_EQ(l.x2, 205);
  EXPECT_EQ(l.y1, 435);
  EXPECT_EQ(l.y2, 435);
  EXPECT_EQ(l.width, 2);

  // Cyrillic cannot be written in Latin-1, so this title can only have come from the texts file.
  EXPECT_EQ(std::wstring(form->titles[0]), L"\u041C\u0430\u043A\u0440\u043E 500");
  // Read for the call: no picture and no state image.
  EXPECT_EQ(form->pictures[0][0].image, nullptr);
  // The position of the picture is filled in even though its image is not loaded.
  EXPECT_EQ(form->pictures[0][0].x, 5);
  EXPECT_EQ(form->pictures[0][0].y, 90);
  for (const MacroFormDial& d : {d0, d1})
    for (int s = 0; s < 3; ++s) EXPECT_EQ(d.images[s], nullptr);
}

TEST_F(UserFormsTest, FormForTheScreensLoadsItsPicturesAndUsesTheSameTexts) {
  Install500();
  auto form = Form(500);
  ASSERT_NE(form, nullptr);
  EXPECT_NE(form->pictures[0][0].image, nullptr);
  EXPECT_NE(form->dials[0][0].images[0], nullptr);
  EXPECT_NE(form->dials[0][1].images[2], nullptr);
  // A state without a picture keeps its slot, so the image of the third state stays at index 2
  // instead of moving up.
  EXPECT_EQ(form->dials[0][1].images[1], nullptr);  // a list line without "="
  EXPECT_EQ(std::wstring(form->titles[0]), L"\u041C\u0430\u043A\u0440\u043E 500");
  // The images loaded for this form are released here by the test, one by one. The loop below also
  // passes the empty slot of dial 1.
  MacroPictures::FreeImageBin(form->pictures[0][0].image);
  for (int o = 0; o < form->dialCount[0]; ++o)
    for (int s = 0; s < form->dials[0][o].stateCount; ++s) MacroPictures::FreeImageBin(form->dials[0][o].images[s]);
}

TEST_F(UserFormsTest, WithoutTextsFileTheDescriptionTextsStand) {
  WriteFile("C:\\PLC\\SYS-GUI-G500", Iconv("SYS-GUI-G500.utf8", "LATIN1", false));
  auto form = NewMacroForm();
  ASSERT_EQ(Read(500, form.get(), map_.get()), 0);
  EXPECT_EQ(std::wstring(form->titles[0]), L"Macro cinquecento");
  EXPECT_EQ(std::wstring(form->edits[0][0].description), L"Diametro iniziale");
  EXPECT_EQ(std::wstring(form->captions[0][5].text), L"Alto");
}

// The name may go on after the macro number with a space and free text, for the description and
// the texts file alike.
TEST_F(UserFormsTest, FilesFoundUnderANameWithAComment) {
  WriteFile("C:\\PLC\\SYS-GUI-G500 ROUGHING.TXT", Iconv("SYS-GUI-G500.utf8", "LATIN1", false));
  WriteFile("C:\\PLC\\SYS-G500-STR ROUGHING.TXT", "\xFF\xFE" + Iconv("SYS-G500-STR.utf8", "UTF-16LE", true));
  auto form = NewMacroForm();
  ASSERT_EQ(Read(500, form.get(), map_.get()), 0);
  EXPECT_EQ(std::wstring(form->edits[0][1].description), L"Z start");
}

TEST_F(UserFormsTest, StartKeyMustStandInLineOne) {
  Describe(600, "\n" + Header(), "");
  auto form = NewMacroForm();
  EXPECT_EQ(Read(600, form.get(), map_.get()), -1);
  EXPECT_EQ(Read(601, form.get(), map_.get()), -1);  // no file
  EXPECT_EQ(std::wstring(form->titles[0]), Text(651));  // reset to the empty text
}

// A result variable needs the P prefix and an accepted number: P199 and P310 stand, while P9, P250
// and a bare 12 become 10. A preset needs the D prefix: D1699 stands, D1700 becomes 1500, and a
// bare 1600 or no value gives 0.
TEST_F(UserFormsTest, VariableAndPresetRules) {
  struct Case {
    const char* line;
    int var, preset;
  } cases[] = {
      {"#VAR_PAR_EDT#=P250", 10, 0}, {"#VAR_PAR_EDT#=12", 10, 0},    {"#VAR_PAR_EDT#=P310", 310, 0},
      {"#VAR_PAR_EDT#=P199", 199, 0}, {"#VAR_PAR_EDT#", 10, 0},      {"#VAR_PAR_EDT#=P9", 10, 0},
      {"#VAR_TAM_ASS#=D1700", 0, 1500}, {"#VAR_TAM_ASS#=1600", 0, 0}, {"#VAR_TAM_ASS#=D1699", 0, 1699},
      {"#VAR_TAM_ASS#", 0, 0},
  };
  for (const Case& c : cases) {
    // P11 is set first, so a result of 10 shows that a bad second value replaces the earlier one
    // instead of being ignored.
    Describe(600, Header(), std::string("#ELEMENT#\n#TYPE_ELEMENT#=1\n#EDT#\n#VAR_PAR_EDT#=P11\n") + c.line +
                                "\n#END_EDT#\n#END_FILE#\n");
    auto form = NewMacroForm();
    *map_ = MacroVarMap{};
    ASSERT_EQ(Read(600, form.get(), map_.get()), 0) << c.line;
    // Only the #VAR_PAR_EDT# lines contain "EDT"; the others are preset cases, whose var column is
    // not checked.
    if (std::string(c.line).find("EDT") != std::string::npos) {
      EXPECT_EQ(form->edits[0][0].resultVar, c.var) << c.line;
      EXPECT_EQ(map_->FieldVariable[0], c.var) << c.line;
    } else {
      EXPECT_EQ(form->edits[0][0].presetParam, c.preset) << c.line;
    }
  }
}

TEST_F(UserFormsTest, BlockCutOffByTheEndOfTheFileIsNotCounted) {
  Describe(600, Header(2), "#ELEMENT#\n#TYPE_ELEMENT#=1\n#EDT#\n#CMD_ISO#=X\n#END_EDT#\n#EDT#\n#CMD_ISO#=Y\n");
  auto form = NewMacroForm();
  ASSERT_EQ(Read(600, form.get(), map_.get()), 0);
  // FieldCount goes by completed blocks, whereas the letter is stored as soon as its line is read.
  EXPECT_EQ(map_->FieldCount, 1);
  EXPECT_STREQ(form->letters[0][1], "Y");  // read, but its block was never completed
}

// Guards the signed overflow of a position at the integer limit (the edit box lies 50 to its
// right; found by fuzzing): positions are clamped to the screen.
TEST_F(UserFormsTest, PositionsAreClampedToTheScreen) {
  struct Case {
    const char* x;
    const char* y;
    // With x 2147483647 the caption is held at 799 and the box lands at 799 + 50 = 849; y is held
    // at 599 and the top becomes 634. The -99999999999 does not even fit 32 bits and must still
    // end at 0.
    int caption, edit, top;  // caption and edit box left, their top (35 below the title bar)
  } cases[] = {
      {"2147483647", "2147483647", 799, 849, 599 + 35},
      {"-2147483648", "-99999999999", 0, 50, 35},
      {"120", "40", 120, 170, 75},
  };
  for (const Case& c : cases) {
    Describe(600, Header(1, 1),
             std::string("#ELEMENT#\n#POS_X#=") + c.x + "\n#POS_Y#=" + c.y + "\n#POS_CIR_X#=" + c.x +
                 "\n#POS_CIR_Y#=" + c.y + "\n#TYPE_ELEMENT#=1\n#EDT#\n#CMD_ISO#=X\n#END_EDT#\n#END_FILE#\n");
    auto form = NewMacroForm();
    ASSERT_EQ(Read(600, form.get(), map_.get()), 0) << c.x;
    EXPECT_EQ(form->captions[0][0].x, c.caption) << c.x;
    EXPECT_EQ(form->edits[0][0].x, c.edit) << c.x;
    EXPECT_EQ(form->edits[0][0].y, c.top) << c.y;
    EXPECT_EQ(form->tags[0][0][0].x, c.caption) << c.x;
    // Tags lie on the picture without the title bar offset, hence the 35 taken off again.
    EXPECT_EQ(form->tags[0][0][0].y, c.top - 35) << c.y;
  }
}

// #INDEX_EDT# counts from 1, so 3 selects slot 2. X was read before it and stays in slot 0; Y goes
// to slot 2, where the Z of the next block replaces it.
TEST_F(UserFormsTest, ExplicitIndexMovesTheRestOfTheBlock) {
  Describe(600, Header(2),
           "#ELEMENT#\n#TYPE_ELEMENT#=1\n#EDT#\n#CMD_ISO#=X\n#INDEX_EDT#=3\n#CMD_ISO#=Y\n#END_EDT#\n"
           "#EDT#\n#CMD_ISO#=Z\n#END_EDT#\n#END_FILE#\n");
  auto form = NewMacroForm();
  ASSERT_EQ(Read(600, form.get(), map_.get()), 0);
  EXPECT_STREQ(form->letters[0][0], "X");
  EXPECT_STREQ(form->letters[0][2], "Z");  // the explicit block left the index at 2
  // Two completed blocks, although the highest slot in use is the third.
  EXPECT_EQ(map_->FieldCount, 2);
}

// A file that declares and holds more than the record has room for: counts clamped, elements
// beyond the record dropped, texts cut, nothing written outside the record or the map.
TEST_F(UserFormsTest, CountsAndSizesAreClampedToTheRecord) {
  std::string header =
      "#START_FILE#\n#NAME_FILE_DATA#=D\n#NAME_FILE_GUI#=G\n#NR_MACRO_PRO#=600\n#NR_TYPE_MACRO#=99\n"
      "#NR_EDIT_FIELD#=5000\n#NR_LABEL#=100\n#NR_DIAL#=-7\n#NR_LINE#=1000000\n";
  std::string body = "#ELEMENT#\n#POS_X#=10\n#POS_Y#=10\n#TYPE_ELEMENT#=1\n";
  std::string longHelp(290, 'h');
  // 450 blocks overrun both limits: the 40 edit fields of a page and the 400 entries of the map.
  for (int i = 0; i < 450; ++i)
    body += "#EDT#\n#CMD_ISO#=X\n#HELP#=" + longHelp + "\n#TAG#=" + std::string(200, 't') +
            "\n#VAR_PAR_EDT#=P" + std::to_string(10 + i % 100) + "\n#END_EDT#\n";
  // Indexes far above and below the range; neither block may disturb the entries already stored.
  body += "#EDT#\n#INDEX_EDT#=100000\n#CMD_ISO#=Q\n#VAR_PAR_EDT#=P15\n#END_EDT#\n";
  body += "#EDT#\n#INDEX_EDT#=-5\n#CMD_ISO#=Q\n#END_EDT#\n";
  body += "#ELEMENT#\n#TYPE_ELEMENT#=2\n";
  for (int i = 0; i < 420; ++i) {
    body += "#ICO#\n";
    // Four more images than the 10 states a dial can hold.
    for (int s = 0; s < 14; ++s) body += "#FILE_IMG_LIST#=I" + std::to_string(s) + "\n";
    body += "#INDEX_ICO_DEC#=" + std::to_string(i + 1) + "\n#VAR_PAR_ICO#=P20\n#END_ICO#\n";
  }
  body += "#ELEMENT#\n#TYPE_ELEMENT#=3\n";
  for (int i = 0; i < 60; ++i) body += "#LINE#\n#WIDTH_LINE#=5\n#END_LINE#\n";
  for (int i = 0; i < 70; ++i)
    body += "#ELEMENT#\n#POS_X#=" + std::to_string(i) + "\n#TYPE_ELEMENT#=4\n#LABEL#\n#DESC#=L\n#END_LABEL#\n";
  body += "#ELEMENT#\n#TYPE_ELEMENT#=9\n#EDT#\n#END_EDT#\n#END_FILE#\n";
  Describe(600, header, body);
  WriteFile("C:\\PLC\\SYS-G600-STR", std::string("\xFF\xFE", 2) + [] {
    std::string s;
    std::string title = "#TITLE=" + std::string(1000, 'T') + "\n";
    // Each character is followed by a zero byte, which makes UTF-16LE out of plain ASCII.
    for (std::string l : {std::string("#LABEL-40=x\n#LABEL-41=y\n#EDT_IDX-41=z\n#EDT_IDX-400=w\n"), title,
                          "#TITLE=" + std::string(6000, 'A')})  // longer than the buffer, no end
      for (char c : l) s += std::string(1, c) + '\0';
    return s;
  }());

  auto form = NewMacroForm();
  *map_ = MacroVarMap{};
  ASSERT_EQ(Read(600, form.get(), map_.get()), 0);
  EXPECT_EQ(form->pageCount, 10);
  EXPECT_EQ(form->editCount[0], 40);
  EXPECT_EQ(form->captionCount[0], 40);
  EXPECT_EQ(form->dialCount[0], 0);
  EXPECT_EQ(form->lineCount[0], 40);
  EXPECT_EQ(map_->FieldCount, 400);
  EXPECT_EQ(map_->IconCount, 400);
  // Entry 399 is the last in the map and comes from block i = 399: 10 + 99 = 109. It would differ
  // if later blocks had overwritten it.
  EXPECT_EQ(map_->FieldVariable[399], 10 + 399 % 100);
  EXPECT_EQ(map_->IconDigit[399], 400);
  // Dials are stored although the declared count of -7 was clamped to 0: the count does not decide
  // what is read.
  EXPECT_EQ(form->dials[0][39].stateCount, 10);
  EXPECT_EQ(std::wcslen(form->edits[0][39].description), 290u);
  // The tag of 200 characters is cut to 127, while the help text of 290 fits whole.
  EXPECT_EQ(std::wcslen(form->captions[0][39].text), 127u);
  EXPECT_EQ(std::wcslen(form->titles[0]), 300u);
  // Pages beyond 0 and elements beyond the record stay as the reset left them.
  EXPECT_EQ(form->editCount[1], -1);
  EXPECT_EQ(form->letters[1][0][0], 0);
}

// Regression: the screens' reads (GUI thread) and the macro calls' reads (channel threads) went
// through the one reader with no lock and mixed each other's fields and variable map.
TEST_F(UserFormsTest, ReadsFromSeveralThreadsDoNotMix) {
  // Gives the fields consecutive variables from firstVar on. Macro 600 gets 20 to 49 and macro 700
  // gets 150 to 154, so a value from the wrong file cannot pass for a right one.
  auto describe = [&](int g, int fields, int firstVar) {
    std::string body = "#ELEMENT#\n#TYPE_ELEMENT#=1\n";
    for (int i = 0; i < fields; ++i)
      body += "#EDT#\n#CMD_ISO#=X\n#VAR_PAR_EDT#=P" + std::to_string(firstVar + i) + "\n#END_EDT#\n";
    Describe(g, Header(fields), body + "#END_FILE#\n");
  };
  describe(600, 30, 20);
  describe(700, 5, 150);
  // Counted by all three threads, hence atomic; the verdict is given once, after the joins.
  std::atomic<int> wrong{0};
  std::thread screens([&] {
    auto form = NewMacroForm();
    for (int k = 0; k < 40; ++k) {
      // The same form serves all 40 reads, so it is reset before each of them.
      ResetMacroForm(form.get());
      if (!g_MacroFormCatalogue.GetForm(form.get(), 600) || form->editCount[0] != 30 ||
          form->edits[0][29].resultVar != 49)
        ++wrong;
    }
  });
  std::thread channel([&] {
    for (int k = 0; k < 40; ++k) {
      // The map is checked inside the callback, which receives it by reference.
      int r = g_MacroFormCatalogue.ReadForCall(700, [&](const MacroVarMap& map) {
        if (map.FieldCount != 5 || map.FieldVariable[0] != 150 || map.FieldVariable[4] != 154) ++wrong;
      });
      if (r != 0) ++wrong;
    }
  });
  // The third reader runs on the test's own thread and is the only one to use map_. No ASSERT may
  // return early from here: destroying a thread that has not been joined ends the process.
  for (int k = 0; k < 40; ++k) {
    auto form = NewMacroForm();
    if (Read(700, form.get(), map_.get()) != 0 || map_->FieldCount != 5) ++wrong;
  }
  screens.join();
  channel.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
