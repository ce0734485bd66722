// Machine files for the parameter, tool and maintenance tests: a fresh CNC object on a fresh
// root with C:\PAR and C:\SYS, and files written and read through the kernel's drives.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/CncFixture.h"

class ParamFixture : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\PAR");
    _mkdir("C:\\SYS");
  }

  // Writes a machine file in text mode, as an editor on the machine would.
  static void WriteText(const char* path, const std::string& text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  // The file in text mode (line ends as "\n"); "" when it does not exist.
  static std::string ReadText(const char* path) { return ManualClockMachine::ReadText(path); }

  // The bytes on disk.
  std::string ReadBytes(const char* path) {
    std::ifstream in(Host(path), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

  std::string StartUpLog() { return ReadText("C:\\SYS\\CNC_STARTUP.LOG"); }

  // The lines of a text, without their line ends.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};
