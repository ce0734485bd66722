// Bitmap records and their run-length format.
//
// A raw bitmap (BMF_RAW) holds width x height palette indexes, row after row. A run-length bitmap
// (BMF_RLE) holds each row as records: a count byte c, then either (c & 0x80) a run of
// (c & 0x7F) + 1 copies of the one byte that follows, or a literal of c + 1 bytes that follow.
// A record never crosses the end of a row.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/PegTypes.h"

namespace gui {

// The run-length records of raw pixels (width x height bytes).
std::vector<UCHAR> RleEncode(const UCHAR* pixels, int width, int height);
// The raw pixels of a bitmap of either kind (missing data reads as index 0).
std::vector<UCHAR> BitmapPixels(const PegBitmap& bitmap);
// The same into `out`, which holds width x height bytes.
void DecodeBitmap(const PegBitmap& bitmap, UCHAR* out);
// Decodes a run-length bitmap row after row, as DecodeBitmap does the whole: a drawing needs only
// one row's buffer, not the whole picture's.
class RleRowReader {
 public:
  explicit RleRowReader(const PegBitmap& bitmap) : m_p(bitmap.pStart), m_width(bitmap.wWidth) {}
  // The next row's width bytes into `row`.
  void Next(UCHAR* row);

 private:
  const UCHAR* m_p;
  size_t m_width;
  size_t m_left = 0;  // bytes of the current record not yet given out
  bool m_run = false;
  UCHAR m_value = 0;
};

// A bitmap record over data that the caller keeps alive.
PegBitmap MakeBitmap(int width, int height, UCHAR* data, UCHAR flags = BMF_RAW);

}  // namespace gui
