/*
 * Holds a set of graphs and applies operations to it in place, taking each graph off the head,
 * deleting it once used and appending what it yields at the tail. A boolean operation first
 * simplifies, orients and numbers the graphs, then pours them into one total graph, because
 * crossings are found within a single graph. The result polygons come back into this same list,
 * which is empty by then. Correction and rings instead work on one graph at a time.
 */
#include "geometry/boolean/BoolGraphList.h"

#include <memory>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/Bool_Engine.h"

BoolGraphList::BoolGraphList(Bool_Engine* engine) : m_engine(engine) {}

BoolGraphList::~BoolGraphList() { UnlinkAll(true); }

// Runs a clean-up on every graph until it no longer changes; drops a graph left below 3 links.
template <class Step>
void BoolGraphList::RepeatOnEach(Step step) {
  DL_Iter<BoolGraph*> it(this);
  it.tohead();
  while (!it.hitroot()) {
    BoolGraph* graph = it.item();
    // A step that changed the graph leaves the iterator where it is, so the same graph goes
    // through again. Only a changed graph is measured, so one that comes in with 2 links and does
    // not change stays.
    if (!step(graph)) {
      it++;
    } else if (graph->GetNumberOfLinks() < 3) {
      delete graph;
      it.remove();
    }
  }
}

void BoolGraphList::Simplify(double margin) {
  for (BoolGraph* graph : *this) graph->ResetBinMark();
  auto margin64 = static_cast<int64_t>(margin);
  RepeatOnEach([margin64](BoolGraph* graph) { return graph->Simplify(margin64); });
}

void BoolGraphList::Smoothen(double margin) {
  auto margin64 = static_cast<int64_t>(margin);
  RepeatOnEach([margin64](BoolGraph* graph) { return graph->Smoothen(margin64); });
}

void BoolGraphList::Renumber() {
  int32_t number = 1;
  for (BoolGraph* graph : *this) graph->SetNumber(number++);
}

void BoolGraphList::MakeOneGraph(BoolGraph* total) {
  while (!empty()) {
    BoolGraph* graph = headitem();
    total->TakeOver(graph);
    removehead();
    delete graph;
  }
}

void BoolGraphList::Prepare(BoolGraph* total) {
  if (empty()) return;
  m_engine->ReportState("Simplify");
  Simplify(static_cast<double>(m_engine->GetGrid()));
  // This reads the topmost link of one outline, so it must run while each outline is still a graph
  // of its own.
  for (BoolGraph* graph : *this) graph->MakeClockWise();
  Renumber();
  MakeOneGraph(total);
}

// Only when every run has failed does the error reach the caller: a failed operation must never
// look like an empty result.
void BoolGraphList::Boolean(BOOL_OP operation, int32_t runs) {
  m_engine->ReportState("Performing Boolean Operation");
  if (empty()) return;
  std::unique_ptr<BoolGraph> total(new BoolGraph(m_engine));
  m_engine->ReportState("Simplify");
  // The loop header does not advance the run: success jumps past the end and a failure adds one.
  // With runs = 2, a first failure tries again as run 2, and a second makes run 3 and rethrows.
  // Once the graphs are in the total, the list is empty and a retry works on the total as it then
  // stands.
  for (int32_t run = 1; run <= runs;) {
    try {
      Prepare(total.get());
      if (total->GetNumberOfLinks() > 0) {
        m_engine->ReportState("prepare");
        total->Prepare(run, operation);
        total->Boolean(operation, this);
      }
      run = runs + 1;
    } catch (const Bool_Engine_Error& error) {
      if (++run > runs) {
        m_engine->ReportInfo(error.GetErrorMessage(), "error");
        throw Bool_Engine_Error(error);
      }
    } catch (...) {
      if (++run > runs) {
        m_engine->ReportInfo("Unknown exception", "error");
        throw;
      }
    }
  }
}

// Replaces every graph by the graphs one operation makes of it, in the order of the originals.
template <class Make>
void BoolGraphList::ReplaceEach(Make make, bool clockwise) {
  // The count is fixed before the loop because results go to the tail of this same list: of 3
  // graphs exactly 3 are processed, and no result is processed again.
  int todo = count();
  for (int i = 0; i < todo; i++) {
    BoolGraph* graph = headitem();
    BoolGraphList made(m_engine);
    graph->MakeClockWise();
    make(graph, &made);
    removehead();
    delete graph;
    while (!made.empty()) {
      BoolGraph* result = made.headitem();
      made.removehead();
      if (clockwise) result->MakeClockWise();
      insend(result);
    }
  }
}

void BoolGraphList::Correction() {
  double factor = m_engine->GetInternalCorrectionFactor();
  ReplaceEach([factor](BoolGraph* g, BoolGraphList* made) { g->Correction(made, factor); }, false);
}

void BoolGraphList::MakeRings() {
  double factor = m_engine->GetInternalCorrectionFactor();
  ReplaceEach([factor](BoolGraph* g, BoolGraphList* made) { g->MakeRing(made, factor); }, true);
}

void BoolGraphList::Merge() {
  if (count() < 2) return;
  // With every graph in one group, OP_OR unites them all with each other.
  for (BoolGraph* graph : *this) graph->SetGroup(GROUP_A);
  BoolGraph total(m_engine);
  Renumber();
  MakeOneGraph(&total);
  total.Prepare(1, OP_OR);
  total.Boolean(OP_OR, this);
}
