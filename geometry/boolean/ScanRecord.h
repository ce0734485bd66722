// One link in a scan beam: its line, its Y at the scan line, its direction and the winding
// counts of groups A and B just below it.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolTypes.h"

class Bool_Engine;
class BoolLink;
class Node;

class ScanRecord {
 public:
  ScanRecord(BoolLink* link, Bool_Engine* engine);
  ScanRecord(const ScanRecord&) = delete;
  ScanRecord& operator=(const ScanRecord&) = delete;

  BoolLink* GetLink() const { return m_line.GetLink(); }
  BoolLine* GetLine() { return &m_line; }
  int64_t GetYsp() const { return m_y; }
  void SetYsp(int64_t y) { m_y = y; }
  DIRECTION Direction() const { return m_dir; }
  void SetDirection();
  void CalcYsp(const Node* low);
  bool SameNodes(const ScanRecord* other) const;
  // Side flags from the counts of the record above; true when this record duplicates it.
  bool Calc_Set_Left_Right(ScanRecord* above);
  // Y of the link's right-hand and left-hand node, for the beam orders.
  int64_t RightHandY() const;
  int64_t LeftHandY() const;

 private:
  int32_t Toggle(int32_t count, bool increasing) const;
  void TakeLowerSide(ScanRecord* above);

  Bool_Engine* m_engine;
  BoolLine m_line;
  int64_t m_y = 0;
  DIRECTION m_dir = DIRECTION_RIGHT;
  int32_t m_countA = 0;
  int32_t m_countB = 0;
};
