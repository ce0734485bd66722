// The language window: the button general parameter 48 selects, what the confirm key switches
// and stores, Esc, the arrows between the languages, and the layout with its flags.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/ChangeLanguageScreen.h"
#include "ui/widgets/ChoiceItems.h"

class ChangeLanguageScreenProbe {
 public:
  static RadioButtonItem* Button(const ChangeLanguageScreen& w, int row) { return w.GetButton(row); }
  static PegPicture* Flag(const ChangeLanguageScreen& w, int row) { return w.GetFlag(row); }
  static PegGroup* Group(const ChangeLanguageScreen& w) { return w.GetGroup(); }
  static int TextId(int row) {
    static const int kIds[ChangeLanguageScreen::kRows] = {312, 311, 316, 310, 308, 314, 309, 313};
    return kIds[row];
  }
};

namespace {

constexpr const char* kGenPar = "C:\\PAR\\GENPAR.TXT";

class ChangeLanguage : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }
  void TearDown() override {
    PegTextThing::SetLanguage(0);
    CurrentLanguage = 0;
    g_CNC.SetParam(PAR_GENERAL, 0, 48, 0);
    ScreenFixture::TearDown();
  }
  static int SelectedRow(ChangeLanguageScreen* w) {
    int found = -1;
    for (int r = 0; r < ChangeLanguageScreen::kRows; ++r)
      if (ChangeLanguageScreenProbe::Button(*w, r)->IsSelected()) found = found < 0 ? r : -2;
    return found;
  }
  // Runs the window: `inside` looks at it while it is open and queues the keys that end it.
  static SIGNED RunWindow(ChangeLanguageScreen* w, std::function<void()> inside) {
    Probe look(std::move(inside));
    look.Queue();
    return w->Execute();
  }
};

TEST_F(ChangeLanguage, OpensOnTheLanguageOfGeneralParameter48) {
  const struct {
    double gen48;
    int row;
  } cases[] = {{1, 0}, {0, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 5}, {10, 6}, {8, 7},
               {5, -1}, {7, -1}, {9, -1}, {11, -1}, {-1, -1}, {6.7, 5}};
  for (const auto& c : cases) {
    g_CNC.SetParam(PAR_GENERAL, 0, 48, c.gen48);
    ChangeLanguageScreen w(200, 90, nullptr, nullptr, ControllerScreenMachine());
    EXPECT_EQ(SelectedRow(&w), c.row) << c.gen48;
  }
}

// F9 with no language selected, or with the cursor on a language that Space did not choose (the
// cursor starts on the first row): the box says nothing was chosen, and nothing changes. F9 with
// the cursor on the chosen language confirms it.
TEST_F(ChangeLanguage, ConfirmWithoutAChoiceSaysSoAndChangesNothing) {
  struct Case {
    double gen48;
    int downs;
    bool told;
  };
  for (const Case& c : {Case{5.0, 0, true}, Case{9.0, 0, true}, Case{0.0, 2, true}, Case{0.0, 0, true},
                        Case{0.0, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.gen48 << " " << c.downs);
    g_CNC.SetParam(PAR_GENERAL, 0, 48, c.gen48);
    krn::remove(kGenPar);
    auto* w = new ChangeLanguageScreen(200, 90, nullptr, nullptr, ControllerScreenMachine());
    BoxReader box;
    EXPECT_EQ(RunWindow(w, [&] {
                for (int i = 0; i < c.downs; ++i) QueueKey(gui::KEY_DOWN);
                QueueKey(gui::KEY_F9);
                box.Queue();
              }),
              gui::ID_OK);
    EXPECT_EQ(box.box.shown, c.told);
    if (c.told) {
      EXPECT_EQ(box.box.text, LS(3903) + L" " + LS(651));
      EXPECT_EQ(Bytes(kGenPar), "");
    } else {
      EXPECT_NE(Bytes(kGenPar).find("048 = 0"), std::string::npos);
    }
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 48), c.gen48);
    EXPECT_EQ(PegTextThing::GetLanguage(), 0);
    EXPECT_EQ(CurrentLanguage, 0);
  }
}

// A language whose table holds only a few texts of its own is not chosen: the box ends with the
// language that stays (it named the refused one as if it stayed), and the language, the parameter
// and the file stay as they were.
TEST_F(ChangeLanguage, ALanguageWithoutItsTextsIsRefusedByName) {
  for (int row = 0; row < ChangeLanguageScreen::kRows; ++row) {
    const int32_t language = ChangeLanguageScreen::LanguageOfRow(row);
    if (language == gui::LANG_ENGLISH) continue;
    SCOPED_TRACE(row);
    ASSERT_FALSE(gui::HasOwnTexts(language));
    g_CNC.SetParam(PAR_GENERAL, 0, 48, 0);
    krn::remove(kGenPar);
    auto* w = new ChangeLanguageScreen(200, 90, nullptr, nullptr, ControllerScreenMachine());
    BoxReader box;
    RunWindow(w, [&] {
      PegThing::Presentation()->MoveFocusTree(ChangeLanguageScreenProbe::Button(*w, row));
      QueueKey(gui::KEY_SPACE);
      QueueKey(gui::KEY_F9);
      box.Queue();
    });
    EXPECT_TRUE(box.box.shown);
    EXPECT_EQ(box.box.text, LS(3904) + L" English");
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 48), 0.0);
    EXPECT_EQ(PegTextThing::GetLanguage(), 0);
    EXPECT_EQ(Bytes(kGenPar), "");
  }
}

TEST_F(ChangeLanguage, EnglishIsSwitchedStoredAndWritten) {
  g_CNC.SetParam(PAR_GENERAL, 0, 48, 1);
  PegTextThing::SetLanguage(1);
  CurrentLanguage = 1;
  krn::remove(kGenPar);
  auto* w = new ChangeLanguageScreen(200, 90, nullptr, nullptr, ControllerScreenMachine());
  SIGNED r = RunWindow(w, [] {
    QueueKey(gui::KEY_DOWN);  // from Italian down to English
    QueueKey(gui::KEY_SPACE);
    QueueKey(gui::KEY_F9);
  });
  EXPECT_EQ(r, gui::ID_OK);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 48), 0.0);
  EXPECT_EQ(CurrentLanguage, 0);
  EXPECT_EQ(PegTextThing::GetLanguage(), 0);
  EXPECT_NE(Bytes(kGenPar).find("048 = 0"), std::string::npos);
  // The main menu shows itself again in the new language.
  g_MainFrame.SetMainMenuSoftKeys();
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), std::wstring(LanguageTables[0][644]));
}

TEST_F(ChangeLanguage, EscChangesNothingWhateverWasSelected) {
  g_CNC.SetParam(PAR_GENERAL, 0, 48, 0);
  krn::remove(kGenPar);
  auto* w = new ChangeLanguageScreen(200, 90, nullptr, nullptr, ControllerScreenMachine());
  SIGNED r = RunWindow(w, [] {
    QueueKey(gui::KEY_ENTER);  // Italian selected
    QueueKey(gui::KEY_ESC);
  });
  EXPECT_EQ(r, gui::ID_CANCEL);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 48), 0.0);
  EXPECT_EQ(PegTextThing::GetLanguage(), 0);
  EXPECT_EQ(Bytes(kGenPar), "");
}

TEST_F(ChangeLanguage, LayoutOfTheRowsAndTheirFlags) {
  ChangeLanguageScreen w(200, 90, nullptr, nullptr, ControllerScreenMachine());
  EXPECT_EQ(w.mReal, PegRect(200, 90, 599, 509));
  EXPECT_EQ(Text(w.Title()), LS(963));
  EXPECT_EQ(ChangeLanguageScreenProbe::Group(w)->mReal, PegRect(275, 115, 529, 494));
  const struct {
    int row;
    uint16_t id;
    int textId;
    PegRect button;
    int flagTop;
  } rows[] = {{0, 5, 312, PegRect(364, 140, 483, 169), 135},
              {4, 16, 308, PegRect(364, 320, 523, 349), 315},
              {7, 18, 313, PegRect(364, 450, 483, 479), 450}};
  for (const auto& r : rows) {
    RadioButtonItem* b = ChangeLanguageScreenProbe::Button(w, r.row);
    EXPECT_EQ(b->Id(), r.id);
    EXPECT_EQ(Text(b), LS(r.textId));
    EXPECT_EQ(b->mReal, r.button);
    EXPECT_EQ(b->Parent(), ChangeLanguageScreenProbe::Group(w));
    PegPicture* flag = ChangeLanguageScreenProbe::Flag(w, r.row);
    EXPECT_EQ(flag->mReal, PegRect(289, r.flagTop, 348, r.flagTop + 39));
    EXPECT_EQ(flag->Parent(), ChangeLanguageScreenProbe::Group(w));
  }
  EXPECT_EQ(ChangeLanguageScreen::LanguageOfRow(6), 10);
}

}  // namespace
