// The main menu's soft-key menus: the menu stack, Esc, the lock bits of flag byte 43, the
// single-instance opening of screens and the small keys that act at once.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/menu/MenuFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"

#include "commissioning/screens/CommissioningScreens.h"
#include "core/GENM_Module.h"
#include "core/params/GeneralParams.h"
#include "net/production/PRODUCTION_Module.h"
#include "net/servers/NetScreens.h"
#include "ui/params/ParamScreens.h"
#include "ui/program/ProgramScreens.h"
#include "ui/service/TestScreens.h"

namespace {

class MenuStack : public MenuFixture {};

TEST_F(MenuStack, DigitPathsGiveTheMenuIdAndEscGoesBackWithTheStoredCaptions) {
  g_MainFrame.SetAccessLevel(3);
  Press({Soft(8), Soft(3), Soft(1), Soft(3)});
  EXPECT_EQ(menu->GetMenuId(), 8313);
  EXPECT_EQ(menu->GetMenuLevel(), 4);
  EXPECT_EQ(TitleShown(), LS(3408));
  EXPECT_EQ(KeyShown(0), LS(1532));
  Press({27, 27, 27});
  EXPECT_EQ(menu->GetMenuId(), 8);
  EXPECT_EQ(TitleShown(), LS(3428));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), LS(3012 + 3 * k)) << k;
  Press({27});
  EXPECT_EQ(menu->GetMenuId(), 0);
  EXPECT_EQ(TitleShown(), LS(644));
  Press({27});  // at the top nothing happens
  EXPECT_EQ(menu->GetMenuId(), 0);
  EXPECT_EQ(menu->GetMenuLevel(), 0);
  EXPECT_EQ(KeyShown(0), LS(165));
}

TEST_F(MenuStack, TheMainMenuKeyReturnsToTheTopFromAnyLevel) {
  Press({Soft(8), Soft(4)});
  ASSERT_EQ(menu->GetMenuId(), 84);
  Press({659});
  EXPECT_EQ(menu->GetMenuId(), 0);
  EXPECT_EQ(menu->GetMenuLevel(), 0);
  EXPECT_EQ(TitleShown(), LS(644));
}

// Flag byte 43: any lock refuses Program, Setup, Product. data and Power OFF; Utility only bit 0
// alone.
TEST_F(MenuStack, LockBitsRefuseTheTopMenuKeysAsTabled) {
  SetGen(217, 1);
  SetGen(93, 1);
  struct Case {
    int bits;
    int key;
    int expectedMenu;
  } cases[] = {
      {1, 4, 0}, {2, 4, 0}, {4, 4, 0}, {0, 4, 4},  {1, 8, 0}, {4, 8, 0}, {0, 8, 8},
      {1, 5, 0}, {3, 5, 5}, {5, 5, 5}, {2, 5, 5},  {0, 5, 5},
  };
  for (const Case& c : cases) {
    for (int b = 0; b < 3; ++b) SetFlag(43, b, (c.bits >> b) & 1);
    Press({Soft(c.key)});
    EXPECT_EQ(menu->GetMenuId(), c.expectedMenu) << "bits " << c.bits << " key " << c.key;
    Press({659});
  }
  for (int b = 0; b < 3; ++b) SetFlag(43, b, 0);
  SetFlag(43, 1, 1);
  Press({Soft(6)});
  EXPECT_EQ(ProductionDataScreen::GetInstanceCount(), 0);
  SetFlag(43, 1, 0);
  Press({Soft(6)});
  EXPECT_EQ(ProductionDataScreen::GetInstanceCount(), 1);
}

TEST_F(MenuStack, ASecondPressShowsTheKeptScreenAndAtNineteenScreensNothingIsCreated) {
  Press({Soft(4), Soft(3)});
  ASSERT_EQ(ToolTableScreen::GetInstanceCount(), 1);
  PegThing* tools = menu->GetKeptScreen(ServiceScreen::kToolTable);
  ASSERT_NE(tools, nullptr);
  g_MainFrame.ShowScreen(menu);
  Press({Soft(3)});
  EXPECT_EQ(ToolTableScreen::GetInstanceCount(), 1);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), tools);

  // Production data is marked for the redraw message when shown again.
  SetGen(217, 1);
  g_MainFrame.ShowScreen(menu);
  Press({659, Soft(6)});
  auto* production = dynamic_cast<ProductionDataScreen*>(menu->GetKeptScreen(ServiceScreen::kProduction));
  ASSERT_NE(production, nullptr);
  const int32_t redraws = production->GetRedrawCount();
  g_MainFrame.ShowScreen(menu);
  Press({Soft(6)});
  EXPECT_EQ(production->GetRedrawCount(), redraws + 1);

  // Fill the registry to 19: the origins key creates nothing and the frame shows its box.
  std::vector<TestScreen> fill(19 - g_MainFrame.GetScreenCount());
  for (TestScreen& s : fill) g_MainFrame.RegisterScreen(&s, 1060, 651, 651, 651, 651, 651, 651, 651, 651);
  ASSERT_EQ(g_MainFrame.GetScreenCount(), 19);
  g_MainFrame.ShowScreen(menu);
  Press({659, Soft(4)});
  PressWatched({Soft(4)});
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1060));
  for (TestScreen& s : fill) g_MainFrame.UnregisterScreen(&s, 0);
}

TEST_F(MenuStack, VisCadWithTwoOtherFileManagersOpenDoesNothing) {
  Press({Soft(4), Soft(7)});
  ASSERT_EQ(FileManagerScreen::GetInstanceCount(), 1);
  auto* second = new FileManagerScreen(0, 35, Root(), 0, 0, L"C:", nullptr, 0);
  Root()->Add(second);
  Run();
  g_MainFrame.ShowScreen(menu);
  const PegThing* current = g_MainFrame.GetCurrentScreen();
  PressWatched({Soft(2)});
  EXPECT_EQ(FileManagerScreen::GetInstanceCount(), 2);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), current);
}

TEST_F(MenuStack, TheTestKeyOpensOnlyForTheMechatrolinkWordsTabled) {
  struct Case {
    int word;
    bool opens;
  } cases[] = {{0, true}, {1, true}, {2, true}, {4, true}, {8, false}, {16, false}, {24, false}, {32, true}, {9, true}};
  for (const Case& c : cases) {
    SetGen(gen::MLINK_CONFIG, c.word);
    Press({659, Soft(8), Soft(2)});
    EXPECT_EQ(menu->GetMenuId() == 82, c.opens) << c.word;
  }
}

// The fault: with the list of one axis open, another axis's key of the axis menu did nothing. One
// list is open at a time: the key shows the open list, and a box says how to reach the axis asked.
TEST_F(MenuStack, TheKeyOfAnotherAxisShowsTheOpenListAndSaysHowToReachIt) {
  g_MainFrame.SetAccessLevel(1);
  Press({Soft(8), Soft(3), Soft(1), Soft(3), Soft(3)});  // axis 2
  ASSERT_EQ(ParamListScreen::GetInstanceCount(), 1);
  auto* list = dynamic_cast<ParamListScreen*>(menu->GetKeptScreen(ServiceScreen::kParamList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetAxisArgument(), 3);
  EXPECT_EQ(list->GetTitleId(), 3379);
  g_MainFrame.ShowScreen(menu);
  PressWatched({Soft(4)});  // axis 3
  wchar_t says[300];
  std::swprintf(says, 300, PegTextThing::LookupString(4076), 3L);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, std::wstring(L" ") + says);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), list);
  EXPECT_EQ(ParamListScreen::GetInstanceCount(), 1);
  EXPECT_EQ(list->GetAxisArgument(), 3);
  g_MainFrame.ShowScreen(menu);
  PressWatched({Soft(3)});  // axis 2 again: its list, without a word
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), list);
}

TEST_F(MenuStack, NewConfigurationAnsweredNoChangesNothingAndYesKeepsTheLanguage) {
  g_MainFrame.SetAccessLevel(3);
  SetGen(48, 6);
  SetGen(21, 7);  // not its default
  const double cycle = g_CNC.GetParam(PAR_GENERAL, 0, 21);
  Press({Soft(8), Soft(3), Soft(5), Soft(1), 27});
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 21), cycle);
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
  Press({Soft(1), 658});
  EXPECT_NE(g_CNC.GetParam(PAR_GENERAL, 0, 21), 7.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 48), 6.0);
  ASSERT_EQ(ParameterEditorScreen::GetInstanceCount(), 1);
  auto* editor = dynamic_cast<ParameterEditorScreen*>(menu->GetKeptScreen(ServiceScreen::kParamEditor));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->IsNewConfiguration(), 1);
  // It shows its first page, the CAN page, of the default channel's pages.
  EXPECT_EQ(editor->GetCurrentPage(), 0);
  EXPECT_EQ(editor->GetPageLabel().substr(0, 10), L"Pag. 01 - ");
}

TEST_F(MenuStack, MessageKeysPageThroughTheActiveMessagesButNotOverAnAlarm) {
  Press({607});
  EXPECT_EQ(g_MainFrame.GetShownMessageIndex(), 0);
  ASSERT_EQ(g_MainFrame.AddActiveMessage(nullptr, -1, L"FIRST"), 0);
  ASSERT_EQ(g_MainFrame.AddActiveMessage(nullptr, -1, L"SECOND"), 0);
  ASSERT_EQ(g_MainFrame.AddActiveMessage(nullptr, -1, L"THIRD"), 0);
  g_MainFrame.GetActiveMessage(0);
  Press({607});
  EXPECT_EQ(g_MainFrame.GetShownMessageIndex(), 1);
  EXPECT_NE(Text(MainWindowProbe::MessageLineField(Root())).find(L"SECOND"), std::wstring::npos);
  Press({607, 607});
  EXPECT_EQ(g_MainFrame.GetShownMessageIndex(), 0);
  Press({606});
  EXPECT_EQ(g_MainFrame.GetShownMessageIndex(), 2);
  EXPECT_NE(Text(MainWindowProbe::MessageLineField(Root())).find(L"THIRD"), std::wstring::npos);
  g_MainFrame.ShowAlarm(5, nullptr);
  Run();
  ASSERT_TRUE(g_MainFrame.IsAlarmShown());
  Press({606});
  EXPECT_EQ(g_MainFrame.GetShownMessageIndex(), 2);
}

// A number outside 1-250 (or letters, which were taken as none without a word) is refused with
// the message, the question open on it (Esc then leaves it), and so is an emptied entry, which
// set the tool shown again.
TEST_F(MenuStack, TheToolQuestionSetsTheToolOfIso1OnlyForOneTo250) {
  struct Case {
    const char* typed;
    int endKey;
    int32_t expected;
    bool refused;
  } cases[] = {{"12", 658, 12, false}, {"250", 658, 250, false}, {"251", 658, -1, true},
               {"0", 658, -1, true},   {"7x", 658, -1, true},    {"", 658, -1, true},
               {"77", 27, -1, false}};
  for (const Case& c : cases) {
    g_CNC.Genm().SetChannelToolNumber(1, 3);
    const int32_t before = g_CNC.Iso().Channel(1).GetActiveTool();
    // The dialog starts with the active tool's number: erase it first.
    PegThing::MessageQueue()->Push(PegMessage(menu::MSG_TOOL_QUESTION, menu));
    BoxWatch box;
    box.patience = 20;
    box.after = {27};  // a refused number keeps the question open: Esc leaves it
    Queue(Then(Then({8, 8, 8, 8}, Typed(c.typed)), {c.endKey}));
    box.Queue();
    Run();
    EXPECT_EQ(g_CNC.Iso().Channel(1).GetActiveTool(), c.expected < 0 ? before : c.expected) << c.typed;
    EXPECT_EQ(box.text, c.refused ? L"Value not valid! " + LS(957) + L": a whole number from 1 to 250" : L"")
        << c.typed;
  }
}

TEST_F(MenuStack, ShowingTheMainMenuEndsAProductionUnlessGen217KeepsIt) {
  // The start writes its event file into the production folder.
  CreateDirectoryA("C:\\PROD", nullptr);
  CreateDirectoryA("C:\\PROD\\ARCHIVE", nullptr);
  g_CNC.Production().LogEvent(1, 0);
  ASSERT_EQ(g_CNC.Production().IsProdStarted(), 1);
  SetGen(217, 1);
  menu->Message(PegMessage(gui::MSG_SHOW, menu));
  EXPECT_EQ(g_CNC.Production().IsProdStarted(), 1);
  SetGen(217, 0);
  menu->Message(PegMessage(gui::MSG_SHOW, menu));
  EXPECT_EQ(g_CNC.Production().IsProdStarted(), 0);
}

TEST_F(MenuStack, SystemExitClosesTheRootWindow) {
  g_MainFrame.SetAccessLevel(3);
  Press({Soft(8), Soft(8)});
  ASSERT_EQ(menu->GetMenuId(), 88);
  bool ended = false;
  Probe check([&] { ended = g_MainFrame.GetMainWindow() == nullptr; });
  Press({Soft(8)});
  check.Queue();
  Run();
  EXPECT_TRUE(ended || g_MainFrame.GetMainWindow() == nullptr);
}

}  // namespace
