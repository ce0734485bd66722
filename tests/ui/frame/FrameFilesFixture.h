// A fresh machine root with the folders of the frame's files, a fresh CNC object on the manual
// clock, the machine view a frame of the test's own is handed, and helpers to read and write
// files by their machine paths.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gui/gui.h"
#include "tests/core/CncFixture.h"
#include "app/EngineScreenMachine.h"

class FrameFilesFixture : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    for (const char* folder : {"C/TEMP", "C/SYS/IMGBIN", "C/PAR", "C/PLC/IMGBIN"})
      std::filesystem::create_directories(root_ + "/" + folder);
    gui::BuildFonts();
    PegThing::Presentation()->Reset();
  }
  void TearDown() override {
    PegThing::Presentation()->Reset();
    CncFixture::TearDown();
  }

  // The controller's machine view for a frame the test builds of its own.
  EngineScreenMachine screens_{g_CNC};

  // The operator's answer to the message box that the next operation shows (run modally).
  static void AnswerNextBoxWithEsc() {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, gui::KEY_ESC));
  }

  // The file's bytes; "" when there is none.
  static std::string Read(const char* path) { return ManualClockMachine::ReadMachineFile(path, false).value_or(""); }
  void Write(const char* path, const std::string& bytes) {
    std::string host = root_ + "/C/" + std::string(path + 3);
    for (char& c : host)
      if (c == '\\') c = '/';
    std::ofstream(host, std::ios::binary) << bytes;
  }
  bool Exists(const char* path) { return std::filesystem::exists(Host(path)); }

  // Runs a Python script (binary fixtures are built with its struct module) with the machine
  // root as its working folder; Debian's python3 (installed by scripts/setup.sh), not another one
  // found first on PATH.
  void Python(const std::string& script) {
    std::string file = root_ + "/fixture.py";
    std::ofstream(file) << "import struct\n" << script << "\n";
    std::string command = "cd '" + root_ + "' && /usr/bin/python3 fixture.py";
    ASSERT_EQ(std::system(command.c_str()), 0) << script;
  }
};
