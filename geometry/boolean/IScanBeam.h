// The links that a vertical scan line cuts, from top to bottom, while the scan driver of a graph
// sweeps it from left to right over the nodes. One beam, run with one of five kinds, snaps nodes
// onto links, finds crossing links, sets the side flags of every link, connects holes to the
// outline above them and sets the winding direction of links.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"
#include "geometry/boolean/ScanRecord.h"

class Bool_Engine;
class BoolLink;
class Node;

class IScanBeam : public DL_List<ScanRecord*> {
 public:
  explicit IScanBeam(Bool_Engine* engine);
  ~IScanBeam();

  void SetType(const Node* low, const Node* next);
  BEAM_TYPE GetType() const { return m_type; }
  // The two steps at every scan position; true when the step found something.
  bool InsertNew(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool& holes);
  bool RemoveOld(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool& holes);

  // Record orders: both put the higher record first.
  static int AheadOrder(ScanRecord* a, ScanRecord* b);
  static int BehindOrder(ScanRecord* a, ScanRecord* b);

 private:
  void CalcYsp();
  void SortBeam(bool behind);
  bool IsSorted();
  int NodeToLinkCrossings();
  int LinkToLinkCrossings();
  int FlatLinkCrossings(BoolLine* vertical);
  bool LinkHoles(bool atInsert, DL_Iter<BoolLink*>* linkiter);
  void SetWindingDirections(int32_t graphnumber);

  bool Touches(const ScanRecord* record) const;
  ScanRecord* NewRecord(BoolLink* link);
  ScanRecord* MakeRecord(BoolLink* link);
  void Dispose(ScanRecord* record);
  // Puts a new record before the position and stands on it.
  void InsertAtPosition(ScanRecord* record);
  void DeleteAtPosition(ScanRecord* record);
  std::vector<ScanRecord*> TouchingInBeamOrder();
  bool RemoveTouchingTogether();
  bool InsertVertical(SCANTYPE kind, BoolLink* link, DL_Iter<BoolLink*>* linkiter);
  bool InsertRecord(SCANTYPE kind, BoolLink* link, DL_Iter<BoolLink*>* linkiter, bool& holes);
  void PositionBelowLow(bool recalculate);
  void RemoveTouchingFlat();
  void RemoveTouchingNormal(bool holdLastLine);
  bool LinkHolesAtLow(DL_Iter<BoolLink*>* linkiter);
  bool RemoveOldCrossings(SCANTYPE kind, DL_Iter<BoolLink*>* linkiter, bool linksEndHere);
  void MakeHoleLinks(BoolLink* link, DL_Iter<BoolLink*>* linkiter, BoolLine* line);

  Bool_Engine* m_engine;
  ScanLine m_scanLine;
  ScanLine m_lastLine;
  Node* m_low = nullptr;
  DL_Iter<ScanRecord*> m_position;
  BEAM_TYPE m_type = NORMAL_BEAM;
  std::vector<void*> m_spareRecords;
};
