// The element input panel inside the editor, driven by keys: its sub-forms and labels, values
// shown doubled and stored halved on a diameter axis, refused and accepted entries, Esc on a new
// element, pasting P1/P2, and Tab through its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params/GeneralParams.h"
#include "tests/cad/CadEditorFixture.h"
#include "tests/cad/CadPanelProbe.h"
#include "tests/ui/ScreenFixture.h"

using namespace cad;

namespace {

class CadElementPanelTest : public CadEditorFixture {
 protected:
  CadElementPanel* Panel() { return Editor()->ElementPanel(); }
  void Type(int32_t row, const wchar_t* text) { CadPanelProbe::Field(Panel(), row)->DataSet(text); }
  std::wstring Shown(int32_t row) { return Text(CadPanelProbe::Field(Panel(), row)); }
  std::vector<std::wstring> Labels() {
    std::vector<std::wstring> v;
    for (int32_t r = 0; r < Panel()->RowCount(); ++r) v.push_back(Panel()->LabelShown(r));
    return v;
  }
  // The machine axis of ISO 1's first plane axis made a diameter axis.
  void DiameterFirstAxis() {
    IsoChannel& iso1 = g_CNC.Iso().Channel(1);
    SetAxis(iso1.GetMachineAxis(iso1.GetPlaneAxis1()), 56, 1);
  }
};

}  // namespace

TEST_F(CadElementPanelTest, SubFormsCarryThePlaneLettersAndTheirValues) {
  struct Case {
    int key;
    int32_t title;
    std::vector<std::wstring> labels;
  };
  const struct Plane {
    const char* name;
    int32_t first, second;  // ISO 1's plane axes
    std::vector<Case> cases;
  } planes[] = {
      {"X-Y", 0, 1,
       {{650, 85, {L"Xi", L"Yi", L"Xf", L"Yf", L"A", L"L"}},
        {651, 87, {L"Xi", L"Yi", L"Xf", L"Yf", L"Xm", L"Ym", L"Xc", L"Yc", L"R", L"G2/3", L"A"}},
        {652, 89, {L"R"}},
        {653, 92, {L"Xl", L"Yl", L"A"}},
        {654, 98, {L"Xf", L"Yf"}}}},
      {"Z-X", 2, 0,
       {{650, 85, {L"Zi", L"Xi", L"Zf", L"Xf", L"A", L"L"}},
        {651, 87, {L"Zi", L"Xi", L"Zf", L"Xf", L"Zm", L"Xm", L"Zc", L"Xc", L"R", L"G2/3", L"A"}},
        {652, 89, {L"R"}},
        {653, 92, {L"Zl", L"Xl", L"A"}},
        {654, 98, {L"Zf", L"Xf"}}}},
  };
  for (const Plane& plane : planes) {
    SCOPED_TRACE(plane.name);
    SetGen(gen::PLANE_AXIS1_ISO1, plane.first);
    SetGen(gen::PLANE_AXIS2_ISO1, plane.second);
    Open(1);
    ASSERT_NE(OpenOnProfile(), nullptr);
    for (const Case& c : plane.cases) {
      Keys({c.key});
      ASSERT_TRUE(Editor()->IsElementPanelOpen()) << c.key;
      EXPECT_EQ(Labels(), c.labels) << c.key;
      const auto* title = dynamic_cast<PegPrompt*>(Panel()->Find(34));
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(Text(title), LS(c.title));
      // The first row has the focus, in dark cyan.
      EXPECT_EQ(CadPanelProbe::GetFocusedField(Panel()), CadPanelProbe::Field(Panel(), 0));
      EXPECT_EQ(CadPanelProbe::Field(Panel(), 0)->GetColor(0), PegColorDarkCyan);
      PressWatched({27});  // new and empty: deleted after the warning
      ASSERT_EQ(seen.size(), 1u) << c.key;
      EXPECT_EQ(seen[0].text, LS(343) + L" " + LS(651));
      EXPECT_FALSE(Editor()->IsElementPanelOpen());
      EXPECT_TRUE(profile->Elements().empty());
    }
    Close();
  }
}

TEST_F(CadElementPanelTest, DiameterAxisShowsDoubledAndStoresHalved) {
  Open(1);
  DiameterFirstAxis();
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  Keys({650});
  CadElement* line = profile->Elements()[0].get();
  Quiet([&] {
    line->SetXI(10, 1);
    line->SetYI(4, 1);
    line->SetA(90);
  });
  Post(CadEditorWindow::kMsgElementPanelDone);
  Keys({13});
  EXPECT_EQ(Shown(0), L"20.000000");
  EXPECT_EQ(Shown(1), L"4.000000");
  EXPECT_EQ(Shown(4), L"90.000000");  // angles are never scaled
  Type(0, L"30");
  Type(1, L"");   // cleared: the flag drops, the number stays
  Type(2, L"8");
  Type(3, L" 0 ");  // stored as 0 with its flag
  PressWatched({658});
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(w->IsElementPanelOpen());
  EXPECT_EQ(line->GetXI(), 15.0);
  EXPECT_EQ(line->GetXF(), 4.0);
  EXPECT_EQ(line->GetIsSetYI(), 0);
  EXPECT_EQ(line->GetYI(), 4.0);
  EXPECT_EQ(line->GetIsSetYF(), 1);
  EXPECT_EQ(line->GetYF(), 0.0);
  EXPECT_EQ(line->GetIsSetLX(), 0);
  EXPECT_EQ(line->GetA(), 90.0);
  // The confirmed entry started a pass that solved it.
  w->WaitDrawing();
  ASSERT_EQ(profile->Solved().size(), 1u);
  EXPECT_EQ(profile->Solved()[0].GetXF(), 4.0);
}

TEST_F(CadElementPanelTest, RefusedEntryStaysAndEscKeepsAnElementWithValues) {
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  Keys({650});
  Type(0, L"5");  // a start point alone defines no line
  PressWatched({658});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, LS(358) + L" " + LS(651));
  EXPECT_TRUE(w->IsElementPanelOpen());
  EXPECT_EQ(Shown(0), L"5");
  CadElement* line = profile->Elements()[0].get();
  EXPECT_EQ(line->GetIsSetXI(), 0);
  EXPECT_EQ(KeyShown(0), LS(651));  // paste keys again: no P1
  // Values given, then Esc: no warning, the typed text is not stored.
  Quiet([&] { line->SetXF(3, 1); });
  Type(2, L"77");
  Pm()->MoveFocusTree(CadPanelProbe::Field(Panel(), 2));
  PressWatched({27});
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(w->IsElementPanelOpen());
  ASSERT_EQ(profile->Elements().size(), 1u);
  EXPECT_EQ(line->GetXF(), 3.0);
}

// Regression: letters in a value field were stored as 0 with its flag, "7mm" as 7. A field
// that holds no number in its range is refused now, named by its label; the element keeps its
// values and the panel stays open on the field.
TEST_F(CadElementPanelTest, AFieldThatHoldsNoNumberIsRefusedByItsLabel) {
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  Keys({650});
  CadElement* line = profile->Elements()[0].get();
  struct Case {
    int32_t row;
    const wchar_t* typed;
    std::wstring range;
  } cases[] = {{3, L"abc", L": a number from -99999999 to 99999999"},
               {2, L"7mm", L": a number from -99999999 to 99999999"},
               {4, L"1e6", L": a number from -36000 to 36000"},
               {0, L"nan", L": a number from -99999999 to 99999999"}};
  for (const Case& c : cases) {
    for (int32_t r = 0; r < 6; ++r) Type(r, L"");
    Type(0, L"1");
    Type(1, L"2");
    Type(c.row, c.typed);
    PressWatched({658});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Value not valid! " + Panel()->LabelShown(c.row) + c.range);
    EXPECT_TRUE(w->IsElementPanelOpen());
    EXPECT_EQ(Pm()->GetInputFocus(), CadPanelProbe::Field(Panel(), c.row));
    EXPECT_EQ(line->GetIsSetXI() + line->GetIsSetYI() + line->GetIsSetXF() + line->GetIsSetYF(), 0);
  }
}

TEST_F(CadElementPanelTest, PasteWritesTheShownPointIntoTheLastFocusedFieldAndTabWraps) {
  Open(1);
  DiameterFirstAxis();
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  Keys({650});
  Keys({650, 651, 652, 653});  // no point shown: nothing pasted
  for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(Shown(r), L"") << r;
  Post(CadEditorWindow::kMsgElementPanelDone);
  Quiet([&] { w->Points().p1 = {2.5, -1, L"P1", true, true}; });
  Keys({13});
  EXPECT_EQ(KeyShown(0), LS(654));
  EXPECT_EQ(KeyShown(1), LS(655));
  EXPECT_EQ(KeyShown(2), LS(651));  // P2 not shown
  Keys({650});
  EXPECT_EQ(Shown(0), L"5.000000");  // doubled on the diameter axis
  Keys({9, 651});  // Tab to Yi, then P1's y
  EXPECT_EQ(Shown(1), L"-1.000000");
  Keys({652});
  EXPECT_EQ(Shown(1), L"-1.000000");
  // Tab from the last row wraps to the first; Shift+Tab goes back.
  Keys({9, 9, 9, 9});
  EXPECT_EQ(CadPanelProbe::GetFocusedField(Panel()), CadPanelProbe::Field(Panel(), 5));
  Keys({9});
  EXPECT_EQ(CadPanelProbe::GetFocusedField(Panel()), CadPanelProbe::Field(Panel(), 0));
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 9, 16));
  Run();
  EXPECT_EQ(CadPanelProbe::GetFocusedField(Panel()), CadPanelProbe::Field(Panel(), 5));
  Keys({13});  // Enter moves on as Tab does
  EXPECT_EQ(CadPanelProbe::GetFocusedField(Panel()), CadPanelProbe::Field(Panel(), 0));
}
