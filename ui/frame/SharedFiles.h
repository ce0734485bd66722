// Small files that several screens read: the number-pair files of the pitch-error mapping.
#pragma once

#include <utility>
#include <vector>

// Reads lines "a;b" (C library numbers) until a line without ';' or the end of the file; false
// when the file cannot be opened.
bool LoadNumberPairsFile(const char* path, std::vector<std::pair<double, double>>* pairs);
