// The drive parameters of the drive-network axis test: the lists by drive family, the files of
// C:\PAR\DRIVE on the screen's rows, and the servo choice dialog.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commissioning/drive/DriveParamFiles.h"
#include "commissioning/drive/ServoReleaseDialog.h"
#include "core/params/AxisParams.h"
#include "io/mlink/MLINK_Module.h"
#include "commissioning/mapping/PitchErrorFile.h"
#include "tests/rig/SaveFaults.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/TableRows.h"

namespace {

class DriveParams : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    CreateDirectoryA("C:\\PAR\\DRIVE", nullptr);
  }
  MLINK_Module& mlink() { return g_CNC.MLink(); }
  // Station 2 drives axis 3 with the given model text and has finished its start-up.
  void Station(const char* model, double motorRpm) {
    std::memset(mlink().frame[2].idText, 0, sizeof mlink().frame[2].idText);
    std::strncpy(mlink().frame[2].idText, model, sizeof mlink().frame[2].idText - 1);
    mlink().config[2].axis = 3;
    mlink().seq[2].started = 1;
    g_CNC.SetParam(PAR_AXIS, 3, axp::MOTOR_MAX_RPM, motorRpm);
  }
  // The screen's rows, filled from station 2's list.
  void Rows() {
    rows.clear();
    pointers.clear();
    const DriveParamTable& t = mlink().paramTables[2];
    for (int k = 0; k < t.count; ++k) {
      rows.push_back(std::make_unique<DriveParamRow>(uint16_t(k + 1)));
      pointers.push_back(rows.back().get());
    }
    mlink().FillParamRows(pointers.data(), 2);
  }
  int Value(uint16_t number) {
    for (auto* r : pointers)
      if (r->GetNumber() == number) return r->GetValue();
    ADD_FAILURE() << std::hex << number << " has no row";
    return 0;
  }
  std::vector<std::string> Lines(const char* path) {
    std::vector<std::string> out;
    std::istringstream in(Bytes(path));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::unique_ptr<DriveParamRow>> rows;
  std::vector<DriveParamRow*> pointers;
};

TEST_F(DriveParams, EachFamilyGetsItsListAndPlaceholdersAfterIt) {
  struct Case {
    const char* model;
    double motorRpm;
    int count;
    int at;  // an entry to look at
    uint16_t number;
    const char* name;
    uint8_t size;
  };
  const Case cases[] = {
      {"SGDV-R70A11A", 0.0, 34, 17, 0x282, "Linear Scale Pitch", 4},
      {"SGDV-R70A11A", 1.0, 30, 17, 0x305, "Soft Start Acceleration Time", 2},
      {"SGDV-R70A11A", 3000.0, 30, 25, 0x50A, "Input Signal Selection 1", 2},
      {"SGDH-01AE-N", 0.0, 20, 3, 0x102, "Posistion Loop Gain", 2},
      {"SJDE-02APA-OY", 0.0, 8, 2, 0x20E, "Electronic Gear Ratio (Numerator)", 4},
  };
  for (const Case& c : cases) {
    Station(c.model, c.motorRpm);
    // Values are the drive's: the list leaves them.
    for (int k = 0; k < MLINK_DRIVE_PARAMS; ++k) mlink().paramTables[2].value[k] = 100 + k;
    EXPECT_EQ(mlink().SelectDriveParamNames(2), 1) << c.model;
    const DriveParamTable& t = mlink().paramTables[2];
    EXPECT_EQ(t.count, c.count) << c.model << " " << c.motorRpm;
    EXPECT_EQ(t.number[c.at], c.number) << c.model;
    EXPECT_STREQ(t.name[c.at], c.name) << c.model;
    EXPECT_EQ(t.size[c.at], c.size) << c.model;
    EXPECT_EQ(t.number[c.count], c.count) << c.model;
    EXPECT_STREQ(t.name[c.count], "-----") << c.model;
    EXPECT_EQ(t.size[c.count], 0) << c.model;
    EXPECT_EQ(t.number[49], 49) << c.model;
    for (int k = 0; k < MLINK_DRIVE_PARAMS; ++k) ASSERT_EQ(t.value[k], 100 + k) << c.model;
  }
  // The linear list shares the rotary's first 17 entries and ends with the regenerative resistor.
  Station("SGDV-R70A11A", 0.0);
  mlink().SelectDriveParamNames(2);
  EXPECT_EQ(mlink().paramTables[2].number[7], 0x101);
  EXPECT_EQ(mlink().paramTables[2].number[16], 0x210);
  EXPECT_EQ(mlink().paramTables[2].number[33], 0x600);
  EXPECT_STREQ(mlink().paramTables[2].name[33], "Regenerative Resistor Capacity");

  // No family: every entry a placeholder, the count kept; a station still starting answers 0.
  Station("XYZ-100", 0.0);
  mlink().seq[2].started = 0;
  EXPECT_EQ(mlink().SelectDriveParamNames(2), 0);
  EXPECT_EQ(mlink().paramTables[2].count, 34);
  EXPECT_EQ(mlink().paramTables[2].number[0], 0);
  EXPECT_STREQ(mlink().paramTables[2].name[0], "-----");
  EXPECT_EQ(mlink().paramTables[2].size[17], 0);
}

TEST_F(DriveParams, TheAxisFileHoldsTheHeaderAndOneLinePerRowAndReadsBack) {
  Station("SJDE-02APA-OY", 0.0);
  mlink().SelectDriveParamNames(2);
  for (int k = 0; k < 8; ++k) mlink().paramTables[2].value[k] = k == 4 ? 8449 : -k;
  Rows();
  const std::string path = DriveParamFilePath("SJDE-02APA-OY", 3);
  EXPECT_EQ(path, "C:\\PAR\\DRIVE\\3SJDEPAR.TXT");
  ASSERT_EQ(WriteDriveParamFile(path, "SJDE-02APA-OY", pointers.data(), 8), 1);
  const std::vector<std::string> lines = Lines("C:\\PAR\\DRIVE\\3SJDEPAR.TXT");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Type axe=SJDE-02APA-OY");
  EXPECT_EQ(lines[1], "0=0 (Function Selection Basic Switches 0)");
  EXPECT_EQ(lines[3], "20e=-2 (Electronic Gear Ratio (Numerator))");
  EXPECT_EQ(lines[5], "50a=8449 (Input Signal Selection 1)");

  // Read back after the rows changed: every value returns, the header sets nothing.
  for (auto* r : pointers) r->SetValue(777);
  EXPECT_EQ(ReadDriveParamFile(path, pointers.data(), 8), 1);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(pointers[k]->GetValue(), k == 4 ? 8449 : -k) << k;
  // Unchanged: still read.
  EXPECT_EQ(ReadDriveParamFile(path, pointers.data(), 8), 1);
  EXPECT_EQ(Value(0x50A), 8449);

  // Without a 0x000 line the header leaves parameter 0x000 alone.
  WriteBytes("C:\\PAR\\DRIVE\\3SJDEPAR.TXT", "Type axe=SJDE-02APA-OY\r\n50a=1 (x)\r\n");
  pointers[0]->SetValue(55);
  EXPECT_EQ(ReadDriveParamFile(path, pointers.data(), 8), 1);
  EXPECT_EQ(Value(0x000), 55);
  EXPECT_EQ(Value(0x50A), 1);

  // Guards the fault where a value past 32 bits wrapped on reading: it is refused, the row keeps
  // its value.
  WriteBytes("C:\\PAR\\DRIVE\\3SJDEPAR.TXT", "Type axe=SJDE-02APA-OY\r\n50a=99999999999 (x)\r\n0=-99999999999 (y)\r\n");
  EXPECT_EQ(ReadDriveParamFile(path, pointers.data(), 8), 1);
  EXPECT_EQ(Value(0x50A), 1);
  EXPECT_EQ(Value(0x000), 55);
}

TEST_F(DriveParams, TheReaderTakesEveryFormOfALineAndTheLaterLineWins) {
  Station("SGDH-01AE-N", 0.0);
  mlink().SelectDriveParamNames(2);
  for (int k = 0; k < 20; ++k) mlink().paramTables[2].value[k] = 5;
  Rows();
  WriteBytes("C:\\PAR\\DRIVE\\3SGDHPAR.TXT",
             "0x50A=11\r\n"
             "50B=  -12 (upper case)\r\n"
             "  100=13junk\r\n"
             "no equals sign 101 14\r\n"
             "999=15\r\n"
             "102=16\r\n"
             "102=17\r\n"
             "103=\r\n");
  EXPECT_EQ(ReadDriveParamFile(DriveParamFilePath("SGDH-01AE-N", 3), pointers.data(), 20), 1);
  EXPECT_EQ(Value(0x50A), 11);
  EXPECT_EQ(Value(0x50B), -12);
  EXPECT_EQ(Value(0x100), 13);
  EXPECT_EQ(Value(0x101), 5);
  EXPECT_EQ(Value(0x102), 17);
  EXPECT_EQ(Value(0x103), 0);  // a value without digits

  // A default file of another family: only the numbers this list also has.
  WriteBytes("C:\\PAR\\DRIVE\\SGDHDEF.TXT",
             "Type axe=SGDV-R70A11A\r\n0=21 (a)\r\n1=22 (b)\r\n170=23 (c)\r\n600=24 (d)\r\n");
  EXPECT_EQ(DriveParamDefaultPath("SGDH-01AE-N"), "C:\\PAR\\DRIVE\\SGDHDEF.TXT");
  EXPECT_EQ(ReadDriveParamFile(DriveParamDefaultPath("SGDH-01AE-N"), pointers.data(), 20), 1);
  EXPECT_EQ(Value(0x000), 21);
  EXPECT_EQ(Value(0x600), 24);
  EXPECT_EQ(Value(0x50A), 11);
  EXPECT_EQ(Value(0x206), 5);

  // A missing file changes nothing.
  EXPECT_EQ(ReadDriveParamFile("C:\\PAR\\DRIVE\\0SGDHPAR.TXT", pointers.data(), 20), 0);
  EXPECT_EQ(Value(0x000), 21);
}

TEST_F(DriveParams, NoFamilyNoFileAndAFullDiskIsNoSuccess) {
  Station("SGDV-R70A11A", 1.0);
  mlink().SelectDriveParamNames(2);
  Rows();
  EXPECT_EQ(DriveParamFilePath("XYZ-100", 3), "");
  EXPECT_EQ(DriveParamDefaultPath("XYZ-100"), "");
  EXPECT_EQ(WriteDriveParamFile(DriveParamFilePath("XYZ-100", 3), "XYZ-100", pointers.data(), 30), 0);
  EXPECT_EQ(ReadDriveParamFile(DriveParamFilePath("XYZ-100", 3), pointers.data(), 30), 0);

  krn::SetFreeSpaceOverride('C', 0);
  EXPECT_EQ(WriteDriveParamFile(DriveParamFilePath("SGDV-R70A11A", 3), "SGDV-R70A11A", pointers.data(), 30), 0);
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(WriteDriveParamFile(DriveParamFilePath("SGDV-R70A11A", 3), "SGDV-R70A11A", pointers.data(), 30), 1);
  EXPECT_EQ(Lines("C:\\PAR\\DRIVE\\3SGDVPAR.TXT").size(), 31u);
}

// A drive's file saved over an old one while the save fails, stops at each step or is killed
// (tests/rig/SaveFaults.h): the old file or the new one stays, whole.
TEST_F(DriveParams, AxisFileSaveBrokenOffLeavesTheOldFileOrTheNewOne) {
  Station("SJDE-02APA-OY", 0.0);
  mlink().SelectDriveParamNames(2);
  Rows();
  const std::string path = DriveParamFilePath("SJDE-02APA-OY", 3);
  ASSERT_EQ(WriteDriveParamFile(path, "SJDE-02APA-OY", pointers.data(), 4), 1);
  SaveFaults rounds(path, [&] { WriteDriveParamFile(path, "SJDE-02APA-OY", pointers.data(), 8); });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
}

// A pitch-error table saved over an old one the same way.
TEST_F(DriveParams, PitchErrorTableSaveBrokenOffLeavesTheOldTableOrTheNewOne) {
  const std::string path = PitchErrorFilePath(2);
  ASSERT_EQ(WritePitchErrorFile(path, {{0.0, 0.001}}), PitchFileResult::kWritten);
  std::vector<PitchErrorPoint> points;
  for (int k = 0; k < 200; ++k) points.push_back({k * 10.0, k * 0.0001});
  SaveFaults rounds(path, [&] { WritePitchErrorFile(path, points); });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
}

TEST_F(DriveParams, TheServoDialogShowsTheChoiceAndStoresItOnlyOnConfirm) {
  ASSERT_NE(StartGui(), nullptr);
  struct Case {
    int32_t before;
    int select;  // button to select before the key, -1 none
    int key;
    int32_t result;
    int32_t after;
  };
  const Case cases[] = {
      {-1, -1, 658, gui::ID_OK, -1},         // "Off" shown, confirmed as it is
      {0, 1, 658, gui::ID_OK, 1},            // Release -> On
      {1, 2, 658, gui::ID_OK, -1},           // On -> Off
      {-1, 0, 658, gui::ID_OK, 0},           // Off -> Release
      {1, 0, gui::KEY_ESC, gui::ID_CANCEL, 1},  // Esc keeps the word
      {7, -1, 658, gui::ID_OK, 7},           // no button selected: the word stays
  };
  for (const Case& c : cases) {
    int32_t word = c.before;
    auto* dialog = new ServoReleaseDialog(310, 180, &word);
    const int shown = c.before == 0 ? 0 : c.before == 1 ? 1 : c.before == -1 ? 2 : -1;
    for (int b = 0; b < 3; ++b) EXPECT_EQ(dialog->Button(b)->IsSelected(), b == shown) << c.before;
    if (c.select >= 0) dialog->Button(c.select)->SetSelected(true);
    Probe blank([&] {
      for (int k = 0; k < 8; ++k) EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), k)), LS(651)) << k;
    });
    blank.Queue();
    QueueKey(c.key);
    EXPECT_EQ(dialog->Execute(), c.result) << c.before << " " << c.select;
    EXPECT_EQ(word, c.after) << c.before << " " << c.select;
  }
}

}  // namespace
