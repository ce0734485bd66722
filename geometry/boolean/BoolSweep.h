// The preparation's one sweep over a graph: it splits the links where they cross, merges the
// nodes that lie within the snap distance of each other, sets the group A/B side flags, the
// winding and the operation flags of every piece, and keeps only the pieces that bound the result
// of some operation. Crossings are found between neighbours as the scan line meets them and a
// piece is judged as soon as the sweep has passed it, so the graph of every crossing is never
// built: the graph afterwards holds the kept pieces, in the order and with the node link lists
// the separate passes (crossings, node merge, winding, side flags, operation flags) would leave.
#pragma once

#include <functional>
#include <memory>

#include "geometry/boolean/DL_List.h"

class Bool_Engine;
class BoolLink;

class BoolSweep {
 public:
  BoolSweep(Bool_Engine* engine, DL_List<BoolLink*>* links);
  ~BoolSweep();
  BoolSweep(const BoolSweep&) = delete;
  BoolSweep& operator=(const BoolSweep&) = delete;

  // Whether every node lies where the sweep's exact order tests hold (grid coordinates within
  // 2^40); other graphs take the separate passes.
  static bool Fits(DL_List<BoolLink*>* links);
  // Runs the sweep; step is called once per scan position. True when links crossed or nodes
  // were merged.
  bool Run(const std::function<void()>& step);

 private:
  class Sweep;
  std::unique_ptr<Sweep> m_sweep;
};
