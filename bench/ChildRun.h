// A program run beside a benchmark (a reference tool): its standard output through a pipe, its
// exit and its own processor time.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

struct ChildRun {
  std::string out;          // the first read of its output, at most 63 bytes
  bool exitedWell = false;  // it ran and exited with 0
  double cpuSeconds = 0.0;  // user and system time, from its own usage
};

// `args` is the command line, its first word looked up on PATH.
inline ChildRun RunChild(const std::vector<std::string>& args) {
  ChildRun run;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int ends[2];
  if (pipe(ends) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  // The child writes into the pipe and keeps neither of its own ends open.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  pid_t child = 0;
  const bool spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawned) {
    char text[64] = {};
    const ssize_t got = read(ends[0], text, sizeof text - 1);
    if (got > 0) run.out.assign(text, static_cast<size_t>(got));
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    run.exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  close(ends[0]);
  return run;
}
