// A drive whose identification names no family the control knows: its station's list holds
// placeholders only and every drive parameter file answers 0, so the axis test's file keys show
// their failure boxes. The simulated drive is told the model text; the driver reads it.
#include <cstring>
#include <string>

#include "commissioning/drive/DriveParamFiles.h"
#include "tests/io/mlink/MLinkRig.h"

namespace {

class UnknownDrive : public MLinkRig {};

TEST_F(UnknownDrive, NoListAndNoFileForAModelOfNoKnownFamily) {
  Network(kMl2, {1, 2});
  drive(1).SetModelText("XYZ-100");
  Open();
  EnableMachineCycle();
  Connect();
  mlink().ReadStationIds();
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE && seq(1).sequence == MLINK_SEQ_NONE; }), 0);
  const MLINK_NetStatus::Station& known = mlink().status.station[0];
  const MLINK_NetStatus::Station& unknown = mlink().status.station[1];
  ASSERT_EQ(unknown.idDone, 1);
  EXPECT_EQ(std::string(unknown.idText).substr(0, 7), "XYZ-100");

  EXPECT_EQ(mlink().SelectDriveParamNames(0), 1);
  EXPECT_GT(mlink().paramTables[0].count, 0);
  // The station has started: the answer is 1, but its list is placeholders only.
  EXPECT_EQ(mlink().SelectDriveParamNames(1), 1);
  EXPECT_EQ(mlink().paramTables[1].count, 0);
  EXPECT_STREQ(mlink().paramTables[1].name[0], "-----");
  EXPECT_NE(DriveParamFilePath(known.idText, 0), "");
  EXPECT_EQ(DriveParamFilePath(unknown.idText, 1), "");
  EXPECT_EQ(DriveParamDefaultPath(unknown.idText), "");
  _mkdir("C:\\PAR");
  _mkdir("C:\\PAR\\DRIVE");
  EXPECT_EQ(WriteDriveParamFile(DriveParamFilePath(unknown.idText, 1), unknown.idText, nullptr, 0), 0);
  EXPECT_EQ(ReadDriveParamFile(DriveParamFilePath(unknown.idText, 1), nullptr, 0), 0);
}

}  // namespace
