#include "net/ftp/FtpListParser.h"

#include <cstring>
#include <ctime>

#include "platform/kernel/kernel.h"

namespace {

const char* const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Days counted from the first of the month, so a day the month lacks (29 February of a common
// year, 31 April) runs on into the next month instead of landing years away.
int64_t FtpListParser::ToSeconds(int32_t year, int32_t month, int32_t day) {
  int64_t y = year;
  int64_t m = month;  // 0 January
  y += m / 12;
  m %= 12;
  if (m < 0) {
    m += 12;
    --y;
  }
  // The year starts on 1 March, so the leap day ends it.
  if (m < 2) --y;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (m + 10) % 12;  // March 0
  int64_t doy = (153 * mp + 2) / 5;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  int64_t days = era * 146097 + doe - 719468 + (day - 1);
  return days * 86400;
}

void FtpListParser::InitBase() {
  if (!m_BaseNeeded) return;
  m_Base = 0;
  std::time_t zero = 0;
  std::tm t{};
  gmtime_r(&zero, &t);
  m_Base = -(ToSeconds(t.tm_year + 1900, t.tm_mon, t.tm_mday) + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
  m_BaseNeeded = 0;
}

void FtpListParser::InitNow() {
  InitBase();
  m_Now = krn::LocalEpochSeconds() - m_Base;
  if (!m_YearNeeded) return;
  int32_t day = static_cast<int32_t>(m_Now / 86400);
  if (m_Now % 86400 < 0) --day;
  day -= 11017;
  int32_t year = 5 + day / 146097;
  day %= 146097;
  if (day < 0) {
    day += 146097;
    --year;
  }
  // Four parts of a cycle's days: the last day of the cycle belongs to its fourth part (the
  // leap day of the century cycle, of the four-year cycle).
  auto quarters = [&](int32_t cycle, int32_t part) {
    year *= 4;
    if (day == cycle - 1) {
      year += 3;
      day = part;
    } else {
      year += day / part;
      day %= part;
    }
  };
  quarters(146097, 36524);
  year *= 25;
  year += day / 1461;
  day %= 1461;
  quarters(1461, 365);
  day *= 10;
  if ((day + 5) / 306 >= 10) ++year;  // January and February close the March year
  m_CurrentYear = year;
  m_YearNeeded = 0;
}

int64_t FtpListParser::GuessTime(int32_t month, int32_t day) {
  InitNow();
  for (int32_t year = m_CurrentYear - 1; year < m_CurrentYear + 100; ++year) {
    int64_t t = ToSeconds(year, month, day);
    if (m_Now - t < 350 * 86400) return t;
  }
  return 0;
}

bool FtpListParser::MatchMonth(const char* text, const char* name) {
  for (int k = 0; k < 3; ++k)
    if (text[k] != name[k] && text[k] != name[k] - 32) return false;
  return true;
}

int32_t FtpListParser::GetMonth(const char* text, int32_t length) {
  if (length != 3) return -1;
  for (int32_t m = 0; m < 12; ++m)
    if (MatchMonth(text, kMonths[m])) return m;
  return -1;
}

int32_t FtpListParser::GetLong(const char* text, int32_t length) {
  uint32_t value = 0;  // wraps like the listing's own 32-bit counters, never undefined
  for (int32_t k = 0; k < length; ++k) value = value * 10 + static_cast<uint32_t>(text[k] - '0');
  return static_cast<int32_t>(value);
}

int64_t FtpListParser::GetSize(const char* text, int32_t length) {
  constexpr uint64_t kMax = uint64_t(INT64_MAX);
  uint64_t value = 0;
  for (int32_t k = 0; k < length; ++k) {
    const uint64_t digit = static_cast<uint64_t>(static_cast<unsigned char>(text[k]) - '0') & 0xFF;
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return static_cast<int64_t>(value);
}

int32_t FtpListParser::FtpParseListLine(FtpListEntry* e, const char* line, int32_t length) {
  std::memset(e, 0, sizeof *e);
  if (length < 2) return 0;
  const char* buf = line;
  int32_t len = length;
  switch (buf[0]) {
    case '+': {
      int32_t i = 1;
      for (int32_t j = 1; j < len; ++j) {
        if (buf[j] == 9) {
          e->name = buf + j + 1;
          e->nameLength = len - j - 1;
          return 1;
        }
        if (buf[j] == ',') {
          const char* text = buf + i + 1;
          int32_t n = j - i - 1;
          switch (buf[i]) {
            case '/': e->tryCwd = 1; break;
            case 'r': e->tryRetr = 1; break;
            case 's':
              e->sizeType = 1;
              e->size = GetSize(text, n);
              break;
            case 'm':
              e->timeType = 1;
              InitBase();
              e->time = m_Base + static_cast<uint32_t>(GetLong(text, n));
              break;
            case 'i':
              e->idType = 1;
              e->id = text;
              e->idLength = n;
              break;
            default: break;
          }
          i = j + 1;
        }
      }
      return 0;
    }
    case 'b':
    case 'c':
    case 'd':
    case 'l':
    case 'p':
    case 's':
    case '-': {
      if (buf[0] == 'd') e->tryCwd = 1;
      if (buf[0] == '-') e->tryRetr = 1;
      if (buf[0] == 'l') e->tryCwd = e->tryRetr = 1;
      int32_t state = 1;
      int32_t i = 0;
      int64_t size = 0;
      int32_t month = 0, day = 0;
      for (int32_t j = 1; j < len; ++j) {
        if (buf[j] != ' ' || buf[j - 1] == ' ') continue;
        const char* f = buf + i;
        int32_t n = j - i;
        switch (state) {
          case 1: state = 2; break;
          case 2: state = (n == 6 && f[0] == 'f') ? 4 : 3; break;
          case 3: state = 4; break;
          case 4:
            size = GetSize(f, n);
            state = 5;
            break;
          case 5:
            month = GetMonth(f, n);
            if (month >= 0) {
              state = 6;
            } else {
              size = GetSize(f, n);
            }
            break;
          case 6:
            day = GetLong(f, n);
            state = 7;
            break;
          case 7:
            if (n == 4 && f[1] == ':') {
              e->time = GuessTime(month, day) + int64_t{GetLong(f, 1)} * 3600 + GetLong(f + 2, 2) * 60;
              e->timeType = 2;
            } else if (n == 5 && f[2] == ':') {
              e->time = GuessTime(month, day) + int64_t{GetLong(f, 2)} * 3600 + GetLong(f + 3, 2) * 60;
              e->timeType = 2;
            } else if (n >= 4) {
              e->time = ToSeconds(GetLong(f, n), month, day);
              e->timeType = 3;
            } else {
              return 0;
            }
            InitBase();
            e->time += m_Base;
            e->name = buf + j + 1;
            e->nameLength = len - j - 1;
            state = 8;
            break;
          default: break;
        }
        i = j + 1;
        while (i < len && buf[i] == ' ') ++i;
        if (state == 8) break;
      }
      if (state != 8) return 0;
      e->sizeType = 1;
      e->size = size;
      if (buf[0] == 'l') {
        for (int32_t p = 0; p + 3 < e->nameLength; ++p) {
          if (std::memcmp(e->name + p, " -> ", 4) == 0) {
            e->nameLength = p;
            break;
          }
        }
      }
      if ((buf[1] == ' ' || buf[1] == '[') && e->nameLength > 3 && std::memcmp(e->name, "   ", 3) == 0) {
        e->name += 3;
        e->nameLength -= 3;
      }
      return 1;
    }
    default: break;
  }

  const char* semi = static_cast<const char*>(std::memchr(buf, ';', static_cast<size_t>(len)));
  int32_t i = 0;
  auto skipTo = [&](char c) {
    while (i < len && buf[i] != c) ++i;
    return i < len;
  };
  auto skipAll = [&](char c) {
    while (i < len && buf[i] == c) ++i;
    return i < len;
  };
  auto digits = [&](char stop, int32_t* value) {
    int32_t start = i;
    while (i < len && buf[i] != stop) ++i;
    if (i >= len) return false;
    *value = GetLong(buf + start, i - start);
    return true;
  };
  if (semi != nullptr) {
    int32_t n = static_cast<int32_t>(semi - buf);
    e->name = buf;
    e->nameLength = n;
    if (n > 4 && std::memcmp(buf + n - 4, ".DIR", 4) == 0) {
      e->nameLength -= 4;
      e->tryCwd = 1;
    } else {
      e->tryRetr = 1;
    }
    int32_t day, year, hour, minute;
    if (!skipTo(' ') || !skipAll(' ') || !skipTo(' ') || !skipAll(' ')) return 0;
    if (!digits('-', &day) || !skipAll('-')) return 0;
    int32_t start = i;
    if (!skipTo('-')) return 0;
    int32_t month = GetMonth(buf + start, i - start);
    if (month < 0) return 0;
    if (!skipAll('-') || !digits(' ', &year) || !skipAll(' ') || !digits(':', &hour) || !skipAll(':')) return 0;
    start = i;
    while (i < len && buf[i] != ':' && buf[i] != ' ') ++i;
    minute = GetLong(buf + start, i - start);
    InitBase();
    e->timeType = 2;
    e->time = m_Base + ToSeconds(year, month, day) + int64_t{hour} * 3600 + int64_t{minute} * 60;
    return 1;
  }

  if (IsDigit(buf[0])) {
    int32_t month, day, year, hour, minute;
    if (!digits('-', &month) || !skipAll('-')) return 0;
    --month;
    if (!digits('-', &day) || !skipAll('-') || !digits(' ', &year)) return 0;
    if (year < 50) year += 2000;
    if (year < 1000) year += 1900;
    if (!skipAll(' ') || !digits(':', &hour) || !skipAll(':')) return 0;
    int32_t start = i;
    while (i < len && buf[i] != 'A' && buf[i] != 'P') ++i;
    if (i >= len) return 0;
    minute = GetLong(buf + start, i - start);
    if (hour == 12) hour = 0;
    if (buf[i] == 'A') {
      ++i;
    } else {
      hour += 12;
      ++i;
    }
    if (i < len && buf[i] == 'M') ++i;
    if (!skipAll(' ')) return 0;
    if (buf[i] == '<') {
      e->tryCwd = 1;
      if (!skipTo(' ')) return 0;
    } else {
      start = i;
      if (!skipTo(' ')) return 0;
      e->sizeType = 1;
      e->size = GetSize(buf + start, i - start);
      e->tryRetr = 1;
    }
    if (!skipAll(' ')) return 0;
    e->name = buf + i;
    e->nameLength = len - i;
    InitBase();
    e->timeType = 2;
    e->time = m_Base + ToSeconds(year, month, day) + int64_t{hour} * 3600 + int64_t{minute} * 60;
    return 1;
  }
  return 0;
}
