// A directed edge of a boolean graph between two nodes, with the flags that the sweeps, the
// operations and the walks read and write.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolArena.h"
#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"

class Bool_Engine;
class Node;
class ScanRecord;

class BoolLink {
 public:
  BOOL_ARENA_ELEMENT
  // A link holds no engine: the passes that need one (for its accuracy, its flag record or its
  // errors) pass theirs. A temporary link, never registered at nodes.
  BoolLink();
  BoolLink(Node* begin, Node* end);
  // Registers itself at the begin node and then at the end node.
  BoolLink(int32_t graphnr, int32_t tag, Node* begin, Node* end);
  ~BoolLink();
  BoolLink(const BoolLink&) = delete;
  BoolLink& operator=(const BoolLink&) = delete;

  // Leaves both nodes, deleting a node left without links.
  void UnLink();
  void Reset();
  // Clears every flag except Increasing; group A.
  void ResetFlags();
  void Set(Node* begin, Node* end) {
    m_beginnode = begin;
    m_endnode = end;
  }
  void SetBeginNode(Node* node) { m_beginnode = node; }
  void SetEndNode(Node* node) { m_endnode = node; }
  Node* GetBeginNode() const { return m_beginnode; }
  Node* GetEndNode() const { return m_endnode; }
  Node* GetLowNode() const;
  Node* GetHighNode() const;
  Node* GetOther(const Node* node) const { return node == m_beginnode ? m_endnode : m_beginnode; }
  BoolLink* NextAtNode(Node* node);
  void Replace(Node* oldNode, Node* newNode);
  void MergeNodes(Node* node);
  void Redirect(Node* node);
  bool IsZero(int64_t margin) const;

  int32_t GetGraphNum() const { return m_graphnum; }
  void SetGraphNum(int32_t number) { m_graphnum = number; }
  int32_t GetTag() const { return m_tag; }
  void SetTag(int32_t tag) { m_tag = tag; }
  GroupType Group() const { return m_group; }
  void SetGroup(GroupType group) { m_group = group; }

  bool BeenHere() const { return m_BeenHere; }
  void SetBeenHere() { m_BeenHere = true; }
  void SetNotBeenHere() { m_BeenHere = false; }
  bool IsMarked() const { return m_Mark; }
  void SetMark() { m_Mark = true; }
  void SetMark(bool value) { m_Mark = value; }
  void ResetMarkAndVisited() { m_Mark = m_BeenHere = false; }
  bool GetHole() const { return m_Hole; }
  void SetHole(bool value) { m_Hole = value; }
  bool IsTopHole() const { return m_TopHole; }
  void SetTopHole(bool value) { m_TopHole = value; }
  bool IsHoleLink() const { return m_HoleLink; }
  void SetHoleLink(bool value) { m_HoleLink = value; }
  // The other link of a hole-link pair (the two lie on top of each other), or null.
  BoolLink* GetTwin() const { return m_twin; }
  static void MakeTwins(BoolLink* a, BoolLink* b) {
    a->m_twin = b;
    b->m_twin = a;
  }
  // The record that stands for this link in the running scan beam, or null.
  ScanRecord* GetRecord() const { return m_record; }
  void SetRecord(ScanRecord* record) { m_record = record; }
  // Moved by a node merge after the crossing sweep: to be tested for crossings once more.
  bool IsMoved() const { return m_Moved; }
  void SetMoved(bool value) { m_Moved = value; }
  bool GetIncreasing() const { return m_Increasing; }
  void SetIncreasing(bool value) { m_Increasing = value; }
  bool GetLeftA() const { return m_LeftA; }
  bool GetRightA() const { return m_RightA; }
  bool GetLeftB() const { return m_LeftB; }
  bool GetRightB() const { return m_RightB; }
  void SetLeftA(bool value) { m_LeftA = value; }
  void SetRightA(bool value) { m_RightA = value; }
  void SetLeftB(bool value) { m_LeftB = value; }
  void SetRightB(bool value) { m_RightB = value; }

  // Operation flags from the side flags; fills the link-flag record while it is switched on.
  void SetLineTypes(Bool_Engine* engine);
  void TakeOverOperationFlags(const BoolLink* other);
  bool IsMarked(BOOL_OP operation) const;
  // Whether a link with these side flags bounds the operation's result: IsMarked(operation) once
  // SetLineTypes has run on them.
  static bool Bounds(BOOL_OP operation, bool leftA, bool leftB, bool rightA, bool rightB);
  bool IsMarkedLeft(BOOL_OP operation) const;
  bool IsMarkedRight(BOOL_OP operation) const;
  bool IsHole(BOOL_OP operation) const;
  bool IsUnused() const;
  LinkStatus OutProduct(BoolLink* other, double accuracy, Bool_Engine* engine);
  LinkStatus PointOnCorner(BoolLink* two, BoolLink* three, Bool_Engine* engine);

 private:
  // The fields every walk and pass reads come first, the flags in bits: a link fits one cache
  // line.
  Node* m_beginnode = nullptr;
  Node* m_endnode = nullptr;
  bool m_BeenHere : 1 = false;
  bool m_Hole : 1 = false;
  bool m_TopHole : 1 = false;
  bool m_Increasing : 1 = false;
  bool m_LeftA : 1 = false;
  bool m_RightA : 1 = false;
  bool m_LeftB : 1 = false;
  bool m_RightB : 1 = false;
  bool m_Mark : 1 = false;
  bool m_HoleLink : 1 = false;
  bool m_OrLeft : 1 = false;
  bool m_ASubBLeft : 1 = false;
  bool m_BSubALeft : 1 = false;
  bool m_AndLeft : 1 = false;
  bool m_ExorLeft : 1 = false;
  bool m_OrRight : 1 = false;
  bool m_ASubBRight : 1 = false;
  bool m_BSubARight : 1 = false;
  bool m_AndRight : 1 = false;
  bool m_ExorRight : 1 = false;
  bool m_Moved : 1 = false;
  GroupType m_group = GROUP_A;
  int32_t m_graphnum = 0;
  int32_t m_tag = 0;
  BoolLink* m_twin = nullptr;
  ScanRecord* m_record = nullptr;
};

// Read at every step of the walks and the list passes: in line.
inline bool BoolLink::IsMarkedLeft(BOOL_OP operation) const {
  switch (operation) {
    case OP_OR: return m_OrLeft;
    case OP_AND: return m_AndLeft;
    case OP_EXOR: return m_ExorLeft;
    case OP_A_SUB_B: return m_ASubBLeft;
    case OP_B_SUB_A: return m_BSubALeft;
    default: return false;
  }
}

inline bool BoolLink::IsMarkedRight(BOOL_OP operation) const {
  switch (operation) {
    case OP_OR: return m_OrRight;
    case OP_AND: return m_AndRight;
    case OP_EXOR: return m_ExorRight;
    case OP_A_SUB_B: return m_ASubBRight;
    case OP_B_SUB_A: return m_BSubARight;
    default: return false;
  }
}

inline bool BoolLink::IsMarked(BOOL_OP operation) const {
  return IsMarkedLeft(operation) || IsMarkedRight(operation);
}

// A pass over the whole link list meets links (and their nodes) scattered through memory: it
// fetches the links 16 places ahead and the nodes of those 8 ahead, which have arrived by then.
// The list nodes ahead stay put while the pass drops the link it stands on.
class BoolLinkFetch {
 public:
  // From the head of the list (the root of an empty one, whose neighbour is itself).
  BoolLinkFetch(DL_Node<BoolLink*>* head, bool nodes) : m_nodes(nodes), m_root(head->prev) {
    m_near = head;
    for (int i = 0; i < kNear && m_near != m_root; i++) m_near = m_near->next;
    m_far = m_near;
    for (int i = 0; i < kFar - kNear && m_far != m_root; i++) m_far = m_far->next;
  }
  void Step() {
    if (m_far != m_root) {
      __builtin_prefetch(m_far->item);
      m_far = m_far->next;
    }
    if (m_near != m_root) {
      if (m_nodes) {
        __builtin_prefetch(m_near->item->GetBeginNode());
        __builtin_prefetch(m_near->item->GetEndNode());
      }
      m_near = m_near->next;
    }
  }

 private:
  static constexpr int kNear = 8;
  static constexpr int kFar = 16;
  bool m_nodes;
  DL_Node<BoolLink*>* m_root;
  DL_Node<BoolLink*>* m_near;
  DL_Node<BoolLink*>* m_far;
};
