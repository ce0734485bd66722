#include "cad/panel/DxfChainIndex.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace cad {

namespace {

constexpr double kJoin = 0.01;         // both coordinates at most this far apart: the ends meet
constexpr double kCell = 4.0 * kJoin;  // a tolerance square touches at most two cells a side
// From here on a double's neighbours are farther apart than the tolerance: a cell per double.
constexpr double kHuge = 70368744177664.0;  // 2^46 mm

bool Meet(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kJoin && std::fabs(y1 - y2) <= kJoin;
}

bool WithoutStart(const CadElement& e) {
  return e.GetType() == kArc && !e.GetIsSetXI() && !e.GetIsSetYI();
}

bool Meets(double x, double y, double xi, double yi, double xf, double yf) {
  return Meet(x, y, xi, yi) || Meet(x, y, xf, yf);
}

// How far either way of v a meeting coordinate may lie, its rounding included; beyond twice the
// huge bound only v itself meets v.
double Reach(double v) {
  const double a = std::fabs(v);
  if (!(a < 2.0 * kHuge)) return 0.0;
  const double ulp = std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
  return kJoin + 2.0 * ulp;
}

uint64_t Mix(int64_t cx, int64_t cy) {
  uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy);
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

}  // namespace

int64_t DxfChainIndex::CellOf(double v) {
  if (std::isnan(v)) return 0;
  const double a = std::fabs(v);
  if (a < kHuge) return static_cast<int64_t>(std::floor(v / kCell));
  // Beyond: the double's rank above the bound (bit patterns of positive doubles rise with them).
  const int64_t rank =
      static_cast<int64_t>(std::bit_cast<uint64_t>(a) - std::bit_cast<uint64_t>(kHuge));
  const int64_t base = static_cast<int64_t>(std::floor(kHuge / kCell));
  return v > 0 ? base + rank : -base - 1 - rank;
}

size_t DxfChainIndex::Find(int64_t cx, int64_t cy) const {
  size_t s = Mix(cx, cy) & m_Mask;
  while (m_Slots[s].used && (m_Slots[s].cx != cx || m_Slots[s].cy != cy)) s = (s + 1) & m_Mask;
  return s;
}

DxfChainIndex::DxfChainIndex(const std::vector<CadElement*>& list) : m_Taken(list.size(), 0) {
  // Every end's cell, at most two per element; counted, then laid out cell by cell.
  struct End {
    int64_t cx, cy;
  };
  std::vector<End> ends;
  ends.reserve(2 * list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const CadElement& e = *list[i];
    m_Taken[i] = e.GetIsSkip() ? 1 : 0;
    if (WithoutStart(e)) continue;
    ends.push_back({CellOf(e.GetXI()), CellOf(e.GetYI())});
    ends.push_back({CellOf(e.GetXF()), CellOf(e.GetYF())});
  }
  size_t size = 16;  // at most two thirds used
  while (2 * size < 3 * ends.size()) size *= 2;
  m_Slots.assign(size, Slot{});
  m_Mask = size - 1;
  std::vector<uint32_t> slotOf(ends.size());
  for (size_t k = 0; k < ends.size(); ++k) {
    // An element whose two ends share a cell is there once.
    if ((k & 1) && ends[k].cx == ends[k - 1].cx && ends[k].cy == ends[k - 1].cy) {
      slotOf[k] = UINT32_MAX;
      continue;
    }
    const size_t s = Find(ends[k].cx, ends[k].cy);
    Slot& slot = m_Slots[s];
    if (!slot.used) {
      slot.used = true;
      slot.cx = ends[k].cx;
      slot.cy = ends[k].cy;
    }
    ++slot.end;  // the count, for now
    slotOf[k] = static_cast<uint32_t>(s);
  }
  uint32_t at = 0;
  for (Slot& slot : m_Slots) {
    if (!slot.used) continue;
    const uint32_t count = slot.end;
    slot.begin = slot.head = slot.end = at;
    at += count;
  }
  m_Entries.resize(at);
  size_t k = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const CadElement& e = *list[i];
    if (WithoutStart(e)) continue;
    const Entry entry{e.GetXI(), e.GetYI(), e.GetXF(), e.GetYF(), static_cast<uint32_t>(i)};
    for (int end = 0; end < 2; ++end, ++k)
      if (slotOf[k] != UINT32_MAX) m_Entries[m_Slots[slotOf[k]].end++] = entry;
  }
  for (Slot& slot : m_Slots) slot.head = slot.begin;
}

// Every cell that a point meeting (x, y) may lie in, as the slot found (used ones only).
template <class Visit>
void DxfChainIndex::ForCells(double x, double y, Visit visit) const {
  const double rx = Reach(x), ry = Reach(y);
  const int64_t x0 = CellOf(x - rx), x1 = CellOf(x + rx);
  const int64_t y0 = CellOf(y - ry), y1 = CellOf(y + ry);
  for (int64_t cx = x0; cx <= x1; ++cx)
    for (int64_t cy = y0; cy <= y1; ++cy) {
      const size_t s = Find(cx, cy);
      if (m_Slots[s].used) visit(s);
    }
}

size_t DxfChainIndex::FirstMeeting(double x, double y, size_t self) const {
  size_t first = kNone;
  ForCells(x, y, [&](size_t s) {
    const Slot& slot = m_Slots[s];
    for (uint32_t k = slot.begin; k < slot.end; ++k) {
      const Entry& e = m_Entries[k];
      if (e.element >= first) break;
      if (e.element != self && Meets(x, y, e.xi, e.yi, e.xf, e.yf)) {
        first = e.element;
        break;
      }
    }
  });
  return first;
}

size_t DxfChainIndex::FirstFree(double x, double y) {
  size_t first = kNone;
  ForCells(x, y, [&](size_t s) {
    Slot& slot = m_Slots[s];
    while (slot.head < slot.end && m_Taken[m_Entries[slot.head].element]) ++slot.head;
    for (uint32_t k = slot.head; k < slot.end; ++k) {
      const Entry& e = m_Entries[k];
      if (e.element >= first) break;
      if (!m_Taken[e.element] && Meets(x, y, e.xi, e.yi, e.xf, e.yf)) {
        first = e.element;
        break;
      }
    }
  });
  return first;
}

}  // namespace cad
