// Cycle cases as data: a file of cases, each a part program with its set-up and the result and
// moves it must give, read and checked by one driver. A case file (tests/cycles/<folder>/cases/
// *.cases) holds, one entry a line:
//
//   # a comment
//   case <what the case shows>        starts a case
//   gen <name> <value>                 a general parameter by its name, before the run
//   program <line> | <line> | ...      the part program
//   result <n>                         the run's result
//   tolerance <t>                      targets compared within t (default: exactly)
//   <axis letter> <target> ...         the targets of the single-axis moves of that axis, in order
//
// The cases of one file run in order on one fixture, as a table of cases does: a parameter set
// by a case stays for the cases after it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/params/GeneralParams.h"

namespace cycle_cases {

struct Case {
  std::string what;
  std::vector<std::pair<gen::Number, double>> gens;
  std::vector<std::string> program;
  int result = 0;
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
    } else if (key == "result") {
      words >> c.result;
    } else if (key == "tolerance") {
      words >> c.tolerance;
    } else if (key.size() == 1 && AxisOfLetter(key[0]) >= 0) {
      std::vector<double>& t = c.targets[AxisOfLetter(key[0])];
      double v = 0.0;
      while (words >> v) t.push_back(v);
    } else {
      ADD_FAILURE() << path << ":" << number << ": not understood: \"" << line << "\"";
    }
  }
  return cases;
}

// The fixture's side of the driver: its set-up of a parameter, its run of a program and the
// targets it recorded.
struct Runner {
  std::function<void(gen::Number, double)> setGen;
  std::function<void()> clear;
  std::function<int(const std::vector<std::string>&)> run;
  std::function<std::vector<double>(int axis)> targets;
};

inline void RunCases(const std::string& path, const Runner& r) {
  const std::vector<Case> cases = ReadCases(path);
  EXPECT_FALSE(cases.empty()) << path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [n, v] : c.gens) r.setGen(n, v);
    r.clear();
    EXPECT_EQ(r.run(c.program), c.result);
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
  }
}

}  // namespace cycle_cases
