#include "commissioning/mapping/PitchErrorFile.h"

#include <cstdio>
#include <utility>

#include "core/ReplacementFile.h"
#include "platform/kernel/files.h"
#include "ui/frame/SharedFiles.h"

std::string PitchErrorFilePath(int32_t axis) {
  char path[256];
  std::snprintf(path, sizeof path, "%s\\%ld%s", "C:\\PAR", long(axis), "AXEPERR.TXT");
  return path;
}

std::string MappingResultPath(int32_t axis, int32_t test, bool positive) {
  char path[256];
  std::snprintf(path, sizeof path, positive ? "%s\\%ldAXEPERR%ldP.TXT" : "%s\\%ldAXEPERR%ldN.TXT", "C:\\TEMP",
                long(axis), long(test));
  return path;
}

// Binary: each line ends with its line feed alone, as the loaders and the result files expect.
// Saved whole (core/ReplacementFile): a failed or broken-off save leaves the old table.
PitchFileResult WritePitchErrorFile(const std::string& path, const std::vector<PitchErrorPoint>& points) {
  ReplacementFile out(path.c_str(), true);
  out.Open();
  for (const PitchErrorPoint& p : points) out.Printf("%0.6f;%0.6f\n", p.position, p.error);
  return out.Commit(false) == 1 ? PitchFileResult::kWritten : PitchFileResult::kWriteFailed;
}

bool LoadPitchErrorFile(const std::string& path, std::vector<PitchErrorPoint>* points) {
  std::vector<std::pair<double, double>> pairs;
  if (!LoadNumberPairsFile(path.c_str(), &pairs)) return false;
  for (const auto& p : pairs) points->push_back({p.first, p.second});
  return true;
}
