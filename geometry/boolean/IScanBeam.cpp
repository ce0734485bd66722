#include "geometry/boolean/IScanBeam.h"

#include <new>
#include <vector>

#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

IScanBeam::IScanBeam(Bool_Engine* engine) : m_engine(engine), m_position(this) {}

IScanBeam::~IScanBeam() {
  m_position.Detach();
  for (ScanRecord* record : *this) delete record;
  UnlinkAll(false);
  for (void* spare : m_spareRecords) ::operator delete(spare);
}

// Records are made and dropped at every scan step: their storage is used again.
ScanRecord* IScanBeam::MakeRecord(BoolLink* link) {
  if (m_spareRecords.empty()) return new ScanRecord(link, m_engine);
  void* storage = m_spareRecords.back();
  m_spareRecords.pop_back();
  return new (storage) ScanRecord(link, m_engine);
}

void IScanBeam::Dispose(ScanRecord* record) {
  if (m_spareRecords.size() >= 64) {
    delete record;
    return;
  }
  record->~ScanRecord();
  m_spareRecords.push_back(record);
}

void IScanBeam::SetType(const Node* low, const Node* next) {
  m_type = low->GetX() < next->GetX() ? NORMAL_BEAM : FLAT_BEAM;
}

// ---- Orders ----

namespace {

int Compare(int64_t a, int64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

}  // namespace

int IScanBeam::AheadOrder(ScanRecord* a, ScanRecord* b) {
  if (a->GetYsp() != b->GetYsp()) return Compare(a->GetYsp(), b->GetYsp());
  return Compare(a->RightHandY(), b->RightHandY());
}

int IScanBeam::BehindOrder(ScanRecord* a, ScanRecord* b) {
  if (a->GetYsp() != b->GetYsp()) return Compare(a->GetYsp(), b->GetYsp());
  return Compare(a->LeftHandY(), b->LeftHandY());
}

void IScanBeam::SortBeam(bool behind) { m_position.mergesort(behind ? BehindOrder : AheadOrder); }

bool IScanBeam::IsSorted() {
  ScanRecord* prev = nullptr;
  for (ScanRecord* record : *this) {
    if (prev != nullptr && AheadOrder(prev, record) == -1) return false;
    prev = record;
  }
  return true;
}

// The scan line moves to the scan node: every record's Y is due there, computed when read.
void IScanBeam::CalcYsp() {
  m_lastLine = m_scanLine;
  m_scanLine.serial++;
  m_scanLine.node = m_low;
}

bool IScanBeam::Touches(const ScanRecord* record) const { return record->Touches(m_low); }

ScanRecord* IScanBeam::NewRecord(BoolLink* link) {
  ScanRecord* record = MakeRecord(link);
  record->SetYsp(m_low->GetY());
  record->SetDirection();
  return record;
}

void IScanBeam::InsertAtPosition(ScanRecord* record) {
  record->Enter(&m_scanLine, m_position.insbefore(record));
  m_position--;
}

void IScanBeam::DeleteAtPosition(ScanRecord* record) {
  m_position.tonode(record->BeamNode());
  Dispose(record);
  m_position.remove();
}

// ---- Insertion of the links that start at the scan position ----

bool IScanBeam::InsertNew(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool& holes) {
  bool found = false;
  m_low = linkiter->item()->GetBeginNode();
  // Steepest upward link first, so the links of one node stand in the beam from top to bottom.
  for (BoolLink* link = m_low->GetBinHighest(false); link != nullptr;
       link = m_low->GetBinHighest(false)) {
    bool vertical = link->GetBeginNode()->GetX() == link->GetEndNode()->GetX();
    if (vertical && (kind == NODE_ON_LINK || kind == LINK_CROSS_LINK || kind == LINKHOLES))
      found |= InsertVertical(kind, link, linkiter);
    else
      found |= InsertRecord(kind, link, linkiter, holes);
    link->SetBeenHere();
  }
  return found;
}

// A vertical link is never kept in the beam; it is only tested against the beam here.
bool IScanBeam::InsertVertical(SCANTYPE kind, BoolLink* link, DL_Iter<BoolLink*>* linkiter) {
  if (kind == NODE_ON_LINK) {
    ScanRecord* record = NewRecord(link);
    InsertAtPosition(record);
    bool found = NodeToLinkCrossings() > 0;
    Dispose(record);
    m_position.remove();
    return found;
  }
  if (kind == LINK_CROSS_LINK) {
    BoolLine line(link, m_engine);
    line.CalculateLineParameters();
    bool found = FlatLinkCrossings(&line) > 0;
    line.ProcessCrossings(linkiter);
    return found;
  }
  return false;
}

bool IScanBeam::InsertRecord(SCANTYPE kind, BoolLink* link, DL_Iter<BoolLink*>* linkiter,
                             bool& holes) {
  ScanRecord* record = NewRecord(link);
  InsertAtPosition(record);
  bool found = false;
  switch (kind) {
    case NODE_ON_LINK:
      found = NodeToLinkCrossings() > 0;
      break;
    case SET_LEFT_RIGHT: {
      ScanRecord* above = m_position.athead() ? nullptr : m_position.previtem();
      if (record->Calc_Set_Left_Right(above)) {
        Dispose(record);
        m_position.remove();
        return false;
      }
      break;
    }
    case LINKHOLES:
      holes |= LinkHoles(true, linkiter);
      break;
    case INSIDE_OUTSIDE:
      SetWindingDirections(link->GetGraphNum());
      break;
    default:
      break;
  }
  m_position++;
  return found;
}

// ---- Removal of the links that end at the scan position ----

bool IScanBeam::RemoveOld(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool& holes) {
  m_low = linkiter->item()->GetBeginNode();
  bool linksEndHere = false;
  for (BoolLink* link : *m_low->GetLinkList()) linksEndHere |= link->BeenHere();
  // In a normal beam the scan line moves on, so every record's Y is taken at the new node (the
  // link above a hole's top node too: a steep link may have passed a flatter one in between).
  if (m_type == NORMAL_BEAM) CalcYsp();
  if (kind == NODE_ON_LINK || kind == LINK_CROSS_LINK)
    return RemoveOldCrossings(kind, linkiter, linksEndHere);
  if (!linksEndHere) {
    PositionBelowLow(false);
    return false;
  }
  if (kind == LINKHOLES) holes |= LinkHolesAtLow(linkiter);
  if (m_type == FLAT_BEAM)
    RemoveTouchingFlat();
  else if (!RemoveTouchingTogether())
    RemoveTouchingNormal(kind != LINKHOLES);
  return false;
}

// The records that end at the scan node, in beam order. They stand together in a beam whose
// order is right, found from the node's links; otherwise the whole beam is searched.
std::vector<ScanRecord*> IScanBeam::TouchingInBeamOrder() {
  std::vector<ScanRecord*> touching;
  int live = 0;
  ScanRecord* any = nullptr;
  for (BoolLink* link : *m_low->GetLinkList()) {
    if (link->GetRecord() == nullptr) continue;
    live++;
    any = link->GetRecord();
  }
  if (live == 0) return touching;
  DL_Node<ScanRecord*>* first = any->BeamNode();
  while (first->prev != m_root && Touches(first->prev->item)) first = first->prev;
  for (DL_Node<ScanRecord*>* n = first; n != m_root && Touches(n->item); n = n->next)
    touching.push_back(n->item);
  if (static_cast<int>(touching.size()) == live) return touching;
  touching.clear();
  for (ScanRecord* record : *this)
    if (Touches(record)) touching.push_back(record);
  return touching;
}

// Removes the records that end here when they stand together; the new links of the node take
// their place. False when they do not (the beam is out of order) and nothing was done.
bool IScanBeam::RemoveTouchingTogether() {
  std::vector<ScanRecord*> touching = TouchingInBeamOrder();
  if (touching.empty()) {
    PositionBelowLow(false);
    return true;
  }
  for (size_t i = 1; i < touching.size(); i++)
    if (touching[i - 1]->BeamNode()->next != touching[i]->BeamNode()) return false;
  DL_Node<ScanRecord*>* after = touching.back()->BeamNode()->next;
  for (ScanRecord* record : touching) DeleteAtPosition(record);
  m_position.tonode(after);
  return true;
}

bool IScanBeam::RemoveOldCrossings(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter,
                                   bool linksEndHere) {
  bool found = false;
  if (m_type == NORMAL_BEAM) {
    if (kind == LINK_CROSS_LINK)
      found = LinkToLinkCrossings() > 0;
    else
      SortBeam(false);
  }
  if (!linksEndHere) {
    PositionBelowLow(false);
    return found;
  }
  m_position.tohead();
  // In a normal beam the records stand in order of their Y at the scan node, and those that end
  // here have its Y: the walk may start at the first record of that Y instead of the head.
  if (m_type == NORMAL_BEAM) {
    for (BoolLink* link : *m_low->GetLinkList()) {
      if (link->GetRecord() == nullptr) continue;
      DL_Node<ScanRecord*>* first = link->GetRecord()->BeamNode();
      while (first->prev != m_root && first->prev->item->GetYsp() == m_low->GetY())
        first = first->prev;
      m_position.tonode(first);
      break;
    }
  }
  while (!m_position.hitroot()) {
    ScanRecord* record = m_position.item();
    if (Touches(record)) {
      if (kind == NODE_ON_LINK) found |= NodeToLinkCrossings() > 0;
      record->GetLine()->ProcessCrossings(linkiter);
      Dispose(record);
      m_position.remove();
    } else if (record->GetYsp() >= m_low->GetY()) {
      m_position++;
    } else {
      break;
    }
  }
  return found;
}

// Leaves the position at the first record below the scan node: where its new links go.
void IScanBeam::PositionBelowLow(bool recalculate) {
  if (recalculate) CalcYsp();
  m_position.tohead();
  while (!m_position.hitroot() && m_position.item()->GetYsp() >= m_low->GetY()) m_position++;
}

void IScanBeam::RemoveTouchingFlat() {
  bool removed = false;
  m_position.tohead();
  while (!m_position.hitroot()) {
    ScanRecord* record = m_position.item();
    if (Touches(record)) {
      Dispose(record);
      m_position.remove();
      removed = true;
      continue;
    }
    if (removed || record->GetYsp() < m_low->GetY()) break;
    m_position++;
  }
}

// Removes the records that end here; the new links of this node take their place. Records that
// end here but do not stand together mean the beam is out of order: it is sorted and walked again.
// Each record takes its Y at this node when the walk passes it and keeps its Y of the last scan
// line until then (unless hole linking has just taken every record's Y here), so the order test
// and the sort see the same values as a beam that computes every Y as it walks.
void IScanBeam::RemoveTouchingNormal(bool holdLastLine) {
  if (holdLastLine)
    for (ScanRecord* record : *this) record->SetYsp(record->YAtLine(m_lastLine));
  ScanRecord* remembered = nullptr;
  bool removed = false;
  bool anyRemoved = false;
  bool resortPending = false;
  m_position.tohead();
  while (!m_position.hitroot()) {
    ScanRecord* record = m_position.item();
    if (!Touches(record)) {
      record->CalcYsp(m_low);
      if (removed) {
        remembered = record;
        resortPending = true;
        removed = false;
      }
      m_position++;
    } else if (resortPending) {
      remembered = nullptr;
      if (!IsSorted()) SortBeam(true);
      resortPending = false;
      m_position.tohead();
    } else {
      Dispose(record);
      m_position.remove();
      removed = anyRemoved = true;
    }
  }
  if (remembered != nullptr)
    m_position.toitem(remembered);
  else if (anyRemoved)
    m_position.toroot();
  else
    PositionBelowLow(false);
}

bool IScanBeam::LinkHolesAtLow(DL_Iter<BoolLink*>* linkiter) {
  std::vector<ScanRecord*> touching = TouchingInBeamOrder();
  bool made = false;
  for (ScanRecord* record : touching) {
    m_position.tonode(record->BeamNode());
    made |= LinkHoles(false, linkiter);
  }
  return made;
}

// ---- The jobs ----

// Records the scan node as a crossing of every link that passes within the snap distance.
int IScanBeam::NodeToLinkCrossings() {
  if (count() < 2) return 0;
  double margin = static_cast<double>(m_engine->GetInternalMarge());
  int found = 0;
  DL_Iter<ScanRecord*> it(this);
  it.toiter(&m_position);
  for (it--; !it.hitroot(); it--) {
    ScanRecord* record = it.item();
    if (GridDiff(record->GetYsp(), m_low->GetY()) > margin) break;
    if (!Touches(record)) {
      record->GetLine()->AddCrossing(m_low);
      found++;
    }
  }
  it.toiter(&m_position);
  for (it++; !it.hitroot(); it++) {
    ScanRecord* record = it.item();
    if (GridDiff(m_low->GetY(), record->GetYsp()) > margin) break;
    if (!Touches(record)) {
      record->GetLine()->AddCrossing(m_low);
      found++;
    }
  }
  return found;
}

namespace {

bool ShareNode(const BoolLink* a, const BoolLink* b) {
  return a->GetBeginNode() == b->GetBeginNode() || a->GetBeginNode() == b->GetEndNode() ||
         a->GetEndNode() == b->GetBeginNode() || a->GetEndNode() == b->GetEndNode();
}

// Two neighbours that changed places since the last scan line crossed in between. Links that
// share a node can only meet there, so they get no crossing of their own. The sort exchanges the
// two records between their list nodes, so each takes the other's node.
bool CrossOnSwap(ScanRecord* a, ScanRecord* b) {
  ScanRecord::SwapBeamNodes(a, b);
  if (a->SameNodes(b) || ShareNode(a->GetLink(), b->GetLink())) return false;
  a->GetLine()->Intersect_simple(b->GetLine());
  return true;
}

}  // namespace

int IScanBeam::LinkToLinkCrossings() {
  return m_position.cocktailsort(BehindOrder, CrossOnSwap);
}

int IScanBeam::FlatLinkCrossings(BoolLine* vertical) {
  double margin = static_cast<double>(m_engine->GetInternalMarge());
  Node* a = vertical->GetBeginNode();
  Node* b = vertical->GetEndNode();
  double lowY = static_cast<double>(Bool_Engine::bmin(a->GetY(), b->GetY()));
  double highY = static_cast<double>(Bool_Engine::bmax(a->GetY(), b->GetY()));
  int found = 0;
  for (ScanRecord* record : *this) {
    double y = static_cast<double>(record->GetYsp());
    if (y < lowY - margin) break;
    if (y <= lowY - margin || y >= highY + margin) continue;
    BoolLink* link = record->GetLink();
    if (link->GetBeginNode() == a || link->GetBeginNode() == b || link->GetEndNode() == a ||
        link->GetEndNode() == b)
      continue;
    auto* node = new Node(m_low->GetX(), record->GetYsp(), m_engine);
    vertical->AddCrossing(node);
    record->GetLine()->AddCrossing(node);
    found++;
  }
  return found;
}

// Counts the polygon's links from the top of the beam down to the new record: the first one sets
// the reference direction, links along it deepen, links against it rise again. Each record keeps
// the count below it, so the count is taken from the nearest record of the same polygon above;
// in a beam whose order is right the records above keep the values an earlier count gave them.
void IScanBeam::SetWindingDirections(int32_t graphnumber) {
  ScanRecord* current = m_position.item();
  int32_t depth = 0;
  DIRECTION reference = DIRECTION_RIGHT;
  for (DL_Node<ScanRecord*>* n = current->BeamNode()->prev; n != m_root; n = n->prev) {
    if (n->item->GetLink()->GetGraphNum() != graphnumber) continue;
    depth = n->item->WindingDepth();
    reference = n->item->WindingReference();
    break;
  }
  BoolLink* link = current->GetLink();
  if (depth == 0) {
    reference = current->Direction();
    link->SetIncreasing(true);
    depth = 1;
  } else if (current->Direction() == reference) {
    depth++;
    link->SetIncreasing(true);
  } else {
    depth--;
    link->SetIncreasing(false);
  }
  current->SetWinding(depth, reference);
}

// Hole linking: a hole's top node is recorded on the link just above it; when that link leaves
// the beam, each recorded node is joined to it by two coinciding hole links.
bool IScanBeam::LinkHoles(bool atInsert, DL_Iter<BoolLink*>* linkiter) {
  ScanRecord* record = m_position.item();
  BoolLink* link = record->GetLink();
  if (!record->GetLine()->CrossListEmpty()) {
    SortBeam(atInsert);
    MakeHoleLinks(link, linkiter, record->GetLine());
  }
  if (!link->IsTopHole()) return false;
  SortBeam(atInsert);
  if (m_position.athead()) return false;
  Node* top = nullptr;
  if (!atInsert)
    top = link->GetBeginNode();
  else if (link->GetBeginNode()->GetY() <= link->GetEndNode()->GetY())
    top = link->GetEndNode();
  if (top == nullptr) return false;
  m_position.previtem()->GetLine()->AddCrossing(top);
  link->SetTopHole(false);
  return true;
}

void IScanBeam::MakeHoleLinks(BoolLink* link, DL_Iter<BoolLink*>* linkiter, BoolLine* line) {
  DL_List<Node*>* tops = line->GetCrossList();
  int32_t tag = link->GetTag();
  while (!tops->empty()) {
    Node* top = tops->headitem();
    tops->removehead();
    BoolLine fresh(link, m_engine);
    int64_t y = fresh.Calculate_Y_from_X(top->GetX());
    Node* begin = link->GetBeginNode();
    Node* end = link->GetEndNode();
    Node* left = begin->GetX() < end->GetX() ? begin : end;
    auto* p = new Node(top->GetX(), y, m_engine);
    auto* a = new BoolLink(0, tag, left, p, m_engine);
    auto* b = new BoolLink(0, tag, p, top, m_engine);
    auto* c = new BoolLink(0, tag, top, p, m_engine);
    link->Replace(left, p);
    if (link->GetRecord() != nullptr) link->GetRecord()->NodesChanged();
    linkiter->insbegin(a);
    linkiter->insbegin(b);
    linkiter->insbegin(c);
    b->SetHoleLink(true);
    c->SetHoleLink(true);
    BoolLink::MakeTwins(b, c);
    for (BoolLink* made : {a, b, c}) {
      made->SetHole(link->GetHole());
      made->TakeOverOperationFlags(link);
    }
  }
}
