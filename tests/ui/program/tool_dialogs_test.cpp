// The tool dialogs on the headless GUI: the colour table's nine tool numbers typed, stored and
// saved, its swatches on the frame buffer; the orientation picture drawn, drawn again under a
// message box, and both ways of closing.
#include <string>
#include <vector>

#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/program/ToolScreensProbe.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/ToolDialogs.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

constexpr const char* kColorFile = "C:\\PAR\\TABLE_TOOL_COLOR.TXT";

class ToolDialogs : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    WriteBytes(kColorFile, "1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
    g_MainFrame.LoadToolColorTable();
  }
  static std::vector<int32_t> Tools() {
    const auto& t = g_MainFrame.GetToolColors();
    return std::vector<int32_t>(t.tool, t.tool + MainFrame::kToolColors);
  }
  // Keys that replace the text of the field with the focus.
  static void Retype(const char* text) {
    for (int i = 0; i < 12; ++i) QueueKey(KEY_BACKSPACE);
    for (const char* c = text; *c; ++c) QueueKey(*c);
  }
};

// Regression: "12abc" was stored as tool 12; a field that holds no tool number (0-250) is
// refused now, the dialog stays open on it and nothing is stored or saved.
TEST_F(ToolDialogs, ColourDialogStoresAndSavesTheTypedTools) {
  struct Case {
    const char* first;  // typed into the first field, the others kept
    int key;            // the closing key
    int32_t result;
    int32_t stored;     // the first tool afterwards
    std::vector<int> afterRefusal = {};
  } cases[] = {{"12", KEY_F9, ID_OK, 12},         {"", KEY_F9, ID_OK, 0, {'0', KEY_F9}},
               {"77", KEY_ESC, ID_CANCEL, 1},     {"250", KEY_F9, ID_OK, 250},
               {"12abc", KEY_F9, ID_CANCEL, 1, {KEY_ESC}}, {"251", KEY_F9, ID_OK, 9, {KEY_BACKSPACE, '9', KEY_F9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    WriteBytes(kColorFile, "1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
    g_MainFrame.LoadToolColorTable();
    const std::string before = Bytes(kColorFile);
    auto* d = new ToolColorScreen();
    BoxWatch box;
    box.after = c.afterRefusal;
    Retype(c.first);
    QueueKey(c.key);
    box.Queue();
    EXPECT_EQ(d->Execute(), c.result);
    EXPECT_EQ(box.text.empty(), c.afterRefusal.empty());
    const std::vector<int32_t> expected = {c.stored, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Tools(), expected);
    EXPECT_EQ(g_MainFrame.GetToolColors().enabled, 1);
    if (c.result == ID_CANCEL) {
      EXPECT_EQ(Bytes(kColorFile), before);
    } else {
      g_MainFrame.GetToolColors() = MainFrame::ToolColorTable();
      g_MainFrame.LoadToolColorTable();
      EXPECT_EQ(Tools(), expected) << "read back from the file";
      EXPECT_EQ(g_MainFrame.GetToolColors().enabled, 1);
    }
  }
}

TEST_F(ToolDialogs, ColourDialogShowsTheNineFixedColoursFromTheTop) {
  auto* d = new ToolColorScreen();
  Pm()->Add(d);
  Run();
  EXPECT_EQ(Text(ToolScreensProbe::ToolField(d, 0)), L"1");
  EXPECT_EQ(Pm()->GetInputFocus(), ToolScreensProbe::ToolField(d, 0));
  EXPECT_EQ(ToolScreensProbe::ToolField(d, 0)->GetColor(0), PegColorDarkCyan);
  const UCHAR colours[] = {12, 38, 44, 185, 76, 92, 108, 140, 156};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const int y = 213 + 30 * i;
    EXPECT_EQ(CountColor(PegRect(374, y - 1, 565, y + 1), colours[i]), 192 * 3);
  }
  Key(KEY_ENTER);
  EXPECT_EQ(Pm()->GetInputFocus(), ToolScreensProbe::ToolField(d, 1));
  EXPECT_EQ(ToolScreensProbe::ToolField(d, 0)->GetColor(0), PegColorWhite);
  Key(KEY_ESC);
  EXPECT_NE(Pm()->First(), d);
}

TEST_F(ToolDialogs, TypeInfoDrawsItsPictureAndDrawsItAgainAfterABox) {
  auto* d = new ToolTypeInfoDialog(55, 140);
  Pm()->Add(d);
  Run();
  EXPECT_EQ(Text(d->Title()), LS(1119));
  const PegRect picture(65, 160, 65 + 669, 160 + 299);
  const int white = CountColor(picture, 15), black = CountColor(picture, 0);
  EXPECT_GT(white, 2000);
  EXPECT_GT(black, 670 * 300 / 2);
  EXPECT_EQ(CountColor(PegRect(65, 160, 65 + 669, 160 + 299), 0) + CountColor(picture, 15) +
                CountColor(picture, 9) + CountColor(picture, 11),
            670 * 300) << "the picture covers its place";

  auto* box = new MessageBox(250, 200, 1123, 293, nullptr);
  Pm()->Add(box);
  Run();
  EXPECT_LT(CountColor(picture, 15) + CountColor(picture, 0), white + black);
  Pm()->Remove(box);
  delete box;
  Run();
  EXPECT_EQ(CountColor(picture, 15), white);
  EXPECT_EQ(CountColor(picture, 0), black);
  Pm()->Remove(d);
  delete d;
}

TEST_F(ToolDialogs, TypeInfoClosesOnEscAndTheConfirmKeyOnly) {
  struct Case {
    std::vector<int> keys;
    int32_t result;
  } cases[] = {{{KEY_ESC}, ID_CANCEL}, {{KEY_F9}, ID_OK}, {{650, 'A', KEY_ENTER, KEY_ESC}, ID_CANCEL}};
  for (const Case& c : cases) {
    auto* d = new ToolTypeInfoDialog(55, 140);
    for (int k : c.keys) QueueKey(k);
    EXPECT_EQ(d->Execute(), c.result);
  }
}

}  // namespace
