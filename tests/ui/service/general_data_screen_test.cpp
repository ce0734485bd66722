// The general data window: its time formats, the counters that refresh while the rest stays as
// opened, the three parameters saved on confirm (empty gives 0, Esc keeps the old values) and
// the message of a failed save.
#include <algorithm>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "platform/kernel/files.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/GeneralDataScreen.h"
#include "ui/widgets/EditField.h"

namespace {

class GeneralData : public MenuFixture {
 protected:
  static void SetCounts(double total, double current, double lock) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::PIECE_LIMIT, total);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::PIECE_COUNT, current);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::TOOL_CLAMP_INVERTED, lock);
  }
  static double Gen(int n) { return g_CNC.GetParam(PAR_GENERAL, 0, n); }
  void LoadTimes(const std::string& cnc, const std::string& machine, const std::string& spindle) {
    WriteBytes("C:\\SYS\\MACHINE_TIME.TXT", "#CNC_TIME_ON = " + cnc + "\n#MACHINE_TIME_ON = " + machine +
                                                "\n#SPINDLE_TIME_ON = " + spindle + "\n");
    ASSERT_EQ(g_CNC.Time().Load(), 1);
  }
};

TEST_F(GeneralData, TimesReadAsHoursMinutesSeconds) {
  struct Case {
    int32_t seconds;
    int digits;
    const wchar_t* text;
  } cases[] = {
      {61, 6, L"000000:01:01"}, {360000, 6, L"000100:00:00"}, {61, 2, L"00:01:01"},
      {360000 + 59, 2, L"100:00:59"}, {0, 2, L"00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(GeneralDataScreen::FormatTime(c.seconds, c.digits), c.text) << c.seconds;
}

// Each row's caption names its own value.
TEST_F(GeneralData, TheRowsCarryTheirCaptions) {
  auto* w = new GeneralDataScreen(100, 80, menu, ControllerScreenMachine());
  std::vector<std::wstring> captions;
  for (PegThing* c : w->Children())
    if (auto* p = dynamic_cast<PegPrompt*>(c); p && p->DataGet()) captions.push_back(p->DataGet());
  for (const wchar_t* caption : {L"Current cycle program", L"CNC power ON", L"Machine power ON", L"Machine time work",
                                 L"Program cycle time", L"Total workpiece count", L"Current workpiece count",
                                 L"Spindle Lock", L"(0=Close/1=Open)"})
    EXPECT_NE(std::find(captions.begin(), captions.end(), caption), captions.end()) << std::wstring(caption);
  delete w;
}

TEST_F(GeneralData, CountersRefreshAndTheRestStaysAsOpened) {
  LoadTimes("61", "360000", "3725");
  SetCounts(500, 12, 1);
  auto* w = new GeneralDataScreen(100, 80, menu, ControllerScreenMachine());
  EXPECT_EQ(std::wstring(w->ValueText(GeneralDataScreen::MACHINE_ON)), L"000100:00:00");
  EXPECT_EQ(std::wstring(w->ValueText(GeneralDataScreen::SPINDLE_ON)), L"000001:02:05");
  EXPECT_EQ(std::wstring(w->ValueText(GeneralDataScreen::PROGRAM)), L"Empty");
  EXPECT_EQ(Text(w->Field(7)), L"500");
  EXPECT_EQ(Text(w->Field(6)), L"12");
  EXPECT_EQ(Text(w->Field(5)), L"1");
  Pm()->Add(w);
  Run();
  LoadTimes("61", "7", "8");
  SetCounts(1, 2, 3);
  w->Message(PegMessage(gui::MSG_TIMER, w, GeneralDataScreen::kTimer));
  EXPECT_EQ(std::wstring(w->ValueText(GeneralDataScreen::MACHINE_ON)), L"000000:00:07");
  EXPECT_EQ(std::wstring(w->ValueText(GeneralDataScreen::SPINDLE_ON)), L"000000:00:08");
  EXPECT_EQ(Text(w->Field(7)), L"500");  // the fields are read once
  for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), LS(651)) << k;
  QueueKey(27);  // Esc in the focused field
  EXPECT_EQ(w->Execute(), 1003);
  EXPECT_EQ(Gen(gen::PIECE_LIMIT), 1);
}

TEST_F(GeneralData, ConfirmSavesTheFieldsAndAnEmptyOneIsZero) {
  SetCounts(500, 12, 1);
  auto* w = new GeneralDataScreen(100, 80, menu, ControllerScreenMachine());
  w->Field(7)->DataSet(L"");
  w->Field(6)->DataSet(L" 33 ");
  w->Field(5)->DataSet(L"0");
  Pm()->Add(w);
  QueueKey(658);
  EXPECT_EQ(w->Execute(), 1002);
  EXPECT_EQ(Gen(gen::PIECE_LIMIT), 0);
  EXPECT_EQ(Gen(gen::PIECE_COUNT), 33);
  EXPECT_EQ(Gen(gen::TOOL_CLAMP_INVERTED), 0);
  SetCounts(9, 9, 9);
  ASSERT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 1);  // the file holds what was confirmed
  EXPECT_EQ(Gen(gen::PIECE_LIMIT), 0);
  EXPECT_EQ(Gen(gen::PIECE_COUNT), 33);
}

// Regression: the spindle lock took any number (5, -2), the counts letters as 0 ("33.5abc" as
// 33.5). The lock takes 0 (closed) or 1 (open) and the counts whole numbers: anything else is
// refused with the field named, the window stays open, nothing is stored.
TEST_F(GeneralData, AValueOutsideItsFieldIsRefusedAndNothingIsStored) {
  struct Case {
    uint16_t field;
    const wchar_t* typed;
    std::wstring message;
  } cases[] = {
      {5, L"5", L"Value not valid! " + LS(336) + L": a whole number from 0 to 1 (" + LS(3851) + L")"},
      {5, L"-2", L"Value not valid! " + LS(336) + L": a whole number from 0 to 1 (" + LS(3851) + L")"},
      {6, L"33.5abc", L"Value not valid! " + LS(335) + L": a whole number from 0 to 2147483647 (" + LS(3851) + L")"},
      {7, L"1e12", L"Value not valid! " + LS(338) + L": a whole number from 0 to 2147483647 (" + LS(3851) + L")"},
  };
  for (const Case& c : cases) {
    SetCounts(500, 12, 1);
    auto* w = new GeneralDataScreen(100, 80, menu, ControllerScreenMachine());
    w->Field(7)->DataSet(L"600");
    w->Field(c.field)->DataSet(c.typed);
    Pm()->Add(w);
    BoxWatch box;
    box.after = {27};  // Esc in the field the refusal left the focus on
    QueueKey(658);
    box.Queue();
    EXPECT_EQ(w->Execute(), 1003);
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(Gen(gen::PIECE_LIMIT), 500);
    EXPECT_EQ(Gen(gen::PIECE_COUNT), 12);
    EXPECT_EQ(Gen(gen::TOOL_CLAMP_INVERTED), 1);
  }
}

TEST_F(GeneralData, FailedSaveSaysTheFileWasNotSaved) {
  SetCounts(500, 12, 1);
  krn::SetFreeSpaceOverride('C', 0);
  auto* w = new GeneralDataScreen(100, 80, menu, ControllerScreenMachine());
  w->Field(7)->DataSet(L"77");
  Pm()->Add(w);
  watcher.Queue();
  QueueKey(658);
  EXPECT_EQ(w->Execute(), 1002);
  krn::SetFreeSpaceOverride('C', -1);
  bool box = false;
  for (const Seen& s : seen) box |= s.title == LS(1068) && s.text == LS(436) + L" ";
  EXPECT_TRUE(box);
  EXPECT_EQ(Gen(gen::PIECE_LIMIT), 77);  // kept in the table all the same
}

TEST_F(GeneralData, ProgramMenuOpensItAndEscClosesIt) {
  PressWatched({Soft(4), Soft(5), 27});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, LS(1053));
  EXPECT_EQ(FrontWindow(), Root());
  EXPECT_EQ(KeyShown(4), LS(687));
}

}  // namespace
