/*
 * Generates the demo program as text, row after row in a zigzag, until the byte count reaches its
 * limit. Put writes and counts, SurfaceZ gives each point's height, and EnsureLongProgram puts the
 * finished file in place.
 */
#include "app/long_program.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;

namespace app {
namespace {

// The surface: a top face at Z-152 with waves of 1.5 mm, over X100-300 and Y100 upwards.
constexpr double kX0 = 100.0, kX1 = 300.0, kStepX = 0.1, kStepY = 0.5, kY0 = 100.0;

double SurfaceZ(double x, double y) {
  using std::numbers::pi;
  return -152.0 + 1.5 * std::sin(x * pi / 25.0) * std::cos(y * pi / 20.0);
}

// Formatted text appended to the file, counted in `bytes`.
__attribute__((format(printf, 3, 4))) void Put(FILE* f, int64_t* bytes, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(f, format, args);
  va_end(args);
  if (n > 0) *bytes += n;
}

}  // namespace

bool WriteLongProgram(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  int64_t bytes = 0;
  Put(f, &bytes, "%%\r\n(LONG PROGRAM: FINISHING OF A WAVY SURFACE IN SHORT MOVES, RUN LINE BY LINE)\r\n");
  Put(f, &bytes, "(BALL END MILL D6 = TOOL 4; ROWS 0.5 MM APART IN Y, POINTS 0.1 MM APART IN X)\r\n");
  Put(f, &bytes, "G90 G0 Z-100\r\nM6 T4\r\nS6000\r\nM3\r\nM8\r\n");
  Put(f, &bytes, "G0 X%.3f Y%.3f\r\nG0 Z-148\r\n", kX0, kY0);
  Put(f, &bytes, "G1 Z%.3f F500\r\n", SurfaceZ(kX0, kY0));
  // Rounded, not cut off: 200 / 0.1 must give 2000 even if the division lands just below.
  const int points = static_cast<int>(std::lround((kX1 - kX0) / kStepX));
  // The size is tested only between rows, so the last row is always complete and the file ends
  // somewhat over the limit.
  for (int row = 0; bytes < kLongProgramBytes; ++row) {
    double y = kY0 + row * kStepY;
    bool forward = row % 2 == 0;
    // Steps over at the end where the last row stopped: row 1 starts at X300, Y100.5.
    if (row > 0) Put(f, &bytes, "G1 Y%.3f Z%.3f F1200\r\n", y, SurfaceZ(forward ? kX0 : kX1, y));
    for (int k = 1; k <= points; ++k) {
      double x = forward ? kX0 + k * kStepX : kX1 - k * kStepX;
      Put(f, &bytes, "G1 X%.3f Z%.3f\r\n", x, SurfaceZ(x, y));
    }
  }
  Put(f, &bytes, "G0 Z-100\r\nM9\r\nM5\r\nM30\r\n");
  bool ok = std::ferror(f) == 0;
  // fclose writes out the last buffered bytes, so it can fail too.
  return std::fclose(f) == 0 && ok;
}

void EnsureLongProgram(const std::string& root) {
  std::error_code failure;
  fs::path folder = fs::path(root) / "C" / "ISO";
  if (!fs::is_directory(folder, failure) || fs::exists(folder / "LONG.ISO", failure)) return;
  // Written under another name and then renamed, so a half-written program never appears as
  // LONG.ISO.
  fs::path temporary = folder / "LONG.ISO.tmp";
  if (WriteLongProgram(temporary.string()))
    fs::rename(temporary, folder / "LONG.ISO", failure);
  else
    fs::remove(temporary, failure);
}

}  // namespace app
