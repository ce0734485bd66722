// Copy, move, delete, folders, attributes, status, the date and time texts, and injected faults.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/platform/kernel/test_root.h"

namespace {

using krn_test::ReadHostFile;
using krn_test::TestRoot;
using krn_test::WriteHostFile;

// Runs the Win32-style and C file calls on a temporary drive and checks their effects directly on
// the host's files. Most tests prepare a file with WriteHostFile, act through a DOS path in
// another case, and read back with ReadHostFile, so a fault in the path mapping shows as well. The
// later tests arm krn::InjectFileFault, which numbers the calling thread's file changes from 0 and
// refuses a chosen one. It stays armed until reset to None, so they disarm it before they end.
class FileOpsTest : public ::testing::Test {
 protected:
  TestRoot root_;
};

TEST_F(FileOpsTest, CopyWithFailIfExistsKeepsTheDestination) {
  WriteHostFile(root_.host("C/src.txt"), "new");
  WriteHostFile(root_.host("C/DST.TXT"), "old");
  // On disk the file is DST.TXT. A case-sensitive check would miss it and create a second file
  // beside it.
  EXPECT_FALSE(CopyFileA("C:\\SRC.TXT", "C:\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadHostFile(root_.host("C/DST.TXT")), "old");
}

TEST_F(FileOpsTest, CopyWithoutFailIfExistsOverwrites) {
  WriteHostFile(root_.host("C/src.txt"), "new");
  // The old content is longer than the new, so bytes left over from it would show in the
  // comparison.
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
  // The folder is empty, so the refusal comes from its being a folder and not from its contents.
  EXPECT_FALSE(DeleteFileA("C:\\dir"));
  EXPECT_TRUE(DeleteFileA("C:\\A.txt"));
  EXPECT_FALSE(DeleteFileA("C:\\A.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOpsTest, FoldersAreCreatedAndRemoved) {
  EXPECT_TRUE(CreateDirectoryA("C:\\Prod", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\PROD", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last folder of a path is made; the missing parent is not created along the way.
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
  // Cleared first, so that the value checked below must come from the second call.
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
  // Hidden follows the Unix habit: the name begins with a dot.
  EXPECT_NE(GetFileAttributesA("C:\\.CFG") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\none"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileOpsTest, ReadOnlyIsTheWritePermission) {
  WriteHostFile(root_.host("C/f.txt"), "x");
  EXPECT_TRUE(SetFileAttributesA("C:\\F.TXT", FILE_ATTRIBUTE_READONLY));
  struct stat info;
  ASSERT_EQ(stat(root_.host("C/f.txt").c_str(), &info), 0);
  // 0222 covers the write bits of owner, group and others; read-only means that all three are off.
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
  // 1.6 billion seconds falls in 2020. The bound only shows that the field holds seconds since
  // 1970 and was filled in.
  EXPECT_GT(status.st_modified, 1'600'000'000);
  ASSERT_EQ(_stat("C:\\", &status), 0);
  EXPECT_TRUE(status.st_isdir);
  EXPECT_EQ(_stat("C:\\missing", &status), -1);
}

TEST_F(FileOpsTest, DateAndTimeTextsFollowTheProgramClock) {
  // The fixture does not start the kernel, so this test starts and stops it itself.
  krn::Start({.manualClock = true});
  // Eight characters and the terminating null.
  char date[9];
  char time[9];
  EXPECT_STREQ(_strdate(date), "01/01/26");
  EXPECT_STREQ(_strtime(time), "00:00:00");
  // With 1,000 ms to a tick, 3,723 ticks are 3,600 + 120 + 3 seconds.
  krn::SetTimerPeriod(1000);
  krn::AdvanceTicks(3723);  // 1 h 2 min 3 s
  EXPECT_STREQ(_strtime(time), "01:02:03");
  krn::Shutdown();
}

}  // namespace

namespace {

// The names in a host folder, sorted.
std::vector<std::string> HostNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // The iterator gives no fixed order, hence the sort. It does list names beginning with a dot, so
  // side files left behind are seen.
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FileOpsTest, MoveWithReplaceTakesTheOldFilesPlaceInOneStepButNeverAFolders) {
  WriteHostFile(root_.host("C/new.txt"), "new");
  WriteHostFile(root_.host("C/OLD.TXT"), "old");
  EXPECT_TRUE(MoveFileExA("C:\\NEW.TXT", "C:\\old.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadHostFile(root_.host("C/OLD.TXT")), "new");
  // One name remains: the source is gone, and the target keeps its spelling on disk rather than
  // the old.txt asked for.
  EXPECT_EQ(HostNames(root_.host("C")), (std::vector<std::string>{"OLD.TXT"}));
  std::filesystem::create_directory(root_.host("C/DIR"));
  EXPECT_FALSE(MoveFileExA("C:\\OLD.TXT", "C:\\DIR", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(MoveFileExA("C:\\DIR", "C:\\OLD.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadHostFile(root_.host("C/OLD.TXT")), "new");
}

TEST_F(FileOpsTest, HardLinkIsASecondNameOfTheContent) {
  WriteHostFile(root_.host("C/a.txt"), "a");
  // The new name comes first and the existing file second, the reverse of CopyFileA and MoveFileA.
  EXPECT_TRUE(CreateHardLinkA("C:\\B.TXT", "C:\\A.TXT", nullptr));
  EXPECT_EQ(ReadHostFile(root_.host("C/B.TXT")), "a");
  EXPECT_FALSE(CreateHardLinkA("C:\\B.TXT", "C:\\A.TXT", nullptr));
}

TEST_F(FileOpsTest, SideFileNamesAreHiddenAndHoldAColon) {
  EXPECT_EQ(krn::SideFilePath("C:\\ISO\\PART.ISO", "NEW"), "C:\\ISO\\.PART.ISO:NEW");
  // Without a backslash the drive's colon ends the folder part, so the dot goes right after it.
  EXPECT_EQ(krn::SideFilePath("C:PART.ISO", "OLD"), "C:.PART.ISO:OLD");
  EXPECT_EQ(krn::SideFilePath("PART", "NEW"), ".PART:NEW");
  // A name of the host's longest has a side file that fits beside it, one of its own.
  const std::string a(255, 'A'), b = std::string(254, 'A') + "B";
  const std::string sideA = krn::SideFilePath(("C:\\ISO\\" + a).c_str(), "UP12");
  const std::string sideB = krn::SideFilePath(("C:\\ISO\\" + b).c_str(), "UP12");
  // The last component is held to 255 characters, dot and tag included, and the tag survives at
  // the end.
  EXPECT_EQ(sideA.size(), std::string("C:\\ISO\\").size() + 255);
  EXPECT_NE(sideA, sideB);
  EXPECT_EQ(sideA.substr(0, 9), "C:\\ISO\\.A");
  EXPECT_EQ(sideA.substr(sideA.size() - 5), ":UP12");
  WriteHostFile(root_.host("C/" + a), "long");
  EXPECT_TRUE(CopyFileA(("C:\\" + a).c_str(), ("C:\\" + b).c_str(), TRUE));
  EXPECT_EQ(ReadHostFile(root_.host("C/" + b)), "long");
}

// Guards the fault where a copy over an existing file truncated it first: a copy broken off at
// any step (a kill as the disk sees it) left a part of the file under its name.
TEST_F(FileOpsTest, CopyBrokenOffAtAnyStepLeavesTheOldDestinationOrTheNewOne) {
  const std::string source(200000, 'n');
  WriteHostFile(root_.host("C/src.txt"), source);
  WriteHostFile(root_.host("C/DST.TXT"), "old");
  // Arming with None also restarts the count, so the number read below belongs to this copy alone.
  krn::InjectFileFault(krn::FileFault::None, 0);
  ASSERT_TRUE(CopyFileA("C:\\SRC.TXT", "C:\\DST.TXT", FALSE));
  const int64_t steps = krn::CountedFileChanges();
  ASSERT_GE(steps, 4);  // open, writes, rename
  // Fail refuses the one change and lets later ones through, like a disk error. Stop refuses it
  // and those after it, like a process that was killed.
  for (krn::FileFault fault : {krn::FileFault::Fail, krn::FileFault::Stop}) {
    for (int64_t at = 0; at < steps; ++at) {
      // After Stop the copy cannot clear up its own side file, so it is removed here to start each
      // round from the same state.
      std::filesystem::remove(root_.host("C/.DST.TXT:COPY"));
      WriteHostFile(root_.host("C/DST.TXT"), "old");
      krn::InjectFileFault(fault, at);
      const BOOL copied = CopyFileA("C:\\SRC.TXT", "C:\\DST.TXT", FALSE);
      // Disarmed before anything else touches the disk, so the fault hits the copy alone.
      krn::InjectFileFault(krn::FileFault::None, 0);
      const std::string now = ReadHostFile(root_.host("C/DST.TXT"));
      // The return value must agree with the disk: the whole source after success, the old text
      // after failure, nothing in between.
      EXPECT_TRUE(now == (copied ? source : "old")) << at << ": " << now.size();
      // Checked for Fail alone, because only there can the copy still delete its side file.
      if (fault == krn::FileFault::Fail) {
        EXPECT_EQ(HostNames(root_.host("C")), (std::vector<std::string>{"DST.TXT", "src.txt"})) << at;
      }
    }
  }
}

// Guards the fault where a stream's failed write answered -1 to stdio, which took it for bytes
// written, read past the caller's buffer and went on writing.
TEST_F(FileOpsTest, FailedWriteIsReportedShortOnTextAndBinaryStreams) {
  const std::string text(5000, 'x');
  for (const char* mode : {"w", "wb"}) {
    for (bool unbuffered : {true, false}) {
      krn::InjectFileFault(krn::FileFault::Fail, 1);  // the first write after the open
      FILE* f = krn::fopen("C:\\A.TXT", mode);
      ASSERT_NE(f, nullptr);
      // Without a buffer the refused write surfaces in fwrite. With one, it may surface only when
      // the buffer is flushed, so the check below accepts either and calls fflush first.
      if (unbuffered) std::setvbuf(f, nullptr, _IONBF, 0);
      const size_t written = std::fwrite(text.data(), 1, text.size(), f);
      const bool failed = std::fflush(f) != 0 || std::ferror(f) || written < text.size();
      std::fclose(f);
      krn::InjectFileFault(krn::FileFault::None, 0);
      EXPECT_TRUE(failed) << mode << " " << unbuffered;
      EXPECT_LT(ReadHostFile(root_.host("C/A.TXT")).size(), text.size()) << mode << " " << unbuffered;
    }
  }
}

TEST_F(FileOpsTest, InjectedFaultsHitTheCallingThreadsCountedChangesOnly) {
  krn::InjectFileFault(krn::FileFault::Fail, 1);
  FILE* f = krn::fopen("C:\\A.BIN", "wb");  // change 0: the open
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  // The byte waits in the stream's buffer until the close, so fclose is the call that meets the
  // fault.
  EXPECT_NE(std::fclose(f), 0);  // change 1: the write, refused
  // The folder made on another thread is neither refused nor counted; otherwise the total below
  // would be 4.
  std::thread other([] { EXPECT_TRUE(CreateDirectoryA("C:\\OTHER", nullptr)); });
  other.join();
  EXPECT_TRUE(MoveFileA("C:\\A.BIN", "C:\\B.BIN"));  // change 2
  // Open, refused write and move make 3: a refused change is counted too.
  EXPECT_EQ(krn::CountedFileChanges(), 3);
  // Arming again restarts the numbering, so 0 is the next change, the remove. The folder after it
  // is refused as well.
  krn::InjectFileFault(krn::FileFault::Stop, 0);
  EXPECT_NE(krn::remove("C:\\B.BIN"), 0);
  EXPECT_FALSE(CreateDirectoryA("C:\\LATER", nullptr));
  krn::InjectFileFault(krn::FileFault::None, 0);
  // The file is still there because its removal was refused, and empty because its only write was.
  EXPECT_EQ(ReadHostFile(root_.host("C/B.BIN")), "");
  EXPECT_FALSE(std::filesystem::exists(root_.host("C/LATER")));
  EXPECT_TRUE(std::filesystem::exists(root_.host("C/OTHER")));
}

}  // namespace
