// The boolean operation on a prepared graph: keep the links that bound the result, walk them
// into closed chains, link every hole to the outline around it, and split the chains into graphs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

void BoolGraph::Boolean(BOOL_OP operation, BoolGraphList* result, bool readBack) {
  m_engine->ReportState("Performing Operation");
  m_engine->ReportState("Extract simples first ");
  DeleteNonCond(operation);
  bool foundHoles = false;
  ExtractSimples(operation, true, foundHoles);
  m_engine->ReportState("Linking Holes");
  if (m_links->empty()) return;
  if (foundHoles && m_engine->GetHoleLinking()) {
    // The first walks are walked again below: their arrays go before the hole linking's index
    // is made, so the two are never held at once.
    ReleaseWalks();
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
  Split(result, readBack);
}

// The walk marks of the links kept are cleared in the same pass.
void BoolGraph::DeleteNonCond(BOOL_OP operation) {
  bool clean = operation != BOOL_NON && operation == m_cleanFor;
  ForgetReadPoints();
  if (clean) return;
  DL_Iter<BoolLink*> it(m_links);
  it.tohead();
  BoolLinkFetch ahead(it.node(), false);
  while (!it.hitroot()) {
    ahead.Step();
    BoolLink* link = it.item();
    link->ResetMarkAndVisited();
    if (!link->IsMarked(operation)) {
      delete link;
      it.remove();
    } else {
      it++;
    }
  }
}

void BoolGraph::HandleNonCond(BOOL_OP operation) {
  for (BoolLink* link : *m_links) {
    if (link->IsMarked(operation)) continue;
    link->SetBeenHere();
    link->SetGraphNum(-1);
  }
}

bool BoolGraph::DeleteZeroLines(int64_t margin) {
  ForgetReadPoints();
  bool deleted = false;
  DL_Iter<BoolLink*> it(m_links);
  it.tohead();
  BoolLinkFetch ahead(it.node(), true);
  while (!it.hitroot()) {
    ahead.Step();
    BoolLink* link = it.item();
    if (link->IsZero(margin)) {
      link->MergeNodes(link->GetBeginNode());
      delete link;
      it.remove();
      deleted = true;
    } else {
      it++;
    }
  }
  return deleted;
}

// Chains are numbered from the highest outline downward.
void BoolGraph::ExtractSimples(BOOL_OP operation, bool detectHoles, bool& foundHoles) {
  ReleaseWalks();
  if (m_links->empty()) return;
  // Every link is walked once: the walks' arrays take their size at once, without the spare
  // room of growing, and after the sort, in the room its keys leave.
  const size_t links = static_cast<size_t>(m_links->count());
  SortLinks(TopLinkOrder);
  m_walk.reserve(links);
  m_walkPoints.reserve(links);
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
  ChainRead walk = StartWalk(first);
  BoolLink* current = first;
  for (;;) {
    Node* node = current->GetEndNode();
    BoolLink* next = pick(node, current);
    if (next == nullptr) {
      CheckChainClosed(node, begin, "no next (endpoint != beginpoint)", "graph");
      if (node == first->GetBeginNode()) SplitWalkNode(node, current, first);
      break;
    }
    m_walk.push_back(next);
    next->Redirect(node);
    next->SetBeenHere();
    Walked(walk, current, next, SplitWalkNode(node, current, next));
    next->SetGraphNum(graphnumber);
    step(next);
    current = next;
  }
  CheckChainClosed(current->GetEndNode(), begin, "in collect graph endpoint != beginpoint",
                   "Error");
  ChainWalked(walk, current, first);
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
      [&](Node* node, BoolLink* current) { return node->GetMost(current, side, operation); },
      [&](BoolLink* next) { next->SetHole(hole); });
}

// After hole linking the walk that meets a hole link follows it into the hole, around the hole
// and back over the second hole link, so an outline and its holes become one chain.
BoolLink* BoolGraph::NextAfterHoleLinking(Node* node, BoolLink* current, bool hole,
                                          BOOL_OP operation) {
  // At a node of two links each search below takes the other one whenever it may go on at all
  // (the link the walk came by has been walked): one look does.
  if (node->GetNumberOfLinks() == 2) return node->GetMost(current, LINK_LEFT, operation);
  BoolLink* next = nullptr;
  if (hole && current->IsHoleLink()) {
    if ((next = node->GetMostHole(current, LINK_RIGHT, operation)) != nullptr) return next;
    if ((next = node->GetHoleLink(current, true, operation)) != nullptr) return next;
    return node->GetMost(current, LINK_RIGHT, operation);
  }
  if ((next = node->GetHoleLink(current, true, operation)) != nullptr) return next;
  if ((next = node->GetMostHole(current, LINK_RIGHT, operation)) != nullptr) return next;
  return node->GetMost(current, hole ? LINK_RIGHT : LINK_LEFT, operation);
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
void BoolGraph::Split(BoolGraphList* result, bool readBack) {
  int32_t highest = 0;
  size_t count = 0;
  {
    DL_Iter<BoolLink*> it(m_links);
    it.tohead();
    while (!it.hitroot()) {
      BoolLink* link = it.item();
      if (link->GetGraphNum() < 1) {
        delete link;
        it.remove();
        continue;
      }
      highest = std::max(highest, link->GetGraphNum());
      count++;
      it++;
    }
  }
  // The walks numbered the chains 1, 2, ... in turn: chain k is walk k - 1.
  bool walked = readBack && static_cast<size_t>(highest) == m_walkStart.size();
  bool pointed = walked && m_walkPoints.size() == m_walk.size();
  std::shared_ptr<const std::vector<BoolReadPoint>> points;
  if (pointed)
    points = std::make_shared<const std::vector<BoolReadPoint>>(std::move(m_walkPoints));
  // The graphs by chain number: numbered in turn they are found by place, numbers far beyond the
  // link count by search.
  const bool dense = static_cast<size_t>(highest) <= 4 * count + 16;
  std::vector<BoolGraph*> byPlace(dense ? static_cast<size_t>(highest) + 1 : 0, nullptr);
  std::map<int32_t, BoolGraph*> bySearch;
  {
    DL_Iter<BoolLink*> it(m_links);
    it.tohead();
    while (!it.hitroot()) {
      BoolLink* link = it.item();
      it.remove();
      BoolGraph*& target = dense ? byPlace[static_cast<size_t>(link->GetGraphNum())]
                                 : bySearch[link->GetGraphNum()];
      if (target == nullptr) target = new BoolGraph(m_engine);
      target->AddLink(link);
    }
  }
  auto take = [&](int32_t number, BoolGraph* target) {
    if (target == nullptr) return;
    result->insend(target);
    if (!pointed) return;
    auto k = static_cast<size_t>(number - 1);
    size_t from = m_walkStart[k];
    size_t to = k + 1 < m_walkStart.size() ? m_walkStart[k + 1] : m_walk.size();
    if (m_walkKnown[k]) target->ReadOrder(*this, points, from, to);
  };
  for (size_t number = 1; number < byPlace.size(); number++)
    take(static_cast<int32_t>(number), byPlace[number]);
  for (const auto& [number, target] : bySearch) take(number, target);
  ReleaseWalks();
}

void BoolGraph::ReleaseWalks() {
  std::vector<BoolLink*>().swap(m_walk);
  std::vector<uint32_t>().swap(m_walkStart);
  std::vector<BoolReadPoint>().swap(m_walkPoints);
  std::vector<bool>().swap(m_walkKnown);
}

// A read starts at the first link's begin node and goes from each node to the other link there.
// A chain just walked is that read, from whichever of its links the read starts, when each node
// on it holds just the link before it and the one after it: no later walk changes such a node.
// Each step is judged, and its point taken, as the walk makes it, while its links and node are
// in the cache; no later step of the walk changes them, unless a link begins and ends at one
// node: such a chain is judged once more as a whole.
BoolGraph::ChainRead BoolGraph::StartWalk(BoolLink* first) {
  m_walkStart.push_back(static_cast<uint32_t>(m_walk.size()));
  m_walk.push_back(first);
  Node* begin = first->GetBeginNode();
  m_walkPoints.push_back({begin->GetX(), begin->GetY(), first->GetTag()});
  return ChainRead{true, begin == first->GetEndNode()};
}

namespace {

// Whether the walk goes from link to next at node, which holds just the two.
bool ReadStep(BoolLink* link, BoolLink* next, Node* node) {
  return link->GetEndNode() == node && next->GetBeginNode() == node &&
         node->GetNumberOfLinks() == 2 && node->GetOtherLink(link) == next;
}

}  // namespace

void BoolGraph::Walked(ChainRead& walk, BoolLink* current, BoolLink* next, Node* node) {
  walk.known = walk.known && ReadStep(current, next, node);
  walk.loop = walk.loop || next->GetBeginNode() == next->GetEndNode();
  m_walkPoints.push_back({node->GetX(), node->GetY(), next->GetTag()});
}

void BoolGraph::ChainWalked(const ChainRead& walk, BoolLink* last, BoolLink* first) {
  size_t from = m_walkStart.back();
  size_t n = m_walk.size() - from;
  bool known = walk.known && ReadStep(last, first, last->GetEndNode());
  if (walk.loop) {
    known = true;
    for (size_t j = 0; j < n && known; j++) {
      BoolLink* link = m_walk[from + j];
      known = ReadStep(link, m_walk[from + (j + 1) % n], link->GetEndNode());
    }
  }
  m_walkKnown.push_back(known);
  if (!known)
    std::fill(m_walkPoints.begin() + static_cast<std::ptrdiff_t>(from), m_walkPoints.end(),
              BoolReadPoint{0, 0, 0});
}

// The walk's points from walk[from] up to walk[to], turned to start at this graph's first link.
void BoolGraph::ReadOrder(const BoolGraph& walked,
                          const std::shared_ptr<const std::vector<BoolReadPoint>>& points,
                          size_t from, size_t to) {
  ForgetReadPoints();
  size_t n = to - from;
  if (n == 0 || n != static_cast<size_t>(m_links->count())) return;
  BoolLink* first = m_links->headitem();
  size_t start = 0;
  while (start < n && walked.m_walk[from + start] != first) start++;
  if (start == n) return;
  m_readPoints = BoolReadPoints(points, from, n, start);
  m_readFirst = first;
}

const BoolReadPoints* BoolGraph::GetReadPoints() const {
  if (m_readPoints.empty() || m_readPoints.size() != static_cast<size_t>(m_links->count()) ||
      m_readFirst != m_links->headitem())
    return nullptr;
  return &m_readPoints;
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
