// Whole-profile operations: the start element brought to the front of both lists, the reversal
// of every element type and of the order of both lists, and the construction points P1/P2.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/edit/ProfileOperations.h"

using namespace cad;

namespace {

std::vector<int32_t> Ids(const CadProfile& p) {
  std::vector<int32_t> out;
  for (const auto& e : p.Elements()) out.push_back(e->GetId());
  return out;
}
std::vector<int32_t> SolvedIds(const CadProfile& p) {
  std::vector<int32_t> out;
  for (const auto& e : p.Solved()) out.push_back(e.GetId());
  return out;
}

TEST(ProfileOperations, TheStartElementComesFirstInBothLists) {
  CadProfile p(1, "P");
  for (int32_t id = 1; id <= 5; ++id) p.NewElement(id, kLine);
  EXPECT_TRUE(p.Elements()[0]->GetIsStartProfile());
  // The argument is a position, here that of element 3. The list is rotated, not reordered: what
  // stood before the new start follows at the end, so a closed contour keeps its sequence.
  EXPECT_EQ(ToggleStartElement(p, 2), 0u);
  EXPECT_EQ(Ids(p), (std::vector<int32_t>{3, 4, 5, 1, 2}));
  EXPECT_EQ(SolvedIds(p), Ids(p));
  // Adding up the flags counts the start elements. Element 1 had the flag from being entered first
  // and must lose it when 3 takes it.
  int starts = 0;
  for (const auto& e : p.Elements()) starts += e->GetIsStartProfile();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(p.Elements()[0]->GetIsStartProfile());
  // On the start element itself: the flag goes, the order stays.
  EXPECT_EQ(ToggleStartElement(p, 0), 0u);
  EXPECT_FALSE(p.Elements()[0]->GetIsStartProfile());
  EXPECT_EQ(Ids(p), (std::vector<int32_t>{3, 4, 5, 1, 2}));
}

TEST(ProfileOperations, ReversingTwiceRestoresTheProfile) {
  CadProfile p(1, "P");
  CadElement* line90 = p.NewElement(1, kLine);
  // Reversal adds 180 degrees, or takes 180 off when the angle is already beyond a full turn: 90
  // goes to 270 and then 450, 200 to 380 and back to 200. The direction comes back, not
  // necessarily the number, as 450 points the same way as 90.
  line90->SetA(90);
  CadElement* line200 = p.NewElement(2, kLine);
  line200->SetA(200);
  CadElement* connection = p.NewElement(3, kConnection);
  // SetG23 does not mark the direction as entered. Reversal swaps 2 and 3 all the same and leaves
  // the flag unset.
  connection->SetG23(2.0);
  CadElement* chamfer = p.NewElement(4, kChamfer);
  // Run backwards, the first leg becomes the second, so the value moves from LX to LY together
  // with its flag. The side it leaves goes back to kNotEntered.
  chamfer->SetLX(3);
  CadElement* ends = p.NewElement(5, kLine);
  ends->SetXI(1, 1);
  ends->SetYI(2, 1);
  ends->SetXF(3, 1);
  ends->SetYF(4, 1);
  CadElement* length = p.NewElement(6, kLine);
  // A line known by its length alone has no ends to swap, so the sign of the length is turned
  // instead.
  length->SetLX(7);
  CadElement* arc = p.NewElement(7, kArc);
  arc->SetG23(3.0);
  // ReverseProfile returns the position of the selected element: the arc goes from 6 to 0, and
  // back to 6 the second time.
  arc->SetIsSelect(1);

  EXPECT_EQ(ReverseProfile(p), 0u);  // the selected arc is now first
  EXPECT_EQ(Ids(p), (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(SolvedIds(p), Ids(p));
  EXPECT_EQ(line90->GetA(), 270.0);
  EXPECT_EQ(line200->GetA(), 380.0);
  EXPECT_EQ(connection->GetG23(), 3.0);
  EXPECT_FALSE(connection->GetIsSetG23());
  EXPECT_EQ(chamfer->GetLX(), kNotEntered);
  EXPECT_FALSE(chamfer->GetIsSetLX());
  EXPECT_EQ(chamfer->GetLY(), 3.0);
  EXPECT_TRUE(chamfer->GetIsSetLY());
  EXPECT_EQ(ends->GetXI(), 3.0);
  EXPECT_EQ(ends->GetYF(), 2.0);
  EXPECT_EQ(length->GetLX(), -7.0);
  EXPECT_EQ(arc->GetG23(), 2.0);

  EXPECT_EQ(ReverseProfile(p), 6u);
  EXPECT_EQ(Ids(p), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(SolvedIds(p), Ids(p));
  EXPECT_EQ(line90->GetA(), 450.0);
  EXPECT_EQ(line200->GetA(), 200.0);
  EXPECT_EQ(connection->GetG23(), 2.0);
  EXPECT_FALSE(connection->GetIsSetG23());
  EXPECT_EQ(chamfer->GetLX(), 3.0);
  EXPECT_EQ(chamfer->GetLY(), kNotEntered);
  EXPECT_FALSE(chamfer->GetIsSetLY());
  EXPECT_EQ(ends->GetXI(), 1.0);
  EXPECT_EQ(length->GetLX(), 7.0);
  EXPECT_EQ(arc->GetG23(), 3.0);
}

TEST(ProfileOperations, ConstructionLinesGiveP1AndTheBackupsComeBack) {
  CadProfile p(1, "P");
  auto line = [&](int32_t id, double x1, double y1, double x2, double y2) {
    CadElement* e = p.NewElement(id, kLine);
    e->SetXI(x1, 1);
    e->SetYI(y1, 1);
    e->SetXF(x2, 1);
    e->SetYF(y2, 1);
    e->SetIsSkip(1);
  };
  // This line and element 3 are the two diagonals of a square and cross at (5, 5). Element 4 would
  // meet this one at (3, 3), so a wrong choice of pair would show in P1.
  line(1, 0, 0, 10, 10);
  p.NewElement(2, kLine);  // not a construction element
  line(3, 0, 10, 10, 0);
  line(4, 0, 3, 10, 3);  // a third one is ignored
  ProfileSolver solver;
  ConstructionPoints points;
  // P2 starts out found and shown, so the checks below prove that a new intersection clears the
  // old state.
  points.p2 = {7, 7, L"P2", true, true};
  points.p2Backup = points.p2;
  ASSERT_TRUE(IntersectConstructionElements(p, solver, points));
  EXPECT_TRUE(points.p1.found && points.p1.shown);
  EXPECT_NEAR(points.p1.x, 5.0, 1e-9);
  EXPECT_NEAR(points.p1.y, 5.0, 1e-9);
  EXPECT_FALSE(points.p2.found || points.p2.shown);
  AcceptPoints(points);
  EXPECT_TRUE(points.p1.shown);
  EXPECT_FALSE(points.p2.shown);  // one point only: P2 hidden although it was shown before
  EXPECT_FALSE(points.singlePoint);

  // Parallel lines: nothing found, and accepting puts both backups back.
  CadProfile parallel(2, "Q");
  for (int32_t id : {1, 2}) {
    CadElement* e = parallel.NewElement(id, kLine);
    e->SetXI(0, 1);
    e->SetYI(id, 1);
    e->SetXF(10, 1);
    e->SetYF(id, 1);
    e->SetIsSkip(1);
  }
  points.p1Backup = {1, 2, L"P1", true, true};
  points.p2Backup = {3, 4, L"P2", true, true};
  // True says that two construction elements were there to intersect, not that they met; found
  // tells that. With fewer than two, as in the last case here, the result is false.
  ASSERT_TRUE(IntersectConstructionElements(parallel, solver, points));
  EXPECT_FALSE(points.p1.found);
  // The backups come back only when no point was found. Above, P1 was found, so P2 stayed hidden
  // despite its backup.
  AcceptPoints(points);
  EXPECT_EQ(points.p1.x, 1.0);
  EXPECT_TRUE(points.p1.shown);
  EXPECT_EQ(points.p2.y, 4.0);

  CadProfile one(3, "R");
  one.NewElement(1, kLine)->SetIsSkip(1);
  EXPECT_FALSE(IntersectConstructionElements(one, solver, points));
}

TEST(ProfileOperations, ALineAndACircleMeetTwice) {
  CadProfile p(1, "P");
  CadElement* l = p.NewElement(1, kLine);
  l->SetXI(-20, 1);
  l->SetYI(0, 1);
  l->SetXF(20, 1);
  l->SetYF(0, 1);
  l->SetIsSkip(1);
  CadElement* c = p.NewElement(2, kArc);
  c->SetXC(0, 1);
  c->SetYC(0, 1);
  c->SetR(5);
  c->SetIsCircle(1);
  c->SetIsSkip(1);
  ProfileSolver solver;
  ConstructionPoints points;
  ASSERT_TRUE(IntersectConstructionElements(p, solver, points));
  ASSERT_TRUE(points.p1.found);
  ASSERT_TRUE(points.p2.found);
  // The line runs through the centre, so the points are (-5, 0) and (5, 0). Which of them becomes
  // P1 is left open: the checks ask for distance 5 and opposite signs.
  EXPECT_NEAR(std::fabs(points.p1.x), 5.0, 1e-6);
  EXPECT_NEAR(points.p1.x, -points.p2.x, 1e-6);
}

}  // namespace
