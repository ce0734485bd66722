// One link in a scan beam: its line, its Y at the scan line, its direction and the winding
// counts of groups A and B just below it.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/LPoint.h"
#include "geometry/boolean/Node.h"

class Bool_Engine;
class BoolLink;
class Node;
template <class Dtype>
struct DL_Node;

// The scan line a beam last moved to: every record's Y is due there unless the record was made
// later. Records compute it when it is read, so a beam step costs only the records it touches.
struct ScanLine {
  uint64_t serial = 0;
  const Node* node = nullptr;
};

class ScanRecord;

// A record's place in the beam's search index: the levels above the beam's own list, each a
// doubly linked list of the records of at least that level, in beam order.
// Only the first `level` entries of a record's lists are ever read, and its insertion into the
// index sets them: a record made at every scan step leaves the rest as they are (the index's head,
// of every level, is zeroed by its owner).
struct BeamIndexLinks {
  static constexpr int kLevels = 12;
  int level = 0;
  BeamIndexLinks* next[kLevels];
  BeamIndexLinks* prev[kLevels];
  ScanRecord* owner = nullptr;
};

class ScanRecord {
 public:
  ScanRecord(BoolLink* link, Bool_Engine* engine);
  // Tells the link that it has left the beam.
  ~ScanRecord();
  ScanRecord(const ScanRecord&) = delete;
  ScanRecord& operator=(const ScanRecord&) = delete;

  BoolLink* GetLink() const { return m_line.GetLink(); }
  BoolLine* GetLine() { return &m_line; }
  int64_t GetYsp() const {
    if (m_line_of_scan != nullptr && m_stamp != m_line_of_scan->serial) Refresh();
    return m_y;
  }
  void SetYsp(int64_t y) {
    m_y = y;
    if (m_line_of_scan != nullptr) m_stamp = m_line_of_scan->serial;
  }
  // The Y this record had at an earlier scan line of its beam (its own Y if made after it).
  int64_t YAtLine(const ScanLine& line) const {
    return m_stamp == line.serial ? m_y : YAt(line.node);
  }
  // Joins a beam: its scan line and the list node that holds this record.
  void Enter(const ScanLine* line, DL_Node<ScanRecord*>* node);
  DL_Node<ScanRecord*>* BeamNode() const { return m_beamNode; }
  static void SwapBeamNodes(ScanRecord* a, ScanRecord* b) {
    DL_Node<ScanRecord*>* node = a->m_beamNode;
    a->m_beamNode = b->m_beamNode;
    b->m_beamNode = node;
  }
  // Winding state of the record's polygon just below it (depth and reference direction).
  int32_t WindingDepth() const { return m_depth; }
  DIRECTION WindingReference() const { return m_reference; }
  void SetWinding(int32_t depth, DIRECTION reference) {
    m_depth = depth;
    m_reference = reference;
  }
  DIRECTION Direction() const { return m_dir; }
  void SetDirection();
  void CalcYsp(const Node* low);
  bool SameNodes(const ScanRecord* other) const;
  // Side flags from the counts of the record above; true when this record duplicates it.
  bool Calc_Set_Left_Right(ScanRecord* above);
  // Y of the link's right-hand and left-hand node, for the beam orders.
  int64_t RightHandY() const { return m_dir == DIRECTION_RIGHT ? m_ey : m_by; }
  int64_t LeftHandY() const { return m_dir == DIRECTION_RIGHT ? m_by : m_ey; }
  bool Touches(const Node* node) const { return m_begin == node || m_end == node; }
  // The link's nodes were changed while the record stands in the beam.
  void NodesChanged();
  BeamIndexLinks& Index() { return m_index; }
  // The link's two nodes from left to right (for a link that is not vertical).
  int64_t LeftX() const { return m_bx < m_ex ? m_bx : m_ex; }
  int64_t LeftY() const { return m_bx < m_ex ? m_by : m_ey; }
  int64_t RightX() const { return m_bx < m_ex ? m_ex : m_bx; }
  int64_t RightY() const { return m_bx < m_ex ? m_ey : m_by; }
  const Node* BeginNode() const { return m_begin; }
  const Node* EndNode() const { return m_end; }

 private:
  int32_t Toggle(int32_t count, bool increasing) const;
  // The link's Y at the scan node: its nodes and its line are held in the record, so a sweep
  // that asks every record at every step reads nothing else.
  int64_t YAt(const Node* low) const {
    if (m_begin == low || m_end == low || m_bx == m_ex) return low->GetY();
    int64_t x = low->GetX();
    if (m_ex == x) return m_ey;
    if (m_bx == x) return m_by;
    if (m_a == 0.0) return m_by;
    return GridTrunc(-(m_a * static_cast<double>(x) + m_c) / m_b + 0.5);
  }
  void Refresh() const {
    m_y = YAt(m_line_of_scan->node);
    m_stamp = m_line_of_scan->serial;
  }
  void TakeLowerSide(ScanRecord* above);

  Bool_Engine* m_engine;
  mutable BoolLine m_line;
  mutable int64_t m_y = 0;
  mutable uint64_t m_stamp = 0;
  const ScanLine* m_line_of_scan = nullptr;
  DL_Node<ScanRecord*>* m_beamNode = nullptr;
  const Node* m_begin = nullptr;
  const Node* m_end = nullptr;
  int64_t m_bx = 0;
  int64_t m_by = 0;
  int64_t m_ex = 0;
  int64_t m_ey = 0;
  double m_a = 0.0;
  double m_b = 0.0;
  double m_c = 0.0;
  int32_t m_depth = 0;
  DIRECTION m_reference = DIRECTION_RIGHT;
  DIRECTION m_dir = DIRECTION_RIGHT;
  int32_t m_countA = 0;
  int32_t m_countB = 0;
  BeamIndexLinks m_index;
};
