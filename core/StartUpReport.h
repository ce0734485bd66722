// What a feature tells the start-up about a stored file it reads: each finding is one "ERROR: "
// line of the start-up log naming the file, the entry and what is used instead, and counts in
// the console's summary (CNC::PrintStartUpFindings), as the parameter files' findings do. The
// features register a check of each file they read (StoredFileChecks); the start-up runs them
// after the parameter files.
#pragma once

#include <functional>
#include <string>

class StartUpReport {
 public:
  virtual ~StartUpReport() = default;
  // "<path> damaged: <what>" (what names the entry and what is used instead).
  virtual void Damaged(const char* path, const std::string& what) = 0;
  // "<path> is missing, <usedInstead>", with the side files of a save found beside it, which
  // are named and kept.
  virtual void Missing(const char* path, const std::string& usedInstead) = 0;
};

namespace storedfiles {

using Check = std::function<void(StartUpReport&)>;
// Registers (or replaces) the check of one feature's files, by name; any thread before the
// start-up.
void Register(const char* name, Check check);
// Runs every registered check (the start-up).
void RunAll(StartUpReport& report);

}  // namespace storedfiles
