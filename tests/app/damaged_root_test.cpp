// The program started on machine roots damaged one way each: it starts within seconds (or
// refuses with a message), logs what it found, stops on SIGINT, and no file that existed is lost
// or rewritten with defaults. Each case runs the cnc program as a process on a root of its own.
// On a damaged root the start-up report box waits for the operator: SIGINT still stops the
// program cleanly while it is shown (its window under a virtual X server shows the box).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <semaphore>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/machine_root.h"
#include "tests/TestPaths.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// How the root's disk is set up around the program.
enum class Disk {
  Normal,
  ReadOnlyC,      // drive C read-only (permissions, or a read-only bind mount as root)
  FullInjected,   // the simulated machine's disk reports no free space: every write fails
  FullTmpfs,      // drive C on a small tmpfs filled up (where a mount namespace is allowed)
};

struct DamageCase {
  const char* name;
  std::function<void(const fs::path& c)> damage;
  const char* logged;  // a line of the start-up log, or of the console when the log cannot be
                       // written
  Disk disk = Disk::Normal;
  bool signalDuringStart = false;  // SIGINT as soon as the start-up begins
  const char* console = nullptr;   // also said on the console
};

// Rewrites one numbered line of a parameter file.
void SetLine(const fs::path& file, int number, const std::string& value) {
  std::string text = ReadAll(file);
  char key[16];
  std::snprintf(key, sizeof key, "%03d = ", number);
  size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos) << file;
  size_t end = text.find('\n', at);
  text.replace(at, end + 1 - at, std::string(key) + value + "\r\n");
  WriteAll(file, text);
}

bool CanUseMountNamespace() {
  return std::system("unshare -rm true >/dev/null 2>&1") == 0;
}

class DamagedRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cnc-damaged-XXXXXX").string();
    base_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::system(("chmod -R u+w " + base_.string() + " 2>/dev/null").c_str());
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // A root filled from the shipped data, with an output file beside it.
  fs::path FreshRoot(const std::string& name) {
    fs::path root = base_ / name;
    std::string error;
    EXPECT_TRUE(app::PrepareMachineRoot(root.string(), CNC_TEST_DATA_DIR, &error)) << error;
    return root;
  }

  // Every file under C:\PAR, C:\ISO and C:\PROD with its bytes.
  static std::map<fs::path, std::string> ParameterFiles(const fs::path& root) {
    std::map<fs::path, std::string> files;
    for (const char* folder : {"C/PAR", "C/ISO", "C/PROD"})
      for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        if (entry.is_regular_file()) files[entry.path()] = ReadAll(entry.path());
    return files;
  }

  // The shell command that runs the program on the root (exec keeps one process id).
  static std::string Command(const fs::path& root, const fs::path& out, Disk disk) {
    std::ostringstream run;
    run << "exec " << CNC_PROGRAM << " --root '" << root.string() << "' --display none >'"
        << out.string() << "' 2>&1";
    const std::string c = (root / "C").string();
    std::ostringstream command;
    if (disk == Disk::ReadOnlyC && geteuid() == 0) {
      command << "exec unshare -rm sh -c \"mount --bind '" << c << "' '" << c
              << "' && mount -o remount,bind,ro '" << c << "' '" << c << "' && " << run.str()
              << "\"";
    } else if (disk == Disk::FullTmpfs) {
      command << "exec unshare -rm sh -c \"cp -a '" << c << "' '" << c << ".copy' && mount -t tmpfs "
              << "-o size=4m tmpfs '" << c << "' && cp -a '" << c << ".copy/.' '" << c
              << "/' && rm -rf '" << c << ".copy' && (dd if=/dev/zero of='" << c
              << "/FILL' bs=4k >/dev/null 2>&1; true) && " << run.str() << "\"";
    } else {
      command << run.str();
    }
    return command.str();
  }

  struct Run {
    bool started = false;     // "CNC ready" on the console
    bool exited = false;      // ended by itself (a refused start)
    int status = -1;          // exit status after it ended
    double startSeconds = 0;  // until ready or refused
    std::string console;
  };

  // Starts the program, waits until it is ready or has ended, then stops it with SIGINT.
  Run StartAndStop(const fs::path& root, Disk disk, bool signalDuringStart) {
    Run run;
    fs::path out = root.string() + ".out";
    std::string command = Command(root, out, disk);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      ADD_FAILURE() << "cannot start " << command;
      return run;
    }
    auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    const char* awaited = signalDuringStart ? "CNC Initializing" : "CNC ready";
    while (seconds() < 60.0) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        run.exited = true;
        break;
      }
      if (ReadAll(out).find(awaited) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.startSeconds = seconds();
    run.started = ReadAll(out).find("CNC ready") != std::string::npos;
    if (!run.exited) {
      kill(pid, SIGINT);
      auto signalled = std::chrono::steady_clock::now();
      while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() - signalled > std::chrono::seconds(30)) {
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
          ADD_FAILURE() << "no stop 30 s after SIGINT";
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.console = ReadAll(out);
    return run;
  }

  // The control-on seconds of C:\SYS\MACHINE_TIME.TXT (-1 when not there).
  static long CncTimeOn(const fs::path& root) {
    std::string text = ReadAll(root / "C/SYS/MACHINE_TIME.TXT");
    size_t at = text.find("#CNC_TIME_ON = ");
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + 15);
  }

  fs::path base_;
};

TEST_F(DamagedRoot, StartsOrRefusesLogsWhatItFoundStopsOnSigintAndLosesNoFile) {
  std::string random;
  for (int i = 0; i < 4000; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  const DamageCase cases[] = {
      {"truncated", [](const fs::path& c) {
         std::string t = ReadAll(c / "PAR/GENPAR.TXT");
         WriteAll(c / "PAR/GENPAR.TXT", t.substr(0, t.size() / 2 + 3));
       }, "C:\\PAR\\GENPAR.TXT damaged: cut short"},
      {"empty", [](const fs::path& c) { WriteAll(c / "PAR/CANPAR.TXT", ""); },
       "C:\\PAR\\CANPAR.TXT is empty"},
      {"random bytes", [&](const fs::path& c) { WriteAll(c / "PAR/1AXEPAR.TXT", random); },
       "C:\\PAR\\1AXEPAR.TXT damaged"},
      {"a folder in place of a file", [](const fs::path& c) {
         fs::remove(c / "PAR/INPPAR.TXT");
         fs::create_directory(c / "PAR/INPPAR.TXT");
       }, "C:\\PAR\\INPPAR.TXT cannot be read"},
      {"a 10 MB line", [](const fs::path& c) {
         WriteAll(c / "PAR/USRPAR.TXT", "0001 = 1\r\n" + std::string(10'000'000, '5') + "\r\n");
       }, "C:\\PAR\\USRPAR.TXT damaged: 1 line(s) skipped"},
      {"021 = 1e300", [](const fs::path& c) { SetLine(c / "PAR/GENPAR.TXT", 21, "1e300"); },
       "GENPAR.TXT parameter 021 = 1e+300 is out of range"},
      {"021 = 1e300, SIGINT during the start-up",
       [](const fs::path& c) { SetLine(c / "PAR/GENPAR.TXT", 21, "1e300"); },
       "GENPAR.TXT parameter 021 = 1e+300 is out of range", Disk::Normal, true},
      {"020 = 1e12 in an axis file",
       [](const fs::path& c) { SetLine(c / "PAR/0AXEPAR.TXT", 20, "1e12"); },
       "0AXEPAR.TXT parameter 020 = 1000000000000 is out of range"},
      {"a garbage line among good ones", [](const fs::path& c) {
         std::string t = ReadAll(c / "PAR/GENPAR.TXT");
         size_t fifth = 0;
         for (int i = 0; i < 5; ++i) fifth = t.find('\n', fifth) + 1;
         WriteAll(c / "PAR/GENPAR.TXT", t.substr(0, fifth) + "not a parameter\r\n" + t.substr(fifth));
       }, "C:\\PAR\\GENPAR.TXT damaged: 1 line(s) skipped that are not \"NNN = value\", the first at "
          "line 6"},
      {"a missing file beside a damaged one", [](const fs::path& c) {
         fs::remove(c / "PAR/2AXEPAR.TXT");
         WriteAll(c / "PAR/GENPAR.TXT", ReadAll(c / "PAR/GENPAR.TXT") + "#garbage\r\n");
       }, "C:\\PAR\\2AXEPAR.TXT was missing, written from the defaults"},
      {"a read-only C folder", [](const fs::path& c) { fs::remove(c / "PAR/2AXEPAR.TXT"); },
       "1 missing file(s), 2 not saved", Disk::ReadOnlyC, false, "Drive C: is read-only"},
      {"a damaged passwords file", [](const fs::path& c) {
         std::string t = ReadAll(c / "SYS/PASSWORDS.TXT");
         WriteAll(c / "SYS/PASSWORDS.TXT", t.substr(0, t.size() - 30));
       }, "C:\\SYS\\PASSWORDS.TXT damaged: cut short", Disk::Normal, false, "1 damaged"},
      {"GENPAR.TXT cut at a line end", [](const fs::path& c) {
         std::string t = ReadAll(c / "PAR/GENPAR.TXT");
         size_t at = 0;
         for (int i = 0; i < 492; ++i) at = t.find('\n', at) + 1;
         WriteAll(c / "PAR/GENPAR.TXT", t.substr(0, at));
       }, "C:\\PAR\\GENPAR.TXT damaged: parameter(s) 492-999 missing, the defaults are used",
       Disk::Normal, false, "1 damaged"},
      // The stored files of the features: each damage is logged with what is used instead.
      {"FTPCONF.TXT cut short", [](const fs::path& c) {
         WriteAll(c / "PAR/FTPCONF.TXT", "#START_CONF_FTP#\r\n#IP#\r\nIP=192\r\nIP=168\r\nIP=300\r\nIP=50\r\n#END_IP#\r\n");
       }, "C:\\PAR\\FTPCONF.TXT damaged: section #AUTO_START# missing, the FTP server does not start by itself",
       Disk::Normal, false, "1 damaged"},
      {"a production state value past 32 bits", [](const fs::path& c) {
         WriteAll(c / "PROD/PROD_GENDATA.TXT", "#ID_PROD = 5\r\n#TIME_WORK = 99999999999\r\n");
       }, "C:\\PROD\\PROD_GENDATA.TXT damaged: #TIME_WORK = 99999999999 is refused (an integer 0 to 2147483647 "
          "expected), 0 is used"},
      {"a tool length of 1e308", [](const fs::path& c) {
         std::string t = ReadAll(c / "PAR/004TLPAR.TXT");
         size_t at = t.find("LEN1     =");
         t.replace(at, t.find('\n', at) - at, "LEN1     =1e308\r");
         WriteAll(c / "PAR/004TLPAR.TXT", t);
       }, "C:\\PAR\\004TLPAR.TXT damaged: LEN1 = 1e308 is refused (a number from -1000000 to 1000000 expected), 0 "
          "is used"},
      {"the last program missing, its side files of an earlier save beside it", [](const fs::path& c) {
         WriteAll(c / "SYS/CNC_DATA.TXT", "Last_open_file=C:\\ISO\\PART.ISO\r\n");
         WriteAll(c / "ISO/PART.BAK", "G1 X1\r\n");
         WriteAll(c / "ISO/PART.TMP", "G1 X2\r\n");
       }, "C:\\ISO\\PART.ISO is missing, the automatic screen opens no program; C:\\ISO\\PART.BAK and "
          "C:\\ISO\\PART.TMP beside it are kept"},
      // Guards the silent starts: each of these was taken without a word.
      {"an empty services file", [](const fs::path& c) { WriteAll(c / "PAR/NETSERVICES.TXT", ""); },
       "C:\\PAR\\NETSERVICES.TXT damaged: holds no setting, the defaults are used (the servers listen on "
       "127.0.0.1, the FTP server on port 21)"},
      {"a damaged last-program file", [](const fs::path& c) { WriteAll(c / "SYS/CNC_DATA.TXT", "\x01\x02garbage"); },
       "C:\\SYS\\CNC_DATA.TXT damaged: holds no \"Last_open_file=<path>\" line, the automatic screen opens no "
       "program"},
      {"a damaged event file", [](const fs::path& c) {
         WriteAll(c / "PROD/PROD_ACT.CSV", "garbage header\r\n1;not;a;row\r\n");
       }, "C:\\PROD\\PROD_ACT.CSV damaged: line 1 is not the event file's header"},
      // The channels' files and the event file of a production under way: each named at the start.
      {"an empty tilted-plane file", [](const fs::path& c) {
         fs::create_directories(c / "TEMP");
         WriteAll(c / "TEMP/APP-PLANE3D-001-1.TXT", "");
       }, "C:\\TEMP\\APP-PLANE3D-001-1.TXT damaged: is empty, the plane is not taken"},
      {"a tilted-plane file cut after 8 of its 15 lines", [](const fs::path& c) {
         fs::create_directories(c / "TEMP");
         std::string eight;
         for (const char* key : {"#NORM_X", "#NORM_Y", "#NORM_Z", "#ROT_X", "#ROT_Y", "#ROT_Z", "#ROT1_X", "#ROT1_Z"})
           eight += std::string(key) + " = 0.000000\r\n";
         WriteAll(c / "TEMP/APP-PLANE3D-002-1.TXT", eight);
       }, "C:\\TEMP\\APP-PLANE3D-002-1.TXT damaged: cut short at line 8 (no #VERTEX_Z), the plane is not taken"},
      {"an origin rotation file of random bytes", [&](const fs::path& c) {
         fs::create_directories(c / "TEMP");
         WriteAll(c / "TEMP/APP-ROT2D-1.TXT", random);
       }, "C:\\TEMP\\APP-ROT2D-1.TXT damaged: holds no origin rotation, not taken: no origin is rotated"},
      {"an empty event file with a production under way", [](const fs::path& c) {
         // The production switch on: the main menu leaves the production under way.
         SetLine(c / "PAR/GENPAR.TXT", 217, "1");
         WriteAll(c / "PROD/PROD_GENDATA.TXT", "#ID_PROD = 5\r\n#PROD_STARTED = 1\r\n");
         WriteAll(c / "PROD/PROD_ACT.CSV", "");
       }, "C:\\PROD\\PROD_ACT.CSV damaged: is empty while production 5 is under way: its rows so far are lost"},
      {"a full disk (injected)", [](const fs::path& c) {
         fs::remove(c / "PAR/2AXEPAR.TXT");
         WriteAll(c.parent_path() / "SIMMACHINE.TXT",
                  ReadAll(c.parent_path() / "SIMMACHINE.TXT") + "DISK_FREE_C = 0\n");
       }, "1 missing file(s), 2 not saved", Disk::FullInjected},
      {"a full disk (tmpfs)", [](const fs::path& c) { fs::remove(c / "PAR/2AXEPAR.TXT"); },
       "1 missing file(s), 2 not saved", Disk::FullTmpfs},
  };
  const bool namespaces = CanUseMountNamespace();
  struct Prepared {
    const DamageCase* c;
    fs::path root;
    std::map<fs::path, std::string> before;
    Run run;
  };
  std::vector<Prepared> runs;
  for (const DamageCase& c : cases) {
    bool needsNamespace = c.disk == Disk::FullTmpfs || (c.disk == Disk::ReadOnlyC && geteuid() == 0);
    if (needsNamespace && !namespaces) {
      std::printf("[ NOTE ] %s: no mount namespace here, not run\n", c.name);
      continue;
    }
    fs::path root = FreshRoot("root" + std::to_string(runs.size()));
    c.damage(root / "C");
    runs.push_back({&c, root, ParameterFiles(root), {}});
    if (c.disk == Disk::ReadOnlyC && geteuid() != 0)
      std::system(("chmod -R a-w '" + (root / "C").string() + "'").c_str());
  }
  // A few programs at a time: each start takes seconds under the sanitizers.
  std::counting_semaphore<4> slots(4);
  std::vector<std::thread> threads;
  for (Prepared& p : runs) {
    threads.emplace_back([&] {
      slots.acquire();
      p.run = StartAndStop(p.root, p.c->disk, p.c->signalDuringStart);
      slots.release();
    });
  }
  for (std::thread& t : threads) t.join();

  for (Prepared& p : runs) {
    const DamageCase& c = *p.c;
    const Run& run = p.run;
    SCOPED_TRACE(c.name);
    std::printf("[ INFO ] %s: %s after %.1f s\n", c.name, run.started ? "ready" : "stopped",
                run.startSeconds);
    std::system(("chmod -R u+w '" + (p.root / "C").string() + "' 2>/dev/null").c_str());
    EXPECT_TRUE(run.started || c.signalDuringStart || (run.exited && run.status != 0))
        << "neither started nor refused\n" << run.console;
    EXPECT_EQ(run.status, 0) << run.console;
    if (c.console) {
      EXPECT_NE(run.console.find(c.console), std::string::npos) << run.console;
    }
    std::string log = ReadAll(p.root / "C/SYS/CNC_STARTUP.LOG");
    if (c.disk != Disk::Normal) {
      EXPECT_NE(run.console.find(c.logged), std::string::npos) << run.console;
    } else {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      EXPECT_NE(run.console.find("see C:\\SYS\\CNC_STARTUP.LOG"), std::string::npos)
          << run.console;
    }
    // Every file that was there is there with the same bytes (a tmpfs run leaves its files in
    // its own namespace: nothing to compare).
    if (c.disk == Disk::FullTmpfs) continue;
    for (const auto& [path, bytes] : p.before) {
      ASSERT_TRUE(fs::exists(path)) << path << " lost";
      EXPECT_TRUE(ReadAll(path) == bytes) << path << " rewritten";
    }
  }
}

// The start-up report box runs its own modal loop on the GUI thread: SIGINT while it waits for
// its key ends the box's loop too, and the program stops as from its main menu: "CNC stopped",
// exit status 0, the session's machine time saved. It used to wait for the key until the stop's
// time limit ended the process (exit 1, the shut-down skipped).
TEST_F(DamagedRoot, SigintWhileTheStartUpReportBoxIsShownStopsCleanly) {
  ASSERT_EQ(std::system("command -v Xvfb && command -v xdotool && command -v import && "
                        "/usr/bin/python3 -c 'import PIL'"),
            0)
      << "Xvfb, xdotool, imagemagick and python3-pil are installed by scripts/setup.sh";
  const fs::path root = FreshRoot("report");
  {
    std::string t = ReadAll(root / "C/PAR/GENPAR.TXT");
    WriteAll(root / "C/PAR/GENPAR.TXT", t.substr(0, t.size() / 2 + 3));
  }
  const fs::path dir = base_ / "x";
  fs::create_directories(dir);
  // The box: its text field (x 106-693, y 221-343) filled in light yellow.
  std::ofstream(dir / "box.py") <<
      "import sys\n"
      "from PIL import Image\n"
      "a = Image.open(sys.argv[1]).convert('RGB')\n"
      "n = sum(1 for y in range(221, 344) for x in range(106, 694) if a.getpixel((x, y)) == (255, 255, 204))\n"
      "sys.exit(0 if 2 * n > 588 * 123 else 1)\n";
  std::ofstream(dir / "run.sh") <<
      "T='" << dir.string() << "'\n"
      "Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>\"$T/dpy\" 2>\"$T/xvfb.log\" &\n"
      "xpid=$!\n"
      "trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null' EXIT\n"
      "for i in $(seq 1 100); do [ -s \"$T/dpy\" ] && break; sleep 0.1; done\n"
      "export DISPLAY=:$(cat \"$T/dpy\")\n"
      // The X libraries' own allocations outlive the program: no leak check here.
      "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 '" CNC_PROGRAM "' --root '" << root.string()
   << "' --display sdl >\"$T/out\" 2>&1 &\n"
      "cpid=$!\n"
      "for i in $(seq 1 600); do grep -q 'CNC ready' \"$T/out\" && break; sleep 0.1; done\n"
      "grep -q 'CNC ready' \"$T/out\" || { kill -KILL $cpid; exit 103; }\n"
      "grep -q 'running headless' \"$T/out\" && { kill -KILL $cpid; exit 104; }\n"
      "grep '#CNC_TIME_ON' '" << (root / "C/SYS/MACHINE_TIME.TXT").string() << "' >\"$T/time\"\n"
      "wid=$(timeout 60 xdotool search --sync --name '^CNC$' | head -1)\n"
      "[ -n \"$wid\" ] || { kill -KILL $cpid; exit 105; }\n"
      "shown=1\n"
      "for i in $(seq 1 240); do\n"
      "  import -window \"$wid\" \"$T/window.png\" 2>/dev/null &&\n"
      "    /usr/bin/python3 \"$T/box.py\" \"$T/window.png\" && { shown=0; break; }\n"
      "  sleep 0.5\n"
      "done\n"
      "[ $shown -eq 0 ] || { kill -KILL $cpid; exit 106; }\n"
      // At least two seconds of control-on time in the session, whatever the host's pace.
      "sleep 2\n"
      "kill -INT $cpid\n"
      // A stop that hangs is ended by the program's own limit (exit 1); a guard beyond it.
      "for i in $(seq 1 300); do kill -0 $cpid 2>/dev/null || break; sleep 0.1; done\n"
      "kill -KILL $cpid 2>/dev/null\n"
      "wait $cpid\n";
  const int status = std::system(("bash '" + (dir / "run.sh").string() + "'").c_str());
  const std::string console = ReadAll(dir / "out");
  ASSERT_TRUE(WIFEXITED(status)) << console;
  const int code = WEXITSTATUS(status);
  ASSERT_NE(code, 103) << "never ready\n" << console;
  ASSERT_NE(code, 104) << "no window\n" << console;
  ASSERT_NE(code, 105) << "no window found on the X server\n" << console;
  ASSERT_NE(code, 106) << "the report box never showed\n" << console;
  EXPECT_EQ(code, 0) << console;
  EXPECT_NE(console.find("CNC stopped"), std::string::npos) << console;
  EXPECT_EQ(console.find("did not end in time"), std::string::npos) << console;
  const std::string atReady = ReadAll(dir / "time");
  ASSERT_EQ(atReady.rfind("#CNC_TIME_ON = ", 0), 0u) << atReady;
  EXPECT_GT(CncTimeOn(root), std::atol(atReady.c_str() + 15)) << "the session's machine time was not saved";
}

}  // namespace
