#include "platform/gui/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

// Length of the run of equal bytes starting at i, at most 128.
int RunLength(const UCHAR* row, int i, int width) {
  int n = 1;
  while (i + n < width && n < 128 && row[i + n] == row[i]) ++n;
  return n;
}

void EncodeRow(const UCHAR* row, int width, std::vector<UCHAR>& out) {
  int i = 0;
  while (i < width) {
    int run = RunLength(row, i, width);
    if (run >= 3) {
      out.push_back(UCHAR(0x80 | (run - 1)));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    int start = i;
    while (i < width && i - start < 128 && RunLength(row, i, width) < 3) ++i;
    out.push_back(UCHAR(i - start - 1));
    out.insert(out.end(), row + start, row + i);
  }
}

}  // namespace

std::vector<UCHAR> RleEncode(const UCHAR* pixels, int width, int height) {
  std::vector<UCHAR> out;
  for (int y = 0; y < height; ++y) EncodeRow(pixels + size_t(y) * width, width, out);
  return out;
}

// Decoding trusts the record structure but never writes past the row. A record that runs past
// a row's end (none of ours does) goes on in the next row.
void RleRowReader::Next(UCHAR* row) {
  for (size_t done = 0; done < m_width;) {
    if (m_left == 0) {
      const UCHAR c = *m_p++;
      m_left = size_t(c & 0x7F) + 1;
      m_run = c & 0x80;
      if (m_run) m_value = *m_p++;
    }
    const size_t n = std::min(m_left, m_width - done);
    if (m_run) {
      std::memset(row + done, m_value, n);
    } else {
      std::memcpy(row + done, m_p, n);
      m_p += n;
    }
    m_left -= n;
    done += n;
  }
}

void DecodeBitmap(const PegBitmap& bitmap, UCHAR* out) {
  const size_t total = size_t(bitmap.wWidth) * bitmap.wHeight;
  if (!bitmap.pStart) {
    std::memset(out, 0, total);
    return;
  }
  if (!(bitmap.uFlags & BMF_RLE)) {
    std::memcpy(out, bitmap.pStart, total);
    return;
  }
  RleRowReader rows(bitmap);
  for (size_t y = 0; y < bitmap.wHeight; ++y) rows.Next(out + y * bitmap.wWidth);
}

std::vector<UCHAR> BitmapPixels(const PegBitmap& bitmap) {
  std::vector<UCHAR> out(size_t(bitmap.wWidth) * bitmap.wHeight);
  DecodeBitmap(bitmap, out.data());
  return out;
}

PegBitmap MakeBitmap(int width, int height, UCHAR* data, UCHAR flags) {
  PegBitmap b;
  b.uFlags = flags;
  b.uBitsPix = 8;
  b.wWidth = uint16_t(width);
  b.wHeight = uint16_t(height);
  b.pStart = data;
  return b;
}

}  // namespace gui
