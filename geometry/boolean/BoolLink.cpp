/*
 * Joins two nodes into a directed link and keeps the nodes' own records of their links in step, so
 * that a node lives as long as a link holds it. The constructor registers the link at both nodes;
 * UnLink, run by the destructor, removes it and deletes a node left without links, while
 * MergeNodes detaches the link beforehand. The side flags for groups A and B feed SetLineTypes,
 * which derives the sides that bound each operation's result. OutProduct and PointOnCorner judge
 * turns through a temporary BoolLine.
 */
#include "geometry/boolean/BoolLink.h"

#include <utility>

#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

BoolLink::BoolLink() { Reset(); }

BoolLink::BoolLink(Node* begin, Node* end) : BoolLink(0, 0, begin, end) {}

BoolLink::BoolLink(int32_t graphnr, int32_t tag, Node* begin, Node* end) {
  Reset();
  begin->AddLink(this);
  end->AddLink(this);
  m_beginnode = begin;
  m_endnode = end;
  m_graphnum = graphnr;
  m_tag = tag;
}

BoolLink::~BoolLink() {
  // The twin points back at this link and would be left with a dangling pointer.
  if (m_twin != nullptr) m_twin->m_twin = nullptr;
  UnLink();
}

void BoolLink::UnLink() {
  if (m_beginnode != nullptr) {
    m_beginnode->RemoveLink(this);
    if (m_beginnode->GetNumberOfLinks() == 0) delete m_beginnode;
  }
  if (m_endnode != nullptr) {
    m_endnode->RemoveLink(this);
    if (m_endnode->GetNumberOfLinks() == 0) delete m_endnode;
  }
  m_beginnode = m_endnode = nullptr;
}

void BoolLink::Reset() {
  m_beginnode = m_endnode = nullptr;
  ResetFlags();
}

// m_Increasing keeps its value, but the group falls back to GROUP_A, so a caller that needs
// another one must set it afterwards.
void BoolLink::ResetFlags() {
  bool increasing = m_Increasing;
  m_BeenHere = m_Hole = m_TopHole = m_Mark = m_HoleLink = false;
  m_LeftA = m_RightA = m_LeftB = m_RightB = false;
  m_OrLeft = m_ASubBLeft = m_BSubALeft = m_AndLeft = m_ExorLeft = false;
  m_OrRight = m_ASubBRight = m_BSubARight = m_AndRight = m_ExorRight = false;
  m_Increasing = increasing;
  m_group = GROUP_A;
}

// On a horizontal link both this and GetHighNode return the end node, as neither comparison holds.
Node* BoolLink::GetLowNode() const {
  return m_beginnode->GetY() < m_endnode->GetY() ? m_beginnode : m_endnode;
}

Node* BoolLink::GetHighNode() const {
  return m_beginnode->GetY() > m_endnode->GetY() ? m_beginnode : m_endnode;
}

BoolLink* BoolLink::NextAtNode(Node* node) { return node->GetOtherLink(this); }

// The old node must be one of the link's two: anything but the begin node is taken for the end. It
// is not deleted here, even if this was its last link.
void BoolLink::Replace(Node* oldNode, Node* newNode) {
  oldNode->RemoveLink(this);
  newNode->AddLink(this);
  if (m_beginnode == oldNode)
    m_beginnode = newNode;
  else
    m_endnode = newNode;
}

// The given node survives and must belong to the link. The link leaves both nodes first, so the
// merge does not involve it, and its pointers are cleared so that deleting it later touches no
// node.
void BoolLink::MergeNodes(Node* node) {
  m_beginnode->RemoveLink(this);
  m_endnode->RemoveLink(this);
  if (m_beginnode != m_endnode) node->Merge(GetOther(node));
  m_beginnode = m_endnode = nullptr;
  // A node that only this link held would be lost otherwise.
  if (node->GetNumberOfLinks() == 0) delete node;
}

// Swaps two flags held in bits.
#define BOOL_LINK_SWAP_FLAGS(a, b) \
  do {                             \
    bool held = a;                 \
    a = b;                         \
    b = held;                      \
  } while (false)

// Makes the given node the begin node. Reversing the direction exchanges left and right, so each
// pair of side flags is swapped as well.
void BoolLink::Redirect(Node* node) {
  if (node == m_beginnode) return;
  std::swap(m_beginnode, m_endnode);
  BOOL_LINK_SWAP_FLAGS(m_LeftA, m_RightA);
  BOOL_LINK_SWAP_FLAGS(m_LeftB, m_RightB);
  BOOL_LINK_SWAP_FLAGS(m_OrLeft, m_OrRight);
  BOOL_LINK_SWAP_FLAGS(m_ASubBLeft, m_ASubBRight);
  BOOL_LINK_SWAP_FLAGS(m_BSubALeft, m_BSubARight);
  BOOL_LINK_SWAP_FLAGS(m_AndLeft, m_AndRight);
  BOOL_LINK_SWAP_FLAGS(m_ExorLeft, m_ExorRight);
}

#undef BOOL_LINK_SWAP_FLAGS

bool BoolLink::IsZero(int64_t margin) const { return m_beginnode->Equal(*m_endnode, margin); }

namespace {

// A side inside the result on both sides is no boundary of it.
std::pair<bool, bool> Boundary(bool left, bool right) {
  if (left && right) return {false, false};
  return {left, right};
}

}  // namespace

// Needs the A and B side flags to be final. With A and B on the left and only B on the right, OR
// and A-B get no side, AND gets the left, B-A and EXOR the right.
void BoolLink::SetLineTypes(Bool_Engine* engine) {
  bool leftA = m_LeftA, rightA = m_RightA, leftB = m_LeftB, rightB = m_RightB;
  auto [orLeft, orRight] = Boundary(leftA || leftB, rightA || rightB);
  auto [aSubBLeft, aSubBRight] = Boundary(leftA && !leftB, rightA && !rightB);
  auto [bSubALeft, bSubARight] = Boundary(leftB && !leftA, rightB && !rightA);
  auto [andLeft, andRight] = Boundary(leftA && leftB, rightA && rightB);
  auto [exorLeft, exorRight] = Boundary(leftA != leftB, rightA != rightB);
  m_OrLeft = orLeft;
  m_OrRight = orRight;
  m_ASubBLeft = aSubBLeft;
  m_ASubBRight = aSubBRight;
  m_BSubALeft = bSubALeft;
  m_BSubARight = bSubARight;
  m_AndLeft = andLeft;
  m_AndRight = andRight;
  m_ExorLeft = exorLeft;
  m_ExorRight = exorRight;
  engine->GetLinkFlagRecord().Record(leftA, leftB, rightA, rightB);
}

// Left is copied to left, so both links must run in the same direction. The A and B side flags,
// the group and the hole flags stay as they are.
void BoolLink::TakeOverOperationFlags(const BoolLink* other) {
  m_OrLeft = other->m_OrLeft;
  m_ASubBLeft = other->m_ASubBLeft;
  m_BSubALeft = other->m_BSubALeft;
  m_AndLeft = other->m_AndLeft;
  m_ExorLeft = other->m_ExorLeft;
  m_OrRight = other->m_OrRight;
  m_ASubBRight = other->m_ASubBRight;
  m_BSubARight = other->m_BSubARight;
  m_AndRight = other->m_AndRight;
  m_ExorRight = other->m_ExorRight;
}

namespace {

// Whether a region inside groups A and B as told lies in the operation's result.
bool InResult(BOOL_OP operation, bool a, bool b) {
  switch (operation) {
    case OP_OR: return a || b;
    case OP_AND: return a && b;
    case OP_EXOR: return a != b;
    case OP_A_SUB_B: return a && !b;
    case OP_B_SUB_A: return b && !a;
    default: return false;
  }
}

}  // namespace

// The result on one side only: a side inside it on both is no boundary (see Boundary above).
bool BoolLink::Bounds(BOOL_OP operation, bool leftA, bool leftB, bool rightA, bool rightB) {
  return InResult(operation, leftA, leftB) != InResult(operation, rightA, rightB);
}

// Whether the area under the link (right of a link running right, else left) lies outside the
// result: then the chain that starts at this top link is a hole.
bool BoolLink::IsHole(BOOL_OP operation) const {
  // A vertical link counts as not running right, so its left flags decide.
  bool runsRight = m_beginnode->GetX() < m_endnode->GetX();
  bool topA = runsRight ? m_RightA : m_LeftA;
  bool topB = runsRight ? m_RightB : m_LeftB;
  // For the five operations this is the negation of InResult; for any other value both return
  // false.
  switch (operation) {
    case OP_OR: return !topA && !topB;
    case OP_AND: return !topA || !topB;
    case OP_EXOR: return topA == topB;
    case OP_A_SUB_B: return topB || !topA;
    case OP_B_SUB_A: return topA || !topB;
    default: return false;
  }
}

// True when the link bounds no operation's result, which is also the state after ResetFlags until
// SetLineTypes has run.
bool BoolLink::IsUnused() const {
  return !(m_OrLeft || m_ASubBLeft || m_BSubALeft || m_AndLeft || m_ExorLeft || m_OrRight ||
           m_ASubBRight || m_BSubARight || m_AndRight || m_ExorRight);
}

// Tells to which side the other link turns at the shared node, as seen walking along this link
// towards it. LINK_ON covers going straight on as well as turning back.
LinkStatus BoolLink::OutProduct(BoolLink* other, double accuracy, Bool_Engine* engine) {
  BoolLine line(this, engine);
  Node* centre = (m_endnode == other->m_endnode || m_endnode == other->m_beginnode) ? m_endnode
                                                                                     : m_beginnode;
  Node* far = other->GetOther(centre);
  double distance = 0.0;
  PointStatus status = line.PointOnLine(far, distance, accuracy);
  if (status == POINT_ON_LINE) return LINK_ON;
  bool left = status == POINT_LEFT;
  // A link stored as leaving the shared node has its sides the other way round for someone
  // arriving there.
  if (centre != m_endnode) left = !left;
  return left ? LINK_LEFT : LINK_RIGHT;
}

// Tells on which side of the corner formed by this link and two the link three lies; all three
// must share the corner node.
LinkStatus BoolLink::PointOnCorner(BoolLink* two, BoolLink* three, Bool_Engine* engine) {
  double accuracy = engine->GetAccuracy();
  LinkStatus t = OutProduct(two, accuracy, engine);
  LinkStatus u = OutProduct(three, accuracy, engine);
  LinkStatus v = two->OutProduct(three, accuracy, engine);
  // OutProduct looks along two towards the corner, but the path leaves the corner on it, so its
  // sides are exchanged.
  if (v == LINK_LEFT)
    v = LINK_RIGHT;
  else if (v == LINK_RIGHT)
    v = LINK_LEFT;
  switch (t) {
    case LINK_LEFT:
      // In a left turn the left side is the narrow one, so three must be left of both links. For
      // (0,0)-(10,0)-(10,10), a link from the corner to (5,5) is left, one to (15,5) is right.
      if (u == LINK_RIGHT || v == LINK_RIGHT) return LINK_RIGHT;
      if (u == LINK_LEFT && v == LINK_LEFT) return LINK_LEFT;
      return LINK_ON;
    case LINK_ON:
      if (u == LINK_RIGHT && v == LINK_RIGHT) return LINK_RIGHT;
      if (u == LINK_LEFT && v == LINK_LEFT) return LINK_LEFT;
      return LINK_ON;
    default:
      if (u == LINK_RIGHT && v == LINK_RIGHT) return LINK_RIGHT;
      // In a right turn the left side is the wide one: being left of either link is enough.
      if (u == LINK_LEFT || v == LINK_LEFT) return LINK_LEFT;
      return LINK_ON;
  }
}
