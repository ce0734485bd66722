// The list dialog: the command templates handed back with their line ends, the caller's own
// entries, and Esc, which leaves the caller's buffer alone.
#include <string>
#include <vector>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegVertList.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/service/SelectListDialog.h"

namespace {

class SelectList : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    root = StartGui();
    ASSERT_NE(root, nullptr);
  }
  MainWindow* root = nullptr;
  // Runs the dialog with `keys` queued; its answer.
  static SIGNED RunWith(SelectListDialog* d, const std::vector<int>& keys) {
    // The keys are queued first because `Execute` returns only once the dialog has been answered.
    for (int k : keys) QueueKey(k);
    return d->Execute();
  }
};

struct TemplateCase {
  std::vector<int> keys;
  SIGNED answer;
  std::string result;
};

TEST_F(SelectList, TemplatesComeBackWithTheirLineEnd) {
  // The number of KEY_DOWN presses is the index of the row taken: none gives row 0, six give row
  // 6. F9 accepts like Enter with 1002, while Esc answers 1003 and leaves the buffer as it was.
  const TemplateCase cases[] = {
      {{13}, 1002, "GOTO\n"},
      {{gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_F9},
       1002, "TEXT\"\"\n"},
      {{gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, 13},
       1002, "IF [P1]<>[P2] THEN N\n"},
      {{gui::KEY_DOWN, gui::KEY_ESC}, 1003, "untouched"},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.result);
    char buffer[301] = "untouched";
    // Each soft key gets a text first, so finding it blank after the dialog proves that the dialog
    // blanked it.
    for (int k = 0; k < 8; ++k) root->SetSoftKeyText(165 + k, k);
    auto* d = new SelectListDialog(200, 130, buffer, -1);
    EXPECT_EQ(Text(dynamic_cast<PegPrompt*>(d->List()->GetItem(32))), L"MOD");
    EXPECT_EQ(RunWith(d, c.keys), c.answer);
    EXPECT_EQ(std::string(buffer), c.result);
    for (int k = 0; k < 8; ++k)  // blank until the caller restores its own
      EXPECT_STREQ(MainWindowProbe::SoftKey(root, k)->DataGet(), PegTextThing::LookupString(651)) << k;
  }
}

TEST_F(SelectList, ACallersEntriesAreCutAt300Characters) {
  char buffer[301] = "untouched";
  // Enter on an empty list is still answered with 1002, and the buffer is overwritten with an
  // empty string.
  EXPECT_EQ(RunWith(new SelectListDialog(100, 127, buffer, 1108), {13}), 1002);
  EXPECT_EQ(std::string(buffer), "");

  auto* d = new SelectListDialog(100, 127, buffer, 1108);
  d->AddItem("LAYER0");
  // 350 characters are cut to 300, which with the terminating zero just fill the 301 bytes of the
  // buffer. Unlike a template, the entry comes back without a line end.
  d->AddItem(std::string(350, 'A').c_str());
  // Puts the selection on row 0, so that one KEY_DOWN reaches the long entry in row 1.
  d->SelectFirstItem();
  EXPECT_EQ(Text(dynamic_cast<PegPrompt*>(d->List()->GetItem(1))), std::wstring(300, L'A'));
  EXPECT_EQ(RunWith(d, {gui::KEY_DOWN, 13}), 1002);
  EXPECT_EQ(std::string(buffer), std::string(300, 'A'));
}

}  // namespace
