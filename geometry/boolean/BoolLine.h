// A link seen as an infinite line A·x + B·y + C = 0 with (A, B) of length 1: side tests with a
// margin, intersections, the crossings a sweep collects on the link, and the offset shapes that
// the correction draws along a chain.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/boolean/DL_List.h"

class Bool_Engine;
class BoolGraph;
class BoolLink;
class LPoint;
class Node;

class BoolLine {
 public:
  explicit BoolLine(Bool_Engine* engine);
  BoolLine(BoolLink* link, Bool_Engine* engine);
  ~BoolLine();
  BoolLine(const BoolLine&) = delete;
  // Copies the equation, the link and the valid flag; the target starts without crossings.
  BoolLine& operator=(const BoolLine& other);

  void Set(BoolLink* link);
  BoolLink* GetLink() const { return m_link; }
  Node* GetBeginNode() const;
  Node* GetEndNode() const;

  void CalculateLineParameters();
  double GetA() const { return m_AA; }
  double GetB() const { return m_BB; }
  double GetC() const { return m_CC; }
  PointStatus PointOnLine(const Node* node, double& distance, double margin);
  PointStatus PointInLine(const Node* node, double& distance, double margin);
  int64_t Calculate_Y(int64_t x);
  int64_t Calculate_Y_from_X(int64_t x);
  // Moves the point by the distance along the link's left normal.
  void Virtual_Point(LPoint* point, double distance);
  bool Intersection(LPoint* point, BoolLine* other);
  void Intersect_simple(BoolLine* other);

  void AddCrossing(Node* node);
  Node* AddCrossing(int64_t x, int64_t y);
  void AddLineCrossing(int64_t x, int64_t y, BoolLine* other);
  DL_List<Node*>* GetCrossList() { return m_crosslist; }
  bool CrossListEmpty() const;
  void SortLineCrossings();
  bool ProcessCrossings(DL_Iter<BoolLink*>* linkiter);

  // ---- Offset shapes along a chain (this line is the incoming link, next the outgoing) ----
  void BuildShapeBegin(BoolLine* next, Node*& left, Node*& right, double factor, BoolGraph* shape);
  bool ExtendShape(BoolLine* next, Node*& left, Node*& right, double factor, BoolGraph* shape);
  void BuildShapeEnd(BoolLine* next, Node*& left, Node*& right, double factor, BoolGraph* shape);
  Node* OffsetSharpCorner(BoolLine* next, Node* last, double factor, BoolGraph* shape);
  Node* OffsetRoundCorner(BoolLine* next, Node* last, double factor, BoolGraph* shape);
  bool CanExtendShape(BoolLine* next, double factor, Node* lastLeft, Node* lastRight,
                      LinkStatus& side);

 private:
  Node* NewOffsetNode(const Node* at, BoolLine* along, double distance);
  BoolLink* NewOffsetLink(BoolLine* along, double distance);
  BoolLink* MeetNextOffset(BoolLine* linkLine, BoolLine* next, double distance, LPoint* at);

  Bool_Engine* m_engine;
  double m_AA = 0.0;
  double m_BB = 0.0;
  double m_CC = 0.0;
  BoolLink* m_link = nullptr;
  bool m_valid_parameters = false;
  DL_List<Node*>* m_crosslist = nullptr;
};
