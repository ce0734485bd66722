// A screen's capture against a reference image kept in tests/ui/reference/: a binary PPM in the
// palette's colours, compared pixel for pixel. With CNC_WRITE_REFERENCES=1 in the environment
// the capture is written as the new reference instead (look at it before committing it). A
// capture that differs is also written beside the test program as <name>.actual.ppm.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "tests/TestPaths.h"

namespace reference {

inline std::string PathOf(const std::string& name) {
  return std::string(CNC_TEST_DATA_DIR) + "/../tests/ui/reference/" + name + ".ppm";
}

// The frame buffer's pixels inside r as a PPM file's bytes.
inline std::string Capture(const PegRect& r) {
  const int w = r.wRight - r.wLeft + 1, h = r.wBottom - r.wTop + 1;
  std::string out = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  gui::Screen()->BeginDraw(nullptr);
  for (int y = r.wTop; y <= r.wBottom; ++y)
    for (int x = r.wLeft; x <= r.wRight; ++x) {
      const PaletteEntry& e = GuiPalette::Entry(gui::Screen()->GetPixel(x, y));
      out += char(e.r), out += char(e.g), out += char(e.b);
    }
  gui::Screen()->EndDraw();
  return out;
}

inline bool ReadFile(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  out.clear();
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return true;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline bool Writing() {
  const char* v = std::getenv("CNC_WRITE_REFERENCES");
  return v != nullptr && v[0] == '1';
}

// EXPECT_TRUE(reference::Matches("name", rect)).
inline ::testing::AssertionResult Matches(const std::string& name, const PegRect& r) {
  const std::string actual = Capture(r);
  const std::string path = PathOf(name);
  if (Writing()) {
    if (!WriteFile(path, actual)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  std::string expected;
  if (!ReadFile(path, expected))
    return ::testing::AssertionFailure() << "no reference " << path << " (CNC_WRITE_REFERENCES=1 writes it)";
  if (expected == actual) return ::testing::AssertionSuccess();
  WriteFile(name + ".actual.ppm", actual);
  const size_t header = actual.find("255\n") + 4;
  size_t differing = 0, first = std::string::npos;
  for (size_t i = header; i + 2 < actual.size() && i + 2 < expected.size(); i += 3)
    if (actual.compare(i, 3, expected, i, 3) != 0) {
      ++differing;
      if (first == std::string::npos) first = (i - header) / 3;
    }
  const int w = r.wRight - r.wLeft + 1;
  auto failure = ::testing::AssertionFailure() << name << ": capture differs from " << path;
  if (expected.size() != actual.size()) return failure << " (other size)";
  return failure << " in " << differing << " pixels, first at (" << first % size_t(w) << ", "
                 << first / size_t(w) << ") of the rectangle; written " << name << ".actual.ppm";
}

}  // namespace reference
