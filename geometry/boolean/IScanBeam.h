// The links that a vertical scan line cuts, from top to bottom, while the scan driver of a graph
// sweeps it from left to right over the nodes. One beam, run with one of five kinds, snaps nodes
// onto links, finds crossing links, sets the side flags of every link, connects holes to the
// outline above them and sets the winding direction of links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"
#include "geometry/boolean/ScanRecord.h"

class Bool_Engine;
class BoolLink;
class Node;

class IScanBeam : public DL_List<ScanRecord*> {
 public:
  explicit IScanBeam(Bool_Engine* engine);
  ~IScanBeam();

  void SetType(const Node* low, const Node* next);
  BEAM_TYPE GetType() const { return m_type; }
  // The two steps at every scan position; true when the step found something.
  bool InsertNew(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool& holes);
  bool RemoveOld(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool& holes);

  // Hole linking: the nodes of the graph, so that a hole link stops at a node straight above the
  // hole's top node (a vertical link or a link ending at that X is not in the beam).
  void IndexNodes(DL_List<BoolLink*>* links);

  // Record orders: both put the higher record first.
  static int AheadOrder(ScanRecord* a, ScanRecord* b);
  static int BehindOrder(ScanRecord* a, ScanRecord* b);

 private:
  void CalcYsp();
  void SortBeam(bool behind);
  bool IsSorted();
  int NodeToLinkCrossings();
  int LinkToLinkCrossings();
  int FlatLinkCrossings(BoolLine* vertical);
  bool LinkHoles(bool atInsert, DL_Iter<BoolLink*>* linkiter);
  void SetWindingDirections(int32_t graphnumber);

  bool Touches(const ScanRecord* record) const;
  ScanRecord* NewRecord(BoolLink* link);
  ScanRecord* MakeRecord(BoolLink* link);
  void Dispose(ScanRecord* record);
  // Puts a new record before the position and stands on it.
  void InsertAtPosition(ScanRecord* record);
  void DeleteAtPosition(ScanRecord* record);
  // Fills m_touching (kept between steps: no array is made at every node) and returns it.
  const std::vector<ScanRecord*>& TouchingInBeamOrder();
  bool RemoveTouchingTogether();
  bool InsertVertical(SCANTYPE kind, BoolLink* link, DL_Iter<BoolLink*>* linkiter);
  bool InsertRecord(SCANTYPE kind, BoolLink* link, DL_Iter<BoolLink*>* linkiter, bool& holes);
  void PositionBelowLow(bool recalculate);
  void RemoveTouchingFlat();
  void RemoveTouchingNormal(bool holdLastLine);
  bool LinkHolesAtLow(DL_Iter<BoolLink*>* linkiter);
  bool RemoveOldCrossings(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool linksEndHere);
  void MakeHoleLinks(BoolLink* link, DL_Iter<BoolLink*>* linkiter, BoolLine* line);
  Node* LowestNodeBetween(int64_t x, int64_t yLow, int64_t yHigh) const;

  // ---- Search index over the beam ----
  // The beam is kept in order from top to bottom; the index finds a place in it by Y without
  // walking the records above, and changes only around the records put in, taken out or swapped.
  int RandomLevel();
  void IndexInsert(ScanRecord* record);
  void IndexRemove(ScanRecord* record);
  // The two records, neighbours with upper above lower, change places.
  void IndexSwap(ScanRecord* upper, ScanRecord* lower);
  void IndexRebuild();
  // The first list node (from the head) whose record is not above, or the root: `above` holds for
  // a head part of the beam.
  template <class Above>
  DL_Node<ScanRecord*>* FirstNotAbove(Above above);

  // ---- Order of a beam whose links may cross (node-on-link and crossing sweeps) ----
  // Two neighbours whose order will change (they cross, or one starts on the other and leaves it
  // upwards) are noted with the X where it changes; when the scan line passes that X they change
  // places, and only their new neighbours are looked at again. So the beam stays in order
  // without a sort, and the crossing sweep finds each crossing of two neighbours as it meets it.
  struct OrderChange {
    double x;
    uint64_t serial;
    ScanRecord* upper;
    ScanRecord* lower;
    uint64_t upperGeneration;
    uint64_t lowerGeneration;
  };
  static bool LaterChange(const OrderChange& a, const OrderChange& b);
  void WatchPair(DL_Node<ScanRecord*>* upper);
  void WatchAround(DL_Node<ScanRecord*>* node);
  bool ChangesBy(ScanRecord* upper, ScanRecord* lower, int64_t x, bool atMeeting) const;
  int ApplyOrderChanges(bool crossings);
  bool Exact(const ScanRecord* record) const;

  // Storage of the records: a record's slot outlives it, and its generation tells whether a
  // record is still the one that was meant.
  struct RecordSlot {
    uint64_t generation = 0;
    alignas(ScanRecord) unsigned char storage[sizeof(ScanRecord)];
  };
  static RecordSlot* SlotOf(ScanRecord* record) {
    return reinterpret_cast<RecordSlot*>(reinterpret_cast<unsigned char*>(record) -
                                         offsetof(RecordSlot, storage));
  }

  Bool_Engine* m_engine;
  ScanLine m_scanLine;
  ScanLine m_lastLine;
  Node* m_low = nullptr;
  DL_Iter<ScanRecord*> m_position;
  BEAM_TYPE m_type = NORMAL_BEAM;
  std::deque<RecordSlot> m_slots;
  std::vector<RecordSlot*> m_freeSlots;
  BeamIndexLinks m_indexHead{};
  std::vector<OrderChange> m_changes;
  uint64_t m_changeSerial = 0;
  // The order changes are computed exactly on 128-bit integers, for grid coordinates within
  // 2^40; a beam with a link beyond that is sorted at every step instead.
  bool m_watched = true;
  SCANTYPE m_sweepKind = NODE_ON_LINK;
  std::vector<OrderChange> m_notYet;
  uint64_t m_random = 0x9E3779B97F4A7C15ull;
  struct NodeAt {
    int64_t x, y;
    Node* node;
  };
  // The nodes by place (X, then Y ascending); of nodes on one place the one the link list meets
  // first comes first.
  std::vector<NodeAt> m_nodes;
  bool IndexRunsOfNodes(DL_List<BoolLink*>* links);
  std::multimap<int64_t, Node*> m_madeNodes;
  std::vector<ScanRecord*> m_touching;
  // Hole linking at a node leaves m_touching as the removal after it would find it again (it
  // changes neither the beam's order, unless it sorts it, nor which records end there).
  bool m_touchingKept = false;
  uint64_t m_sorts = 0;
};
