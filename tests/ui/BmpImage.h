// An 8-bit BMP capture of the frame buffer (PegScreen::CaptureBmp) read back: its size and the
// palette index of each pixel, so that a test checks what the file holds, not the frame buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gui/PegTypes.h"

class BmpImage {
 public:
  // `origin` is the screen point of the capture's top left corner.
  BmpImage(std::vector<uint8_t> bytes, int originX = 0, int originY = 0)
      : m_Bytes(std::move(bytes)), m_X(originX), m_Y(originY) {
    if (m_Bytes.size() < 54 || m_Bytes[0] != 'B' || m_Bytes[1] != 'M' || U16(28) != 8) return;
    m_Offset = U32(10);
    m_Width = int(U32(18));
    m_Height = int(U32(22));
    m_Stride = (size_t(m_Width) + 3) & ~size_t(3);
    m_Valid = m_Offset + m_Stride * size_t(m_Height) <= m_Bytes.size();
  }
  bool IsValid() const { return m_Valid; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  // The palette index at a screen point inside the capture (-1 outside).
  int At(int x, int y) const {
    x -= m_X;
    y -= m_Y;
    if (!m_Valid || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return -1;
    return m_Bytes[m_Offset + size_t(m_Height - 1 - y) * m_Stride + size_t(x)];  // bottom-up rows
  }
  // Pixels of a colour inside a screen rectangle.
  int Count(const PegRect& r, int color) const {
    int n = 0;
    for (int y = r.wTop; y <= r.wBottom; ++y)
      for (int x = r.wLeft; x <= r.wRight; ++x) n += At(x, y) == color;
    return n;
  }

 private:
  uint32_t U16(size_t at) const { return uint32_t(m_Bytes[at] | (m_Bytes[at + 1] << 8)); }
  uint32_t U32(size_t at) const { return U16(at) | (U16(at + 2) << 16); }

  std::vector<uint8_t> m_Bytes;
  int m_X, m_Y;
  size_t m_Offset = 0, m_Stride = 0;
  int m_Width = 0, m_Height = 0;
  bool m_Valid = false;
};
