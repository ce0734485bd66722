// The machine root: creation, filling from the data folder, and the single-instance lock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/machine_root.h"
#include "tests/TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Builds a throwaway folder with a small data tree for each test, then checks how
// app::PrepareMachineRoot fills a machine root from it and how app::InstanceLock guards that root.
// The tests work on paths under base_, which TearDown deletes with everything in it. What they
// tell apart is a root that is filled, because it is new or holds only the lock, and one left
// alone because it already has a C folder. A last test, outside the fixture, covers the choice of
// the data folder.
class MachineRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cnc-app-XXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX, so the pattern has to be a writable string.
    base_ = mkdtemp(pattern.data());
    fs::create_directories(base_ / "data/C/PAR");
    std::ofstream(base_ / "data/C/PAR/GENPAR.TXT") << "021 = 1.000000\r\n";
    // Lies beside C, not in it, so a test can tell a copy of C from a copy of the whole data
    // folder.
    std::ofstream(base_ / "data/README.md") << "about data\n";
  }
  void TearDown() override { fs::remove_all(base_); }
  fs::path base_;
};

TEST_F(MachineRootTest, EmptyRootIsFilledFromTheData) {
  std::string error;
  std::string root = (base_ / "machine").string();
  ASSERT_TRUE(app::PrepareMachineRoot(root, (base_ / "data").string(), &error)) << error;
  EXPECT_TRUE(fs::exists(base_ / "machine/C/PAR/GENPAR.TXT"));
  EXPECT_FALSE(fs::exists(base_ / "machine/README.md"));
}

// Guards the fault where the first start's copy of the password file was readable by every
// local user until a password was saved.
TEST_F(MachineRootTest, TheFirstStartCopiesThePasswordFilesOwnerOnly) {
  fs::create_directories(base_ / "data/C/SYS");
  for (const char* name : {"C/SYS/PASSWORDS.TXT", "C/PAR/FTPCONF.TXT", "C/PAR/PLAIN.TXT"}) {
    std::ofstream(base_ / "data" / name) << "LEVEL1 salt hash\n";
    // The sources are made 0644 explicitly, so the 0600 expected below cannot come from the
    // source's own mode or the umask.
    fs::permissions(base_ / "data" / name, fs::perms(0644));
  }
  std::string error;
  ASSERT_TRUE(app::PrepareMachineRoot((base_ / "machine").string(), (base_ / "data").string(), &error)) << error;
  auto mode = [&](const char* name) { return int(fs::status(base_ / "machine" / name).permissions()) & 0777; };
  EXPECT_EQ(mode("C/SYS/PASSWORDS.TXT"), 0600);
  EXPECT_EQ(mode("C/PAR/FTPCONF.TXT"), 0600);
  EXPECT_TRUE(fs::exists(base_ / "machine/C/PAR/PLAIN.TXT"));
  std::ifstream copied(base_ / "machine/C/SYS/PASSWORDS.TXT");
  std::string line;
  std::getline(copied, line);
  EXPECT_EQ(line, "LEVEL1 salt hash");
  EXPECT_TRUE(fs::exists(base_ / "machine/C/PAR/GENPAR.TXT"));
}

TEST_F(MachineRootTest, RootInUseIsNotRefilled) {
  // An existing C folder marks the root as in use even when it is empty.
  fs::create_directories(base_ / "machine/C");
  std::string error;
  ASSERT_TRUE(app::PrepareMachineRoot((base_ / "machine").string(), (base_ / "data").string(),
                                      &error));
  EXPECT_FALSE(fs::exists(base_ / "machine/C/PAR"));
}

TEST_F(MachineRootTest, MissingDataLeavesAnEmptyDriveC) {
  std::string error;
  ASSERT_TRUE(app::PrepareMachineRoot((base_ / "m2").string(), (base_ / "nodata").string(), &error));
  EXPECT_TRUE(fs::is_directory(base_ / "m2/C"));
}

TEST_F(MachineRootTest, LockFileAloneCountsAsEmpty) {
  std::string error;
  app::InstanceLock lock;
  // The lock is taken before the root is filled, and what it leaves there must not count as
  // content.
  ASSERT_TRUE(lock.Acquire((base_ / "machine").string(), &error)) << error;
  ASSERT_TRUE(app::PrepareMachineRoot((base_ / "machine").string(), (base_ / "data").string(),
                                      &error));
  EXPECT_TRUE(fs::exists(base_ / "machine/C/PAR/GENPAR.TXT"));
}

TEST_F(MachineRootTest, SecondInstanceOnTheSameRootIsRefused) {
  std::string root = (base_ / "machine").string();
  std::string error;
  // Held by pointer so that reset() can release the lock while the second one is still alive.
  auto first = std::make_unique<app::InstanceLock>();
  ASSERT_TRUE(first->Acquire(root, &error)) << error;
  app::InstanceLock second;
  EXPECT_FALSE(second.Acquire(root, &error));
  EXPECT_NE(error.find("already running"), std::string::npos);
  app::InstanceLock other;
  EXPECT_TRUE(other.Acquire((base_ / "other").string(), &error));
  first.reset();
  // A refused lock object can be used again once the holder is gone.
  EXPECT_TRUE(second.Acquire(root, &error));
}

TEST(DataDirTest, EnvironmentOverridesTheBuiltInFolder) {
  setenv("CNC_DATA", "/opt/cnc-data", 1);
  EXPECT_EQ(app::DataDir(), "/opt/cnc-data");
  // The variable belongs to the whole process, so it is removed before the built-in folder is
  // checked.
  unsetenv("CNC_DATA");
  EXPECT_EQ(app::DataDir(), CNC_TEST_DATA_DIR);
}

}  // namespace
