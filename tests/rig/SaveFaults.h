// A stored file's save broken off as a machine meets it. Rounds of injected faults, run in the
// test process: the save's file changes fail (krn::FileFault::Fail: one step fails) or stop
// (Stop: every step from one on does nothing, the disk as a kill at that step leaves it), at each
// step of the save in turn. Rounds of real kills, each in a child process of the test (fork),
// killed at a random moment of its save. Every round starts from the same file (and, through the
// test's reset, the same memory); after each one the file must be there, whole, with its content
// from before the save or from after it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kernel/files.h"

struct SaveRoundsResult {
  int rounds = 0;
  int damaged = 0;    // neither the old content nor the new one
  int missing = 0;    // no file under the name
  int64_t steps = 0;  // file changes of one whole save
};

class SaveFaults {
 public:
  // path: the stored file's machine path; save: the save as the machine makes it.
  SaveFaults(std::string path, std::function<void()> save) : m_Path(std::move(path)), m_Save(std::move(save)) {
    AlsoRestore(m_Path);
  }

  // Other files the save changes, laid down again before each round as they were.
  SaveFaults& AlsoRestore(const std::string& path) {
    std::string host;
    krn::HostPath(path.c_str(), &host);
    m_Files.push_back({host, Bytes(host)});
    return *this;
  }
  // Puts the memory the save changes back as it was before each round (the file is already back).
  SaveFaults& Reset(std::function<void()> reset) {
    m_Reset = std::move(reset);
    return *this;
  }
  // For a file written in several whole steps (an event file: a new header, then rows appended
  // one write each), the contents that count as whole besides the old one and the new one.
  SaveFaults& Whole(std::function<bool(const std::string& now, const std::string& after)> whole) {
    m_Whole = std::move(whole);
    return *this;
  }

  // One whole save gives the new content and the steps; then `rounds` rounds of injected faults
  // (failed and stopped at each step in turn) and `kills` rounds of a child killed in its save.
  SaveRoundsResult Run(int rounds = 200, int kills = 20) {
    SaveRoundsResult result;
    krn::SetDiskFlush(false);  // a kill is not a power cut: the rounds need no waits for the disk
    struct FlushBack {
      ~FlushBack() { krn::SetDiskFlush(true); }
    } flushBack;
    const std::optional<std::string> before = m_Files[0].bytes;
    Restore();
    krn::InjectFileFault(krn::FileFault::None, 0);
    const auto start = std::chrono::steady_clock::now();
    m_Save();
    const int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    result.steps = krn::CountedFileChanges();
    m_After = Bytes(m_Files[0].host);
    if (result.steps == 0 || !m_After || m_After == before) {
      ADD_FAILURE() << m_Path << ": the save changed nothing";
      Restore();
      return result;
    }
    for (int r = 0; r < rounds; ++r) {
      Restore();
      const krn::FileFault fault = r % 2 == 0 ? krn::FileFault::Fail : krn::FileFault::Stop;
      const int64_t at = (r / 2) % result.steps;
      krn::InjectFileFault(fault, at);
      m_Save();
      krn::InjectFileFault(krn::FileFault::None, 0);
      Check(&result, r % 2 == 0 ? "failed at step " : "stopped at step ", at);
    }
    std::mt19937 random(12345);
    const int64_t window = std::max<int64_t>(300, us * 3);
    for (int k = 0; k < kills; ++k) {
      Restore();
      const int64_t after = std::uniform_int_distribution<int64_t>(0, window)(random);
      KilledChild(after);
      Check(&result, "killed after us ", after);
    }
    Restore();
    std::printf("[ INFO ] %s: %d rounds of a save of %ld steps, %d damaged, %d missing\n", m_Path.c_str(),
                result.rounds, static_cast<long>(result.steps), result.damaged, result.missing);
    return result;
  }

 private:
  struct File {
    std::string host;
    std::optional<std::string> bytes;
  };

  static std::optional<std::string> Bytes(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void Restore() {
    for (const File& f : m_Files) {
      std::remove(f.host.c_str());
      if (f.bytes) std::ofstream(f.host, std::ios::binary | std::ios::trunc) << *f.bytes;
    }
    if (m_Reset) m_Reset();
  }

  void Check(SaveRoundsResult* result, const char* how, int64_t value) {
    const std::optional<std::string> now = Bytes(m_Files[0].host);
    ++result->rounds;
    if (!now) {
      ++result->missing;
      ADD_FAILURE() << m_Path << " missing, save " << how << value;
    } else if (now != m_Files[0].bytes && now != m_After && !(m_Whole && m_Whole(*now, *m_After))) {
      ++result->damaged;
      ADD_FAILURE() << m_Path << " damaged, save " << how << value << ": " << now->size() << " bytes";
    }
  }

  // The save in a child process, killed `afterUs` microseconds after it began (it may have ended
  // by then).
  void KilledChild(int64_t afterUs) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const char go = 1;
      if (::write(ready[1], &go, 1) == 1) m_Save();
      ::_exit(0);
    }
    ASSERT_GT(pid, 0) << "fork";
    char go = 0;
    if (::read(ready[0], &go, 1) == 1) std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
  }

  std::string m_Path;
  std::function<void()> m_Save;
  std::vector<File> m_Files;
  std::function<void()> m_Reset;
  std::function<bool(const std::string&, const std::string&)> m_Whole;
  std::optional<std::string> m_After;
};
