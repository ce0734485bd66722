#include "geometry/pocket/PocketLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "geometry/pocket/PocketParams.h"
#include "platform/kernel/files.h"

namespace {

class PocketLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A root of its own, so that test programs running at the same time never share it.
    std::string pattern = (std::filesystem::temp_directory_path() / "pocket-log-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real directory name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    std::filesystem::create_directories(root / "C" / "temp");
    krn::SetRoot(root.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
  }
  std::string Read() {
    std::ifstream file(root / "C" / "temp" / "logFilePocket.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool Exists() { return std::filesystem::exists(root / "C" / "temp" / "logFilePocket.txt"); }

  std::filesystem::path root;
};

}  // namespace

TEST_F(PocketLogFile, WritesNothingWhileTheSwitchIsOff) {
  {
    // The block destroys the log before the file is examined, so buffered output cannot escape the
    // check.
    PocketLog log("c:\\temp\\logFilePocket.txt", 1);
    EXPECT_FALSE(log.Enabled());
    log.WriteFeedXY(10, -2.5);
    // Switched on after the start of the run: still no file to write to.
    log.SetEnabled(true);
    log.WriteFeedXY(10, -2.5);
  }
  EXPECT_FALSE(Exists());
  {
    PocketLog log("c:\\temp\\logFilePocket.txt", 1, true);
    log.SetEnabled(false);
    log.WriteFeedXY(10, -2.5);
  }
  // Read also returns an empty string for a missing file, so this proves only that no text was
  // written.
  EXPECT_EQ(Read(), "");
}

TEST_F(PocketLogFile, WritesOneLinePerMove) {
  {
    PocketLog log("c:\\temp\\logFilePocket.txt", 1, true);
    log.WriteFeedXY(10, -2.5);
    log.WriteArcCw(1, 2, 3, 4);
  }
  EXPECT_EQ(Read(),
            "G1X+00010.000Y-00002.500\r\nG2X+00001.000Y+00002.000I+00003.000J+00004.000\r\n");
  {
    // Second argument 0 selects the short number form. The new log also replaces the earlier
    // contents, as the expected text shows.
    PocketLog log("c:\\temp\\logFilePocket.txt", 0, true);
    log.WriteRapidZ(5);
    log.WriteArcCcw(1.5, 0, -1, 0);
  }
  EXPECT_EQ(Read(), "G0Z5\r\nG3X1.5Y0I-1J0\r\n");
}

TEST(PocketLog, FixedNumberForm) {
  PocketLog log("unused", 1);
  struct Case {
    double v;
    const char* text;
  };
  // Sign, five integer digits and three rounded decimals; a larger value is held at 99999.000 so
  // the width stays fixed.
  for (Case c : {Case{12.5, "+00012.500"}, Case{-0.25, "-00000.250"}, Case{0.0996, "+00000.100"},
                 Case{123456, "+99999.000"}, Case{0.0005, "+00000.001"}})
    EXPECT_EQ(log.FormatNumber(c.v), c.text) << c.v;
}

TEST(PocketParams, PassCountFollowsDepthAndStep) {
  struct Case {
    int32_t kind;
    double step;
    int32_t passes;
  };
  // A depth of 3 in steps of 0.7 is 4.29 and rounds up to 5 passes. A zero step gives one pass
  // instead of a division by zero.
  for (Case c : {Case{1, 1.0, 3}, Case{1, 0.7, 5}, Case{2, 0.7, 1}, Case{1, 0.0, 1}}) {
    PocketParams params;
    params.passKind = c.kind;
    params.firstZ = 0.0;
    params.lastZ = -3.0;
    params.zStep = c.step;
    EXPECT_EQ(params.PassCount(), c.passes) << c.kind << " " << c.step;
  }
}
