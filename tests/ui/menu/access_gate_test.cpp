// The access levels and the service-function gate: which function opens at which level, the
// level passwords, the function passwords as salted hashes in the settings file, and what a
// wrong or abandoned password does.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/menu/MenuFixture.h"

#include <cstring>
#include <sstream>

#include "ui/menu/PasswordStore.h"
#include "ui/menu/AccessLevelDialog.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/MaskedField.h"

namespace {

class AccessGate : public MenuFixture {};

TEST_F(AccessGate, EachLevelOpensItsFunctionsAtOnceAndFourteenAlwaysAsks) {
  // Functions that open at once, by level.
  const std::vector<int> opens[4] = {
      {},
      {1, 5, 8, 12, 13},
      {1, 2, 3, 4, 5, 8, 12, 13},
      {1, 2, 3, 4, 5, 6, 7, 8, 12, 13},
  };
  for (int level = 0; level < 4; ++level) {
    g_MainFrame.SetAccessLevel(level);
    for (int f = 0; f <= 15; ++f) {
      bool expected = false;
      for (int o : opens[level]) expected |= o == f;
      EXPECT_EQ(IsServiceFunctionAllowed(f), expected ? 1 : 0) << "level " << level << " function " << f;
    }
  }
}

TEST_F(AccessGate, LevelPasswordsAreComparedExactlyAndARefusalKeepsTheLevel) {
  struct Case {
    int level;
    const char* typed;
    int32_t result;
    int32_t levelAfter;
  } cases[] = {
      {1, "947", 1, 1},        {1, "0947", 0, 3},    {1, "947 ", 0, 3},  {2, "705318", 1, 2},
      {2, "7053180", 0, 3},    {3, "826094", 1, 3},  {3, "", 0, 3},      {0, "rubbish", 1, 0},
      {0, "", 1, 0},           {2, "947", 0, 3},
  };
  for (const Case& c : cases) {
    g_MainFrame.SetAccessLevel(3);
    EXPECT_EQ(CheckLevelPassword(c.level, c.typed), c.result) << c.level << " '" << c.typed << "'";
    EXPECT_EQ(g_MainFrame.GetAccessLevel(), c.levelAfter) << c.level << " '" << c.typed << "'";
  }
}

TEST_F(AccessGate, EmptyPasswordsNeverMatchAndFunctionsWithoutOneStayShut) {
  for (int f : {9, 10, 11, 0, 15, -1}) {
    char empty[8] = {};
    EXPECT_FALSE(CheckServiceFunctionPassword(empty, f)) << f;
  }
  EXPECT_TRUE(CheckServiceFunctionPassword("60281", 14));
  EXPECT_TRUE(CheckServiceFunctionPassword("829", 3));
  EXPECT_FALSE(CheckServiceFunctionPassword("829 ", 3));
  EXPECT_FALSE(CheckServiceFunctionPassword("", 3));
}

TEST_F(AccessGate, PasswordsAreSaltedHashesInTheSettingsFile) {
  EXPECT_EQ(pwd::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(pwd::Set(pwd::FunctionKey(3), "4711"));
  ASSERT_TRUE(pwd::Set(pwd::LevelKey(1), "123456"));
  const std::string file = Bytes("C:\\SYS\\PASSWORDS.TXT");
  // No field holds a password in the clear (the random salts and hashes may hold its digits).
  std::istringstream fields(file);
  for (std::string f; fields >> f;) {
    EXPECT_NE(f, "4711");
    EXPECT_NE(f, "123456");
  }
  EXPECT_NE(file.find("FUNC3 "), std::string::npos);
  EXPECT_TRUE(CheckServiceFunctionPassword("4711", 3));
  EXPECT_FALSE(CheckServiceFunctionPassword("829", 3));
  EXPECT_TRUE(CheckServiceFunctionPassword("385", 4));  // not in the file: its factory value
  g_MainFrame.SetAccessLevel(0);
  EXPECT_EQ(CheckLevelPassword(1, "947"), 0);
  EXPECT_EQ(CheckLevelPassword(1, "123456"), 1);
  // The same password stored twice gives two different lines (a fresh salt each time).
  ASSERT_TRUE(pwd::Set(pwd::FunctionKey(3), "4711"));
  EXPECT_NE(Bytes("C:\\SYS\\PASSWORDS.TXT"), file);
}

// Setup, Mainten. is gate 2: at User it asks; a wrong password empties the buffer and the box
// comes once the key's handling has ended; Esc runs nothing and shows nothing.
TEST_F(AccessGate, AWrongFunctionPasswordShowsItsBoxAfterTheKeyAndEscShowsNothing) {
  Press({Soft(8)});
  ASSERT_EQ(menu->GetMenuId(), 8);
  PressWatched(Then(Then({Soft(8)}, Typed("1234")), {658}));
  EXPECT_EQ(menu->GetMenuId(), 8);
  EXPECT_EQ(menu->GetPasswordBuffer()[0], 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, LS(3575));
  EXPECT_EQ(seen[1].title, LS(3588));
  EXPECT_EQ(seen[1].text, LS(3192) + L" " + LS(651));

  PressWatched(Then(Then({Soft(8)}, Typed("70")), {27}));
  EXPECT_EQ(menu->GetMenuId(), 8);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(3575));

  PressWatched(Then(Then({Soft(8)}, Typed("705318")), {658}));
  EXPECT_EQ(menu->GetMenuId(), 88);
  EXPECT_EQ(menu->GetPasswordBuffer()[0], 0);
  EXPECT_EQ(g_MainFrame.GetAccessLevel(), 0);  // a function password raises no level
}

TEST_F(AccessGate, TheLevelDialogShowsTheLevelInForceAndMasksThePassword) {
  g_MainFrame.SetAccessLevel(2);
  auto* dialog = new AccessLevelDialog(290, 160);
  EXPECT_TRUE(DialogProbe::Button(dialog, 2)->IsSelected());
  EXPECT_EQ(dialog->SelectedLevel(), 2);
  DialogProbe::Button(dialog, 3)->SetSelected(true);
  Probe typed([&] {
    EXPECT_EQ(Text(DialogProbe::Field(dialog)), L"******");
    EXPECT_EQ(DialogProbe::Field(dialog)->Secret(), "826094");
  });
  for (char c : std::string("826094")) DialogProbe::Field(dialog)->Message(PegMessage(gui::MSG_KEY, nullptr, int16_t(c)));
  typed.Queue();
  Queue({658});
  EXPECT_EQ(dialog->Execute(), gui::ID_OK);
  EXPECT_EQ(g_MainFrame.GetAccessLevel(), 3);
}

// A wrong level password: the box over the dialog, which stays open with its entry; nothing is
// unlocked, and the typed text is written nowhere.
TEST_F(AccessGate, AWrongLevelPasswordShowsItsBoxAndUnlocksNothing) {
  g_MainFrame.SetAccessLevel(0);
  auto* dialog = new AccessLevelDialog(290, 160);
  DialogProbe::Button(dialog, 2)->SetSelected(true);
  for (char c : std::string("705319")) DialogProbe::Field(dialog)->Message(PegMessage(gui::MSG_KEY, nullptr, int16_t(c)));
  RestartWatch();
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, dialog, int16_t(658)));
  watcher.Queue();
  Probe kept([&] { EXPECT_EQ(DialogProbe::Field(dialog)->Secret(), "705319"); });
  kept.Queue();
  // Then, once the box has gone, the operator leaves the dialog.
  int looks = 0;
  Probe leave([&] {
    if (FrontWindow() != dialog && ++looks < 1000) {
      leave.Queue();
      return;
    }
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, dialog, gui::ID_CANCEL));
  });
  leave.Queue();
  EXPECT_EQ(dialog->Execute(), gui::ID_CANCEL);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, LS(3588));
  EXPECT_EQ(seen[0].text.rfind(LS(3192), 0), 0u);
  EXPECT_EQ(g_MainFrame.GetAccessLevel(), 0);
  for (int f = 1; f <= 14; ++f) EXPECT_EQ(IsServiceFunctionAllowed(f), 0) << f;
  EXPECT_EQ(Bytes("C:\\SYS\\CNC_STARTUP.LOG").find("705319"), std::string::npos);
  EXPECT_EQ(Bytes("C:\\SYS\\PASSWORDS.TXT").find("705319"), std::string::npos);
}

}  // namespace
