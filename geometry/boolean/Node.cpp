/*
 * Stores the links meeting at a graph vertex and chooses which of them a walk takes next.
 * NodeLinks keeps them in order, and the choosers scan that order, so it decides ties. Marks,
 * visited flags and side flags live on the links, which makes an answer depend on what earlier
 * steps have set there. Merge and Simplify change or judge the chain itself.
 */
#include "geometry/boolean/Node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"

NodeLinks::~NodeLinks() {
  if (m_capacity > kInside) delete[] m_outside;
}

// Grows to at least double: from 2, a request for 3 gives 4 and a request for 7 gives 7. The copy
// has to finish before m_outside is assigned, because that pointer shares its storage with the two
// inside places.
void NodeLinks::Reserve(int32_t count) {
  if (count <= m_capacity) return;
  int32_t capacity = m_capacity * 2 < count ? count : m_capacity * 2;
  auto* items = new BoolLink*[static_cast<size_t>(capacity)];
  std::copy(Items(), Items() + m_count, items);
  // At capacity 2 the union holds link pointers, not an allocated array, so there is nothing to
  // delete.
  if (m_capacity > kInside) delete[] m_outside;
  m_outside = items;
  m_capacity = capacity;
}

void NodeLinks::insbegin(BoolLink* link) {
  Reserve(m_count + 1);
  // Fetched after Reserve, since growing moves the items.
  BoolLink** items = Items();
  std::copy_backward(items, items + m_count, items + m_count + 1);
  items[0] = link;
  m_count++;
}

bool NodeLinks::remove(BoolLink* link) {
  BoolLink** items = Items();
  BoolLink** at = std::find(items, items + m_count, link);
  if (at == items + m_count) return false;
  // Closing the gap keeps the order of the remaining links; the capacity never shrinks.
  std::copy(at + 1, items + m_count, at);
  m_count--;
  return true;
}

void NodeLinks::takeover(NodeLinks* other) {
  Reserve(m_count + other->m_count);
  std::copy(other->Items(), other->Items() + other->m_count, Items() + m_count);
  m_count += other->m_count;
  other->m_count = 0;
}

Node::~Node() = default;

// The link list stays as it was, because the other node's links still name that node as their end.
Node& Node::operator=(const Node& other) {
  m_x = other.m_x;
  m_y = other.m_y;
  return *this;
}

void Node::AddLink(BoolLink* link) { m_links.insbegin(link); }

void Node::RemoveLink(BoolLink* link) { m_links.remove(link); }

// Needs at least one link, as the head is used unchecked. The tail is returned without a look at
// its direction, so the answer holds only for one link in and one out.
BoolLink* Node::GetIncomingLink() {
  BoolLink* head = m_links.headitem();
  return head->GetEndNode() == this ? head : m_links.tailitem();
}

BoolLink* Node::GetOutgoingLink() {
  BoolLink* head = m_links.headitem();
  return head->GetBeginNode() == this ? head : m_links.tailitem();
}

// Null for a link that is neither first nor last; a node with a single link gives that link back.
BoolLink* Node::GetOtherLink(BoolLink* link) {
  if (link == m_links.headitem()) return m_links.tailitem();
  if (link == m_links.tailitem()) return m_links.headitem();
  return nullptr;
}

// The absorbed node's links point here afterwards.
int Node::Merge(Node* other) {
  if (other == this) return 0;
  int moved = other->GetNumberOfLinks();
  // Both ends are tested separately, because a link may begin and end at the absorbed node. A link
  // that joined the two nodes begins and ends here afterwards.
  for (BoolLink* link : other->m_links) {
    if (link->GetEndNode() == other) link->SetEndNode(this);
    if (link->GetBeginNode() == other) link->SetBeginNode(this);
  }
  m_links.takeover(&other->m_links);
  delete other;
  return moved;
}

bool Node::Simplify(Node* first, Node* second, int64_t margin, Bool_Engine* engine) {
  // Two cases need no line: second lies on first, or the chain returns to first. With margin 5,
  // first (0,0) and this node (3,4), second is dropped wherever it lies, which removes a spike.
  if (first->Equal(*second, margin)) return true;
  if (first->Equal(*this, margin)) return true;
  BoolLink temp;
  temp.Set(first, second);
  bool drop = false;
  {
    // The block ends this line before temp, from which it was built, is given other nodes.
    BoolLine line(&temp, engine);
    double distance = 0.0;
    drop = line.PointOnLine(this, distance, static_cast<double>(margin)) == POINT_ON_LINE;
  }
  if (!drop) {
    temp.Set(second, this);
    BoolLine line(&temp, engine);
    double distance = 0.0;
    drop = line.PointOnLine(first, distance, static_cast<double>(margin)) == POINT_ON_LINE;
  }
  // The local link lets go of the chain's nodes before it is destroyed.
  temp.Set(nullptr, nullptr);
  return drop;
}

// Answers only when exactly one of two or more links is unmarked and it runs in the wanted
// direction; a lone link gives null even if unmarked.
BoolLink* Node::GetUnmarkedLink(bool outgoing) {
  if (m_links.count() == 1) return nullptr;
  int unmarked = 0;
  BoolLink* first = nullptr;
  for (BoolLink* link : m_links) {
    if (link->IsMarked()) continue;
    unmarked++;
    if (first == nullptr) first = link;
  }
  if (unmarked != 1) return nullptr;
  Node* side = outgoing ? first->GetBeginNode() : first->GetEndNode();
  return side == this ? first : nullptr;
}

BoolLink* Node::GetUnmarkedOutLink() { return GetUnmarkedLink(true); }

BoolLink* Node::GetUnmarkedInLink() { return GetUnmarkedLink(false); }

// Left and right are relative to a link's own direction, so both are brought to one sense of
// travel: prev arriving, link leaving. If both end here, prev with left only matches a link with
// right only, since the link's flags are swapped.
bool Node::SameSides(BoolLink* prev, BoolLink* link, BOOL_OP operation) {
  bool prevLeft = prev->IsMarkedLeft(operation);
  bool prevRight = prev->IsMarkedRight(operation);
  if (prev->GetEndNode() != this) std::swap(prevLeft, prevRight);
  bool linkLeft = link->IsMarkedLeft(operation);
  bool linkRight = link->IsMarkedRight(operation);
  if (link->GetBeginNode() != this) std::swap(linkLeft, linkRight);
  return prevLeft == linkLeft && prevRight == linkRight;
}

BoolLink* Node::GetMostOf(BoolLink* prev, LinkStatus side, BOOL_OP operation, bool holeOnly,
                          Bool_Engine* engine) {
  auto usable = [&](BoolLink* link) {
    if (link->BeenHere() || !SameSides(prev, link, operation)) return false;
    return !holeOnly || (link->GetHole() && !link->IsHoleLink());
  };
  // With two links there is no rival, so no corner has to be compared.
  if (m_links.count() == 2) {
    BoolLink* other = m_links.headitem() == prev ? m_links.tailitem() : m_links.headitem();
    return usable(other) ? other : nullptr;
  }
  Node* prevFar = prev->GetOther(this);
  BoolLink* result = nullptr;
  BoolLink* reserve = nullptr;
  for (BoolLink* link : m_links) {
    if (link == prev || !usable(link)) continue;
    // This link leads straight back to the node prev came from, so it is kept aside and used only
    // if no other link qualifies.
    if (link->GetOther(this) == prevFar) {
      reserve = link;
    } else if (result == nullptr) {
      result = link;
    } else if (prev->PointOnCorner(result, link, engine) == side) {
      result = link;
    }
  }
  return result != nullptr ? result : reserve;
}

BoolLink* Node::GetMost(BoolLink* prev, LinkStatus side, BOOL_OP operation, Bool_Engine* engine) {
  return GetMostOf(prev, side, operation, false, engine);
}

BoolLink* Node::GetMostHole(BoolLink* prev, LinkStatus side, BOOL_OP operation,
                              Bool_Engine* engine) {
  return GetMostOf(prev, side, operation, true, engine);
}

// Of several hole links at one node, one that leads into a hole not yet entered (its twin not yet
// walked) comes before one that leads back: the walk then reaches every hole hanging on a hole
// before it returns to the outline.
BoolLink* Node::GetHoleLink(BoolLink* prev, bool checkVisited, BOOL_OP operation) {
  BoolLink* first = nullptr;
  for (BoolLink* link : m_links) {
    if (!link->IsHoleLink()) continue;
    if (checkVisited && link->BeenHere()) continue;
    if (!SameSides(prev, link, operation)) continue;
    BoolLink* twin = link->GetTwin();
    if (twin == nullptr || !twin->BeenHere()) return link;
    if (first == nullptr) first = link;
  }
  return first;
}

// Picks the unvisited link with the smallest absolute slope: of links towards (10,1) and (1,10)
// from here, 0.1 beats 10. A vertical link counts as DBL_MAX and is returned only if no flatter
// one exists.
BoolLink* Node::GetNotFlat() {
  BoolLink* best = nullptr;
  double bestSlope = DBL_MAX;
  for (BoolLink* link : m_links) {
    if (link->BeenHere()) continue;
    Node* far = link->GetOther(this);
    double dx = GridDiff(far->GetX(), m_x);
    double dy = GridDiff(far->GetY(), m_y);
    double slope = dx != 0.0 ? std::fabs(dy / dx) : DBL_MAX;
    if (best == nullptr || slope < bestSlope) {
      best = link;
      bestSlope = slope;
    }
  }
  return best;
}

// Keeps the direction of travel within one graph number: after a link that ends here the next may
// not end here, and the reverse. Null means the chain stops.
BoolLink* Node::Follow(BoolLink* prev) {
  bool prevEndsHere = prev->GetEndNode() == this;
  for (BoolLink* link : m_links) {
    if (link == prev || link->BeenHere() || link->GetGraphNum() != prev->GetGraphNum()) continue;
    if (prevEndsHere && link->GetEndNode() != this) return link;
    if (!prevEndsHere && link->GetBeginNode() != this) return link;
  }
  return nullptr;
}

// A slope is only worked out once a second link competes: a node where one link is left (the
// usual case on a chain) is answered without it.
BoolLink* Node::GetBinHighest(bool visited) {
  // The slope is signed, with straight up and straight down at the extremes. An end 10 right and 5
  // up gives 0.5, but 10 left and 5 up gives -0.5, so larger means higher only among links running
  // right.
  auto slopeOf = [this](BoolLink* link) {
    Node* far = link->GetOther(this);
    double dx = GridDiff(far->GetX(), m_x);
    double dy = GridDiff(far->GetY(), m_y);
    if (dx != 0.0) return dy / dx;
    return dy > 0 ? DBL_MAX : -DBL_MAX;
  };
  BoolLink* best = nullptr;
  double bestSlope = 0.0;
  bool slopeKnown = false;
  for (BoolLink* link : m_links) {
    if (link->BeenHere() != visited) continue;
    if (best == nullptr) {
      best = link;
      continue;
    }
    if (!slopeKnown) {
      bestSlope = slopeOf(best);
      slopeKnown = true;
    }
    double slope = slopeOf(link);
    if (slope > bestSlope) {
      best = link;
      bestSlope = slope;
    }
  }
  return best;
}
