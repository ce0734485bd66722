// The end points of the elements a DXF import joins into chains, hashed by cells of twice the
// join tolerance: the first element in list order whose end meets a point is found among the few
// ends near it, so that chaining a layer takes time in proportion to its elements. Arcs without
// a start point (circles) have no ends to meet and are left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cad/model/CadModel.h"

namespace cad {

class DxfChainIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The ends as the elements hold them now; an element that is not taken keeps them.
  explicit DxfChainIndex(const std::vector<CadElement*>& list);

  // The first element other than `self` with an end that meets (x, y), taken ones included.
  size_t FirstMeeting(double x, double y, size_t self) const;
  // The first element not taken with an end that meets (x, y). Taken ones are dropped from the
  // cells' fronts as they are met.
  size_t FirstFree(double x, double y);

 private:
  struct Ends {
    double xi, yi, xf, yf;
  };
  struct Cell {
    std::vector<uint32_t> elements;  // in list order; an element once per end in the cell
    size_t head = 0;                 // elements before it are taken
  };

  static uint64_t Key(int64_t cx, int64_t cy);
  static int64_t CellOf(double v);
  bool Meets(size_t element, double x, double y) const;

  const std::vector<CadElement*>& m_List;
  std::vector<Ends> m_Ends;
  std::unordered_map<uint64_t, Cell> m_Cells;
};

}  // namespace cad
