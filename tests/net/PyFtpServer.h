// pyftpdlib on a free loopback port for the FTP client tests (tests/net/data/ftp_test_server.py,
// found through CNC_TEST_DATA_DIR): started with one account and home folder, killed by its pid.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "tests/TestPaths.h"

extern char** environ;

inline const std::string kFtpServerScript = std::string(CNC_TEST_DATA_DIR) + "/../tests/net/data/ftp_test_server.py";

// The server process: started with its account, killed (by its pid) when the test ends.
class PyFtpServer {
 public:
  // rate limits the data connections (bytes per second, 0 none); passiveHost is the host its
  // passive replies name in place of its own.
  bool Start(const std::string& user, const std::string& password, const std::string& home, int rate = 0,
             const std::string& passiveHost = "") {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"/usr/bin/python3", kFtpServerScript, user, password, home};
    if (rate > 0 || !passiveHost.empty()) args.push_back(std::to_string(rate));
    if (!passiveHost.empty()) args.push_back(passiveHost);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int r = posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (r != 0) {
      close(out[0]);
      return false;
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port = uint16_t(std::atoi(line.c_str()));
    return port != 0;
  }
  ~PyFtpServer() {
    if (m_Pid > 0) {
      kill(m_Pid, SIGTERM);
      waitpid(m_Pid, nullptr, 0);
    }
  }
  uint16_t port = 0;

 private:
  pid_t m_Pid = -1;
};

