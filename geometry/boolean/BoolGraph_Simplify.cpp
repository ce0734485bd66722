// Clean-ups of a graph that is one closed chain: the simplification drops zero links and merges
// runs of links in line; the smoothing removes small steps, spikes and nearly collinear nodes.
#include <cmath>
#include <memory>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

bool BoolGraph::Simplify(int64_t margin) {
  ForgetClean();
  ResetBinMark();
  if (m_links->empty()) return false;
  GroupType group = m_links->headitem()->Group();
  bool changed = false;
  DL_Iter<BoolLink*> it(m_links);
  it.tohead();
  int todo = it.count();
  while (todo > 0 && !it.empty()) {
    todo--;
    if (it.hitroot()) it.tohead();
    BoolLink* link = it.item();
    if (link->IsMarked()) {
      delete link;
      it.remove();
    } else if (link->IsZero(margin)) {
      link->MergeNodes(link->GetBeginNode());
      delete link;
      it.remove();
    } else if (BoolLink* merged = SimplifyStep(link, margin, group)) {
      it.insend(merged);
      delete link;
      it.remove();
    } else {
      it++;
      continue;
    }
    changed = true;
    todo = it.count();
  }
  return changed;
}

// Grows the run of links in line with the link both ways; when it grew, the link is replaced by
// one link over the whole run, which the caller appends in its place.
BoolLink* BoolGraph::SimplifyStep(BoolLink* link, int64_t margin, GroupType group) {
  link->SetMark();
  Node* begin = link->GetBeginNode();
  Node* end = link->GetEndNode();
  for (bool grew = true; grew;) {
    grew = false;
    BoolLink* in = begin->GetUnmarkedInLink();
    if (in != nullptr && end->Simplify(in->GetBeginNode(), begin, margin, m_engine)) {
      in->SetMark();
      begin = in->GetBeginNode();
      grew = true;
    }
    BoolLink* out = end->GetUnmarkedOutLink();
    if (out != nullptr && out->GetEndNode()->Simplify(begin, end, margin, m_engine)) {
      out->SetMark();
      end = out->GetEndNode();
      grew = true;
    }
  }
  if (begin == link->GetBeginNode() && end == link->GetEndNode()) {
    link->ResetMarkAndVisited();
    return nullptr;
  }
  auto* merged = new BoolLink(link->GetGraphNum(), link->GetTag(), begin, end, m_engine);
  merged->SetGroup(group);
  return merged;
}

namespace {

// A line over two nodes of its own, for the "may this node be dropped" tests.
class ScratchLine {
 public:
  explicit ScratchLine(Bool_Engine* engine)
      : m_link(engine), m_line(&m_link, engine) {
    m_link.Set(&m_begin, &m_end);
  }
  // The nodes belong to this object, not to the link.
  ~ScratchLine() { m_link.Set(nullptr, nullptr); }
  void Set(const Node* a, const Node* b) {
    m_begin = *a;
    m_end = *b;
    m_line.Set(&m_link);
  }
  double Length() const {
    return std::hypot(GridDiff(m_end.GetX(), m_begin.GetX()),
                      GridDiff(m_end.GetY(), m_begin.GetY()));
  }
  PointStatus PointInLine(const Node* node, double& distance, double margin) {
    return m_line.PointInLine(node, distance, margin);
  }

 private:
  Node m_begin;
  Node m_end;
  BoolLink m_link;
  BoolLine m_line;
};

struct SmoothScratch {
  explicit SmoothScratch(Bool_Engine* engine) : pe(engine), bn(engine) {}
  Node node;
  ScratchLine pe;
  ScratchLine bn;
};

BoolLink* LinkBefore(BoolLink* link) { return link->GetBeginNode()->GetOtherLink(link); }

BoolLink* LinkAfter(BoolLink* link) { return link->GetEndNode()->GetOtherLink(link); }

bool OnLineOutsideSegment(BoolLine* line, const Node* node) {
  double distance = 0.0;
  return line->PointInLine(node, distance, 0.0) == POINT_ON_LINE;
}

bool InSegment(BoolLine* line, const Node* node, double margin) {
  double distance = 0.0;
  return line->PointInLine(node, distance, margin) == POINT_IN_SEGMENT;
}

// Drops the node that lies nearer the line that would replace it, if that line is not too long.
bool DropNearlyCollinear(Bool_Engine* engine, BoolLink* link, Node* p, Node* n, double margin,
                         SmoothScratch& scratch) {
  Node* b = link->GetBeginNode();
  Node* e = link->GetEndNode();
  scratch.pe.Set(p, e);
  scratch.bn.Set(b, n);
  double maxLength = static_cast<double>(engine->GetInternalMaxlinemerge());
  double distB = 0.0;
  double distE = 0.0;
  bool dropB = scratch.pe.PointInLine(b, distB, margin) == POINT_IN_SEGMENT &&
               scratch.pe.Length() <= maxLength;
  bool dropE = scratch.bn.PointInLine(e, distE, margin) == POINT_IN_SEGMENT &&
               scratch.bn.Length() <= maxLength;
  if (dropB && dropE) dropB = !(std::fabs(distE) < std::fabs(distB));
  if (!dropB && !dropE) return false;
  link->MergeNodes(dropB ? e : b);
  return true;
}

// A node that lies on the neighbour's segment: the corner moves to where the neighbours cross,
// when that lies on the segment, else the link collapses onto the other node.
bool CutCorner(Bool_Engine* engine, BoolLink* link, BoolLink* before, BoolLink* after,
               double margin, Node* crossing) {
  Node* b = link->GetBeginNode();
  Node* e = link->GetEndNode();
  BoolLine lineBefore(before, engine);
  BoolLine lineAfter(after, engine);
  lineBefore.CalculateLineParameters();
  lineAfter.CalculateLineParameters();
  if (InSegment(&lineAfter, b, margin)) {
    bool cross = lineAfter.Intersection(crossing, &lineBefore) && InSegment(&lineAfter, crossing, 0);
    if (cross) e->Set(*crossing);
    link->MergeNodes(cross ? e : b);
    return true;
  }
  if (InSegment(&lineBefore, e, margin)) {
    bool cross =
        lineBefore.Intersection(crossing, &lineAfter) && InSegment(&lineBefore, crossing, 0);
    if (cross) b->Set(*crossing);
    link->MergeNodes(cross ? b : e);
    return true;
  }
  return false;
}

// The first change that the link allows; the link is then detached and must be deleted.
bool SmoothenLink(Bool_Engine* engine, BoolLink* link, int64_t margin, SmoothScratch& scratch) {
  Node* b = link->GetBeginNode();
  Node* e = link->GetEndNode();
  BoolLink* before = LinkBefore(link);
  BoolLink* after = LinkAfter(link);
  if (before == nullptr || after == nullptr) return false;
  Node* p = before->GetOther(b);
  Node* n = after->GetOther(e);
  double m = static_cast<double>(margin);
  if (b->ShorterThan(*e, 1)) {
    link->MergeNodes(b);
    return true;
  }
  if (e->ShorterThan(*p, margin)) {
    link->MergeNodes(e);
    return true;
  }
  if (b->ShorterThan(*n, margin)) {
    link->MergeNodes(b);
    return true;
  }
  if (DropNearlyCollinear(engine, link, p, n, m, scratch)) return true;
  BoolLine own(link, engine);
  if (OnLineOutsideSegment(&own, p)) {
    link->MergeNodes(e);
    return true;
  }
  if (OnLineOutsideSegment(&own, n)) {
    link->MergeNodes(b);
    return true;
  }
  return CutCorner(engine, link, before, after, m, &scratch.node);
}

}  // namespace

bool BoolGraph::Smoothen(int64_t margin) {
  ForgetClean();
  if (m_links->count() < 4) return false;
  bool changed = SmoothenAlongChain();
  if (m_links->count() >= 3) changed |= SmoothenByLength(margin);
  return changed;
}

void BoolGraph::DeleteLink(BoolLink* link) {
  ForgetClean();
  DL_Iter<BoolLink*> it(m_links);
  if (it.toitem(link)) it.remove();
  delete link;
}

// First pass, along the chain: zero steps, and nodes whose neighbour lies on their link's line.
bool BoolGraph::SmoothenAlongChain() {
  bool changed = false;
  BoolLink* link = m_links->headitem();
  for (int todo = m_links->count(); todo > 0 && link != nullptr && m_links->count() >= 3;
       todo--) {
    Node* begin = link->GetBeginNode();
    Node* end = link->GetEndNode();
    BoolLink* before = LinkBefore(link);
    BoolLink* after = LinkAfter(link);
    BoolLine line(link, m_engine);
    bool drop = true;
    if (begin->ShorterThan(*end, 1))
      link->MergeNodes(begin);
    else if (before != nullptr && OnLineOutsideSegment(&line, before->GetOther(begin)))
      link->MergeNodes(end);
    else if (after != nullptr && OnLineOutsideSegment(&line, after->GetOther(end)))
      link->MergeNodes(begin);
    else
      drop = false;
    if (drop) {
      DeleteLink(link);
      changed = true;
    }
    link = after;
  }
  return changed;
}

// Second pass, shortest link first; the order is taken again after every change.
bool BoolGraph::SmoothenByLength(int64_t margin) {
  bool changed = false;
  SmoothScratch scratch(m_engine);
  for (bool again = true; again && m_links->count() >= 3;) {
    again = false;
    SortLinks(LengthOrder);
    for (BoolLink* link : *m_links) {
      if (!SmoothenLink(m_engine, link, margin, scratch)) continue;
      DeleteLink(link);
      changed = again = true;
      break;
    }
  }
  return changed;
}
