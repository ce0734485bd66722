// The pitch-error table of one axis and its files: C:\PAR\<axis>AXEPERR.TXT, which the motion
// system's loader takes off the axis's position, and the screw mapping's result files
// C:\TEMP\<axis>AXEPERR<test>P.TXT / N.TXT. Both hold one point per line, "%0.6f;%0.6f" of
// position and error with a line feed, in list order, nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Position in programmed coordinates; error = actual position - nominal position there.
struct PitchErrorPoint {
  double position = 0.0;
  double error = 0.0;
};

// What the automatic mapping hands its trace viewer: the last run's shape.
struct MappingRunInfo {
  int32_t testCount = 0;  // 0 after a stopped run
  int32_t bidirectional = 0;
  int32_t completed = 0;  // 1 when the last run ended normally
  int32_t firstPositive = 1;
  int32_t axis = 0;
  double totalLength = 0.0;
};

enum class PitchFileResult { kWritten, kWriteFailed };

// "C:\PAR\<axis>AXEPERR.TXT"; "C:\TEMP\<axis>AXEPERR<test>P.TXT" (positive pass) or N.TXT.
std::string PitchErrorFilePath(int32_t axis);
std::string MappingResultPath(int32_t axis, int32_t test, bool positive);

// Replaces the file with the points, whole or not at all.
PitchFileResult WritePitchErrorFile(const std::string& path, const std::vector<PitchErrorPoint>& points);
// Appends the file's points ("a;b" lines until a line without ';'); false when it cannot be opened.
bool LoadPitchErrorFile(const std::string& path, std::vector<PitchErrorPoint>* points);
