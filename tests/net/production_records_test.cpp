// Production records on the manual clock: the rows of the event file and the state file after an
// event sequence, refused events, the production number's wrap, the archive copy, a restart in
// the middle of a production, the state file reader, the absolute time scale and the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/StartUpReport.h"
#include "net/production/PRODUCTION_Module.h"
#include "tests/net/UtcSeconds.h"
#include "tests/core/CncFixture.h"

namespace {

class ProductionRecords : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\PROD");
    _mkdir("C:\\PROD\\ARCHIVE");
    SetClock(2009, 3, 5, 10, 0, 0);
  }
  static void SetClock(int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME t{};
    t.wYear = WORD(y);
    t.wMonth = WORD(mo);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(mi);
    t.wSecond = WORD(s);
    ASSERT_TRUE(SetLocalTime(&t));
  }
  static void Pass(int seconds) { krn::AdvanceTimeUs(uint64_t(seconds) * 1000000); }
  // The file's bytes; "" when there is none.
  static std::string Read(const char* path) { return ManualClockMachine::ReadMachineFile(path, false).value_or(""); }
  void Write(const char* path, const std::string& text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  static void Identify(PRODUCTION_Module& m, const char* code, int32_t row, const char* op) {
    ProductionIdent* id = m.GetBuffer4();
    std::strcpy(id->ODP_CODE, code);
    id->ODP_ROW = row;
    std::strcpy(id->PHASE, "PH1");
    std::strcpy(id->AREA, "AREA 5");
    std::strcpy(id->ITEM, "BOLT");
    id->QUANTITY = 100;
    std::strcpy(id->OPERATOR_NAME, op);
  }
  static constexpr const char* kEvents = "C:\\PROD\\PROD_ACT.CSV";
  static constexpr const char* kState = "C:\\PROD\\PROD_GENDATA.TXT";
};

constexpr const char* kHeader =
    "ID_EVENT;DESC_EVENT;DATE_EVENT;TIME_EVENT;TIME_ABS;ODP_CODE;ODP_ROW;PHASE;AREA;ITEM;QUANTITY_TOT;OPERATOR;"
    "TIME_SETUP;TIME_WORK;TIME_STOP;TIME_REJECT;QUANTITY_EXEC;VALUE\r\n";

TEST_F(ProductionRecords, EventSequenceWritesRowsStateAndArchive) {
  PRODUCTION_Module m;
  EXPECT_EQ(m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 0);  // no state file yet
  Identify(m, "A12", 3, "Mario Rossi");
  m.GetBuffer196()->ID_PROD = 6;
  // 2009-03-05 10:00:00 UTC on the absolute scale.
  const int32_t t0 = int32_t(UtcSeconds(2009, 3, 5, 10, 0, 0) - UtcSeconds(2001, 1, 2, 0, 0, 0));

  ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);  // also logs the operator in
  Pass(60);
  ASSERT_EQ(m.LogEvent(PIECE_START, nullptr), 1);  // 60 s of set-up, no stop time
  Pass(30);
  ASSERT_EQ(m.LogEvent(CYCLE_START, nullptr), 1);  // 30 s of stop
  Pass(90);
  ASSERT_EQ(m.LogEvent(CYCLE_STOP, nullptr), 1);  // 90 s of work
  ASSERT_EQ(m.LogEvent(PIECE_END, nullptr), 1);
  ASSERT_EQ(m.LogEvent(MACRO_START, "G512"), 1);
  Pass(10);
  ASSERT_EQ(m.LogEvent(PIECE_START, nullptr), 1);  // set-up is counted once
  Pass(20);
  ASSERT_EQ(m.LogEvent(PIECE_ABORT, "a;b\r\nc"), 1);
  ASSERT_EQ(m.LogEvent(PROD_END, nullptr), 1);

  auto row = [&](int code, const char* name, int secs, int setup, int work, int stop, int reject, int pieces,
                 const char* value) {
    int s = secs;
    char text[300];
    std::snprintf(text, sizeof text, "%d;%s;09/03/05;10:%02d:%02d;%d;A12;3;PH1;AREA 5;BOLT;100;Mario Rossi;%d;%d;%d;%d;%d;%s\r\n",
                  code, name, s / 60, s % 60, t0 + s, setup, work, stop, reject, pieces, value);
    return std::string(text);
  };
  std::string expected = std::string(kHeader) + row(1, "PROD_START", 0, 0, 0, 0, 0, 0, " ") +
                         row(7, "LOGIN_OPER", 0, 0, 0, 0, 0, 0, " ") + row(3, "PIECE_START", 60, 60, 0, 0, 0, 0, " ") +
                         row(11, "CYCLE_START", 90, 60, 0, 30, 0, 0, " ") + row(12, "CYCLE_STOP", 180, 60, 90, 30, 0, 0, " ") +
                         row(4, "PIECE_END", 180, 60, 90, 30, 0, 1, " ") + row(13, "MACRO_START", 180, 60, 90, 30, 0, 1, "G512") +
                         row(3, "PIECE_START", 190, 60, 90, 40, 0, 1, " ") + row(6, "PIECE_ABORT", 210, 60, 90, 60, 20, 1, "a b  c") +
                         row(2, "PROD_END", 210, 60, 90, 60, 20, 1, " ");
  EXPECT_EQ(Read(kEvents), expected);
  EXPECT_EQ(Read("C:\\PROD\\ARCHIVE\\PROD0007_A12_3.CSV"), expected);

  // Python's csv reader sees 18 columns in every row, each ended by CR LF.
  std::string check = "/usr/bin/python3 -c \"import csv,sys\nwith open(sys.argv[1], newline='') as f: t = f.read()\n"
                      "lines = t.split('\\r\\n')\nassert lines[-1] == '' and '\\n' not in ''.join(lines)\n"
                      "rows = list(csv.reader(lines[:-1], delimiter=';'))\nassert len(rows) == 11\n"
                      "assert all(len(r) == 18 for r in rows), rows\" " + Host(kEvents);
  EXPECT_EQ(std::system(check.c_str()), 0);

  std::string state = Read(kState);
  const std::vector<std::string> lines = {
      "#BARCODE = ", "#ODP_CODE = A12", "#ODP_ROW = 3", "#PHASE = PH1", "#AREA = AREA 5", "#ITEM = BOLT",
      "#QUANTITY = 100", "#OPERATOR_NAME = Mario Rossi", "#ID_PROD = 7", "#TIME_SETUP = 60", "#TIME_WORK = 90",
      "#TIME_STOP = 60", "#TIME_REJECT = 20", "#PIECE_EXECUTED = 1", "#TIMEABS_START_PROD = " + std::to_string(t0),
      "#TIMEABS_START_PIECE = " + std::to_string(t0 + 190), "#TIMEABS_RUNSTOP_CYCLE = " + std::to_string(t0 + 210),
      "#PROD_STARTED = 0", "#PIECE_STARTED = 0", "#OPERATOR_LOGGED = 1", "#CYCLE_ACTIVATED = 0", "#CYCLE_RUNNING = 0",
      "#MACRO_ACTIVATED = 0"};
  std::string want;
  for (const auto& l : lines) want += l + "\r\n";
  EXPECT_EQ(state, want);
}

TEST_F(ProductionRecords, RefusedEventsTouchNeitherFile) {
  PRODUCTION_Module m;
  m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
  // Nothing started: every event but PROD_START is refused; codes out of range always.
  for (int32_t e : {-1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(m.LogEvent(e, nullptr), 0) << e;
  EXPECT_FALSE(std::ifstream(Host(kEvents)).good());
  ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);
  const std::string events = Read(kEvents), state = Read(kState);
  struct Case {
    int32_t event;
    const char* why;
  } cases[] = {{PROD_START, "already started"}, {PIECE_END, "no piece"},     {PIECE_ABORT, "no piece"},
               {LOGIN_OPER, "operator logged"}, {15, "unknown code"},     {-1, "unknown code"}};
  for (const Case& c : cases) EXPECT_EQ(m.LogEvent(c.event, nullptr), 0) << c.why;
  EXPECT_EQ(Read(kEvents), events);
  EXPECT_EQ(Read(kState), state);
  ASSERT_EQ(m.LogEvent(PIECE_START, nullptr), 1);
  EXPECT_EQ(m.LogEvent(PIECE_START, nullptr), 0);
  ASSERT_EQ(m.LogEvent(LOGOUT_OPER, nullptr), 1);
  EXPECT_EQ(m.LogEvent(LOGOUT_OPER, nullptr), 0);
  // Only the three accepted events added rows.
  std::string after = Read(kEvents);
  EXPECT_EQ(after.substr(0, events.size()), events);
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n') - std::count(events.begin(), events.end(), '\n'), 2);
}

TEST_F(ProductionRecords, ProductionNumberAndOperatorAtStart) {
  struct Case {
    int32_t before, after, loggedBefore, rows;
  } cases[] = {{9999, 1, 0, 2}, {-4, 1, 0, 2}, {0, 1, 1, 1}, {41, 42, 1, 1}};
  for (const Case& c : cases) {
    Write(kState, "#ID_PROD = " + std::to_string(c.before) + "\n#OPERATOR_LOGGED=" + std::to_string(c.loggedBefore) + "\n");
    PRODUCTION_Module m;
    ASSERT_EQ(m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1);
    ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);
    EXPECT_EQ(m.GetBuffer196()->ID_PROD, c.after) << c.before;
    std::string events = Read(kEvents);
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 1 + c.rows) << c.before;
    EXPECT_EQ(events.find("LOGIN_OPER") != std::string::npos, c.rows == 2) << c.before;
    EXPECT_EQ(m.IsOperatorLogged(), 1);
  }
}

TEST_F(ProductionRecords, RestartContinuesAStartedProduction) {
  {
    PRODUCTION_Module m;
    m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
    Identify(m, "K9", 2, "Ann");
    ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);
    Pass(5);
    ASSERT_EQ(m.LogEvent(PIECE_START, nullptr), 1);
    ASSERT_EQ(m.LogEvent(CYCLE_START, nullptr), 1);
    Pass(40);
  }
  PRODUCTION_Module again;
  ASSERT_EQ(again.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1);
  EXPECT_EQ(again.IsProdStarted(), 1);
  EXPECT_EQ(again.IsPieceStarted(), 1);
  EXPECT_STREQ(again.GetBuffer4()->OPERATOR_NAME, "Ann");
  Pass(20);
  // The time across the restart counts as work: the cycle was running.
  ASSERT_EQ(again.LogEvent(PIECE_END, nullptr), 1);
  EXPECT_EQ(again.GetBuffer196()->TIME_WORK, 60);
  EXPECT_EQ(again.GetBuffer196()->TIME_SETUP, 5);
  EXPECT_EQ(again.GetBuffer196()->PIECE_EXECUTED, 1);
  EXPECT_EQ(again.GetValue(12), 1 + 4 + 16);
}

TEST_F(ProductionRecords, StateFileReader) {
  struct Case {
    const char* file;
    int32_t init;
    const char* name;
    int32_t quantity;
  } cases[] = {
      {"#OPERATOR_NAME =   Mario Rossi  \n#QUANTITY=12\n", 1, "Mario Rossi", 12},
      {"#QUANTITY = 7\n#QUANTITY = 8\n\nnoise\n#OPERATOR_NAME=" "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", 1,
       "ABCDEFGHIJKLMNOPQRST", 8},
      {"#OPERATOR_NAME = Bea\n#QUANTITY 5\n#ITEM = X\n", 0, "Bea", 0},  // no "=": the load stops
      {"#ITEM = #QUANTITY = 3\n", 1, "", 0},                           // a key inside a value is text
  };
  for (const Case& c : cases) {
    Write(kState, c.file);
    PRODUCTION_Module m;
    EXPECT_EQ(m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), c.init) << c.file;
    EXPECT_STREQ(m.GetBuffer4()->OPERATOR_NAME, c.name) << c.file;
    EXPECT_EQ(m.GetBuffer4()->QUANTITY, c.quantity) << c.file;
    if (c.init == 0) {
      EXPECT_NE(Read(kState).find("#OPERATOR_NAME = Bea\r\n#ID_PROD"), std::string::npos);
    }
  }
}

// What a check tells the start-up, line by line.
struct StateFileReport : StartUpReport {
  void Damaged(const char* path, const std::string& what) override { lines.push_back(std::string(path) + " damaged: " + what); }
  void Missing(const char* path, const std::string& used) override { lines.push_back(std::string(path) + " missing: " + used); }
  bool Has(const std::string& text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// A module whose files are sound, as it writes them, has nothing to tell at the start.
void ExpectNothingToTell(PRODUCTION_Module& m) {
  StateFileReport sound;
  m.ReportLoadFindings(sound);
  EXPECT_TRUE(sound.lines.empty()) << sound.lines[0];
}

// Guards the fault where a state-file value of 99999999999 loaded as 1215752191 and a damaged
// state file started without a word: a number outside what the module stores is refused (the
// field keeps its reset value), and each finding names the entry and what is used instead.
TEST_F(ProductionRecords, StateFileValuesOutOfRangeAreRefusedAndReported) {
  Write(kState,
        "#ID_PROD = 12\n#TIME_WORK = 99999999999\n#PROD_STARTED = 7\n#QUANTITY = -3\n#PIECE_EXECUTED = 4x\n"
        "#CYCLE_RUNNING = 1\nnoise\n");
  PRODUCTION_Module m;
  ASSERT_EQ(m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1);
  const ProductionCounters& c = *m.GetBuffer196();
  EXPECT_EQ(c.ID_PROD, 12);
  EXPECT_EQ(c.TIME_WORK, 0);
  EXPECT_EQ(c.PROD_STARTED, 0);
  EXPECT_EQ(m.GetBuffer4()->QUANTITY, 0);
  EXPECT_EQ(c.PIECE_EXECUTED, 0);
  EXPECT_EQ(c.CYCLE_RUNNING, 1);
  StateFileReport report;
  m.ReportLoadFindings(report);
  for (const char* finding :
       {"PROD_GENDATA.TXT damaged: #TIME_WORK = 99999999999 is refused (an integer 0 to 2147483647 expected), 0 is used",
        "#PROD_STARTED = 7 is refused (an integer 0 to 1 expected), 0 is used",
        "#QUANTITY = -3 is refused", "#PIECE_EXECUTED = 4x is refused",
        "1 line(s) skipped that are not \"#KEY = value\", the first at line 7",
        "#BARCODE, #ODP_CODE, #ODP_ROW, #PHASE, #AREA, #ITEM, #OPERATOR_NAME, #TIME_SETUP,"})
    EXPECT_TRUE(report.Has(finding)) << finding;
  // A sound state file, as the module writes it, has nothing to tell.
  ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);
  PRODUCTION_Module again;
  ASSERT_EQ(again.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1);
  ExpectNothingToTell(again);
}

// Guards the fault where a damaged event file started without a word (and went to the archive
// with its damaged rows): the start-up names the rows that are not event rows and a cut last row.
TEST_F(ProductionRecords, ADamagedEventFileIsReportedAtTheStart) {
  {
    PRODUCTION_Module first;
    first.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
    ASSERT_EQ(first.LogEvent(PROD_START, nullptr), 1);
    ASSERT_EQ(first.LogEvent(PIECE_START, nullptr), 1);
  }
  PRODUCTION_Module m;
  ASSERT_EQ(m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1);
  ExpectNothingToTell(m);
  std::string events = Read("C:\\PROD\\PROD_ACT.CSV");
  for (size_t at; (at = events.find("\r\n")) != std::string::npos;) events.erase(at, 1);  // written in text mode again
  Write("C:\\PROD\\PROD_ACT.CSV", events + "garbage;row\n" + events.substr(events.find('\n') + 1, 30));
  StateFileReport report;
  m.ReportLoadFindings(report);
  EXPECT_TRUE(report.Has("PROD_ACT.CSV damaged: 1 row(s) that are not event rows, the first at line 5"))
      << ::testing::PrintToString(report.lines);
  EXPECT_TRUE(report.Has("PROD_ACT.CSV damaged: its last row is cut short"));
}

// Guards the fault where an empty PROD_ACT.CSV with a production under way started without a
// word and the production went to the archive with its PROD_END row only: the start-up names the
// file (and leaves it as it is), and the next row begins it anew with its header, so that the
// archive keeps its form.
TEST_F(ProductionRecords, AnEmptyOrMissingEventFileOfAProductionUnderWayIsNamed) {
  const struct {
    const char* name;
    bool remove;
    const char* named;
  } cases[] = {
      {"empty", false, "PROD_ACT.CSV damaged: is empty while production 1 is under way: its rows so far are lost, the next row begins it anew with its header"},
      {"missing", true, "PROD_ACT.CSV damaged: is missing while production 2 is under way: its rows so far are lost, the next row begins it anew with its header"},
  };
  for (const auto& c : cases) {
    {
      PRODUCTION_Module first;
      first.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
      Identify(first, "K9", 2, "Ann");
      ASSERT_EQ(first.LogEvent(PROD_START, nullptr), 1) << c.name;
      ASSERT_EQ(first.LogEvent(PIECE_START, nullptr), 1) << c.name;
    }
    if (c.remove)
      std::remove(Host(kEvents).c_str());
    else
      Write(kEvents, "");
    PRODUCTION_Module m;
    ASSERT_EQ(m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1) << c.name;
    StateFileReport report;
    m.ReportLoadFindings(report);
    ASSERT_EQ(report.lines.size(), 1u) << c.name << ::testing::PrintToString(report.lines);
    EXPECT_TRUE(report.Has(c.named)) << c.name << ::testing::PrintToString(report.lines);
    // The start-up writes nothing: the file stays as it was found.
    EXPECT_EQ(std::ifstream(Host(kEvents)).good(), !c.remove) << c.name;
    EXPECT_EQ(Read(kEvents), "") << c.name;
    ASSERT_EQ(m.LogEvent(PIECE_END, nullptr), 1) << c.name;
    EXPECT_EQ(Read(kEvents).rfind(std::string(kHeader) + "4;PIECE_END;", 0), 0u) << c.name;
    {
      PRODUCTION_Module next;  // the next start: the file is sound again
      ASSERT_EQ(next.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1);
      ExpectNothingToTell(next);
    }
    ASSERT_EQ(m.LogEvent(PROD_END, nullptr), 1) << c.name;
    const std::string archive = Read(("C:\\PROD\\ARCHIVE\\PROD000" + std::to_string(&c - cases + 1) + "_K9_2.CSV").c_str());
    EXPECT_EQ(archive.rfind(kHeader, 0), 0u) << c.name << archive;
    EXPECT_NE(archive.find("\r\n2;PROD_END;"), std::string::npos) << c.name << archive;
  }
  // Without a production under way an empty file is named and left to the next start.
  Write(kEvents, "");
  PRODUCTION_Module idle;
  ASSERT_EQ(idle.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 1);
  StateFileReport report;
  idle.ReportLoadFindings(report);
  EXPECT_TRUE(report.Has("PROD_ACT.CSV damaged: is empty, the next production start writes it anew"))
      << ::testing::PrintToString(report.lines);
  EXPECT_EQ(Read(kEvents), "");
}

TEST_F(ProductionRecords, ArchiveFailuresEndTheProductionWithZero) {
  struct Case {
    const char* code;
    const char* archive;
  } cases[] = {{"A1", "C:\\PROD\\MISSING"}, {"..", "C:\\PROD\\ARCHIVE"}, {"X\\..\\..\\Y", "C:\\PROD\\ARCHIVE"}};
  for (const Case& c : cases) {
    PRODUCTION_Module m;
    m.Init("C:\\PROD", c.archive);
    Identify(m, c.code, 1, "Op");
    ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);
    EXPECT_EQ(m.LogEvent(PROD_ABORT, nullptr), 0) << c.code;
    EXPECT_EQ(m.IsProdStarted(), 0) << c.code;  // the end stands, only its archive failed
  }
  EXPECT_FALSE(PRODUCTION_Module::IsSafeIdentText("a/b"));
  EXPECT_FALSE(PRODUCTION_Module::IsSafeIdentText("a:b"));
  EXPECT_FALSE(PRODUCTION_Module::IsSafeIdentText("a;b"));
  EXPECT_FALSE(PRODUCTION_Module::IsSafeIdentText("a\tb"));
  EXPECT_TRUE(PRODUCTION_Module::IsSafeIdentText("A-12 B.C"));
}

TEST_F(ProductionRecords, LongValueIsCutAndTheRowKeepsItsColumns) {
  PRODUCTION_Module m;
  m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
  ProductionIdent* id = m.GetBuffer4();
  Identify(m, "CCCCCCCCCCCCCCCCCCCC", 2147483647, std::string(20, 'O').c_str());
  std::memset(id->PHASE, 'P', 10);
  std::memset(id->AREA, 'R', 20);
  std::memset(id->ITEM, 'I', 20);
  ASSERT_EQ(m.LogEvent(PROD_START, std::string(400, 'v').c_str()), 1);
  std::string events = Read(kEvents);
  std::string first = events.substr(std::strlen(kHeader));
  first = first.substr(0, first.find('\n') + 1);
  EXPECT_EQ(first.size(), 300u);  // 299 characters, the LF written as CR LF
  EXPECT_EQ(std::count(first.begin(), first.end(), ';'), 17);
  EXPECT_EQ(first.substr(first.size() - 4), "vv\r\n");
}

TEST_F(ProductionRecords, AbsoluteTimeCountsTheCalendar) {
  // Every day 1970-2100 at 01:00:00: the scale is seconds since 2 January 2001, floored at 0.
  const int64_t base = UtcSeconds(2001, 1, 2, 0, 0, 0);
  for (int64_t day = 0; day <= UtcSeconds(2100, 12, 31, 0, 0, 0) / 86400; ++day) {
    int64_t t = day * 86400 + 3600;
    int64_t want = t < base ? 0 : std::min<int64_t>(t - base, INT32_MAX);
    ASSERT_EQ(PRODUCTION_Module::AbsTimeOf(t), want) << day;
  }
  struct Case {
    int y, mo, d, h;
    int32_t abs;
  } cases[] = {{2001, 1, 1, 0, 0}, {2001, 1, 1, 23, 0}, {2001, 1, 2, 0, 0}, {2001, 1, 2, 1, 3600}, {1999, 6, 1, 0, 0}};
  for (const Case& c : cases) {
    SetClock(c.y, c.mo, c.d, c.h, 0, 0);
    PRODUCTION_Module m;
    EXPECT_EQ(m.GetAbsTime(), c.abs) << c.y << "-" << c.mo << "-" << c.d;
  }
  // Across a leap day two days apart are two days apart.
  EXPECT_EQ(PRODUCTION_Module::AbsTimeOf(UtcSeconds(2005, 1, 1, 0, 0, 0)) - PRODUCTION_Module::AbsTimeOf(UtcSeconds(2004, 12, 30, 0, 0, 0)),
            2 * 86400);
}

TEST_F(ProductionRecords, ClockSetBackAddsNoNegativeSpan) {
  PRODUCTION_Module m;
  m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
  ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);
  SetClock(2009, 3, 5, 9, 0, 0);  // an hour back
  ASSERT_EQ(m.LogEvent(PIECE_START, nullptr), 1);
  ASSERT_EQ(m.LogEvent(PIECE_ABORT, nullptr), 1);
  ASSERT_EQ(m.LogEvent(CYCLE_START, nullptr), 1);
  const ProductionCounters* c = m.GetBuffer196();
  EXPECT_EQ(c->TIME_SETUP, 0);
  EXPECT_EQ(c->TIME_STOP, 0);
  EXPECT_EQ(c->TIME_REJECT, 0);
}

TEST_F(ProductionRecords, EventsFromSeveralThreadsAreSerialised) {
  PRODUCTION_Module m;
  m.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
  ASSERT_EQ(m.LogEvent(PROD_START, nullptr), 1);
  auto send = [&m](int32_t a, int32_t b) {
    for (int i = 0; i < 50; ++i) {
      m.LogEvent(a, nullptr);
      m.LogEvent(b, nullptr);
    }
  };
  std::thread channel(send, CYCLE_START, CYCLE_STOP);
  std::thread gui(send, MACRO_START, MACRO_END);
  channel.join();
  gui.join();
  std::string events = Read(kEvents);
  // Header, PROD_START, LOGIN_OPER and 200 rows, none torn.
  EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 203);
  EXPECT_EQ(std::count(events.begin(), events.end(), ';'), 17 * 203);
}

}  // namespace
