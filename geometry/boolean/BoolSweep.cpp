#include "geometry/boolean/BoolSweep.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <unordered_map>
#include <tuple>
#include <type_traits>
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
// Levels of the beam's search index: one record in four reaches the next, so nine serve beams
// of a few hundred thousand records before the top level grows long.
constexpr int kLevels = 9;
// A computed crossing lies within a grid unit of the true one: once the sweep is this far past a
// node, every node that sorts before it is known and its merge can be judged.
constexpr int64_t kLag = 3;

// Scan order of nodes: X ascending, then Y descending.
bool ScanBefore(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  return ax != bx ? ax < bx : ay > by;
}

// Winding counts of groups A and B in one region.
struct Counts {
  int32_t a = 0;
  int32_t b = 0;
};

// Whether crossing a link of this sign (+1 or -1) takes winding w away from zero:
// |w + sign| > |w|.
bool Deeper(int32_t w, int32_t sign) { return sign > 0 ? w >= 0 : w <= 0; }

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
  uint32_t top = kNone;       // the top link of its bundle of coinciding links (itself alone)
  int32_t listIndex = 0;      // place in the begin-node order the sweep starts from
  int32_t batch = -1;         // order in which the sweep let it go
  int32_t pieces = 0;         // pieces finished
  uint32_t lastPiece = kNone;  // its newest stored piece
  uint32_t stamp = 0;
  Rec* rec = nullptr;
  boolexact::Line line{};  // of span(), for the crossing tests
  Span span() const { return {fx, fy, lx, ly}; }
};

struct Member {
  Edge* edge;
  int32_t wBelow;  // winding of the member's polygon below the record
};

// The members of a beam record: nearly always one, which is kept in the record itself.
class Members {
 public:
  Members() = default;
  ~Members() {
    if (m_data != &m_one) delete[] m_data;
  }
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;
  size_t size() const { return m_size; }
  Member& operator[](size_t i) { return m_data[i]; }
  const Member& operator[](size_t i) const { return m_data[i]; }
  Member* begin() { return m_data; }
  Member* end() { return m_data + m_size; }
  const Member* begin() const { return m_data; }
  const Member* end() const { return m_data + m_size; }
  void clear() { m_size = 0; }
  void push_back(const Member& m) {
    if (m_size == m_capacity) {
      const uint32_t capacity = 2 * m_capacity;
      Member* data = new Member[capacity];
      std::copy(m_data, m_data + m_size, data);
      if (m_data != &m_one) delete[] m_data;
      m_data = data;
      m_capacity = capacity;
    }
    m_data[m_size++] = m;
  }

 private:
  Member* m_data = &m_one;
  uint32_t m_size = 0;
  uint32_t m_capacity = 1;
  Member m_one{};
};

// A beam record: one link, or a bundle of links that join the same two nodes. What the order
// tests of neighbours read sits in its first cache line: the first link's line and last X (a
// vertical link's line has no X extent), and the neighbours.
struct alignas(64) Rec {
  boolexact::Line line{};
  int64_t lx = 0;
  Rec* up = nullptr;
  Rec* down = nullptr;
  // The record below it, while the two will change places (noted in the sweep's heap).
  Rec* partner = nullptr;
  // The rest of a crossing's work on it in the second line.
  Edge* first = nullptr;  // the first member's link, kept beside the list for the hot compares
  Members members;
  uint32_t from = kNone;  // spot where the current piece starts
  uint32_t id = 0;  // its number in the sweep's records, for the heap's side array
  Counts below;
  int level = 0;
  // The first link's own line and ends, for the crossing point of two single links.
  double a = 0.0, b = 0.0, c = 0.0;
  int64_t fx = 0, fy = 0, ly = 0;
  Rec* next[kLevels] = {};
  Rec* prev[kLevels] = {};
  Edge& E() const { return *first; }
  bool Vertical() const { return line.dx == 0; }
};
static_assert(offsetof(Rec, partner) + sizeof(Rec*) <= 64);
static_assert(offsetof(Rec, level) + sizeof(int) <= 128);
static_assert(offsetof(Rec, ly) + sizeof(int64_t) <= 192);
static_assert(sizeof(Rec) == 320);

// A node of the sweep: a vertex of the graph or a crossing. The flags in bits: a large sweep
// holds a million spots.
struct Spot {
  int64_t x = 0;
  int64_t y = 0;
  uint32_t seq = 0;  // order of making
  uint32_t keeper = kNone;
  uint32_t refs : 30 = 0;
  uint32_t decided : 1 = 0;
  uint32_t absorbed : 1 = 0;  // a kept spot that other spots merged into
  // The links through it (for a kept spot also those of the spots merged into it): two here,
  // more in a list of their own.
  uint32_t edge[2] = {kNone, kNone};
  uint32_t more = kNone;
};
static_assert(sizeof(Spot) == 40);

// A finished piece, waiting until the merges at its ends are judged, then kept or dropped.
// The flags in bits: a large sweep holds a million pieces.
struct Piece {
  double along = 0.0;  // place among its link's pieces in scan order
  uint32_t edge = kNone;  // the top link of the record
  uint32_t from = kNone;  // spots in scan order
  uint32_t to = kNone;
  uint32_t older = kNone;  // the link's stored pieces, newest first
  uint32_t newer = kNone;
  uint8_t upper : 2 = 0;  // Inside() of the regions above and below
  uint8_t lower : 2 = 0;
  uint8_t record : 4 = 0;  // side flags of every link of the record, ORed: LA LB RA RB
  bool increasing : 1 = false;
  bool recorded : 1 = false;  // its side flags are in the link-flag record
  enum State : uint8_t { kPending, kKept, kGone };
  State state : 2 = kPending;
  // upper and lower as the sweep left them, for each round of the merge check to start from.
  uint8_t sweptUpper : 2 = 0;
  uint8_t sweptLower : 2 = 0;
};
static_assert(sizeof(Piece) == 32);

// Elements by number in blocks that never move; numbers are used again. Past its first few
// blocks a pool cuts its blocks from mappings of its own, which go back to the system when it is
// cleared: the spots and pieces of a large sweep would otherwise stay in the heap while the
// graph they become is built and read.
template <class T>
class Pool {
 public:
  Pool() = default;
  ~Pool() { Clear(); }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  T& operator[](uint32_t i) { return m_blocks[i >> kShift][i & kMask]; }
  const T& operator[](uint32_t i) const { return m_blocks[i >> kShift][i & kMask]; }
  uint32_t Take() {
    if (!m_free.empty()) {
      uint32_t i = m_free.back();
      m_free.pop_back();
      return i;
    }
    if ((m_size >> kShift) == m_blocks.size()) m_blocks.push_back(NewBlock());
    return m_size++;
  }
  void Give(uint32_t i) { m_free.push_back(i); }
  uint32_t Size() const { return m_size; }
  // Every element and block goes.
  void Clear() {
    for (size_t b = 0; b < m_blocks.size() && b < kHeapBlocks; b++) delete[] m_blocks[b];
    for (const auto& [at, bytes] : m_maps) munmap(at, bytes);
    std::vector<T*>().swap(m_blocks);
    std::vector<std::pair<void*, size_t>>().swap(m_maps);
    std::vector<uint32_t>().swap(m_free);
    m_cursor = m_end = nullptr;
    m_size = 0;
  }

 private:
  static constexpr uint32_t kShift = 9;
  static constexpr uint32_t kMask = (1u << kShift) - 1;
  static constexpr size_t kHeapBlocks = 16;
  static constexpr size_t kMapBytes = size_t{4} << 20;

  T* NewBlock() {
    if (m_blocks.size() < kHeapBlocks) return new T[kMask + 1];
    constexpr size_t bytes = sizeof(T) * (kMask + 1);
    // The elements in mapped blocks are never destroyed one by one.
    static_assert(kMapBytes >= bytes && alignof(T) <= 64 && std::is_trivially_destructible_v<T>);
    if (m_cursor == nullptr || static_cast<size_t>(m_end - m_cursor) < bytes) {
      void* at =
          mmap(nullptr, kMapBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (at == MAP_FAILED) throw std::bad_alloc();
      m_maps.emplace_back(at, kMapBytes);
      m_cursor = static_cast<char*>(at);
      m_end = m_cursor + kMapBytes;
    }
    T* block = reinterpret_cast<T*>(m_cursor);
    m_cursor += bytes;
    std::uninitialized_default_construct_n(block, kMask + 1);
    return block;
  }

  std::vector<T*> m_blocks;
  std::vector<std::pair<void*, size_t>> m_maps;
  char* m_cursor = nullptr;
  char* m_end = nullptr;
  std::vector<uint32_t> m_free;
  uint32_t m_size = 0;
};

// The links by the cells of a grid over the graph they pass: finds the links near a place.
class EdgeCells {
 public:
  void Build(const std::vector<Edge>& edges);
  template <class F>
  void Near(int64_t x0, int64_t y0, int64_t x1, int64_t y1, F visit) const;

 private:
  template <class F>
  void Cells(const Edge& e, F visit) const;
  int64_t Column(double x) const;
  int64_t Row(double y) const;

  double m_x0 = 0.0, m_y0 = 0.0, m_size = 1.0;
  int64_t m_columns = 1, m_rows = 1;
  std::vector<uint32_t> m_start;
  std::vector<uint32_t> m_items;
};

}  // namespace

class BoolSweep::Sweep {
 public:
  Sweep(Bool_Engine* engine, DL_List<BoolLink*>* links, BOOL_OP keepFor)
      : m_engine(engine),
        m_links(links),
        m_keepFor(keepFor),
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
  uint32_t Id(const Edge& e) const { return static_cast<uint32_t>(&e - m_edges.data()); }

  // ---- Scan positions ----
  void VertexEvent(uint32_t v);
  void RemoveEnding(uint32_t v);
  void TakePassing(uint32_t v, std::vector<Rec*>& passing);
  void InsertStarting(uint32_t v, std::vector<Rec*>& passing);
  std::vector<Rec*> NewRecords(uint32_t v);
  void Place(Rec* rec, Rec* before);
  void SweepVertical(Rec* vertical);

  // ---- Crossings ----
  void ApplyChanges(int64_t x);
  void Watch(Rec* upper, Rec* lower);
  // Where the record and its partner change places, then the order of noting, in one unsigned
  // key: the X's bits in its order (high word), the serial and the record's number (low word).
  struct Change {
    unsigned __int128 key;
    double X() const;
    uint32_t Record() const { return static_cast<uint32_t>(key) & ((1u << kRecordBits) - 1); }
  };
  static constexpr int kRecordBits = 27;
  void HeapSet(Rec* rec, double x);
  void RenumberChanges();
  void HeapRemove(Rec* rec);
  void HeapMove(size_t i);
  uint32_t CrossingSpot(Rec* upper, Rec* lower);
  uint32_t VerticalSpot(Rec* vertical, Rec* lower);
  void Swap(Rec* upper, Rec* lower, uint32_t spot);
  void SwapCounts(Rec* upper, Rec* lower, Counts above);
  void SwapBundleCounts(Rec* upper, Rec* lower, Counts above);

  // ---- Windings and counts ----
  Counts Above(const Rec* rec) const { return rec->up != nullptr ? rec->up->below : Counts{}; }
  int32_t SignSum(const Rec* rec, int32_t polygon) const;
  int32_t WindingAbove(const Rec* rec, int32_t polygon) const;
  Counts CrossDown(Counts counts, const Edge& edge, int32_t w) const;
  Counts Through(const Rec* rec, Counts above, const std::vector<int32_t>& wAbove,
                 std::vector<Counts>* regions) const;
  std::vector<int32_t> MemberWindingsAbove(const Rec* rec) const;

  // ---- Pieces ----
  void FinishPiece(Rec* rec, uint32_t to, Counts above);
  uint32_t StorePiece(const Piece& piece);
  void FinalizeReady();
  void Finalize(uint32_t id);
  void Record(uint8_t bits);
  void Release(uint32_t id);
  bool Settled(uint32_t spot) const;
  bool Long(uint32_t from, uint32_t to) const;
  bool Clustered(uint32_t spot) const;

  // ---- Spots and the merges of nearby ones ----
  uint32_t NewSpot(int64_t x, int64_t y, Node* vertex);
  void ToDecide(uint32_t id);
  void Hold(uint32_t spot) { m_spots[spot].refs++; }
  // Most drops leave the spot held: only the last one goes out of line.
  void Drop(uint32_t spot) {
    if (--m_spots[spot].refs == 0) Free(spot);
  }
  void Free(uint32_t spot);
  void SetFrom(Rec* rec, uint32_t spot);
  // The spot's own two places are looked at in line; a spot that lists more goes out of line.
  void AddEdge(uint32_t spot, uint32_t edge) {
    Spot& s = m_spots[spot];
    if (s.more == kNone) {
      if (s.edge[0] == edge || s.edge[1] == edge) return;
      if (s.edge[0] == kNone) {
        s.edge[0] = edge;
        return;
      }
      if (s.edge[1] == kNone) {
        s.edge[1] = edge;
        return;
      }
    }
    AddMoreEdge(spot, edge);
  }
  void AddMoreEdge(uint32_t spot, uint32_t edge);
  void AddRecordEdges(uint32_t spot, const Rec* rec) {
    for (const Member& m : rec->members) AddEdge(spot, Id(*m.edge));
  }
  bool HasEdge(const Spot& s, uint32_t edge) const;
  void TakeEdges(uint32_t into, uint32_t from);
  bool Later(uint32_t p, uint32_t q) const;
  void DecideUpTo(int64_t x);
  void Decide(uint32_t id);
  void Evict(int64_t x);
  uint32_t KeeperFor(const Spot& s) const;
  void Reroute(uint32_t moved, uint32_t keeper);
  void SplitAt(uint32_t edge, uint32_t keeper, int64_t x, int64_t y);
  bool SplitStored(uint32_t top, uint32_t keeper, double at);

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
  // The pieces of every kept node, one run of `pieces` per node, in one array.
  struct NodePieces {
    std::vector<uint32_t> pieces;
    std::vector<uint32_t> start{0};  // run k: pieces[start[k]] up to pieces[start[k + 1]]
    size_t size() const { return start.size() - 1; }
    std::span<const uint32_t> operator[](size_t k) const {
      return {pieces.data() + start[k], pieces.data() + start[k + 1]};
    }
  };
  void Materialize();
  void Build(const std::vector<uint32_t>& keepers, NodePieces& lists, std::vector<bool>& gone);
  NodePieces NodeLists(std::vector<uint32_t>& keepers);
  void NodeOrder(uint32_t spot, std::vector<uint32_t>& pieces, std::vector<uint32_t>& out) const;
  std::vector<bool> CombineCoinciding(const std::vector<uint32_t>& keepers,
                                      const NodePieces& lists);
  int SideSeen(uint32_t p, uint32_t q) const;
  void CombineGroup(const std::vector<uint32_t>& group);
  // A link to make, as the graph is built once the spots and pieces have gone: its nodes (places
  // in the kept spots' order), its link and its side flags.
  static constexpr uint32_t kEdgeBits = 27;
  struct LinkToMake {
    uint32_t begin, end;
    uint32_t edge : kEdgeBits;
    uint32_t bits : 4;  // LA LB RA RB
    uint32_t increasing : 1;
  };
  // A place of the plan holds its link once the link is made (its address in the plan's bytes:
  // a place of 12 bytes).
  union PlannedLink {
    LinkToMake plan;
    unsigned char link[sizeof(BoolLink*)];
  };
  static BoolLink* LinkOf(const PlannedLink& planned) {
    BoolLink* link;
    std::memcpy(&link, planned.link, sizeof link);
    return link;
  }
  static void SetLink(PlannedLink& planned, BoolLink* link) {
    std::memcpy(planned.link, &link, sizeof link);
  }
  static_assert(sizeof(PlannedLink) == 12);
  BoolLink* MakeLink(const LinkToMake& made, Node* begin, Node* end);
  void ReleaseState();
  bool Agrees(uint32_t keeper, std::span<const uint32_t> list, const std::vector<bool>& gone) const;
  // The places in `keepers` of the kept spots that took others.
  std::vector<size_t> AbsorbedKeepers(const std::vector<uint32_t>& keepers) const;
  void CrossingMoves(const std::vector<uint32_t>& keepers, const NodePieces& lists,
                     const std::vector<size_t>& absorbed, const std::vector<bool>& gone,
                     std::vector<uint32_t>& undo) const;
  bool UndoDisagreeingMerges(const std::vector<uint32_t>& keepers, const NodePieces& lists,
                             const std::vector<bool>& gone);
  // kept: the pieces by number; rank: of each, the rank of its merged begin node's place (X
  // ascending, Y descending; one place, one rank). Both arrays give their room back while the
  // pieces are ordered; `kept` is filled again in the new order.
  void Order(std::vector<uint32_t>& kept, std::vector<uint32_t> rank) const;
  // A pass over pieces by number fetches ahead what it reads: the piece, then its two spots.
  void FetchAhead(const std::vector<uint32_t>& ids, size_t i) const {
    constexpr size_t kAhead = 8;
    if (i + 2 * kAhead < ids.size()) __builtin_prefetch(&m_pieces[ids[i + 2 * kAhead]]);
    if (i + kAhead < ids.size()) {
      const Piece& p = m_pieces[ids[i + kAhead]];
      __builtin_prefetch(&m_spots[p.from]);
      __builtin_prefetch(&m_spots[p.to]);
    }
  }
  uint32_t BeginSpot(const Piece& p) const { return m_linkOrder[p.edge].sign > 0 ? p.from : p.to; }
  uint32_t EndSpot(const Piece& p) const { return m_linkOrder[p.edge].sign > 0 ? p.to : p.from; }
  // Of each link, what the passes over the pieces read of it, side by side (the links are large).
  struct LinkOrder {
    int32_t sign, batch;
  };
  std::vector<LinkOrder> m_linkOrder;

  Bool_Engine* m_engine;
  DL_List<BoolLink*>* m_links;
  BOOL_OP m_keepFor;
  bool m_rule;
  int64_t m_margin;
  bool m_recording;

  std::vector<Edge> m_edges;
  std::unordered_map<BoolLink*, uint32_t> m_edgeOf;
  std::unordered_map<Node*, uint32_t> m_spotOf;
  std::vector<std::pair<uint32_t, Node*>> m_vertices;  // scan positions in order
  EdgeCells m_cells;  // made at the first merge that moves a spot
  bool m_cellsBuilt = false;
  uint32_t m_stamp = 0;
  std::vector<uint32_t> m_linksAt;  // the links of the vertices, each vertex's together
  // Of a vertex spot (by its number; the vertices are the first spots): its node, and where its
  // links stand in m_linksAt and how many. The crossings, nearly every spot, keep none of it.
  struct VertexOf {
    Node* node = nullptr;
    uint32_t firstLink = 0;
    uint32_t links = 0;
  };
  std::vector<VertexOf> m_vertexOf;
  const VertexOf& VertexAt(uint32_t spot) const {
    static const VertexOf kCrossing;
    return spot < m_vertexOf.size() ? m_vertexOf[spot] : kCrossing;
  }

  Pool<Spot> m_spots;
  std::vector<std::vector<uint32_t>> m_moreEdges;
  std::vector<uint32_t> m_freeMore;
  uint32_t m_spotSerial = 0;

  std::deque<Rec> m_recPool;
  std::vector<Rec*> m_freeRecs;
  Rec m_head;  // the head of the beam's search index
  Rec* m_top = nullptr;
  Rec* m_bottom = nullptr;
  uint64_t m_random = 0x9E3779B97F4A7C15ull;

  // Records by the X of their next change, soonest first; the keys sit in the heap itself, so
  // its moves compare without visiting the records.
  std::vector<Change> m_heap;
  std::vector<int32_t> m_heapPos;  // by record number; -1: not in the heap
  std::vector<Rec*> m_recById;
  std::vector<Rec*> m_notYet;
  uint64_t m_changeSerial = 0;

  // Spots to judge, in scan order; kept spots of the last snap distance by Y, and in the order
  // they were kept.
  std::deque<uint32_t> m_toDecide;
  std::vector<std::pair<int64_t, uint32_t>> m_window;
  std::deque<uint32_t> m_windowOrder;
  int64_t m_frontier = INT64_MIN;

  Pool<Piece> m_pieces;
  std::deque<uint32_t> m_pending;
  std::vector<uint32_t> m_kept;
  // Links cut at a kept spot because they passed between it and a spot merged into it.
  std::vector<std::pair<uint32_t, uint32_t>> m_rerouted;
  // Every spot made a kept one that took others, as it was (a spot's number may since serve
  // another spot: its flag tells).
  std::vector<uint32_t> m_absorbed;
  bool m_mergesUndone = false;
  std::vector<uint32_t> m_combined;  // pieces whose sides a group of coinciding ones set

  int64_t m_lastX = 0;
  bool m_started = false;
  int32_t m_batch = 0;
  int64_t m_found = 0;
};

// ---- The links by cells ----

namespace {

void EdgeCells::Build(const std::vector<Edge>& edges) {
  if (edges.empty()) return;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Edge& e : edges) {
    x0 = std::min({x0, static_cast<double>(e.fx), static_cast<double>(e.lx)});
    x1 = std::max({x1, static_cast<double>(e.fx), static_cast<double>(e.lx)});
    y0 = std::min({y0, static_cast<double>(e.fy), static_cast<double>(e.ly)});
    y1 = std::max({y1, static_cast<double>(e.fy), static_cast<double>(e.ly)});
  }
  // About as many cells as links, at most 1024 along a side.
  double side = std::clamp(std::sqrt(static_cast<double>(edges.size())), 1.0, 1024.0);
  m_x0 = x0;
  m_y0 = y0;
  m_size = std::max({(x1 - x0) / side, (y1 - y0) / side, 1.0});
  m_columns = static_cast<int64_t>((x1 - x0) / m_size) + 1;
  m_rows = static_cast<int64_t>((y1 - y0) / m_size) + 1;
  std::vector<uint32_t> count(static_cast<size_t>(m_columns * m_rows) + 1, 0);
  for (const Edge& e : edges) Cells(e, [&](int64_t cell) { count[static_cast<size_t>(cell)]++; });
  m_start.assign(count.size() + 1, 0);
  for (size_t i = 0; i < count.size(); i++) m_start[i + 1] = m_start[i] + count[i];
  m_items.resize(m_start.back());
  std::vector<uint32_t> fill(m_start.begin(), m_start.end() - 1);
  for (uint32_t i = 0; i < edges.size(); i++)
    Cells(edges[i], [&](int64_t cell) { m_items[fill[static_cast<size_t>(cell)]++] = i; });
}

int64_t EdgeCells::Column(double x) const {
  return std::clamp<int64_t>(static_cast<int64_t>((x - m_x0) / m_size), 0, m_columns - 1);
}

int64_t EdgeCells::Row(double y) const {
  return std::clamp<int64_t>(static_cast<int64_t>((y - m_y0) / m_size), 0, m_rows - 1);
}

// The cells a link passes, column by column.
template <class F>
void EdgeCells::Cells(const Edge& e, F visit) const {
  double px = static_cast<double>(e.fx), py = static_cast<double>(e.fy);
  double qx = static_cast<double>(e.lx), qy = static_cast<double>(e.ly);
  int64_t c0 = Column(px), c1 = Column(qx);
  for (int64_t c = c0; c <= c1; c++) {
    double ya = py, yb = qy;
    if (qx > px) {
      double xa = std::max(px, m_x0 + static_cast<double>(c) * m_size - 4.0);
      double xb = std::min(qx, m_x0 + static_cast<double>(c + 1) * m_size + 4.0);
      ya = py + (qy - py) * (xa - px) / (qx - px);
      yb = py + (qy - py) * (xb - px) / (qx - px);
    }
    // A few grid units more on either side: the Y is computed in doubles.
    int64_t r0 = Row(std::min(ya, yb) - 4.0);
    int64_t r1 = Row(std::max(ya, yb) + 4.0);
    for (int64_t r = r0; r <= r1; r++) visit(c * m_rows + r);
  }
}

template <class F>
void EdgeCells::Near(int64_t x0, int64_t y0, int64_t x1, int64_t y1, F visit) const {
  if (m_items.empty()) return;
  int64_t c0 = Column(static_cast<double>(x0)), c1 = Column(static_cast<double>(x1));
  int64_t r0 = Row(static_cast<double>(y0)), r1 = Row(static_cast<double>(y1));
  for (int64_t c = c0; c <= c1; c++)
    for (int64_t r = r0; r <= r1; r++) {
      size_t cell = static_cast<size_t>(c * m_rows + r);
      for (uint32_t i = m_start[cell]; i < m_start[cell + 1]; i++) visit(m_items[i]);
    }
}

}  // namespace

namespace {

// The link's Y at x as the beam records take it (rounded to the nearest grid point).
int64_t YAt(const Edge& e, int64_t x) {
  if (e.lx == x) return e.ly;
  if (e.fx == x) return e.fy;
  if (e.a == 0.0) return e.link->GetBeginNode()->GetY();
  return GridTrunc(-(e.a * static_cast<double>(x) + e.c) / e.b + 0.5);
}

}  // namespace

namespace {

Edge EdgeOf(BoolLink* link, Bool_Engine* engine) {
  Node* begin = link->GetBeginNode();
  Node* end = link->GetEndNode();
  Edge e;
  e.link = link;
  BoolLine line(link, engine);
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
  e.line = boolexact::LineOf(e.span());
  e.polygon = link->GetGraphNum();
  e.tag = link->GetTag();
  e.group = link->Group();
  return e;
}

}  // namespace

// ---- Nodes onto links ----

// As the node-on-link sweep records a node on every link that passes within the snap distance
// above or below it at its X (the links that have both ends on either side of it in scan order),
// and then cuts each link at its nodes when the sweep leaves it: at each node, the links that
// end there top to bottom as their lines go on beyond it.
int BoolSweep::SnapNodes(Bool_Engine* engine, DL_List<BoolLink*>* links,
                         const std::function<void()>& step) {
  DL_Iter<BoolLink*> it(links);
  it.sortbykey([](BoolLink* l) {
    return std::pair<int64_t, int64_t>(l->GetBeginNode()->GetX(), -l->GetBeginNode()->GetY());
  });
  std::vector<Edge> edges;
  edges.reserve(static_cast<size_t>(links->count()));
  for (BoolLink* link : *links) edges.push_back(EdgeOf(link, engine));
  EdgeCells cells;
  cells.Build(edges);
  std::vector<std::vector<Node*>> onLink(edges.size());
  std::vector<uint32_t> stamp(edges.size(), 0);
  uint32_t serial = 0;
  int64_t margin = engine->GetInternalMarge();
  double m = static_cast<double>(margin);
  // Each link's X range and line in a few words, for a quick look before the link itself: a
  // link that does not pass the node's X, or passes far above or below it, is passed over.
  struct Reach {
    int64_t fx, lx;
    double fy, slope;
  };
  std::vector<Reach> reach(edges.size());
  // Far beyond any rounding of the line's Y where the line is no steeper than kSteep; a steeper
  // line's Y at a node's X is left to the link itself (no slope: no comparison holds).
  constexpr double kSteep = 1024.0;
  const double far = m + 1024.0;
  for (size_t i = 0; i < edges.size(); i++) {
    const Edge& e = edges[i];
    double slope = GridDiff(e.ly, e.fy) / GridDiff(e.lx, e.fx);
    if (!(std::fabs(slope) <= kSteep)) slope = std::numeric_limits<double>::quiet_NaN();
    // A vertical link is never one: its range holds no X.
    reach[i] = e.vertical ? Reach{INT64_MAX, INT64_MIN, 0.0, 0.0}
                          : Reach{e.fx, e.lx, static_cast<double>(e.fy), slope};
  }
  Node* last = nullptr;
  for (BoolLink* link : *links) {
    Node* v = link->GetBeginNode();
    if (v == last) continue;
    last = v;
    serial++;
    int64_t x = v->GetX(), y = v->GetY();
    cells.Near(x, y - margin - 2, x, y + margin + 2, [&](uint32_t i) {
      if (stamp[i] == serial) return;
      stamp[i] = serial;
      const Reach& r = reach[i];
      if (x < r.fx || x > r.lx) return;
      if (std::fabs(r.fy + r.slope * GridDiff(x, r.fx) - static_cast<double>(y)) > far) return;
      const Edge& e = edges[i];
      // Its ends are the nodes on either side (no other node stands where one of them does).
      if (e.vertical || !ScanBefore(e.fx, e.fy, x, y) || !ScanBefore(x, y, e.lx, e.ly)) return;
      int64_t ysp = YAt(e, x);
      if (GridDiff(ysp, y) > m || GridDiff(y, ysp) > m) return;
      onLink[i].push_back(v);
    });
    step();
  }
  std::vector<uint32_t> cut;
  for (uint32_t i = 0; i < edges.size(); i++)
    if (!onLink[i].empty()) cut.push_back(i);
  std::stable_sort(cut.begin(), cut.end(), [&edges](uint32_t p, uint32_t q) {
    const Edge& a = edges[p];
    const Edge& b = edges[q];
    if (a.lx != b.lx || a.ly != b.ly) return ScanBefore(a.lx, a.ly, b.lx, b.ly);
    __int128 turn = static_cast<__int128>(b.lx - b.fx) * (a.ly - a.fy) -
                    static_cast<__int128>(b.ly - b.fy) * (a.lx - a.fx);
    if (turn != 0) return turn > 0;
    return ScanBefore(a.fx, a.fy, b.fx, b.fy);
  });
  it.tohead();
  for (uint32_t i : cut) {
    BoolLine line(edges[i].link, engine);
    for (Node* node : onLink[i]) line.AddCrossing(node);
    line.ProcessCrossings(&it);
  }
  for (BoolLink* link : *links) link->SetBeenHere();
  return static_cast<int>(cut.size());
}

// ---- Set-up ----

bool BoolSweep::Fits(DL_List<BoolLink*>* links) {
  for (BoolLink* link : *links)
    for (Node* n : {link->GetBeginNode(), link->GetEndNode()})
      if (!boolexact::Within(n->GetX()) || !boolexact::Within(n->GetY())) return false;
  return true;
}

BoolSweep::BoolSweep(Bool_Engine* engine, DL_List<BoolLink*>* links, BOOL_OP keepFor)
    : m_sweep(new Sweep(engine, links, keepFor)) {}

BoolSweep::~BoolSweep() = default;

bool BoolSweep::Run(const std::function<void()>& step) { return m_sweep->Run(step); }

void BoolSweep::Sweep::Setup() {
  // The begin-node order, stable, as the separate passes sort before every sweep.
  DL_Iter<BoolLink*> it(m_links);
  it.sortbykey([](BoolLink* l) {
    return std::pair<int64_t, int64_t>(l->GetBeginNode()->GetX(), -l->GetBeginNode()->GetY());
  });
  // A link's number fits a place of the plan.
  if (static_cast<uint64_t>(m_links->count()) >= (uint64_t{1} << kEdgeBits))
    throw Bool_Engine_Error("too many links", "Error", 9, 0);
  m_edges.reserve(static_cast<size_t>(m_links->count()));
  int32_t index = 0;
  for (BoolLink* link : *m_links) {
    Node* begin = link->GetBeginNode();
    if (m_spotOf.find(begin) == m_spotOf.end()) m_vertices.emplace_back(VertexSpot(begin), begin);
    MakeEdge(link, index++);
  }
  // A node that begins no link still needs its scan position.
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
    AddEdge(e.first, Id(e));
    AddEdge(e.last, Id(e));
  }
  // Each vertex's links in its list's order.
  for (auto& [v, node] : m_vertices) {
    VertexOf& s = m_vertexOf[v];
    s.firstLink = static_cast<uint32_t>(m_linksAt.size());
    for (BoolLink* link : *node->GetLinkList()) m_linksAt.push_back(m_edgeOf.at(link));
    s.links = static_cast<uint32_t>(m_linksAt.size()) - s.firstLink;
  }
}

uint32_t BoolSweep::Sweep::VertexSpot(Node* node) {
  uint32_t id = NewSpot(node->GetX(), node->GetY(), node);
  Hold(id);  // a vertex spot lives as long as the sweep
  m_spotOf[node] = id;
  return id;
}

void BoolSweep::Sweep::MakeEdge(BoolLink* link, int32_t index) {
  Edge e = EdgeOf(link, m_engine);
  e.listIndex = index;
  e.top = static_cast<uint32_t>(m_edges.size());
  m_edgeOf[link] = e.top;
  m_edges.push_back(e);
}

bool BoolSweep::Sweep::Run(const std::function<void()>& step) {
  Setup();
  for (const auto& vertex : m_vertices) {
    VertexEvent(vertex.first);
    step();
  }
  DecideUpTo(INT64_MAX);
  FinalizeReady();
  // Every link has left the beam: its records and heap give their room to the graph.
  std::deque<Rec>().swap(m_recPool);
  std::vector<Rec*>().swap(m_freeRecs);
  std::vector<Rec*>().swap(m_recById);
  std::vector<int32_t>().swap(m_heapPos);
  std::vector<Change>().swap(m_heap);
  std::vector<Rec*>().swap(m_notYet);
  Materialize();
  return m_found > 0;
}

// ---- Scan positions ----

// The links that end at the node leave, those passing through it are cut there, and those that
// start at it come in, each at its place from top to bottom.
void BoolSweep::Sweep::VertexEvent(uint32_t v) {
  int64_t x = m_spots[v].x;
  if (m_started && x > m_lastX) ApplyChanges(x);
  m_lastX = x;
  m_started = true;
  ToDecide(v);
  DecideUpTo(x - kLag);
  RemoveEnding(v);
  std::vector<Rec*> passing;
  TakePassing(v, passing);
  InsertStarting(v, passing);
  FinalizeReady();
}

void BoolSweep::Sweep::RemoveEnding(uint32_t v) {
  std::vector<Rec*> ending;
  const VertexOf& at = VertexAt(v);
  for (uint32_t i = at.firstLink; i < at.firstLink + at.links; i++) {
    Edge& e = m_edges[m_linksAt[i]];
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
    }
    Unlink(rec);
    FreeRec(rec);
    Watch(up, down);
  }
}

namespace {

// Side of a point against a non-vertical link: 1 above, -1 below, 0 on it.
int SideOf(const Edge& e, int64_t x, int64_t y) {
  return boolexact::Turn(e.fx, e.fy, e.lx, e.ly, x, y);
}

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
    AddRecordEdges(v, p);
    Rec* up = p->up;
    Unlink(p);
    Watch(up, next);
    passing.push_back(p);
    m_found++;
    p = next;
  }
}

std::vector<Rec*> BoolSweep::Sweep::NewRecords(uint32_t v) {
  std::vector<Rec*> made;
  const VertexOf& at = VertexAt(v);
  for (uint32_t i = at.firstLink; i < at.firstLink + at.links; i++) {
    Edge& e = m_edges[m_linksAt[i]];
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
    if (rec->first == nullptr) {
      rec->first = &e;
      rec->line = e.line;
      rec->lx = e.lx;
      rec->a = e.a;
      rec->b = e.b;
      rec->c = e.c;
      rec->fx = e.fx;
      rec->fy = e.fy;
      rec->ly = e.ly;
    }
    e.rec = rec;
  }
  return made;
}

void BoolSweep::Sweep::InsertStarting(uint32_t v, std::vector<Rec*>& passing) {
  std::vector<Rec*> made = NewRecords(v);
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
      SweepVertical(rec);
    }
}

// Puts the record in before `before` (at the bottom when null) with the counts and windings of
// the region it comes in under.
void BoolSweep::Sweep::Place(Rec* rec, Rec* before) {
  InsertBefore(rec, before);
  if (rec->members.size() == 1) {
    Member& m = rec->members[0];
    int32_t w = WindingAbove(rec, m.edge->polygon);
    rec->below = CrossDown(Above(rec), *m.edge, w);
    m.wBelow = w + m.edge->sign;
    return;
  }
  std::vector<int32_t> wAbove(rec->members.size(), 0);
  for (size_t i = 0; i < rec->members.size(); i++) {
    int32_t polygon = rec->members[i].edge->polygon;
    bool found = false;
    for (Rec* r = rec->up; r != nullptr && !found; r = r->up)
      for (const Member& m : r->members)
        if (m.edge->polygon == polygon) {
          wAbove[i] = m.wBelow;
          found = true;
          break;
        }
  }
  rec->below = Through(rec, Above(rec), wAbove, nullptr);
  for (size_t i = 0; i < rec->members.size(); i++)
    rec->members[i].wBelow = wAbove[i] + SignSum(rec, rec->members[i].edge->polygon);
}

// The winding of the polygon in the region above the record: that below the nearest record of
// the polygon above, or none.
int32_t BoolSweep::Sweep::WindingAbove(const Rec* rec, int32_t polygon) const {
  for (const Rec* r = rec->up; r != nullptr; r = r->up)
    for (const Member& m : r->members)
      if (m.edge->polygon == polygon) return m.wBelow;
  return 0;
}

// A vertical link is met at once by every link that passes it at its X: it goes down the beam
// past each of them.
void BoolSweep::Sweep::SweepVertical(Rec* vertical) {
  const Edge& e = vertical->E();
  for (Rec* b = vertical->down; b != nullptr; b = vertical->down) {
    if (b->E().vertical || SideOf(b->E(), e.lx, e.ly) >= 0) break;
    Swap(vertical, b, VerticalSpot(vertical, b));
    Watch(b->up, b);
    m_found++;
  }
}

// ---- Crossings ----

// Notes where the record and the one below it will change places, if they will before either
// ends; a record keeps one such note, for its present neighbour.
void BoolSweep::Sweep::Watch(Rec* upper, Rec* lower) {
  if (upper == nullptr) return;
  if (lower == nullptr || upper->Vertical() || lower->Vertical()) {
    HeapRemove(upper);
    return;
  }
  double where = 0.0;
  if (!boolexact::ChangesBefore(upper->line, lower->line, std::min(upper->lx, lower->lx), where)) {
    HeapRemove(upper);
    return;
  }
  upper->partner = lower;
  HeapSet(upper, where);
}

namespace {

// A double's bits as an unsigned word in the double's own order (for the X of a change: never
// a NaN; minus zero is taken as zero before).
uint64_t OrderedBits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u ^ (static_cast<uint64_t>(static_cast<int64_t>(u) >> 63) | (uint64_t{1} << 63));
}

double FromOrderedBits(uint64_t u) {
  u ^= (u >> 63) != 0 ? uint64_t{1} << 63 : ~uint64_t{0};
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

}  // namespace

inline double BoolSweep::Sweep::Change::X() const {
  return FromOrderedBits(static_cast<uint64_t>(key >> 64));
}

void BoolSweep::Sweep::HeapSet(Rec* rec, double x) {
  if ((m_changeSerial >> (64 - kRecordBits)) != 0) RenumberChanges();
  const unsigned __int128 key =
      (static_cast<unsigned __int128>(OrderedBits(x + 0.0)) << 64) |
      ((m_changeSerial++ << kRecordBits) | rec->id);
  int32_t& pos = m_heapPos[rec->id];
  if (pos < 0) {
    pos = static_cast<int32_t>(m_heap.size());
    m_heap.push_back({key});
  } else {
    m_heap[static_cast<size_t>(pos)] = {key};
  }
  HeapMove(static_cast<size_t>(pos));
}

// The serials run out: the entries take new ones in their order, which keeps the heap's shape.
void BoolSweep::Sweep::RenumberChanges() {
  std::vector<uint32_t> order(m_heap.size());
  for (uint32_t i = 0; i < order.size(); i++) order[i] = i;
  std::sort(order.begin(), order.end(),
            [this](uint32_t p, uint32_t q) { return m_heap[p].key < m_heap[q].key; });
  m_changeSerial = 0;
  for (uint32_t i : order) {
    Change& c = m_heap[i];
    c.key = ((c.key >> 64) << 64) | ((m_changeSerial++ << kRecordBits) | c.Record());
  }
}

void BoolSweep::Sweep::HeapRemove(Rec* rec) {
  int32_t& pos = m_heapPos[rec->id];
  if (pos < 0) return;
  size_t i = static_cast<size_t>(pos);
  pos = -1;
  Change last = m_heap.back();
  m_heap.pop_back();
  if (i == m_heap.size()) return;
  m_heap[i] = last;
  HeapMove(i);
}

// Moves the entry at i up or down to its place. Each entry has four below it: a move takes half
// the steps of a binary heap, and the four sit side by side. The keys are unique, so the order
// of the changes is the same whatever the heap's shape. The places of the entries are kept by
// record number beside the heap.
void BoolSweep::Sweep::HeapMove(size_t i) {
  constexpr size_t kWays = 4;
  Change* const h = m_heap.data();
  int32_t* const place = m_heapPos.data();
  const size_t n = m_heap.size();
  const Change moving = h[i];
  while (i > 0) {
    const size_t parent = (i - 1) / kWays;
    if (!(moving.key < h[parent].key)) break;
    h[i] = h[parent];
    place[h[i].Record()] = static_cast<int32_t>(i);
    i = parent;
  }
  for (;;) {
    size_t c = kWays * i + 1;
    if (c >= n) break;
    if (c + kWays <= n) {
      // All four: the least of them without branches.
      const size_t a = h[c + 1].key < h[c].key ? c + 1 : c;
      const size_t b = h[c + 3].key < h[c + 2].key ? c + 3 : c + 2;
      c = h[b].key < h[a].key ? b : a;
    } else {
      for (size_t k = c + 1; k < n; k++)
        if (h[k].key < h[c].key) c = k;
    }
    if (!(h[c].key < moving.key)) break;
    h[i] = h[c];
    place[h[i].Record()] = static_cast<int32_t>(i);
    i = c;
  }
  h[i] = moving;
  place[moving.Record()] = static_cast<int32_t>(i);
}

// Lets every pair of neighbours that have crossed by the scan line change places, each at the
// node where they cross.
void BoolSweep::Sweep::ApplyChanges(int64_t x) {
  m_notYet.clear();
  while (!m_heap.empty() && m_heap.front().X() <= static_cast<double>(x) + 1.0) {
    Rec* upper = m_recById[m_heap.front().Record()];
    Rec* lower = upper->down;
    if (lower != upper->partner) {
      Watch(upper, lower);
      continue;
    }
    // A key above zero is where the two change places to within a few units in its last place
    // (its 128-bit quotient is exact to that for positive values): an X clearly on one side of it
    // needs no exact test.
    double at = m_heap.front().X();
    double here = static_cast<double>(x);
    bool clear = at > 0.0 && std::fabs(here - at) > 1e-12 * at;
    if (clear ? here < at : !boolexact::ChangesBy(upper->line, lower->line, x, false)) {
      HeapRemove(upper);
      m_notYet.push_back(upper);
      continue;
    }
    // The next change is most likely the least below the root: its record is fetched while this
    // one is made, then its lower neighbour and its link.
    Rec* next = nullptr;
    if (m_heap.size() > 1) {
      size_t c = 1;
      for (size_t k = 2; k < std::min<size_t>(5, m_heap.size()); k++)
        if (m_heap[k].key < m_heap[c].key) c = k;
      next = m_recById[m_heap[c].Record()];
      __builtin_prefetch(next);
      __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
    }
    // The upper record's entry stays until its watch below sets it anew or removes it: the heap
    // keeps the same entries, and keys are unique, so the changes come in the same order.
    Swap(upper, lower, CrossingSpot(upper, lower));
    m_found++;
    if (next != nullptr) {
      if (next->down != nullptr) {
        __builtin_prefetch(next->down);
        __builtin_prefetch(reinterpret_cast<const char*>(next->down) + 64);
      }
      __builtin_prefetch(next->first);
      __builtin_prefetch(reinterpret_cast<const char*>(next->first) + 64);
    }
    Watch(lower->up, lower);
    // The two have crossed: they move apart from now on, and lower watches nothing below.
    HeapRemove(lower);
    Watch(upper, upper->down);
  }
  for (Rec* rec : m_notYet) Watch(rec, rec->down);
}

namespace {

// The crossing of two links as the engine's line intersection has it (the upper link's line with
// the lower one's, cut toward zero), or exact where the lines are too near parallel for doubles.
// (Of two links, or of two records' first links.)
template <class U, class L>
void CrossingPoint(const U& u, const L& l, int64_t& x, int64_t& y) {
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


}  // namespace

// Links that coincide cross another at one point: of their computed crossings the first in scan
// order is the node (the node merge would keep that one).
uint32_t BoolSweep::Sweep::CrossingSpot(Rec* upper, Rec* lower) {
  int64_t bx = 0, by = 0;
  if (upper->members.size() == 1 && lower->members.size() == 1) {
    CrossingPoint(*upper, *lower, bx, by);  // from the records' own copies
  } else {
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
  }
  uint32_t spot = NewSpot(bx, by, nullptr);
  AddRecordEdges(spot, upper);
  AddRecordEdges(spot, lower);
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
  AddRecordEdges(spot, vertical);
  AddRecordEdges(spot, lower);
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
  if (upper->members.size() > 1 || lower->members.size() > 1) {
    SwapBundleCounts(upper, lower, above);
    return;
  }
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
}

// The same member by member, with the windings of the region above both.
void BoolSweep::Sweep::SwapBundleCounts(Rec* upper, Rec* lower, Counts above) {
  std::vector<int32_t> wLower(lower->members.size());
  for (size_t i = 0; i < lower->members.size(); i++) {
    int32_t p = lower->members[i].edge->polygon;
    wLower[i] = lower->members[i].wBelow - SignSum(lower, p) - SignSum(upper, p);
  }
  std::vector<int32_t> wUpper = MemberWindingsAbove(upper);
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
    n += Deeper(w, edge.sign) ? 1 : -1;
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
  p.upper = static_cast<uint8_t>(Inside(above));
  p.lower = static_cast<uint8_t>(Inside(rec->below));
  bool bundle = rec->members.size() > 1;
  int32_t w = rec->members[0].wBelow - (bundle ? SignSum(rec, top.polygon) : top.sign);
  // Without the winding rule the links keep the winding flag they had (new pieces have none).
  p.increasing = m_rule ? Deeper(w, top.sign) : top.pieces == 0 && top.link->GetIncreasing();
  // The top link of a bundle keeps the regions above and below all of them; each other one has
  // the regions next to it, as the separate passes leave their doubled links.
  p.record = SideBits(top, p.upper, p.lower);
  if (bundle) {
    std::vector<Counts> regions;
    Through(rec, above, MemberWindingsAbove(rec), &regions);
    for (size_t i = 1; i < rec->members.size(); i++)
      p.record |= SideBits(*rec->members[i].edge, Inside(regions[i - 1]), Inside(regions[i]));
    for (Member& m : rec->members) m.edge->pieces++;
  } else {
    top.pieces++;
  }
  // A long piece inside every result whose first end merged with nothing is done with: no merge
  // can make it vanish or lay another piece onto it that it would have to give its place to.
  if (p.upper == p.lower && Settled(p.from) && !Clustered(p.from) && Long(p.from, p.to)) {
    Record(p.record);
    return;
  }
  m_pending.push_back(StorePiece(p));
}

inline bool BoolSweep::Sweep::Long(uint32_t from, uint32_t to) const {
  const Spot& a = m_spots[from];
  const Spot& b = m_spots[to];
  double reach = 4.0 * static_cast<double>(m_margin);
  return std::fabs(GridDiff(a.x, b.x)) > reach || std::fabs(GridDiff(a.y, b.y)) > reach;
}

uint32_t BoolSweep::Sweep::StorePiece(const Piece& piece) {
  uint32_t id = m_pieces.Take();
  Piece& p = m_pieces[id];
  p = piece;
  p.state = Piece::kPending;
  Edge& e = m_edges[p.edge];
  p.older = e.lastPiece;
  p.newer = kNone;
  if (e.lastPiece != kNone) m_pieces[e.lastPiece].newer = id;
  e.lastPiece = id;
  Hold(p.from);
  Hold(p.to);
  return id;
}

// A spot whose merge is judged and whose kept spot can take no more spots.
inline bool BoolSweep::Sweep::Settled(uint32_t spot) const {
  const Spot& s = m_spots[spot];
  return s.decided && m_spots[s.keeper].x + m_margin + kLag < m_frontier;
}

inline bool BoolSweep::Sweep::Clustered(uint32_t spot) const {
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
  // A piece between two merged spots waits as well: should the merge be undone, it is back.
  if (m_spots[p.from].keeper == m_spots[p.to].keeper) {
    p.state = Piece::kKept;
    m_kept.push_back(id);
    return;
  }
  Record(p.record);
  p.recorded = true;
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
  Edge& e = m_edges[p.edge];
  if (p.newer != kNone)
    m_pieces[p.newer].older = p.older;
  else
    e.lastPiece = p.older;
  if (p.older != kNone) m_pieces[p.older].newer = p.newer;
  Drop(p.from);
  Drop(p.to);
  m_pieces.Give(id);
}

// ---- Spots and the merges of nearby ones ----

uint32_t BoolSweep::Sweep::NewSpot(int64_t x, int64_t y, Node* vertex) {
  uint32_t id = m_spots.Take();
  Spot& s = m_spots[id];
  s = Spot{};
  s.x = x;
  s.y = y;
  // The order of making breaks ties of place: a sweep that would make more spots than it can
  // tell apart fails rather than give a wrong graph.
  if (m_spotSerial == UINT32_MAX) throw Bool_Engine_Error("too many crossings", "Error", 9, 0);
  s.seq = m_spotSerial++;
  if (vertex != nullptr && id >= m_vertexOf.size()) m_vertexOf.resize(id + 1);
  if (id < m_vertexOf.size()) m_vertexOf[id] = {vertex};
  s.refs = 1;  // for the judgement to come
  if (vertex == nullptr) ToDecide(id);
  return id;
}

// Crossings come nearly in scan order, vertices when the sweep reaches them: the place is found
// from the back.
void BoolSweep::Sweep::ToDecide(uint32_t id) {
  auto at = m_toDecide.end();
  while (at != m_toDecide.begin() && Later(*(at - 1), id)) --at;
  m_toDecide.insert(at, id);
}

inline bool BoolSweep::Sweep::Later(uint32_t p, uint32_t q) const {
  const Spot& a = m_spots[p];
  const Spot& b = m_spots[q];
  if (a.x != b.x || a.y != b.y) return ScanBefore(b.x, b.y, a.x, a.y);
  return a.seq > b.seq;
}

// The spot is held no more: its number serves again.
void BoolSweep::Sweep::Free(uint32_t spot) {
  Spot& s = m_spots[spot];
  uint32_t keeper = s.keeper;
  if (s.more != kNone) {
    m_moreEdges[s.more].clear();
    m_freeMore.push_back(s.more);
    s.more = kNone;
  }
  m_spots.Give(spot);
  if (keeper != kNone && keeper != spot) Drop(keeper);
}

void BoolSweep::Sweep::SetFrom(Rec* rec, uint32_t spot) {
  Hold(spot);
  if (rec->from != kNone) Drop(rec->from);
  rec->from = spot;
}

void BoolSweep::Sweep::AddMoreEdge(uint32_t spot, uint32_t edge) {
  Spot& s = m_spots[spot];
  if (HasEdge(s, edge)) return;
  for (uint32_t& slot : s.edge)
    if (slot == kNone) {
      slot = edge;
      return;
    }
  if (s.more == kNone) {
    if (m_freeMore.empty()) {
      s.more = static_cast<uint32_t>(m_moreEdges.size());
      m_moreEdges.emplace_back();
    } else {
      s.more = m_freeMore.back();
      m_freeMore.pop_back();
    }
  }
  m_moreEdges[s.more].push_back(edge);
}

bool BoolSweep::Sweep::HasEdge(const Spot& s, uint32_t edge) const {
  if (s.edge[0] == edge || s.edge[1] == edge) return true;
  if (s.more == kNone) return false;
  const std::vector<uint32_t>& more = m_moreEdges[s.more];
  return std::find(more.begin(), more.end(), edge) != more.end();
}

void BoolSweep::Sweep::TakeEdges(uint32_t into, uint32_t from) {
  Spot& s = m_spots[from];
  for (uint32_t e : s.edge)
    if (e != kNone) AddEdge(into, e);
  if (m_spots[from].more != kNone) {
    std::vector<uint32_t> more = m_moreEdges[m_spots[from].more];
    for (uint32_t e : more) AddEdge(into, e);
  }
}

// Judges the spots up to x in scan order, as the node merge walks the nodes sorted.
void BoolSweep::Sweep::DecideUpTo(int64_t x) {
  m_frontier = x;
  while (!m_toDecide.empty() && m_spots[m_toDecide.front()].x <= x) {
    uint32_t id = m_toDecide.front();
    m_toDecide.pop_front();
    Decide(id);
  }
}

// A node within the snap distance of a kept node that sorts before it merges into that one;
// any other is kept. Links that pass between the two are led through the kept node as well.
void BoolSweep::Sweep::Decide(uint32_t id) {
  Evict(m_spots[id].x);
  uint32_t keeper = KeeperFor(m_spots[id]);
  Spot& s = m_spots[id];
  s.decided = true;
  if (keeper == kNone) {
    s.keeper = id;
    std::pair<int64_t, uint32_t> entry(s.y, id);
    m_window.insert(std::upper_bound(m_window.begin(), m_window.end(), entry), entry);
    m_windowOrder.push_back(id);
    Hold(id);
  } else {
    s.keeper = keeper;
    Hold(keeper);
    m_spots[keeper].absorbed = true;
    m_absorbed.push_back(keeper);
    m_found++;
    const Spot& k = m_spots[keeper];
    if (k.x != s.x || k.y != s.y) Reroute(id, keeper);
    TakeEdges(keeper, id);
  }
  Drop(id);
}

// Kept spots farther back than the snap distance can take no more spots.
void BoolSweep::Sweep::Evict(int64_t x) {
  while (!m_windowOrder.empty() && m_spots[m_windowOrder.front()].x < x - m_margin - kLag) {
    uint32_t old = m_windowOrder.front();
    m_windowOrder.pop_front();
    std::pair<int64_t, uint32_t> entry(m_spots[old].y, old);
    m_window.erase(std::lower_bound(m_window.begin(), m_window.end(), entry));
    Drop(old);
  }
}

// The first kept spot in scan order whose snap box holds the spot.
uint32_t BoolSweep::Sweep::KeeperFor(const Spot& s) const {
  uint32_t best = kNone;
  auto from = std::lower_bound(m_window.begin(), m_window.end(),
                               std::pair<int64_t, uint32_t>(s.y - m_margin, 0));
  double margin = static_cast<double>(m_margin);
  for (auto it = from; it != m_window.end() && it->first <= s.y + m_margin; ++it) {
    const Spot& k = m_spots[it->second];
    if (std::fabs(GridDiff(k.x, s.x)) > margin || std::fabs(GridDiff(k.y, s.y)) > margin) continue;
    if (best == kNone || Later(best, it->second)) best = it->second;
  }
  return best;
}

// The node moves onto the kept one: a link that passes between the two, through neither, would
// come to cross the moved node's links; it is cut at the kept node instead.
void BoolSweep::Sweep::Reroute(uint32_t movedId, uint32_t keeperId) {
  const Spot& moved = m_spots[movedId];
  const Spot& keeper = m_spots[keeperId];
  bool keeperFirst = ScanBefore(keeper.x, keeper.y, moved.x, moved.y);
  Span move = keeperFirst ? Span{keeper.x, keeper.y, moved.x, moved.y}
                          : Span{moved.x, moved.y, keeper.x, keeper.y};
  std::vector<uint32_t> cut;
  m_stamp++;
  if (!m_cellsBuilt) m_cells.Build(m_edges);
  m_cellsBuilt = true;
  m_cells.Near(std::min(move.lx, move.rx), std::min(move.ly, move.ry), std::max(move.lx, move.rx),
               std::max(move.ly, move.ry), [&](uint32_t id) {
                 Edge& e = m_edges[id];
                 if (e.stamp == m_stamp) return;
                 e.stamp = m_stamp;
                 if (HasEdge(moved, id) || HasEdge(keeper, id)) return;
                 if (!boolexact::Meet(e.span(), move)) return;
                 if (std::find(cut.begin(), cut.end(), e.top) == cut.end()) cut.push_back(e.top);
               });
  int64_t mx = moved.x / 2 + keeper.x / 2;
  int64_t my = moved.y / 2 + keeper.y / 2;
  for (uint32_t top : cut) {
    m_rerouted.emplace_back(keeperId, top);
    SplitAt(top, keeperId, mx, my);
  }
}

namespace {

// Position along a link in scan order.
double Key(const Edge& e, int64_t x, int64_t y) {
  return e.vertical ? -static_cast<double>(y) : static_cast<double>(x);
}

}  // namespace

// The link (with its bundle) gets a node at the kept spot: its piece there is cut in two.
void BoolSweep::Sweep::SplitAt(uint32_t top, uint32_t keeperId, int64_t x, int64_t y) {
  Edge& e = m_edges[top];
  if (e.rec != nullptr)
    AddRecordEdges(keeperId, e.rec);
  else
    AddEdge(keeperId, top);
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
  SplitStored(top, keeperId, at);
}

bool BoolSweep::Sweep::SplitStored(uint32_t top, uint32_t keeperId, double at) {
  const Edge& e = m_edges[top];
  for (uint32_t id = e.lastPiece; id != kNone; id = m_pieces[id].older) {
    const Spot& a = m_spots[m_pieces[id].from];
    const Spot& b = m_spots[m_pieces[id].to];
    if (Key(e, a.x, a.y) > at || Key(e, b.x, b.y) < at) continue;
    Piece half = m_pieces[id];
    half.from = keeperId;
    half.along += 0.5;
    uint32_t to = m_pieces[id].to;
    m_pieces[id].to = keeperId;
    Hold(keeperId);
    uint32_t hid = StorePiece(half);
    Drop(to);  // the second half holds it now
    if (m_pieces[id].state == Piece::kKept) {
      m_kept.erase(std::find(m_kept.begin(), m_kept.end(), id));
      m_pieces[id].state = Piece::kPending;
      m_pending.push_back(id);
    }
    m_pending.push_back(hid);
    return true;
  }
  return false;
}

// ---- Beam and its search index ----

Rec* BoolSweep::Sweep::NewRec() {
  Rec* rec;
  if (m_freeRecs.empty()) {
    rec = &m_recPool.emplace_back();
    // Records never outnumber the links, whose count the set-up bounds.
    static_assert(kRecordBits >= kEdgeBits);
    rec->id = static_cast<uint32_t>(m_recById.size());
    m_recById.push_back(rec);
    m_heapPos.push_back(-1);
  } else {
    rec = m_freeRecs.back();
    m_freeRecs.pop_back();
  }
  rec->up = rec->down = nullptr;
  rec->members.clear();
  rec->first = nullptr;
  rec->from = kNone;
  rec->below = Counts{};
  rec->partner = nullptr;
  rec->level = 0;
  return rec;
}

void BoolSweep::Sweep::FreeRec(Rec* rec) {
  HeapRemove(rec);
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
  HeapRemove(rec);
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

// The node's links in the order the separate passes leave them: at a vertex the pieces that
// end there of links split elsewhere first (the last split first), then the vertex's own list;
// at a crossing each link's piece into it and out of it, the last split link first.
void BoolSweep::Sweep::NodeOrder(uint32_t spot, std::vector<uint32_t>& pieces,
                                 std::vector<uint32_t>& out) const {
  auto batch = [this](uint32_t id) { return m_linkOrder[m_pieces[id].edge].batch; };
  auto into = [&](uint32_t id) { return EndSpot(m_pieces[id]) == spot; };
  const VertexOf& s = VertexAt(spot);
  if (s.node == nullptr) {
    // Few pieces: sorted in place by the link's split, later first, its piece in before out
    // (each one taken out and the ones it goes before moved up behind it).
    for (size_t i = 1; i < pieces.size(); i++) {
      const uint32_t q = pieces[i];
      const uint32_t edge = m_pieces[q].edge;
      const int32_t later = m_linkOrder[edge].batch;
      const bool in = into(q);
      size_t j = i;
      for (; j > 0; j--) {
        const uint32_t p = pieces[j - 1];
        bool before = m_pieces[p].edge != edge ? later > batch(p) : in && !into(p);
        if (!before) break;
        pieces[j] = p;
      }
      pieces[j] = q;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
    return;
  }
  size_t first = out.size();
  for (uint32_t id : pieces) {
    const Edge& e = m_edges[m_pieces[id].edge];
    if (into(id) && e.link->GetEndNode() == s.node && e.pieces > 1) out.push_back(id);
  }
  for (size_t i = first + 1; i < out.size(); i++)
    for (size_t j = i; j > first && batch(out[j]) > batch(out[j - 1]); j--) std::swap(out[j], out[j - 1]);
  auto taken = [&](uint32_t id) { return std::find(out.begin() + first, out.end(), id) != out.end(); };
  for (uint32_t i = s.firstLink; i < s.firstLink + s.links; i++) {
    uint32_t edge = m_linksAt[i];
    for (uint32_t id : pieces)
      if (m_pieces[id].edge == edge && !taken(id)) out.push_back(id);
  }
  for (uint32_t id : pieces)
    if (!taken(id)) out.push_back(id);
}

// Each kept node's pieces in the order of its link list (its merged spots in scan order); the
// kept nodes come back in `keepers`.
BoolSweep::Sweep::NodePieces BoolSweep::Sweep::NodeLists(std::vector<uint32_t>& keepers) {
  // By kept spot (counted into place), then by spot in scan order within each. An entry is a
  // piece's number and, in its low bit, the end of it at the spot (1: its `to`).
  if (m_pieces.Size() >= (uint32_t{1} << 31))
    throw Bool_Engine_Error("too many pieces", "Error", 9, 0);
  auto piece = [](uint32_t at) { return at >> 1; };
  auto spot = [this](uint32_t at) {
    const Piece& p = m_pieces[at >> 1];
    return at & 1 ? p.to : p.from;
  };
  const size_t n = m_kept.size();
  // The kept spot of every spot, read in the spots' order: the two passes below find the kept
  // spots of a piece's ends in it, not among the spots.
  std::vector<uint32_t> keeperOf(m_spots.Size());
  for (uint32_t spot = 0; spot < m_spots.Size(); spot++) keeperOf[spot] = m_spots[spot].keeper;
  std::vector<uint32_t> start(m_spots.Size() + 1, 0);
  // A kept spot reached from a spot merged into it is mixed: only there are its pieces ordered
  // by spot.
  std::vector<bool> mixed(m_spots.Size(), false);
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < n; i++) {
    if (i + kAhead < n) __builtin_prefetch(&m_pieces[m_kept[i + kAhead]]);
    const Piece& p = m_pieces[m_kept[i]];
    for (uint32_t end : {p.from, p.to}) {
      uint32_t keeper = keeperOf[end];
      start[keeper + 1]++;
      if (keeper != end) mixed[keeper] = true;
    }
  }
  for (size_t i = 1; i < start.size(); i++) start[i] += start[i - 1];
  // Dealt by the starts themselves: afterwards each holds the end of its run.
  std::vector<uint32_t> at(2 * n);
  for (size_t i = 0; i < n; i++) {
    if (i + kAhead < n) __builtin_prefetch(&m_pieces[m_kept[i + kAhead]]);
    uint32_t id = m_kept[i];
    at[start[keeperOf[m_pieces[id].from]]++] = 2 * id;
    at[start[keeperOf[m_pieces[id].to]]++] = 2 * id + 1;
  }
  std::vector<uint32_t>().swap(keeperOf);
  auto runBegin = [&start](size_t k) { return k == 0 ? 0 : start[k - 1]; };
  // The arrays that stay take their size at once, without the spare room of growing.
  size_t nodes = 0;
  for (size_t k = 0; k + 1 < start.size(); k++) nodes += runBegin(k) != start[k] ? 1 : 0;
  keepers.reserve(nodes);
  NodePieces lists;
  lists.start.reserve(nodes + 1);
  lists.pieces.reserve(at.size());
  std::vector<uint32_t> pieces;
  // The pieces of the next few kept spots are fetched while one is ordered.
  size_t fetched = 0;
  for (uint32_t k = 0; k + 1 < start.size(); k++) {
    if (runBegin(k) == start[k]) continue;
    for (size_t end = std::min<size_t>(start[k] + 32, at.size()); fetched < end; fetched++)
      __builtin_prefetch(&m_pieces[piece(at[fetched])]);
    keepers.push_back(k);
    auto first = at.begin() + runBegin(k), last = at.begin() + start[k];
    if (!mixed[k]) {
      // Every piece ends at the kept spot itself.
      std::sort(first, last, [&](uint32_t p, uint32_t q) { return piece(p) < piece(q); });
      pieces.clear();
      for (auto i = first; i != last; ++i) pieces.push_back(piece(*i));
      NodeOrder(k, pieces, lists.pieces);
      lists.start.push_back(static_cast<uint32_t>(lists.pieces.size()));
      continue;
    }
    std::sort(first, last, [&](uint32_t p, uint32_t q) {
      uint32_t ps = spot(p), qs = spot(q);
      return ps != qs ? Later(qs, ps) : piece(p) < piece(q);
    });
    for (auto i = first; i != last;) {
      auto j = i;
      uint32_t here = spot(*i);
      pieces.clear();
      for (; j != last && spot(*j) == here; ++j) pieces.push_back(piece(*j));
      NodeOrder(here, pieces, lists.pieces);
      i = j;
    }
    lists.start.push_back(static_cast<uint32_t>(lists.pieces.size()));
  }
  // The merge check's arrays that come next seldom fit the room these leave in a large sweep.
  std::vector<uint32_t>().swap(at);
  std::vector<uint32_t>().swap(start);
  BoolArena::GiveBackHeap(m_kept.size(), BoolArena::kGiveBackFrom << 2);
  return lists;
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

// Pieces whose nodes merged so that they join the same two nodes become one link, the first of
// them at their left node: the regions between them are gone, and on each side the region beyond
// the outermost of them stays.
void BoolSweep::Sweep::CombineGroup(const std::vector<uint32_t>& group) {
  uint32_t s = group.front();
  // The sides the sweep left, for the next round of the merge check to start from.
  m_pieces[s].sweptUpper = m_pieces[s].upper;
  m_pieces[s].sweptLower = m_pieces[s].lower;
  m_combined.push_back(s);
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
    uint8_t face = away > 0 ? m_pieces[outer].upper : m_pieces[outer].lower;
    if (side > 0)
      m_pieces[s].upper = face;
    else
      m_pieces[s].lower = face;
  }
}

// Groups the kept pieces that came to join the same two nodes and makes each group one link; a
// piece left alone that bounds no result goes too. True for the pieces that are gone.
std::vector<bool> BoolSweep::Sweep::CombineCoinciding(
    const std::vector<uint32_t>& keepers, const NodePieces& lists) {
  std::vector<bool> gone(m_pieces.Size(), false);
  struct ByEnds {
    uint32_t a, b, id;
  };
  std::vector<ByEnds> byEnds;
  byEnds.reserve(m_kept.size());
  for (size_t i = 0; i < m_kept.size(); i++) {
    FetchAhead(m_kept, i);
    uint32_t id = m_kept[i];
    const Piece& p = m_pieces[id];
    uint32_t a = m_spots[p.from].keeper;
    uint32_t b = m_spots[p.to].keeper;
    // Only a merge lays two pieces onto the same two nodes.
    if (a == b)
      gone[id] = true;
    else if (Clustered(p.from) || Clustered(p.to))
      byEnds.push_back({std::min(a, b), std::max(a, b), id});
    else if (p.upper == p.lower)
      gone[id] = true;
  }
  std::sort(byEnds.begin(), byEnds.end(), [](const ByEnds& p, const ByEnds& q) {
    return p.a != q.a ? p.a < q.a : (p.b != q.b ? p.b < q.b : p.id < q.id);
  });
  std::vector<uint32_t> group;
  for (size_t i = 0; i < byEnds.size();) {
    size_t j = i;
    group.clear();
    for (; j < byEnds.size() && byEnds[j].a == byEnds[i].a && byEnds[j].b == byEnds[i].b; j++)
      group.push_back(byEnds[j].id);
    if (group.size() > 1) {
      uint32_t left = Later(byEnds[i].b, byEnds[i].a) ? byEnds[i].a : byEnds[i].b;
      std::span<const uint32_t> list =
          lists[std::lower_bound(keepers.begin(), keepers.end(), left) - keepers.begin()];
      auto at = [&list](uint32_t id) { return std::find(list.begin(), list.end(), id); };
      std::sort(group.begin(), group.end(), [&at](uint32_t p, uint32_t q) { return at(p) < at(q); });
      CombineGroup(group);
      for (size_t k = 1; k < group.size(); k++) gone[group[k]] = true;
    }
    i = j;
    const Piece& survivor = m_pieces[group.front()];
    if (survivor.upper == survivor.lower) gone[group.front()] = true;
  }
  return gone;
}

namespace {

// Angle order of two directions from one point, exact: counter-clockwise from the positive X
// axis.
bool AngleBefore(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  auto half = [](int64_t x, int64_t y) { return y < 0 || (y == 0 && x < 0) ? 1 : 0; };
  int ha = half(ax, ay), hb = half(bx, by);
  if (ha != hb) return ha < hb;
  return static_cast<__int128>(ax) * by - static_cast<__int128>(ay) * bx > 0;
}

}  // namespace

// Whether, around the kept spot, each region between two neighbouring links is the same region
// for both of them.
bool BoolSweep::Sweep::Agrees(uint32_t keeper, std::span<const uint32_t> list,
                              const std::vector<bool>& gone) const {
  struct Ray {
    int64_t dx, dy;
    int left, right;
  };
  std::vector<Ray> rays;
  const Spot& k = m_spots[keeper];
  for (uint32_t id : list) {
    if (gone[id]) continue;
    const Piece& p = m_pieces[id];
    bool out = m_spots[p.from].keeper == keeper;
    const Spot& far = m_spots[m_spots[out ? p.to : p.from].keeper];
    Ray r{far.x - k.x, far.y - k.y, out ? p.upper : p.lower, out ? p.lower : p.upper};
    bool twice = false;
    for (const Ray& q : rays) twice |= q.dx == r.dx && q.dy == r.dy && q.left == r.left;
    if (!twice) rays.push_back(r);
  }
  if (rays.size() == 1) return false;
  std::sort(rays.begin(), rays.end(),
            [](const Ray& a, const Ray& b) { return AngleBefore(a.dx, a.dy, b.dx, b.dy); });
  for (size_t i = 0; i < rays.size(); i++)
    if (rays[i].left != rays[(i + 1) % rays.size()].right) return false;
  return true;
}

// A piece moved by a merge may come to lie across, or along, a piece of a link that passes
// through the kept spot (those are not led through it, they already pass there): the merge is
// undone.
void BoolSweep::Sweep::CrossingMoves(const std::vector<uint32_t>& keepers, const NodePieces& lists,
                                     const std::vector<size_t>& absorbed,
                                     const std::vector<bool>& gone,
                                     std::vector<uint32_t>& undo) const {
  auto moved = [this](uint32_t spot) {
    const Spot& s = m_spots[spot];
    const Spot& k = m_spots[s.keeper];
    return std::llabs(s.x - k.x) > 2 || std::llabs(s.y - k.y) > 2;
  };
  auto span = [this](uint32_t id) {
    const Spot& a = m_spots[m_spots[m_pieces[id].from].keeper];
    const Spot& b = m_spots[m_spots[m_pieces[id].to].keeper];
    return ScanBefore(a.x, a.y, b.x, b.y) ? Span{a.x, a.y, b.x, b.y} : Span{b.x, b.y, a.x, a.y};
  };
  // The links through kept spots that took moved spots; the moved ends of each kept piece
  // (bit 0 its first end, bit 1 its last), read once for both passes. Until a merge is undone a
  // moved spot's kept spot is one that took others: only the pieces there can have moved ends.
  std::vector<bool> asked(m_edges.size(), false);
  std::vector<uint8_t> movedEnds(m_pieces.Size(), 0);
  bool any = false;
  auto ask = [&](uint32_t e) {
    if (e != kNone) asked[m_edges[e].top] = any = true;
  };
  std::vector<uint32_t> near;
  if (!m_mergesUndone)
    for (size_t at : absorbed) near.insert(near.end(), lists[at].begin(), lists[at].end());
  for (uint32_t id : m_mergesUndone ? m_kept : near) {
    if (gone[id]) continue;
    const uint32_t ends[2] = {m_pieces[id].from, m_pieces[id].to};
    for (int j = 0; j < 2; j++) {
      if (!moved(ends[j])) continue;
      movedEnds[id] |= static_cast<uint8_t>(1 << j);
      const Spot& k = m_spots[m_spots[ends[j]].keeper];
      ask(k.edge[0]);
      ask(k.edge[1]);
      if (k.more != kNone)
        for (uint32_t e : m_moreEdges[k.more]) ask(e);
    }
  }
  if (!any) return;
  // Those links' pieces in order of X, with the farthest right end reached so far: the pieces
  // that all lie left of a moved piece are passed over at once.
  struct Along {
    int64_t reach;
    uint32_t id;
  };
  // One array of them all, each link's run after the one before (counted into place: a large
  // sweep's pieces would otherwise take a growing array per link).
  std::vector<uint32_t> edgeStart(m_edges.size() + 1, 0);
  for (uint32_t id : m_kept)
    if (!gone[id] && asked[m_pieces[id].edge]) edgeStart[m_pieces[id].edge + 1]++;
  for (size_t e = 1; e < edgeStart.size(); e++) edgeStart[e] += edgeStart[e - 1];
  std::vector<Along> byEdge(edgeStart.back());
  {
    std::vector<uint32_t> fill(edgeStart.begin(), edgeStart.end() - 1);
    for (uint32_t id : m_kept) {
      if (gone[id] || !asked[m_pieces[id].edge]) continue;
      const uint32_t e = m_pieces[id].edge;
      const uint32_t at = fill[e]++;
      int64_t rx = span(id).rx;
      byEdge[at] = {at == edgeStart[e] ? rx : std::max(byEdge[at - 1].reach, rx), id};
    }
  }
  for (size_t i = 0; i < m_kept.size(); i++) {
    uint32_t id = m_kept[i];
    if (movedEnds[id] == 0) continue;
    const Piece& p = m_pieces[id];
    const uint32_t ends[2] = {p.from, p.to};
    for (int j = 0; j < 2; j++) {
      if ((movedEnds[id] & (1 << j)) == 0) continue;
      uint32_t keeper = m_spots[ends[j]].keeper;
      Span s = span(id);
      auto test = [&](uint32_t e) {
        if (e == kNone || m_edges[e].top == p.edge) return false;
        const uint32_t top = m_edges[e].top;
        const auto first = byEdge.begin() + edgeStart[top];
        const auto last = byEdge.begin() + edgeStart[top + 1];
        auto from = std::partition_point(first, last,
                                         [&s](const Along& a) { return a.reach < s.lx; });
        for (auto q = from; q != last; ++q) {
          Span t = span(q->id);
          if (t.lx > s.rx) break;
          if (t.rx < s.lx) continue;
          bool sharesEnd = (t.lx == s.lx && t.ly == s.ly) || (t.lx == s.rx && t.ly == s.ry) ||
                           (t.rx == s.lx && t.ry == s.ly) || (t.rx == s.rx && t.ry == s.ry);
          if (!boolexact::Meet(s, t)) continue;
          // Sharing an end they meet only there, unless they lie along one another.
          if (sharesEnd && (boolexact::Turn(s.lx, s.ly, s.rx, s.ry, t.lx, t.ly) != 0 ||
                            boolexact::Turn(s.lx, s.ly, s.rx, s.ry, t.rx, t.ry) != 0))
            continue;
          if (sharesEnd && s.lx == t.lx && s.ly == t.ly && s.rx == t.rx && s.ry == t.ry) continue;
          return true;
        }
        return false;
      };
      const Spot& k = m_spots[keeper];
      bool hit = test(k.edge[0]) || test(k.edge[1]);
      if (!hit && k.more != kNone)
        for (uint32_t e : m_moreEdges[k.more]) hit = hit || test(e);
      if (hit) undo.push_back(keeper);
    }
  }
}

std::vector<size_t> BoolSweep::Sweep::AbsorbedKeepers(const std::vector<uint32_t>& keepers) const {
  std::vector<size_t> places;
  for (uint32_t spot : m_absorbed) {
    if (!m_spots[spot].absorbed) continue;
    auto at = std::lower_bound(keepers.begin(), keepers.end(), spot);
    if (at != keepers.end() && *at == spot) places.push_back(static_cast<size_t>(at - keepers.begin()));
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

// Undoes the merges at every kept spot that disagrees, or at its neighbours where it merged
// nothing itself; false when every spot agrees.
bool BoolSweep::Sweep::UndoDisagreeingMerges(const std::vector<uint32_t>& keepers,
                                             const NodePieces& lists,
                                             const std::vector<bool>& gone) {
  std::vector<uint32_t> undo;
  // Only where merges were made can the regions disagree: at a kept spot that took others and at
  // the kept spots its pieces lead to.
  std::vector<size_t> absorbed = AbsorbedKeepers(keepers);
  std::vector<bool> merged(keepers.size(), false);
  auto place = [&keepers](uint32_t keeper) {
    return static_cast<size_t>(std::lower_bound(keepers.begin(), keepers.end(), keeper) -
                               keepers.begin());
  };
  for (size_t at : absorbed) {
    merged[at] = true;
    for (uint32_t id : lists[at])
      for (uint32_t end : {m_pieces[id].from, m_pieces[id].to}) merged[place(m_spots[end].keeper)] = true;
  }
  for (size_t i = 0; i < keepers.size(); i++) {
    if (!merged[i] || Agrees(keepers[i], lists[i], gone)) continue;
    if (m_spots[keepers[i]].absorbed) undo.push_back(keepers[i]);
    for (uint32_t id : lists[i])
      for (uint32_t end : {m_pieces[id].from, m_pieces[id].to}) {
        uint32_t other = m_spots[end].keeper;
        if (other != keepers[i] && m_spots[other].absorbed) undo.push_back(other);
      }
  }
  CrossingMoves(keepers, lists, absorbed, gone, undo);
  if (undo.empty()) return false;
  // The merged spots go back where they were. Spots within two grid units of one another are one
  // point (computed crossings of links through one point differ by a unit) and stay one node.
  auto near = [](const Spot& a, const Spot& b) {
    return std::llabs(a.x - b.x) <= 2 && std::llabs(a.y - b.y) <= 2;
  };
  bool changed = false;
  std::vector<uint32_t> moved;
  for (uint32_t id : m_kept)
    for (uint32_t end : {m_pieces[id].from, m_pieces[id].to}) {
      const Spot& s = m_spots[end];
      if (s.keeper != end && !near(s, m_spots[s.keeper]) &&
          std::find(undo.begin(), undo.end(), s.keeper) != undo.end())
        moved.push_back(end);
    }
  std::sort(moved.begin(), moved.end(), [this](uint32_t p, uint32_t q) { return Later(q, p); });
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  for (size_t i = 0; i < moved.size(); i++) {
    uint32_t keeper = moved[i];
    for (size_t j = i; j-- > 0 && m_spots[moved[i]].x - m_spots[moved[j]].x <= 2;)
      if (near(m_spots[moved[j]], m_spots[moved[i]])) keeper = m_spots[moved[j]].keeper;
    m_spots[moved[i]].keeper = keeper;
    m_mergesUndone = true;
    changed = true;
  }
  for (uint32_t k : undo) m_spots[k].absorbed = false;
  // A link cut at such a spot for a merge is whole again.
  for (const auto& rerouted : m_rerouted) {
    const uint32_t keeper = rerouted.first, top = rerouted.second;
    if (std::find(undo.begin(), undo.end(), keeper) == undo.end()) continue;
    auto into = std::find_if(m_kept.begin(), m_kept.end(), [&](uint32_t id) {
      return m_pieces[id].edge == top && m_pieces[id].to == keeper;
    });
    auto out = std::find_if(m_kept.begin(), m_kept.end(), [&](uint32_t id) {
      return m_pieces[id].edge == top && m_pieces[id].from == keeper;
    });
    if (into == m_kept.end() || out == m_kept.end()) continue;
    m_pieces[*into].to = m_pieces[*out].to;
    m_kept.erase(out);
    changed = true;
  }
  return changed;
}

BoolLink* BoolSweep::Sweep::MakeLink(const LinkToMake& made, Node* begin, Node* end) {
  const Edge& e = m_edges[made.edge];
  auto* link = new BoolLink();
  link->Set(begin, end);
  link->SetGraphNum(e.polygon);
  link->SetTag(e.tag);
  link->SetGroup(e.group);
  link->SetLeftA(made.bits & 1);
  link->SetLeftB(made.bits & 2);
  link->SetRightA(made.bits & 4);
  link->SetRightB(made.bits & 8);
  link->SetIncreasing(made.increasing);
  // For an operation to come the links are left unvisited, as its first pass would leave them.
  if (m_keepFor == BOOL_NON) link->SetBeenHere();
  link->SetLineTypes(m_engine);
  return link;
}

// Everything of the sweep but its links (whose groups, numbers and tags the links take) goes
// before the graph is built.
void BoolSweep::Sweep::ReleaseState() {
  m_spots.Clear();
  m_pieces.Clear();
  std::vector<uint32_t>().swap(m_kept);
  std::deque<uint32_t>().swap(m_pending);
  std::vector<std::vector<uint32_t>>().swap(m_moreEdges);
  std::vector<uint32_t>().swap(m_freeMore);
  std::vector<std::pair<uint32_t, uint32_t>>().swap(m_rerouted);
  std::vector<uint32_t>().swap(m_absorbed);
  std::vector<uint32_t>().swap(m_combined);
  std::vector<LinkOrder>().swap(m_linkOrder);
  std::vector<uint32_t>().swap(m_linksAt);
  std::vector<VertexOf>().swap(m_vertexOf);
  std::vector<std::pair<uint32_t, Node*>>().swap(m_vertices);
  std::unordered_map<BoolLink*, uint32_t>().swap(m_edgeOf);
  std::unordered_map<Node*, uint32_t>().swap(m_spotOf);
  m_cells = EdgeCells();
  std::vector<Change>().swap(m_heap);
  std::vector<Rec*>().swap(m_notYet);
  std::deque<uint32_t>().swap(m_toDecide);
  std::vector<std::pair<int64_t, uint32_t>>().swap(m_window);
  std::deque<uint32_t>().swap(m_windowOrder);
}

// The begin-node order the separate passes leave: by the merged node, then by the node before
// the merge, then pieces of later splits first and the links' first pieces last.
void BoolSweep::Sweep::Order(std::vector<uint32_t>& kept, std::vector<uint32_t> rank) const {
  struct Key {
    uint32_t node;  // the rank of the merged begin node's place
    uint32_t id;
  };
  // Counted into place by rank; the pieces come by number, which orders each rank's run.
  uint32_t ranks = 0;
  for (uint32_t r : rank) ranks = std::max(ranks, r + 1);
  std::vector<Key> keys(kept.size());
  {
    std::vector<uint32_t> fill(ranks + 1, 0);
    for (uint32_t r : rank) fill[r + 1]++;
    for (size_t r = 1; r < fill.size(); r++) fill[r] += fill[r - 1];
    for (size_t i = 0; i < kept.size(); i++) keys[fill[rank[i]]++] = {rank[i], kept[i]};
  }
  std::vector<uint32_t>().swap(rank);
  std::vector<uint32_t>().swap(kept);
  // Links from one node: by the node before the merge, then later splits first and the links'
  // first pieces last.
  auto later = [this](uint32_t p, uint32_t q) {
    const Piece& a = m_pieces[p];
    const Piece& b = m_pieces[q];
    const Spot& pa = m_spots[BeginSpot(a)];
    const Spot& pb = m_spots[BeginSpot(b)];
    if (pa.x != pb.x || pa.y != pb.y) return ScanBefore(pb.x, pb.y, pa.x, pa.y);
    const Edge& ea = m_edges[a.edge];
    const Edge& eb = m_edges[b.edge];
    bool fa = BeginSpot(a) == (ea.sign > 0 ? ea.first : ea.last);
    bool fb = BeginSpot(b) == (eb.sign > 0 ? eb.first : eb.last);
    if (fa != fb) return fa;
    if (fa) return ea.listIndex > eb.listIndex;
    if (ea.batch != eb.batch) return ea.batch < eb.batch;
    double aa = ea.sign > 0 ? a.along : -a.along;
    double ab = eb.sign > 0 ? b.along : -b.along;
    return aa != ab ? aa > ab : p > q;
  };
  // The pieces compared next are fetched ahead (their spots are fetched by the keys above).
  size_t fetched = 0;
  for (size_t i = 0; i < keys.size();) {
    for (; fetched < std::min(keys.size(), i + 16); fetched++)
      __builtin_prefetch(&m_pieces[keys[fetched].id]);
    size_t j = i + 1;
    while (j < keys.size() && keys[j].node == keys[i].node) j++;
    for (size_t k = i + 1; k < j; k++)
      for (size_t m = k; m > i && later(keys[m - 1].id, keys[m].id); m--) std::swap(keys[m - 1], keys[m]);
    i = j;
  }
  kept.resize(keys.size());
  for (size_t i = 0; i < keys.size(); i++) kept[i] = keys[i].id;
}

// The merges are judged one at a time; where several near one another deformed a region so
// that the regions around a node no longer agree, the merges there are undone (the links keep
// the nodes where they crossed), until every node agrees.
void BoolSweep::Sweep::Materialize() {
  m_linkOrder.reserve(m_edges.size());
  for (const Edge& e : m_edges) m_linkOrder.push_back({e.sign, e.batch});
  std::vector<uint32_t> keepers;
  NodePieces lists;
  std::vector<bool> gone;
  for (int round = 0;; round++) {
    // Each round starts from the sides the sweep left (the first has them still).
    for (uint32_t id : m_combined) {
      Piece& p = m_pieces[id];
      p.upper = p.sweptUpper;
      p.lower = p.sweptLower;
    }
    m_combined.clear();
    keepers.clear();
    if (round > 0) {
      lists = NodePieces();
      BoolArena::GiveBackHeap(m_kept.size());
    }
    lists = NodeLists(keepers);
    gone = CombineCoinciding(keepers, lists);
    if (round == 8 || !UndoDisagreeingMerges(keepers, lists, gone)) break;
  }
  if (m_recording)
    for (uint32_t id : m_kept)
      if (!gone[id] && !m_pieces[id].recorded) Record(m_pieces[id].record);
  BoolArena::GiveBackHeap(m_kept.size());
  Build(keepers, lists, gone);
}

// The graph of the links to make. Its plan is taken first, in the order the graph takes it: the
// links in the kept pieces' order (the nodes made with the first link at them), each node's
// links in its list's order, the links' place in the graph's list. Then the spots and pieces go,
// and the nodes and links are made from the plan.
void BoolSweep::Sweep::Build(const std::vector<uint32_t>& keepers, NodePieces& lists,
                             std::vector<bool>& gone) {
  // Every array of the plan takes its size at once: it is made beside the sweep's spots and
  // pieces, whose peak it adds to.
  std::vector<PlannedLink> made;
  std::vector<uint32_t> kept, order, nodeLinks, linkStart;
  std::vector<std::pair<int64_t, int64_t>> places;
  // The kept spots' places, taken while the spots last: for the node order, then again for the
  // nodes.
  auto takePlaces = [&] {
    places.resize(keepers.size());
    for (size_t k = 0; k < keepers.size(); k++)
      places[k] = {m_spots[keepers[k]].x, m_spots[keepers[k]].y};
  };
  {
    // The sweep's order of making is read no more: from here a kept spot's `seq` holds its
    // place among the kept spots.
    for (size_t k = 0; k < keepers.size(); k++) m_spots[keepers[k]].seq = static_cast<uint32_t>(k);
    auto place = [this](uint32_t spot) { return m_spots[m_spots[spot].keeper].seq; };
    // The sweep is over: from here a piece's `newer` holds its link's place in the plan (none
    // for a piece that makes no link).
    auto makes = [&](uint32_t id) {
      if (gone[id]) return false;
      const Piece& p = m_pieces[id];
      uint8_t bits = SideBits(m_edges[p.edge], p.upper, p.lower);
      return m_keepFor == BOOL_NON ||
             BoolLink::Bounds(m_keepFor, bits & 1, bits & 2, bits & 4, bits & 8);
    };
    // Every piece of the pool, in use or not: a piece whose `newer` names a link is one that
    // makes it, so that the pieces making links are found again from the pool.
    for (uint32_t id = 0; id < m_pieces.Size(); id++) m_pieces[id].newer = kNone;
    size_t making = 0;
    for (size_t i = 0; i < m_kept.size(); i++) {
      FetchAhead(m_kept, i);
      uint32_t id = m_kept[i];
      if (gone[id]) continue;
      // A link that bounds no result of the operation to come is not made: the operation would
      // drop it first, and its nodes with it once they hold no other link. The flags it would
      // have set are recorded all the same.
      if (!makes(id)) {
        const Piece& p = m_pieces[id];
        Record(SideBits(m_edges[p.edge], p.upper, p.lower));
        gone[id] = true;
        continue;
      }
      making++;
    }
    made.reserve(making);
    for (size_t i = 0; i < m_kept.size(); i++) {
      FetchAhead(m_kept, i);
      uint32_t id = m_kept[i];
      if (gone[id]) continue;
      Piece& p = m_pieces[id];
      p.newer = static_cast<uint32_t>(made.size());
      made.push_back({.plan = {place(BeginSpot(p)), place(EndSpot(p)), p.edge,
                               SideBits(m_edges[p.edge], p.upper, p.lower), p.increasing}});
    }
    // The pieces that make links are found again from the pool once the places are ranked.
    std::vector<bool>().swap(gone);
    std::vector<uint32_t>().swap(m_kept);
    // Each array of the plan that goes gives its room back before the next one is made.
    BoolArena::GiveBackHeap(made.size());
    // Each node takes its links from the last of its list to the first: every link is in the
    // lists of its two ends.
    nodeLinks.reserve(2 * made.size());
    linkStart.reserve(keepers.size() + 1);
    linkStart.push_back(0);
    for (size_t k = 0; k < keepers.size(); k++) {
      for (size_t i = lists[k].size(); i-- > 0;)
        if (uint32_t m = m_pieces[lists[k][i]].newer; m != kNone) nodeLinks.push_back(m);
      linkStart.push_back(static_cast<uint32_t>(nodeLinks.size()));
    }
    lists = NodePieces();
    BoolArena::GiveBackHeap(made.size());
    {
      // The places ranked in node order (X ascending, Y descending), one rank to one place.
      std::vector<uint32_t> placeRank;
      {
        std::vector<unsigned __int128> keys(keepers.size());
        for (size_t k = 0; k < keepers.size(); k++) {
          const Spot& s = m_spots[keepers[k]];
          keys[k] = (static_cast<unsigned __int128>(static_cast<uint64_t>(s.x)) << 64) |
                    static_cast<uint64_t>(-s.y);
        }
        DL_RankPlaces(keys, placeRank);
      }
      BoolArena::GiveBackHeap(made.size());
      // The pieces that make links by number, each with the rank of its begin node's place.
      std::vector<uint32_t> keptRank;
      kept.reserve(made.size());
      keptRank.reserve(made.size());
      for (uint32_t id = 0; id < m_pieces.Size(); id++)
        if (uint32_t m = m_pieces[id].newer; m != kNone) {
          kept.push_back(id);
          keptRank.push_back(placeRank[made[m].plan.begin]);
        }
      std::vector<uint32_t>().swap(placeRank);
      BoolArena::GiveBackHeap(made.size());
      Order(kept, std::move(keptRank));
    }
    BoolArena::GiveBackHeap(made.size());
    // The links' order in place of their pieces: the pieces are read no more and go before
    // the places are taken again.
    for (uint32_t& id : kept) id = m_pieces[id].newer;
    order = std::move(kept);
    m_pieces.Clear();
    takePlaces();
  }
  std::vector<uint32_t>().swap(kept);
  ReleaseState();
  BoolArena::GiveBackHeap(made.size());
  {
    // The graph's elements are made here at once: the arena plans their room. The links of
    // the graph before serve again.
    size_t nodes = 0;
    for (size_t k = 0; k + 1 < linkStart.size(); k++)
      nodes += linkStart[k + 1] != linkStart[k] ? 1 : 0;
    auto bytes = [](size_t size) { return (size + 7) / 8 * 8; };
    const size_t link = bytes(sizeof(BoolLink)) + bytes(sizeof(DL_Node<BoolLink*>));
    const size_t links = made.size() - std::min(made.size(), static_cast<size_t>(m_links->count()));
    BoolArena::Expect(nodes * bytes(sizeof(Node)) + links * link);
  }
  // The nodes first, in the order the links meet them (each link's end before its begin, as
  // the links have always been made), so that their places go before the links are made.
  std::vector<Node*> nodeAt(places.size(), nullptr);
  for (const PlannedLink& planned : made)
    for (uint32_t k : {planned.plan.end, planned.plan.begin})
      if (nodeAt[k] == nullptr) nodeAt[k] = new Node(places[k].first, places[k].second);
  std::vector<std::pair<int64_t, int64_t>>().swap(places);
  {
    DL_Iter<BoolLink*> it(m_links);
    it.delete_all();
  }
  BoolArena::GiveBackHeap(made.size());
  // The links in the list's order, each put into its plan's place, which is read by then: no
  // array of the links is made beside them. The list takes them once the nodes have theirs and
  // the rest of the plan is gone.
  for (uint32_t j : order) {
    const LinkToMake plan = made[j].plan;
    SetLink(made[j], MakeLink(plan, nodeAt[plan.begin], nodeAt[plan.end]));
  }
  for (size_t k = 0; k < nodeAt.size(); k++) {
    Node* node = nodeAt[k];
    if (k + 8 < nodeAt.size() && nodeAt[k + 8] != nullptr) __builtin_prefetch(nodeAt[k + 8]);
    if (node == nullptr) continue;
    for (uint32_t i = linkStart[k]; i < linkStart[k + 1]; i++)
      node->AddLink(LinkOf(made[nodeLinks[i]]));
  }
  std::vector<Node*>().swap(nodeAt);
  std::vector<uint32_t>().swap(nodeLinks);
  std::vector<uint32_t>().swap(linkStart);
  BoolArena::GiveBackHeap(made.size());
  for (uint32_t j : order) m_links->insend(LinkOf(made[j]));
}
