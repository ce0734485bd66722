// The graphic options dialog: its controls chosen from the options, the options and the tool
// colour table stored on confirmation (and the table's file written), nothing on Esc, the
// colour samples at their fixed places, and the tool numbers read from the fields.
#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/program/GraphicsFixture.h"
#include "ui/program/GraphicOptionsScreen.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

class GraphicOptionsProbe {
 public:
  static RadioButtonItem* Radio(GraphicOptionsScreen* d, int id) {
    for (RadioButtonItem* r : {d->m_OriginNo, d->m_OriginYes, d->m_NoMacro, d->m_AllMovements,
                               d->m_FinishedDrawing, d->m_Programmed, d->m_Worked, d->m_OnlyRapid,
                               d->m_OnlyWork, d->m_RapidWork})
      if (r->Id() == id) return r;
    return nullptr;
  }
  static CheckBoxItem* ColorEnabled(GraphicOptionsScreen* d) { return d->m_ColorEnabled; }
  static CheckBoxItem* DrawTool(GraphicOptionsScreen* d) { return d->m_DrawTool; }
  static EditField* Tool(GraphicOptionsScreen* d, int k) { return d->m_Tools[k]; }
};

namespace {


class GraphicOptionsDialog : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    g_MainFrame.SetToolColorTable(MainFrame::ToolColorTable());
    g_MainFrame.LoadToolColorTable();
    options = GraphicOptions();
  }
  // Runs the dialog; `inside` acts on it while it is open and queues the key that ends it.
  SIGNED RunDialog(const std::function<void(GraphicOptionsScreen*)>& inside) {
    auto* d = new GraphicOptionsScreen(35, 78, &options);
    Probe probe([&] { inside(d); });
    probe.Queue();
    Pm()->Add(d);
    return d->Execute();
  }
  static std::wstring Selected(GraphicOptionsScreen* d, std::initializer_list<int> ids) {
    std::wstring out;
    for (int id : ids)
      if (GraphicOptionsProbe::Radio(d, id)->IsSelected()) out += GraphicOptionsProbe::Radio(d, id)->DataGet();
    return out;
  }
  GraphicOptions options;
};

TEST_F(GraphicOptionsDialog, TheDefaultsSelectTheirControls) {
  RunDialog([&](GraphicOptionsScreen* d) {
    EXPECT_EQ(Selected(d, {9, 10, 11}), LS(699));  // "Rapid + work"
    EXPECT_EQ(Selected(d, {7, 12}), LS(695));      // "Worked Profile"
    EXPECT_EQ(Selected(d, {3, 4, 5}), LS(692));    // "All movements"
    EXPECT_EQ(Selected(d, {14, 15}), LS(460));     // "No"
    EXPECT_FALSE(GraphicOptionsProbe::DrawTool(d)->IsSelected());
    EXPECT_FALSE(GraphicOptionsProbe::ColorEnabled(d)->IsSelected());
    QueueKey(gui::KEY_ESC);
  });
  // Both move kinds off: no button of the group, and a confirmation keeps them off.
  options.DrawRapid = options.DrawWork = 0;
  EXPECT_EQ(RunDialog([&](GraphicOptionsScreen* d) {
              EXPECT_EQ(Selected(d, {9, 10, 11}), L"");
              QueueKey(658);
            }),
            1002);
  EXPECT_EQ(options.DrawRapid, 0);
  EXPECT_EQ(options.DrawWork, 0);
}

// Confirm stores the choices, the switch and the nine tools, and writes the table's file, which
// the next start reads back; the colours stay.
TEST_F(GraphicOptionsDialog, ConfirmStoresTheOptionsAndTheToolColours) {
  const wchar_t* texts[9] = {L"12", L"250", L"1", L"0", L"  7", L"200", L"3", L"4", L"0"};
  const int32_t stored[9] = {12, 250, 1, 0, 7, 200, 3, 4, 0};
  const SIGNED answer = RunDialog([&](GraphicOptionsScreen* d) {
    GraphicOptionsProbe::Radio(d, 10)->SetSelected(true);  // "Only work"
    GraphicOptionsProbe::Radio(d, 7)->SetSelected(true);   // "Programmed Profile"
    GraphicOptionsProbe::Radio(d, 5)->SetSelected(true);   // "Finished drawing"
    GraphicOptionsProbe::Radio(d, 15)->SetSelected(true);  // origin offset "Yes"
    GraphicOptionsProbe::DrawTool(d)->SetSelected(true);
    GraphicOptionsProbe::ColorEnabled(d)->SetSelected(true);
    for (int k = 0; k < 9; ++k) GraphicOptionsProbe::Tool(d, k)->DataSet(texts[k]);
    QueueKey(658);
  });
  EXPECT_EQ(answer, 1002);
  EXPECT_EQ(options.DrawRapid, 0);
  EXPECT_EQ(options.DrawWork, 1);
  EXPECT_EQ(options.ProgrammedProfile, 1);
  EXPECT_EQ(options.WorkedProfile, 1);
  EXPECT_EQ(options.MacroFinishedDrawing, 1);
  EXPECT_EQ(options.MacroAllMovements, 0);
  EXPECT_EQ(options.OriginOffset, 1);
  EXPECT_EQ(options.DrawTool, 1);
  const MainFrame::ToolColorTable& t = g_MainFrame.GetToolColors();
  EXPECT_EQ(t.enabled, 1);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(t.tool[k], stored[k]) << k;
  g_MainFrame.SetToolColorTable(MainFrame::ToolColorTable());
  g_MainFrame.LoadToolColorTable();
  EXPECT_EQ(g_MainFrame.GetToolColors().enabled, 1);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(g_MainFrame.GetToolColors().tool[k], stored[k]) << k;
  EXPECT_EQ(g_MainFrame.GetToolColors().color[0], 12);
}

// Regression: a tool field was read by its leading digits ("12abc" as 12, "abc" as 0, a number
// past 32 bits as its limit, an emptied one as 0). A field that holds no tool number (0-250) is
// refused with the message, the dialog stays open on it and nothing is stored.
TEST_F(GraphicOptionsDialog, AToolFieldThatHoldsNoToolNumberIsRefused) {
  const std::string before = Bytes("C:\\PAR\\TABLE_TOOL_COLOR.TXT");
  for (const wchar_t* typed : {L"12abc", L"abc", L"-5", L"251", L"99999999999", L"", L" "}) {
    BoxWatch box;
    box.after = {gui::KEY_ESC};
    const SIGNED answer = RunDialog([&](GraphicOptionsScreen* d) {
      GraphicOptionsProbe::ColorEnabled(d)->SetSelected(true);
      GraphicOptionsProbe::Tool(d, 2)->DataSet(typed);
      QueueKey(658);
      box.Queue();
    });
    EXPECT_EQ(answer, 1003);
    EXPECT_EQ(box.text, L"Value not valid! T: a whole number from 0 to 250");
    EXPECT_EQ(g_MainFrame.GetToolColors().enabled, 0);
    EXPECT_EQ(Bytes("C:\\PAR\\TABLE_TOOL_COLOR.TXT"), before);
  }
}

TEST_F(GraphicOptionsDialog, EscChangesNothing) {
  const std::string before = Bytes("C:\\PAR\\TABLE_TOOL_COLOR.TXT");
  const SIGNED answer = RunDialog([&](GraphicOptionsScreen* d) {
    GraphicOptionsProbe::Radio(d, 9)->SetSelected(true);
    GraphicOptionsProbe::ColorEnabled(d)->SetSelected(true);
    GraphicOptionsProbe::Tool(d, 0)->DataSet(L"8");
    QueueKey(gui::KEY_ESC);
  });
  EXPECT_EQ(answer, 1003);
  EXPECT_EQ(options.DrawWork, 1);
  EXPECT_EQ(g_MainFrame.GetToolColors().enabled, 0);
  EXPECT_EQ(g_MainFrame.GetToolColors().tool[0], 0);
  EXPECT_EQ(Bytes("C:\\PAR\\TABLE_TOOL_COLOR.TXT"), before);
}

// The nine samples: 5-pixel lines right of the fields, in the table's colours, still there
// after the repaint the kit makes once the queue runs dry.
TEST_F(GraphicOptionsDialog, TheColourSamplesLieAtTheirPlaces) {
  RunDialog([&](GraphicOptionsScreen*) {
    Probe after([&] {
      PegThing::Presentation()->Redraw();
      const MainFrame::ToolColorTable& t = g_MainFrame.GetToolColors();
      for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(gui::Screen()->GetPixel(620, 222 + 30 * k), t.color[k]) << k;
        EXPECT_EQ(gui::Screen()->GetPixel(700, 224 + 30 * k), t.color[k]) << k;
      }
      QueueKey(gui::KEY_ESC);
    });
    after.Queue();
    Run();
  });
}

}  // namespace
