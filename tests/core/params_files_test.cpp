// Parameter files: the line formats written, the lines read back, out-of-range numbers, missing
// files, and saves that replace a file whole or leave it untouched.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "tests/core/params_helpers.h"
#include "tests/core/CncProbe.h"

namespace {

// Saves and loads parameter files through the global CNC object and checks the text on disk as
// well as the values in memory. The save tests set entries, save and read the file; most load
// tests write a file by hand, load it and look at the values and the start-up log. Reload rebuilds
// the object in place, so what is read afterwards comes from the file or the defaults and not from
// an earlier step. Failing saves are provoked by a directory under the temporary file's name, by
// injected faults or by a file size limit, and the last two are switched off again before the
// results are checked.
class ParamFiles : public ParamFixture {
 protected:
  // A fresh CNC object, as at the next start, that loads one code.
  int32_t Reload(int32_t code) {
    // The object is destroyed first and then built at the same address, so the name g_CNC stays
    // usable. Building over a live object would skip its destructor.
    g_CNC.~CNC();
    new (&g_CNC) CNC();
    return g_CNC.LoadParamFile(code);
  }
  double Gen(int32_t n) { return g_CNC.GetParam(PAR_GENERAL, 0, n); }
};

// ---- Saving -------------------------------------------------------------------------------

struct SavedLine {
  int32_t code, index, number;
  double value;
  const char* path;
  // Counted from 0, which makes it equal to the number at the start of the line: origin 249, axis
  // 7 is 249 * 8 + 7 = 1999.
  size_t lineIndex;
  const char* line;
};

TEST_F(ParamFiles, SavedLinesUseIntegerFormWhenExactAndOtherwiseTextThatReadsBackExactly) {
  // Six decimals are enough for 0.1, but 1.0000004 would become 1.000000 and so gets more digits.
  // Negative zero is not written as an integer, which would lose its sign, and 3e10 is whole but
  // beyond 32 bits. Numbers are padded to three digits, in the USER file to four; origin numbers
  // above 999 simply grow wider.
  const SavedLine cases[] = {
      {2, 0, 21, 4.0, "C:\\PAR\\GENPAR.TXT", 21, "021 = 4"},
      {2, 0, 21, 0.1, "C:\\PAR\\GENPAR.TXT", 21, "021 = 0.100000"},
      {2, 0, 22, 2.5, "C:\\PAR\\GENPAR.TXT", 22, "022 = 2.500000"},
      {2, 0, 5, -4.0, "C:\\PAR\\GENPAR.TXT", 5, "005 = -4"},
      {2, 0, 7, 3e10, "C:\\PAR\\GENPAR.TXT", 7, "007 = 30000000000.000000"},
      {2, 0, 999, 1.0000004, "C:\\PAR\\GENPAR.TXT", 999, "999 = 1.0000004"},
      {2, 0, 998, 0.00000015, "C:\\PAR\\GENPAR.TXT", 998, "998 = 1.5e-07"},
      {2, 0, 997, -0.0, "C:\\PAR\\GENPAR.TXT", 997, "997 = -0.000000"},
      {2, 0, 996, 1e300, "C:\\PAR\\GENPAR.TXT", 996, "996 = 1e+300"},
      {8, 0, 5, 2.0, "C:\\PAR\\USRPAR.TXT", 5, "0005 = 2"},
      {8, 0, 1999, -0.25, "C:\\PAR\\USRPAR.TXT", 1999, "1999 = -0.250000"},
      {6, 249, 7, 1.5, "C:\\PAR\\ORGPAR.TXT", 1999, "1999 = 1.500000"},
      {6, 2, 1, 12.5, "C:\\PAR\\ORGPAR.TXT", 17, "017 = 12.500000"},
      {10, 0, 3, 8.0, "C:\\PAR\\ORGOFSPAR.TXT", 3, "003 = 8"},
      {3, 3, 149, 7.0, "C:\\PAR\\3AXEPAR.TXT", 149, "149 = 7"},
      {1, 0, 99, 1.0, "C:\\PAR\\CANPAR.TXT", 99, "099 = 1"},
      {4, 0, 23, 255.0, "C:\\PAR\\INPPAR.TXT", 23, "023 = 255"},
      {5, 0, 19, 3.7, "C:\\PAR\\OUTPAR.TXT", 19, "019 = 3.700000"},
  };
  for (const SavedLine& c : cases) {
    g_CNC.SetParam(c.code, c.index, c.number, c.value);
    ASSERT_EQ(g_CNC.SaveParamFile(c.code), 1) << c.path;
    std::vector<std::string> lines = Lines(ReadText(c.path));
    // Stops the test before the index below could run past the end of a short file.
    ASSERT_GT(lines.size(), c.lineIndex) << c.path;
    EXPECT_EQ(lines[c.lineIndex], c.line);
  }
}

TEST_F(ParamFiles, EveryFileHoldsOneLinePerEntryWithCarriageReturns) {
  struct Count {
    int32_t code;
    const char* path;
    size_t lines;
    const char* first;
  } counts[] = {
      {1, "C:\\PAR\\CANPAR.TXT", 100, "000 = 0"},    {2, "C:\\PAR\\GENPAR.TXT", 1000, "000 = 0"},
      {4, "C:\\PAR\\INPPAR.TXT", 24, "000 = 0"},     {5, "C:\\PAR\\OUTPAR.TXT", 20, "000 = 0"},
      {6, "C:\\PAR\\ORGPAR.TXT", 2000, "000 = 0"},   {8, "C:\\PAR\\USRPAR.TXT", 2000, "0000 = 0"},
      {10, "C:\\PAR\\ORGOFSPAR.TXT", 2000, "000 = 0"},
  };
  for (const Count& c : counts) {
    ASSERT_EQ(g_CNC.SaveParamFile(c.code), 1);
    std::vector<std::string> lines = Lines(ReadText(c.path));
    EXPECT_EQ(lines.size(), c.lines) << c.path;
    EXPECT_EQ(lines.front(), c.first) << c.path;
  }
  // The axis code writes one file per axis, so it does not fit the table above; the first and the
  // last axis are checked.
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_AXIS), 1);
  for (const char* path : {"C:\\PAR\\0AXEPAR.TXT", "C:\\PAR\\7AXEPAR.TXT"})
    EXPECT_EQ(Lines(ReadText(path)).size(), 150u) << path;
  // Text mode would hide the carriage returns, so the raw bytes are read. Each line is 7
  // characters plus "\r\n", hence 18 bytes for two lines.
  std::string bytes = ReadBytes("C:\\PAR\\INPPAR.TXT");
  EXPECT_EQ(bytes.substr(0, 18), "000 = 0\r\n001 = 0\r\n");
}

TEST_F(ParamFiles, RoundTripKeepsEveryCode) {
  for (int32_t n = 0; n < 100; ++n) g_CNC.SetParam(PAR_CAN, 0, n, n * 0.5);
  for (int32_t n = 0; n < 1000; ++n) g_CNC.SetParam(PAR_GENERAL, 0, n, n - 500.25);
  for (int32_t a = 0; a < 8; ++a)
    for (int32_t n = 0; n < 150; ++n) g_CNC.SetParam(PAR_AXIS, a, n, a * 1000 + n + 0.125);
  for (int32_t n = 0; n < 24; ++n) g_CNC.SetParam(PAR_INPUT, 0, n, n);
  for (int32_t n = 0; n < 20; ++n) g_CNC.SetParam(PAR_OUTPUT, 0, n, 19 - n);
  for (int32_t o = 0; o < 250; ++o)
    for (int32_t a = 0; a < 8; ++a) {
      g_CNC.SetParam(PAR_ORIGIN, o, a, o * 8 + a + 0.5);
      // 0.015625 is 1/64, and a multiple of it needs at most six decimals. The value therefore
      // survives the text form exactly, as the bitwise comparison below demands.
      g_CNC.SetParam(PAR_ORIGIN_OFFSET, o, a, -(o * 8 + a) * 0.015625);
    }
  for (int32_t n = 0; n < 2000; ++n) g_CNC.SetParam(PAR_USER, 0, n, n * 1.5);
  const int32_t codes[] = {1, 2, 3, 4, 5, 6, 8, 10};
  for (int32_t code : codes) ASSERT_EQ(g_CNC.SaveParamFile(code), 1) << code;
  // The copy has to be taken before the object is destroyed; the new object then starts without
  // these values, and the loads must bring them all back.
  auto saved = std::make_unique<ParamTables>(CncProbe::Params());
  g_CNC.~CNC();
  new (&g_CNC) CNC();
  for (int32_t code : codes) ASSERT_EQ(g_CNC.LoadParamFile(code), 1) << code;
  EXPECT_EQ(std::memcmp(saved->can, CncProbe::Params().can, sizeof saved->can), 0);
  EXPECT_EQ(std::memcmp(saved->general, CncProbe::Params().general, sizeof saved->general), 0);
  EXPECT_EQ(std::memcmp(saved->axis, CncProbe::Params().axis, sizeof saved->axis), 0);
  EXPECT_EQ(std::memcmp(saved->input, CncProbe::Params().input, sizeof saved->input), 0);
  EXPECT_EQ(std::memcmp(saved->output, CncProbe::Params().output, sizeof saved->output), 0);
  EXPECT_EQ(std::memcmp(saved->origin, CncProbe::Params().origin, sizeof saved->origin), 0);
  EXPECT_EQ(std::memcmp(saved->originOffset, CncProbe::Params().originOffset,
                        sizeof saved->originOffset), 0);
  EXPECT_EQ(std::memcmp(saved->user, CncProbe::Params().user, sizeof saved->user), 0);
}

TEST_F(ParamFiles, CodesOutsideOneToTenDoNothingAndSucceed) {
  for (int32_t code : {0, 11, -1}) {
    EXPECT_EQ(g_CNC.LoadParamFile(code), 1);
    EXPECT_EQ(g_CNC.SaveParamFile(code), 1);
  }
  // Axes run from 0 to 7, so 8 is the first one refused. Unlike an unknown file code, it makes the
  // save report failure.
  EXPECT_EQ(g_CNC.SaveAxisParamFile(8), 0);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA("C:\\PAR\\*.*", &data);
  // Only the directory's own entries "." and ".." may turn up; any other name is a file that one
  // of the calls above created. An invalid handle skips the loop and the FindClose.
  for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &data))
    EXPECT_EQ(data.cFileName[0], '.') << data.cFileName;
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

// ---- Saves never leave a truncated file ------------------------------------------------------

TEST_F(ParamFiles, SaveReplacesTheOldFileWholeAndLeavesNoTemporaryFile) {
  // The old text is far longer than the new one of 24 lines with 9 bytes each, 216 in all, so
  // writing over it in place would leave a tail of x behind.
  WriteText("C:\\PAR\\INPPAR.TXT", std::string(5000, 'x') + "\n");
  g_CNC.SetParam(PAR_INPUT, 0, 0, 9.0);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_INPUT), 1);
  std::vector<std::string> lines = Lines(ReadText("C:\\PAR\\INPPAR.TXT"));
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], "000 = 9");
  EXPECT_FALSE(Exists(krn::SideFilePath("C:\\PAR\\INPPAR.TXT", "NEW").c_str()));
}

TEST_F(ParamFiles, TemporaryFileThatCannotBeCreatedFailsTheSaveAndKeepsTheOldFile) {
  WriteText("C:\\PAR\\GENPAR.TXT", "021 = 3\n");
  _mkdir(krn::SideFilePath("C:\\PAR\\GENPAR.TXT", "NEW").c_str());  // blocks the new text
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 0);
  EXPECT_EQ(ReadText("C:\\PAR\\GENPAR.TXT"), "021 = 3\n");
}

// Guards the fault where a save set the old file aside before the new one was in place: a kill
// between its two renames left no file under the name. Every step of a save is failed once
// (Fail), and the disk is left as a kill at each step leaves it (Stop): the file is always
// there, old or new and whole, and a failed save leaves nothing beside it.
TEST_F(ParamFiles, SaveBrokenOffAtAnyStepLeavesTheOldFileOrTheNewOne) {
  const std::string old = "000 = 1\n";
  WriteText("C:\\PAR\\INPPAR.TXT", old);
  g_CNC.SetParam(PAR_INPUT, 0, 0, 9.0);
  // A save without a fault comes first, to count the file changes it makes and to get the text of
  // a complete new file.
  krn::InjectFileFault(krn::FileFault::None, 0);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_INPUT), 1);
  const int64_t steps = krn::CountedFileChanges();
  const std::string saved = ReadText("C:\\PAR\\INPPAR.TXT");
  // With no counted steps the loops below would run zero times and the test would pass without
  // checking anything.
  ASSERT_GE(steps, 3);
  for (krn::FileFault fault : {krn::FileFault::Fail, krn::FileFault::Stop}) {
    for (int64_t at = 0; at < steps; ++at) {
      SCOPED_TRACE(testing::Message() << (fault == krn::FileFault::Fail ? "fail" : "stop") << " at " << at);
      // A round that was stopped may leave its temporary file, which must not carry over into the
      // next round.
      std::remove(Host(krn::SideFilePath("C:\\PAR\\INPPAR.TXT", "NEW").c_str()).c_str());
      WriteText("C:\\PAR\\INPPAR.TXT", old);
      // The fault is armed after the files are set up and disarmed right after the save, so that
      // it strikes the save itself and not the preparation or the reading back.
      krn::InjectFileFault(fault, at);
      const int32_t result = g_CNC.SaveParamFile(PAR_INPUT);
      krn::InjectFileFault(krn::FileFault::None, 0);
      const std::string now = ReadText("C:\\PAR\\INPPAR.TXT");
      // Only the complete old or the complete new text passes; a truncated or missing file equals
      // neither.
      EXPECT_TRUE(now == old || now == saved) << now;
      // The stricter checks apply only to a save that reported failure. After a stop the temporary
      // file may remain, because a killed program cannot clean up, and a failed step need not make
      // the whole save fail.
      if (fault == krn::FileFault::Fail && result == 0) {
        EXPECT_EQ(now, old);
        EXPECT_FALSE(Exists(krn::SideFilePath("C:\\PAR\\INPPAR.TXT", "NEW").c_str()));
      }
    }
  }
}

// Guards the fault where a load took an unrelated "<name>.BAK" for a missing file and moved it
// into its place. The start-up names what lies beside the missing file and keeps it.
TEST_F(ParamFiles, BackupBesideAMissingFileIsNotTakenForItAndStays) {
  WriteText("C:\\PAR\\GENPAR.BAK", "021 = 7\n");
  WriteText("C:\\PAR\\GENPAR.TMP", "021 = 8\n");
  EXPECT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 0);
  // 4 is the default; 7 or 8 would mean that the value came from one of the neighbouring files.
  EXPECT_EQ(Gen(21), 4.0);
  // The load only sets the defaults in memory and does not write the missing file itself.
  EXPECT_FALSE(Exists("C:\\PAR\\GENPAR.TXT"));
  EXPECT_EQ(ReadText("C:\\PAR\\GENPAR.BAK"), "021 = 7\n");
  EXPECT_EQ(ReadText("C:\\PAR\\GENPAR.TMP"), "021 = 8\n");
  EXPECT_NE(StartUpLog().find("ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT is missing, it is written from the "
                              "defaults; C:\\PAR\\GENPAR.BAK and C:\\PAR\\GENPAR.TMP beside it are kept"),
            std::string::npos)
      << StartUpLog();
}

// Guards the fault where a save deleted the user's own "<name>.BAK" and "<name>.TMP".
TEST_F(ParamFiles, FilesBesideTheOneSavedAreNeverTouched) {
  WriteText("C:\\PAR\\GENPAR.TXT", "021 = 5\n");
  WriteText("C:\\PAR\\GENPAR.BAK", "021 = 7\n");
  WriteText("C:\\PAR\\GENPAR.TMP", "mine\n");
  EXPECT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 1);
  EXPECT_EQ(Gen(21), 5.0);
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
  EXPECT_EQ(Lines(ReadText("C:\\PAR\\GENPAR.TXT"))[21], "021 = 5");
  EXPECT_EQ(ReadText("C:\\PAR\\GENPAR.BAK"), "021 = 7\n");
  EXPECT_EQ(ReadText("C:\\PAR\\GENPAR.TMP"), "mine\n");
}

// Guards the fault where a write error (a full disk) went unnoticed and the save reported
// success over a truncated file.
TEST_F(ParamFiles, WriteErrorMidFileFailsTheSaveAndKeepsTheOldFile) {
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
  std::string before = ReadBytes("C:\\PAR\\GENPAR.TXT");
  // Changes the last line of the file, so that the old and the new text differ and the byte
  // comparison below can tell which one is on disk.
  g_CNC.SetParam(PAR_GENERAL, 0, 999, 1.5);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit returns an
  // error instead, which is what the save has to notice.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be set again.
  small.rlim_cur = 2048;  // the disk fills after about 200 lines
  setrlimit(RLIMIT_FSIZE, &small);
  int32_t result = g_CNC.SaveParamFile(PAR_GENERAL);
  // The limit holds for the whole process, so it is lifted before the test reads files or reports
  // anything.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes("C:\\PAR\\GENPAR.TXT"), before);
  EXPECT_FALSE(Exists(krn::SideFilePath("C:\\PAR\\GENPAR.TXT", "NEW").c_str()));
}

TEST_F(ParamFiles, AxisSaveStopsAtTheFirstFileThatCannotBeWritten) {
  // A directory under this name keeps the temporary file of axis 2 from being created. The files
  // are written in axis order, so axis 1 is already done and axis 3 is never reached.
  _mkdir(krn::SideFilePath("C:\\PAR\\2AXEPAR.TXT", "NEW").c_str());
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_AXIS), 0);
  EXPECT_TRUE(Exists("C:\\PAR\\1AXEPAR.TXT"));
  EXPECT_FALSE(Exists("C:\\PAR\\2AXEPAR.TXT"));
  EXPECT_FALSE(Exists("C:\\PAR\\3AXEPAR.TXT"));
}

TEST_F(ParamFiles, SavesFromTwoThreadsWriteOneAfterTheOther) {
  auto saver = [](void*) -> unsigned {
    int32_t ok = 1;
    // One failed save turns ok to 0 for good, and the thread hands that back as its exit code.
    for (int i = 0; i < 20; ++i) ok &= g_CNC.SaveParamFile(PAR_CAN);
    return static_cast<unsigned>(ok);
  };
  HANDLE other = krn::CreateNamedThread("saver", 0, 0, saver, nullptr, false);
  unsigned mine = saver(nullptr);
  // The exit code is valid only once the thread has ended; before that, GetExitCodeThread gives
  // STILL_ACTIVE.
  ASSERT_EQ(WaitForSingleObject(other, INFINITE), WAIT_OBJECT_0);
  DWORD theirs = 0;
  GetExitCodeThread(other, &theirs);
  CloseHandle(other);
  EXPECT_EQ(mine, 1u);
  EXPECT_EQ(theirs, 1u);
  EXPECT_EQ(Lines(ReadText("C:\\PAR\\CANPAR.TXT")).size(), 100u);
}

// ---- Loading -------------------------------------------------------------------------------

struct GeneralFileCase {
  const char* name;
  std::string text;
  std::vector<std::pair<int32_t, double>> expected;
  bool outOfRangeLogged;
};

TEST_F(ParamFiles, GeneralFileLinesAreReadLikeThis) {
  // Numbers that a case expects but its text does not set show the defaults: 21 is 4, 22 and 23
  // are 1, 30 is 100. After number 1000 the line for 23 is no longer read, while 21 and 22 keep
  // what came before it. The long line is dropped as a whole, so neither 21 nor 30 changes. The
  // long value has 90 zeros after the point and then 15, which makes 1.5e-91.
  const GeneralFileCase cases[] = {
      {"single line over the defaults", "021 = 4\n", {{21, 4}, {20, 5.216}, {300, 0}}, false},
      {"blanks do not matter", "021=7\n  022   =    2.5\n", {{21, 7}, {22, 2.5}}, false},
      {"a line without a number is skipped", "abc = 5\n", {{0, 0}}, false},
      {"line without equals skipped", "021 4\n022 = 3\n", {{21, 4}, {22, 3}}, false},
      {"number 1000 ends the file", "021 = 9\n022 = 8\n1000 = 1\n023 = 7\n",
       {{21, 9}, {22, 8}, {23, 1}}, true},
      {"negative number ends the file", "021 = 9\n-1 = 3\n022 = 8\n", {{21, 9}, {22, 1}}, true},
      {"a line without a value is skipped", "021 = abc\n022 =\n", {{21, 4}, {22, 1}}, false},
      {"a long line is one line, never read in pieces",
       "021 = 5" + std::string(72, ' ') + "030 = 6\n", {{21, 4}, {30, 100}}, false},
      {"a long value is read whole", "101 = 0." + std::string(90, '0') + "15\n",
       {{101, 1.5e-91}}, false},
      {"empty file keeps the defaults", "", {{21, 4}, {93, 1024}}, false},
  };
  for (const GeneralFileCase& c : cases) {
    WriteText("C:\\PAR\\GENPAR.TXT", c.text);
    // Without this, a message logged by an earlier case would be found again in this one.
    std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str());
    // An existing file counts as loaded, even when it is empty or ends early at a number out of
    // range. The rebuilt object keeps the values of one case out of the next.
    EXPECT_EQ(Reload(PAR_GENERAL), 1) << c.name;
    for (auto [n, v] : c.expected) EXPECT_EQ(Gen(n), v) << c.name << ": " << n;
    bool logged = StartUpLog().find("ERROR: CNC_StartUp: GENERAL Param File out of Range\n") !=
                  std::string::npos;
    EXPECT_EQ(logged, c.outOfRangeLogged) << c.name;
  }
}

TEST_F(ParamFiles, FirstNumberOutOfRangeOfEachFileIsLoggedWithItsText) {
  struct Case {
    int32_t code;
    const char* path;
    const char* text;
    const char* log;
    int32_t index, number;  // the entry of the last line in range
  } cases[] = {
      {1, "C:\\PAR\\CANPAR.TXT", "099 = 2\n100 = 1\n", "CANBUS", 0, 99},
      {4, "C:\\PAR\\INPPAR.TXT", "023 = 2\n024 = 1\n", "INPUT", 0, 23},
      {5, "C:\\PAR\\OUTPAR.TXT", "019 = 2\n020 = 1\n", "OUTPUT", 0, 19},
      {6, "C:\\PAR\\ORGPAR.TXT", "1999 = 2\n2000 = 1\n", "ORIGIN", 249, 7},
      {10, "C:\\PAR\\ORGOFSPAR.TXT", "1999 = 2\n2000 = 1\n", "ORIGIN OFFSET", 249, 7},
      {8, "C:\\PAR\\USRPAR.TXT", "1999 = 2\n2000 = 1\n", "USER", 0, 1999},
      {3, "C:\\PAR\\0AXEPAR.TXT", "149 = 2\n150 = 1\n", "AXES", 0, 149},
  };
  for (const Case& c : cases) {
    WriteText(c.path, c.text);
    std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str());
    Reload(c.code);
    std::string expected =
        std::string("ERROR: CNC_StartUp: ") + c.log + " Param File out of Range\n";
    // Then the numbers the file did not give (those below the one out of range, here).
    expected += std::string("ERROR: CNC_StartUp: ") + c.path + " damaged: parameter(s) 0-";
    // Compares only the start of the log, which also fixes the order of the two messages. The
    // expected text breaks off after "0-" because the end of the range differs from file to file.
    EXPECT_EQ(StartUpLog().substr(0, expected.size()), expected) << c.path;
    EXPECT_EQ(g_CNC.GetParam(c.code, c.index, c.number), 2.0) << c.path;
  }
}

TEST_F(ParamFiles, OriginLinesAreNumberedOriginTimesEightPlusAxis) {
  // 17 is 2 * 8 + 1, so origin 2, axis 1; 1999 is 249 * 8 + 7, the last entry.
  WriteText("C:\\PAR\\ORGPAR.TXT", "017 = 12.5\n");
  WriteText("C:\\PAR\\ORGOFSPAR.TXT", "1999 = -3\n");
  g_CNC.LoadParamFile(PAR_ORIGIN);
  g_CNC.LoadParamFile(PAR_ORIGIN_OFFSET);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 2, 1), 12.5);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN_OFFSET, 249, 7), -3.0);
}

TEST_F(ParamFiles, OutOfRangeInOneAxisFileEndsOnlyThatFile) {
  for (int32_t a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 5, a + 10.0);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_AXIS), 1);
  // Replaces the saved file of axis 1. Number 5 comes after the line out of range, so it must read
  // 0, its default, and neither the 3 given here nor the 11 saved before.
  WriteText("C:\\PAR\\1AXEPAR.TXT", "004 = 1\n150 = 2\n005 = 3\n");
  EXPECT_EQ(Reload(PAR_AXIS), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 1, 4), 1.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 1, 5), 0.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 2, 5), 12.0);
  EXPECT_NE(StartUpLog().find("AXES Param File out of Range"), std::string::npos);
}

// Guards the fault where one missing axis file left every later axis at its defaults, which
// the start-up then wrote over their valid files.
TEST_F(ParamFiles, MissingAxisFileDefaultsOnlyThatAxis) {
  // The values 100 to 107 cannot be mistaken for the default of number 10, which is 1000.
  for (int32_t a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 10, 100.0 + a);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_AXIS), 1);
  std::remove(Host("C:\\PAR\\3AXEPAR.TXT").c_str());
  // One missing file makes the result 0, although the other seven axes are loaded.
  EXPECT_EQ(Reload(PAR_AXIS), 0);
  for (int32_t a = 0; a < 8; ++a)
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, a, 10), a == 3 ? 1000.0 : 100.0 + a) << a;
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 3, 35), 5.0);  // the axis's own default
}

TEST_F(ParamFiles, MissingFileGivesZeroAndTheDefaults) {
  // Leaves a value in memory, to show that loading a missing file resets the table instead of
  // keeping what was there.
  g_CNC.SetParam(PAR_ORIGIN_OFFSET, 4, 4, 2.0);
  EXPECT_EQ(g_CNC.LoadParamFile(PAR_ORIGIN_OFFSET), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN_OFFSET, 4, 4), 0.0);
  EXPECT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 0);
  EXPECT_EQ(Gen(21), 4.0);
}

}  // namespace
