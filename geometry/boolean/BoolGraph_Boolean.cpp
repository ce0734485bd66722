// The boolean operation on a prepared graph: keep the links that bound the result, walk them
// into closed chains, link every hole to the outline around it, and split the chains into graphs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

namespace {

// One pass over the links in list order, fetching ahead (their nodes too when `nodes`): each link
// for which `take` answers true leaves the list, the callback's to keep or delete.
template <class Take>
void TakeLinksIf(DL_List<BoolLink*>* links, bool nodes, Take take) {
  DL_Iter<BoolLink*> it(links);
  it.tohead();
  BoolLinkFetch ahead(it.node(), nodes);
  while (!it.hitroot()) {
    ahead.Step();
    if (take(it.item()))
      it.remove();
    else
      it++;
  }
}

// Each link for which `drop` answers true is deleted and leaves the list.
template <class Drop>
void DropLinksIf(DL_List<BoolLink*>* links, bool nodes, Drop drop) {
  TakeLinksIf(links, nodes, [&drop](BoolLink* link) {
    if (!drop(link)) return false;
    delete link;
    return true;
  });
}

}  // namespace

void BoolGraph::Boolean(BOOL_OP operation, BoolGraphList* result) {
  m_engine->ReportState("Performing Operation");
  m_engine->ReportState("Extract simples first ");
  DeleteNonCond(operation);
  bool foundHoles = false;
  ExtractSimples(operation, true, foundHoles);
  m_engine->ReportState("Linking Holes");
  if (m_links->empty()) return;
  if (foundHoles && m_engine->GetHoleLinking()) {
    // A merge of nodes on one place moves no link out of the begin-node order it sorts, and
    // leaves every link unvisited: the hole linking sweep starts from that order.
    Merge_NodeToNode(0);
    bool made = false;
    ScanGraph(LINKHOLES, made, true);
    BoolArena::GiveBackHeap(static_cast<size_t>(m_links->count()));
    if (made) DeleteZeroLines(1);
    // The merge above joined the nodes that the first walks split, so the chains are walked
    // again even when no hole could be linked (a hole touching its outline at its top node).
    m_engine->ReportState("extract simples last");
    DeleteNonCond(operation);
    ExtractSimples(operation, false, foundHoles);
  }
  Split(result);
}

// The walk marks of the links kept are cleared in the same pass.
void BoolGraph::DeleteNonCond(BOOL_OP operation) {
  bool clean = operation != BOOL_NON && operation == m_cleanFor;
  ForgetClean();
  if (clean) return;
  DropLinksIf(m_links, false, [operation](BoolLink* link) {
    link->ResetMarkAndVisited();
    return !link->IsMarked(operation);
  });
}

void BoolGraph::HandleNonCond(BOOL_OP operation) {
  for (BoolLink* link : *m_links) {
    if (link->IsMarked(operation)) continue;
    link->SetBeenHere();
    link->SetGraphNum(-1);
  }
}

bool BoolGraph::DeleteZeroLines(int64_t margin) {
  ForgetClean();
  bool deleted = false;
  DropLinksIf(m_links, true, [margin, &deleted](BoolLink* link) {
    if (!link->IsZero(margin)) return false;
    link->MergeNodes(link->GetBeginNode());
    deleted = true;
    return true;
  });
  return deleted;
}

// Chains are numbered from the highest outline downward.
void BoolGraph::ExtractSimples(BOOL_OP operation, bool detectHoles, bool& foundHoles) {
  if (m_links->empty()) return;
  SortLinks(TopLinkOrder);
  DL_Iter<BoolLink*> it(m_links);
  it.tohead();
  int32_t number = 1;
  for (Node* start = GetMostTopLeft(&it); start != nullptr; start = GetMostTopLeft(&it)) {
    if (detectHoles)
      Collectgraph(start, operation, true, number, foundHoles);
    else
      CollectgraphLast(start, operation, number, foundHoles);
    number++;
  }
}

namespace {

// Whether the result lies above the link: then the chain that starts at it is a hole. After hole
// linking this is read from the operation flags, not from the Hole flag of the first extraction:
// a hole that touched its outline at a vertex was walked as part of the outline then, and may
// now be walked alone.
bool ResultAbove(const BoolLink* link, BOOL_OP operation) {
  // A hole link carries the flags of the link it was cut from, which tell nothing about its own
  // sides: it keeps the Hole flag of that link.
  if (link->IsHoleLink()) return link->GetHole();
  bool runsRight = link->GetBeginNode()->GetX() < link->GetEndNode()->GetX();
  return runsRight ? link->IsMarkedLeft(operation) : link->IsMarkedRight(operation);
}

}  // namespace

// First link of a chain at its top node: the flattest one, directed so that an outline runs to
// larger X there and a hole to smaller X.
BoolLink* BoolGraph::StartChain(Node* top, BOOL_OP operation, bool setHole, int32_t graphnumber,
                                bool& hole, Node*& begin, const char* errorFormat) {
  BoolLink* link = top->GetNotFlat();
  if (link == nullptr) {
    char text[200];
    std::snprintf(text, sizeof(text), errorFormat, static_cast<double>(top->GetX()),
                  static_cast<double>(top->GetY()));
    throw Bool_Engine_Error(text, "Error", 9, 0);
  }
  link->SetBeenHere();
  hole = setHole ? link->IsHole(operation) : ResultAbove(link, operation);
  link->Redirect(top);
  Node* far = link->GetEndNode();
  begin = top;
  if (hole ? far->GetX() > top->GetX() : far->GetX() < top->GetX()) begin = far;
  link->Redirect(begin);
  if (hole) link->SetTopHole(true);
  if (setHole) link->SetHole(hole);
  link->SetGraphNum(graphnumber);
  return link;
}

// A node where more than two result links meet is split: the walk takes its two links to a
// node of their own, so every chain has nodes of exactly two links.
Node* BoolGraph::SplitWalkNode(Node* node, BoolLink* current, BoolLink* other) {
  if (node->GetNumberOfLinks() <= 2) return node;
  auto* split = new Node(node);
  current->Replace(node, split);
  other->Replace(node, split);
  return split;
}

void BoolGraph::CheckChainClosed(Node* end, Node* begin, const char* text, const char* header) {
  if (!end->Equal(*begin, 1)) throw Bool_Engine_Error(text, header, 9, 0);
}

template <class Pick, class Step>
void BoolGraph::WalkChain(BoolLink* first, Node* begin, int32_t graphnumber, Pick pick,
                          Step step) {
  BoolLink* current = first;
  for (;;) {
    Node* node = current->GetEndNode();
    BoolLink* next = pick(node, current);
    if (next == nullptr) {
      CheckChainClosed(node, begin, "no next (endpoint != beginpoint)", "graph");
      if (node == first->GetBeginNode()) SplitWalkNode(node, current, first);
      break;
    }
    next->Redirect(node);
    next->SetBeenHere();
    SplitWalkNode(node, current, next);
    next->SetGraphNum(graphnumber);
    step(next);
    current = next;
  }
  CheckChainClosed(current->GetEndNode(), begin, "in collect graph endpoint != beginpoint",
                   "Error");
}

void BoolGraph::Collectgraph(Node* start, BOOL_OP operation, bool detectHoles,
                             int32_t graphnumber, bool& foundHoles) {
  bool hole = false;
  Node* begin = nullptr;
  BoolLink* first =
      StartChain(start, operation, true, graphnumber, hole, begin,
                 "no NON flat link Collectgraph for operation at %15.3lf , %15.3lf");
  if (hole) foundHoles = true;
  LinkStatus side = hole ? LINK_RIGHT : LINK_LEFT;
  WalkChain(
      first, begin, graphnumber,
      [&](Node* node, BoolLink* current) {
        return node->GetMost(current, side, operation, m_engine);
      },
      [&](BoolLink* next) { next->SetHole(hole); });
}

// After hole linking the walk that meets a hole link follows it into the hole, around the hole
// and back over the second hole link, so an outline and its holes become one chain.
BoolLink* BoolGraph::NextAfterHoleLinking(Node* node, BoolLink* current, bool hole,
                                          BOOL_OP operation) {
  // At a node of two links each search below takes the other one whenever it may go on at all
  // (the link the walk came by has been walked): one look does.
  if (node->GetNumberOfLinks() == 2) return node->GetMost(current, LINK_LEFT, operation, m_engine);
  BoolLink* next = nullptr;
  if (hole && current->IsHoleLink()) {
    if ((next = node->GetMostHole(current, LINK_RIGHT, operation, m_engine)) != nullptr) return next;
    if ((next = node->GetHoleLink(current, true, operation)) != nullptr) return next;
    return node->GetMost(current, LINK_RIGHT, operation, m_engine);
  }
  if ((next = node->GetHoleLink(current, true, operation)) != nullptr) return next;
  if ((next = node->GetMostHole(current, LINK_RIGHT, operation, m_engine)) != nullptr) return next;
  return node->GetMost(current, hole ? LINK_RIGHT : LINK_LEFT, operation, m_engine);
}

void BoolGraph::CollectgraphLast(Node* start, BOOL_OP operation, int32_t graphnumber,
                                 bool& foundHoles) {
  bool hole = false;
  Node* begin = nullptr;
  BoolLink* first = StartChain(start, operation, false, graphnumber, hole, begin,
                               "no NON flat link Collectgraph at %15.3lf , %15.3lf");
  if (hole) foundHoles = true;
  WalkChain(
      first, begin, graphnumber,
      [&](Node* node, BoolLink* current) {
        return NextAfterHoleLinking(node, current, hole, operation);
      },
      [&](BoolLink* next) { hole = next->GetHole() || next->IsHoleLink(); });
}

// Each chain becomes a graph of its own, in the order of the chain numbers, its links in list
// order; a link of no chain (number below 1) is dropped first. The links move from the list to
// their graphs one by one, so no array of them is made beside the graph at its largest.
void BoolGraph::Split(BoolGraphList* result) {
  int32_t highest = 0;
  size_t count = 0;
  DropLinksIf(m_links, false, [&highest, &count](BoolLink* link) {
    if (link->GetGraphNum() < 1) return true;
    highest = std::max(highest, link->GetGraphNum());
    count++;
    return false;
  });
  // The graphs by chain number: numbered in turn they are found by place, numbers far beyond the
  // link count by search.
  const bool dense = static_cast<size_t>(highest) <= 4 * count + 16;
  std::vector<BoolGraph*> byPlace(dense ? static_cast<size_t>(highest) + 1 : 0, nullptr);
  std::map<int32_t, BoolGraph*> bySearch;
  TakeLinksIf(m_links, false, [&](BoolLink* link) {
    BoolGraph*& target = dense ? byPlace[static_cast<size_t>(link->GetGraphNum())]
                               : bySearch[link->GetGraphNum()];
    if (target == nullptr) target = new BoolGraph(m_engine);
    target->AddLink(link);
    return true;
  });
  for (BoolGraph* target : byPlace)
    if (target != nullptr) result->insend(target);
  for (const auto& [number, target] : bySearch) result->insend(target);
}

bool BoolGraph::MakeClockWise() {
  if (m_links->empty()) return false;
  ResetBinMark();
  SortLinks(TopLinkOrder);
  Node* top = nullptr;
  {
    DL_Iter<BoolLink*> it(m_links);
    it.tohead();
    top = GetMostTopLeft(&it);
  }
  BoolLink* link = top->GetNotFlat();
  if (link == nullptr) {
    char text[200];
    std::snprintf(text, sizeof(text), "no NON flat link MakeClockWise at %15.3lf , %15.3lf",
                  static_cast<double>(top->GetX()), static_cast<double>(top->GetY()));
    throw Bool_Engine_Error(text, "Error", 9, 0);
  }
  Node* begin = link->GetBeginNode();
  Node* end = link->GetEndNode();
  bool leftward = (top == begin && end->GetX() < top->GetX()) ||
                  (top == end && begin->GetX() > top->GetX());
  if (!leftward) return false;
  Reverse();
  return true;
}
