// Copy, move, delete, folders, attributes, status and the date and time texts.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tests/platform/kernel/test_root.h"

namespace {

using krn_test::ReadHostFile;
using krn_test::TestRoot;
using krn_test::WriteHostFile;

class FileOpsTest : public ::testing::Test {
 protected:
  TestRoot root_;
};

TEST_F(FileOpsTest, CopyWithFailIfExistsKeepsTheDestination) {
  WriteHostFile(root_.host("C/src.txt"), "new");
  WriteHostFile(root_.host("C/DST.TXT"), "old");
  EXPECT_FALSE(CopyFileA("C:\\SRC.TXT", "C:\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadHostFile(root_.host("C/DST.TXT")), "old");
}

TEST_F(FileOpsTest, CopyWithoutFailIfExistsOverwrites) {
  WriteHostFile(root_.host("C/src.txt"), "new");
  WriteHostFile(root_.host("C/DST.TXT"), "older");
  EXPECT_TRUE(CopyFileA("C:\\SRC.TXT", "C:\\dst.txt", FALSE));
  EXPECT_EQ(ReadHostFile(root_.host("C/DST.TXT")), "new");
}

TEST_F(FileOpsTest, CopyToANewNameAndAcrossDrives) {
  std::filesystem::create_directory(root_.host("D"));
  WriteHostFile(root_.host("C/src.txt"), "data");
  EXPECT_TRUE(CopyFileA("C:\\src.txt", "D:\\Backup.txt", TRUE));
  EXPECT_EQ(ReadHostFile(root_.host("D/Backup.txt")), "data");
  EXPECT_FALSE(CopyFileA("C:\\missing.txt", "C:\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOpsTest, MoveRefusesAnExistingTarget) {
  WriteHostFile(root_.host("C/a.txt"), "a");
  WriteHostFile(root_.host("C/b.txt"), "b");
  EXPECT_FALSE(MoveFileA("C:\\A.TXT", "C:\\B.TXT"));
  EXPECT_TRUE(MoveFileA("C:\\A.TXT", "C:\\Moved.txt"));
  EXPECT_EQ(ReadHostFile(root_.host("C/Moved.txt")), "a");
  EXPECT_FALSE(std::filesystem::exists(root_.host("C/a.txt")));
}

TEST_F(FileOpsTest, DeleteRemovesFilesOnly) {
  WriteHostFile(root_.host("C/a.txt"), "a");
  std::filesystem::create_directory(root_.host("C/DIR"));
  EXPECT_FALSE(DeleteFileA("C:\\dir"));
  EXPECT_TRUE(DeleteFileA("C:\\A.txt"));
  EXPECT_FALSE(DeleteFileA("C:\\A.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOpsTest, FoldersAreCreatedAndRemoved) {
  EXPECT_TRUE(CreateDirectoryA("C:\\Prod", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\PROD", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA("C:\\NO\\SUCH", nullptr));
  EXPECT_TRUE(CreateDirectoryA("C:\\PROD\\Archive", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(root_.host("C/Prod/Archive")));
  EXPECT_FALSE(RemoveDirectoryA("C:\\PROD"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDirectoryA("C:\\PROD\\ARCHIVE"));
  EXPECT_TRUE(RemoveDirectoryA("C:\\PROD"));
}

TEST_F(FileOpsTest, MkdirReportsAnExistingFolderWithErrno17) {
  EXPECT_EQ(_mkdir("C:\\SYS"), 0);
  errno = 0;
  EXPECT_EQ(_mkdir("c:\\sys"), -1);
  EXPECT_EQ(errno, 17);
}

TEST_F(FileOpsTest, AttributesComeFromTheHost) {
  WriteHostFile(root_.host("C/f.txt"), "x");
  WriteHostFile(root_.host("C/.cfg"), "x");
  std::filesystem::create_directory(root_.host("C/DIR"));
  EXPECT_EQ(GetFileAttributesA("C:\\F.TXT") & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                               FILE_ATTRIBUTE_READONLY),
            0u);
  EXPECT_NE(GetFileAttributesA("C:\\dir") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(GetFileAttributesA("C:\\.CFG") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\none"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileOpsTest, ReadOnlyIsTheWritePermission) {
  WriteHostFile(root_.host("C/f.txt"), "x");
  EXPECT_TRUE(SetFileAttributesA("C:\\F.TXT", FILE_ATTRIBUTE_READONLY));
  struct stat info;
  ASSERT_EQ(stat(root_.host("C/f.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  EXPECT_NE(GetFileAttributesA("C:\\F.TXT") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(SetFileAttributesA("C:\\F.TXT", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("C:\\F.TXT") & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FileOpsTest, StatGivesSizeTimeAndFolderBit) {
  WriteHostFile(root_.host("C/f.txt"), "12345");
  struct _stat status {};
  ASSERT_EQ(_stat("C:\\F.TXT", &status), 0);
  EXPECT_EQ(status.st_size, 5);
  EXPECT_FALSE(status.st_isdir);
  EXPECT_GT(status.st_modified, 1'600'000'000);
  ASSERT_EQ(_stat("C:\\", &status), 0);
  EXPECT_TRUE(status.st_isdir);
  EXPECT_EQ(_stat("C:\\missing", &status), -1);
}

TEST_F(FileOpsTest, DateAndTimeTextsFollowTheProgramClock) {
  krn::Start({.manualClock = true});
  char date[9];
  char time[9];
  EXPECT_STREQ(_strdate(date), "01/01/26");
  EXPECT_STREQ(_strtime(time), "00:00:00");
  krn::SetTimerPeriod(1000);
  krn::AdvanceTicks(3723);  // 1 h 2 min 3 s
  EXPECT_STREQ(_strtime(time), "01:02:03");
  krn::Shutdown();
}

}  // namespace
