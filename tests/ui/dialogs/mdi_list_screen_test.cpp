// The MDI dialog: a typed or chosen line becomes the pending MDI command, the history is edited
// in place and saved at once, and the panel's START request ends the dialog like soft key 1.
#include <string>
#include <vector>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/MdiListScreen.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

// Drives the MDI dialog through its keys and checks what it leaves behind: the pending command in
// the main frame's history, the saved file and the lines queued on the machine. The history
// belongs to the global main frame and outlives a dialog, so it is emptied before and after each
// test. Tests that look at the dialog between keys open it with Open and send keys with Key. Tests
// of the return value queue their keys first and then call Execute, which returns only once the
// dialog has ended.
class MdiListScreenTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    root = new MainWindow(0, 0);
    g_MainFrame.SetMainWindow(root);
    History().Clear();
  }
  void TearDown() override {
    History().Clear();
    // The global frame must let go of the window before it is deleted, or it would keep a dangling
    // pointer into the next test.
    g_MainFrame.SetMainWindow(nullptr);
    delete root;
    ScreenFixture::TearDown();
  }
  static MdiHistory& History() { return g_MainFrame.GetMdiHistory(); }
  // Keeps the low byte of each character, which is enough for the plain ASCII lines used here. A
  // null pointer gives "".
  static std::string Narrow(const wchar_t* w) {
    std::string s;
    for (; w && *w; ++w) s += char(*w);
    return s;
  }
  static void Type(const char* text) {
    for (; *text; ++text) Key(*text);
  }
  // A dialog on the fake machine shown without a modal run, so that the test can look at it
  // between keys.
  MdiListScreen* Open() {
    auto* dialog = new MdiListScreen(100, 130, root, machine);
    Pm()->Add(dialog);
    Run();
    return dialog;
  }
  // History().Add puts a line at index 0, so the lines are added from last to first. Fill({"A1",
  // "A2"}) adds A2, then A1, and A1 ends up as entry 0.
  void Fill(const std::vector<const char*>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) History().Add(*it);
  }
  MainWindow* root = nullptr;
  ScreenMachineFake machine;  // the lines the dialog queues on ISO 1
};

TEST_F(MdiListScreenTest, TypedLineStartsAsANewCommand) {
  MdiListScreen* dialog = Open();
  EXPECT_EQ(Pm()->GetInputFocus(), DialogProbe::Field(dialog));
  EXPECT_TRUE(dialog->IsFieldActive());
  EXPECT_EQ(DialogProbe::Field(dialog)->GetColor(0), PegColorDarkCyan);
  EXPECT_EQ(DialogProbe::List(dialog)->Count(), 0);
  for (int k : {KEY_F1 + 5, KEY_F1 + 6, KEY_F1 + 7}) Key(k);  // nothing to insert, remove or clear
  EXPECT_EQ(FrontWindow(), dialog);
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(root, 0)), LS(52));
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(root, 7)), LS(284));
  Type("G0 X10");
  Key(KEY_F1);
  EXPECT_EQ(std::string(History().GetPendingText()), "G0 X10");
  // Index -1 marks a typed line; a line chosen from the list carries its row instead.
  EXPECT_EQ(History().GetPendingIndex(), -1);
  EXPECT_EQ(machine.immediateLines, std::vector<std::string>{"G0 X10"});
  EXPECT_NE(FrontWindow(), dialog);  // ended
}

TEST_F(MdiListScreenTest, EmptyFieldHandsNothingOverButStillEnds) {
  auto* dialog = new MdiListScreen(100, 130, root, machine);
  // Queued before Execute, whose modal loop then finds the key waiting.
  QueueKey(KEY_F1);
  EXPECT_EQ(dialog->Execute(), ID_OK);
  EXPECT_STREQ(History().GetPendingText(), "");
  auto* escaped = new MdiListScreen(100, 130, root, machine);
  QueueKey('M');
  QueueKey(KEY_ESC);  // Esc in the field
  EXPECT_EQ(escaped->Execute(), ID_CANCEL);
  // The typed M is dropped with the cancel and does not become pending.
  EXPECT_STREQ(History().GetPendingText(), "");
  EXPECT_TRUE(machine.immediateLines.empty());
}

TEST_F(MdiListScreenTest, ChosenHistoryLineStartsWithItsIndex) {
  Fill({"M3 S100", "G0 X1", "M5"});
  // Selected before the dialog is built, because the dialog takes its starting row from the
  // history.
  History().Select(1);
  MdiListScreen* dialog = Open();
  EXPECT_EQ(DialogProbe::List(dialog)->Count(), 3);
  EXPECT_EQ(DialogProbe::List(dialog)->GetSelectedIndex(), 1);
  Key(KEY_TAB);  // to the list
  EXPECT_TRUE(dialog->IsListActive());
  DialogProbe::List(dialog)->SetSelected(2);
  Key(KEY_F1);
  EXPECT_EQ(std::string(History().GetPendingText()), "M5");
  EXPECT_EQ(History().GetPendingIndex(), 2);
  EXPECT_EQ(machine.immediateLines, std::vector<std::string>{"M5"});
}

TEST_F(MdiListScreenTest, InsertAndRemoveEditTheHistoryAndItsFile) {
  Fill({"A1", "A2", "A3"});
  MdiListScreen* dialog = Open();
  Type("NEW");
  // The same key inserts only when the list has the focus, so the count stays at 3 here and
  // becomes 4 after the Tab below.
  Key(KEY_F1 + 5);  // the focus is in the field: nothing
  EXPECT_EQ(History().GetCount(), 3);
  Key(KEY_TAB);
  Key(KEY_DOWN);  // row 1
  Key(KEY_F1 + 5);
  ASSERT_EQ(History().GetCount(), 4);
  EXPECT_EQ(Narrow(History().GetEntry(1)), "NEW");
  // The new line takes the selected row 1 and pushes A2 and A3 down; the file already holds the
  // change while the dialog is still open.
  EXPECT_EQ(Bytes("C:\\TEMP\\MDI.TXT"), "A1\r\nNEW\r\nA2\r\nA3\r\n");
  EXPECT_EQ(DialogProbe::List(dialog)->Count(), 4);
  EXPECT_EQ(DialogProbe::List(dialog)->GetSelectedIndex(), 1);

  DialogProbe::List(dialog)->SetSelected(3);  // the last one
  Key(KEY_F1 + 6);
  ASSERT_EQ(History().GetCount(), 3);
  EXPECT_EQ(DialogProbe::List(dialog)->Count(), 3);
  EXPECT_EQ(DialogProbe::List(dialog)->GetSelectedIndex(), 2);  // the new last row
  EXPECT_EQ(Bytes("C:\\TEMP\\MDI.TXT"), "A1\r\nNEW\r\nA2\r\n");
}

TEST_F(MdiListScreenTest, InsertIntoAFullHistoryDropsTheOldest) {
  // Counting down leaves L1 at entry 0 and L50 at entry 49, which fills the history to its limit
  // of 50. Inserting at row 0 then pushes L50 out and moves L49 to the end.
  for (int k = 50; k >= 1; --k) History().Add(("L" + std::to_string(k)).c_str());
  MdiListScreen* dialog = Open();
  Type("NEW");
  Key(KEY_TAB);
  Key(KEY_F1 + 5);  // row 0 selected
  EXPECT_EQ(History().GetCount(), 50);
  EXPECT_EQ(Narrow(History().GetEntry(0)), "NEW");
  EXPECT_EQ(Narrow(History().GetEntry(49)), "L49");
  EXPECT_EQ(DialogProbe::List(dialog)->Count(), 50);
}

TEST_F(MdiListScreenTest, ClearAsksFirst) {
  Fill({"A1", "A2"});
  std::string file = Bytes("C:\\TEMP\\MDI.TXT");
  MdiListScreen* dialog = Open();
  // Has to run while the question is on screen, so it is queued behind the key that opens it. The
  // Esc it queues then goes to the box and not to the dialog.
  Probe no([] {
    EXPECT_NE(dynamic_cast<ConfirmDialog*>(FrontWindow()), nullptr);
    QueueKey(KEY_ESC);
  });
  QueueKey(KEY_F1 + 7);
  no.Queue();
  Run();
  EXPECT_EQ(History().GetCount(), 2);
  EXPECT_EQ(Bytes("C:\\TEMP\\MDI.TXT"), file);
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(root, 0)), LS(52));  // its own captions again

  Probe yes([] { QueueKey(KEY_F9); });
  QueueKey(KEY_F1 + 7);
  yes.Queue();
  Run();
  EXPECT_EQ(History().GetCount(), 0);
  EXPECT_EQ(DialogProbe::List(dialog)->Count(), 0);
  EXPECT_EQ(Bytes("C:\\TEMP\\MDI.TXT"), "");
  EXPECT_EQ(Pm()->GetInputFocus(), DialogProbe::Field(dialog));
}

// The operator panel's START (input 18.6 or flag 23.6) ends the dialog within one 20 ms tick.
TEST_F(MdiListScreenTest, StartRequestEndsTheDialogWithinOneTick) {
  for (bool input : {true, false}) {
    // Needs the controller's own machine view, since the fake reads every input and flag as 0 and
    // would never report START.
    auto* dialog = new MdiListScreen(100, 130, root, ControllerScreenMachine());
    for (const char* c = "M5"; *c; ++c) QueueKey(*c);
    Probe press([input] {
      if (input) {
        // 0x40 is bit 6 of input byte 18.
        g_CNC.Plc().SetInputByte(18, 0x40);
      } else {
        g_CNC.Plc().SetFlagBit(23, 6, 1);
      }
      krn::AdvanceTimeUs(20'000);
    });
    press.Queue();
    EXPECT_EQ(dialog->Execute(), ID_OK) << input;
    EXPECT_EQ(std::string(History().GetPendingText()), "M5") << input;
    // Both sources are cleared after each pass; otherwise the input of the first pass would also
    // end the second dialog, and the flag would go untested.
    g_CNC.Plc().SetInputByte(18, 0);
    g_CNC.Plc().SetFlagBit(23, 6, 0);
  }
}

}  // namespace
