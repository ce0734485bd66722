// One line of an FTP server's directory listing (the reply to LIST) as a file entry: EPLF, UNIX
// ls -l, VMS and MS-DOS styles; headings, totals and blank lines are refused.
#pragma once

#include <cstdint>

struct FtpListEntry {
  const char* name;  // into the parsed line, not NUL-terminated
  int32_t nameLength;
  int32_t tryCwd;
  int32_t tryRetr;
  int32_t sizeType;  // 0 none, 1 bytes
  int64_t size;      // 64-bit: files past 4 GiB keep their size
  int32_t timeType;  // 0 none, 1 local (EPLF), 2 remote to the minute, 3 remote to the day
  int64_t time;      // seconds since 1970-01-01 00:00 UTC (64-bit: dates past 2038)
  int32_t idType;    // 0 none, 1 full identifier
  const char* id;
  int32_t idLength;
};

class FtpListParser {
 public:
  FtpListParser() = default;
  virtual ~FtpListParser() = default;

  // 1 when the line (length characters, no line end) was recognised and entry filled.
  int32_t FtpParseListLine(FtpListEntry* entry, const char* line, int32_t length);

  // Seconds since 1970 of a day (month 0 January); days past a month's end run on into the next.
  static int64_t ToSeconds(int32_t year, int32_t month, int32_t day);
  // A date without a year: the first year from last year on for which it lies under 350 days back.
  int64_t GuessTime(int32_t month, int32_t day);
  static bool MatchMonth(const char* text, const char* name);
  static int32_t GetMonth(const char* text, int32_t length);
  static int32_t GetLong(const char* text, int32_t length);
  // A size: as GetLong in 64 bits, a value past the 64-bit range held at the largest.
  static int64_t GetSize(const char* text, int32_t length);

  int32_t CurrentYear() const { return m_CurrentYear; }

 private:
  void InitBase();
  void InitNow();

  int32_t m_BaseNeeded = 1;
  int64_t m_Base = 0;
  int64_t m_Now = 0;
  int32_t m_YearNeeded = 1;
  int32_t m_CurrentYear = 0;
};
