// The end points of the elements a DXF import joins into chains, hashed by cells twice as wide
// as the join tolerance reaches either way: the first element in list order whose end meets a
// point is found among the few ends near it, so that chaining a layer takes time in proportion
// to its elements, at any distance from the origin. Cells are keyed by two 64-bit integers; a
// point looks into every cell its tolerance square touches. Arcs without a start point
// (circles) have no ends to meet and are left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/model/CadModel.h"

namespace cad {

class DxfChainIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The ends as the elements hold them now (an element that is not taken keeps them), and the
  // elements already taken.
  explicit DxfChainIndex(const std::vector<CadElement*>& list);

  // The first element other than `self` with an end that meets (x, y), taken ones included.
  size_t FirstMeeting(double x, double y, size_t self) const;
  // The first element not taken with an end that meets (x, y). Taken ones are dropped from the
  // cells' fronts as they are met.
  size_t FirstFree(double x, double y);
  // Element i went into a chain.
  void Take(size_t i) { m_Taken[i] = 1; }

  // The cell of a coordinate: cells of equal width up to far beyond any drawing, then one per
  // double, in the same order as the coordinates.
  static int64_t CellOf(double v);

 private:
  struct Entry {
    double xi, yi, xf, yf;
    uint32_t element;
  };
  struct Slot {
    int64_t cx = 0, cy = 0;
    uint32_t begin = 0, end = 0, head = 0;  // entries [begin, end); before head all taken
    bool used = false;
  };

  size_t Find(int64_t cx, int64_t cy) const;  // the slot of the cell, or an unused one
  template <class Visit>
  void ForCells(double x, double y, Visit visit) const;

  std::vector<Slot> m_Slots;  // open addressing, a power of two long
  size_t m_Mask = 0;
  std::vector<Entry> m_Entries;  // by cell, in list order within a cell
  std::vector<uint8_t> m_Taken;
};

}  // namespace cad
