// The channels' stored frames in C:\TEMP (origin rotations, tilted planes, frame chains): read
// with every value checked, for the channels and for the start-up's report of damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StartUpReport;

// What reading an origin rotation file found.
struct OriginRotationFile {
  bool opened = false;
  bool refused = false;                 // the file as a whole: no angle is taken from it
  std::vector<int32_t> refusedOrigins;  // origins whose own line was refused
};

// The rotations of the 250 origins (degrees; 0 where none or refused; what the sound lines gave
// also in a file refused whole).
OriginRotationFile ReadOriginRotationFile(const char* path, double* rotations, std::vector<std::string>* found);
// The 15 values of a tilted plane, taken only when every one is a number within its bound.
bool ReadPlaneFile(const char* path, double* plane, std::vector<std::string>* found);
// One "damaged" finding for each value refused in the files of C:\TEMP.
void CheckChannelFrameFiles(StartUpReport& report);
