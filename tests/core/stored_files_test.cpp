// The stored configuration files: damaged files are read as far as they hold and reported once
// each; saves keep every digit, write the file in one piece, never touch a file that would not
// change, and never fail silently.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "core/Maintenance.h"
#include "core/PasswordFile.h"
#include "core/ReplacementFile.h"
#include "io/plc/PLC_Module.h"
#include "tests/core/CncProbe.h"
#include "tests/core/params_helpers.h"
#include "tests/rig/SaveFaults.h"

namespace {

class StoredFiles : public ParamFixture {
 protected:
  void Fresh() {
    g_CNC.~CNC();
    new (&g_CNC) CNC();
  }
  void ClearLog() { std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str()); }
  int LogLinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : Lines(StartUpLog()))
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  double Gen(int32_t n) { return g_CNC.GetParam(PAR_GENERAL, 0, n); }
  static bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  ino_t Inode(const char* path) {
    struct stat info {};
    ::stat(Host(path).c_str(), &info);
    return info.st_ino;
  }
};

// ---- Damaged files -------------------------------------------------------------------------

struct DamagedCase {
  const char* name;
  std::string text;
  const char* logged;  // the start-up log line's text after the path, "" for none
  std::vector<std::pair<int32_t, double>> expected;
};

TEST_F(StoredFiles, DamagedGeneralFileIsReadAsFarAsItHoldsAndReportedOnce) {
  std::string random;
  for (int i = 0; i < 3000; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  std::string full, first492;
  for (int n = 0; n < 1000; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%03d = %d\n", n, n == 21 ? 3 : 0);
    full += line;
    if (n < 492) first492 += line;
  }
  const DamagedCase cases[] = {
      {"every parameter", full, "", {{21, 3}, {93, 0}}},
      {"every parameter, ended by a DOS end-of-file mark", full + "\x1a", "", {{21, 3}}},
      // Guards the fault where a file cut at a line end read as sound and 508 values silently
      // took their defaults.
      {"cut at a line end", first492, " damaged: parameter(s) 492-999 missing, the defaults are used",
       {{21, 3}, {93, 0}}},
      {"two parameters", "021 = 3\n022 = 2\n", " damaged: parameter(s) 0-20, 23-999 missing",
       {{21, 3}, {22, 2}}},
      {"empty", "", " is empty, the defaults are used", {{21, 4}}},
      {"only blank lines", "\n  \n\t\n", " is empty, the defaults are used", {{21, 4}}},
      {"a garbage line among good ones", "021 = 3\nsome words = 7\n022 = 2\n023 2\n",
       " damaged: 2 line(s) skipped that are not \"NNN = value\", the first at line 2",
       {{21, 3}, {22, 2}, {0, 0}}},
      {"a value with text after it", "021 = 3 ms\n", " damaged: 1 line(s) skipped", {{21, 4}}},
      {"a 10 MB line", "021 = 3\n" + std::string(10'000'000, '7') + "\n022 = 2\n",
       " damaged: 1 line(s) skipped", {{21, 3}, {22, 2}}},
      {"random bytes", random, " damaged:", {{21, 4}, {93, 1024}}},
      {"cut short inside a line", "021 = 3\n022 = 2\n023 = 1.", " damaged: cut short at line 3",
       {{21, 3}, {23, 1}}},
  };
  for (const DamagedCase& c : cases) {
    WriteText("C:\\PAR\\GENPAR.TXT", c.text);
    ClearLog();
    Fresh();
    EXPECT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 1) << c.name;
    for (auto [n, v] : c.expected) EXPECT_EQ(Gen(n), v) << c.name << ": " << n;
    std::string prefix = "ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT";
    EXPECT_EQ(LogLinesWith(prefix), *c.logged ? 1 : 0) << c.name << "\n" << StartUpLog();
    if (*c.logged) {
      EXPECT_EQ(LogLinesWith(prefix + c.logged), 1) << c.name << "\n" << StartUpLog();
    }
    EXPECT_EQ(g_CNC.GetDamagedFileCount(), *c.logged ? 1 : 0) << c.name;
  }
}

TEST_F(StoredFiles, FolderInPlaceOfAFileCannotBeReadAndIsNotMissing) {
  _mkdir("C:\\PAR\\GENPAR.TXT");
  EXPECT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 0);
  EXPECT_EQ(Gen(21), 4.0);
  EXPECT_EQ(LogLinesWith("ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT cannot be read"), 1);
  EXPECT_TRUE(g_CNC.GetMissingFiles().empty());
  // A save never replaces the folder.
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 0);
  EXPECT_NE(GetFileAttributesA("C:\\PAR\\GENPAR.TXT") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(StoredFiles, DamagedToolMaintenanceAndMachineTimeFilesAreReported) {
  WriteText("C:\\PAR\\001TLPAR.TXT", "DESC     =drill\nNPOS     =4\n\x01\x02garbage\n");
  WriteText("C:\\PAR\\MAINTENANCEPAR.TXT", "005 = -800\n006 = 1,5\n");
  WriteText("C:\\SYS\\MACHINE_TIME.TXT", "#CNC_TIME_ON = 60\nnonsense\n");
  ASSERT_EQ(g_CNC.LoadToolFile(0), 1);
  EXPECT_STREQ(g_CNC.GetToolRecord(0)->DESC, "drill");
  EXPECT_EQ(g_CNC.GetToolRecord(0)->NPOS, 4);
  ASSERT_EQ(g_CNC.GetMaintenance()->ReadFile(), 1);
  EXPECT_EQ(g_CNC.GetMaintenance()->GetValue(5), -800.0);
  EXPECT_EQ(g_CNC.GetMaintenance()->GetValue(6), 0.0);
  ASSERT_EQ(g_CNC.Time().Load(), 1);
  EXPECT_EQ(g_CNC.Time().GetCncTimeOn(), 60);
  for (const char* path :
       {"C:\\PAR\\001TLPAR.TXT damaged", "C:\\PAR\\MAINTENANCEPAR.TXT damaged",
        "C:\\SYS\\MACHINE_TIME.TXT damaged"})
    EXPECT_EQ(LogLinesWith(path), 1) << path << "\n" << StartUpLog();
}

// Guards the faults where absurd numbers were taken from files that hold no range of their own
// (origin X = 1e308, user parameter 0 = 1e308) and machine times were clamped, read as 0 from
// "nan" or taken negative and then wrapped: each is refused with one line naming the file, the
// line and the value.
TEST_F(StoredFiles, AbsurdOriginsUserValuesAndMachineTimesAreRefusedAndReported) {
  WriteText("C:\\PAR\\ORGPAR.TXT", "000 = 1e+308\n001 = 1e+20\n002 = 12.5\n");
  WriteText("C:\\PAR\\USRPAR.TXT", "0000 = 1e+308\n0001 = -7.25\n");
  WriteText("C:\\SYS\\MACHINE_TIME.TXT",
            "#CNC_TIME_ON = 99999999999\n#MACHINE_TIME_ON = nan\n#SPINDLE_TIME_ON = -5\n"
            "#SPINDLE_LAST_ABS_START_TIME = 12\n");
  ClearLog();
  Fresh();
  g_CNC.LoadAllParamFiles();
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 0, 0), 0.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 0, 1), 0.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 0, 2), 12.5);
  EXPECT_EQ(g_CNC.GetParam(PAR_USER, 0, 0), 0.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_USER, 0, 1), -7.25);
  for (const char* line : {"C:\\PAR\\ORGPAR.TXT parameter 000 = 1e+308 is out of range (-1000000 to 1000000), 0 is used",
                           "C:\\PAR\\ORGPAR.TXT parameter 001 = 1e+20 is out of range",
                           "C:\\PAR\\USRPAR.TXT parameter 0000 = 1e+308 is out of range (-1000000000 to 1000000000)"})
    EXPECT_EQ(LogLinesWith(line), 1) << line << "\n" << StartUpLog();
  ASSERT_EQ(g_CNC.Time().Load(), 1);
  EXPECT_EQ(g_CNC.Time().GetCncTimeOn(), 0);
  EXPECT_EQ(g_CNC.Time().GetMachineTimeOn(), 0);
  EXPECT_EQ(g_CNC.Time().GetSpindleTimeOn(), 0);
  EXPECT_EQ(g_CNC.Time().GetSpindleLastAbsStartTime(), 12);
  for (const char* line : {"MACHINE_TIME.TXT damaged: line 1 \"#CNC_TIME_ON = 99999999999\" is not a count",
                           "MACHINE_TIME.TXT damaged: line 2 \"#MACHINE_TIME_ON = nan\"",
                           "MACHINE_TIME.TXT damaged: line 3 \"#SPINDLE_TIME_ON = -5\""})
    EXPECT_EQ(LogLinesWith(line), 1) << line << "\n" << StartUpLog();
}

// A counter near its end stops there: it never wraps to a negative time that the next save keeps.
// Guards the fault where it stopped without a word: its end is told once, in the log and in a
// message, however many turns follow.
TEST_F(StoredFiles, MachineTimeCountersStopAtTheirEndInsteadOfWrapping) {
  WriteText("C:\\SYS\\MACHINE_TIME.TXT", "#CNC_TIME_ON = 2147483640\n#SPINDLE_TIME_ON = 2147483647\n");
  ASSERT_EQ(g_CNC.Time().Load(), 1);
  ClearLog();
  g_CNC.Time().Restart(g_CNC.GetTimeSeconds() - 5);
  g_CNC.Time().Update();
  EXPECT_EQ(g_CNC.Time().GetCncTimeOn(), 2147483645);
  EXPECT_EQ(LogLinesWith("has reached its end"), 0);
  for (int turn = 0; turn < 3; ++turn) {
    g_CNC.Time().Restart(g_CNC.GetTimeSeconds() - 20);
    g_CNC.Time().Update();
  }
  EXPECT_EQ(g_CNC.Time().GetCncTimeOn(), 2147483647);
  EXPECT_EQ(LogLinesWith("ERROR: CNC: machine time #CNC_TIME_ON has reached its end, 2147483647 s: it counts no further"), 1)
      << StartUpLog();
  EXPECT_STREQ(CncProbe::PendingMessage(), "Machine time at its end: CNC_TIME_ON");
  // A counter at its end from the file is told when it would count (the spindle turns).
  g_CNC.Plc().SetOutputBit(0, 0, 1);
  for (int turn = 0; turn < 3; ++turn) {
    g_CNC.Time().Restart(g_CNC.GetTimeSeconds() - 20);
    g_CNC.Time().Update();
  }
  g_CNC.Plc().SetOutputBit(0, 0, 0);
  EXPECT_EQ(LogLinesWith("machine time #SPINDLE_TIME_ON has reached its end"), 1) << StartUpLog();
  EXPECT_EQ(LogLinesWith("has reached its end"), 2) << StartUpLog();
}

// Guards the fault where a tool file with R = inf, S = nan and LEN1 = 1e308 loaded as it was (G43
// then asked the axes for Z = 1e308): such values, and an integer out of 32 bits, are refused,
// the record keeps its value and one log line names each with what is used.
TEST_F(StoredFiles, ToolValuesNotFiniteOrOutOfRangeAreRefusedAndReported) {
  WriteText("C:\\PAR\\001TLPAR.TXT",
            "DESC     =drill\nLEN1     =1e308\nR        =inf\nS        =nan\nNPOS     =99999999999\n"
            "LEN2     =-1000000\nWIDTH    =1000000.5\n");
  ClearLog();
  ASSERT_EQ(g_CNC.LoadToolFile(0), 1);
  const ToolRecord& t = *g_CNC.GetToolRecord(0);
  EXPECT_EQ(t.LEN1, 0.0);
  EXPECT_EQ(t.R, 0.0);
  EXPECT_EQ(t.S, 0.0);
  EXPECT_EQ(t.NPOS, 0);
  EXPECT_EQ(t.LEN2, -1e6);
  EXPECT_EQ(t.WIDTH, 0.0);
  EXPECT_EQ(LogLinesWith("ERROR: CNC_StartUp: C:\\PAR\\001TLPAR.TXT damaged: LEN1 = 1e308 is refused (a number from "
                         "-1000000 to 1000000 expected), 0 is used; R = inf is refused"),
            1)
      << StartUpLog();
  for (const char* entry : {"S = nan is refused", "NPOS = 99999999999 is refused (a 32-bit integer expected), 0 is used",
                            "WIDTH = 1000000.5 is refused"})
    EXPECT_EQ(LogLinesWith(entry), 1) << entry << "\n" << StartUpLog();
  EXPECT_EQ(LogLinesWith("LEN2 = -1000000"), 0);  // taken: on the limit
}

// Guards the fault where a password setting whose salt held a NUL byte changed through a save
// (the save cut the salt there): such a line is refused at reading, the file named as damaged.
TEST_F(StoredFiles, PasswordSaltWithANulByteIsRefusedAndReported) {
  const std::string good = "FUNC3 00112233445566778899aabbccddeeff " + std::string(64, 'b') + "\n";
  const std::string damaged = "LEVEL1 0123" + std::string(1, '\0') + "4567 " + std::string(64, 'a') + "\n" + good;
  FILE* f = krn::fopen(passwords::kPath, "w");
  ASSERT_NE(f, nullptr);
  std::fwrite(damaged.data(), 1, damaged.size(), f);
  std::fclose(f);
  ClearLog();
  passwords::Entries read;
  ASSERT_TRUE(passwords::Load(&read));
  EXPECT_EQ(read.count("LEVEL1"), 0u);
  ASSERT_EQ(read.count("FUNC3"), 1u);
  g_CNC.CheckPasswordFile();
  EXPECT_EQ(LogLinesWith("ERROR: CNC_StartUp: C:\\SYS\\PASSWORDS.TXT damaged: 1 line(s) skipped that are not "
                         "\"name salt hash\", the first at line 1"),
            1)
      << StartUpLog();
  ASSERT_TRUE(passwords::Save(read));
  EXPECT_EQ(ReadText(passwords::kPath), good);
}

// Guards the fault where a value right after the "=" lost its first digit.
TEST_F(StoredFiles, MaintenanceValueWithoutItsBlankKeepsEveryDigit) {
  WriteText("C:\\PAR\\MAINTENANCEPAR.TXT", "007 =123.5\n");
  ASSERT_EQ(g_CNC.GetMaintenance()->ReadFile(), 1);
  EXPECT_EQ(g_CNC.GetMaintenance()->GetValue(7), 123.5);
}

// ---- Saves keep every digit ------------------------------------------------------------------

TEST_F(StoredFiles, SaveAndReloadGiveTheSameDoubles) {
  const double values[] = {0.00000015, 1e-300, 123456789.123456789, -0.0, 0.1, 1.5,
                           -2.0000000000000004, 5e-324, 1.7976931348623157e308, 2147483648.0};
  for (double v : values) {
    g_CNC.SetParam(PAR_GENERAL, 0, 500, v);
    g_CNC.SetParam(PAR_USER, 0, 7, v);
    g_CNC.GetToolRecord(3)->LEN1 = v;
    g_CNC.GetMaintenance()->SetValue(v, 9);
    ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
    ASSERT_EQ(g_CNC.SaveParamFile(PAR_USER), 1);
    ASSERT_EQ(g_CNC.SaveToolFile(3), 1);
    ASSERT_EQ(g_CNC.SaveParamFile(PAR_MAINTENANCE), 1);
    Fresh();
    g_CNC.LoadParamFile(PAR_GENERAL);
    g_CNC.LoadParamFile(PAR_USER);
    g_CNC.LoadToolFile(3);
    g_CNC.LoadParamFile(PAR_MAINTENANCE);
    EXPECT_TRUE(SameBits(Gen(500), v)) << v << " read " << Gen(500);
    EXPECT_TRUE(SameBits(g_CNC.GetParam(PAR_USER, 0, 7), v)) << v;
    // A tool value beyond a million is refused at loading (tested below).
    if (std::fabs(v) <= 1e6) {
      EXPECT_TRUE(SameBits(g_CNC.GetToolRecord(3)->LEN1, v)) << v;
    }
    EXPECT_TRUE(SameBits(g_CNC.GetMaintenance()->GetValue(9), v)) << v;
  }
}

// Values that six decimals hold exactly keep the form the files have always had.
TEST_F(StoredFiles, ValuesThatSixDecimalsHoldKeepTheirForm) {
  g_CNC.GetToolRecord(0)->R = 1.5;
  g_CNC.GetToolRecord(0)->LEN1 = 0.123456789;
  ASSERT_EQ(g_CNC.SaveToolFile(0), 1);
  std::vector<std::string> lines = Lines(ReadText("C:\\PAR\\001TLPAR.TXT"));
  EXPECT_EQ(lines[2], "LEN1     =0.123456789");
  EXPECT_EQ(lines[4], "R        =1.500000");
}

// ---- Saves write whole files, and only when they change ------------------------------------------

// Guards the fault where the stream stayed unbuffered and a 9 KB file took ~6,000 writes.
TEST_F(StoredFiles, SaveWritesTheFileInAFewCalls) {
  auto writes = [] {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
      long long value = 0;
      io >> value;
      if (key == "syscw:") return value;
    }
    return -1LL;
  };
  for (int32_t n = 0; n < 1000; ++n) g_CNC.SetParam(PAR_GENERAL, 0, n, n + 0.5);
  long long before = writes();
  ASSERT_GE(before, 0) << "no /proc/self/io";
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
  EXPECT_LE(writes() - before, 4);
}

TEST_F(StoredFiles, SaveThatChangesNothingLeavesTheFileAlone) {
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
  ino_t first = Inode("C:\\PAR\\GENPAR.TXT");
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
  EXPECT_EQ(Inode("C:\\PAR\\GENPAR.TXT"), first);
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 2.0);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
  EXPECT_NE(Inode("C:\\PAR\\GENPAR.TXT"), first);
  EXPECT_FALSE(Exists(krn::SideFilePath("C:\\PAR\\GENPAR.TXT", "OLD").c_str()));
}

// Guards the fault where a file saved for the first time took its name before its data had
// reached the disk: a power cut could leave the name with nothing in it. A first save makes the
// same flushes, in the same steps, as a save that replaces the file.
TEST_F(StoredFiles, AFirstSaveFlushesItsDataAndFolderAsAReplacingSaveDoes) {
  std::remove(Host("C:\\PAR\\OUTPAR.TXT").c_str());
  g_CNC.SetParam(PAR_OUTPUT, 0, 3, 2.0);
  krn::InjectFileFault(krn::FileFault::None, 0);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_OUTPUT), 1);
  const int64_t first = krn::CountedFileChanges();
  g_CNC.SetParam(PAR_OUTPUT, 0, 3, 3.0);
  krn::InjectFileFault(krn::FileFault::None, 0);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_OUTPUT), 1);
  EXPECT_EQ(first, krn::CountedFileChanges());
  // The data flush is the step before the rename: failing it leaves no name at all.
  std::remove(Host("C:\\PAR\\OUTPAR.TXT").c_str());
  krn::InjectFileFault(krn::FileFault::Fail, first - 3);
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_OUTPUT), 0);
  krn::InjectFileFault(krn::FileFault::None, 0);
  EXPECT_FALSE(Exists("C:\\PAR\\OUTPAR.TXT"));
}

// A save survives a power cut only with both flushes in their places: the side file's data
// while the old content still holds the name, the folder's entries once the new one does. A
// first save and a replacing one alike.
namespace {
std::vector<std::string> g_Flushes;
void NoteFlush(const char* path, bool folder) {
  std::string now = "missing";
  if (FILE* f = krn::fopen("C:\\PAR\\OUTPAR.TXT", "rb")) {
    char text[64] = {};
    now = std::string(text, std::fread(text, 1, sizeof text - 1, f));
    std::fclose(f);
  }
  g_Flushes.push_back(std::string(folder ? "folder " : "file ") + (folder ? "" : path) + " while " + now);
}
}  // namespace

TEST_F(StoredFiles, ASaveFlushesItsDataBeforeItTakesTheNameAndTheFolderAfter) {
  std::remove(Host("C:\\PAR\\OUTPAR.TXT").c_str());
  const std::string side = krn::SideFilePath("C:\\PAR\\OUTPAR.TXT", "NEW");
  g_CNC.SetParam(PAR_OUTPUT, 0, 3, 2.0);
  krn::WatchDiskFlushes(&NoteFlush);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_OUTPUT), 1);
  const std::string first = ReadText("C:\\PAR\\OUTPAR.TXT").substr(0, 63);
  g_CNC.SetParam(PAR_OUTPUT, 0, 3, 3.0);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_OUTPUT), 1);
  const std::string second = ReadText("C:\\PAR\\OUTPAR.TXT").substr(0, 63);
  krn::WatchDiskFlushes(nullptr);
  auto crlf = [](std::string text) {
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
    return text.substr(0, 63);
  };
  EXPECT_EQ(g_Flushes, (std::vector<std::string>{"file " + side + " while missing", "folder  while " + crlf(first),
                                                "file " + side + " while " + crlf(first),
                                                "folder  while " + crlf(second)}));
}

TEST_F(StoredFiles, StartUpSavesKeepThePreviousVersionAsBackup) {
  WriteText("C:\\PAR\\GENPAR.TXT", "021 = 3\n");
  ReplacementFile::SetKeepBackups(true);
  int32_t saved = g_CNC.SaveParamFile(PAR_GENERAL);
  ReplacementFile::SetKeepBackups(false);
  ASSERT_EQ(saved, 1);
  EXPECT_EQ(ReadText(krn::SideFilePath("C:\\PAR\\GENPAR.TXT", "OLD").c_str()), "021 = 3\n");
  EXPECT_EQ(Lines(ReadText("C:\\PAR\\GENPAR.TXT")).size(), 1000u);
}

// The files the tool table, the configuration wizard, the general data and the commissioning
// screens save, broken off while the save fails, stops at each step or is killed
// (tests/rig/SaveFaults.h): each stays there, whole, old or new.
TEST_F(StoredFiles, SavesBrokenOffLeaveTheOldFileOrTheNewOne) {
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_AXIS), 1);
  ASSERT_EQ(g_CNC.SaveToolFile(4), 1);
  g_CNC.SetParam(PAR_GENERAL, 0, 500, 12.5);
  g_CNC.SetParam(PAR_AXIS, 3, 20, 7.25);
  g_CNC.GetToolRecord(4)->LEN1 = 101.5;
  struct Case {
    const char* path;
    std::function<void()> save;
  } cases[] = {
      {"C:\\PAR\\GENPAR.TXT", [] { g_CNC.SaveParamFile(PAR_GENERAL); }},
      {"C:\\PAR\\3AXEPAR.TXT", [] { g_CNC.SaveParamFile(PAR_AXIS); }},
      {"C:\\PAR\\005TLPAR.TXT", [] { g_CNC.SaveToolFile(4); }},
  };
  for (const Case& c : cases) {
    SaveFaults rounds(c.path, c.save);
    const SaveRoundsResult r = rounds.Run(200, 20);
    EXPECT_EQ(r.damaged, 0) << c.path;
    EXPECT_EQ(r.missing, 0) << c.path;
  }
}

// Guards the fault where the result of a failed save was ignored.
TEST_F(StoredFiles, FailedSaveIsLoggedAndShown) {
  WriteText("C:\\PAR\\OUTPAR.TXT", "003 = 1\n");
  _mkdir(krn::SideFilePath("C:\\PAR\\OUTPAR.TXT", "NEW").c_str());  // the new text cannot be written
  g_CNC.SetParam(PAR_OUTPUT, 0, 3, 2.0);
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_OUTPUT), 0);
  EXPECT_EQ(ReadText("C:\\PAR\\OUTPAR.TXT"), "003 = 1\n");
  EXPECT_EQ(LogLinesWith("ERROR: CNC: C:\\PAR\\OUTPAR.TXT could not be saved"), 1);
  EXPECT_STREQ(CncProbe::PendingMessage(), "Not saved: OUTPAR.TXT");
  EXPECT_EQ(g_CNC.GetFailedSaveCount(), 1);
}

TEST_F(StoredFiles, SaveOnAFullDiskFailsAndKeepsTheOldFile) {
  WriteText("C:\\PAR\\OUTPAR.TXT", "003 = 1\n");
  krn::SetFreeSpaceOverride('C', 0);
  g_CNC.SetParam(PAR_OUTPUT, 0, 3, 2.0);
  int32_t saved = g_CNC.SaveParamFile(PAR_OUTPUT);
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(ReadText("C:\\PAR\\OUTPAR.TXT"), "003 = 1\n");
  EXPECT_FALSE(Exists(krn::SideFilePath("C:\\PAR\\OUTPAR.TXT", "NEW").c_str()));
  EXPECT_EQ(g_CNC.GetFailedSaveCount(), 1);
}

}  // namespace
