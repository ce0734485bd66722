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

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"

class Bool_Engine;
class BoolLink;

class BoolSweep {
 public:
  // With an operation, the graph afterwards holds only the pieces that bound its result (the
  // others the operation would drop first); BOOL_NON keeps the pieces of every operation.
  BoolSweep(Bool_Engine* engine, DL_List<BoolLink*>* links, BOOL_OP keepFor = BOOL_NON);
  ~BoolSweep();
  BoolSweep(const BoolSweep&) = delete;
  BoolSweep& operator=(const BoolSweep&) = delete;

  // Whether every node lies where the sweep's exact order tests hold (grid coordinates within
  // 2^40); other graphs take the separate passes.
  static bool Fits(DL_List<BoolLink*>* links);
  // The node-on-link pass: a node within the snap distance of a link, above or below it at its
  // X, becomes a node of that link, which is cut there, as the scan driver's node-on-link sweep
  // leaves the graph (found through a grid of cells, without keeping a beam in order). Returns
  // the number of links cut; step is called once per scan position.
  static int SnapNodes(Bool_Engine* engine, DL_List<BoolLink*>* links,
                       const std::function<void()>& step);
  // Runs the sweep; step is called once per scan position. True when links crossed or nodes
  // were merged.
  bool Run(const std::function<void()>& step);

 private:
  class Sweep;
  std::unique_ptr<Sweep> m_sweep;
};
