// Small files that several screens read: the number-pair files of the pitch-error mapping.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Reads lines "a;b" (C library numbers) until a line without ';' or the end of the file; false
// when the file cannot be opened.
bool LoadNumberPairsFile(const char* path, std::vector<std::pair<double, double>>* pairs);

// What the start-up finds in an active macro list's bytes (C:\PAR\MANUAL_LIST_ACTIVE.BIN), one
// text per finding; none when they hold whole records and nothing after them.
std::vector<std::string> CheckManualListBytes(const std::string& bytes);

class StartUpReport;
// The start-up's check of the main frame's stored files (the tool colour table, the active macro
// list, the last open program missing with a save's side files beside it); registered by the
// program before the start (core/StartUpReport.h).
void CheckFrameFiles(StartUpReport& report);
