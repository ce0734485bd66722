// The drawing's model: defaults, names, the start element, moves and removals by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/model/CadModel.h"

using namespace cad;

// A new profile reports -1 for both father and tool and kNotEntered for R and S. The string passed
// to NewProfile is joined with the id, so "Profile" and 12 are stored as "Profile:12".
TEST(CadModel, NewObjectsHoldTheirDefaults) {
  CadPiece piece;
  EXPECT_EQ(piece.GetCounterId(), 0);
  EXPECT_EQ(piece.GetScale(), 1.0);
  EXPECT_EQ(piece.GetOrigin(), 1);
  EXPECT_TRUE(piece.Profiles().empty() && piece.Macros().empty() && piece.Nodes().empty());

  CadProfile* p = piece.NewProfile("Profile", 12);
  EXPECT_EQ(p->GetName(), "Profile:12");
  EXPECT_EQ(p->GetIdFather(), -1);
  EXPECT_EQ(p->GetTool(), -1);
  EXPECT_EQ(p->GetR(), kNotEntered);
  EXPECT_EQ(p->GetS(), kNotEntered);

  // The island is created through its outer profile and takes that profile's id, 12, as its
  // father. FindProfile on the piece still reaches it by its own id, so the lookup goes down into
  // islands, and an unknown id gives null.
  CadProfile* island = p->NewIsland(13);
  EXPECT_EQ(island->GetIdFather(), 12);
  EXPECT_EQ(island->GetIsTascaIrregolare(), 1);
  EXPECT_EQ(piece.FindProfile(13), island);
  EXPECT_EQ(piece.FindProfile(12), p);
  EXPECT_EQ(piece.FindProfile(14), nullptr);

  // A name that would pass the capacity is cut.
  CadProfile longName(7, std::string(120, 'n').c_str());
  // Both ways of giving a name, constructor and SetName, cut it to exactly the capacity constant.
  // The 120 and 200 characters must stay above those constants for the cut to be exercised.
  EXPECT_EQ(longName.GetName().size(), CadProfile::kNameCapacity);
  piece.SetName(std::string(200, 'p').c_str());
  EXPECT_EQ(piece.GetName().size(), CadPiece::kNameCapacity);
}

// The label takes the name up to its colon and appends the id passed in, so the stored ":99" gives
// way to ":5". Twenty letters are cut to the first 12 and three dots, and an empty name leaves the
// colon and the id.
TEST(CadModel, TreeLabelsCutLongNames) {
  struct Case {
    const char* name;
    int id;
    const char* label;
  } cases[] = {
      {"Profile:3", 3, "Profile:3"},
      {"ABCDEFGHIJKLMNOPQRST", 5, "ABCDEFGHIJKL...:5"},
      {"ABCDEFGHIJKLMNOPQRST:99", 5, "ABCDEFGHIJKL...:5"},
      {"ABCDEFGHIJKLMNOP", 1, "ABCDEFGHIJKLMNOP:1"},  // 16 characters stay whole
      {"", 4, ":4"},
  };
  for (const Case& c : cases) EXPECT_EQ(CadPiece::TreeLabel(c.name, c.id), c.label) << c.name;
}

// For an element entered by hand AddElement sets the flag itself: 1 for the first one, 0 if that
// is a circle. With the second argument true it leaves the element's own flag as it is.
TEST(CadModel, FirstEnteredElementStartsTheContourUnlessACircle) {
  struct Case {
    bool circle;
    bool fromFile;
    uint8_t fileFlag;
    uint8_t expected;
  } cases[] = {
      {false, false, 0, 1},
      {true, false, 0, 0},
      {false, true, 0, 0},  // read from a file: the file's flag holds
      {false, true, 1, 1},
  };
  for (const Case& c : cases) {
    CadProfile p(1, "P");
    auto e = std::make_unique<CadElement>(2, kArc);
    e->SetIsCircle(c.circle);
    e->SetIsStartProfile(c.fileFlag);
    // The profile takes ownership in the next step and e is null from then on. The element itself
    // does not move in memory, so this pointer stays good for the check.
    CadElement* raw = e.get();
    p.AddElement(std::move(e), c.fromFile);
    EXPECT_EQ(raw->GetIsStartProfile(), c.expected) << c.circle << c.fromFile;
    // The second element never takes the flag.
    EXPECT_EQ(p.NewElement(3, kLine)->GetIsStartProfile(), 0);
  }

  // EnsureStartElement passes over circles and changes nothing when all are circles.
  CadProfile circles(1, "C");
  for (int id : {2, 3}) {
    auto e = std::make_unique<CadElement>(id, kArc);
    e->SetIsCircle(1);
    circles.AddElement(std::move(e), true);
  }
  circles.EnsureStartElement();
  for (const auto& e : circles.Elements()) EXPECT_EQ(e->GetIsStartProfile(), 0);
  // The line is added as if read from a file, so its flag is still 0 here. The second call picks
  // it although it stands third, behind two circles.
  circles.AddElement(std::make_unique<CadElement>(4, kLine), true);
  circles.EnsureStartElement();
  EXPECT_EQ(circles.FindElement(4)->GetIsStartProfile(), 1);
}

TEST(CadModel, SolvedListFollowsTheElementList) {
  CadProfile p(1, "P");
  p.NewElement(10, kLine);
  p.NewElement(11, kArc);
  // The first argument is a position and not an id: inserting after index 0 puts 12 between 10 and
  // 11.
  ASSERT_NE(p.InsertElementAfter(0, 12, kChamfer), nullptr);
  // Elements holds pointers and Solved holds the objects themselves, so each caller passes the
  // getter that fits its list.
  auto ids = [](const auto& list, auto get) {
    std::vector<int> out;
    for (const auto& e : list) out.push_back(get(e));
    return out;
  };
  const std::vector<int> order = {10, 12, 11};
  EXPECT_EQ(ids(p.Elements(), [](const auto& e) { return e->GetId(); }), order);
  EXPECT_EQ(ids(p.Solved(), [](const auto& e) { return e.GetId(); }), order);
  EXPECT_EQ(p.Solved()[1].GetType(), kChamfer);
  EXPECT_EQ(p.IndexOfSolved(11), 2);

  // The removal must take the entry out of both lists, or positions found by IndexOfSolved would
  // no longer match the element list. A second removal finds nothing and returns false.
  EXPECT_TRUE(p.RemoveElement(12));
  EXPECT_FALSE(p.RemoveElement(12));
  EXPECT_EQ(ids(p.Solved(), [](const auto& e) { return e.GetId(); }), (std::vector<int>{10, 11}));
}

TEST(CadModel, CopyToCopiesAllButTheLayer) {
  CadElement source(4, kArc);
  source.SetXI(1, 1);
  source.SetYC(2, 0);  // value without its flag
  // SetR marks the value as entered by itself, while SetYC takes the flag as an argument.
  source.SetR(5);
  source.SetSoluzInter(1);
  source.SetIsCircle(1);
  source.SetIsSkip(1);
  source.SetIsG23Fixed(1);
  source.SetLayerName("WALL");
  CadElement target(9, kLine);
  // The source has no LY entered, so the copy must clear this flag: it overwrites the target and
  // does not merge with it.
  target.SetIsSetLY(1);
  target.SetLayerName("KEEP");
  source.CopyTo(&target, 20);
  EXPECT_EQ(target.GetId(), 20);
  EXPECT_EQ(target.GetType(), kArc);
  EXPECT_EQ(target.GetXI(), 1);
  EXPECT_EQ(target.GetYC(), 2);
  EXPECT_EQ(target.GetIsSetYC(), 0);
  EXPECT_EQ(target.GetIsSetR(), 1);
  EXPECT_EQ(target.GetIsSetLY(), 0);
  EXPECT_EQ(target.GetSoluzInter(), 1);
  EXPECT_EQ(target.GetIsCircle() + target.GetIsSkip() + target.GetIsG23Fixed(), 3);
  EXPECT_EQ(target.GetLayerName(), "KEEP");
  target.ToggleSolution();
  EXPECT_EQ(target.GetSoluzInter(), 0);
}

TEST(CadModel, MacroTextSetsTheTypeAndIsCut) {
  CadMacro m(1, "Contour");
  EXPECT_EQ(m.GetTypeMacro(), -1.0);
  m.SetIsoText("(x) G163.1 X10\n");
  EXPECT_DOUBLE_EQ(m.GetTypeMacro(), 163.1);
  // Text without a G code leaves the last type in place; it does not go back to -1.
  m.SetIsoText("no code\n");
  EXPECT_DOUBLE_EQ(m.GetTypeMacro(), 163.1);
  // These 403 characters are cut to 299 and a line end. The code stands at the front, so it
  // survives the cut.
  const std::string longText = "G81" + std::string(400, 'x');
  m.SetIsoText(longText.c_str());
  EXPECT_EQ(m.GetIsoText().size(), 300u);  // 299 characters and a line end
  EXPECT_EQ(m.GetIsoText().back(), '\n');
  EXPECT_EQ(m.GetTypeMacro(), 81.0);
}

TEST(CadModel, MovesRefuseTheEndsAndUnknownIds) {
  CadPiece piece;
  for (int id : {1, 2, 3}) piece.NewNode(id, false);
  EXPECT_FALSE(piece.MoveNodeUp(1));
  EXPECT_FALSE(piece.MoveNodeDown(3));
  EXPECT_FALSE(piece.MoveNodeUp(42));
  EXPECT_TRUE(piece.MoveNodeUp(3));
  std::vector<int> order;
  for (const auto& n : piece.Nodes()) order.push_back(n->GetIdNode());
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));

  // A last sub-macro is not moved down, and the ref profiles are not tried for its id.
  CadMacro* macro = piece.NewMacro("M", 10, false);
  macro->NewUnderMacro(11, "U1");
  macro->NewUnderMacro(12, "U2");
  macro->NewRefProfile(12, 1, 10);  // a ref with the same number as the sub-macro
  macro->NewRefProfile(13, 2, 10);
  // Sub-macro 12 is last and cannot go down. Ref 12 is the first of two and could, so the check
  // that follows would catch a search that went on to the refs.
  EXPECT_FALSE(piece.MoveItemDown(12));
  EXPECT_EQ(macro->RefProfiles()[0]->GetRefId(), 12);
  EXPECT_TRUE(piece.MoveItemUp(12));
  EXPECT_EQ(macro->UnderMacros()[0]->GetId(), 12);
  EXPECT_TRUE(piece.MoveItemUp(13));  // a ref profile by its ref id
  EXPECT_EQ(macro->RefProfiles()[0]->GetRefId(), 13);
}

TEST(CadModel, RemovingAProfileDropsEveryMacroLinkToIt) {
  CadPiece piece;
  piece.NewProfile("Profile", 0);
  piece.NewProfile("Other", 1);
  piece.NewNode(0, false);
  piece.NewNode(1, false);
  // The counter is put past the ids in use, because AddRefProfiles draws its ref ids from it: the
  // three links get 4, 5 and 6 and leave it at 7. The refused call for profile 77 uses up none.
  piece.SetCounterId(2);
  CadMacro* first = piece.NewMacro("M1", 2, false);
  CadMacro* second = piece.NewMacro("M2", 3, false);
  piece.SetCounterId(4);
  ASSERT_TRUE(piece.AddRefProfiles(first, 0, 2));
  ASSERT_TRUE(piece.AddRefProfiles(second, 0, 3));
  ASSERT_TRUE(piece.AddRefProfiles(second, 1, 3));
  EXPECT_FALSE(piece.AddRefProfiles(second, 77, 3));
  EXPECT_EQ(piece.GetCounterId(), 7);

  ASSERT_TRUE(piece.RemoveProfile(0));
  EXPECT_TRUE(first->RefProfiles().empty());
  ASSERT_EQ(second->RefProfiles().size(), 1u);
  EXPECT_EQ(second->RefProfiles()[0]->GetRefIdProfile(), 1);
  // The profile's name comes first, then one "profile:ref" entry for each dropped link. Ref 6
  // points to profile 1 and stays.
  EXPECT_EQ(piece.GetLastRemoved(), (std::vector<std::string>{"Profile:0", "0:4", "0:5"}));
  EXPECT_TRUE(piece.HasNode(0));  // the editor removes the node itself
  EXPECT_FALSE(piece.RemoveProfile(0));

  // With no profile given, every selected profile in node order is linked.
  piece.NewProfile("Third", 7)->SetSelected(1);
  piece.FindProfile(1)->SetSelected(1);
  // With true the node goes to the front, so the node order is 7, 0, 1. Node 0 has no profile any
  // more and gives no link, which leaves 7 before 1, the reverse of the order they were created
  // in.
  piece.NewNode(7, true);
  CadMacro* third = piece.NewMacro("M3", 8, true);
  EXPECT_TRUE(piece.AddRefProfiles(third, -1, 8));
  ASSERT_EQ(third->RefProfiles().size(), 2u);
  EXPECT_EQ(third->RefProfiles()[0]->GetRefIdProfile(), 7);
  EXPECT_EQ(third->RefProfiles()[1]->GetRefIdProfile(), 1);
  EXPECT_EQ(piece.Macros().front().get(), third);
  EXPECT_EQ(piece.CountSelectedProfiles(), 2);
}
