// The graphs an engine owns: its input polygons before an operation, the result polygons after.
// Applies one graph operation to every graph and runs the boolean operation over all of them.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"

class Bool_Engine;
class BoolGraph;

class BoolGraphList : public DL_List<BoolGraph*> {
 public:
  explicit BoolGraphList(Bool_Engine* engine);
  ~BoolGraphList();

  void Boolean(BOOL_OP operation, int32_t runs);
  void Correction();
  void MakeRings();
  void Smoothen(double margin);
  void Simplify(double margin);
  void Prepare(BoolGraph* total);
  void MakeOneGraph(BoolGraph* total);
  void Renumber();
  void Merge();

 private:
  template <class Step>
  void RepeatOnEach(Step step);
  template <class Make>
  void ReplaceEach(Make make, bool clockwise);

  Bool_Engine* m_engine;
};
