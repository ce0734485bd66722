// Text mode (CR LF on disk, LF in memory) and binary mode through krn::fopen.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/kernel/test_root.h"

namespace {

using krn_test::ReadHostFile;
using krn_test::ReadStream;
using krn_test::TestRoot;
using krn_test::WriteHostFile;

class TextModeTest : public ::testing::Test {
 protected:
  // `raw` stored as the host file `name` of drive C, then opened through the layer as `path`.
  FILE* Stored(const std::string& name, const std::string& raw, const char* path, const char* mode = "r") {
    WriteHostFile(root_.host("C/" + name), raw);
    return krn::fopen(path, mode);
  }
  TestRoot root_;
};

TEST_F(TextModeTest, WriteStoresCrLfForEachLf) {
  FILE* out = krn::fopen("C:\\t.txt", "w");
  ASSERT_NE(out, nullptr);
  std::fputs("a\nb\n", out);
  std::fclose(out);
  // Two characters and two line ends of two bytes each: 6 bytes on disk.
  EXPECT_EQ(ReadHostFile(root_.host("C/t.txt")), "a\r\nb\r\n");
  EXPECT_EQ(std::filesystem::file_size(root_.host("C/t.txt")), 6u);
}

TEST_F(TextModeTest, ReadDropsCrBeforeLf) {
  FILE* out = krn::fopen("C:\\t.txt", "wt");
  ASSERT_NE(out, nullptr);
  std::fprintf(out, "%s\n%s\n", "a", "b");
  std::fclose(out);
  FILE* in = krn::fopen("C:\\t.txt", "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadStream(in), "a\nb\n");
  std::fclose(in);
}

TEST_F(TextModeTest, LoneCrIsKept) {
  FILE* in = Stored("cr.txt", "a\rb\r\r\nc\r", "C:\\cr.txt");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadStream(in), "a\rb\r\nc\r");
  std::fclose(in);
}

// Regression guard: a CR that ends one read-ahead block must still pair with the LF after it.
TEST_F(TextModeTest, CrLfAcrossTheReadAheadBoundary) {
  for (size_t before : {4095u, 4094u, 4096u, 8191u}) {
    std::string raw(before, 'x');
    raw += "\r\nyz\r\n";
    FILE* in = Stored("big.txt", raw, "C:\\big.txt");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ReadStream(in), std::string(before, 'x') + "\nyz\n") << before;
    std::fclose(in);
  }
}

TEST_F(TextModeTest, FgetsReadsLinesWithoutCr) {
  FILE* in = Stored("GENPAR.TXT", "021 = 1.000000\r\n032 = 1\r\n", "C:\\genpar.txt");
  ASSERT_NE(in, nullptr);
  char line[80];
  ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "021 = 1.000000\n");
  long number = 0;
  double value = 0;
  ASSERT_EQ(std::fscanf(in, "%ld = %lf", &number, &value), 2);
  EXPECT_EQ(number, 32);
  EXPECT_EQ(value, 1.0);
  std::fclose(in);
}

// Files whose lines end or cross the layer's read-ahead (64 KiB) at every kind of place.
std::vector<std::string> BulkReadCases() {
  std::vector<std::string> cases = {"", "a", "a\r\n", "ab\r\ncd\r\n", "lone\rcr\r\n", "\r\n\r\n",
                                    "cr at the end\r", "lf only\nx\n", "\r\r\n\n\r", "no end"};
  cases.push_back(std::string(298, 'a') + "\r\n" + std::string(299, 'b') + "\r\n" +
                  std::string(300, 'c') + "\r\n" + std::string(301, 'd') + "\r\nx\r\n");
  for (size_t before : {65534u, 65535u, 65536u, 65537u}) {
    cases.push_back(std::string(before, 'x') + "\r\nyz\r\n");
    cases.push_back(std::string(before, 'x') + "\ryz\r\n");
  }
  std::string lines;
  for (int i = 0; lines.size() < 200000; ++i)
    lines += std::string(static_cast<size_t>(i % 401), static_cast<char>('A' + i % 26)) +
             (i % 7 == 0 ? "\n" : i % 11 == 0 ? "\r" : "\r\n");
  cases.push_back(lines);
  return cases;
}

// krn::fgets reads what fgets reads on the same kind of stream, line for line, whatever the
// buffer size, also when the two are mixed on one stream, and ftell agrees after every line.
TEST_F(TextModeTest, BulkLinesReadAsFgetsReads) {
  enum Way { STDIO, BULK, MIXED };
  auto readAll = [](Way way, int size, bool tell) {
    FILE* in = krn::fopen("C:\\bulk.txt", "r");
    std::vector<std::string> out;
    if (in == nullptr) return out;
    std::vector<char> line(static_cast<size_t>(size));
    for (int k = 0;; ++k) {
      bool bulk = way == BULK || (way == MIXED && k % 3 != 0);
      char* got = bulk ? krn::fgets(line.data(), size, in) : std::fgets(line.data(), size, in);
      if (got == nullptr) break;
      out.push_back(got);
      if (tell) out.push_back(std::to_string(std::ftell(in)));
    }
    std::fclose(in);
    return out;
  };
  for (const std::string& raw : BulkReadCases()) {
    WriteHostFile(root_.host("C/bulk.txt"), raw);
    // Lines of one or two characters are read from the small files only: stdio reads byte by byte.
    std::vector<int> sizes = {300, 301, 4096};
    if (raw.size() < 4096) sizes.insert(sizes.end(), {2, 3});
    for (int size : sizes) {
      for (bool tell : {false, true}) {
        std::vector<std::string> expected = readAll(STDIO, size, tell);
        EXPECT_EQ(readAll(BULK, size, tell), expected) << raw.size() << " bytes, size " << size;
        EXPECT_EQ(readAll(MIXED, size, tell), expected) << raw.size() << " bytes, size " << size;
      }
    }
  }
}

// krn::ReadLine stores what fgets stores and says how long it is, zero bytes in a line counted
// (the program loader finds them there), on a text stream of the layer and on a binary one.
TEST_F(TextModeTest, ReadLineSaysTheLengthOfWhatFgetsStoresZeroBytesCounted) {
  auto fgetsLines = [](const char* mode, int size) {
    FILE* in = krn::fopen("C:\\bulk.txt", mode);
    std::vector<std::string> out;
    std::vector<char> line(static_cast<size_t>(size));
    // fgets writes nothing behind its zero: the buffer's last zero ends what it stored.
    for (;;) {
      std::fill(line.begin(), line.end(), '\1');
      if (std::fgets(line.data(), size, in) == nullptr) break;
      size_t end = line.size();
      while (line[end - 1] != 0) --end;
      out.emplace_back(line.data(), end - 1);
    }
    std::fclose(in);
    return out;
  };
  auto readLines = [](const char* mode, int size) {
    FILE* in = krn::fopen("C:\\bulk.txt", mode);
    std::vector<std::string> out;
    std::vector<char> line(static_cast<size_t>(size));
    for (int n; (n = krn::ReadLine(line.data(), size, in)) >= 0;) out.emplace_back(line.data(), n);
    std::fclose(in);
    return out;
  };
  std::vector<std::string> cases = BulkReadCases();
  cases.push_back(std::string("G1 X\0\0 10\r\n\0\r\nM30\0", 18));
  for (const std::string& raw : cases) {
    WriteHostFile(root_.host("C/bulk.txt"), raw);
    for (int size : {3, 300, 4096})
      for (const char* mode : {"r", "rb"})
        EXPECT_EQ(readLines(mode, size), fgetsLines(mode, size)) << raw.size() << " bytes, " << mode << " " << size;
  }
}

TEST_F(TextModeTest, BulkLinesOfABinaryStreamAreTheHostsOwn) {
  FILE* in = Stored("b.bin", "a\r\nb\r\n", "C:\\b.bin", "rb");
  ASSERT_NE(in, nullptr);
  char line[16];
  ASSERT_NE(krn::fgets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "a\r\n");
  std::fclose(in);
}

TEST_F(TextModeTest, FtellGivesThePositionOnDisk) {
  FILE* in = Stored("pos.txt", "ab\r\ncd\r\n", "C:\\pos.txt");
  ASSERT_NE(in, nullptr);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
  EXPECT_EQ(std::ftell(in), 4);
  ASSERT_EQ(std::fseek(in, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(in), 8);
  ASSERT_EQ(std::fseek(in, 4, SEEK_SET), 0);
  ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "cd\n");
  std::fclose(in);
}

TEST_F(TextModeTest, AppendAddsTranslatedLines) {
  FILE* out = Stored("log.txt", "one\r\n", "C:\\LOG.TXT", "a");
  ASSERT_NE(out, nullptr);
  std::fputs("two\n", out);
  std::fclose(out);
  EXPECT_EQ(ReadHostFile(root_.host("C/log.txt")), "one\r\ntwo\r\n");
}

TEST_F(TextModeTest, ReadThenWriteInUpdateMode) {
  FILE* file = Stored("u.txt", "ab\r\ncd\r\n", "C:\\u.txt", "r+");
  ASSERT_NE(file, nullptr);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  ASSERT_EQ(std::fseek(file, 0, SEEK_CUR), 0);
  std::fputs("XY\n", file);
  std::fclose(file);
  EXPECT_EQ(ReadHostFile(root_.host("C/u.txt")), "ab\r\nXY\r\n");
}

TEST_F(TextModeTest, BinaryModeIsUntouched) {
  FILE* out = krn::fopen("C:\\b.bin", "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite("a\nb\r\n", 1, 5, out);
  std::fclose(out);
  EXPECT_EQ(ReadHostFile(root_.host("C/b.bin")), "a\nb\r\n");
  FILE* in = krn::fopen("C:\\B.BIN", "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadStream(in), "a\nb\r\n");
  std::fclose(in);
}

TEST_F(TextModeTest, MissingFileAndBadModeGiveNull) {
  EXPECT_EQ(krn::fopen("C:\\missing.txt", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(krn::fopen("C:\\x.txt", "q"), nullptr);
  EXPECT_EQ(krn::fopen("Z:\\x.txt", "w"), nullptr);
}

TEST_F(TextModeTest, RemoveAndRenameGoThroughTheDrives) {
  WriteHostFile(root_.host("C/old.txt"), "x");
  WriteHostFile(root_.host("C/other.txt"), "y");
  EXPECT_EQ(krn::rename("C:\\OLD.TXT", "C:\\other.txt"), -1);  // the target exists
  EXPECT_EQ(krn::rename("C:\\OLD.TXT", "C:\\New.txt"), 0);
  EXPECT_TRUE(std::filesystem::exists(root_.host("C/New.txt")));
  EXPECT_EQ(krn::remove("c:\\new.TXT"), 0);
  EXPECT_FALSE(std::filesystem::exists(root_.host("C/New.txt")));
  EXPECT_EQ(krn::remove("C:\\..\\x"), -1);
}

}  // namespace
