#include "geometry/boolean/BoolSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/boolean/BoolExact.h"
#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

namespace {

using boolexact::Span;

constexpr uint32_t kNone = UINT32_MAX;
constexpr int kLevels = 12;
// A computed crossing lies within a grid unit of the true one: once the sweep is this far past a
// node, every node that sorts before it is known and its merge can be judged.
constexpr int64_t kLag = 3;

// Winding counts of groups A and B in one region.
struct Counts {
  int32_t a = 0;
  int32_t b = 0;
};

// Which groups a region lies inside: bit 0 A, bit 1 B.
int Inside(const Counts& c) { return (c.a > 0 ? 1 : 0) | (c.b > 0 ? 2 : 0); }

struct Rec;

// One link of the graph as the sweep sees it.
struct Edge {
  BoolLink* link = nullptr;
  // Its first and last end in scan order: the left one first, the upper one of a vertical link.
  int64_t fx = 0, fy = 0, lx = 0, ly = 0;
  // Its line from the begin node to the end node, as the link's own line has it.
  double a = 0.0, b = 0.0, c = 0.0;
  int32_t polygon = 0;
  int32_t tag = 0;
  GroupType group = GROUP_A;
  // +1 when the link runs from its first end to its last (the beam's upper side is its left).
  int32_t sign = 1;
  bool vertical = false;
  uint32_t first = kNone;
  uint32_t last = kNone;
  uint32_t top = kNone;     // the top link of its bundle of coinciding links (itself alone)
  int32_t listIndex = 0;    // place in the begin-node order the sweep starts from
  int32_t batch = -1;       // order in which the sweep let it go
  int32_t pieces = 0;       // pieces finished
  Rec* rec = nullptr;
  Span span() const { return {fx, fy, lx, ly}; }
  BoolLink* Link() const { return link; }
};

struct Member {
  Edge* edge;
  int32_t wBelow;  // winding of the member's polygon below the record
};

// A beam record: one link, or a bundle of links that join the same two nodes.
struct Rec {
  Rec* up = nullptr;
  Rec* down = nullptr;
  std::vector<Member> members;
  uint32_t from = kNone;  // spot where the current piece starts
  Counts below;
  uint64_t generation = 0;
  int level = 0;
  Rec* next[kLevels] = {};
  Rec* prev[kLevels] = {};
  Edge& E() const { return *members.front().edge; }
};

// A node of the sweep: a vertex of the graph or a crossing.
struct Spot {
  int64_t x = 0;
  int64_t y = 0;
  uint64_t seq = 0;
  Node* vertex = nullptr;
  uint32_t keeper = kNone;
  uint32_t refs = 0;
  bool decided = false;
  bool absorbed = false;  // a kept spot that other spots merged into
  // The links through it (and, for a kept spot, through the spots merged into it).
  std::vector<uint32_t> edges;
};

// A finished piece that may bound a result, waiting for the merges of its ends or kept.
struct Piece {
  uint32_t edge = kNone;  // the top link of the record
  uint32_t from = kNone;  // spots in scan order
  uint32_t to = kNone;
  double along = 0.0;     // place among its link's pieces in scan order
  int upper = 0;          // Inside() of the regions above and below
  int lower = 0;
  bool increasing = false;
  uint8_t record = 0;     // side flags of every link of the record, ORed: LA LB RA RB
  enum State : uint8_t { kPending, kKept, kGone } state = kPending;
};

struct Change {
  double x;
  uint64_t serial;
  Rec* upper;
  Rec* lower;
  uint64_t upperGeneration;
  uint64_t lowerGeneration;
};

bool LaterChange(const Change& a, const Change& b) {
  return a.x > b.x || (a.x == b.x && a.serial > b.serial);
}

}  // namespace

class BoolSweep::Sweep {
 public:
  Sweep(Bool_Engine* engine, DL_List<BoolLink*>* links)
      : m_engine(engine),
        m_links(links),
        m_rule(engine->GetWindingRule()),
        m_margin(engine->GetInternalMarge()),
        m_recording(engine->GetLinkFlagRecord().recording == 1) {
    m_head.level = kLevels;
  }
  bool Run(const std::function<void()>& step);

 private:
  // ---- Set-up ----
  void Setup();
  uint32_t VertexSpot(Node* node);
  void MakeEdge(BoolLink* link, int32_t index);

  // ---- Scan positions ----
  void VertexEvent(uint32_t v, Node* node);
  void RemoveEnding(uint32_t v, Node* node);
  void TakePassing(uint32_t v, std::vector<Rec*>& passing);
  void InsertStarting(uint32_t v, Node* node, std::vector<Rec*>& passing);
  std::vector<Rec*> NewRecords(uint32_t v, Node* node);
  void Place(Rec* rec, Rec* before);
  void SweepVertical(Rec* vertical, uint32_t v);

  // ---- Crossings ----
  void ApplyChanges(int64_t x);
  void Watch(Rec* upper, Rec* lower);
  uint32_t CrossingSpot(Rec* upper, Rec* lower);
  uint32_t VerticalSpot(Rec* vertical, Rec* lower);
  void Swap(Rec* upper, Rec* lower, uint32_t spot);
  void SwapCounts(Rec* upper, Rec* lower, Counts above);

  // ---- Windings and counts ----
  Counts Above(const Rec* rec) const { return rec->up != nullptr ? rec->up->below : Counts{}; }
  int32_t WindingAbove(const Rec* rec, int32_t polygon) const;
  int32_t SignSum(const Rec* rec, int32_t polygon) const;
  Counts CrossDown(Counts counts, const Edge& edge, int32_t w) const;
  Counts Through(const Rec* rec, Counts above, const std::vector<int32_t>& wAbove,
                 std::vector<Counts>* regions) const;
  std::vector<int32_t> MemberWindingsAbove(const Rec* rec) const;

  // ---- Pieces ----
  void FinishPiece(Rec* rec, uint32_t to, Counts above);
  void FinalizeReady();
  void Finalize(uint32_t piece);
  void Record(uint8_t bits);
  void Release(uint32_t piece);
  bool Settled(uint32_t spot) const;
  bool Clustered(uint32_t spot) const;

  // ---- Merges of nearby nodes ----
  uint32_t NewSpot(int64_t x, int64_t y, Node* vertex);
  void Hold(uint32_t spot);
  void Drop(uint32_t spot);
  void SetFrom(Rec* rec, uint32_t spot);
  void DecideUpTo(int64_t x);
  void Decide(uint32_t spot);
  uint32_t KeeperFor(const Spot& spot) const;
  void Reroute(uint32_t moved, uint32_t keeper);
  void SplitAt(uint32_t edge, uint32_t keeper, int64_t x, int64_t y);
  double Key(const Edge& edge, int64_t x, int64_t y) const;
  bool InCluster(uint32_t edge, const Spot& a, const Spot& b) const;

  // ---- Beam and its search index ----
  Rec* NewRec();
  void FreeRec(Rec* rec);
  void InsertBefore(Rec* rec, Rec* before);
  void Unlink(Rec* rec);
  void Exchange(Rec* upper, Rec* lower);
  int RandomLevel();
  void IndexInsert(Rec* rec);
  void IndexRemove(Rec* rec);
  template <class Pred>
  Rec* FirstNotAbove(Pred above) const;

  // ---- The prepared graph ----
  void Materialize();
  std::vector<bool> CombineCoinciding(
      const std::unordered_map<uint32_t, std::vector<uint32_t>>& listOf);
  int SideSeen(uint32_t p, uint32_t q) const;
  void CombineGroup(const std::vector<uint32_t>& group);
  std::vector<std::pair<uint32_t, bool>> NodeOrder(uint32_t spot,
                                                   const std::vector<uint32_t>& pieces) const;
  uint32_t BeginSpot(const Piece& piece) const;
  uint32_t EndSpot(const Piece& piece) const;

  Bool_Engine* m_engine;
  DL_List<BoolLink*>* m_links;
  bool m_rule;
  int64_t m_margin;
  bool m_recording;

  std::vector<Edge> m_edges;
  std::unordered_map<BoolLink*, uint32_t> m_edgeOf;
  std::unordered_map<Node*, uint32_t> m_spotOf;
  std::vector<std::pair<uint32_t, Node*>> m_vertices;  // scan positions in order

  std::deque<Spot> m_spots;
  std::vector<uint32_t> m_freeSpots;
  uint64_t m_spotSerial = 0;

  std::deque<Rec> m_recPool;
  std::vector<Rec*> m_freeRecs;
  Rec m_head;  // the head of the beam's search index
  Rec* m_top = nullptr;
  Rec* m_bottom = nullptr;
  uint64_t m_random = 0x9E3779B97F4A7C15ull;

  std::vector<Change> m_changes;
  std::vector<Change> m_notYet;
  uint64_t m_changeSerial = 0;

  // Spots to judge, in scan order; kept spots of the last snap distance, by Y.
  std::vector<uint32_t> m_toDecide;
  std::multimap<int64_t, uint32_t> m_window;
  std::deque<uint32_t> m_windowOrder;
  // Links that left the beam lately, with the X where they did (for the merges' moves).
  std::deque<std::pair<uint32_t, int64_t>> m_recent;

  std::vector<Piece> m_pieces;
  std::vector<uint32_t> m_freePieces;
  std::deque<uint32_t> m_pending;
  std::vector<std::vector<uint32_t>> m_edgePieces;
  std::vector<uint32_t> m_kept;

  int64_t m_lastX = 0;
  int64_t m_frontier = INT64_MIN;
  bool m_started = false;
  int32_t m_batch = 0;
  int64_t m_found = 0;
};

// ---- Set-up ----

bool BoolSweep::Fits(DL_List<BoolLink*>* links) {
  for (BoolLink* link : *links)
    for (Node* n : {link->GetBeginNode(), link->GetEndNode()})
      if (!boolexact::Within(n->GetX()) || !boolexact::Within(n->GetY())) return false;
  return true;
}

BoolSweep::BoolSweep(Bool_Engine* engine, DL_List<BoolLink*>* links)
    : m_sweep(new Sweep(engine, links)) {}

BoolSweep::~BoolSweep() = default;

bool BoolSweep::Run(const std::function<void()>& step) { return m_sweep->Run(step); }

namespace {

// Scan order of nodes: X ascending, then Y descending.
bool ScanBefore(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  return ax != bx ? ax < bx : ay > by;
}

}  // namespace

void BoolSweep::Sweep::Setup() {
  // The begin-node order, stable, as the separate passes sort before every sweep.
  DL_Iter<BoolLink*> it(m_links);
  it.sortbykey([](BoolLink* l) {
    return std::pair<int64_t, int64_t>(l->GetBeginNode()->GetX(), -l->GetBeginNode()->GetY());
  });
  m_edges.reserve(static_cast<size_t>(m_links->count()));
  int32_t index = 0;
  for (BoolLink* link : *m_links) {
    Node* begin = link->GetBeginNode();
    if (m_spotOf.find(begin) == m_spotOf.end()) m_vertices.emplace_back(VertexSpot(begin), begin);
    MakeEdge(link, index++);
  }
  // Nodes that begin no link still need their scan position.
  for (Edge& e : m_edges)
    for (Node* n : {e.link->GetBeginNode(), e.link->GetEndNode()})
      if (m_spotOf.find(n) == m_spotOf.end()) m_vertices.emplace_back(VertexSpot(n), n);
  std::stable_sort(m_vertices.begin(), m_vertices.end(), [this](const auto& p, const auto& q) {
    const Spot& a = m_spots[p.first];
    const Spot& b = m_spots[q.first];
    return ScanBefore(a.x, a.y, b.x, b.y);
  });
  for (Edge& e : m_edges) {
    e.first = m_spotOf[e.sign > 0 ? e.link->GetBeginNode() : e.link->GetEndNode()];
    e.last = m_spotOf[e.sign > 0 ? e.link->GetEndNode() : e.link->GetBeginNode()];
  }
  m_edgePieces.resize(m_edges.size());
}

uint32_t BoolSweep::Sweep::VertexSpot(Node* node) {
  uint32_t id = NewSpot(node->GetX(), node->GetY(), node);
  Hold(id);  // a vertex spot lives as long as the sweep
  m_spotOf[node] = id;
  return id;
}

void BoolSweep::Sweep::MakeEdge(BoolLink* link, int32_t index) {
  Node* begin = link->GetBeginNode();
  Node* end = link->GetEndNode();
  Edge e;
  e.link = link;
  BoolLine line(link, m_engine);
  line.CalculateLineParameters();
  e.a = line.GetA();
  e.b = line.GetB();
  e.c = line.GetC();
  e.vertical = begin->GetX() == end->GetX();
  bool right = ScanBefore(begin->GetX(), begin->GetY(), end->GetX(), end->GetY());
  e.sign = right ? 1 : -1;
  Node* f = right ? begin : end;
  Node* l = right ? end : begin;
  e.fx = f->GetX();
  e.fy = f->GetY();
  e.lx = l->GetX();
  e.ly = l->GetY();
  e.polygon = link->GetGraphNum();
  e.tag = link->GetTag();
  e.group = link->Group();
  e.listIndex = index;
  e.top = static_cast<uint32_t>(m_edges.size());
  m_edgeOf[link] = e.top;
  m_edges.push_back(e);
}

bool BoolSweep::Sweep::Run(const std::function<void()>& step) {
  Setup();
  for (const auto& [v, node] : m_vertices) {
    VertexEvent(v, node);
    step();
  }
  DecideUpTo(INT64_MAX);
  FinalizeReady();
  Materialize();
  return m_found > 0;
}

// ---- Scan positions ----

// The links that end at the node leave, those passing through it are cut there, and those that
// start at it come in, each at its place from top to bottom.
void BoolSweep::Sweep::VertexEvent(uint32_t v, Node* node) {
  int64_t x = m_spots[v].x;
  if (m_started && x > m_lastX) ApplyChanges(x);
  m_lastX = x;
  m_started = true;
  DecideUpTo(x - kLag);
  RemoveEnding(v, node);
  std::vector<Rec*> passing;
  TakePassing(v, passing);
  InsertStarting(v, node, passing);
  FinalizeReady();
}

void BoolSweep::Sweep::RemoveEnding(uint32_t v, Node* node) {
  std::vector<Rec*> ending;
  for (BoolLink* link : *node->GetLinkList()) {
    Edge& e = m_edges[m_edgeOf[link]];
    if (e.last == v && e.rec != nullptr &&
        std::find(ending.begin(), ending.end(), e.rec) == ending.end())
      ending.push_back(e.rec);
  }
  if (ending.empty()) return;
  // Top to bottom just before the node: a vertical link from above first, then by slope.
  const Spot& s = m_spots[v];
  std::sort(ending.begin(), ending.end(), [&s](Rec* p, Rec* q) {
    const Edge& a = p->E();
    const Edge& b = q->E();
    if (a.vertical != b.vertical) return a.vertical;
    return boolexact::Turn(s.x, s.y, b.fx, b.fy, a.fx, a.fy) < 0;
  });
  for (Rec* rec : ending) FinishPiece(rec, v, Above(rec));
  for (Rec* rec : ending) {
    Rec* up = rec->up;
    Rec* down = rec->down;
    for (Member& m : rec->members) {
      if (!m.edge->vertical) m.edge->batch = m_batch++;
      m.edge->rec = nullptr;
      m_recent.emplace_back(static_cast<uint32_t>(m.edge - m_edges.data()), s.x);
    }
    Unlink(rec);
    FreeRec(rec);
    Watch(up, down);
  }
}

namespace {

// Whether the point lies above the record's link, below it or on it (non-vertical links).
int SideOf(const Edge& e, int64_t x, int64_t y) { return boolexact::Turn(e.fx, e.fy, e.lx, e.ly, x, y); }

// Whether the record passes above the spot (a vertical link, met only at its own X, stands above
// what lies below its lower end).
bool AboveSpot(const Rec* r, const Spot& s) {
  const Edge& e = r->E();
  if (e.vertical) return s.y < e.ly;
  return SideOf(e, s.x, s.y) < 0;
}

}  // namespace

// A link that passes straight through the node (it should have been cut there already) is cut
// now and comes in again with the node's own links.
void BoolSweep::Sweep::TakePassing(uint32_t v, std::vector<Rec*>& passing) {
  const Spot& s = m_spots[v];
  Rec* p = FirstNotAbove([&s](const Rec* r) { return AboveSpot(r, s); });
  while (p != nullptr && !p->E().vertical && SideOf(p->E(), s.x, s.y) == 0) {
    Rec* next = p->down;
    FinishPiece(p, v, Above(p));
    Rec* up = p->up;
    Unlink(p);
    Watch(up, next);
    passing.push_back(p);
    m_found++;
    p = next;
  }
}

std::vector<Rec*> BoolSweep::Sweep::NewRecords(uint32_t v, Node* node) {
  std::vector<Rec*> made;
  for (BoolLink* link : *node->GetLinkList()) {
    uint32_t id = m_edgeOf[link];
    Edge& e = m_edges[id];
    if (e.first != v || e.rec != nullptr) continue;
    // Links joining the same two nodes are one bundle record, in the node's list order.
    Rec* rec = nullptr;
    for (Rec* r : made)
      if (r->E().last == e.last) rec = r;
    if (rec == nullptr) {
      rec = NewRec();
      made.push_back(rec);
    } else {
      e.top = rec->E().top;
    }
    rec->members.push_back({&e, 0});
    e.rec = rec;
  }
  return made;
}

void BoolSweep::Sweep::InsertStarting(uint32_t v, Node* node, std::vector<Rec*>& passing) {
  std::vector<Rec*> made = NewRecords(v, node);
  made.insert(made.end(), passing.begin(), passing.end());
  if (made.empty()) return;
  const Spot& s = m_spots[v];
  // Steepest upward first, a vertical link downward last.
  std::stable_sort(made.begin(), made.end(), [&s](Rec* p, Rec* q) {
    const Edge& a = p->E();
    const Edge& b = q->E();
    if (a.vertical != b.vertical) return b.vertical;
    return boolexact::Turn(s.x, s.y, b.lx, b.ly, a.lx, a.ly) > 0;
  });
  Rec* before = FirstNotAbove([&s](const Rec* r) { return AboveSpot(r, s); });
  Rec* above = before != nullptr ? before->up : m_bottom;
  for (Rec* rec : made) {
    SetFrom(rec, v);
    Place(rec, before);
  }
  Watch(above, made.front());
  Watch(made.back(), before);
  for (Rec* rec : made)
    if (rec->E().vertical) {
      for (Member& m : rec->members) m.edge->batch = m_batch++;
      SweepVertical(rec, v);
    }
}

// Puts the record in before `before` (at the bottom when null) with the counts and windings of
// the region it comes in under.
void BoolSweep::Sweep::Place(Rec* rec, Rec* before) {
  InsertBefore(rec, before);
  std::vector<int32_t> wAbove(rec->members.size());
  for (size_t i = 0; i < rec->members.size(); i++) {
    wAbove[i] = 0;
    for (Rec* r = rec->up; r != nullptr; r = r->up) {
      bool found = false;
      for (const Member& m : r->members)
        if (m.edge->polygon == rec->members[i].edge->polygon) {
          wAbove[i] = m.wBelow;
          found = true;
          break;
        }
      if (found) break;
    }
  }
  rec->below = Through(rec, Above(rec), wAbove, nullptr);
  for (size_t i = 0; i < rec->members.size(); i++)
    rec->members[i].wBelow = wAbove[i] + SignSum(rec, rec->members[i].edge->polygon);
}

// A vertical link is met at once by every link that passes it at its X: it goes down the beam
// past each of them.
void BoolSweep::Sweep::SweepVertical(Rec* vertical, uint32_t v) {
  (void)v;
  const Edge& e = vertical->E();
  for (Rec* b = vertical->down; b != nullptr; b = vertical->down) {
    if (b->E().vertical || SideOf(b->E(), e.lx, e.ly) >= 0) break;
    uint32_t spot = VerticalSpot(vertical, b);
    Swap(vertical, b, spot);
    Watch(b->up, b);
    m_found++;
  }
}

// ---- Crossings ----

void BoolSweep::Sweep::Watch(Rec* upper, Rec* lower) {
  if (upper == nullptr || lower == nullptr) return;
  const Edge& u = upper->E();
  const Edge& l = lower->E();
  if (u.vertical || l.vertical) return;
  Span su = u.span(), sl = l.span();
  int64_t end = std::min(u.lx, l.lx);
  if (!boolexact::ChangesBy(su, sl, end, false)) return;
  m_changes.push_back({boolexact::ChangeX(su, sl), m_changeSerial++, upper, lower,
                       upper->generation, lower->generation});
  std::push_heap(m_changes.begin(), m_changes.end(), LaterChange);
}

// Lets every pair of neighbours that have crossed by the scan line change places, each at the
// node where they cross.
void BoolSweep::Sweep::ApplyChanges(int64_t x) {
  m_notYet.clear();
  while (!m_changes.empty() && m_changes.front().x <= static_cast<double>(x) + 1.0) {
    std::pop_heap(m_changes.begin(), m_changes.end(), LaterChange);
    Change change = m_changes.back();
    m_changes.pop_back();
    Rec* upper = change.upper;
    Rec* lower = change.lower;
    if (upper->generation != change.upperGeneration ||
        lower->generation != change.lowerGeneration || upper->down != lower)
      continue;
    if (!boolexact::ChangesBy(upper->E().span(), lower->E().span(), x, false)) {
      m_notYet.push_back(change);
      continue;
    }
    Swap(upper, lower, CrossingSpot(upper, lower));
    m_found++;
    Watch(lower->up, lower);
    Watch(upper, upper->down);
  }
  for (const Change& change : m_notYet) {
    m_changes.push_back(change);
    std::push_heap(m_changes.begin(), m_changes.end(), LaterChange);
  }
}

namespace {

// The crossing of two links as the engine's line intersection has it (the upper link's line with
// the lower one's, cut toward zero), or exact where the lines are too near parallel for doubles.
void CrossingPoint(const Edge& u, const Edge& l, int64_t& x, int64_t& y) {
  double d = u.a * l.b - l.a * u.b;
  double xn = u.b * l.c - l.b * u.c;
  double yn = l.a * u.c - u.a * l.c;
  constexpr double kEps = 2.3e-16;
  double cu = kEps * (std::fabs(u.a * static_cast<double>(u.fx)) +
                      std::fabs(u.b * static_cast<double>(u.fy)) + std::fabs(u.c));
  double cl = kEps * (std::fabs(l.a * static_cast<double>(l.fx)) +
                      std::fabs(l.b * static_cast<double>(l.fy)) + std::fabs(l.c));
  double error = 4.0 * (cu + cl + kEps * (std::fabs(xn) + std::fabs(yn)));
  if (d != 0.0 && error < 0.25 * std::fabs(d) &&
      kEps * 8.0 * (std::fabs(xn) + std::fabs(yn)) < 0.25 * d * d) {
    x = GridTrunc(xn / d);
    y = GridTrunc(yn / d);
    return;
  }
  __int128 rx = u.lx - u.fx, ry = u.ly - u.fy;
  __int128 sx = l.lx - l.fx, sy = l.ly - l.fy;
  __int128 den = rx * sy - ry * sx;
  __int128 num = static_cast<__int128>(l.fx - u.fx) * sy - static_cast<__int128>(l.fy - u.fy) * sx;
  if (den == 0) {
    x = u.fx;
    y = u.fy;
    return;
  }
  x = static_cast<int64_t>((static_cast<__int128>(u.fx) * den + rx * num) / den);
  y = static_cast<int64_t>((static_cast<__int128>(u.fy) * den + ry * num) / den);
}

// The link's Y at x as the beam records take it (rounded to the nearest grid point).
int64_t YAt(const Edge& e, int64_t x) {
  if (e.lx == x) return e.ly;
  if (e.fx == x) return e.fy;
  if (e.a == 0.0) return e.link->GetBeginNode()->GetY();
  return GridTrunc(-(e.a * static_cast<double>(x) + e.c) / e.b + 0.5);
}

}  // namespace

// Links that coincide cross another at one point: of their computed crossings the first in scan
// order is the node (the node merge would keep that one).
uint32_t BoolSweep::Sweep::CrossingSpot(Rec* upper, Rec* lower) {
  int64_t bx = 0, by = 0;
  bool any = false;
  for (const Member& u : upper->members)
    for (const Member& l : lower->members) {
      int64_t x, y;
      CrossingPoint(*u.edge, *l.edge, x, y);
      if (!any || ScanBefore(x, y, bx, by)) {
        bx = x;
        by = y;
        any = true;
      }
    }
  uint32_t spot = NewSpot(bx, by, nullptr);
  for (Rec* r : {upper, lower})
    for (const Member& m : r->members)
      m_spots[spot].edges.push_back(static_cast<uint32_t>(m.edge - m_edges.data()));
  return spot;
}

uint32_t BoolSweep::Sweep::VerticalSpot(Rec* vertical, Rec* lower) {
  int64_t x = vertical->E().fx;
  int64_t y = 0;
  bool any = false;
  for (const Member& l : lower->members) {
    int64_t ly = YAt(*l.edge, x);
    if (!any || ly > y) y = ly;
    any = true;
  }
  uint32_t spot = NewSpot(x, y, nullptr);
  for (Rec* r : {vertical, lower})
    for (const Member& m : r->members)
      m_spots[spot].edges.push_back(static_cast<uint32_t>(m.edge - m_edges.data()));
  return spot;
}

void BoolSweep::Sweep::Swap(Rec* upper, Rec* lower, uint32_t spot) {
  Counts above = Above(upper);
  FinishPiece(upper, spot, above);
  FinishPiece(lower, spot, upper->below);
  SwapCounts(upper, lower, above);
  Exchange(upper, lower);
  SetFrom(upper, spot);
  SetFrom(lower, spot);
}

// After the swap the region between the two is the one above the old upper record crossed by
// the old lower one; the region below both stays as it was.
void BoolSweep::Sweep::SwapCounts(Rec* upper, Rec* lower, Counts above) {
  if (upper->members.size() == 1 && lower->members.size() == 1) {
    Member& u = upper->members[0];
    Member& l = lower->members[0];
    Counts bottom = lower->below;
    if (u.edge->polygon != l.edge->polygon) {
      lower->below = CrossDown(above, *l.edge, l.wBelow - l.edge->sign);
    } else {
      int32_t w0 = u.wBelow - u.edge->sign;
      int32_t lowest = l.wBelow;
      lower->below = CrossDown(above, *l.edge, w0);
      l.wBelow = w0 + l.edge->sign;
      u.wBelow = lowest;
    }
    upper->below = bottom;
    return;
  }
  // Bundles: the windings of the region above both, member by member.
  std::vector<int32_t> wLower(lower->members.size());
  for (size_t i = 0; i < lower->members.size(); i++) {
    int32_t p = lower->members[i].edge->polygon;
    wLower[i] = lower->members[i].wBelow - SignSum(lower, p) - SignSum(upper, p);
  }
  std::vector<int32_t> wUpper(upper->members.size());
  for (size_t i = 0; i < upper->members.size(); i++) {
    int32_t p = upper->members[i].edge->polygon;
    wUpper[i] = upper->members[i].wBelow - SignSum(upper, p);
  }
  Counts bottom = lower->below;
  lower->below = Through(lower, above, wLower, nullptr);
  for (size_t i = 0; i < lower->members.size(); i++)
    lower->members[i].wBelow = wLower[i] + SignSum(lower, lower->members[i].edge->polygon);
  for (size_t i = 0; i < upper->members.size(); i++) {
    int32_t p = upper->members[i].edge->polygon;
    upper->members[i].wBelow = wUpper[i] + SignSum(upper, p) + SignSum(lower, p);
  }
  upper->below = bottom;
}

// ---- Windings and counts ----

int32_t BoolSweep::Sweep::SignSum(const Rec* rec, int32_t polygon) const {
  int32_t sum = 0;
  for (const Member& m : rec->members)
    if (m.edge->polygon == polygon) sum += m.edge->sign;
  return sum;
}

// Crossing a link downward: with the winding rule its group counts how deep inside its polygons
// the region lies; without it, the count toggles.
Counts BoolSweep::Sweep::CrossDown(Counts counts, const Edge& edge, int32_t w) const {
  int32_t& n = edge.group == GROUP_A ? counts.a : counts.b;
  if (m_rule)
    n += std::abs(w + edge.sign) - std::abs(w);
  else
    n = n == 0 ? 1 : 0;
  return counts;
}

Counts BoolSweep::Sweep::Through(const Rec* rec, Counts above, const std::vector<int32_t>& wAbove,
                                 std::vector<Counts>* regions) const {
  Counts c = above;
  for (size_t i = 0; i < rec->members.size(); i++) {
    const Edge& e = *rec->members[i].edge;
    int32_t w = wAbove[i];
    for (size_t j = 0; j < i; j++)
      if (rec->members[j].edge->polygon == e.polygon) w += rec->members[j].edge->sign;
    c = CrossDown(c, e, w);
    if (regions != nullptr) regions->push_back(c);
  }
  return c;
}

std::vector<int32_t> BoolSweep::Sweep::MemberWindingsAbove(const Rec* rec) const {
  std::vector<int32_t> w(rec->members.size());
  for (size_t i = 0; i < rec->members.size(); i++)
    w[i] = rec->members[i].wBelow - SignSum(rec, rec->members[i].edge->polygon);
  return w;
}

// ---- Pieces ----

namespace {

// Side flags LA LB RA RB of one link from the regions above and below it.
uint8_t SideBits(const Edge& e, int upper, int lower) {
  int left = e.sign > 0 ? upper : lower;
  int right = e.sign > 0 ? lower : upper;
  return static_cast<uint8_t>((left & 1) | (left & 2) | ((right & 1) << 2) | ((right & 2) << 2));
}

}  // namespace

// The record's current piece ends at the spot; its regions are those above and below it now.
void BoolSweep::Sweep::FinishPiece(Rec* rec, uint32_t to, Counts above) {
  Edge& top = rec->E();
  Piece p;
  p.edge = top.top;
  p.from = rec->from;
  p.to = to;
  p.along = top.pieces;
  p.upper = Inside(above);
  p.lower = Inside(rec->below);
  int32_t w = rec->members[0].wBelow - SignSum(rec, top.polygon);
  p.increasing = std::abs(w + top.sign) > std::abs(w);
  // The top link of a bundle keeps the regions above and below all of them; each other one has
  // the regions next to it, as the separate passes leave their doubled links.
  p.record = SideBits(top, p.upper, p.lower);
  if (rec->members.size() > 1) {
    std::vector<Counts> regions;
    Through(rec, above, MemberWindingsAbove(rec), &regions);
    for (size_t i = 1; i < rec->members.size(); i++)
      p.record |= SideBits(*rec->members[i].edge, Inside(regions[i - 1]), Inside(regions[i]));
  }
  for (Member& m : rec->members) m.edge->pieces++;
  uint32_t id;
  if (m_freePieces.empty()) {
    id = static_cast<uint32_t>(m_pieces.size());
    m_pieces.push_back(p);
  } else {
    id = m_freePieces.back();
    m_freePieces.pop_back();
    m_pieces[id] = p;
  }
  Hold(p.from);
  Hold(p.to);
  m_pending.push_back(id);
  m_edgePieces[p.edge].push_back(id);
}

// A spot whose merge is judged and whose kept spot can take no more spots.
bool BoolSweep::Sweep::Settled(uint32_t spot) const {
  const Spot& s = m_spots[spot];
  return s.decided && m_spots[s.keeper].x + m_margin + kLag < m_frontier;
}

bool BoolSweep::Sweep::Clustered(uint32_t spot) const {
  const Spot& s = m_spots[spot];
  return s.keeper != spot || s.absorbed;
}

void BoolSweep::Sweep::Record(uint8_t bits) {
  if (!m_recording) return;
  m_engine->GetLinkFlagRecord().Record(bits & 1, bits & 2, bits & 4, bits & 8);
}

void BoolSweep::Sweep::FinalizeReady() {
  while (!m_pending.empty()) {
    uint32_t id = m_pending.front();
    const Piece& p = m_pieces[id];
    if (p.state == Piece::kPending && (!Settled(p.from) || !Settled(p.to))) return;
    m_pending.pop_front();
    if (p.state == Piece::kPending) Finalize(id);
  }
}

// A piece whose two ends merged into one node is gone; one that bounds no result is dropped,
// unless a merge at its ends may have laid another piece onto it (it may be the one kept then).
void BoolSweep::Sweep::Finalize(uint32_t id) {
  Piece& p = m_pieces[id];
  uint32_t a = m_spots[p.from].keeper;
  uint32_t b = m_spots[p.to].keeper;
  if (a == b) {
    Release(id);
    return;
  }
  Record(p.record);
  if (p.upper == p.lower && !Clustered(p.from) && !Clustered(p.to)) {
    Release(id);
    return;
  }
  p.state = Piece::kKept;
  m_kept.push_back(id);
}

void BoolSweep::Sweep::Release(uint32_t id) {
  Piece& p = m_pieces[id];
  p.state = Piece::kGone;
  std::vector<uint32_t>& list = m_edgePieces[p.edge];
  list.erase(std::find(list.begin(), list.end(), id));
  Drop(p.from);
  Drop(p.to);
  m_freePieces.push_back(id);
}

// ---- Merges of nearby nodes ----

uint32_t BoolSweep::Sweep::NewSpot(int64_t x, int64_t y, Node* vertex) {
  uint32_t id;
  if (m_freeSpots.empty()) {
    id = static_cast<uint32_t>(m_spots.size());
    m_spots.emplace_back();
  } else {
    id = m_freeSpots.back();
    m_freeSpots.pop_back();
  }
  Spot& s = m_spots[id];
  s.x = x;
  s.y = y;
  s.seq = m_spotSerial++;
  s.vertex = vertex;
  s.keeper = kNone;
  s.refs = 1;  // for the judgement to come
  s.decided = false;
  s.absorbed = false;
  s.edges.clear();
  m_toDecide.push_back(id);
  std::push_heap(m_toDecide.begin(), m_toDecide.end(), [this](uint32_t p, uint32_t q) {
    const Spot& a = m_spots[p];
    const Spot& b = m_spots[q];
    if (a.x != b.x || a.y != b.y) return ScanBefore(b.x, b.y, a.x, a.y);
    return a.seq > b.seq;
  });
  return id;
}

void BoolSweep::Sweep::Hold(uint32_t spot) { m_spots[spot].refs++; }

void BoolSweep::Sweep::Drop(uint32_t spot) {
  Spot& s = m_spots[spot];
  if (--s.refs > 0) return;
  uint32_t keeper = s.keeper;
  s.edges.clear();
  s.edges.shrink_to_fit();
  m_freeSpots.push_back(spot);
  if (keeper != kNone && keeper != spot) Drop(keeper);
}

void BoolSweep::Sweep::SetFrom(Rec* rec, uint32_t spot) {
  Hold(spot);
  if (rec->from != kNone) Drop(rec->from);
  rec->from = spot;
}

// Judges the spots up to x in scan order, as the node merge walks the nodes sorted.
void BoolSweep::Sweep::DecideUpTo(int64_t x) {
  auto later = [this](uint32_t p, uint32_t q) {
    const Spot& a = m_spots[p];
    const Spot& b = m_spots[q];
    if (a.x != b.x || a.y != b.y) return ScanBefore(b.x, b.y, a.x, a.y);
    return a.seq > b.seq;
  };
  m_frontier = x;
  while (!m_toDecide.empty() && m_spots[m_toDecide.front()].x <= x) {
    std::pop_heap(m_toDecide.begin(), m_toDecide.end(), later);
    uint32_t id = m_toDecide.back();
    m_toDecide.pop_back();
    Decide(id);
  }
  while (!m_recent.empty() && m_recent.front().second < x - 2 * m_margin - 8) m_recent.pop_front();
}

// A node within the snap distance of a kept node that sorts before it merges into that one;
// any other is kept. Links that pass between the two are led through the kept node as well.
void BoolSweep::Sweep::Decide(uint32_t id) {
  Spot& s = m_spots[id];
  while (!m_windowOrder.empty() &&
         m_spots[m_windowOrder.front()].x < s.x - m_margin - 8) {
    uint32_t old = m_windowOrder.front();
    m_windowOrder.pop_front();
    auto range = m_window.equal_range(m_spots[old].y);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == old) {
        m_window.erase(it);
        break;
      }
    Drop(old);
  }
  uint32_t keeper = KeeperFor(s);
  s.decided = true;
  if (keeper == kNone) {
    s.keeper = id;
    m_window.emplace(s.y, id);
    m_windowOrder.push_back(id);
    Hold(id);
  } else {
    s.keeper = keeper;
    Hold(keeper);
    m_spots[keeper].absorbed = true;
    m_found++;
    Spot& k = m_spots[keeper];
    if (k.x != s.x || k.y != s.y) Reroute(id, keeper);
    Spot& moved = m_spots[id];
    Spot& kept = m_spots[keeper];
    kept.edges.insert(kept.edges.end(), moved.edges.begin(), moved.edges.end());
  }
  Drop(id);
}

uint32_t BoolSweep::Sweep::KeeperFor(const Spot& s) const {
  uint32_t best = kNone;
  auto from = m_window.lower_bound(s.y - m_margin);
  auto to = m_window.upper_bound(s.y + m_margin);
  for (auto it = from; it != to; ++it) {
    const Spot& k = m_spots[it->second];
    if (std::fabs(GridDiff(k.x, s.x)) > static_cast<double>(m_margin)) continue;
    if (std::fabs(GridDiff(k.y, s.y)) > static_cast<double>(m_margin)) continue;
    if (best == kNone) {
      best = it->second;
      continue;
    }
    const Spot& b = m_spots[best];
    if (ScanBefore(k.x, k.y, b.x, b.y) || (k.x == b.x && k.y == b.y && k.seq < b.seq))
      best = it->second;
  }
  return best;
}

bool BoolSweep::Sweep::InCluster(uint32_t edge, const Spot& a, const Spot& b) const {
  return std::find(a.edges.begin(), a.edges.end(), edge) != a.edges.end() ||
         std::find(b.edges.begin(), b.edges.end(), edge) != b.edges.end();
}

// The node moves onto the kept one: a link that passes between the two, through neither, would
// come to cross the moved node's links; it is cut at the kept node instead.
void BoolSweep::Sweep::Reroute(uint32_t movedId, uint32_t keeperId) {
  const Spot& moved = m_spots[movedId];
  const Spot& keeper = m_spots[keeperId];
  Span move = ScanBefore(keeper.x, keeper.y, moved.x, moved.y)
                  ? Span{keeper.x, keeper.y, moved.x, moved.y}
                  : Span{moved.x, moved.y, keeper.x, keeper.y};
  std::vector<uint32_t> cut;
  auto test = [&](uint32_t id) {
    if (InCluster(id, moved, keeper)) return;
    if (std::find(cut.begin(), cut.end(), m_edges[id].top) != cut.end()) return;
    if (boolexact::Meet(m_edges[id].span(), move)) cut.push_back(m_edges[id].top);
  };
  for (Rec* r = m_top; r != nullptr; r = r->down)
    for (const Member& m : r->members) test(static_cast<uint32_t>(m.edge - m_edges.data()));
  for (const auto& [id, x] : m_recent) test(id);
  int64_t mx = (moved.x / 2) + (keeper.x / 2);
  int64_t my = (moved.y / 2) + (keeper.y / 2);
  for (uint32_t top : cut) SplitAt(top, keeperId, mx, my);
}

// Position along a link in scan order.
double BoolSweep::Sweep::Key(const Edge& e, int64_t x, int64_t y) const {
  return e.vertical ? -static_cast<double>(y) : static_cast<double>(x);
}


// The link (with its bundle) gets a node at the kept spot: its piece there is cut in two.
void BoolSweep::Sweep::SplitAt(uint32_t top, uint32_t keeperId, int64_t x, int64_t y) {
  Edge& e = m_edges[top];
  std::vector<uint32_t>& through = m_spots[keeperId].edges;
  for (uint32_t id = 0; id < m_edges.size(); id++)
    if (m_edges[id].top == top && std::find(through.begin(), through.end(), id) == through.end())
      through.push_back(id);
  m_found++;
  double at = Key(e, x, y);
  if (e.rec != nullptr) {
    const Spot& from = m_spots[e.rec->from];
    if (Key(e, from.x, from.y) <= at) {
      FinishPiece(e.rec, keeperId, Above(e.rec));
      SetFrom(e.rec, keeperId);
      return;
    }
  }
  std::vector<uint32_t>& list = m_edgePieces[top];
  for (size_t i = list.size(); i-- > 0;) {
    uint32_t pid = list[i];
    const Spot& a = m_spots[m_pieces[pid].from];
    const Spot& b = m_spots[m_pieces[pid].to];
    if (Key(e, a.x, a.y) > at || Key(e, b.x, b.y) < at) continue;
    Piece q = m_pieces[pid];
    q.from = keeperId;
    q.along += 0.5;
    q.state = Piece::kPending;
    m_pieces[pid].to = keeperId;
    Hold(keeperId);
    Hold(keeperId);
    uint32_t qid;
    if (m_freePieces.empty()) {
      qid = static_cast<uint32_t>(m_pieces.size());
      m_pieces.push_back(q);
    } else {
      qid = m_freePieces.back();
      m_freePieces.pop_back();
      m_pieces[qid] = q;
    }
    // Both halves are judged again.
    Piece& p = m_pieces[pid];
    if (p.state == Piece::kKept) {
      m_kept.erase(std::find(m_kept.begin(), m_kept.end(), pid));
      p.state = Piece::kPending;
      m_pending.push_back(pid);
    }
    m_pending.push_back(qid);
    m_edgePieces[top].push_back(qid);
    return;
  }
}

// ---- Beam and its search index ----

Rec* BoolSweep::Sweep::NewRec() {
  Rec* rec;
  if (m_freeRecs.empty()) {
    rec = &m_recPool.emplace_back();
  } else {
    rec = m_freeRecs.back();
    m_freeRecs.pop_back();
  }
  rec->up = rec->down = nullptr;
  rec->members.clear();
  rec->from = kNone;
  rec->below = Counts{};
  rec->level = 0;
  return rec;
}

void BoolSweep::Sweep::FreeRec(Rec* rec) {
  rec->generation++;
  if (rec->from != kNone) Drop(rec->from);
  rec->from = kNone;
  rec->members.clear();
  m_freeRecs.push_back(rec);
}

void BoolSweep::Sweep::InsertBefore(Rec* rec, Rec* before) {
  Rec* up = before != nullptr ? before->up : m_bottom;
  rec->up = up;
  rec->down = before;
  (up != nullptr ? up->down : m_top) = rec;
  (before != nullptr ? before->up : m_bottom) = rec;
  IndexInsert(rec);
}

void BoolSweep::Sweep::Unlink(Rec* rec) {
  IndexRemove(rec);
  (rec->up != nullptr ? rec->up->down : m_top) = rec->down;
  (rec->down != nullptr ? rec->down->up : m_bottom) = rec->up;
  rec->up = rec->down = nullptr;
}

// Neighbours change places: upper stands just above lower.
void BoolSweep::Sweep::Exchange(Rec* upper, Rec* lower) {
  Rec* above = upper->up;
  Rec* below = lower->down;
  (above != nullptr ? above->down : m_top) = lower;
  (below != nullptr ? below->up : m_bottom) = upper;
  lower->up = above;
  lower->down = upper;
  upper->up = lower;
  upper->down = below;
  // On every level both reach they stand side by side; above that neither moves.
  int levels = std::min(upper->level, lower->level);
  for (int k = 0; k < levels; k++) {
    Rec* before = upper->prev[k];
    Rec* after = lower->next[k];
    before->next[k] = lower;
    lower->prev[k] = before;
    lower->next[k] = upper;
    upper->prev[k] = lower;
    upper->next[k] = after;
    if (after != nullptr) after->prev[k] = upper;
  }
}

int BoolSweep::Sweep::RandomLevel() {
  // One level in four reaches the next (xorshift, seeded per sweep: runs are reproducible).
  m_random ^= m_random << 13;
  m_random ^= m_random >> 7;
  m_random ^= m_random << 17;
  int level = 0;
  uint64_t bits = m_random;
  while (level < kLevels && (bits & 3) == 0) {
    level++;
    bits >>= 2;
  }
  return level;
}

void BoolSweep::Sweep::IndexInsert(Rec* rec) {
  rec->level = RandomLevel();
  if (rec->level == 0) return;
  Rec* p = rec->up;
  while (p != nullptr && p->level < 1) p = p->up;
  Rec* before = p != nullptr ? p : &m_head;
  for (int k = 0; k < rec->level; k++) {
    while (before->level < k + 1) before = before->prev[k - 1];
    rec->prev[k] = before;
    rec->next[k] = before->next[k];
    if (rec->next[k] != nullptr) rec->next[k]->prev[k] = rec;
    before->next[k] = rec;
  }
}

void BoolSweep::Sweep::IndexRemove(Rec* rec) {
  for (int k = 0; k < rec->level; k++) {
    rec->prev[k]->next[k] = rec->next[k];
    if (rec->next[k] != nullptr) rec->next[k]->prev[k] = rec->prev[k];
  }
  rec->level = 0;
}

template <class Pred>
Rec* BoolSweep::Sweep::FirstNotAbove(Pred above) const {
  const Rec* at = &m_head;
  for (int k = kLevels - 1; k >= 0; k--)
    while (at->next[k] != nullptr && above(at->next[k])) at = at->next[k];
  Rec* n = at == &m_head ? m_top : at->down;
  while (n != nullptr && above(n)) n = n->down;
  return n;
}

// ---- The prepared graph ----

uint32_t BoolSweep::Sweep::BeginSpot(const Piece& p) const {
  return m_edges[p.edge].sign > 0 ? p.from : p.to;
}

uint32_t BoolSweep::Sweep::EndSpot(const Piece& p) const {
  return m_edges[p.edge].sign > 0 ? p.to : p.from;
}

// Which side of piece p (seen along it in scan order) piece q lies on: 1 its upper side, -1 its
// lower side, 0 in line.
int BoolSweep::Sweep::SideSeen(uint32_t p, uint32_t q) const {
  const Spot& a = m_spots[m_pieces[p].from];
  const Spot& b = m_spots[m_pieces[p].to];
  const Spot& c = m_spots[m_pieces[q].from];
  const Spot& d = m_spots[m_pieces[q].to];
  return boolexact::Turn(2 * a.x, 2 * a.y, 2 * b.x, 2 * b.y, c.x + d.x, c.y + d.y);
}

// Groups the kept pieces that came to join the same two nodes and makes each group one link;
// true for the pieces that are gone.
std::vector<bool> BoolSweep::Sweep::CombineCoinciding(
    const std::unordered_map<uint32_t, std::vector<uint32_t>>& listOf) {
  std::vector<bool> gone(m_pieces.size(), false);
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> byNodes;
  for (uint32_t id : m_kept) {
    uint32_t a = m_spots[m_pieces[id].from].keeper;
    uint32_t b = m_spots[m_pieces[id].to].keeper;
    byNodes[{std::min(a, b), std::max(a, b)}].push_back(id);
  }
  for (auto& [nodes, group] : byNodes) {
    if (group.size() < 2) {
      const Piece& only = m_pieces[group.front()];
      if (only.upper == only.lower) gone[group.front()] = true;
      continue;
    }
    const Spot& a = m_spots[nodes.first];
    const Spot& b = m_spots[nodes.second];
    const std::vector<uint32_t>& list =
        listOf.at(ScanBefore(a.x, a.y, b.x, b.y) ? nodes.first : nodes.second);
    auto at = [&list](uint32_t id) { return std::find(list.begin(), list.end(), id) - list.begin(); };
    std::sort(group.begin(), group.end(), [&at](uint32_t p, uint32_t q) { return at(p) < at(q); });
    CombineGroup(group);
    for (size_t i = 1; i < group.size(); i++) gone[group[i]] = true;
    const Piece& survivor = m_pieces[group.front()];
    if (survivor.upper == survivor.lower) gone[group.front()] = true;
  }
  return gone;
}

// Pieces whose nodes merged so that they join the same two nodes become one link, the first of
// them at their left node: the regions between them are gone, and on each side the region beyond
// the outermost of them stays.
void BoolSweep::Sweep::CombineGroup(const std::vector<uint32_t>& group) {
  uint32_t s = group.front();
  for (int side : {1, -1}) {
    uint32_t outer = kNone;
    for (size_t i = 1; i < group.size(); i++) {
      uint32_t q = group[i];
      int seen = SideSeen(s, q);
      if (seen == 0) seen = -1;
      if (seen != side) continue;
      // q lies farther out than the one found when it stands beyond it, away from the survivor.
      if (outer == kNone || SideSeen(outer, q) == -SideSeen(outer, s)) outer = q;
    }
    if (outer == kNone) continue;
    int away = -SideSeen(outer, s);
    if (away == 0) away = side;
    int face = away > 0 ? m_pieces[outer].upper : m_pieces[outer].lower;
    (side > 0 ? m_pieces[s].upper : m_pieces[s].lower) = face;
  }
}

// The node's links in the order the separate passes leave them: at a vertex the pieces that
// end there of links split elsewhere first (the last split first), then the vertex's own list;
// at a crossing each link's piece into it and out of it, the last split link first.
std::vector<std::pair<uint32_t, bool>> BoolSweep::Sweep::NodeOrder(
    uint32_t spot, const std::vector<uint32_t>& pieces) const {
  std::vector<std::pair<uint32_t, bool>> order;
  std::vector<uint32_t> rest = pieces;
  auto take = [&](uint32_t id) {
    auto it = std::find(rest.begin(), rest.end(), id);
    if (it == rest.end()) return;
    rest.erase(it);
    order.emplace_back(id, BeginSpot(m_pieces[id]) == spot);
  };
  auto byBatch = [this](uint32_t p, uint32_t q) {
    return m_edges[m_pieces[p].edge].batch > m_edges[m_pieces[q].edge].batch;
  };
  const Spot& s = m_spots[spot];
  if (s.vertex != nullptr) {
    std::vector<uint32_t> head;
    for (uint32_t id : pieces) {
      const Edge& e = m_edges[m_pieces[id].edge];
      if (EndSpot(m_pieces[id]) == spot && e.link->GetEndNode() == s.vertex && e.pieces > 1)
        head.push_back(id);
    }
    std::stable_sort(head.begin(), head.end(), byBatch);
    for (uint32_t id : head) take(id);
    for (BoolLink* link : *s.vertex->GetLinkList()) {
      uint32_t edge = m_edgeOf.at(link);
      for (uint32_t id : pieces)
        if (m_pieces[id].edge == edge) take(id);
    }
  } else {
    std::vector<uint32_t> sorted = pieces;
    std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t p, uint32_t q) {
      if (m_pieces[p].edge != m_pieces[q].edge) return byBatch(p, q);
      return EndSpot(m_pieces[p]) == spot && EndSpot(m_pieces[q]) != spot;
    });
    for (uint32_t id : sorted) take(id);
  }
  for (uint32_t id : std::vector<uint32_t>(rest)) take(id);
  return order;
}

void BoolSweep::Sweep::Materialize() {
  // Each node's pieces in the order of its link list: its merged spots in scan order.
  std::unordered_map<uint32_t, std::vector<uint32_t>> piecesAt;
  for (uint32_t id : m_kept) {
    piecesAt[m_pieces[id].from].push_back(id);
    piecesAt[m_pieces[id].to].push_back(id);
  }
  std::unordered_map<uint32_t, std::vector<uint32_t>> spotsOf;
  for (const auto& [spot, list] : piecesAt) spotsOf[m_spots[spot].keeper].push_back(spot);
  std::unordered_map<uint32_t, std::vector<uint32_t>> listOf;
  for (auto& [keeper, spots] : spotsOf) {
    std::sort(spots.begin(), spots.end(), [this](uint32_t p, uint32_t q) {
      const Spot& a = m_spots[p];
      const Spot& b = m_spots[q];
      if (a.x != b.x || a.y != b.y) return ScanBefore(a.x, a.y, b.x, b.y);
      return a.seq < b.seq;
    });
    for (uint32_t spot : spots)
      for (const auto& entry : NodeOrder(spot, piecesAt[spot])) listOf[keeper].push_back(entry.first);
  }
  std::vector<bool> gone = CombineCoinciding(listOf);
  std::unordered_map<uint32_t, Node*> nodes;
  std::unordered_map<uint32_t, BoolLink*> links;
  auto nodeOf = [&](uint32_t spot) {
    uint32_t k = m_spots[spot].keeper;
    auto [it, inserted] = nodes.emplace(k, nullptr);
    if (inserted) it->second = new Node(m_spots[k].x, m_spots[k].y, m_engine);
    return it->second;
  };
  std::vector<uint32_t> kept;
  for (uint32_t id : m_kept) {
    if (gone[id]) continue;
    kept.push_back(id);
    const Piece& p = m_pieces[id];
    const Edge& e = m_edges[p.edge];
    auto* link = new BoolLink(m_engine);
    link->Set(nodeOf(BeginSpot(p)), nodeOf(EndSpot(p)));
    link->SetGraphNum(e.polygon);
    link->SetTag(e.tag);
    link->SetGroup(e.group);
    uint8_t bits = SideBits(e, p.upper, p.lower);
    link->SetLeftA(bits & 1);
    link->SetLeftB(bits & 2);
    link->SetRightA(bits & 4);
    link->SetRightB(bits & 8);
    link->SetIncreasing(p.increasing);
    link->SetBeenHere();
    link->SetLineTypes();
    links[id] = link;
  }
  for (const auto& [keeper, list] : listOf) {
    auto node = nodes.find(keeper);
    if (node == nodes.end()) continue;
    for (size_t i = list.size(); i-- > 0;)
      if (!gone[list[i]]) node->second->AddLink(links[list[i]]);
  }
  // The list in the begin-node order the passes leave: by the merged node, then by the node
  // before the merge, then pieces of later splits first and the links' first pieces last.
  struct Key {
    int64_t px, py, qx, qy;
    int kind;
    double a, b;
    uint32_t id;
  };
  std::vector<Key> keys;
  for (uint32_t id : kept) {
    const Piece& p = m_pieces[id];
    const Edge& e = m_edges[p.edge];
    const Spot& pre = m_spots[BeginSpot(p)];
    const Spot& post = m_spots[pre.keeper];
    bool first = BeginSpot(p) == (e.sign > 0 ? e.first : e.last);
    double along = e.sign > 0 ? p.along : -p.along;
    keys.push_back({post.x, post.y, pre.x, pre.y, first ? 1 : 0,
                    first ? static_cast<double>(e.listIndex) : -static_cast<double>(e.batch),
                    first ? 0.0 : along, id});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& k, const Key& l) {
    if (k.px != l.px || k.py != l.py) return ScanBefore(k.px, k.py, l.px, l.py);
    if (k.qx != l.qx || k.qy != l.qy) return ScanBefore(k.qx, k.qy, l.qx, l.qy);
    if (k.kind != l.kind) return k.kind < l.kind;
    if (k.a != l.a) return k.a < l.a;
    if (k.b != l.b) return k.b < l.b;
    return k.id < l.id;
  });
  {
    DL_Iter<BoolLink*> it(m_links);
    it.delete_all();
  }
  for (const Key& k : keys) m_links->insend(links[k.id]);
}
