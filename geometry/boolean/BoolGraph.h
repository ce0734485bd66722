// One list of links with the nodes they join: the unit every operation of the boolean engine
// works on. The preparation (crossings, side and operation flags) and the scan driver are in
// BoolGraph.cpp, the boolean extraction in BoolGraph_Boolean.cpp, the correction with its ring
// shapes and arcs in BoolGraph_Correction.cpp, the clean-ups in BoolGraph_Simplify.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"

class Bool_Engine;
class BoolGraphList;
class BoolLine;
class BoolLink;
class Node;

class BoolGraph {
 public:
  explicit BoolGraph(Bool_Engine* engine);
  ~BoolGraph();
  BoolGraph(const BoolGraph&) = delete;
  BoolGraph& operator=(const BoolGraph&) = delete;

  // ---- Small operations ----
  BoolLink* GetFirstLink();
  int GetNumberOfLinks() const { return m_links->count(); }
  DL_List<BoolLink*>* GetLinkList() { return m_links; }
  void AddLink(BoolLink* link);
  void AddLink(Node* begin, Node* end, int32_t tag);
  void SetGroup(GroupType group);
  void SetNumber(int32_t number);
  void ResetBinMark();
  void ResetFlags();
  void Set_Operation_Flags();
  void TakeOver(BoolGraph* other);
  void Reverse();
  void MakeOneDirectional();
  Node* GetMostTopLeft(DL_Iter<BoolLink*>* iter);
  bool Small(int64_t size);
  bool RemoveNullLinks();

  // ---- Preparation ----
  void Rotate(bool plus90);
  // With markMoved, the links whose node was merged into another get IsMoved.
  int Merge_NodeToNode(int64_t margin, bool markMoved = false);
  bool CalculateCrossings(int64_t margin);
  // ordered: the links already stand in begin-node order, none of them visited (as an exact
  // node merge leaves them), so the sweep needs no sort first.
  int ScanGraph(SCANTYPE kind, bool& flag, bool ordered = false);
  // With the operation that follows, the one-sweep preparation leaves out the links that bound
  // none of its result (Boolean drops them first); BOOL_NON keeps the links of every operation.
  bool Prepare(int32_t runs, BOOL_OP keepFor = BOOL_NON);

  // ---- Boolean operation and extraction ----
  void Boolean(BOOL_OP operation, BoolGraphList* result);
  // Drops the links that bound no result of the operation and clears the walk marks of the rest.
  void DeleteNonCond(BOOL_OP operation);
  void HandleNonCond(BOOL_OP operation);
  bool DeleteZeroLines(int64_t margin);
  void ExtractSimples(BOOL_OP operation, bool detectHoles, bool& foundHoles);
  void Collectgraph(Node* start, BOOL_OP operation, bool detectHoles, int32_t graphnumber,
                    bool& foundHoles);
  void CollectgraphLast(Node* start, BOOL_OP operation, int32_t graphnumber, bool& foundHoles);
  void Split(BoolGraphList* result);
  bool MakeClockWise();

  // ---- Correction, rings and arcs ----
  void Correction(BoolGraphList* result, double factor);
  void MakeRing(BoolGraphList* result, double factor);
  void CreateRingShapes(BoolGraphList* ring, double factor);
  void CreateArc(Node* centre, Node* begin, Node* end, double radius, bool clockwise,
                 double deviation, int32_t tag);
  void CreateArc(Node* centre, BoolLine* incoming, Node* end, double radius, double deviation,
                 int32_t tag);

  // ---- Simplification and smoothing ----
  bool Simplify(int64_t margin);
  bool Smoothen(int64_t margin);

  // Any change of the links forgets that they are clean for an operation (see m_cleanFor).
  void ForgetClean() { m_cleanFor = BOOL_NON; }

  // Link orders for DL_Iter::mergesort.
  static int BeginNodeOrder(BoolLink* a, BoolLink* b);
  static int TopDownOrder(BoolLink* a, BoolLink* b);
  static int TopLinkOrder(BoolLink* a, BoolLink* b);
  static int LengthOrder(BoolLink* a, BoolLink* b);
  static int GraphNumberOrder(BoolLink* a, BoolLink* b);

 private:
  void ScanProgress(int64_t& t0, uint32_t& step);
  // `touch` is applied to every link as its key is read, in the same pass.
  void SortLinks(int (*order)(BoolLink*, BoolLink*),
                 std::vector<DL_Node<BoolLink*>*>* sorted = nullptr,
                 void (*touch)(BoolLink*) = nullptr);
  void SetFlagsAndDropLinks();
  bool PrepareInOneSweep(BOOL_OP keepFor);
  bool SnapNodesToLinks(int64_t margin);
  bool SplitMovedCrossings(int64_t margin);
  int SplitCrossingsOf(const std::vector<BoolLink*>& moved);
  void CopyChain(BoolGraph* copy);
  BoolLink* StartChain(Node* start, BOOL_OP operation, bool setHole, int32_t graphnumber,
                       bool& hole, Node*& begin, const char* errorFormat);
  Node* SplitWalkNode(Node* node, BoolLink* current, BoolLink* other);
  BoolLink* NextAfterHoleLinking(Node* node, BoolLink* current, bool hole, BOOL_OP operation);
  void CheckChainClosed(Node* end, Node* begin, const char* text, const char* header);
  // The graph split into simple closed graphs, put in the list.
  void SplitSimples(BoolGraphList* result);
  void CreateRingsOf(BoolGraphList* result, double factor);
  void AddRingShape(BoolGraphList* ring, BoolGraph* shape, double factor);
  BoolLink* SimplifyStep(BoolLink* link, int64_t margin, GroupType group);
  bool SmoothenAlongChain();
  bool SmoothenByLength(int64_t margin);
  void DeleteLink(BoolLink* link);

  // The walk of one chain from its first link to its begin node: pick(node, current) gives the
  // link after current at node (none: the chain must be closed there), each link walked is
  // taken, marked, numbered and split off where it must be, then seen by step(next).
  template <class Pick, class Step>
  void WalkChain(BoolLink* first, Node* begin, int32_t graphnumber, Pick pick, Step step);

  Bool_Engine* m_engine;
  DL_List<BoolLink*>* m_links;
  // The operation whose result every link bounds, none marked or visited, as DeleteNonCond
  // leaves a graph: so the one-sweep preparation for it leaves this one. Any change forgets it.
  BOOL_OP m_cleanFor = BOOL_NON;
};
