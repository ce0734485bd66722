// Results of reading a compensation table file (pitch error, thermal, map) that are not a line
// number: the reader returns 0 when the file was read cleanly, the number (from 1) of the first
// line that is not two numbers separated by ';', or one of these.
#pragma once

#include <cstdint>

enum CompensationFileResult : int32_t {
  COMP_FILE_READ = 0,
  COMP_FILE_MISSING = -1,    // the file cannot be opened
  COMP_FILE_TOO_SHORT = -2,  // fewer than 2 points: the table stays off
};
