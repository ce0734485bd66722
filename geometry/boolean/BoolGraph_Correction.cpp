// The correction (offset) of a polygon: a band of half-width |factor| along every outline, with
// rounded or sharp corners, united with the polygon to grow it or subtracted to shrink it.
#include <cmath>
#include <memory>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Keeps the engine's snap distance across the steps that lower it, even when one of them throws.
class MargeGuard {
 public:
  explicit MargeGuard(Bool_Engine* engine) : m_engine(engine), m_marge(engine->GetMarge()) {}
  ~MargeGuard() { m_engine->SetMarge(m_marge); }

 private:
  Bool_Engine* m_engine;
  double m_marge;
};

// Switches the winding rule on for its own lifetime and puts the former rule back on leaving the
// scope, by an exception too.
class WindingGuard {
 public:
  explicit WindingGuard(Bool_Engine* engine) : m_engine(engine), m_rule(engine->GetWindingRule()) {
    engine->SetWindingRule(true);
  }
  ~WindingGuard() { m_engine->SetWindingRule(m_rule); }

 private:
  Bool_Engine* m_engine;
  bool m_rule;
};

}  // namespace

// Empties this graph into the list, one graph for each closed chain of its union. HandleNonCond
// marks the links that bound no union as walked and numbers them -1, so Split drops them.
// ResetBinMark has to come before it, since those marks must last through the extraction.
void BoolGraph::SplitSimples(BoolGraphList* result) {
  Prepare(1);
  ResetBinMark();
  HandleNonCond(OP_OR);
  bool foundHoles = false;
  ExtractSimples(OP_OR, true, foundHoles);
  Split(result);
}

void BoolGraph::Correction(BoolGraphList* result, double factor) {
  m_engine->ReportState("Extract simple graphs");
  // A polygon simplified to fewer than 3 links returns with the list still empty, so nothing takes
  // its place.
  if (Simplify(m_engine->GetGrid()) && GetNumberOfLinks() < 3) return;
  std::unique_ptr<BoolGraph> copy(new BoolGraph(m_engine));
  if (m_links->empty()) return;
  // SplitSimples moves the links of this graph into the list, where the rings then replace them.
  // The copy keeps the polygon itself for the final operation.
  CopyChain(copy.get());
  SetNumber(1);
  SetGroup(GROUP_A);
  SplitSimples(result);
  {
    WindingGuard winding(m_engine);
    m_engine->ReportState("Create rings");
    CreateRingsOf(result, factor);
    // The polygon is number 1, so the rings count from 2 and no two graphs share a number.
    int32_t number = 2;
    for (BoolGraph* ring : *result) {
      ring->ResetFlags();
      ring->SetGroup(GROUP_B);
      ring->SetNumber(number++);
    }
  }
  TakeOver(copy.get());
  ResetFlags();
  SetNumber(1);
  SetGroup(GROUP_A);
  // This empties the list into the graph, so Boolean below fills it with the final polygons alone.
  result->MakeOneGraph(this);
  MargeGuard marge(m_engine);
  // A correction below 100 snap distances snaps at one hundredth of the correction.
  double hundredth = std::fabs(factor / 100.0);
  // With a snap distance of 10, a factor of 500 gives 5, while a factor of 50 gives 0.5, which
  // truncates to 0 and is raised to 1.
  if (hundredth < static_cast<double>(m_engine->GetInternalMarge())) {
    auto internal = static_cast<int64_t>(hundredth);
    m_engine->SetInternalMarge(internal < 1 ? 1 : internal);
  }
  // The rings are the same for either sign of the factor; only the operation chosen here decides
  // between growing and shrinking. Zero counts as shrinking.
  BOOL_OP operation = factor > 0 ? OP_OR : OP_A_SUB_B;
  Prepare(1, operation);
  m_engine->ReportState("Add/Substract rings");
  Boolean(operation, result);
}

// A fresh copy of the closed chain, with new nodes, keeping every link's tag.
void BoolGraph::CopyChain(BoolGraph* copy) {
  // Needs at least one link. GetOther crosses each link from whichever end was reached, so the
  // links need not all run the same way. For 4 links the loop makes 3 nodes and 3 links, and the
  // line after it closes the ring to the first node with the tag of the fourth.
  BoolLink* link = GetFirstLink();
  Node* node = link->GetBeginNode();
  Node* first = new Node(node);
  Node* previous = first;
  for (int i = 1; i < m_links->count(); i++) {
    node = link->GetOther(node);
    Node* made = new Node(node);
    copy->AddLink(previous, made, link->GetTag());
    previous = made;
    BoolLink* next = link->NextAtNode(node);
    if (next == nullptr) break;
    link = next;
  }
  copy->AddLink(previous, first, link->GetTag());
}

void BoolGraph::MakeRing(BoolGraphList* result, double factor) {
  // Here the winding rule also covers the splitting, whereas Correction splits under the caller's
  // rule.
  WindingGuard winding(m_engine);
  m_engine->ReportState("Extract simple graphs");
  SetNumber(1);
  SplitSimples(result);
  m_engine->ReportState("Create rings");
  CreateRingsOf(result, factor);
}

// Replaces every graph of the list by the ring shapes along it.
void BoolGraph::CreateRingsOf(BoolGraphList* result, double factor) {
  BoolGraphList ring(m_engine);
  int todo = result->count();
  for (int i = 0; i < todo; i++) {
    BoolGraph* graph = result->headitem();
    graph->MakeClockWise();
    graph->CreateRingShapes(&ring, std::fabs(factor));
    result->removehead();
    delete graph;
    while (!ring.empty()) {
      BoolGraph* shape = ring.headitem();
      ring.removehead();
      shape->MakeClockWise();
      result->insend(shape);
    }
  }
}

// Walks the outline once from its top node. Each shape grows along the links while ExtendShape
// accepts the next corner; when it refuses, the shape is ended there and a new one begins at the
// same corner.
void BoolGraph::CreateRingShapes(BoolGraphList* ring, double factor) {
  ResetBinMark();
  if (m_links->empty()) return;
  SortLinks(TopDownOrder);
  Node* top = nullptr;
  {
    DL_Iter<BoolLink*> it(m_links);
    it.tohead();
    top = GetMostTopLeft(&it);
  }
  if (top == nullptr) return;
  // The incoming link serves first only to form the corner at the top node; its own band is built
  // last, when the walk comes round to it.
  BoolLink* currentLink = top->GetIncomingLink();
  BoolLink* nextLink = top->GetOutgoingLink();
  BoolLine current(currentLink, m_engine);
  BoolLine next(nextLink, m_engine);
  // Kept because next is overwritten during the walk, while the last shape has to end at the
  // corner with the first link.
  BoolLine first(nextLink, m_engine);
  current.CalculateLineParameters();
  next.CalculateLineParameters();
  first.CalculateLineParameters();
  while (nextLink != nullptr) {
    auto* shape = new BoolGraph(m_engine);
    Node* left = nullptr;
    Node* right = nullptr;
    current.BuildShapeBegin(&next, left, right, factor, shape);
    for (;;) {
      current = next;
      currentLink = nextLink;
      currentLink->SetBeenHere();
      nextLink = currentLink->GetEndNode()->Follow(currentLink);
      if (nextLink == nullptr) break;
      next.Set(nextLink);
      next.CalculateLineParameters();
      if (!current.ExtendShape(&next, left, right, factor, shape)) break;
    }
    current.BuildShapeEnd(nextLink != nullptr ? &next : &first, left, right, factor, shape);
    // MakeClockWise judges by one link at the top and reverses the graph as a whole, so all links
    // must already run the same way.
    shape->MakeOneDirectional();
    shape->MakeClockWise();
    AddRingShape(ring, shape, factor);
    currentLink->SetBeenHere();
  }
}

// A shape too small to stand alone is united with the shape before it.
void BoolGraph::AddRingShape(BoolGraphList* ring, BoolGraph* shape, double factor) {
  // For a factor of 100 the limit passed to Small is 300. The first shape has none before it and
  // is kept whatever its size.
  auto size = static_cast<int64_t>(std::fabs(factor * 3));
  if (ring->empty() || !shape->Small(size)) {
    ring->insend(shape);
    return;
  }
  BoolGraphList merged(m_engine);
  merged.insend(shape);
  merged.insend(ring->tailitem());
  ring->removetail();
  // The union may leave more than one graph, so all of them go back to the ring, and the last
  // becomes the partner of the next small shape.
  merged.Merge();
  while (!merged.empty()) {
    ring->insend(merged.headitem());
    merged.removehead();
  }
}

namespace {

// Shifts the negative half of the atan2 range up by a full turn, so -pi/2 becomes 3pi/2 and
// CreateArc can compare two angles directly.
double PositiveAngle(const Node* p, const Node* c) {
  double a = std::atan2(GridDiff(p->GetY(), c->GetY()), GridDiff(p->GetX(), c->GetX()));
  return a < 0 ? a + kTwoPi : a;
}

// Chords whose sagitta stays within the deviation: ceil(sweep / (2 acos((r - a) / r))), 1..100.
int ArcSegments(double sweep, double radius, double deviation) {
  // The negated comparisons here and below also catch NaN. A radius of 100, a deviation of 1 and a
  // quarter turn give acos(0.99) = 0.1415 and 1.5708 / 0.283 = 5.55, so 6 chords. A deviation of 0
  // makes the divisor 0 and ends at the cap of 100.
  if (!(radius > 0.0)) return 1;
  double ratio = (radius - deviation) / radius;
  if (ratio < -1.0) ratio = -1.0;
  if (ratio > 1.0) ratio = 1.0;
  double count = std::ceil(std::fabs(sweep) / (2.0 * std::acos(ratio)));
  if (!(count < 100.0)) return 100;
  return count < 2.0 ? 1 : static_cast<int>(count);
}

}  // namespace

void BoolGraph::CreateArc(Node* centre, Node* begin, Node* end, double radius, bool clockwise,
                          double deviation, int32_t tag) {
  double phi1 = PositiveAngle(begin, centre);
  double phi3 = PositiveAngle(end, centre);
  // Positive for a clockwise arc and negative for the other way, since the step is subtracted from
  // the angle below. A clockwise arc from 0.5 to 6.0 passes through zero and sweeps 0.283 + 0.5 =
  // 0.783. Equal angles give a sweep of 0, not a full circle.
  double sweep;
  if (clockwise)
    sweep = phi3 <= phi1 ? phi1 - phi3 : (kTwoPi - phi3) + phi1;
  else
    sweep = phi1 <= phi3 ? -(phi3 - phi1) : -((kTwoPi - phi1) + phi3);
  int segments = ArcSegments(sweep, radius, deviation);
  double step = sweep / segments;
  double cx = static_cast<double>(centre->GetX());
  double cy = static_cast<double>(centre->GetY());
  Node* last = begin;
  for (int i = 1; i < segments; i++) {
    // The angle is read back from the node last placed, so each step starts from its actual grid
    // position.
    double phi = std::atan2(GridDiff(last->GetY(), centre->GetY()),
                            GridDiff(last->GetX(), centre->GetX())) -
                 step;
    auto* node = new Node(GridTrunc(cx + radius * std::cos(phi)),
                          GridTrunc(cy + radius * std::sin(phi)));
    AddLink(last, node, tag);
    last = node;
  }
  // The last chord ends on the given node itself rather than on a computed point, so the arc joins
  // the rest of the shape exactly. With one segment it is the only link.
  AddLink(last, end, tag);
}

void BoolGraph::CreateArc(Node* centre, BoolLine* incoming, Node* end, double radius,
                          double deviation, int32_t tag) {
  double distance = 0.0;
  // The arc turns clockwise when the centre lies right of the incoming line; a centre on the left
  // or on the line gives the other direction.
  bool clockwise =
      incoming->PointOnLine(centre, distance, m_engine->GetAccuracy()) == POINT_RIGHT;
  CreateArc(centre, incoming->GetEndNode(), end, radius, clockwise, deviation, tag);
}
