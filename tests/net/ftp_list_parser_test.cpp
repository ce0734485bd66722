// FTP listing lines of the four styles, the day arithmetic against timegm, and the year guessed
// for dates that a listing gives without one (on the manual clock, today 15 June 2026 12:00).
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "net/ftp/FtpListParser.h"
#include "platform/kernel/kernel.h"
#include "tests/net/UtcSeconds.h"

namespace {

// Feeds single listing lines to the parser and checks the entry it fills, and checks the date
// arithmetic behind those entries. The fixture stops the clock at one known moment, because
// listings without a year are dated relative to today. Parse() fills the shared entry and Name()
// reads it back, so a test must look at one line's fields before it parses the next. The day
// arithmetic needs no clock and is tested without the fixture, against timegm.
class FtpList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kernel starts before SetLocalTime, with a manual clock so that the guessed years do not
    // depend on the day the tests run.
    krn::Start({.manualClock = true});
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 6;
    now.wDay = 15;
    now.wHour = 12;
    SetLocalTime(&now);
  }
  void TearDown() override { krn::Shutdown(); }

  int Parse(const std::string& line) {
    // The copy lives in the fixture, so an entry that points into the text stays readable after
    // the call, until the next Parse().
    line_ = line;
    return parser_.FtpParseListLine(&e_, line_.data(), static_cast<int32_t>(line_.size()));
  }
  std::string Name() const { return std::string(e_.name, static_cast<size_t>(e_.nameLength)); }

  FtpListParser parser_;
  FtpListEntry e_{};
  std::string line_;
};

// Walks every calendar day from 1970 to 2100. ToSeconds takes the month from 0 but the day from 1.
TEST(FtpListDays, ToSecondsAgreesWithTimegmOnEveryDay) {
  int64_t expected = 0;
  for (int year = 1970; year <= 2100; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        int64_t real = timegm(&t);
        // timegm normalises the struct in place: 30 February comes back as 1 or 2 March, so a
        // changed day number marks a date to skip.
        if (t.tm_mday != day) continue;  // the month has no such day
        ASSERT_EQ(FtpListParser::ToSeconds(year, month - 1, day), real) << year << "-" << month << "-" << day;
        // The running sum grows by 86400 per accepted day, which proves that the walk itself
        // leaves out no day and counts none twice.
        ASSERT_EQ(real, expected);
        expected += 86400;
      }
    }
  }
  // A day the month lacks runs on into the next month.
  EXPECT_EQ(FtpListParser::ToSeconds(2023, 1, 29), UtcSeconds(2023, 3, 1));
  // Month 3 is April, so 31 April becomes 1 May.
  EXPECT_EQ(FtpListParser::ToSeconds(2024, 3, 31), UtcSeconds(2024, 5, 1));
}

TEST_F(FtpList, YearGuessedUnder350DaysBack) {
  struct Case {
    int month, day, year;
  };
  // 1 July 2025 at midnight lies 349.5 days before the clock's noon and keeps 2025. 30 June 2025
  // would lie 350.5 days back, so 30 June becomes 2026, a date 15 days ahead.
  const Case cases[] = {
      {1, 29, 2026}, {12, 31, 2025}, {6, 20, 2026}, {7, 1, 2025},  // 349.5 days back
      {6, 30, 2026},                                                 // 350.5 days back: next year
      {6, 15, 2026},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parser_.GuessTime(c.month - 1, c.day), UtcSeconds(c.year, c.month, c.day)) << c.month << "/" << c.day;
  EXPECT_EQ(parser_.CurrentYear(), 2026);
}

TEST_F(FtpList, Eplf) {
  ASSERT_EQ(Parse("+i1.2,m1000000000,r,s280,\tdata.txt"), 1);
  EXPECT_EQ(Name(), "data.txt");
  EXPECT_EQ(e_.tryRetr, 1);
  EXPECT_EQ(e_.tryCwd, 0);
  EXPECT_EQ(e_.sizeType, 1);
  EXPECT_EQ(e_.size, 280);
  EXPECT_EQ(e_.timeType, 1);
  EXPECT_EQ(e_.time, 1000000000);
  EXPECT_EQ(e_.idType, 1);
  EXPECT_EQ(std::string(e_.id, static_cast<size_t>(e_.idLength)), "1.2");
  // The same facts without the tab before the name: the line is refused.
  EXPECT_EQ(Parse("+i1.2,m1000000000,r,s280,data.txt"), 0);
  // The size is above 2^32; cut to 32 bits it would read 52439040.
  ASSERT_EQ(Parse("+r,s4347406336,\tbig.bin"), 1);
  EXPECT_EQ(e_.size, 4347406336);
  ASSERT_EQ(Parse("+/,\tsub"), 1);
  EXPECT_EQ(e_.tryCwd, 1);
  EXPECT_EQ(Name(), "sub");
}

TEST_F(FtpList, StylesAndTheirFields) {
  struct Case {
    const char* line;
    const char* name;
    int cwd, retr;
    int64_t size;
    int timeType;
    int64_t time;
  };
  // Time type 2 goes with rows that give hour and minute, 3 with the row that gives only a year.
  // Two-digit years turn at 50: 50 is 1950, 49 is 2049. 12:47AM is 00:47 and 12:00PM is noon. A
  // link's target, a version such as ";1" and the ".DIR" ending are not part of the name.
  const Case cases[] = {
      {"-rw-r--r--   1 cnc  users   531 Jan 29 03:26 PART1.ISO", "PART1.ISO", 0, 1, 531, 2,
       UtcSeconds(2026, 1, 29, 3, 26)},
      {"-rw-r--r--   1 cnc   531 Jan 29 03:26 PART1.ISO", "PART1.ISO", 0, 1, 531, 2, UtcSeconds(2026, 1, 29, 3, 26)},
      {"-rw-r--r--   1 cnc  users   531 Dec  2  9:05 my part.iso", "my part.iso", 0, 1, 531, 2,
       UtcSeconds(2025, 12, 2, 9, 5)},
      {"drwxr-xr-x   2 cnc  users   512 Apr  8  1994 archive", "archive", 1, 0, 512, 3, UtcSeconds(1994, 4, 8)},
      {"lrwxrwxrwx   1 cnc  users     7 Jan 25 00:17 bin -> usr/bin", "bin", 1, 1, 7, 2, UtcSeconds(2026, 1, 25, 0, 17)},
      {"drwxr-xr-x folder 2 Apr 11 12:00 old", "old", 1, 0, 2, 2, UtcSeconds(2026, 4, 11, 12, 0)},
      {"04-27-00  09:09PM       <DIR>          programs", "programs", 1, 0, 0, 2, UtcSeconds(2000, 4, 27, 21, 9)},
      {"04-27-00  12:47AM                  589 prog.iso", "prog.iso", 0, 1, 589, 2, UtcSeconds(2000, 4, 27, 0, 47)},
      {"01-01-50  12:00PM                    1 a", "a", 0, 1, 1, 2, UtcSeconds(1950, 1, 1, 12, 0)},
      {"12-31-49  12:00AM                    1 b", "b", 0, 1, 1, 2, UtcSeconds(2049, 12, 31, 0, 0)},
      {"01-01-1999  01:02AM                  1 c", "c", 0, 1, 1, 2, UtcSeconds(1999, 1, 1, 1, 2)},
      // Sizes past 4 GiB keep every bit; past the 64-bit range they stay at the largest.
      {"-rw-r--r--   1 cnc  users 4347406336 Jan 29 03:26 BIG.BIN", "BIG.BIN", 0, 1, 4347406336, 2,
       UtcSeconds(2026, 1, 29, 3, 26)},
      {"04-27-00  12:47AM           4347406336 big.bin", "big.bin", 0, 1, 4347406336, 2, UtcSeconds(2000, 4, 27, 0, 47)},
      {"-rw-r--r--   1 cnc  users 99999999999999999999999 Jan 29 03:26 X", "X", 0, 1, INT64_MAX, 2,
       UtcSeconds(2026, 1, 29, 3, 26)},
      {"SUB.DIR;1  1 8-SEP-1996 16:09 [CNC,USER] (RWE,RWE,,)", "SUB", 1, 0, 0, 2, UtcSeconds(1996, 9, 8, 16, 9)},
      {"PART.ISO;3  4 8-Sep-1996 16:09 [CNC,USER] (RWE,RWE,,)", "PART.ISO", 0, 1, 0, 2, UtcSeconds(1996, 9, 8, 16, 9)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Parse(c.line), 1) << c.line;
    EXPECT_EQ(Name(), c.name) << c.line;
    EXPECT_EQ(e_.tryCwd, c.cwd) << c.line;
    EXPECT_EQ(e_.tryRetr, c.retr) << c.line;
    // A 0 in the table means the size is not checked, as for the <DIR> row and the rows with a
    // version number.
    if (c.size) {
      EXPECT_EQ(e_.sizeType, 1) << c.line;
      EXPECT_EQ(e_.size, c.size) << c.line;
    }
    EXPECT_EQ(e_.timeType, c.timeType) << c.line;
    EXPECT_EQ(e_.time, c.time) << c.line;
  }
}

TEST_F(FtpList, OtherLinesAreRefused) {
  // Near misses stand beside plain noise: a line that ends after the day, a two-digit year in a
  // Unix-style line, an unknown month name, a date with nothing behind it.
  const char* lines[] = {"total 14", "DISK$USER:[CNC]", "x", "", "-rw-r--r-- 1 cnc users 531 Jan 29",
                         "drwxr-xr-x 2 cnc users 512 Apr 8 94 x", "A.B;1 1 8-XYZ-1996 16:09", "04-27-00"};
  for (const char* line : lines) EXPECT_EQ(Parse(line), 0) << line;
}

}  // namespace
