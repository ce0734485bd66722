// Cycle cases as data: a file of cases, each a part program with its set-up and the result and
// moves it must give, read and checked by one driver. A case file (tests/cycles/<folder>/cases/
// *.cases) holds, one entry a line:
//
//   # a comment
//   case <what the case shows>        starts a case
//   gen <name> <value>                 a general parameter by its name, before the run
//   channel <name>                     the channel the case runs on (the fixture's names; by
//                                      default its first)
//   tool <n>                           the channel's tool and correctors, before the run
//   program <line> | <line> | ...      the part program, run to its end
//   block <line>                       or one block through the channel's block executor
//   result <n>                         the run's result
//   error <n>                          the cycle's faulty-word index after the run (set to -1
//                                      before it)
//   moves <move> ... | none            the channel's move requests as the fixture writes them
//                                      (e.g. "X38@4000", "Z5@R"), in order; none: nothing moved
//   tolerance <t>                      targets compared within t (default: exactly)
//   <axis letter> <target> ... | none  the targets of the single-axis moves of that axis, in order;
//                                      none: that axis made no single-axis move
//
// The cases of one file run in order on one fixture, as a table of cases does: a parameter or a
// tool set by a case stays for the cases after it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"

namespace cycle_cases {

struct Case {
  std::string what;
  std::vector<std::pair<gen::Number, double>> gens;
  std::string channel;
  int tool = -1;  // -1: as it stands
  std::vector<std::string> program;
  std::string block;
  int result = 0;
  bool checksError = false;
  int error = 0;
  bool checksMoves = false;
  std::vector<std::string> moves;
  double tolerance = 0.0;
  std::map<int, std::vector<double>> targets;  // by axis index
};

// The general parameters the case files set, by name.
inline bool GenByName(const std::string& name, gen::Number* n) {
  static const std::map<std::string, gen::Number> kNames = {
      {"PECK_RETRACT_G73", gen::PECK_RETRACT_G73},
      {"PECK_CLEARANCE_G83", gen::PECK_CLEARANCE_G83},
  };
  auto it = kNames.find(name);
  if (it == kNames.end()) return false;
  *n = it->second;
  return true;
}

inline int AxisOfLetter(char c) {
  static const std::string kLetters = "XYZC";
  const size_t i = kLetters.find(c);
  return i == std::string::npos ? -1 : static_cast<int>(i);
}

inline std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The cases of a file; a line the driver does not understand fails the test.
inline std::vector<Case> ReadCases(const std::string& path) {
  std::vector<Case> cases;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    if (key == "case") {
      cases.push_back({});
      cases.back().what = rest;
      continue;
    }
    if (cases.empty()) {
      ADD_FAILURE() << path << ":" << number << ": no case before \"" << line << "\"";
      continue;
    }
    Case& c = cases.back();
    std::istringstream words(rest);
    if (key == "gen") {
      std::string name;
      double value = 0.0;
      gen::Number n{};
      if (words >> name >> value && GenByName(name, &n))
        c.gens.push_back({n, value});
      else
        ADD_FAILURE() << path << ":" << number << ": unknown parameter in \"" << line << "\"";
    } else if (key == "program") {
      std::string part;
      std::istringstream parts(rest);
      while (std::getline(parts, part, '|')) c.program.push_back(Trim(part));
    } else if (key == "channel") {
      c.channel = rest;
    } else if (key == "tool") {
      words >> c.tool;
    } else if (key == "block") {
      c.block = rest;
    } else if (key == "result") {
      words >> c.result;
    } else if (key == "error") {
      c.checksError = true;
      if (!(words >> c.error)) ADD_FAILURE() << path << ":" << number << ": no index";
    } else if (key == "moves") {
      c.checksMoves = true;
      std::string m;
      while (words >> m)
        if (m != "none") c.moves.push_back(m);
    } else if (key == "tolerance") {
      words >> c.tolerance;
    } else if (key.size() == 1 && AxisOfLetter(key[0]) >= 0) {
      std::vector<double>& t = c.targets[AxisOfLetter(key[0])];
      if (rest == "none") continue;
      double v = 0.0;
      while (words >> v) t.push_back(v);
      if (!words.eof() || t.empty())
        ADD_FAILURE() << path << ":" << number << ": not a target in \"" << line << "\"";
    } else {
      ADD_FAILURE() << path << ":" << number << ": not understood: \"" << line << "\"";
    }
  }
  return cases;
}

// The fixture's side of the driver: its channels by name, its set-up of a parameter, its runs
// of a program and of a block, the moves and targets it recorded, and the checks a fixture makes
// after every case of its file (a state that no case may change). A case file uses only what its
// fixture gives.
struct Runner {
  std::function<IsoChannel*(const std::string& name)> channel;
  std::function<void(gen::Number, double)> setGen;
  std::function<void()> clear;
  std::function<int(IsoChannel&, const std::vector<std::string>&)> run;
  std::function<int(IsoChannel&, const std::string&)> runBlock;
  std::function<std::vector<std::string>(IsoChannel&)> moves;
  std::function<std::vector<double>(int axis)> targets;
  std::function<void(IsoChannel&)> after;  // may be empty
};

// The runner of a fixture that runs single blocks on ISO 1 ("iso1", the default) and on the
// graphic channel ("graphic") and records ISO 1's moves only.
inline Runner Iso1AndGraphic(IsoChannel* iso1, IsoChannel* graphic, std::function<void()> clear,
                             std::function<int(IsoChannel&, const std::string&)> runBlock,
                             std::function<std::vector<std::string>()> iso1Moves) {
  Runner r;
  r.channel = [iso1, graphic](const std::string& name) -> IsoChannel* {
    if (name.empty() || name == "iso1") return iso1;
    return name == "graphic" ? graphic : nullptr;
  };
  r.setGen = [](gen::Number n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); };
  r.clear = std::move(clear);
  r.runBlock = std::move(runBlock);
  r.moves = [iso1, iso1Moves = std::move(iso1Moves)](IsoChannel& c) {
    EXPECT_EQ(&c, iso1) << "only ISO 1's moves are recorded";
    return iso1Moves();
  };
  return r;
}

// The case's run on its channel; -1 when the fixture cannot run it.
inline int RunOne(const Case& c, const Runner& r, IsoChannel& ch) {
  if (c.tool >= 0) ch.SetToolAndCorrectors(c.tool);
  if (c.checksError) ch.SetCycleErrorParameter(-1);
  r.clear();
  if (!c.block.empty()) {
    EXPECT_TRUE(r.runBlock) << "the fixture runs no single block";
    return r.runBlock ? r.runBlock(ch, c.block) : -1;
  }
  return r.run(ch, c.program);
}

inline void RunCases(const std::string& path, const Runner& r) {
  const std::vector<Case> cases = ReadCases(path);
  EXPECT_FALSE(cases.empty()) << path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [n, v] : c.gens) r.setGen(n, v);
    IsoChannel* ch = r.channel(c.channel);
    ASSERT_NE(ch, nullptr) << "no channel \"" << c.channel << "\"";
    EXPECT_EQ(RunOne(c, r, *ch), c.result);
    if (c.checksError) {
      EXPECT_EQ(ch->GetCycleErrorParameter(), c.error);
    }
    if (c.checksMoves && r.moves) {
      EXPECT_EQ(r.moves(*ch), c.moves);
    } else if (c.checksMoves) {
      ADD_FAILURE() << "the fixture records no moves";
    }
    for (const auto& [axis, expected] : c.targets) {
      const std::vector<double> got = r.targets(axis);
      if (c.tolerance == 0.0) {
        EXPECT_EQ(got, expected) << "axis " << axis;
        continue;
      }
      ASSERT_EQ(got.size(), expected.size()) << "axis " << axis;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], c.tolerance) << "axis " << axis << " move " << i;
    }
    if (r.after) r.after(*ch);
  }
}

}  // namespace cycle_cases
