// A vertex of a boolean graph: a grid point that knows every link meeting at it, and the choices
// the graph walks make there.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"
#include "geometry/boolean/LPoint.h"

class Bool_Engine;
class BoolLink;

class Node : public LPoint {
 public:
  BOOL_ARENA_ELEMENT
  explicit Node(Bool_Engine* engine);
  Node(int64_t x, int64_t y, Bool_Engine* engine);
  // Copies only the coordinates of the other node.
  Node(const Node* other, Bool_Engine* engine);
  ~Node();
  Node(const Node&) = delete;
  // Copies X and Y only.
  Node& operator=(const Node& other);

  void AddLink(BoolLink* link);
  void RemoveLink(BoolLink* link);
  int GetNumberOfLinks() const { return m_links.count(); }
  DL_List<BoolLink*>* GetLinkList() { return &m_links; }

  // For a node of two links.
  BoolLink* GetIncomingLink();
  BoolLink* GetOutgoingLink();
  BoolLink* GetOtherLink(BoolLink* link);

  // Absorbs the other node: its links move here and it is deleted; returns its link count.
  int Merge(Node* other);
  // Whether second can be dropped from the chain first, second, this node.
  bool Simplify(Node* first, Node* second, int64_t margin);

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

  Bool_Engine* m_engine;
  DL_List<BoolLink*> m_links;
};
