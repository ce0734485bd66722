// A CadMachine of plain records, for a part of CAD tested alone: the plane the test sets, tool
// radii by tool number, the words a macro's call compiles to (none: the graphic channel is busy),
// the call lines asked for, and the program lines handed over (refused past a limit the test may
// set), with the services fake.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "cad/CadMachine.h"
#include "tests/rig/ServicesFake.h"

class CadMachineFake : public cad::CadMachine {
 public:
  ControllerServices& Services() override { return services; }
  cad::CadPlane Plane() override { return plane; }
  double ToolRadius(int32_t tool) override {
    toolsAsked.push_back(tool);
    return radii.count(tool) ? radii[tool] : 0.0;
  }
  bool ReadMacroCall(const char* line, BlockWord* out) override {
    calls.push_back(line);
    if (words.empty()) return false;
    for (int32_t k = 0; k < BLOCK_WORDS; ++k) out[k] = size_t(k) < words.size() ? words[size_t(k)] : BlockWord{};
    return true;
  }
  bool AppendProgramLine(const char* text, PegThing*) override {
    if (lines.size() >= lineLimit) return false;
    lines.push_back(text);
    return true;
  }
  int32_t ProgramLineCount() override { return int32_t(lines.size()); }
  const char* ProgramLine(int32_t index) override { return lines[size_t(index)].c_str(); }
  void ClearProgramLines() override { lines.clear(); }

  // Words 0, 1, 2 ... with these values, word 0 the G.
  void SetWords(std::initializer_list<double> values) {
    words.clear();
    for (double v : values) {
      BlockWord w{};
      w.value = v;
      words.push_back(w);
    }
  }

  ServicesFake services;
  cad::CadPlane plane;
  std::map<int32_t, double> radii;
  std::vector<int32_t> toolsAsked;
  std::vector<BlockWord> words;
  std::vector<std::string> calls;
  std::vector<std::string> lines;
  size_t lineLimit = 100000;
};
