#include "cad/panel/DxfChainIndex.h"

#include <cmath>

namespace cad {

namespace {

constexpr double kJoin = 0.01;         // both coordinates at most this far apart: the ends meet
constexpr double kCell = 2.0 * kJoin;  // meeting ends lie in the same or a neighbouring cell
constexpr double kCellLimit = 1e9;     // cells beyond are one cell (far ends of huge drawings)

bool Meet(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kJoin && std::fabs(y1 - y2) <= kJoin;
}

bool WithoutStart(const CadElement& e) {
  return e.GetType() == kArc && !e.GetIsSetXI() && !e.GetIsSetYI();
}

}  // namespace

DxfChainIndex::DxfChainIndex(const std::vector<CadElement*>& list) : m_List(list) {
  m_Ends.reserve(list.size());
  m_Cells.reserve(list.size() * 2);
  for (size_t i = 0; i < list.size(); ++i) {
    const CadElement& e = *list[i];
    m_Ends.push_back({e.GetXI(), e.GetYI(), e.GetXF(), e.GetYF()});
    if (WithoutStart(e)) continue;
    const uint64_t start = Key(CellOf(e.GetXI()), CellOf(e.GetYI()));
    const uint64_t end = Key(CellOf(e.GetXF()), CellOf(e.GetYF()));
    m_Cells[start].elements.push_back(static_cast<uint32_t>(i));
    if (end != start) m_Cells[end].elements.push_back(static_cast<uint32_t>(i));
  }
}

uint64_t DxfChainIndex::Key(int64_t cx, int64_t cy) {
  return (static_cast<uint64_t>(cx) << 32) ^ (static_cast<uint64_t>(cy) & 0xffffffffu);
}

int64_t DxfChainIndex::CellOf(double v) {
  double c = std::floor(v / kCell);
  if (!(c > -kCellLimit)) c = -kCellLimit;  // NaN too
  if (c > kCellLimit) c = kCellLimit;
  return static_cast<int64_t>(c);
}

bool DxfChainIndex::Meets(size_t element, double x, double y) const {
  const Ends& e = m_Ends[element];
  return Meet(x, y, e.xi, e.yi) || Meet(x, y, e.xf, e.yf);
}

size_t DxfChainIndex::FirstMeeting(double x, double y, size_t self) const {
  size_t first = kNone;
  const int64_t cx = CellOf(x), cy = CellOf(y);
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const auto cell = m_Cells.find(Key(cx + dx, cy + dy));
      if (cell == m_Cells.end()) continue;
      for (uint32_t i : cell->second.elements) {
        if (i >= first) break;
        if (i != self && Meets(i, x, y)) {
          first = i;
          break;
        }
      }
    }
  }
  return first;
}

size_t DxfChainIndex::FirstFree(double x, double y) {
  size_t first = kNone;
  const int64_t cx = CellOf(x), cy = CellOf(y);
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const auto found = m_Cells.find(Key(cx + dx, cy + dy));
      if (found == m_Cells.end()) continue;
      Cell& cell = found->second;
      while (cell.head < cell.elements.size() && m_List[cell.elements[cell.head]]->GetIsSkip()) ++cell.head;
      for (size_t k = cell.head; k < cell.elements.size(); ++k) {
        const uint32_t i = cell.elements[k];
        if (i >= first) break;
        if (!m_List[i]->GetIsSkip() && Meets(i, x, y)) {
          first = i;
          break;
        }
      }
    }
  }
  return first;
}

}  // namespace cad
