// Start-up sequence, start-up log and the console report of a failed start.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "core/OperatorDisplay.h"
#include "core/PasswordFile.h"
#include "core/StartUpLogShare.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "tests/core/CncFixture.h"
#include "app/EngineScreenMachine.h"
#include "ui/frame/GuiStartUp.h"
#include "ui/frame/MainFrame.h"
#include "tests/core/CncProbe.h"
#include "tests/platform/kernel/test_root.h"

namespace {

using krn_test::ReadHostFile;

void Capture(const char* text, void* context) { *static_cast<std::string*>(context) += text; }

class StartUp : public CncFixture {};

TEST_F(StartUp, FreshRootCreatesDirectoriesLogsMissingFilesAndAsksForReset) {
  uint32_t r = g_CNC.CNC_StartUp();
  EXPECT_EQ(r, STARTUP_PARAM_FILE);
  for (const char* dir : {"C:\\SYS\\IMGBIN", "C:\\PARBAK\\FONT\\ARIAL", "C:\\ISO\\TORMACRO",
                          "C:\\PROD\\ARCHIVE"})
    EXPECT_EQ(GetFileAttributesA(dir) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY) << dir;
  std::string log = ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG"));
  EXPECT_EQ(log.rfind("File LOG Created: ", 0), 0u);
  for (const char* line : {"ERROR: CNC_StartUp: CANBUS Param File not Found\r\n",
                           "ERROR: CNC_StartUp: GENERAL Param File not Found\r\n",
                           "ERROR: CNC_StartUp: TOOLS TABLE Param File not Found\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // A missing maintenance file is created silently.
  EXPECT_EQ(log.find("MAINTENANCE"), std::string::npos);
  EXPECT_TRUE(g_CNC.FileExists("C:\\PAR\\MAINTENANCEPAR.TXT"));
  EXPECT_EQ(g_CNC.HasStartupErrors(), 1);
  EXPECT_EQ(g_CNC.GetRegisteredThreadName(0), std::string("Bios"));
}

TEST_F(StartUp, SecondStartFindsEveryFileAndKeepsTheFirstOldLog) {
  ASSERT_EQ(g_CNC.CNC_StartUp(), STARTUP_PARAM_FILE);
  for (int32_t code : {1, 2, 3, 4, 5, 6, 10, 7, 8}) ASSERT_EQ(g_CNC.SaveParamFile(code), 1);
  g_CNC.Stop();
  std::string first = ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG"));

  g_CNC.~CNC();
  new (&g_CNC) CNC();
  EXPECT_EQ(g_CNC.CNC_StartUp(), 0u);
  EXPECT_EQ(ReadHostFile(Host("C:\\SYS\\CNC_STARTUP_OLD.LOG")), first);
  std::string second = ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG"));
  EXPECT_EQ(second.find("ERROR:"), std::string::npos);
  g_CNC.Stop();

  g_CNC.~CNC();
  new (&g_CNC) CNC();
  g_CNC.CNC_StartUp();
  EXPECT_EQ(ReadHostFile(Host("C:\\SYS\\CNC_STARTUP_OLD.LOG")), first);
}

TEST_F(StartUp, CorrectsGeneralAndAxisParametersAndLetters) {
  g_CNC.CNC_StartUp();
  g_CNC.Stop();
  struct Case {
    int32_t number;
    double stored;
    double expected;
    int kernelPeriod;  // timer period or time slice the kernel is given, 0 when not checked
  } cases[] = {{21, 0.5, 1.0, 1}, {21, 3.0, 3.0, 3}, {31, 2.0, 5.0, 5}, {31, 250.0, 100.0, 100},
               {220, 110.0, 100.0, 0}, {221, 150.0, 150.0, 0}};
  for (const Case& c : cases) {
    g_CNC.~CNC();
    new (&g_CNC) CNC();
    g_CNC.SetParam(PAR_GENERAL, 0, c.number, c.stored);
    ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
    g_CNC.~CNC();
    new (&g_CNC) CNC();
    g_CNC.CNC_StartUp();
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, c.number), c.expected) << c.number;
    if (c.number == 21) {
      EXPECT_EQ(krn::GetTimerPeriod(), c.kernelPeriod);
    }
    if (c.number == 31) {
      EXPECT_EQ(krn::GetTimeSlice(), c.kernelPeriod);
    }
    g_CNC.Stop();
  }
}

TEST_F(StartUp, OneJogAxisOutOfRangeClearsAllEight) {
  g_CNC.CNC_StartUp();
  g_CNC.Stop();
  g_CNC.SetParam(PAR_GENERAL, 0, 240, 3.0);
  g_CNC.SetParam(PAR_GENERAL, 0, 243, 9.0);
  g_CNC.SetParam(PAR_AXIS, 2, 90, 86.0);
  g_CNC.SaveParamFile(PAR_GENERAL);
  g_CNC.SaveParamFile(PAR_AXIS);
  g_CNC.~CNC();
  new (&g_CNC) CNC();
  g_CNC.CNC_StartUp();
  for (int32_t n = 240; n <= 247; ++n) EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, n), 0.0) << n;
  EXPECT_EQ(g_CNC.GetAxisLetter(2), 'V');
  EXPECT_EQ(g_CNC.GetAxisByLetter('V'), 2);
  EXPECT_EQ(g_CNC.GetAxisByLetter('Z'), 2);
  EXPECT_EQ(g_CNC.GetAxisByLetter('Q'), 0);
  EXPECT_EQ(g_CNC.GetAxisKeyCode(0), 73);
  EXPECT_EQ(g_CNC.GetAxisKeyCode(2), 63);
}

// The lines of a log file after its first line.
std::vector<std::string> LinesAfterHeader(const std::string& text, std::string* header = nullptr) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  if (std::getline(in, line) && header) *header = line;
  while (std::getline(in, line)) lines.push_back(line.substr(0, line.find('\r')));
  return lines;
}

TEST_F(StartUp, StartUpLogLevels) {
  g_CNC.CreateStartUpLog();
  g_CNC.WriteStartUpLog(1, "one");
  EXPECT_EQ(g_CNC.HasStartupErrors(), 0);
  g_CNC.WriteStartUpLog(5, "plain");
  EXPECT_EQ(g_CNC.HasStartupErrors(), 1);
  g_CNC.WriteStartUpLog(0, "x");
  std::string log = ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG"));
  EXPECT_NE(log.find("\r\nINFO: one\r\nplain\r\nDEBUG: x\r\n"), std::string::npos);
}

// Guards the fault where the log took nothing more after its 1001st line: the controller's own
// reports of a long run (a failed save, a damaged file) were lost. A full log is kept as a part
// and the log goes on in a new file: the run's first part, with its start-up, for the whole run,
// each later one in the second part's name; every file stays within its lines.
TEST_F(StartUp, AFullStartUpLogIsKeptAsAPartAndTheLogGoesOn) {
  const std::string current = Host("C:\\SYS\\CNC_STARTUP.LOG"), first = Host("C:\\SYS\\CNC_STARTUP_1.LOG"),
                    second = Host("C:\\SYS\\CNC_STARTUP_2.LOG");
  // Parts of an earlier run belong to its log: a start removes them.
  std::ofstream(first) << "earlier run\n";
  std::ofstream(second) << "earlier run\n";
  g_CNC.CreateStartUpLog();
  EXPECT_FALSE(std::ifstream(first).good());
  EXPECT_FALSE(std::ifstream(second).good());
  g_CNC.WriteStartUpLog(3, "start-up finding");
  for (int i = 1; i < 1001; ++i) g_CNC.WriteStartUpLog(0, ("first " + std::to_string(i)).c_str());
  EXPECT_FALSE(std::ifstream(first).good());
  g_CNC.WriteStartUpLog(3, "CNC: C:\\PAR\\GENPAR.TXT could not be saved");
  std::string header;
  std::vector<std::string> lines = LinesAfterHeader(ReadHostFile(first), &header);
  EXPECT_EQ(header.rfind("File LOG Created: ", 0), 0u);
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines.front(), "ERROR: start-up finding");
  EXPECT_EQ(lines.back(), "DEBUG: first 1000");
  lines = LinesAfterHeader(ReadHostFile(current), &header);
  EXPECT_EQ(header.rfind("File LOG Continued: ", 0), 0u) << header;
  EXPECT_NE(header.find(", the earlier lines in CNC_STARTUP_1.LOG\r"), std::string::npos) << header;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ERROR: CNC: C:\\PAR\\GENPAR.TXT could not be saved");
  // Two more files' worth: the first part stays, the second holds the part before the current.
  for (int i = 1; i <= 2002; ++i) g_CNC.WriteStartUpLog(2, ("later " + std::to_string(i)).c_str());
  EXPECT_EQ(LinesAfterHeader(ReadHostFile(first)).front(), "ERROR: start-up finding");
  lines = LinesAfterHeader(ReadHostFile(second), &header);
  EXPECT_NE(header.find(", the earlier lines in CNC_STARTUP_1.LOG and CNC_STARTUP_2.LOG\r"), std::string::npos)
      << header;
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines.front(), "WARNS: later 1001");
  lines = LinesAfterHeader(ReadHostFile(current));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.back(), "WARNS: later 2002");
  // The next start keeps the old-log rule: the log it finds is copied once, the parts go.
  g_CNC.CreateStartUpLog();
  EXPECT_NE(ReadHostFile(Host("C:\\SYS\\CNC_STARTUP_OLD.LOG")).find("WARNS: later 2002"), std::string::npos);
  EXPECT_FALSE(std::ifstream(first).good());
}

// Guards the faults where a log line carried what its text held: the bytes of a random file,
// line ends that split one report in two, a text of any length.
TEST_F(StartUp, StartUpLogLinesHoldOnlyPrintableTextOfBoundedLength) {
  g_CNC.CreateStartUpLog();
  g_CNC.WriteStartUpLog(3, "No thread PID\n");
  g_CNC.WriteStartUpLog(3, "key \x01\x7f\xe9\tend\r\nERROR: forged");
  g_CNC.WriteStartUpLog(3, std::string(1000, 'a').c_str());
  g_CNC.WriteNetworkLog(2, "FTP Server: \x1b[2Jfailed login (peer 10.0.0.1)");
  const std::vector<std::string> lines = LinesAfterHeader(ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG")));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "ERROR: No thread PID");
  EXPECT_EQ(lines[1], "ERROR: key \\x01\\x7F\\xE9\\x09end\\x0D\\x0AERROR: forged");
  EXPECT_EQ(lines[2], "ERROR: " + std::string(400, 'a') + "...");
  EXPECT_EQ(lines[3], "WARNS: FTP Server: \\x1B[2Jfailed login (peer 10.0.0.1)");
}

// Guards the fault where 260 refused peers filled the log to its end in 33 s: afterwards a new
// attack and the controller's own reports left no line. Each kind of peers' line names a few
// peers a few times, counts the rest in "... n more ..." lines, and the peers' lines of a file
// have a cap.
TEST_F(StartUp, PeersCannotFillTheStartUpLogNorSilenceIt) {
  g_CNC.CreateStartUpLog();
  // The DNC server's refusals as its warnings write them: each peer's first, then its counts.
  for (int p = 0; p < 260; ++p) {
    const std::string peer = "10.1." + std::to_string(p / 200) + "." + std::to_string(p % 200 + 1);
    g_CNC.WriteNetworkLog(2, ("DNC Ether.: peer not allowed, refused! (peer " + peer + ")").c_str());
    g_CNC.WriteNetworkLog(2, ("DNC Ether.: peer not allowed, refused! (peer " + peer + ", 10 times)").c_str());
    g_CNC.WriteNetworkLog(2, ("DNC Ether.: peer not allowed, refused! (peer " + peer + ", 100 times)").c_str());
    g_CNC.WriteNetworkLog(2, ("DNC Ether.: peer not allowed, refused! (peer " + peer + ", 137 times)").c_str());
  }
  // A new attack, and the controller's own report.
  for (int i = 0; i < 10; ++i) g_CNC.WriteNetworkLog(2, "FTP Server: failed login (peer 10.9.9.9)");
  g_CNC.WriteNetworkLog(2, "DNC Ether.: Checksum error! (peer 10.8.8.8)");
  g_CNC.WriteStartUpLog(3, "CNC_StartUp: C:\\PAR\\GENPAR.TXT damaged: cut short at line 12");
  // Many kinds at once from many peers: the file's share holds.
  for (int k = 0; k < 80; ++k)
    for (int p = 0; p < 20; ++p)
      g_CNC.WriteNetworkLog(2, ("Server " + std::string(1, char('A' + k % 26)) + std::string(k / 26 + 1, '!') +
                                " (peer 10.2.0." + std::to_string(p) + ")")
                                   .c_str());
  g_CNC.WriteStartUpLog(3, "CNC: C:\\ISO\\P1 could not be saved, the file on disk is unchanged");
  g_CNC.WriteNetworkLogCounts();
  const std::vector<std::string> lines = LinesAfterHeader(ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG")));
  EXPECT_FALSE(std::ifstream(Host("C:\\SYS\\CNC_STARTUP_1.LOG")).good());
  auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  // Eight refused peers named, three lines each; the rest counted.
  EXPECT_EQ(count("WARNS: DNC Ether.: peer not allowed, refused! (peer "), 24);
  EXPECT_EQ(count("WARNS: DNC Ether.: peer not allowed, refused! ... 10 more not written (from 9 peer(s))"), 1);
  EXPECT_EQ(count("WARNS: DNC Ether.: peer not allowed, refused! ... 1000 more not written (from 256 peer(s))"), 1);
  EXPECT_EQ(count("WARNS: DNC Ether.: peer not allowed, refused! ... 1016 more not written (from 260 peer(s))"), 1);
  EXPECT_EQ(count("WARNS: FTP Server: failed login (peer 10.9.9.9)"), 3);
  EXPECT_EQ(count("WARNS: FTP Server: failed login ... 7 more not written (from 1 peer(s))"), 1);
  EXPECT_EQ(count("WARNS: DNC Ether.: Checksum error! (peer 10.8.8.8)"), 1);
  EXPECT_EQ(count("ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT damaged: cut short at line 12"), 1);
  EXPECT_EQ(count("ERROR: CNC: C:\\ISO\\P1 could not be saved"), 1);
  EXPECT_EQ(count("WARNS: Network: ... 1000 more line(s) of peers not written, their share of this log is full"), 1);
  // The peers' lines: the share, the counts of what went past it, one count per kind at the end.
  const long peers = static_cast<long>(lines.size()) - 2;
  EXPECT_LE(peers, NetworkLogShare::SHARE + 4 + static_cast<long>(NetworkLogShare::KINDS) + 1) << peers;
  EXPECT_GE(peers, NetworkLogShare::SHARE);
}

// Writers on several threads at once (the servers' threads beside the screens, the peers' lines
// beside the controller's own): every line whole, each file within its lines, none lost.
TEST_F(StartUp, StartUpLogWritersOnSeveralThreadsKeepTheLimitAndWholeLines) {
  g_CNC.CreateStartUpLog();
  std::atomic<bool> go{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&go, t] {
      while (!go) std::this_thread::yield();
      const std::string text = "writer " + std::to_string(t) + std::string(40, char('a' + t));
      for (int i = 0; i < 200; ++i) {
        g_CNC.WriteStartUpLog(i % 3, text.c_str());
        if (i % 50 == 0) g_CNC.HasStartupErrors();
        if (i % 20 == 0) g_CNC.WriteNetworkLog(2, ("peer line (peer 10.0.0." + std::to_string(t) + ")").c_str());
      }
    });
  go = true;
  for (std::thread& w : writers) w.join();
  int lines = 0, peerLines = 0;
  for (const char* path : {"C:\\SYS\\CNC_STARTUP_1.LOG", "C:\\SYS\\CNC_STARTUP.LOG"}) {
    // Each file has its own share of peers' lines: three of each of the eight peers at most.
    const int peerLinesBefore = peerLines;
    std::string header;
    const std::vector<std::string> file = LinesAfterHeader(ReadHostFile(Host(path)), &header);
    EXPECT_EQ(header.rfind("File LOG ", 0), 0u) << path;
    EXPECT_LE(file.size(), 1001u) << path;
    for (const std::string& line : file) {
      if (line.find("peer line (peer 10.0.0.") != std::string::npos) {
        ++peerLines;
        continue;
      }
      if (line.find("WARNS: peer line ... ") == 0) continue;  // the count of the rest
      ++lines;
      const size_t at = line.find("writer ");
      ASSERT_NE(at, std::string::npos) << line;
      const char t = line[at + 7];
      EXPECT_EQ(line.substr(at), std::string("writer ") + t + std::string(40, char('a' + (t - '0')))) << line;
    }
    EXPECT_LE(peerLines - peerLinesBefore, 8 * 3) << path;
  }
  EXPECT_EQ(lines, 1600);
  EXPECT_GE(peerLines, 8 * 3);
}

TEST_F(StartUp, FailedStartReportsOneLinePerBit) {
  std::string out;
  krn::SetConsoleSink(Capture, &out);
  ReportStartUpError(STARTUP_ISO | STARTUP_PARAM_FILE);
  krn::SetConsoleSink(nullptr, nullptr);
  EXPECT_EQ(out, "\nStartup ERROR nr. 5 :\n  ISO     INIT ERROR !\n\n");
  EXPECT_EQ(ExitCodeOf(4), 4);
  EXPECT_EQ(ExitCodeOf(STARTUP_MLINK), 255);
}

// The PLC channel's thread cannot be created: the ISO initialisation fails, the start ends with
// its bit and the modules after it are left alone.
TEST_F(StartUp, FailedIsoInitialisationEndsTheStart) {
  krn::SetThreadCreateFilter([](void* arg) { return arg != &g_CNC.Iso().Channel(0); });
  uint32_t mask = g_CNC.CNC_StartUp();
  krn::SetThreadCreateFilter(nullptr);
  EXPECT_EQ(mask, STARTUP_ISO | STARTUP_PARAM_FILE);
  EXPECT_EQ(ExitCodeOf(mask), 5);
  EXPECT_EQ(g_CNC.Axes().IsRoutingLocked(), 0);
  std::string log = ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG"));
  EXPECT_NE(log.find("ERROR: CNC_StartUp: ISO Init_Module"), std::string::npos);
  EXPECT_EQ(log.find("GENM Init_Module"), std::string::npos);
}

TEST_F(StartUp, MainRunsUntilTheGuiEndsThenStops) {
  std::string out;
  krn::SetConsoleSink(Capture, &out);
  // The main frame as the operator interface, on the controller's machine view; a stop asked
  // for before the GUI thread runs still ends it.
  static EngineScreenMachine screens(g_CNC);  // the frame keeps it
  g_MainFrame.SetMachine(screens);
  ConfigureGui("none", "");
  RequestGuiExit();
  // The 100 ms wait after the GUI runs on the manual clock: advance it from here, until the
  // stop is asked. The stop runs with the clock standing: moved on, its bounded waits for the
  // threads would run out while the host has not yet run them.
  std::atomic<bool> done{false};
  std::thread ticker([&] {
    while (!done) {
      if (!krn::IsStopRequested()) krn::AdvanceTicks(1);
      Sleep(0);
    }
  });
  EXPECT_EQ(CNC_Main(), 0);
  done = true;
  ticker.join();
  InstallOperatorDisplay(nullptr);
  krn::SetConsoleSink(nullptr, nullptr);
  // Whether the machine cycle started before the GUI ended (and the console said so) depends
  // on the GUI thread: only the start-up's lines and the last line are fixed.
  const std::string start =
      "\nCNC Initializing ...\nParameters RESET !\nStart-up found 0 damaged and 266 missing "
      "file(s), 0 not saved: see C:\\SYS\\CNC_STARTUP.LOG";
  EXPECT_EQ(out.substr(0, start.size()), start);
  EXPECT_EQ(out.substr(out.size() - 13), "\nCNC stopped\n");
  EXPECT_EQ(CncProbe::CycleEnable(), 0);
  EXPECT_EQ(CncProbe::BiosThread(), 0u);
}

// ---- Damaged and missing files at start-up ----------------------------------------------------

class StartUpFiles : public StartUp {
 protected:
  void Fresh() {
    g_CNC.~CNC();
    new (&g_CNC) CNC();
  }
  // A first start on the fresh root, its missing files written, then stopped.
  void FirstStart() {
    ASSERT_EQ(g_CNC.CNC_StartUp(), STARTUP_PARAM_FILE);
    ASSERT_EQ(g_CNC.WriteMissingParamFiles(), 0);
    g_CNC.Stop();
    Fresh();
  }
  std::string Log() { return ReadHostFile(Host("C:\\SYS\\CNC_STARTUP.LOG")); }
  void Write(const char* path, const std::string& text) {
    std::ofstream(Host(path), std::ios::binary) << text;
  }
};

// The passwords' settings file: missing, it is written with the factory passwords like any missing
// file; damaged, it is reported and counted like any damaged file, and left as it is.
TEST_F(StartUpFiles, AMissingOrDamagedPasswordFileIsReported) {
  FirstStart();
  EXPECT_NE(Log().find("INFO: CNC_StartUp: C:\\SYS\\PASSWORDS.TXT was missing, written from the defaults"),
            std::string::npos);
  passwords::Entries written;
  ASSERT_TRUE(passwords::Load(&written));
  ASSERT_EQ(written.count("LEVEL3"), 1u);
  EXPECT_EQ(written["LEVEL3"].hash, passwords::Sha256Hex(written["LEVEL3"].salt + "826094"));
  EXPECT_EQ(written.count("FUNC9"), 0u);  // no factory password

  const std::string good = ReadHostFile(Host("C:\\SYS\\PASSWORDS.TXT"));
  const std::string firstLine = good.substr(0, good.find('\n') + 1);
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  } cases[] = {
      {"empty", "", " is empty, the defaults are used"},
      {"cut inside its last line", good.substr(0, good.size() - 20), " damaged: cut short at line"},
      {"a garbage line", firstLine + "LEVEL1 not-a-hash\r\n",
       " damaged: 1 line(s) skipped that are not \"name salt hash\", the first at line 2"},
      {"an unknown setting", "ROOT 00 " + std::string(64, 'a') + "\r\n" + firstLine,
       " damaged: 1 line(s) skipped that are not \"name salt hash\", the first at line 1"},
  };
  for (const Case& c : cases) {
    Write("C:\\SYS\\PASSWORDS.TXT", c.text);
    std::string out;
    krn::SetConsoleSink(Capture, &out);
    EXPECT_EQ(g_CNC.CNC_StartUp(), 0u) << c.name;
    g_CNC.PrintStartUpFindings();
    krn::SetConsoleSink(nullptr, nullptr);
    EXPECT_NE(Log().find(std::string("ERROR: CNC_StartUp: C:\\SYS\\PASSWORDS.TXT") + c.logged),
              std::string::npos)
        << c.name << "\n" << Log();
    EXPECT_EQ(g_CNC.GetDamagedFileCount(), 1) << c.name;
    EXPECT_NE(out.find("Start-up found 1 damaged and 0 missing file(s)"), std::string::npos) << c.name << out;
    EXPECT_EQ(ReadHostFile(Host("C:\\SYS\\PASSWORDS.TXT")), c.text) << c.name;
    g_CNC.Stop();
    Fresh();
  }
}

// Guards the fault where one missing file made the start write every parameter file over the
// others, a damaged one among them.
TEST_F(StartUpFiles, OnlyTheMissingFilesAreWrittenAndADamagedOneStays) {
  FirstStart();
  const std::string damaged = "021 = 3\r\nthis line is damaged\r\n";
  Write("C:\\PAR\\GENPAR.TXT", damaged);
  std::remove(Host("C:\\PAR\\3AXEPAR.TXT").c_str());
  std::remove(Host("C:\\PAR\\017TLPAR.TXT").c_str());
  ASSERT_EQ(g_CNC.CNC_StartUp(), STARTUP_PARAM_FILE);
  EXPECT_EQ(g_CNC.GetMissingFiles().size(), 2u);
  EXPECT_EQ(g_CNC.WriteMissingParamFiles(), 0);
  EXPECT_EQ(ReadHostFile(Host("C:\\PAR\\GENPAR.TXT")), damaged);
  EXPECT_TRUE(g_CNC.FileExists("C:\\PAR\\3AXEPAR.TXT"));
  EXPECT_TRUE(g_CNC.FileExists("C:\\PAR\\017TLPAR.TXT"));
  std::string log = Log();
  EXPECT_NE(log.find("ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT damaged"), std::string::npos) << log;
  EXPECT_NE(log.find("INFO: CNC_StartUp: C:\\PAR\\3AXEPAR.TXT was missing, written from the "
                     "defaults"),
            std::string::npos)
      << log;
  EXPECT_FALSE(g_CNC.FileExists("C:\\PAR\\GENPAR.BAK"));
}

// Guards the hang of the start on a huge cycle time, and the undefined conversions of huge
// values (found by fuzzing).
TEST_F(StartUpFiles, ValuesOutOfRangeTakeTheirDefaultOrLimitWithOneLogLineEach) {
  FirstStart();
  struct Case {
    const char* path;
    const char* line;
    int32_t code, index, number;
    double expected;
    const char* logged;
  } cases[] = {
      {"C:\\PAR\\GENPAR.TXT", "021 = 1e300", PAR_GENERAL, 0, 21, 4.0,
       "C:\\PAR\\GENPAR.TXT parameter 021 = 1e+300 is out of range (1 to 100), 4 is used"},
      {"C:\\PAR\\GENPAR.TXT", "021 = 0.25", PAR_GENERAL, 0, 21, 1.0,
       "parameter 021 = 0.25 is out of range (1 to 100), 1 is used"},
      {"C:\\PAR\\GENPAR.TXT", "100 = 5000", PAR_GENERAL, 0, 100, 100.0,
       "parameter 100 = 5000 is out of range (10 to 100), 100 is used"},
      {"C:\\PAR\\GENPAR.TXT", "190 = -3", PAR_GENERAL, 0, 190, 6.0, "parameter 190 = -3"},
      {"C:\\PAR\\2AXEPAR.TXT", "020 = 1e12", PAR_AXIS, 2, 20, 1000.0,
       "C:\\PAR\\2AXEPAR.TXT parameter 020 = 1000000000000 is out of range (-1000000 to 1000000), "
       "1000 is used"},
      {"C:\\PAR\\5AXEPAR.TXT", "025 = 0", PAR_AXIS, 5, 25, 4.0, "parameter 025 = 0 is out"},
      {"C:\\PAR\\0AXEPAR.TXT", "089 = 4e9", PAR_AXIS, 0, 89, 0.0, "parameter 089 = 4000000000"},
  };
  for (const Case& c : cases) {
    std::string saved = ReadHostFile(Host(c.path));
    Write(c.path, std::string(c.line) + "\r\n");
    g_CNC.CNC_StartUp();
    EXPECT_EQ(g_CNC.GetParam(c.code, c.index, c.number), c.expected) << c.line;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.line << "\n" << Log();
    if (c.number == 21) {
      EXPECT_EQ(g_CNC.GetTickPeriod(), c.expected);
    }
    g_CNC.Stop();
    Fresh();
    Write(c.path, saved);
  }
}

// Guards the fault where the first update after a start counted the seconds since 2001.
TEST_F(StartUpFiles, TwoStartsOfFiveSecondsAddTenSecondsOfControlTime) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDay = 1;
  ASSERT_TRUE(SetLocalTime(&t));
  auto timeOn = [&] {
    std::string text = ReadHostFile(Host("C:\\SYS\\MACHINE_TIME.TXT"));
    return std::atol(text.c_str() + text.find('=') + 1);
  };
  krn::SetTimerPeriod(1);
  _mkdir("C:\\SYS");
  for (int start = 0; start < 2; ++start) {
    g_CNC.Time().m_LastUpdate = 0;  // as built before the program clock runs
    ASSERT_EQ(g_CNC.InitBios(), 1);
    for (int ms = 0; ms < 5000; ms += 100) {  // the turns of the "Bios" thread
      krn::AdvanceTicks(100);
      g_CNC.Time().Update();
    }
    g_CNC.Stop();
    Fresh();
  }
  EXPECT_EQ(timeOn(), 10);
}
}  // namespace

namespace {

// The fault: general 59 left naming no spindle, the start-up said nothing and M3 S100 showed S 100
// while nothing turned. A channel's spindle index that names an axis of the channel's plane, its
// tool axis or no axis at all is one start-up log line (an error) and the band's message; a
// spindle that is none (0 for ISO 1, -1 for ISO 2) and one on an axis of its own are silent.
TEST_F(StartUpFiles, ASpindleIndexThatNamesNoSpindleIsReported) {
  FirstStart();
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, double>> gens;
    const char* line;  // "" for none
    const char* band;
  } cases[] = {
      {"ISO 1 on an axis of its own", {{190, 4}, {59, 3}, {65, 2}, {67, 0}, {68, 1}}, "", ""},
      {"ISO 1 without a spindle", {{190, 4}, {59, 0}, {65, 2}, {67, 0}, {68, 1}}, "", ""},
      {"ISO 1 on Y, of the plane", {{190, 4}, {59, 1}, {65, 2}, {67, 0}, {68, 1}},
       "ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT parameter 059 = 1: the spindle of ISO 1 is Y, an axis of the plane",
       "Spindle of ISO 1 (GEN 059 = 1): Y, no spindle"},
      {"ISO 1 on Z, the tool axis", {{190, 4}, {59, 2}, {65, 2}, {67, 0}, {68, 1}},
       "ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT parameter 059 = 2: the spindle of ISO 1 is Z, the tool axis",
       "Spindle of ISO 1 (GEN 059 = 2): Z, no spindle"},
      {"ISO 1 past its axes", {{190, 3}, {59, 4}, {65, 2}, {67, 0}, {68, 1}},
       "ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT parameter 059 = 4: the spindle of ISO 1 names no axis of the channel (3 axes)",
       "Spindle of ISO 1 (GEN 059 = 4): no axis"},
      {"ISO 2 on its plane's A", {{190, 4}, {59, 3}, {500, 2}, {501, 4}, {502, 5}, {511, 'A'}, {512, 'B'}, {525, 0}, {526, 1}, {523, 1}, {530, 0}},
       "ERROR: CNC_StartUp: C:\\PAR\\GENPAR.TXT parameter 530 = 0: the spindle of ISO 2 is A, an axis of the plane",
       "Spindle of ISO 2 (GEN 530 = 0): A, no spindle"},
      {"ISO 2 without a spindle", {{190, 4}, {59, 3}, {500, 2}, {501, 4}, {502, 5}, {525, 0}, {526, 1}, {530, -1}}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 1);
    for (const auto& [n, v] : c.gens) g_CNC.SetParam(PAR_GENERAL, 0, n, v);
    ASSERT_EQ(g_CNC.SaveParamFile(PAR_GENERAL), 1);
    Fresh();
    g_CNC.CNC_StartUp();
    const std::string log = Log();
    EXPECT_EQ(log.find("the spindle of") != std::string::npos, c.line[0] != 0) << log;
    if (c.line[0]) {
      EXPECT_NE(log.find(std::string(c.line) + "\r\n"), std::string::npos) << log;
    }
    EXPECT_STREQ(CncProbe::PendingMessage(), c.band);
    g_CNC.Stop();
    Fresh();
  }
}

}  // namespace
