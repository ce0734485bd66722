// The restore dialog (tests/ui/ScreenFixture.h rig): its six boxes on the caller's options, the
// confirm key storing them, Esc leaving them, and a dialog without options.
#include <gtest/gtest.h>

#include <vector>

#include "net/servers/NetScreens.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/menu/MenuMessages.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

class RestoreDialogTest : public ScreenFixture {};

uint8_t Byte(const RestoreOptions& o, int i) {
  const uint8_t bytes[6] = {o.EraseFirst, o.BinFiles, o.ToolsTable, o.OriginsTable, o.Plc, o.CncParameters};
  return bytes[i];
}

TEST_F(RestoreDialogTest, SixBoxesOnTheOptions) {
  RestoreOptions o;  // the callers' defaults: PLC and CNC parameters
  auto* dialog = new RestoreDialog(200, 160, &o);
  EXPECT_EQ(dialog->mReal.Width(), 400);
  EXPECT_EQ(dialog->mReal.Height(), 292);
  const int32_t texts[6] = {319, 318, 323, 320, 3407, 321};
  const int tops[6] = {50, 90, 130, 170, 210, 250};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(std::wstring(dialog->Box(i)->DataGet()), LS(texts[i])) << i;
    EXPECT_EQ(dialog->Box(i)->mReal.wTop - 160, tops[i]) << i;
    EXPECT_EQ(dialog->Box(i)->IsSelected(), i >= 4) << i;
  }
  // Esc leaves the six bytes; the confirm key stores every box.
  for (int i = 0; i < 6; ++i) dialog->Box(i)->SetSelected(i < 4);
  QueueKey(27);
  EXPECT_EQ(dialog->Execute(), gui::ID_CANCEL);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Byte(o, i), i >= 4 ? 1 : 0) << i;
  dialog = new RestoreDialog(200, 160, &o);
  for (int i = 0; i < 6; ++i) dialog->Box(i)->SetSelected(i % 2 == 0);
  QueueKey(658);
  EXPECT_EQ(dialog->Execute(), gui::ID_OK);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Byte(o, i), i % 2 == 0 ? 1 : 0) << i;

  // Without options the boxes start clear and the confirm key stores nothing.
  dialog = new RestoreDialog(200, 160, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(dialog->Box(i)->IsSelected()) << i;
  dialog->Box(0)->SetSelected(true);
  QueueKey(658);
  EXPECT_EQ(dialog->Execute(), gui::ID_OK);
}

// The fault: the dialog opened with the focus on its last box, "CNC parameters ".
TEST_F(RestoreDialogTest, ItOpensOnTheFirstBox) {
  RestoreOptions o;
  auto* dialog = new RestoreDialog(200, 160, &o);
  int at = -2;
  Probe look([&] {
    at = -1;
    for (int i = 0; i < RestoreDialog::kBoxes; ++i)
      if (PegThing::Presentation()->GetInputFocus() == dialog->Box(i)) at = i;
  });
  look.Queue();
  QueueKey(27);
  EXPECT_EQ(dialog->Execute(), gui::ID_CANCEL);
  EXPECT_EQ(at, 0);
}

// The fault: Up and Down did nothing and TAB walked the boxes from the bottom up. Down and TAB go
// to the box below, Up and Shift+TAB to the one above, each round from the end to the start.
TEST_F(RestoreDialogTest, UpDownAndTabWalkTheBoxesInTheirScreenOrder) {
  RestoreOptions o;
  auto* dialog = new RestoreDialog(200, 160, &o);
  std::vector<int> walked;
  Probe start([&] { PegThing::Presentation()->SetFocus(dialog->Box(0)); });
  Probe look([&] {
    int at = -1;
    for (int i = 0; i < RestoreDialog::kBoxes; ++i)
      if (PegThing::Presentation()->GetInputFocus() == dialog->Box(i)) at = i;
    walked.push_back(at);
  });
  start.Queue();
  const struct {
    int key;
    int32_t modifiers;
  } keys[] = {{gui::KEY_DOWN, 0}, {gui::KEY_DOWN, 0}, {gui::KEY_UP, 0}, {gui::KEY_UP, 0}, {gui::KEY_UP, 0},
              {gui::KEY_TAB, 0},  {gui::KEY_TAB, 0},  {gui::KEY_TAB, gui::KEY_SHIFT_FLAG}, {gui::KEY_DOWN, 0}};
  for (const auto& k : keys) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(k.key), k.modifiers));
    look.Queue();
  }
  QueueKey(27);
  EXPECT_EQ(dialog->Execute(), gui::ID_CANCEL);
  EXPECT_EQ(walked, (std::vector<int>{1, 2, 1, 0, 5, 0, 1, 0, 1}));
  EXPECT_EQ(o.Plc, 1);  // the walk changes no choice
  EXPECT_EQ(o.EraseFirst, 0);
}

}  // namespace
