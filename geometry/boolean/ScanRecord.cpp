/*
 * Works out which polygon groups lie on either side of a link in the scan beam. A record caches
 * its link's end nodes and line, so its Y can be found without visiting the link. SetDirection has
 * to run before Calc_Set_Left_Right, and records are handled from the top of the beam down, since
 * the counts of each start from those of the one above.
 */
#include "geometry/boolean/ScanRecord.h"

#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"

ScanRecord::ScanRecord(BoolLink* link, Bool_Engine* engine)
    : m_engine(engine), m_line(link, engine) {
  m_line.CalculateLineParameters();
  NodesChanged();
}

// Copies the line's A, B and C as they stand, without recomputing them, so the line parameters
// must be up to date before this call.
void ScanRecord::NodesChanged() {
  BoolLink* link = GetLink();
  m_begin = link->GetBeginNode();
  m_end = link->GetEndNode();
  m_bx = m_begin->GetX();
  m_by = m_begin->GetY();
  m_ex = m_end->GetX();
  m_ey = m_end->GetY();
  m_a = m_line.GetA();
  m_b = m_line.GetB();
  m_c = m_line.GetC();
}

ScanRecord::~ScanRecord() {
  BoolLink* link = GetLink();
  // Another record may have taken over the link meanwhile; its entry must not be wiped.
  if (m_beamNode != nullptr && link->GetRecord() == this) link->SetRecord(nullptr);
}

void ScanRecord::Enter(const ScanLine* line, DL_Node<ScanRecord*>* node) {
  m_line_of_scan = line;
  // Declares the Y already held to be valid at this scan line, so GetYsp recomputes it only once
  // the serial has moved on.
  m_stamp = line->serial;
  m_beamNode = node;
  GetLink()->SetRecord(this);
}

// Right for a link running to larger X, or straight down.
void ScanRecord::SetDirection() {
  Node* begin = GetLink()->GetBeginNode();
  Node* end = GetLink()->GetEndNode();
  bool right = begin->GetX() < end->GetX() ||
               (begin->GetX() == end->GetX() && end->GetY() < begin->GetY());
  m_dir = right ? DIRECTION_RIGHT : DIRECTION_LEFT;
}

void ScanRecord::CalcYsp(const Node* low) { SetYsp(YAt(low)); }



bool ScanRecord::SameNodes(const ScanRecord* other) const {
  BoolLink* a = GetLink();
  BoolLink* b = other->GetLink();
  return (a->GetBeginNode() == b->GetBeginNode() && a->GetEndNode() == b->GetEndNode()) ||
         (a->GetBeginNode() == b->GetEndNode() && a->GetEndNode() == b->GetBeginNode());
}



// Without the winding rule the count only flips between 0 and 1; with it, it goes up or down by
// one and may turn negative, which the callers' test for > 0 reads as outside.
int32_t ScanRecord::Toggle(int32_t count, bool increasing) const {
  if (!m_engine->GetWindingRule()) return count == 0 ? 1 : 0;
  return increasing ? count + 1 : count - 1;
}

// The counts are those above the link until Toggle makes them those below. Example: nothing above,
// an increasing group A link running right: A goes from 0 to 1, so its left side is outside A and
// its right side inside.
bool ScanRecord::Calc_Set_Left_Right(ScanRecord* above) {
  BoolLink* link = GetLink();
  m_countA = above != nullptr ? above->m_countA : 0;
  m_countB = above != nullptr ? above->m_countB : 0;
  bool inc = link->GetIncreasing();
  bool groupA = link->Group() == GROUP_A;
  // The upper side is the left side of a link running right, the right side of one running left.
  bool upperIsLeft = m_dir == DIRECTION_RIGHT;
  bool upperA = m_countA > 0;
  bool upperB = m_countB > 0;
  if (groupA)
    m_countA = Toggle(m_countA, inc);
  else
    m_countB = Toggle(m_countB, inc);
  bool lowerA = m_countA > 0;
  bool lowerB = m_countB > 0;
  link->SetLeftA(upperIsLeft ? upperA : lowerA);
  link->SetRightA(upperIsLeft ? lowerA : upperA);
  link->SetLeftB(upperIsLeft ? upperB : lowerB);
  link->SetRightB(upperIsLeft ? lowerB : upperB);
  if (above == nullptr || !SameNodes(above)) return false;
  link->SetMark();
  TakeLowerSide(above);
  return true;
}

// This record duplicates the one above: the link above takes over the side below both.
void ScanRecord::TakeLowerSide(ScanRecord* above) {
  BoolLink* link = GetLink();
  BoolLink* top = above->GetLink();
  above->m_countA = m_countA;
  above->m_countB = m_countB;
  // Read by this record's direction but written by that of the one above, as duplicates may run
  // opposite ways.
  bool lowerA = m_dir == DIRECTION_RIGHT ? link->GetRightA() : link->GetLeftA();
  bool lowerB = m_dir == DIRECTION_RIGHT ? link->GetRightB() : link->GetLeftB();
  if (above->m_dir == DIRECTION_RIGHT) {
    top->SetRightA(lowerA);
    top->SetRightB(lowerB);
  } else {
    top->SetLeftA(lowerA);
    top->SetLeftB(lowerB);
  }
}
