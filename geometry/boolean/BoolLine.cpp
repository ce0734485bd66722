/*
 * Derives normalized line equations from links and builds on them the side tests, the splitting of
 * crossed links and the outline drawn on both sides of a chain. The equation is calculated on
 * demand and kept until Set or an assignment; the point tests and Calculate_Y_from_X see to it
 * themselves, while Calculate_Y, Virtual_Point and the intersections use it as it stands.
 * Crossings gather in a list that ProcessCrossings consumes to cut the link. For an outline,
 * BuildShapeBegin draws the first cap, ExtendShape one corner at a time and BuildShapeEnd the last
 * cap, each handing on the current left and right nodes.
 */
#include "geometry/boolean/BoolLine.h"

#include <cmath>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

// Has no link yet: the node getters and the geometry read m_link without a test, so Set or an
// assignment must come first.
BoolLine::BoolLine(Bool_Engine* engine) : m_engine(engine) {}

BoolLine::BoolLine(BoolLink* link, Bool_Engine* engine) : m_engine(engine), m_link(link) {}

BoolLine::~BoolLine() { delete m_crosslist; }

BoolLine& BoolLine::operator=(const BoolLine& other) {
  if (this == &other) return *this;
  m_AA = other.m_AA;
  m_BB = other.m_BB;
  m_CC = other.m_CC;
  m_link = other.m_link;
  m_valid_parameters = other.m_valid_parameters;
  // The list is dropped, not shared: the destructor deletes it, so two lines holding one list
  // would delete it twice. The target also keeps its own engine.
  delete m_crosslist;
  m_crosslist = nullptr;
  return *this;
}

// Needed again for the same link when its nodes have moved, because the kept equation does not
// notice such a move.
void BoolLine::Set(BoolLink* link) {
  m_link = link;
  m_valid_parameters = false;
  delete m_crosslist;
  m_crosslist = nullptr;
}

Node* BoolLine::GetBeginNode() const { return m_link->GetBeginNode(); }

Node* BoolLine::GetEndNode() const { return m_link->GetEndNode(); }

void BoolLine::CalculateLineParameters() {
  if (m_valid_parameters) return;
  Node* begin = m_link->GetBeginNode();
  Node* end = m_link->GetEndNode();
  // The signs make distances negative on the left: a link from (0,0) to (10,0) gives A = 0, B =
  // -1, C = 0, so the point (5,3) has distance -3.
  m_AA = GridDiff(end->GetY(), begin->GetY());
  m_BB = GridDiff(begin->GetX(), end->GetX());
  double length = std::sqrt(m_AA * m_AA + m_BB * m_BB);
  // Nodes at the same place define no direction. The valid flag stays false, so the next call
  // tries again instead of using a half-made equation.
  if (length == 0.0) {
    m_engine->ReportError("length = 0", "CalculateLineParameters");
    return;
  }
  m_AA /= length;
  m_BB /= length;
  m_CC = -(m_AA * static_cast<double>(begin->GetX()) + m_BB * static_cast<double>(begin->GetY()));
  m_valid_parameters = true;
}

PointStatus BoolLine::PointOnLine(const Node* node, double& distance, double margin) {
  distance = 0.0;
  // The link's own nodes are recognised by identity, before the equation is needed, and count as
  // on the line with distance 0.
  if (node == m_link->GetBeginNode() || node == m_link->GetEndNode()) return POINT_ON_LINE;
  CalculateLineParameters();
  distance = m_AA * static_cast<double>(node->GetX()) + m_BB * static_cast<double>(node->GetY()) +
             m_CC;
  if (distance < -margin) return POINT_LEFT;
  if (distance > margin) return POINT_RIGHT;
  return POINT_ON_LINE;
}

// Narrows PointOnLine to the stretch between the nodes: a node on the line but beyond the ends
// yields POINT_ON_LINE, one within them POINT_IN_SEGMENT. The distance is filled in either way.
PointStatus BoolLine::PointInLine(const Node* node, double& distance, double margin) {
  distance = 0.0;
  Node* a = m_link->GetBeginNode();
  Node* b = m_link->GetEndNode();
  if (node == a || node == b) return POINT_IN_SEGMENT;
  double x = static_cast<double>(node->GetX());
  double y = static_cast<double>(node->GetY());
  double xmin = static_cast<double>(Bool_Engine::bmin(a->GetX(), b->GetX()));
  double xmax = static_cast<double>(Bool_Engine::bmax(a->GetX(), b->GetX()));
  double ymin = static_cast<double>(Bool_Engine::bmin(a->GetY(), b->GetY()));
  double ymax = static_cast<double>(Bool_Engine::bmax(a->GetY(), b->GetY()));
  // The box grows by the margin on all sides, so that a horizontal or vertical link, whose box has
  // no height or width, still accepts nodes slightly beside it.
  bool inBox = xmin - margin <= x && x <= xmax + margin && ymin - margin <= y && y <= ymax + margin;
  PointStatus status = PointOnLine(node, distance, margin);
  if (status == POINT_ON_LINE && inBox) return POINT_IN_SEGMENT;
  return status;
}

// Needs a calculated equation and a link that is not vertical, since it divides by B. The added
// half sets it apart from Calculate_Y_from_X: for a link from (0,0) to (8,6) and x = 1, GridTrunc
// gets 1.25 here and 0.75 there.
int64_t BoolLine::Calculate_Y(int64_t x) {
  if (m_AA == 0.0) return m_link->GetBeginNode()->GetY();
  return GridTrunc(-(m_AA * static_cast<double>(x) + m_CC) / m_BB + 0.5);
}

int64_t BoolLine::Calculate_Y_from_X(int64_t x) {
  CalculateLineParameters();
  if (m_AA == 0.0) return m_link->GetBeginNode()->GetY();
  return GridTrunc(-(m_AA * static_cast<double>(x) + m_CC) / m_BB);
}

// A negative distance moves to the right: with B = -1, the point (10,0) goes to (10,3) for 3 and
// to (10,-3) for -3. On a line whose equation was never calculated A and B are 0, and the point
// would not move.
void BoolLine::Virtual_Point(LPoint* point, double distance) {
  point->SetY(GridTrunc(static_cast<double>(point->GetY()) - m_BB * distance));
  point->SetX(GridTrunc(static_cast<double>(point->GetX()) - m_AA * distance));
}

// Both equations must have been calculated before. With unit normals d is the sine of the angle
// between the lines; when it is exactly 0 they are parallel and the point keeps its old value, on
// which MeetNextOffset's callers can build.
bool BoolLine::Intersection(LPoint* point, BoolLine* other) {
  double d = m_AA * other->m_BB - other->m_AA * m_BB;
  if (d == 0.0) return false;
  point->SetX(GridTrunc((m_BB * other->m_CC - other->m_BB * m_CC) / d));
  point->SetY(GridTrunc((other->m_AA * m_CC - m_AA * other->m_CC) / d));
  return true;
}

void BoolLine::Intersect_simple(BoolLine* other) {
  double d = m_AA * other->m_BB - other->m_AA * m_BB;
  if (d == 0.0) {
    m_engine->ReportError("colliniar lines", "line");
    return;
  }
  int64_t x = GridTrunc((m_BB * other->m_CC - other->m_BB * m_CC) / d);
  int64_t y = GridTrunc((other->m_AA * m_CC - m_AA * other->m_CC) / d);
  AddLineCrossing(x, y, other);
}

void BoolLine::AddCrossing(Node* node) {
  // A crossing at an end node splits nothing and would only produce a piece without length.
  if (node == m_link->GetBeginNode() || node == m_link->GetEndNode()) return;
  if (m_crosslist == nullptr) m_crosslist = new DL_List<Node*>;
  // A node is recorded again only by the sweep that stands on it, right after its first
  // recording: long lists (a link crossing many others) need not be searched through.
  if (m_crosslist->tailitem() == node) return;
  if (m_crosslist->count() <= 16) {
    for (Node* known : *m_crosslist)
      if (known == node) return;
  }
  m_crosslist->insend(node);
}

Node* BoolLine::AddCrossing(int64_t x, int64_t y) {
  Node* node = new Node(x, y);
  AddCrossing(node);
  return node;
}

// Both lines record the same node object, so the pieces of the two links are joined there once
// each has been split.
void BoolLine::AddLineCrossing(int64_t x, int64_t y, BoolLine* other) {
  other->AddCrossing(AddCrossing(x, y));
}

bool BoolLine::CrossListEmpty() const { return m_crosslist == nullptr || m_crosslist->empty(); }

// Orders the crossings from the begin node towards the end node, along the longer extent.
void BoolLine::SortLineCrossings() {
  Node* a = m_link->GetBeginNode();
  Node* b = m_link->GetEndNode();
  double dx = std::fabs(GridDiff(b->GetX(), a->GetX()));
  double dy = std::fabs(GridDiff(b->GetY(), a->GetY()));
  // The longer extent separates the crossings best; along the shorter one, several could share the
  // same coordinate. Equal extents sort by Y.
  bool byX = dx > dy;
  bool ascending = byX ? a->GetX() < b->GetX() : a->GetY() < b->GetY();
  DL_Iter<Node*> it(m_crosslist);
  it.sortbykey([byX, ascending](Node* p) {
    int64_t key = byX ? p->GetX() : p->GetY();
    // Negating turns the order round for a link that runs downwards in the key: from x = 10 to 0,
    // crossings at 7 and 3 get the keys -7 and -3, so 7 comes first.
    return ascending ? key : -key;
  });
}

// Splits the link at its crossings: the link keeps its first piece, the other pieces are new
// links at the head of the graph's list, already visited by the sweep that made them.
bool BoolLine::ProcessCrossings(DL_Iter<BoolLink*>* linkiter) {
  if (CrossListEmpty()) return false;
  if (m_crosslist->count() > 1) SortLineCrossings();
  Node* last = m_link->GetEndNode();
  last->RemoveLink(m_link);
  // Works back from the end node: a link from 0 to 10 with crossings at 3 and 7 yields the pieces
  // 7-10 and 3-7, and the link itself is left with 0-3.
  while (!m_crosslist->empty()) {
    Node* cross = m_crosslist->tailitem();
    auto* piece = new BoolLink(m_link->GetGraphNum(), m_link->GetTag(), cross, last);
    // A new link starts with reset flags and in GROUP_A, so the visited mark and the group have to
    // be set by hand.
    piece->SetBeenHere();
    piece->SetGroup(m_link->Group());
    linkiter->insbegin(piece);
    last = cross;
    m_crosslist->removetail();
  }
  last->AddLink(m_link);
  m_link->SetEndNode(last);
  delete m_crosslist;
  m_crosslist = nullptr;
  return true;
}

// ---- Offset shapes ----

Node* BoolLine::NewOffsetNode(const Node* at, BoolLine* along, double distance) {
  Node* node = new Node(at);
  along->Virtual_Point(node, distance);
  return node;
}

// A temporary link on the next line's offset; deleting it deletes its two nodes.
BoolLink* BoolLine::NewOffsetLink(BoolLine* along, double distance) {
  Node* begin = NewOffsetNode(along->GetBeginNode(), along, distance);
  Node* end = NewOffsetNode(along->GetEndNode(), along, distance);
  return new BoolLink(begin, end);
}

// Where the corner link's line meets the next line's offset by the distance: into `at`. The
// offset is a temporary link that the caller deletes.
BoolLink* BoolLine::MeetNextOffset(BoolLine* linkLine, BoolLine* next, double distance, LPoint* at) {
  BoolLink* temp = NewOffsetLink(next, distance);
  BoolLine tempLine(temp, m_engine);
  linkLine->CalculateLineParameters();
  tempLine.CalculateLineParameters();
  linkLine->Intersection(at, &tempLine);
  return temp;
}

// Used for the inner side of a turn, where the two offset lines cross before the corner. The end
// node starts at this line's own offset and is then moved to the crossing, so parallel lines leave
// it at a usable place.
Node* BoolLine::OffsetSharpCorner(BoolLine* next, Node* last, double factor, BoolGraph* shape) {
  Node* end = NewOffsetNode(GetEndNode(), this, factor);
  auto* link = new BoolLink(0, m_link->GetTag(), last, end);
  BoolLine linkLine(link, m_engine);
  BoolLink* temp = MeetNextOffset(&linkLine, next, factor, end);
  shape->AddLink(link);
  delete temp;
  return end;
}

Node* BoolLine::OffsetRoundCorner(BoolLine* next, Node* last, double factor, BoolGraph* shape) {
  Node meet;
  LPoint saved(last->GetX(), last->GetY());
  Node* end = new Node(GetEndNode());
  // Moves the last node to the offset of the begin node for a moment, so that linkLine runs
  // parallel to this line. In BuildShapeBegin the last node already stands where the end node
  // goes, and the link would otherwise have no length.
  last->Set(*GetBeginNode());
  Virtual_Point(last, factor);
  Virtual_Point(end, factor);
  auto* link = new BoolLink(0, m_link->GetTag(), last, end);
  BoolLine linkLine(link, m_engine);
  BoolLink* temp = MeetNextOffset(&linkLine, next, factor, &meet);
  const Node* corner = GetEndNode();
  double d = std::sqrt(std::pow(GridDiff(corner->GetY(), meet.GetY()), 2.0) +
                       std::pow(GridDiff(corner->GetX(), meet.GetX()), 2.0));
  // Limits how far a pointed corner may reach. At a right angle with factor 10 the offsets meet
  // about 14.1 from the corner: a round factor of 1.5 allows 15 and keeps the point, 1.2 allows 12
  // and gives an arc.
  double limit = std::fabs(m_engine->GetRoundfactor() * factor);
  last->Set(saved);
  if (d < limit) {
    end->Set(meet);
    delete temp;
    shape->AddLink(link);
    return end;
  }
  // Copied before temp is deleted, because its nodes go with it.
  Node* arcEnd = new Node(temp->GetBeginNode());
  shape->AddLink(link);
  delete temp;
  shape->CreateArc(GetEndNode(), &linkLine, arcEnd, std::fabs(factor),
                   m_engine->GetInternalCorrectionAber(), m_link->GetTag());
  return arcEnd;
}

// Tests whether the inner offsets still cross within both links: the last inner node must lie more
// than the factor beyond the next line, and the next link's offset end more than the factor beyond
// this one. With factor 2 and a right-angled turn, a next link of length 2 fails and one of 10
// passes.
bool BoolLine::CanExtendShape(BoolLine* next, double factor, Node* lastLeft, Node* lastRight,
                              LinkStatus& side) {
  factor = std::fabs(factor);
  double accuracy = m_engine->GetAccuracy();
  Node farEnd(next->GetEndNode());
  side = m_link->OutProduct(next->GetLink(), accuracy, m_engine);
  double toNext = 0.0;
  double toThis = 0.0;
  switch (side) {
    case LINK_RIGHT:
      next->Virtual_Point(&farEnd, -factor);
      next->PointOnLine(lastRight, toNext, accuracy);
      PointOnLine(&farEnd, toThis, accuracy);
      return toNext > factor && toThis > factor;
    case LINK_LEFT:
      next->Virtual_Point(&farEnd, factor);
      next->PointOnLine(lastLeft, toNext, accuracy);
      PointOnLine(&farEnd, toThis, accuracy);
      return toNext < -factor && toThis < -factor;
    case LINK_ON:
      return true;
  }
  return false;
}

bool BoolLine::ExtendShape(BoolLine* next, Node*& left, Node*& right, double factor,
                           BoolGraph* shape) {
  LinkStatus side = LINK_ON;
  // On failure nothing has been drawn and both nodes are unchanged. The factor must be positive,
  // as only CanExtendShape's own copy is made absolute.
  if (!CanExtendShape(next, factor, left, right, side)) return false;
  int32_t tag = m_link->GetTag();
  switch (side) {
    case LINK_LEFT:
      left = OffsetSharpCorner(next, left, factor, shape);
      right = OffsetRoundCorner(next, right, -factor, shape);
      break;
    case LINK_RIGHT:
      left = OffsetRoundCorner(next, left, factor, shape);
      right = OffsetSharpCorner(next, right, -factor, shape);
      break;
    case LINK_ON: {
      Node* newLeft = NewOffsetNode(GetEndNode(), this, factor);
      shape->AddLink(left, newLeft, tag);
      left = newLeft;
      Node* newRight = NewOffsetNode(GetEndNode(), this, -factor);
      shape->AddLink(right, newRight, tag);
      right = newRight;
      break;
    }
  }
  return true;
}

// Draws the first cap across the chain at the corner between the two links, then the outer corner;
// the inner side simply starts on the next link's offset.
void BoolLine::BuildShapeBegin(BoolLine* next, Node*& left, Node*& right, double factor,
                               BoolGraph* shape) {
  factor = std::fabs(factor);
  int32_t tag = m_link->GetTag();
  switch (m_link->OutProduct(next->GetLink(), m_engine->GetAccuracy(), m_engine)) {
    case LINK_RIGHT:
      left = NewOffsetNode(GetEndNode(), this, factor);
      right = NewOffsetNode(next->GetBeginNode(), next, -factor);
      shape->AddLink(left, right, tag);
      left = OffsetRoundCorner(next, left, factor, shape);
      break;
    case LINK_LEFT:
      left = NewOffsetNode(next->GetBeginNode(), next, factor);
      right = NewOffsetNode(GetEndNode(), this, -factor);
      shape->AddLink(left, right, tag);
      right = OffsetRoundCorner(next, right, -factor, shape);
      break;
    case LINK_ON:
      left = NewOffsetNode(next->GetBeginNode(), this, factor);
      right = NewOffsetNode(next->GetBeginNode(), this, -factor);
      shape->AddLink(left, right, tag);
      break;
  }
}

// The inner side runs straight to this line's end, the outer side goes round the corner, and a
// last link between them closes the outline.
void BoolLine::BuildShapeEnd(BoolLine* next, Node*& left, Node*& right, double factor,
                             BoolGraph* shape) {
  factor = std::fabs(factor);
  int32_t tag = m_link->GetTag();
  switch (m_link->OutProduct(next->GetLink(), m_engine->GetAccuracy(), m_engine)) {
    case LINK_RIGHT: {
      Node* node = NewOffsetNode(GetEndNode(), this, -factor);
      shape->AddLink(right, node, tag);
      right = node;
      left = OffsetRoundCorner(next, left, factor, shape);
      shape->AddLink(left, right, tag);
      break;
    }
    case LINK_LEFT: {
      Node* node = NewOffsetNode(GetEndNode(), this, factor);
      shape->AddLink(left, node, tag);
      left = node;
      right = OffsetRoundCorner(next, right, -factor, shape);
      shape->AddLink(right, left, tag);
      break;
    }
    case LINK_ON: {
      Node* newLeft = NewOffsetNode(GetEndNode(), this, factor);
      shape->AddLink(left, newLeft, tag);
      Node* newRight = NewOffsetNode(GetEndNode(), this, -factor);
      shape->AddLink(right, newRight, tag);
      shape->AddLink(newLeft, newRight, tag);
      left = newLeft;
      right = newRight;
      break;
    }
  }
}
