// The drive-network axis test screen on the headless GUI, against a status record that the test
// writes as the driver would: the station change, the alarm code and request texts, the drive
// parameter read and its list, the write with its progress and read-back, the alarm reset and
// servo override by the drive enable, and the release of the servo override words on closing.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commissioning/drive/MlinkAxisTestScreen.h"
#include "commissioning/drive/ServoReleaseDialog.h"
#include "core/CNC.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/rig/FieldBusSetup.h"
#include "tests/core/CncProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/rig/Dialogs.h"
#include "tests/ui/program/DialogScript.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/TableRows.h"

namespace {

class MlinkAxisTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    g_CNC.SetAxisLetters();
    // No real-time cycle: the status record is the test's alone. Out of the emergency, in which
    // the drives answer no parameter.
    krn::SetEventHook(krn::EVENT_TIMER_TICK, nullptr, nullptr, 1);
    g_CNC.SetEmergency(0);
    FieldBusSetup::Configure(1, {{0, 1}, {1, 2}, {2, 3}});  // three stations on X, Y, Z
    MLINK_Module& m = g_CNC.MLink();
    m.stationCount = 3;
    for (int i = 0; i < 3; ++i) {
      m.config[i].axis = i;
      m.seq[i].connected = m.seq[i].started = 1;
      m.seq[i].idDone = 1;  // no identification read is asked for
      std::strcpy(m.frame[i].idText, "SJDE-02APA-OY");
    }
    Status([](MLINK_NetStatus& s) {
      s.stationCount = 3;
      for (int i = 0; i < 3; ++i) {
        s.station[i].axis = i;
        s.station[i].idDone = 1;
        std::strcpy(s.station[i].idText, "SJDE-02APA-OY");
      }
    });
    screen = new MlinkAxisTestScreen(0, 35, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
    ShowAsCurrent(screen);
    screen->KillTimer(27);
  }
  void TearDown() override {
    if (MlinkAxisTestScreen::GetInstanceCount() > 0) {
      screen->Message(PegMessage(gui::MSG_CLOSE, screen));
      Run();
    }
    FieldBusSetup::Configure(0);
    ScreenFixture::TearDown();
  }
  // Changes the CNC's status record under the scheduler lock, as the real-time cycle does.
  template <class Fn>
  static void Status(Fn fn) {
    krn::SchedulerGuard rt;
    fn(g_CNC.MLinkStatus());
  }
  void Refresh() {
    screen->Message(PegMessage(gui::MSG_TIMER, screen));
    Run();
  }
  // A key as the screen receives it (Shift+Tab: modifier flag 0x10).
  void Press(int code, int32_t modifiers = 0) {
    screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(code), modifiers));
    Run();
  }
  std::wstring Shown(MlinkAxisTestScreen::Field f) { return Text(screen->GetField(f)); }
  MlinkAxisTestScreen* screen = nullptr;
};

TEST_F(MlinkAxisTest, TabGoesRoundTheStationsAndTheCodesShowAsTheDriveShowsThem) {
  Refresh();
  EXPECT_EQ(Shown(MlinkAxisTestScreen::kStation), L"1 / 3");
  EXPECT_EQ(Shown(MlinkAxisTestScreen::kAxis), std::wstring(L"0 (") + wchar_t(g_CNC.GetAxisLetter(0)) + L")");
  Press(gui::KEY_TAB);
  Press(gui::KEY_TAB);
  Refresh();
  EXPECT_EQ(Shown(MlinkAxisTestScreen::kStation), L"3 / 3");
  Press(gui::KEY_TAB);
  Refresh();
  EXPECT_EQ(Shown(MlinkAxisTestScreen::kStation), L"1 / 3");
  Press(gui::KEY_TAB, 0x10);
  Refresh();
  EXPECT_EQ(Shown(MlinkAxisTestScreen::kStation), L"3 / 3");

  struct Case {
    uint8_t code;
    const wchar_t* shown;
    UCHAR colour;
  };
  const Case cases[] = {{0x99, L"00", 82}, {0x00, L"00", 82}, {0x91, L"91", 51}, {0xCB, L"Cb", 9},
                        {0x0B, L"0b", 9},  {0x30, L"30", 9},  {0x77, L"ERR!", 9}};
  for (const Case& c : cases) {
    Status([&](MLINK_NetStatus& s) { s.station[2].driveAlarm = c.code; });
    Refresh();
    EXPECT_EQ(Shown(MlinkAxisTestScreen::kAlarmCode), c.shown) << int(c.code);
    EXPECT_EQ(screen->GetField(MlinkAxisTestScreen::kAlarmCode)->GetColor(0), c.colour) << int(c.code);
  }
  const struct {
    int32_t request;
    const wchar_t* name;
  } requests[] = {{29, L"NOTHING"}, {23, L"READ PAR"}, {0, L"WAIT"}};
  for (const auto& r : requests) {
    Status([&](MLINK_NetStatus& s) { s.station[2].sequence = r.request; });
    Refresh();
    EXPECT_EQ(Shown(MlinkAxisTestScreen::kRequest), r.name) << r.request;
  }
}

TEST_F(MlinkAxisTest, OneReadAtATimeWithPlaceholdersUntilTheDriveValuesAreValid) {
  MLINK_Module& m = g_CNC.MLink();
  Refresh();
  Press(654);
  EXPECT_TRUE(screen->IsReadPending(0));
  {
    krn::SchedulerGuard rt;
    EXPECT_EQ(m.seq[0].sequence, 23);
    m.seq[0].sequence = 0;
  }
  Press(654);  // a second press before the read has ended
  {
    krn::SchedulerGuard rt;
    EXPECT_EQ(m.seq[0].sequence, 0);
  }
  Refresh();
  EXPECT_EQ(screen->GetShownRows(), 50);
  EXPECT_EQ(std::wstring(screen->Row(3)->GetName()), L"-");
  EXPECT_EQ(screen->Row(3)->GetValue(), 0);

  for (int k = 0; k < 8; ++k) m.paramTables[0].value[k] = 1000 + k;
  Status([](MLINK_NetStatus& s) {
    s.station[0].paramReadDone = 1;
    s.station[0].paramCount = 8;
  });
  Refresh();
  EXPECT_FALSE(screen->IsReadPending(0));
  EXPECT_EQ(screen->GetShownRows(), 8);
  EXPECT_EQ(screen->Row(2)->GetNumber(), 0x20E);
  EXPECT_EQ(screen->Row(2)->GetValue(), 1002);
  EXPECT_EQ(std::wstring(screen->Row(4)->GetName()), L"Input Signal Selection 1");
}

// Regression: with a drive that did not answer the keys read no parameter and wrote no file,
// and said nothing. A key that needs the drive's answer or its parameters says why it cannot
// act; a read the drive does not answer is told after its time.
TEST_F(MlinkAxisTest, AKeyThatCannotActForWantOfTheDrivesAnswerSaysWhy) {
  const std::wstring notIdentified = L"Station 1: The drive does not answer: it has not identified itself.";
  const std::wstring notRead = L"Station 1: The drive's parameters have not been read: Read|Drive|Params first.";
  const std::wstring emergency = L"Station 1: The drives answer no parameter in the emergency: reset it first.";
  struct Case {
    int key;
    bool identified, emergency;
    const std::wstring* said;
  } cases[] = {
      {653, false, false, &notIdentified}, {654, false, false, &notIdentified}, {655, false, false, &notIdentified},
      {656, false, false, &notIdentified}, {657, false, false, &notIdentified}, {654, true, true, &emergency},
      {655, true, true, &emergency},       {653, true, false, &notRead},        {655, true, false, &notRead},
      {656, true, false, &notRead},        {657, true, false, &notRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << c.identified << c.emergency);
    Status([&](MLINK_NetStatus& s) { s.station[0].idDone = c.identified ? 1 : 0; });
    g_CNC.SetEmergency(c.emergency ? 1 : 0);
    Refresh();
    Dialogs dialogs;
    dialogs.Arm();
    Press(c.key);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].find(LS(651) + L" " + *c.said), 0u);
    EXPECT_FALSE(screen->IsReadPending(0));
  }
  g_CNC.SetEmergency(0);
  // The read asked for and never answered: told once its time has passed, and the key works again.
  Press(654);
  ASSERT_TRUE(screen->IsReadPending(0));
  CncProbe::TickCount() += 4000;  // 4 ms a tick (GEN 21 as shipped) or 1: past the 5 s either way
  CncProbe::TickCount() += 4000;
  Dialogs dialogs;
  dialogs.Arm();
  Refresh();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find(L"Station 1: The drive did not answer the parameter read."), std::wstring::npos);
  EXPECT_FALSE(screen->IsReadPending(0));
}

// A network whose start failed because station 3 (Z) never answered: every key that would act on a
// drive names the missing one. The fault: the keys blamed station 1, the one shown, which had
// answered ("Station 1: The drive does not answer: it has not identified itself.").
TEST_F(MlinkAxisTest, WithTheNetworkDownTheKeysNameTheMissingDrive) {
  std::snprintf(CncProbe::MLinkSilent(), sizeof CncProbe::MLinkSilent(), "%s", "no answer from station 3 (Z)");
  CncProbe::MLinkFlags() = 0;  // as the failed start leaves them
  Status([](MLINK_NetStatus& s) { s.station[0].idDone = 0; });
  Refresh();
  for (int key : {650, 651, 653, 654, 655, 656, 657}) {
    SCOPED_TRACE(key);
    Dialogs dialogs;
    dialogs.Arm();
    Press(key);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find(L"The drive network did not start: no answer from station 3 (Z)."),
              std::wstring::npos)
        << std::string(dialogs.boxes[0].begin(), dialogs.boxes[0].end());
    EXPECT_EQ(dialogs.boxes[0].find(L"Station 1"), std::wstring::npos);
    EXPECT_FALSE(screen->IsReadPending(0));
  }
  CncProbe::MLinkSilent()[0] = 0;
}

TEST_F(MlinkAxisTest, ClosingReleasesEveryStationsServoWord) {
  {
    krn::SchedulerGuard rt;
    for (int k = 0; k < 3; ++k) g_CNC.MLinkStations().station[k].servoRequest = k == 1 ? -1 : 1;
  }
  Refresh();
  Press(gui::KEY_ESC);
  EXPECT_EQ(MlinkAxisTestScreen::GetInstanceCount(), 0);
  krn::SchedulerGuard rt;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(g_CNC.MLinkStations().station[k].servoRequest, 0) << k;
}

// The network picture: while the network runs a frame travels along the link (pictures 2-7,
// half a second each); on a driver fault the whole and the broken link alternate.
TEST_F(MlinkAxisTest, TheNetworkPictureRunsAlongTheLinkAndBlinksTheStopSignOnAFault) {
  const PegRect picture = {615, 40, 794, 89};  // 35 rows below the top of the screen
  std::vector<int32_t> shown;
  for (int k = 0; k < 160; ++k) {
    Refresh();
    if (k % 25 == 0) shown.push_back(screen->GetPictureIndex());
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 2}));
  EXPECT_EQ(CountColor(picture, 9), 0);
  EXPECT_GT(CountColor(picture, 51), 0);  // the frame on the link

  Status([](MLINK_NetStatus& s) { s.faultWord = 4; });
  shown.clear();
  for (int k = 0; k < 100; ++k) {
    Refresh();
    if (k % 25 == 0) shown.push_back(screen->GetPictureIndex());
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 0, 1}));
  Refresh();
  EXPECT_EQ(screen->GetPictureIndex(), 0);
  for (int k = 0; k < 25; ++k) Refresh();
  EXPECT_EQ(screen->GetPictureIndex(), 1);
  EXPECT_GT(CountColor(picture, 9), 100);  // the stop sign and the broken link
}

// Thirty parameters of an SGDV drive do not fit: the list scrolls with its selection, and Enter edits the row
// selected, on the screen only.
TEST_F(MlinkAxisTest, TheParameterListScrollsWithItsSelectionAndEnterEditsTheSelectedRow) {
  MLINK_Module& m = g_CNC.MLink();
  std::strcpy(m.frame[0].idText, "SGDV-R70A11A");  // a family of 34 parameters
  m.SelectDriveParamNames(0);
  ASSERT_GE(m.paramTables[0].count, 30);
  for (int k = 0; k < 30; ++k) m.paramTables[0].value[k] = 100 + k;
  Status([](MLINK_NetStatus& s) {
    s.station[0].paramReadDone = 1;
    s.station[0].paramCount = 30;
  });
  Refresh();
  ASSERT_EQ(screen->GetShownRows(), 30);
  EXPECT_EQ(screen->GetSelectedRow(), 0);
  for (int k = 0; k < 14; ++k) Press(gui::KEY_DOWN);
  EXPECT_EQ(screen->GetSelectedRow(), 14);
  EXPECT_GT(screen->List()->TopIndex(), 0);
  Press(gui::KEY_UP);
  EXPECT_EQ(screen->GetSelectedRow(), 13);

  Dialogs dialogs;
  dialogs.typed = {"4321"};
  dialogs.Arm();
  Press(gui::KEY_ENTER);
  ASSERT_EQ(dialogs.proposed.size(), 1u);
  EXPECT_EQ(dialogs.proposed[0], L"113");
  EXPECT_EQ(screen->Row(13)->GetValue(), 4321);
  EXPECT_EQ(screen->Row(12)->GetValue(), 112);
  EXPECT_EQ(m.paramTables[0].value[13], 113);  // nothing reaches the drive yet
  EXPECT_TRUE(dialogs.boxes.empty());

  Press(gui::KEY_PAGE_UP);
  Press(gui::KEY_PAGE_UP);
  EXPECT_EQ(screen->GetSelectedRow(), 0);
  EXPECT_EQ(screen->List()->TopIndex(), 0);
}

// Regression: a typed value was cut to what its bytes carry ("4294967297" reached the drive as
// 1, "99999999999" as 1410065407) and letters after the number were dropped. The value must fit
// the parameter (a word 0-65535, a long 32 bits), or it is refused with the parameter's name
// and range and the row keeps its value.
TEST_F(MlinkAxisTest, ATypedValueMustFitItsParameter) {
  MLINK_Module& m = g_CNC.MLink();
  std::strcpy(m.frame[0].idText, "SGDV-R70A11A");
  m.SelectDriveParamNames(0);
  ASSERT_EQ(m.DriveParamBytes(0, 13), 2);  // Moment of Inertia Ratio
  ASSERT_EQ(m.DriveParamBytes(0, 15), 4);  // Electronic Gear Ratio (Numerator)
  for (int k = 0; k < 30; ++k) m.paramTables[0].value[k] = 100 + k;
  Status([](MLINK_NetStatus& s) {
    s.station[0].paramReadDone = 1;
    s.station[0].paramCount = 30;
  });
  Refresh();
  const struct {
    int row;
    const char* typed;
    int32_t stored;  // the row's value after the entry
    const wchar_t* refusal;  // the range the box names, or none
  } cases[] = {
      {13, "4294967297", 113, L"from 0 to 65535"},
      {13, "65536", 113, L"from 0 to 65535"},
      {13, "-1", 113, L"from 0 to 65535"},
      {13, "-4321x", 113, L"from 0 to 65535"},
      {13, "12.5", 113, L"from 0 to 65535"},
      {13, "65535", 65535, nullptr},
      {15, "99999999999", 115, L"from -2147483648 to 2147483647"},
      {15, "2147483648", 115, L"from -2147483648 to 2147483647"},
      {15, "-2147483648", -2147483648, nullptr},  // 11 characters (it was cut at 10)
      {15, "000000000001048576", 1048576, nullptr},
      {15, "1048576", 1048576, nullptr},
  };
  for (const auto& c : cases) {
    screen->Row(c.row)->SetValue(100 + c.row);
    while (screen->GetSelectedRow() < c.row) Press(gui::KEY_DOWN);
    while (screen->GetSelectedRow() > c.row) Press(gui::KEY_UP);
    Dialogs dialogs;
    dialogs.typed = {c.typed};
    dialogs.Arm();
    Press(gui::KEY_ENTER);
    EXPECT_EQ(screen->Row(c.row)->GetValue(), c.stored) << c.typed;
    if (!c.refusal) {
      EXPECT_TRUE(dialogs.boxes.empty()) << c.typed;
      continue;
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u) << c.typed;
    EXPECT_NE(dialogs.boxes[0].find(screen->Row(c.row)->GetName()), std::wstring::npos) << c.typed;
    EXPECT_NE(dialogs.boxes[0].find(c.refusal), std::wstring::npos) << c.typed;
  }
  EXPECT_EQ(m.paramTables[0].value[13], 113);  // nothing reaches the drive before its write
}

// The write copies the rows to the drive under the busy window with its percentage; at its end
// the window closes and the drive's values are read back, placeholders first.
TEST_F(MlinkAxisTest, AWriteShowsItsProgressAndThenReadsTheDriveBack) {
  MLINK_Module& m = g_CNC.MLink();
  m.SelectDriveParamNames(0);
  for (int k = 0; k < 8; ++k) m.paramTables[0].value[k] = 10 + k;
  Status([](MLINK_NetStatus& s) {
    s.station[0].paramReadDone = 1;
    s.station[0].paramCount = 8;
  });
  Refresh();
  screen->Row(1)->SetValue(555);
  Press(655);
  EXPECT_TRUE(g_MainFrame.IsBusy());
  auto* busy = dynamic_cast<PegProgressWindow*>(FrontWindow());
  ASSERT_NE(busy, nullptr);
  {
    krn::SchedulerGuard rt;
    EXPECT_EQ(m.seq[0].sequence, MLINK_SEQ_PARAM_WRITE);
    EXPECT_EQ(m.paramTransfers[0].value[1], 555);
    m.seq[0].sequence = 0;
  }
  Press(654);  // no read while the write is pending
  {
    krn::SchedulerGuard rt;
    EXPECT_EQ(m.seq[0].sequence, 0);
  }
  // The refresh right after the key: the driver cannot have raised its flag yet.
  Refresh();
  EXPECT_TRUE(g_MainFrame.IsBusy());
  Status([](MLINK_NetStatus& s) {
    s.station[0].paramWriteBusy = 1;
    s.station[0].paramWriteIndex = 6;
    s.station[0].paramReadDone = 0;
  });
  Refresh();
  EXPECT_EQ(busy->ProgressBar()->Value(), 75);
  EXPECT_EQ(std::wstring(screen->Row(1)->GetName()), L"-");

  Status([](MLINK_NetStatus& s) { s.station[0].paramWriteBusy = 0; });
  Refresh();
  EXPECT_FALSE(g_MainFrame.IsBusy());
  EXPECT_TRUE(screen->IsReadPending(0));
  {
    krn::SchedulerGuard rt;
    EXPECT_EQ(m.seq[0].sequence, MLINK_SEQ_PARAM_READ);
  }
  m.paramTables[0].value[1] = 555;
  Status([](MLINK_NetStatus& s) { s.station[0].paramReadDone = 1; });
  Refresh();
  EXPECT_FALSE(screen->IsReadPending(0));
  EXPECT_EQ(screen->Row(1)->GetValue(), 555);
  EXPECT_NE(std::wstring(screen->Row(1)->GetName()), L"-");
}

// Soft key 8 writes the station's rows to its axis file and says where the file went; soft key
// 7 reads it back and says which file it read.
TEST_F(MlinkAxisTest, WritingAndReadingTheAxisFileSayWhichFile) {
  g_CNC.MLink().SelectDriveParamNames(0);
  Status([](MLINK_NetStatus& s) {
    s.station[0].paramReadDone = 1;
    s.station[0].paramCount = 8;
  });
  Refresh();
  CreateDirectoryA("C:\\PAR\\DRIVE", nullptr);
  struct Case {
    int key, title;
  };
  for (const Case c : {Case{657, 478}, Case{656, 2744}}) {
    SCOPED_TRACE(c.key);
    Dialogs dialogs;
    dialogs.Arm();
    Press(c.key);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], LS(c.title) + L" C:\\PAR\\DRIVE\\0SJDEPAR.TXT");
  }
  EXPECT_EQ(Bytes("C:\\PAR\\DRIVE\\0SJDEPAR.TXT").find("Type axe=SJDE-02APA-OY"), 0u);
}

// The screen closes while its servo dialog is up (the frame's close, a PLC screen change), and
// the dialog is then confirmed: the choice goes nowhere (it was written into the dead screen's
// record, a use after free) and no station is forced.
TEST_F(MlinkAxisTest, AServoChoiceConfirmedAfterTheScreensCloseWritesNothingIntoIt) {
  const PlcBit enable = plcbit::kPowerOutput;
  g_CNC.Plc().SetOutputBit(enable.byte, enable.bit, 1);
  bool shown = false;
  Probe answer([&] {
    auto* d = dynamic_cast<ServoReleaseDialog*>(FrontWindow());
    if (!d) return;
    shown = true;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, screen));
    d->Button(1)->SetSelected(true);
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, d, int16_t(658), 0));
  });
  Refresh();
  answer.Queue();
  Press(651);
  EXPECT_TRUE(shown);
  EXPECT_EQ(MlinkAxisTestScreen::GetInstanceCount(), 0);
  EXPECT_EQ(FrontWindow(), Root());
  krn::SchedulerGuard rt;
  EXPECT_EQ(g_CNC.MLinkStations().station[0].servoRequest, 0);
}

// The machine logic's drive enable (output 1.0) chooses the keys: the alarm reset only while it
// is off, the servo dialog only while it is on. "On" forces the station's servo word, and the
// "Servo ON" label blinks half a second each colour until the drive reports an alarm.
TEST_F(MlinkAxisTest, TheDriveEnableChoosesResetOrServoAndTheOverrideBlinksUntilADriveAlarm) {
  MLINK_Module& m = g_CNC.MLink();
  PLC_Module& plc = g_CNC.Plc();
  const PlcBit enable = plcbit::kPowerOutput;
  int dialogs = 0;
  // Answers a servo dialog with "On"; counts the dialogs seen.
  Probe answer([&] {
    auto* d = dynamic_cast<ServoReleaseDialog*>(FrontWindow());
    if (!d) return;
    ++dialogs;
    d->Button(1)->SetSelected(true);
    QueueKey(658);
  });
  Refresh();

  plc.SetOutputBit(enable.byte, enable.bit, 1);
  Press(650);
  {
    krn::SchedulerGuard rt;
    EXPECT_NE(m.seq[0].sequence, MLINK_SEQ_ALARM_CLEAR);
  }
  answer.Queue();
  Press(651);
  EXPECT_EQ(dialogs, 1);
  {
    krn::SchedulerGuard rt;
    EXPECT_EQ(g_CNC.MLinkStations().station[0].servoRequest, 1);
  }
  PegPrompt* label = screen->GetField(MlinkAxisTestScreen::kServoOnLabel);
  std::vector<UCHAR> colours;
  for (int k = 0; k < 75; ++k) {
    Refresh();
    if (colours.empty() || colours.back() != label->GetColor(0)) colours.push_back(label->GetColor(0));
  }
  EXPECT_GE(colours.size(), 3u);
  for (UCHAR c : colours) EXPECT_TRUE(c == 9 || c == 82) << int(c);

  Status([](MLINK_NetStatus& s) { s.station[0].status.alarm = 1; });
  for (int k = 0; k < 30; ++k) Refresh();
  EXPECT_EQ(label->GetColor(0), 195);
  {
    krn::SchedulerGuard rt;
    EXPECT_EQ(g_CNC.MLinkStations().station[0].servoRequest, 1);  // the word stays until released
  }

  plc.SetOutputBit(enable.byte, enable.bit, 0);
  answer.Queue();
  Press(651);
  EXPECT_EQ(dialogs, 1);
  Press(650);
  krn::SchedulerGuard rt;
  EXPECT_EQ(m.seq[0].sequence, MLINK_SEQ_ALARM_CLEAR);
}

// The placeholder rows are drawn where the list shows them: their number, name and value cells
// travel with the row (dark text inside the second row's rectangle).
TEST_F(MlinkAxisTest, ThePlaceholderRowsShowTheirCellsInTheList) {
  Refresh();
  ASSERT_EQ(screen->GetShownRows(), 50);
  for (int k = 0; k < 3; ++k) {
    const PegRect row = screen->Row(k)->mReal;
    for (const PegThing* cell : screen->Row(k)->Children()) {
      EXPECT_TRUE(row.Contains(cell->mReal.wLeft, cell->mReal.wTop)) << k;
      EXPECT_TRUE(row.Contains(cell->mReal.wRight, cell->mReal.wBottom)) << k;
    }
  }
  EXPECT_GT(CountColor(screen->Row(1)->mReal, PegColorBlack), 10);
}

}  // namespace
