// Runs a Python script (Debian's interpreter, where scripts/setup.sh installs the modules) with
// arguments and gives back what it printed; the script is written to a temporary file.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace net_test {

inline std::string RunPython(const std::string& script, const std::string& arguments, int* status = nullptr) {
  char path[] = "/tmp/cnc-net-script-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "";
  ::close(fd);
  std::ofstream(path) << script;
  std::string command = std::string("/usr/bin/python3 ") + path + " " + arguments + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  if (p) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    int rc = pclose(p);
    if (status) *status = rc;
  }
  ::unlink(path);
  return out;
}

}  // namespace net_test
