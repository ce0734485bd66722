#include "geometry/boolean/BoolGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <map>
#include <utility>
#include <vector>

#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/BoolSweep.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/IScanBeam.h"
#include "geometry/boolean/Node.h"

BoolGraph::BoolGraph(Bool_Engine* engine) : m_engine(engine), m_links(new DL_List<BoolLink*>) {}

// The links go in list order, and then the list.
BoolGraph::~BoolGraph() {
  {
    DL_Iter<BoolLink*> it(m_links);
    it.tohead();
    BoolLinkFetch ahead(it.node(), true);
    for (; !it.hitroot(); it++) {
      ahead.Step();
      delete it.item();
    }
  }
  delete m_links;
}

// ---- Link orders ----

namespace {

int Compare(int64_t a, int64_t b) { return a < b ? 1 : (a > b ? -1 : 0); }

}  // namespace

int BoolGraph::BeginNodeOrder(BoolLink* a, BoolLink* b) {
  Node* na = a->GetBeginNode();
  Node* nb = b->GetBeginNode();
  if (na->GetX() != nb->GetX()) return Compare(na->GetX(), nb->GetX());
  return -Compare(na->GetY(), nb->GetY());
}

int BoolGraph::TopDownOrder(BoolLink* a, BoolLink* b) {
  Node* na = a->GetBeginNode();
  Node* nb = b->GetBeginNode();
  if (na->GetY() != nb->GetY()) return -Compare(na->GetY(), nb->GetY());
  return Compare(na->GetX(), nb->GetX());
}

int BoolGraph::TopLinkOrder(BoolLink* a, BoolLink* b) {
  int64_t ya = Bool_Engine::bmax(a->GetBeginNode()->GetY(), a->GetEndNode()->GetY());
  int64_t yb = Bool_Engine::bmax(b->GetBeginNode()->GetY(), b->GetEndNode()->GetY());
  if (ya != yb) return -Compare(ya, yb);
  int64_t xa = Bool_Engine::bmin(a->GetBeginNode()->GetX(), a->GetEndNode()->GetX());
  int64_t xb = Bool_Engine::bmin(b->GetBeginNode()->GetX(), b->GetEndNode()->GetX());
  return -Compare(xa, xb);
}

// Squares in 128 bits: grid coordinates of a large field would overflow 64-bit squares.
int BoolGraph::LengthOrder(BoolLink* a, BoolLink* b) {
  auto squared = [](BoolLink* l) {
    __int128 dx = static_cast<__int128>(l->GetEndNode()->GetX()) - l->GetBeginNode()->GetX();
    __int128 dy = static_cast<__int128>(l->GetEndNode()->GetY()) - l->GetBeginNode()->GetY();
    return dx * dx + dy * dy;
  };
  __int128 la = squared(a);
  __int128 lb = squared(b);
  return la < lb ? 1 : (la > lb ? -1 : 0);
}

int BoolGraph::GraphNumberOrder(BoolLink* a, BoolLink* b) {
  return Compare(a->GetGraphNum(), b->GetGraphNum());
}

// The orders that reduce to a key per link are sorted on their keys (the same stable order).
void BoolGraph::SortLinks(int (*order)(BoolLink*, BoolLink*),
                          std::vector<DL_Node<BoolLink*>*>* sorted, void (*touch)(BoolLink*)) {
  ForgetClean();
  using Key = std::pair<int64_t, int64_t>;
  DL_Iter<BoolLink*> it(m_links);
  // The nodes the keys read are scattered through memory.
  auto fetchBegin = [](BoolLink* const& l) { __builtin_prefetch(l->GetBeginNode()); };
  auto fetchEnds = [](BoolLink* const& l) {
    __builtin_prefetch(l->GetBeginNode());
    __builtin_prefetch(l->GetEndNode());
  };
  // Only the begin-node order reads every key (a list of one is not sorted at all).
  if (touch != nullptr && (order != BeginNodeOrder || m_links->count() < 2)) {
    for (BoolLink* link : *m_links) touch(link);
    touch = nullptr;
  }
  if (order == BeginNodeOrder) {
    it.sortbykey(
        [touch](BoolLink* l) {
          if (touch != nullptr) touch(l);
          return Key(l->GetBeginNode()->GetX(), -l->GetBeginNode()->GetY());
        },
        sorted, fetchBegin);
  } else if (order == TopDownOrder) {
    it.sortbykey([](BoolLink* l) {
      return Key(-l->GetBeginNode()->GetY(), l->GetBeginNode()->GetX());
    }, nullptr, fetchBegin);
  } else if (order == TopLinkOrder) {
    it.sortbykey([](BoolLink* l) {
      Node* b = l->GetBeginNode();
      Node* e = l->GetEndNode();
      return Key(-Bool_Engine::bmax(b->GetY(), e->GetY()), -Bool_Engine::bmin(b->GetX(), e->GetX()));
    }, nullptr, fetchEnds);
  } else if (order == GraphNumberOrder) {
    it.sortbykey([](BoolLink* l) { return Key(l->GetGraphNum(), 0); });
  } else {
    it.mergesort(order);
  }
  // The sort's keys are gone: the arrays made next (the walks) would not fit their holes.
  BoolArena::GiveBackHeap(static_cast<size_t>(m_links->count()));
}

// ---- Small operations ----

BoolLink* BoolGraph::GetFirstLink() { return m_links->headitem(); }

void BoolGraph::AddLink(BoolLink* link) {
  ForgetClean();
  m_links->insend(link);
}

void BoolGraph::AddLink(Node* begin, Node* end, int32_t tag) {
  ForgetClean();
  m_links->insend(new BoolLink(0, tag, begin, end));
}

void BoolGraph::SetGroup(GroupType group) {
  for (BoolLink* link : *m_links) link->SetGroup(group);
}

void BoolGraph::SetNumber(int32_t number) {
  for (BoolLink* link : *m_links) link->SetGraphNum(number);
}

void BoolGraph::ResetBinMark() {
  for (BoolLink* link : *m_links) link->ResetMarkAndVisited();
}

void BoolGraph::ResetFlags() {
  for (BoolLink* link : *m_links) link->ResetFlags();
}

void BoolGraph::Set_Operation_Flags() {
  for (BoolLink* link : *m_links) link->SetLineTypes(m_engine);
}

void BoolGraph::TakeOver(BoolGraph* other) {
  ForgetClean();
  other->ForgetClean();
  DL_Iter<BoolLink*> it(m_links);
  it.takeover(other->m_links);
}

void BoolGraph::Reverse() {
  ForgetClean();
  for (BoolLink* link : *m_links) {
    Node* begin = link->GetBeginNode();
    link->SetBeginNode(link->GetEndNode());
    link->SetEndNode(begin);
  }
}

void BoolGraph::MakeOneDirectional() {
  ForgetClean();
  if (m_links->empty()) return;
  BoolLink* first = m_links->headitem();
  BoolLink* link = first;
  Node* node = link->GetEndNode();
  for (int i = 1; i < m_links->count(); i++) {
    link = link->NextAtNode(node);
    if (link == nullptr || link == first) return;
    if (link->GetBeginNode() != node) {
      link->SetEndNode(link->GetBeginNode());
      link->SetBeginNode(node);
    }
    node = link->GetEndNode();
  }
}

Node* BoolGraph::GetMostTopLeft(DL_Iter<BoolLink*>* iter) {
  while (!iter->hitroot()) {
    BoolLink* link = iter->item();
    if (!link->BeenHere()) {
      Node* begin = link->GetBeginNode();
      Node* end = link->GetEndNode();
      return end->GetY() > begin->GetY() ? end : begin;
    }
    (*iter)++;
  }
  return nullptr;
}

bool BoolGraph::Small(int64_t size) {
  if (m_links->empty()) return true;
  Node* first = m_links->headitem()->GetBeginNode();
  int64_t xmin = first->GetX(), xmax = xmin, ymin = first->GetY(), ymax = ymin;
  for (BoolLink* link : *m_links) {
    Node* n = link->GetBeginNode();
    xmin = Bool_Engine::bmin(xmin, n->GetX());
    xmax = Bool_Engine::bmax(xmax, n->GetX());
    ymin = Bool_Engine::bmin(ymin, n->GetY());
    ymax = Bool_Engine::bmax(ymax, n->GetY());
  }
  return GridDiff(xmax, xmin) < static_cast<double>(size) &&
         GridDiff(ymax, ymin) < static_cast<double>(size);
}

bool BoolGraph::RemoveNullLinks() {
  ForgetClean();
  bool removed = false;
  DL_Iter<BoolLink*> it(m_links);
  it.tohead();
  while (!it.hitroot()) {
    BoolLink* link = it.item();
    if (link->GetBeginNode() == link->GetEndNode()) {
      link->MergeNodes(link->GetBeginNode());
      delete link;
      it.remove();
      removed = true;
    } else {
      it++;
    }
  }
  return removed;
}

// ---- Preparation ----

bool BoolGraph::Prepare(int32_t runs, BOOL_OP keepFor) {
  m_engine->ReportState("Intersection");
  if (runs == 1 && BoolSweep::Fits(m_links)) return PrepareInOneSweep(keepFor);
  bool found = true;
  for (int32_t pass = 0; pass < runs && found; pass++)
    found = CalculateCrossings(m_engine->GetInternalMarge());
  for (BoolLink* link : *m_links) link->ResetMarkAndVisited();
  m_engine->ReportState("Set group A/B Flags");
  bool scratch = false;
  if (m_engine->GetWindingRule()) ScanGraph(INSIDE_OUTSIDE, scratch);
  ScanGraph(SET_LEFT_RIGHT, scratch);
  // One pass does the three steps: a link's operation flags depend on its side flags alone,
  // and a marked or unused link is dropped right after them, as the separate passes would.
  m_engine->ReportState("Set operation Flags");
  m_engine->ReportState("Remove doubles");
  m_engine->ReportState("Remove inlinks");
  SetFlagsAndDropLinks();
  m_engine->ReportState("Finished prepare graph");
  return found;
}

// The crossings, the node merge after them, the side and operation flags and the dropping of
// doubled and unused links in one sweep: the links inside every result never reach the graph.
bool BoolGraph::PrepareInOneSweep(BOOL_OP keepFor) {
  bool found = SnapNodesToLinks(m_engine->GetInternalMarge());
  if (m_links->count() >= 3) {
    m_engine->ReportState("intersect");
    m_engine->ReportState("Node to Node");
  }
  m_engine->ReportState("Set group A/B Flags");
  int64_t t0 = BoolProgressTimeMs(m_engine->GetProgressHooks());
  uint32_t step = 0;
  {
    BoolSweep sweep(m_engine, m_links, keepFor);
    found |= sweep.Run([&] { ScanProgress(t0, step); });
  }
  // The sweep's spots and pieces are gone: their room goes back before the walks need theirs.
  BoolArena::GiveBackHeap(static_cast<size_t>(m_links->count()));
  m_cleanFor = keepFor;
  m_engine->ReportState("Set operation Flags");
  m_engine->ReportState("Remove doubles");
  m_engine->ReportState("Remove inlinks");
  m_engine->ReportState("Finished prepare graph");
  return found;
}

void BoolGraph::SetFlagsAndDropLinks() {
  DL_Iter<BoolLink*> it(m_links);
  it.tohead();
  while (!it.hitroot()) {
    BoolLink* link = it.item();
    link->SetLineTypes(m_engine);
    if (link->IsMarked() || link->IsUnused()) {
      delete link;
      it.remove();
    } else {
      it++;
    }
  }
}

bool BoolGraph::CalculateCrossings(int64_t margin) {
  bool found = SnapNodesToLinks(margin);
  if (m_links->count() < 3) return found;
  bool scratch = false;
  m_engine->ReportState("intersect");
  found |= ScanGraph(LINK_CROSS_LINK, scratch) != 0;
  m_engine->ReportState("Node to Node");
  if (Merge_NodeToNode(margin, true) != 0) {
    found = true;
    SplitMovedCrossings(margin);
  }
  return found;
}

// Nodes within the margin of each other merge, and a node within the margin of a link (above or
// below it, and sideways through the turned graph) becomes a node of that link.
bool BoolGraph::SnapNodesToLinks(int64_t margin) {
  m_engine->ReportState("Node to Node");
  bool found = Merge_NodeToNode(margin) != 0;
  if (m_links->count() < 3) return found;
  bool scratch = false;
  m_engine->ReportState("Node to BoolLink 0");
  found |= ScanGraph(NODE_ON_LINK, scratch) != 0;
  m_engine->ReportState("Rotate -90");
  Rotate(false);
  m_engine->ReportState("Node to BoolLink -90");
  found |= ScanGraph(NODE_ON_LINK, scratch) != 0;
  m_engine->ReportState("Rotate +90");
  Rotate(true);
  return found;
}

namespace {

// Sign of the turn a -> b -> c, exact on the 64-bit grid.
int Turn(const Node* a, const Node* b, const Node* c) {
  __int128 v = static_cast<__int128>(b->GetX() - a->GetX()) * (c->GetY() - a->GetY()) -
               static_cast<__int128>(b->GetY() - a->GetY()) * (c->GetX() - a->GetX());
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The two links cross in their insides (they share no node and do not only touch).
bool CrossProperly(const BoolLink* s, const BoolLink* t) {
  Node* a = s->GetBeginNode();
  Node* b = s->GetEndNode();
  Node* c = t->GetBeginNode();
  Node* d = t->GetEndNode();
  if (a == c || a == d || b == c || b == d) return false;
  return Turn(a, b, c) * Turn(a, b, d) < 0 && Turn(c, d, a) * Turn(c, d, b) < 0;
}

}  // namespace

// Merging a node moves its links by up to the margin, and a moved link can come to cross a link
// that passed between the two nodes: a crossing without a node, which the extraction cannot walk
// around. The moved links are tested against every link again, split where they cross, and the
// new nodes merged like the others, until no merge moves a link across another.
bool BoolGraph::SplitMovedCrossings(int64_t margin) {
  bool split = false;
  for (int round = 0; round < 32; round++) {
    std::vector<BoolLink*> moved;
    for (BoolLink* link : *m_links)
      if (link->IsMoved()) {
        link->SetMoved(false);
        moved.push_back(link);
      }
    if (moved.empty() || SplitCrossingsOf(moved) == 0) return split;
    split = true;
    Merge_NodeToNode(margin, true);
  }
  for (BoolLink* link : *m_links) link->SetMoved(false);
  return split;
}

// Finds the links that cross one of the given links, through a grid of cells over the given
// links, and splits both at each crossing. The pieces and the split links are marked moved.
int BoolGraph::SplitCrossingsOf(const std::vector<BoolLink*>& moved) {
  int64_t xmin = INT64_MAX, ymin = INT64_MAX, xmax = INT64_MIN, ymax = INT64_MIN;
  double span = 0.0;
  for (BoolLink* s : moved) {
    for (Node* n : {s->GetBeginNode(), s->GetEndNode()}) {
      xmin = Bool_Engine::bmin(xmin, n->GetX());
      xmax = Bool_Engine::bmax(xmax, n->GetX());
      ymin = Bool_Engine::bmin(ymin, n->GetY());
      ymax = Bool_Engine::bmax(ymax, n->GetY());
    }
    span += std::max(std::fabs(GridDiff(s->GetEndNode()->GetX(), s->GetBeginNode()->GetX())),
                     std::fabs(GridDiff(s->GetEndNode()->GetY(), s->GetBeginNode()->GetY())));
  }
  // Cells about as large as a moved link, at most 2048 along a side.
  double width = GridDiff(xmax, xmin) + 1.0;
  double height = GridDiff(ymax, ymin) + 1.0;
  double cell = std::max({span / static_cast<double>(moved.size()), width / 2048.0,
                          height / 2048.0, 1.0});
  auto column = [&](int64_t x) { return static_cast<int64_t>(GridDiff(x, xmin) / cell); };
  auto row = [&](double y) { return static_cast<int64_t>((y - static_cast<double>(ymin)) / cell); };
  int64_t columns = column(xmax) + 1;
  int64_t rows = row(static_cast<double>(ymax)) + 1;
  // Visits the cells a link passes through, column by column, clipped to the grid.
  auto forCells = [&](const BoolLink* link, auto&& visit) {
    Node* p = link->GetBeginNode();
    Node* q = link->GetEndNode();
    if (p->GetX() > q->GetX()) std::swap(p, q);
    double px = static_cast<double>(p->GetX()), py = static_cast<double>(p->GetY());
    double qx = static_cast<double>(q->GetX()), qy = static_cast<double>(q->GetY());
    int64_t c0 = std::max<int64_t>(0, p->GetX() < xmin ? 0 : column(p->GetX()));
    int64_t c1 = q->GetX() < xmin ? -1 : std::min<int64_t>(columns - 1, column(q->GetX()));
    if (p->GetX() > xmax) return;
    for (int64_t c = c0; c <= c1; c++) {
      double x0 = std::max(px, static_cast<double>(xmin) + static_cast<double>(c) * cell);
      double x1 = std::min(qx, static_cast<double>(xmin) + static_cast<double>(c + 1) * cell);
      double y0 = py, y1 = qy;
      if (qx > px) {
        y0 = py + (qy - py) * (x0 - px) / (qx - px);
        y1 = py + (qy - py) * (x1 - px) / (qx - px);
      }
      if (y0 > y1) std::swap(y0, y1);
      int64_t r0 = std::max<int64_t>(0, row(y0) - 1);
      int64_t r1 = std::min<int64_t>(rows - 1, row(y1) + 1);
      for (int64_t r = r0; r <= r1; r++) visit(c * rows + r);
    }
  };
  // Cells in a dense table: a bit per cell for the quick refusal, then the moved links of each
  // cell in one array (cell starts, as counted).
  std::vector<std::pair<int64_t, uint32_t>> entries;
  for (uint32_t i = 0; i < moved.size(); i++) {
    moved[i]->SetMoved(true);
    forCells(moved[i], [&](int64_t key) {
      if (entries.empty() || entries.back().first != key || entries.back().second != i)
        entries.emplace_back(key, i);
    });
  }
  std::sort(entries.begin(), entries.end());
  std::vector<bool> occupied(static_cast<size_t>(columns * rows), false);
  for (const auto& entry : entries) occupied[static_cast<size_t>(entry.first)] = true;
  std::vector<uint32_t> seen(moved.size(), UINT32_MAX);
  std::vector<std::pair<BoolLink*, BoolLink*>> crossings;
  uint32_t serial = 0;
  for (BoolLink* t : *m_links) {
    serial++;
    forCells(t, [&](int64_t key) {
      if (!occupied[static_cast<size_t>(key)]) return;
      auto first = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, 0u));
      for (auto e = first; e != entries.end() && e->first == key; ++e) {
        uint32_t i = e->second;
        if (seen[i] == serial) continue;
        seen[i] = serial;
        BoolLink* s = moved[i];
        // A pair of two moved links is taken once, from the one with the larger address.
        if (s == t || (t->IsMoved() && s < t)) continue;
        if (CrossProperly(s, t)) crossings.emplace_back(s, t);
      }
    });
  }
  for (BoolLink* s : moved) s->SetMoved(false);
  if (crossings.empty()) return 0;
  std::map<BoolLink*, std::unique_ptr<BoolLine>> lines;
  auto lineOf = [&](BoolLink* link) {
    std::unique_ptr<BoolLine>& line = lines[link];
    if (!line) {
      line = std::make_unique<BoolLine>(link, m_engine);
      line->CalculateLineParameters();
    }
    return line.get();
  };
  for (auto [s, t] : crossings) lineOf(s)->Intersect_simple(lineOf(t));
  std::vector<Node*> made;
  for (auto& [link, line] : lines) {
    link->SetMoved(true);
    if (line->GetCrossList() != nullptr)
      for (Node* node : *line->GetCrossList()) made.push_back(node);
  }
  {
    DL_Iter<BoolLink*> it(m_links);
    it.tohead();
    for (auto& [link, line] : lines) line->ProcessCrossings(&it);
  }
  for (Node* node : made)
    for (BoolLink* piece : *node->GetLinkList()) piece->SetMoved(true);
  return static_cast<int>(crossings.size());
}

// Turns every node by 90 degrees about the origin; turning back restores it exactly.
void BoolGraph::Rotate(bool plus90) {
  SortLinks(BeginNodeOrder);
  Node* last = nullptr;
  for (BoolLink* link : *m_links) {
    Node* node = link->GetBeginNode();
    if (node == last) continue;
    int64_t x = node->GetX();
    int64_t y = node->GetY();
    if (plus90) {
      node->SetX(-y);
      node->SetY(x);
    } else {
      node->SetX(y);
      node->SetY(-x);
    }
    last = node;
  }
}

// The links are walked in their list, sorted: no array of them is made beside it.
int BoolGraph::Merge_NodeToNode(int64_t margin, bool markMoved) {
  SortLinks(BeginNodeOrder, nullptr, [](BoolLink* link) { link->ResetMarkAndVisited(); });
  double m = static_cast<double>(margin);
  int merges = 0;
  // The list's own iterator goes before the null links are dropped (one iterator alone may).
  DL_Node<BoolLink*>* head = nullptr;
  {
    DL_Iter<BoolLink*> walk(m_links);
    walk.tohead();
    head = walk.node();
  }
  DL_Node<BoolLink*>* const root = head->prev;
  // The links stand sorted, not in memory order: each is fetched 16 ahead, its node 8 ahead.
  DL_Node<BoolLink*>* far = head;
  for (int k = 0; k < 16 && far != root; k++) far = far->next;
  DL_Node<BoolLink*>* near = head;
  for (int k = 0; k < 8 && near != root; k++) near = near->next;
  for (DL_Node<BoolLink*>* at = head; at != root; at = at->next) {
    if (far != root) {
      __builtin_prefetch(far->item);
      far = far->next;
    }
    if (near != root) {
      __builtin_prefetch(near->item->GetBeginNode());
      near = near->next;
    }
    BoolLink* link = at->item;
    if (link->IsMarked()) continue;
    link->SetMark();
    Node* keep = link->GetBeginNode();
    for (DL_Node<BoolLink*>* later = at->next; later != root; later = later->next) {
      BoolLink* other = later->item;
      if (other->IsMarked()) continue;
      Node* node = other->GetBeginNode();
      // The list is ordered by X: nothing further on lies within the margin.
      if (std::fabs(GridDiff(node->GetX(), keep->GetX())) > m) break;
      if (std::fabs(GridDiff(node->GetY(), keep->GetY())) <= m && node != keep) {
        other->SetMark();
        if (markMoved)
          for (BoolLink* moved : *node->GetLinkList()) moved->SetMoved(true);
        keep->Merge(node);
        merges++;
      }
    }
  }
  RemoveNullLinks();
  return merges;
}

// ---- Scan driver ----

int BoolGraph::ScanGraph(SCANTYPE kind, bool& flag, bool ordered) {
  const BoolProgressHooks& hooks = m_engine->GetProgressHooks();
  int64_t t0 = BoolProgressTimeMs(hooks);
  uint32_t step = 0;
  // Finding the links near each node needs no beam kept in order over every crossing.
  if (kind == NODE_ON_LINK && BoolSweep::Fits(m_links))
    return BoolSweep::SnapNodes(m_engine, m_links, [&] { ScanProgress(t0, step); });
  if (!ordered) SortLinks(BeginNodeOrder, nullptr, [](BoolLink* link) { link->SetNotBeenHere(); });
  IScanBeam beam(m_engine);
  if (kind == LINKHOLES) {
    beam.IndexNodes(m_links);
    // The index is made: the room its making left goes back before the scan's records and
    // hole links are made, which seldom fit it.
    BoolArena::GiveBackHeap(static_cast<size_t>(m_links->count()));
  }
  int found = 0;
  DL_Iter<BoolLink*> it(m_links);
  it.tohead();
  // The scan at a node reads every link there (those that end there too) and their far nodes:
  // 4 places ahead the links of the node fetched 8 ahead are fetched, 2 ahead their far nodes.
  // The sweep only inserts links before its position, so the sorted list ahead of it stays as
  // it is and is followed by four places of its own ahead of the scan.
  DL_Node<BoolLink*>* const root = it.node()->prev;
  DL_Node<BoolLink*>* ahead[4] = {it.node(), it.node(), it.node(), it.node()};
  const int distance[4] = {16, 8, 4, 2};
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < distance[k] && ahead[k] != root; i++) ahead[k] = ahead[k]->next;
  auto fetchAhead = [&ahead, root]() {
    for (DL_Node<BoolLink*>*& place : ahead)
      if (place != root) place = place->next;
    if (ahead[0] != root) __builtin_prefetch(ahead[0]->item);
    if (ahead[1] != root) {
      Node* node = ahead[1]->item->GetBeginNode();
      __builtin_prefetch(node);
      __builtin_prefetch(reinterpret_cast<const char*>(node) + 64);
    }
    if (ahead[2] != root)
      for (BoolLink* link : *ahead[2]->item->GetBeginNode()->GetLinkList())
        __builtin_prefetch(link);
    if (ahead[3] != root) {
      Node* node = ahead[3]->item->GetBeginNode();
      for (BoolLink* link : *node->GetLinkList()) __builtin_prefetch(link->GetOther(node));
    }
  };
  while (!it.hitroot() && !it.attail()) {
    Node* node = it.item()->GetBeginNode();
    if (beam.InsertNew(kind, &it, flag)) found++;
    while (it.item()->GetBeginNode() == node) {
      it++;
      fetchAhead();
      if (it.hitroot()) return found;
    }
    beam.SetType(node, it.item()->GetBeginNode());
    if (beam.RemoveOld(kind, &it, flag)) found++;
    ScanProgress(t0, step);
  }
  return found;
}

// Progress pulses of the graphic channel's pocket cycle, at most one per 20 ms.
void BoolGraph::ScanProgress(int64_t& t0, uint32_t& step) {
  const BoolProgressHooks& hooks = m_engine->GetProgressHooks();
  if (BoolProgressPocketChannel(hooks) == 3) {
    if (step < 100) step++;
    int64_t now = BoolProgressTimeMs(hooks);
    uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(t0);
    if (elapsed > 20 && BoolProgressPocketChannel(hooks) == 3) {
      if (hooks.postProgress != nullptr) hooks.postProgress(step);
      t0 = now;
    }
  }
  if (step == 100) step = 0;
}
