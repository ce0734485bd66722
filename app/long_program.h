// The long demo program C:\ISO\LONG.ISO: a finishing pass over a wavy surface in short straight
// moves, large enough (10,000,000 bytes and more) that the control runs it line by line from its
// file instead of compiling it whole. It is written at start-up when the machine root has none.
#pragma once

#include <cstdint>
#include <string>

namespace app {

constexpr int64_t kLongProgramBytes = 10'000'000;

// Writes the program to a host path; false when the file cannot be written.
bool WriteLongProgram(const std::string& path);
// Writes <root>/C/ISO/LONG.ISO when the folder exists and the file does not.
void EnsureLongProgram(const std::string& root);

}  // namespace app
