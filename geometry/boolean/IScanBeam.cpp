#include "geometry/boolean/IScanBeam.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

IScanBeam::IScanBeam(Bool_Engine* engine) : m_engine(engine), m_position(this) {
  m_indexHead.level = BeamIndexLinks::kLevels;
}

IScanBeam::~IScanBeam() {
  m_position.Detach();
  for (ScanRecord* record : *this) record->~ScanRecord();
  UnlinkAll(false);
}

// Records are made and dropped at every scan step: their slots are used again.
ScanRecord* IScanBeam::MakeRecord(BoolLink* link) {
  RecordSlot* slot;
  if (m_freeSlots.empty()) {
    slot = &m_slots.emplace_back();
  } else {
    slot = m_freeSlots.back();
    m_freeSlots.pop_back();
  }
  return new (slot->storage) ScanRecord(link, m_engine);
}

void IScanBeam::Dispose(ScanRecord* record) {
  IndexRemove(record);
  record->~ScanRecord();
  RecordSlot* slot = SlotOf(record);
  slot->generation++;
  m_freeSlots.push_back(slot);
}

// ---- Search index ----

int IScanBeam::RandomLevel() {
  // One level in four reaches the next (xorshift, seeded per beam: runs are reproducible).
  m_random ^= m_random << 13;
  m_random ^= m_random >> 7;
  m_random ^= m_random << 17;
  int level = 0;
  uint64_t bits = m_random;
  while (level < BeamIndexLinks::kLevels && (bits & 3) == 0) {
    level++;
    bits >>= 2;
  }
  return level;
}

void IScanBeam::IndexInsert(ScanRecord* record) {
  BeamIndexLinks& links = record->Index();
  links.owner = record;
  links.level = RandomLevel();
  if (links.level == 0) return;
  DL_Node<ScanRecord*>* p = record->BeamNode()->prev;
  while (p != m_root && p->item->Index().level < 1) p = p->prev;
  BeamIndexLinks* before = p == m_root ? &m_indexHead : &p->item->Index();
  for (int k = 0; k < links.level; k++) {
    while (before->level < k + 1) before = before->prev[k - 1];
    links.prev[k] = before;
    links.next[k] = before->next[k];
    if (links.next[k] != nullptr) links.next[k]->prev[k] = &links;
    before->next[k] = &links;
  }
}

void IScanBeam::IndexRemove(ScanRecord* record) {
  BeamIndexLinks& links = record->Index();
  for (int k = 0; k < links.level; k++) {
    links.prev[k]->next[k] = links.next[k];
    if (links.next[k] != nullptr) links.next[k]->prev[k] = links.prev[k];
  }
  links.level = 0;
}

void IScanBeam::IndexSwap(ScanRecord* upper, ScanRecord* lower) {
  BeamIndexLinks& u = upper->Index();
  BeamIndexLinks& l = lower->Index();
  // Neighbours in the beam are neighbours on every level both reach; above that neither moves.
  int levels = u.level < l.level ? u.level : l.level;
  for (int k = 0; k < levels; k++) {
    BeamIndexLinks* before = u.prev[k];
    BeamIndexLinks* after = l.next[k];
    before->next[k] = &l;
    l.prev[k] = before;
    l.next[k] = &u;
    u.prev[k] = &l;
    u.next[k] = after;
    if (after != nullptr) after->prev[k] = &u;
  }
}

// After a sort that moved many records.
void IScanBeam::IndexRebuild() {
  BeamIndexLinks* last[BeamIndexLinks::kLevels];
  for (int k = 0; k < BeamIndexLinks::kLevels; k++) {
    m_indexHead.next[k] = nullptr;
    last[k] = &m_indexHead;
  }
  for (ScanRecord* record : *this) {
    BeamIndexLinks& links = record->Index();
    for (int k = 0; k < links.level; k++) {
      last[k]->next[k] = &links;
      links.prev[k] = last[k];
      links.next[k] = nullptr;
      last[k] = &links;
    }
  }
}

template <class Above>
DL_Node<ScanRecord*>* IScanBeam::FirstNotAbove(Above above) {
  BeamIndexLinks* at = &m_indexHead;
  for (int k = BeamIndexLinks::kLevels - 1; k >= 0; k--)
    while (at->next[k] != nullptr && above(at->next[k]->owner)) at = at->next[k];
  DL_Node<ScanRecord*>* n = at == &m_indexHead ? m_root->next : at->owner->BeamNode()->next;
  while (n != m_root && above(n->item)) n = n->next;
  return n;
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

// A beam already in order (the usual case) keeps its order and its index as they are: the test
// calls the order in line.
void IScanBeam::SortBeam(bool behind) {
  auto inOrder = [this](auto order) {
    DL_Node<ScanRecord*>* n = m_root->next;
    if (n == m_root) return true;
    while (n->next != m_root && order(n->item, n->next->item) >= 0) n = n->next;
    return n->next == m_root;
  };
  if (behind ? inOrder([](ScanRecord* a, ScanRecord* b) { return BehindOrder(a, b); })
             : inOrder([](ScanRecord* a, ScanRecord* b) { return AheadOrder(a, b); }))
    return;
  m_position.mergesort(behind ? BehindOrder : AheadOrder);
  m_sorts++;
  IndexRebuild();
}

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
  IndexInsert(record);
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
  m_sweepKind = kind;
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
  if (kind == NODE_ON_LINK || kind == LINK_CROSS_LINK) {
    if (m_watched && !Exact(record)) {
      m_watched = false;
      m_changes.clear();
    }
    WatchAround(record->BeamNode());
  }
  m_position++;
  return found;
}

// ---- Removal of the links that end at the scan position ----

bool IScanBeam::RemoveOld(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool& holes) {
  m_sweepKind = kind;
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
  m_touchingKept = false;
  return false;
}

// The records that end at the scan node, in beam order. They stand together in a beam whose
// order is right, found from the node's links; otherwise the whole beam is searched.
const std::vector<ScanRecord*>& IScanBeam::TouchingInBeamOrder() {
  std::vector<ScanRecord*>& touching = m_touching;
  touching.clear();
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
  const std::vector<ScanRecord*>& touching = m_touchingKept ? m_touching : TouchingInBeamOrder();
  m_touchingKept = false;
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
    if (m_watched)
      found = ApplyOrderChanges(kind == LINK_CROSS_LINK) > 0;
    else if (kind == LINK_CROSS_LINK)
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
      if (!m_position.hitroot() && m_position.node()->prev != m_root)
        WatchPair(m_position.node()->prev);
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
  int64_t y = m_low->GetY();
  m_position.tonode(FirstNotAbove([y](ScanRecord* record) { return record->GetYsp() >= y; }));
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
  const std::vector<ScanRecord*>& touching = TouchingInBeamOrder();
  const uint64_t sorts = m_sorts;
  bool made = false;
  for (ScanRecord* record : touching) {
    m_position.tonode(record->BeamNode());
    made |= LinkHoles(false, linkiter);
  }
  m_touchingKept = m_sorts == sorts;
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

// ---- Order changes of neighbours ----

namespace {

// Grid coordinates up to this size keep the order tests below exact in 128 bits.
constexpr int64_t kExactLimit = int64_t{1} << 40;

bool Within(int64_t v) { return v < kExactLimit && v > -kExactLimit; }

// (Y of upper - Y of lower) at x, times both links' X extents: coef * x + k.
void Difference(const ScanRecord* upper, const ScanRecord* lower, __int128& coef, __int128& k) {
  __int128 dxu = upper->RightX() - upper->LeftX();
  __int128 dyu = upper->RightY() - upper->LeftY();
  __int128 dxl = lower->RightX() - lower->LeftX();
  __int128 dyl = lower->RightY() - lower->LeftY();
  coef = dyu * dxl - dyl * dxu;
  k = (static_cast<__int128>(upper->LeftY()) * dxu - static_cast<__int128>(upper->LeftX()) * dyu) *
          dxl -
      (static_cast<__int128>(lower->LeftY()) * dxl - static_cast<__int128>(lower->LeftX()) * dyl) *
          dxu;
}

}  // namespace

bool IScanBeam::LaterChange(const OrderChange& a, const OrderChange& b) {
  return a.x > b.x || (a.x == b.x && a.serial > b.serial);
}

bool IScanBeam::Exact(const ScanRecord* record) const {
  return Within(record->LeftX()) && Within(record->LeftY()) && Within(record->RightX()) &&
         Within(record->RightY());
}

// Whether lower has come above upper at x; atMeeting: already where the two meet (the node sweep
// orders by where links go, the crossing sweep by where they come from).
bool IScanBeam::ChangesBy(ScanRecord* upper, ScanRecord* lower, int64_t x, bool atMeeting) const {
  __int128 coef, k;
  Difference(upper, lower, coef, k);
  if (coef >= 0) return false;
  __int128 f = coef * x + k;
  return f < 0 || (f == 0 && atMeeting);
}

void IScanBeam::WatchPair(DL_Node<ScanRecord*>* upperNode) {
  if (!m_watched || upperNode == m_root || upperNode->next == m_root) return;
  ScanRecord* upper = upperNode->item;
  ScanRecord* lower = upperNode->next->item;
  if (upper->LeftX() == upper->RightX() || lower->LeftX() == lower->RightX()) return;
  __int128 coef, k;
  Difference(upper, lower, coef, k);
  if (coef >= 0) return;
  // Only a change before one of the two leaves the beam.
  int64_t end = upper->RightX() < lower->RightX() ? upper->RightX() : lower->RightX();
  bool atMeeting = m_sweepKind == NODE_ON_LINK;
  if (!ChangesBy(upper, lower, end, atMeeting)) return;
  OrderChange change{static_cast<double>(k) / static_cast<double>(-coef), m_changeSerial++, upper,
                     lower, SlotOf(upper)->generation, SlotOf(lower)->generation};
  m_changes.push_back(change);
  std::push_heap(m_changes.begin(), m_changes.end(), LaterChange);
}

void IScanBeam::WatchAround(DL_Node<ScanRecord*>* node) {
  if (node->prev != m_root) WatchPair(node->prev);
  WatchPair(node);
}

// Lets every pair of neighbours whose order has changed by the scan node change places; in the
// crossing sweep each such pair crosses (unless they share a node) and gets its crossing node.
// Returns the number of crossings made.
int IScanBeam::ApplyOrderChanges(bool crossings) {
  int made = 0;
  int64_t x = m_low->GetX();
  m_notYet.clear();
  while (!m_changes.empty() && m_changes.front().x <= static_cast<double>(x) + 1.0) {
    std::pop_heap(m_changes.begin(), m_changes.end(), LaterChange);
    OrderChange change = m_changes.back();
    m_changes.pop_back();
    ScanRecord* upper = change.upper;
    ScanRecord* lower = change.lower;
    if (SlotOf(upper)->generation != change.upperGeneration ||
        SlotOf(lower)->generation != change.lowerGeneration)
      continue;
    DL_Node<ScanRecord*>* upperNode = upper->BeamNode();
    DL_Node<ScanRecord*>* lowerNode = lower->BeamNode();
    if (upperNode->next != lowerNode) continue;
    if (!ChangesBy(upper, lower, x, !crossings)) {
      m_notYet.push_back(change);
      continue;
    }
    if (crossings) {
      if (CrossOnSwap(upper, lower)) made++;
    } else {
      ScanRecord::SwapBeamNodes(upper, lower);
    }
    upperNode->item = lower;
    lowerNode->item = upper;
    IndexSwap(upper, lower);
    WatchPair(upperNode->prev);
    WatchPair(lowerNode);
  }
  for (const OrderChange& change : m_notYet) {
    m_changes.push_back(change);
    std::push_heap(m_changes.begin(), m_changes.end(), LaterChange);
  }
  return made;
}

int IScanBeam::LinkToLinkCrossings() {
  int found = m_position.cocktailsort(BehindOrder, CrossOnSwap);
  IndexRebuild();
  return found;
}

int IScanBeam::FlatLinkCrossings(BoolLine* vertical) {
  double margin = static_cast<double>(m_engine->GetInternalMarge());
  Node* a = vertical->GetBeginNode();
  Node* b = vertical->GetEndNode();
  double lowY = static_cast<double>(Bool_Engine::bmin(a->GetY(), b->GetY()));
  double highY = static_cast<double>(Bool_Engine::bmax(a->GetY(), b->GetY()));
  int found = 0;
  // The records above the vertical link's reach are passed by the index.
  DL_Node<ScanRecord*>* first = FirstNotAbove(
      [&](ScanRecord* record) { return static_cast<double>(record->GetYsp()) >= highY + margin; });
  for (DL_Node<ScanRecord*>* n = first; n != m_root; n = n->next) {
    ScanRecord* record = n->item;
    double y = static_cast<double>(record->GetYsp());
    if (y < lowY - margin) break;
    if (y <= lowY - margin || y >= highY + margin) continue;
    BoolLink* link = record->GetLink();
    if (link->GetBeginNode() == a || link->GetBeginNode() == b || link->GetEndNode() == a ||
        link->GetEndNode() == b)
      continue;
    auto* node = new Node(m_low->GetX(), record->GetYsp());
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

// The begin nodes come in the list's order, which is by X when the list stands sorted by its
// links' begin nodes: then only the few on one X need sorting among themselves. The end nodes are
// sorted apart and merged in.
void IScanBeam::IndexNodes(DL_List<BoolLink*>* links) {
  if (IndexRunsOfNodes(links)) return;
  // Every place a link begins or ends at, in the order the list meets them.
  struct Place {
    NodeAt at;
    uint32_t order;
  };
  auto before = [](const Place& a, const Place& b) {
    return a.at.x != b.at.x ? a.at.x < b.at.x
                            : (a.at.y != b.at.y ? a.at.y < b.at.y : a.order < b.order);
  };
  size_t n = static_cast<size_t>(links->count());
  std::vector<Place> places(2 * n);
  uint32_t order = 0;
  size_t i = 0;
  for (BoolLink* link : *links) {
    Node* begin = link->GetBeginNode();
    Node* end = link->GetEndNode();
    places[i] = {{begin->GetX(), begin->GetY(), begin}, order++};
    places[n + i] = {{end->GetX(), end->GetY(), end}, order++};
    i++;
  }
  auto begins = places.begin(), ends = places.begin() + static_cast<std::ptrdiff_t>(n);
  if (std::is_sorted(begins, ends, [](const Place& a, const Place& b) { return a.at.x < b.at.x; })) {
    for (auto run = begins; run != ends;) {
      auto next = run + 1;
      while (next != ends && next->at.x == run->at.x) ++next;
      if (next - run > 1) std::sort(run, next, before);
      run = next;
    }
  } else {
    std::sort(begins, ends, before);
  }
  std::sort(ends, places.end(), before);
  std::inplace_merge(begins, ends, places.end(), before);
  m_nodes.clear();
  for (const Place& p : places)
    if (m_nodes.empty() || m_nodes.back().node != p.at.node) m_nodes.push_back(p.at);
}

namespace {

bool BeginsALink(Node* node) {
  for (BoolLink* link : *node->GetLinkList())
    if (link->GetBeginNode() == node) return true;
  return false;
}

}  // namespace

// The hole linking's graph as it comes: its nodes on one place merged, its chains closed by the
// walks (every node begins a link) and its list in begin-node order (X ascending, Y descending),
// so that each node is one run of the list and no two share a place. Its index is taken from the
// runs, one entry per node, without sorting the places of every link; false for another graph.
bool IScanBeam::IndexRunsOfNodes(DL_List<BoolLink*>* links) {
  m_nodes.clear();
  m_nodes.reserve(static_cast<size_t>(links->count()));
  Node* last = nullptr;
  // The links stand in place order, scattered through memory: each is fetched 16 places ahead,
  // its nodes 8 ahead and the links at its end node (read by BeginsALink) 4 ahead.
  DL_Iter<BoolLink*> walk(links);
  walk.tohead();
  DL_Node<BoolLink*>* const root = walk.node()->prev;
  DL_Node<BoolLink*>* ahead[3] = {walk.node(), walk.node(), walk.node()};
  const int distance[3] = {16, 8, 4};
  for (int k = 0; k < 3; k++)
    for (int i = 0; i < distance[k] && ahead[k] != root; i++) ahead[k] = ahead[k]->next;
  for (; !walk.hitroot(); walk++) {
    if (ahead[0] != root) {
      __builtin_prefetch(ahead[0]->item);
      ahead[0] = ahead[0]->next;
    }
    if (ahead[1] != root) {
      __builtin_prefetch(ahead[1]->item->GetBeginNode());
      __builtin_prefetch(ahead[1]->item->GetEndNode());
      ahead[1] = ahead[1]->next;
    }
    if (ahead[2] != root) {
      for (BoolLink* at : *ahead[2]->item->GetEndNode()->GetLinkList()) __builtin_prefetch(at);
      ahead[2] = ahead[2]->next;
    }
    BoolLink* link = walk.item();
    Node* begin = link->GetBeginNode();
    if (begin != last) {
      const int64_t x = begin->GetX(), y = begin->GetY();
      const bool after = m_nodes.empty() || x > m_nodes.back().x ||
                         (x == m_nodes.back().x && y < m_nodes.back().y);
      if (!after) return false;
      m_nodes.push_back({x, y, begin});
      last = begin;
    }
    if (!BeginsALink(link->GetEndNode())) return false;
  }
  // Each X's nodes stand from the top down: turned over, every X runs upward.
  for (auto run = m_nodes.begin(); run != m_nodes.end();) {
    auto next = run + 1;
    while (next != m_nodes.end() && next->x == run->x) ++next;
    std::reverse(run, next);
    run = next;
  }
  return true;
}

// The lowest node at x strictly between the two Y, or null.
Node* IScanBeam::LowestNodeBetween(int64_t x, int64_t yLow, int64_t yHigh) const {
  Node* lowest = nullptr;
  auto first = std::lower_bound(m_nodes.begin(), m_nodes.end(), std::pair{x, yLow},
                                [](const NodeAt& n, std::pair<int64_t, int64_t> key) {
                                  return n.x != key.first ? n.x < key.first : n.y <= key.second;
                                });
  if (first != m_nodes.end() && first->x == x && first->y < yHigh) lowest = first->node;
  auto [from, to] = m_madeNodes.equal_range(x);
  for (auto it = from; it != to; ++it)
    if (Node* made = it->second; made->GetY() > yLow && made->GetY() < yHigh &&
        (lowest == nullptr || made->GetY() < lowest->GetY()))
      lowest = made;
  return lowest;
}

void IScanBeam::MakeHoleLinks(BoolLink* link, DL_Iter<BoolLink*>* linkiter, BoolLine* line) {
  DL_List<Node*>* tops = line->GetCrossList();
  int32_t tag = link->GetTag();
  while (!tops->empty()) {
    Node* top = tops->headitem();
    tops->removehead();
    BoolLine fresh(link, m_engine);
    int64_t y = fresh.Calculate_Y_from_X(top->GetX());
    // A node straight above the top node and below the link (the end of a link at this X, or of
    // a vertical one, neither in the beam) would stand on the hole link: the hole is linked to
    // that node instead.
    if (Node* above = LowestNodeBetween(top->GetX(), top->GetY(), y)) {
      auto* down = new BoolLink(0, tag, above, top);
      auto* up = new BoolLink(0, tag, top, above);
      linkiter->insbegin(down);
      linkiter->insbegin(up);
      down->SetHoleLink(true);
      up->SetHoleLink(true);
      BoolLink::MakeTwins(down, up);
      for (BoolLink* made : {down, up}) {
        made->SetHole(link->GetHole());
        made->TakeOverOperationFlags(link);
      }
      continue;
    }
    Node* begin = link->GetBeginNode();
    Node* end = link->GetEndNode();
    Node* left = begin->GetX() < end->GetX() ? begin : end;
    auto* p = new Node(top->GetX(), y);
    m_madeNodes.emplace(p->GetX(), p);
    auto* a = new BoolLink(0, tag, left, p);
    auto* b = new BoolLink(0, tag, p, top);
    auto* c = new BoolLink(0, tag, top, p);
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
