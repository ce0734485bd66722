// Folder listings with find-first and find-next patterns.
#include <sys/stat.h>

#include <vector>

#include "tests/platform/kernel/test_root.h"

namespace {

using krn_test::TestRoot;
using krn_test::WriteHostFile;

// The host tree is rebuilt for each test. Its names differ in case, extension, a space and a
// leading dot, so one folder can serve many patterns.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes ISO and SUB in one call. ISO has to exist before the files below are written, since an
    // ofstream creates no folders.
    std::filesystem::create_directories(root_.host("C/ISO/SUB"));
    WriteHostFile(root_.host("C/ISO/A.TXT"), "12345");
    WriteHostFile(root_.host("C/ISO/b.txt"), "");
    WriteHostFile(root_.host("C/ISO/NOEXT"), "");
    WriteHostFile(root_.host("C/ISO/name one.iso"), "");
    WriteHostFile(root_.host("C/ISO/.hidden"), "");
  }

  // An empty result means that the first find failed. A listing that began must also end with the
  // right error and a handle that closes.
  std::vector<std::string> List(const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    // Checked before FindClose, as a later call may change the last error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    return names;
  }

  // The data starts zeroed, so after a failed find the caller compares zeros, not stray memory;
  // the failure is already recorded here.
  WIN32_FIND_DATAA Entry(const char* pattern) {
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(pattern, &data);
    EXPECT_NE(find, INVALID_HANDLE_VALUE) << pattern;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    return data;
  }

  TestRoot root_;
};

using Names = std::vector<std::string>;

TEST_F(FindTest, StarDotStarListsEveryNameWithDotsFirst) {
  // The order after the dots ignores case: by byte value NOEXT would come before b.txt. NOEXT and
  // SUB show that *.* does not require a dot.
  EXPECT_EQ(List("C:\\ISO\\*.*"),
            (Names{".", "..", ".hidden", "A.TXT", "b.txt", "name one.iso", "NOEXT", "SUB"}));
}

TEST_F(FindTest, DriveRootListsNoDotEntries) {
  EXPECT_EQ(List("C:\\*.*"), (Names{"ISO"}));
  EXPECT_EQ(List("C:\\*"), (Names{"ISO"}));
}

TEST_F(FindTest, ExtensionPatternIgnoresCase) {
  EXPECT_EQ(List("c:\\iso\\*.TXT"), (Names{"A.TXT", "b.txt"}));
  EXPECT_EQ(List("C:/ISO/?.txt"), (Names{"A.TXT", "b.txt"}));
}

TEST_F(FindTest, NameStarDotStarMatchesNameWithAndWithoutExtension) {
  EXPECT_EQ(List("C:\\ISO\\noext.*"), (Names{"NOEXT"}));
  EXPECT_EQ(List("C:\\ISO\\name *.*"), (Names{"name one.iso"}));
}

TEST_F(FindTest, PlainNameFindsThatEntry) {
  EXPECT_EQ(List("C:\\ISO\\a.txt"), (Names{"A.TXT"}));
  EXPECT_EQ(List("C:\\iso"), (Names{"ISO"}));
}

TEST_F(FindTest, QuestionMarkMatchesExactlyOneCharacter) {
  // A.TXT and b.txt have one character before the dot, so two question marks match neither.
  EXPECT_EQ(List("C:\\ISO\\??.txt"), Names{});
  EXPECT_EQ(List("C:\\ISO\\N?EXT"), (Names{"NOEXT"}));
}

TEST_F(FindTest, NoMatchAndMissingFolderFail) {
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA("C:\\ISO\\*.xyz", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing folder gives a different error from a pattern that matches nothing in an existing
  // one.
  EXPECT_EQ(FindFirstFileA("C:\\NOPE\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA("C:\\..\\*.*", &data), INVALID_HANDLE_VALUE);
}

TEST_F(FindTest, EntriesCarrySizeAndAttributes) {
  WIN32_FIND_DATAA file = Entry("C:\\ISO\\A.TXT");
  EXPECT_EQ(file.nFileSizeLow, 5u);
  EXPECT_EQ(file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // The high half counts units of about 429 seconds since 1601, so any present-day time makes it
  // nonzero.
  EXPECT_NE(file.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_NE(Entry("C:\\ISO\\SUB").dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(Entry("C:\\ISO\\.hidden").dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  // The parent entry begins with a dot like .hidden, yet must not count as hidden.
  EXPECT_EQ(Entry("C:\\ISO\\..").dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  // Without write bits on the host, the entry must report read-only.
  chmod(root_.host("C/ISO/b.txt").c_str(), 0444);
  EXPECT_NE(Entry("C:\\ISO\\B.TXT").dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FindTest, BadHandlesAreRefused) {
  WIN32_FIND_DATAA data;
  EXPECT_FALSE(FindNextFileA(12345, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindClose(12345));
  HANDLE find = FindFirstFileA("C:\\ISO\\*.*", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(FindClose(find));
  // A closed handle is refused just like a number that was never a handle.
  EXPECT_FALSE(FindNextFileA(find, &data));
}

}  // namespace
