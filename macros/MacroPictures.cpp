// Picture files of the macro screens (C:\SYS\IMGBIN, C:\PLC\IMGBIN).
#include "macros/MacroPictures.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/PegTypes.h"
#include "platform/kernel/files.h"

namespace {

// Field sizes of a picture file, in file order.
constexpr size_t kHeader = 8;
constexpr size_t kPalette = 768;
constexpr size_t kSkipBeforeFlags = 28;
constexpr size_t kSkipAfterSize = 10;

// The built-in substitutes: a 430 x 300 help drawing and a 32 x 32 icon, a frame with a cross.
struct Substitute {
  Substitute(int width, int height) : pixels(size_t(width) * size_t(height), PegColorWhite) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        bool cross = x * (height - 1) == y * (width - 1) || x * (height - 1) == (height - 1 - y) * (width - 1);
        if (frame || cross) pixels[size_t(y) * size_t(width) + size_t(x)] = PegColorDarkGray;
      }
    }
    bitmap.uFlags = BMF_RAW;
    bitmap.uBitsPix = 8;
    bitmap.wWidth = uint16_t(width);
    bitmap.wHeight = uint16_t(height);
    bitmap.dTransColor = 0;
    bitmap.pStart = pixels.data();
  }
  std::vector<UCHAR> pixels;
  PegBitmap bitmap;
};

const Substitute& Drawing() {
  static const Substitute picture(430, 300);
  return picture;
}

const Substitute& Icon() {
  static const Substitute picture(32, 32);
  return picture;
}

bool IsSubstitutePixels(const UCHAR* pixels) {
  return pixels == Drawing().bitmap.pStart || pixels == Icon().bitmap.pStart;
}

// A missing or damaged file: the substitute of the kind (a copy of its record), null for kind 2.
PegBitmap* SubstituteOf(int32_t kind) {
  if (kind == 2) return nullptr;
  return new PegBitmap((kind == 0 ? Drawing() : Icon()).bitmap);
}

// Run-length records (Bitmap.h) decoded into `out` (width x height bytes); false when the
// records run past the data or leave pixels unset.
bool DecodeRle(const UCHAR* data, size_t size, UCHAR* out, size_t pixels) {
  size_t at = 0, done = 0;
  while (done < pixels) {
    if (at >= size) return false;
    UCHAR c = data[at++];
    size_t n = size_t(c & 0x7F) + 1;
    if (n > pixels - done) return false;
    if (c & 0x80) {
      if (at >= size) return false;
      std::memset(out + done, data[at++], n);
    } else {
      if (size - at < n) return false;
      std::memcpy(out + done, data + at, n);
      at += n;
    }
    done += n;
  }
  return true;
}

}  // namespace

// The file's sizes are checked against what it holds: a file shorter than its fields, or with
// fewer pixel bytes than width x height, is damaged; nothing is allocated from a size that was
// not checked, and every pixel of a picture returned is read from the file. Null when damaged.
PegBitmap* MacroPictures::Decode(const UCHAR* data, size_t size) {
  size_t at = kHeader;
  if (size < at) return nullptr;
  if (data[5] != 0) at += kPalette;
  at += kSkipBeforeFlags;
  if (size < at + 6 + kSkipAfterSize) return nullptr;
  auto bitmap = std::make_unique<PegBitmap>();
  bitmap->uFlags = data[at];
  bitmap->uBitsPix = data[at + 1];
  bitmap->wWidth = uint16_t(data[at + 2] << 8 | data[at + 3]);
  bitmap->wHeight = uint16_t(data[at + 4] << 8 | data[at + 5]);
  bitmap->dTransColor = 0;
  at += 6 + kSkipAfterSize;
  size_t pixels = size_t(bitmap->wWidth) * size_t(bitmap->wHeight);
  // A run-length file (the run-length flag without the raw one) is handed out decoded.
  if ((bitmap->uFlags & BMF_RLE) && !(bitmap->uFlags & BMF_RAW)) {
    auto raw = std::make_unique<UCHAR[]>(pixels ? pixels : 1);
    if (!DecodeRle(data + at, size - at, raw.get(), pixels)) return nullptr;
    bitmap->uFlags = UCHAR((bitmap->uFlags & ~BMF_RLE) | BMF_RAW);
    bitmap->pStart = pixels ? raw.release() : nullptr;
    return bitmap.release();
  }
  if (size - at < pixels) return nullptr;
  bitmap->pStart = pixels ? new UCHAR[pixels] : nullptr;
  if (pixels) std::memcpy(bitmap->pStart, data + at, pixels);
  return bitmap.release();
}

PegBitmap* MacroPictures::LoadImageBin(const char* name, int32_t defaultKind, int32_t gNumber) {
  const char* folder;
  if (gNumber == -1 || (gNumber >= 500 && gNumber <= 1099))
    folder = "C:\\PLC\\IMGBIN";
  else if (gNumber >= 0 && gNumber <= 499)
    folder = "C:\\SYS\\IMGBIN";
  else
    return nullptr;
  char path[300];
  std::snprintf(path, sizeof path, "%s\\%s.bin", folder, name ? name : "");
  FILE* in = krn::fopen(path, "rb");
  if (!in) return SubstituteOf(defaultKind);
  std::vector<UCHAR> data;
  UCHAR chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) data.insert(data.end(), chunk, chunk + n);
  std::fclose(in);
  PegBitmap* bitmap = Decode(data.data(), data.size());
  return bitmap ? bitmap : SubstituteOf(defaultKind);
}

bool MacroPictures::IsPicture(const std::string& bytes) {
  PegBitmap* bitmap = Decode(reinterpret_cast<const UCHAR*>(bytes.data()), bytes.size());
  FreeImageBin(bitmap);
  return bitmap != nullptr;
}

void MacroPictures::FreeImageBin(PegBitmap* bitmap) {
  if (!bitmap) return;
  if (!IsSubstitutePixels(bitmap->pStart)) delete[] bitmap->pStart;
  delete bitmap;
}
