// Links and folders under the drives: no open, creation or listing ever reaches outside the
// drive, even when a folder is swapped for a link while files are opened; a folder is not a
// file; a full disk fails every write.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "tests/platform/kernel/test_root.h"

namespace {

using krn_test::ReadHostFile;
using krn_test::ReadStream;
using krn_test::TestRoot;
using krn_test::WriteHostFile;

class LinksTest : public ::testing::Test {
 protected:
  TestRoot root_;
  TestRoot outside_;  // a folder out of the machine root

  void SetUp() override { krn::SetRoot(root_.path()); }
};

// Guards the fault where the drives checked a path and opened it later: a folder swapped for a
// link in between let an open reach out of the root.
TEST_F(LinksTest, FolderSwappedForALinkOutOfTheRootWhileOpeningNeverLeadsOut) {
  std::filesystem::create_directory(root_.host("C/DIR"));
  WriteHostFile(root_.host("C/DIR/data.txt"), "inside");
  WriteHostFile(outside_.host("data.txt"), "outside");
  ASSERT_EQ(symlink(outside_.path().c_str(), root_.host("C/LINK").c_str()), 0);
  std::atomic<bool> done{false};
  std::atomic<long> swaps{0};
  // Swaps C/DIR (a folder) and C/LINK (a link out of the root) atomically, over and over.
  std::thread swapper([&] {
    while (!done) {
      if (renameat2(AT_FDCWD, root_.host("C/DIR").c_str(), AT_FDCWD, root_.host("C/LINK").c_str(),
                    RENAME_EXCHANGE) == 0)
        ++swaps;
    }
  });
  int inside = 0;
  for (int i = 0; i < 3000; ++i) {
    if (FILE* f = krn::fopen("C:\\DIR\\DATA.TXT", "r")) {
      EXPECT_EQ(ReadStream(f), "inside") << "opened out of the root at " << i;
      std::fclose(f);
      ++inside;
    }
    if (FILE* f = krn::fopen("C:\\DIR\\new.txt", "w")) std::fclose(f);
    if (DWORD a = GetFileAttributesA("C:\\DIR\\DATA.TXT"); a != INVALID_FILE_ATTRIBUTES) {
      EXPECT_EQ(a & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
  }
  done = true;
  swapper.join();
  EXPECT_FALSE(std::filesystem::exists(outside_.host("new.txt")));
  EXPECT_EQ(ReadHostFile(outside_.host("data.txt")), "outside");
  EXPECT_GT(inside, 0);
  EXPECT_GT(swaps.load(), 0);
}

TEST_F(LinksTest, ListingShowsALinkWithItsOwnAttributes) {
  ASSERT_EQ(symlink(outside_.path().c_str(), root_.host("C/out").c_str()), 0);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA("C:\\*.*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "out");
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(data.nFileSizeLow, outside_.path().size());  // the link's own size: its target text
  FindClose(find);
  EXPECT_EQ(FindFirstFileA("C:\\OUT\\*.*", &data), INVALID_HANDLE_VALUE);
}

TEST_F(LinksTest, LinksInsideTheDriveAreFollowedAndLinksOutRefusedForEveryService) {
  std::filesystem::create_directory(root_.host("C/REAL"));
  WriteHostFile(root_.host("C/REAL/a.txt"), "a");
  ASSERT_EQ(symlink("REAL", root_.host("C/alias").c_str()), 0);
  ASSERT_EQ(symlink((root_.host("C") + "/REAL/a.txt").c_str(), root_.host("C/abs").c_str()), 0);
  ASSERT_EQ(symlink(outside_.host("C").c_str(), root_.host("C/out").c_str()), 0);
  ASSERT_EQ(symlink("../../", root_.host("C/REAL/up").c_str()), 0);
  FILE* f = krn::fopen("C:\\ALIAS\\A.TXT", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  f = krn::fopen("C:\\abs", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(krn::fopen("C:\\out\\x.txt", "w"), nullptr);
  EXPECT_EQ(krn::fopen("C:\\REAL\\up\\x.txt", "w"), nullptr);
  EXPECT_FALSE(CreateDirectoryA("C:\\out\\new", nullptr));
  EXPECT_FALSE(CopyFileA("C:\\REAL\\a.txt", "C:\\out\\a.txt", FALSE));
  EXPECT_FALSE(MoveFileA("C:\\REAL\\a.txt", "C:\\out\\a.txt"));
  EXPECT_EQ(GetFileAttributesA("C:\\out"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(std::filesystem::is_empty(outside_.host("C")));
  // Removing the link removes the link, not what it points to.
  EXPECT_EQ(krn::remove("C:\\out"), 0);
  EXPECT_TRUE(std::filesystem::exists(outside_.host("C")));
}

TEST_F(LinksTest, AFolderIsNotAFile) {
  std::filesystem::create_directory(root_.host("C/PAR"));
  errno = 0;
  EXPECT_EQ(krn::fopen("C:\\PAR", "r"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(krn::fopen("C:\\PAR", "rb"), nullptr);
}

TEST_F(LinksTest, FullDiskFailsEveryWriteOfItsDrive) {
  WriteHostFile(root_.host("C/old.txt"), "old");
  krn::SetFreeSpaceOverride('C', 0);
  FILE* f = krn::fopen("C:\\NEW.TXT", "w");
  ASSERT_NE(f, nullptr);
  // The drives' text files are unbuffered: the write itself fails.
  EXPECT_EQ(std::fputs("line\n", f), EOF);
  EXPECT_TRUE(std::ferror(f));
  std::fclose(f);
  EXPECT_FALSE(CopyFileA("C:\\old.txt", "C:\\copy.txt", FALSE));
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(ReadHostFile(root_.host("C/old.txt")), "old");
}

}  // namespace
