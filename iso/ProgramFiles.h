// Program files looked up in the folders alone, of no channel's state.
#pragma once

#include <cstdint>

// The folder part of `path` (before its last backslash) into `out`; null without a backslash.
char* FolderOfProgramPath(char* out, const char* path);
// folder\name, else the first file of `folder` named `name`, a blank and more: 1 with its path
// in `out` (MAX_PATH characters).
int32_t FindProgramFileIn(char* out, const char* folder, const char* name);
