// The root window's top band and soft keys, read from the widgets and from a BMP capture of the
// screen, and the language chosen at start.
#include <cstdlib>
#include <regex>

#include "io/plc/PLC_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"

namespace {

// Drives the real root window through its timer and compares what its fields show with the
// parameters, PLC flags and channel states set just before. A test changes an input, lets
// HalfSeconds pass so the window refreshes itself, then reads the widget through MainWindowProbe.
// Soft keys are checked by widget colour and by counting pixels on the screen, and the last test
// hands a capture of the whole screen to outside tools. Parameters that are read at start must be
// set before StartGui.
class TopBand : public ScreenFixture {
 protected:
  std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
  void EnablePlcOfChannels(bool on) {
    for (int k : {0, 1, 2}) g_CNC.Iso().Channel(k).SetPlcEnabled(on);
  }
};

TEST_F(TopBand, LanguageOfGeneralParameter48) {
  const struct {
    // 10 and 1 are taken as they stand, while 11 and -1 fall back to language 0.
    double gen48;
    int language;
  } cases[] = {{11, 0}, {-1, 0}, {10, 10}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    SetGen(48, c.gen48);
    EXPECT_EQ(SelectLanguage(), c.language) << c.gen48;
  }
  // The parameter is set before StartGui because the start-up picks the language; both the text
  // class and the global must then agree on 10.
  SetGen(48, 10);
  StartGui();
  EXPECT_EQ(PegTextThing::GetLanguage(), 10);
  EXPECT_EQ(CurrentLanguage, 10);
}

// A screen's worker draws through the root window until the screen's destructor ends it: the
// root window's screens are destroyed while it is still whole (as the GUI thread's end closes
// everything), never from the kit's base part of it.
TEST_F(TopBand, TheRootWindowsScreensGoWhileItIsWhole) {
  struct Watched : TestScreen {
    explicit Watched(int* whole) : m_whole(whole) {}
    ~Watched() override {
      // Once the destructor of MainWindow has finished and its base part is being destroyed, the
      // parent's dynamic type is no longer MainWindow and this cast gives null. Only a screen
      // destroyed before that point is counted.
      if (dynamic_cast<MainWindow*>(Parent()) != nullptr) ++*m_whole;
    }
    int* m_whole;
  };
  StartGui();
  int whole = 0;
  Root()->Add(new Watched(&whole));
  Root()->Add(new Watched(&whole));
  Run();
  PegThing::Presentation()->CloseAll();
  EXPECT_EQ(whole, 2);
  EXPECT_EQ(Root(), nullptr);
}

TEST_F(TopBand, DateMemoryPageAndPlcState) {
  StartGui();
  auto* a = new TestScreen(166);
  auto* b = new TestScreen(167);
  Root()->Add(a);
  Root()->Add(b);
  Run();
  HalfSeconds();
  const std::string date = Narrow(Text(MainWindowProbe::DateField(Root())));
  char lib[16] = {};
  _strdate(lib);  // mm/dd/yy
  // The library puts the month at offset 0, the day at 3 and the year at 6; the field shows day,
  // month, year.
  EXPECT_EQ(date, std::string(lib + 3, 2) + "/" + std::string(lib, 2) + "/" + std::string(lib + 6, 2));
  EXPECT_TRUE(std::regex_match(Narrow(Text(MainWindowProbe::MemoryField(Root()))), std::regex("[0-9]+ MB")));
  EXPECT_EQ(Text(MainWindowProbe::PageField(Root())), L"PAGE: 3");
  // This flag changes only the caption's case; the page number stays 3.
  g_CNC.Plc().SetFlagBit(19, 3, 1);
  HalfSeconds();
  EXPECT_EQ(Text(MainWindowProbe::PageField(Root())), L"page: 3");

  EnablePlcOfChannels(true);
  HalfSeconds();
  EXPECT_EQ(Text(MainWindowProbe::PlcStateField(Root())), L"RUN");
  EXPECT_EQ(MainWindowProbe::PlcStateField(Root())->GetColor(0), 195);
  // One disabled channel out of the three is enough for STOP.
  g_CNC.Iso().Channel(2).SetPlcEnabled(false);
  HalfSeconds();
  EXPECT_EQ(Text(MainWindowProbe::PlcStateField(Root())), L"STOP");
  EXPECT_EQ(MainWindowProbe::PlcStateField(Root())->GetColor(0), PegColorRed);
  // The channel is enabled again first, so that HOLD can come only from the flag set next.
  g_CNC.Iso().Channel(2).SetPlcEnabled(true);
  g_CNC.Plc().SetFlagBit(3, 0, 1);
  HalfSeconds();
  EXPECT_EQ(Text(MainWindowProbe::PlcStateField(Root())), L"HOLD");
  // Flag 3.0 is still set here, so this shows that flag 1.7 overrides the hold.
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  HalfSeconds();
  EXPECT_EQ(Text(MainWindowProbe::PlcStateField(Root())), L"RUN");
  // The earlier flags stay set as well: the letter of the selected axis, index 1 for Y, takes the
  // place of RUN.
  g_CNC.Plc().SetFlagBit(3, 5, 1);
  g_CNC.Plc().SetSelectedAxis(1);
  HalfSeconds();
  EXPECT_EQ(Text(MainWindowProbe::PlcStateField(Root())), L"Y");
  EXPECT_EQ(MainWindowProbe::PlcStateField(Root())->GetColor(0), 51);
}

// Limit 50 and hysteresis 5: on above 50 (shown from the next tick), still on at 46, off at 45.
TEST_F(TopBand, TemperatureFieldFollowsTheLimitWithItsHysteresis) {
  SetGen(46, 50);
  SetGen(47, 5);
  StartGui();
  const int titleRight = MainWindowProbe::TitleField(Root())->mReal.wRight;
  g_CNC.Plc().SetTemperature(51);
  HalfSeconds();
  // After the first half second the field already has its colour but is not yet shown; the second
  // one brings it up.
  EXPECT_FALSE(Root()->IsTemperatureShown());
  EXPECT_EQ(MainWindowProbe::TemperatureField(Root())->GetColor(0), 51);
  HalfSeconds();
  EXPECT_TRUE(Root()->IsTemperatureShown());
  EXPECT_EQ(Text(MainWindowProbe::TemperatureField(Root())), L"51\u00b0C");
  // The title gives up 70 pixels on its right while the temperature is shown and gets them back
  // when it goes.
  EXPECT_EQ(MainWindowProbe::TitleField(Root())->mReal.wRight, titleRight - 70);
  g_CNC.Plc().SetTemperature(46);
  HalfSeconds(2);
  EXPECT_TRUE(Root()->IsTemperatureShown());
  g_CNC.Plc().SetTemperature(45);
  HalfSeconds(2);
  EXPECT_FALSE(Root()->IsTemperatureShown());
  EXPECT_EQ(MainWindowProbe::TitleField(Root())->mReal.wRight, titleRight);
}

TEST_F(TopBand, SoftKeyColoursAndTheFunctionKeyLabels) {
  StartGui();
  const PegRect labels(0, 511, 799, 526);
  EXPECT_EQ(CountColor(labels, PegColorRed), 0);
  Root()->SetSoftKeyText(653, 2);
  EXPECT_EQ(MainWindowProbe::SoftKey(Root(), 2)->GetColor(0), 82);
  // A free string replaces the text but leaves the colour that text 653 gave the key; text 166
  // then brings light gray back.
  Root()->SetSoftKeyString(L"x", 2);
  EXPECT_EQ(MainWindowProbe::SoftKey(Root(), 2)->GetColor(0), 82);
  Root()->SetSoftKeyText(166, 2);
  EXPECT_EQ(MainWindowProbe::SoftKey(Root(), 2)->GetColor(0), PegColorLightGray);
  Root()->SetSoftKeyText(166, 8);  // out of range: nothing
  // The parameter changes before key 0 is set, so that key's label is drawn with red. The same
  // area 100 pixels further right must stay without it.
  SetGen(93, 0x1000);
  Root()->SetSoftKeyText(166, 0);
  Run();
  EXPECT_GT(CountColor(PegRect(40, 511, 99, 526), PegColorRed), 0);
  EXPECT_EQ(CountColor(PegRect(140, 511, 199, 526), PegColorRed), 0);
}

// The screen as a file: an 8-bit BMP of 800 x 600 with its palette.
TEST_F(TopBand, CaptureIsAnEightBitBitmapOfTheWholeScreen) {
  StartGui();
  Run();
  // The rectangle's right and bottom edges are inclusive, so 799 and 599 give 800 x 600 pixels.
  std::vector<uint8_t> bmp = gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599));
  WriteBytes("C:\\TEMP\\SCREEN.BMP", std::string(bmp.begin(), bmp.end()));
  const std::string host = Host("C:\\TEMP\\SCREEN.BMP");
  ASSERT_EQ(std::system("command -v file > /dev/null && /usr/bin/python3 -c 'import PIL' 2> /dev/null"), 0)
      << "file and python3-pil are installed by scripts/setup.sh";
  std::string kind, pil;
  if (FILE* p = popen(("file -b '" + host + "'").c_str(), "r")) {
    char b[256];
    while (std::fgets(b, sizeof b, p)) kind += b;
    pclose(p);
  }
  EXPECT_NE(kind.find("PC bitmap"), std::string::npos) << kind;
  EXPECT_NE(kind.find("800 x 600 x 8"), std::string::npos) << kind;
  // Debian's python3, which python3-pil serves (not another python3 found first on PATH).
  std::string script = "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('" + host +
                       "'); print(i.size, i.mode, i.getpixel((10, 570)))\"";
  if (FILE* p = popen(script.c_str(), "r")) {
    char b[256];
    while (std::fgets(b, sizeof b, p)) pil += b;
    pclose(p);
  }
  // Mode P means a palette image, for which getpixel returns the palette index rather than a
  // colour, so it can be compared directly with the screen's own pixel value. The line feed is the
  // one Python's print adds.
  char expected[64];
  std::snprintf(expected, sizeof expected, "(800, 600) P %d\n", int(gui::Screen()->GetPixel(10, 570)));
  EXPECT_EQ(pil, expected);
}

}  // namespace
