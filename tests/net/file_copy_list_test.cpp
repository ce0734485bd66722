// The upload list: the selection expanded depth first with paths below the picked folder, hidden
// entries left out, and the read-out that empties the list at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "net/FileCopyList.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/rig/Machine.h"

namespace {

class CopyList : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.Start("/tmp/cnc-copy-XXXXXX");
    for (const char* d : {"C:\\ISO", "C:\\ISO\\SUB", "C:\\ISO\\SUB\\DEEP", "C:\\ISO\\SUB\\EMPTY", "C:\\ISO\\SUB\\.HID"})
      _mkdir(d);
    Put("C:\\ISO\\FILE.TXT", "12345");
    Put("C:\\ISO\\SUB\\A.TXT", "abc");
    Put("C:\\ISO\\SUB\\DEEP\\B.TXT", "b");
    Put("C:\\ISO\\SUB\\.SECRET.TXT", "x");  // hidden: a dot name
    Put("C:\\ISO\\SUB\\.HID\\C.TXT", "c");
  }
  void TearDown() override { machine_.Stop(); }
  static void Put(const char* path, const char* text) {
    FILE* f = krn::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  // The entries read out, as "relative path:is-file:size".
  static std::vector<std::string> ReadOut(FileCopyList& list) {
    std::vector<std::string> out;
    FileCopyList::Entry e;
    int32_t index = -1, count = -1;
    while (list.GetNext(&e, &index, &count) == 0) {
      EXPECT_EQ(index, static_cast<int32_t>(out.size()));
      EXPECT_EQ(e.path, "C:\\ISO\\" + e.relativePath);
      out.push_back(e.relativePath + ":" + std::to_string(e.isFile) + ":" + std::to_string(e.size));
    }
    return out;
  }
  ManualClockRoot machine_;
};

TEST_F(CopyList, FilesAndFoldersDepthFirstWithoutHiddenEntries) {
  FileCopyList list;
  list.AddItem(L"FILE.TXT", L"C:\\ISO", 5, 1);
  list.AddItem(L"SUB", L"C:\\ISO", 0, 0);
  EXPECT_EQ(list.ExpandFolders(), 2);
  std::vector<std::string> got = ReadOut(list);
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], "FILE.TXT:1:5");
  EXPECT_EQ(got[1], "SUB:0:0");
  std::vector<std::string> inside(got.begin() + 2, got.end());
  std::vector<std::string> sorted = inside;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"SUB\\A.TXT:1:3", "SUB\\DEEP:0:0", "SUB\\DEEP\\B.TXT:1:1",
                                              "SUB\\EMPTY:0:0"}));
  // A folder's own entry comes before what it holds.
  auto at = [&](const char* e) { return std::find(inside.begin(), inside.end(), e) - inside.begin(); };
  EXPECT_LT(at("SUB\\DEEP:0:0"), at("SUB\\DEEP\\B.TXT:1:1"));
  // Read out: both lists empty, and the next call answers 1 again.
  EXPECT_TRUE(list.Items().empty());
  EXPECT_TRUE(list.CopyList().empty());
  FileCopyList::Entry e;
  int32_t index, count;
  EXPECT_EQ(list.GetNext(&e, &index, &count), 1);
}

TEST_F(CopyList, ExpandingTwiceListsTwiceAndClearRestartsTheReadOut) {
  FileCopyList list;
  list.AddItem(L"FILE.TXT", L"C:\\ISO", 5, 1);
  list.ExpandFolders();
  list.ExpandFolders();
  EXPECT_EQ(list.CopyList().size(), 2u);
  FileCopyList::Entry e;
  int32_t index, count;
  ASSERT_EQ(list.GetNext(&e, &index, &count), 0);
  EXPECT_EQ(count, 2);
  // An upload broken off: the next one starts from its first entry.
  list.Clear();
  list.AddItem(L"FILE.TXT", L"C:\\ISO", 5, 1);
  list.ExpandFolders();
  ASSERT_EQ(list.GetNext(&e, &index, &count), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(e.relativePath, "FILE.TXT");
}

}  // namespace
