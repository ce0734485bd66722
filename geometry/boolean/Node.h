// A vertex of a boolean graph: a grid point that knows every link meeting at it, and the choices
// the graph walks make there.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"
#include "geometry/boolean/LPoint.h"

class Bool_Engine;
class BoolLink;

// The links that meet at one node, in the order a node has always kept them (a new link first,
// an absorbed node's links behind its own). The two of a node on a chain live inside it, so a
// walk that reaches a node finds its links without a further load; more move to an array of
// their own, whose address takes the place of the two.
class NodeLinks {
 public:
  NodeLinks() = default;
  ~NodeLinks();
  NodeLinks(const NodeLinks&) = delete;
  NodeLinks& operator=(const NodeLinks&) = delete;

  int count() const { return m_count; }
  bool empty() const { return m_count == 0; }
  // Null when empty.
  BoolLink* headitem() const { return m_count > 0 ? Items()[0] : nullptr; }
  BoolLink* tailitem() const { return m_count > 0 ? Items()[m_count - 1] : nullptr; }
  // A walk that may not be used across a change of the links.
  BoolLink* const* begin() const { return Items(); }
  BoolLink* const* end() const { return Items() + m_count; }

  void insbegin(BoolLink* link);
  // Removes the first place of the link; false when it is not here.
  bool remove(BoolLink* link);
  // Moves the other node's links behind these.
  void takeover(NodeLinks* other);

 private:
  static constexpr int32_t kInside = 2;
  void Reserve(int32_t count);
  BoolLink* const* Items() const { return m_capacity > kInside ? m_outside : m_inside; }
  BoolLink** Items() { return m_capacity > kInside ? m_outside : m_inside; }

  // m_outside once the links have outgrown the room inside.
  union {
    BoolLink* m_inside[kInside] = {};
    BoolLink** m_outside;
  };
  int32_t m_count = 0;
  int32_t m_capacity = kInside;
};

class Node : public LPoint {
 public:
  BOOL_ARENA_ELEMENT
  Node() = default;
  Node(int64_t x, int64_t y) : LPoint(x, y) {}
  // Copies only the coordinates of the other node.
  explicit Node(const Node* other) : LPoint(other) {}
  ~Node();
  Node(const Node&) = delete;
  // Copies X and Y only.
  Node& operator=(const Node& other);

  void AddLink(BoolLink* link);
  void RemoveLink(BoolLink* link);
  int GetNumberOfLinks() const { return m_links.count(); }
  NodeLinks* GetLinkList() { return &m_links; }

  // For a node of two links.
  BoolLink* GetIncomingLink();
  BoolLink* GetOutgoingLink();
  BoolLink* GetOtherLink(BoolLink* link);

  // Absorbs the other node: its links move here and it is deleted; returns its link count.
  int Merge(Node* other);
  // Whether second can be dropped from the chain first, second, this node.
  bool Simplify(Node* first, Node* second, int64_t margin, Bool_Engine* engine);

  BoolLink* GetUnmarkedOutLink();
  BoolLink* GetUnmarkedInLink();
  bool SameSides(BoolLink* prev, BoolLink* link, BOOL_OP operation);
  BoolLink* GetMost(BoolLink* prev, LinkStatus side, BOOL_OP operation);
  BoolLink* GetMostHole(BoolLink* prev, LinkStatus side, BOOL_OP operation);
  BoolLink* GetHoleLink(BoolLink* prev, bool checkVisited, BOOL_OP operation);
  BoolLink* GetNotFlat();
  BoolLink* Follow(BoolLink* prev);
  BoolLink* GetBinHighest(bool visited);

 private:
  BoolLink* GetMostOf(BoolLink* prev, LinkStatus side, BOOL_OP operation, bool holeOnly);
  BoolLink* GetUnmarkedLink(bool outgoing);

  NodeLinks m_links;
};
