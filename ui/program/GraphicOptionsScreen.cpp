/*
 * Builds a modal dialog of choice groups and tool number fields over the caller's GraphicOptions
 * and the main frame's tool colour table. The constructor creates the controls first and then
 * fills them, the choices from the options and the fields from a copy of the table kept in
 * m_Colors. Edits stay in the controls until the confirm key runs Store(), which checks the tool
 * fields, writes both targets and lets Message() post MSG_OK. The Esc message posts MSG_CANCEL
 * without storing. The colour samples are lines drawn straight on the screen, by a message queued
 * when the dialog is shown.
 */
#include "platform/gui/PegPresentationManager.h"
#include "ui/program/GraphicOptionsScreen.h"

#include <climits>
#include <cstdio>
#include <cwctype>
#include <string>

#include "platform/gui/PegFont.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegScreen.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

namespace {
constexpr int32_t kBlank = 651;
constexpr uint16_t kMsgControlEsc = 0x400B;
constexpr uint16_t kFirstToolId = 17;  // bottom field (k = 8); the top one (k = 0) is 25
constexpr uint16_t kLastToolId = 25;

std::wstring LS(int32_t id) { return PegTextThing::LookupString(id); }

// All four values are offsets from the dialog's corner, so r and b are edges, not sizes: with x =
// 35, l = 514 and r = 573 span 549 to 608.
PegRect At(int x, int y, int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); }

// Hands its argument back, so a control can be created, stored in its member and given its font in
// one expression.
template <class Item>
Item* SetChoiceFont(Item* item) {
  item->SetFont(&Font13);
  return item;
}

// The group is only created here; the caller has to Add it to the window.
TabFocusGroup* NewGroup(int x, int y, int32_t title, int l, int t, int r, int b) {
  auto* g = new TabFocusGroup(At(x, y, l, t, r, b), LS(title).c_str(), false, 0x8000);
  g->SetFont(&Font13);
  return g;
}
}  // namespace

// Keeps the pointer, not a copy: the options must outlive the dialog, since Store() writes through
// it.
GraphicOptionsScreen::GraphicOptionsScreen(int x, int y, GraphicOptions* options)
    : PegDecoratedWindow(PegRect(x, y, x + 729, y + 435), 4), m_Options(options) {
  InitClient();
  Add(new PegTitle(LS(1056).c_str()));

  TabFocusGroup* colour = NewGroup(x, y, 968, 500, 45, 719, 406);
  Add(colour);
  m_ColorEnabled = new CheckBoxItem(At(x, y, 517, 67, 707, 86), LS(352).c_str(), this, 27, gui::AF_ENABLED);
  m_ColorEnabled->SetFont(&Font13);
  colour->Add(m_ColorEnabled);
  // Fields are added from the bottom up: k = 8 has id 17 and top 372, k = 0 has id 25 and top 132.
  // m_Tools[k] still matches entry k of the colour table.
  for (int k = 8; k >= 0; --k) {
    auto* f = new EditField(At(x, y, 514, 132 + 30 * k, 573, 156 + 30 * k), L"",
                            static_cast<uint16_t>(25 - k), this);
    f->SetFont(&Font13);
    m_Tools[k] = f;
    colour->Add(f);
  }
  auto* t = new PegPrompt(At(x, y, 514, 97, 573, 126), L"T", 26, 0x82);
  t->SetColor(0, 82);
  t->SetFont(&Font13);
  colour->Add(t);
  colour->SetFocusControl(27);
  colour->SetFirstControl(m_ColorEnabled);
  colour->SetLastControl(m_Tools[8]);

  // The order matters: the two loading calls dereference the controls created above and in
  // AddChoiceGroups().
  AddChoiceGroups(x, y);
  SelectFromOptions();
  LoadToolColors();
}

// The four groups of choices, as laid out on the dialog: each choice a check box (`check`) or a
// radio button (`radio`), added in order; the group's focus, first and last control by id.
void GraphicOptionsScreen::AddChoiceGroups(int x, int y) {
  struct Choice {
    int l, t, r, b;
    int32_t text;
    uint16_t id;
    // Pointers to members tell which field receives the new control. Each row sets one of the two,
    // and that also decides the kind of control.
    RadioButtonItem* GraphicOptionsScreen::*radio;
    CheckBoxItem* GraphicOptionsScreen::*check;
  };
  struct Group {
    int32_t title;
    int l, t, r, b;
    Choice choices[3];
    uint16_t focus, first, last;
  };
  using G = GraphicOptionsScreen;
  static const Group kGroups[] = {
      {143, 275, 258, 484, 407,
       {{295, 298, 516, 322, 460, 14, &G::m_OriginNo, nullptr},
        {295, 338, 517, 362, 461, 15, &G::m_OriginYes, nullptr}},
       14, 14, 15},
      {1058, 275, 45, 484, 224,
       {{295, 165, 464, 184, 693, 3, &G::m_NoMacro, nullptr},
        {295, 85, 464, 104, 692, 4, &G::m_AllMovements, nullptr},
        {295, 125, 464, 144, 691, 5, &G::m_FinishedDrawing, nullptr}},
       4, 4, 3},
      {145, 10, 258, 259, 407,
       {{30, 378, 252, 397, 694, 28, nullptr, &G::m_DrawTool},
        {30, 338, 252, 362, 698, 7, &G::m_Programmed, nullptr},
        {30, 298, 251, 322, 695, 12, &G::m_Worked, nullptr}},
       12, 12, 28},
      {146, 10, 45, 259, 224,
       {{30, 165, 199, 189, 696, 9, &G::m_OnlyRapid, nullptr},
        {30, 125, 199, 149, 697, 10, &G::m_OnlyWork, nullptr},
        {30, 85, 199, 109, 699, 11, &G::m_RapidWork, nullptr}},
       11, 11, 9},
  };
  for (const Group& g : kGroups) {
    TabFocusGroup* group = NewGroup(x, y, g.title, g.l, g.t, g.r, g.b);
    Add(group);
    PegThing* first = nullptr;
    PegThing* last = nullptr;
    for (const Choice& c : g.choices) {
      // The origin group has two choices for three slots; the unfilled slot is zeroed, so id 0
      // marks it as empty.
      if (c.id == 0) continue;
      const PegRect at = At(x, y, c.l, c.t, c.r, c.b);
      PegThing* item;
      if (c.check)
        item = SetChoiceFont(this->*c.check = new CheckBoxItem(at, LS(c.text).c_str(), this, c.id,
                                                                gui::AF_ENABLED));
      else
        item = SetChoiceFont(this->*c.radio = new RadioButtonItem(at, LS(c.text).c_str(), c.id, this));
      group->Add(item);
      // Found by id because the order of adding is not the focus order: the macro group adds 3, 4,
      // 5 but starts at 4 and ends at 3.
      if (c.id == g.first) first = item;
      if (c.id == g.last) last = item;
    }
    group->SetFocusControl(g.focus);
    group->SetFirstControl(first);
    group->SetLastControl(last);
  }
}

// Turns flag pairs into one button per group: DrawWork = 1 with DrawRapid = 0 selects m_OnlyWork.
// When both are 0, no button of that group is selected here.
void GraphicOptionsScreen::SelectFromOptions() {
  const GraphicOptions& o = *m_Options;
  if (o.DrawWork == 1 && o.DrawRapid == 1)
    m_RapidWork->SetSelected(true);
  else if (o.DrawWork == 1)
    m_OnlyWork->SetSelected(true);
  else if (o.DrawRapid == 1)
    m_OnlyRapid->SetSelected(true);
  if (o.WorkedProfile == 1 && o.ProgrammedProfile == 1)
    m_Programmed->SetSelected(true);
  else if (o.ProgrammedProfile == 0 && o.WorkedProfile == 1)
    m_Worked->SetSelected(true);
  m_DrawTool->SetSelected(o.DrawTool == 1);
  // The finished drawing wins if both macro flags are 1.
  if (o.MacroFinishedDrawing == 1)
    m_FinishedDrawing->SetSelected(true);
  else if (o.MacroAllMovements == 1)
    m_AllMovements->SetSelected(true);
  else
    m_NoMacro->SetSelected(true);
  (o.OriginOffset == 1 ? m_OriginYes : m_OriginNo)->SetSelected(true);
}

void GraphicOptionsScreen::LoadToolColors() {
  // A whole copy of the table: only its enabled flag and tool numbers are edited, and the colours
  // go back unchanged with Store().
  m_Colors = g_MainFrame.GetToolColorTable();
  m_ColorEnabled->SetSelected(m_Colors.enabled == 1);
  for (int k = 0; k < MainFrame::kToolColors; ++k) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%ld", static_cast<long>(m_Colors.tool[k]));
    m_Tools[k]->DataSet(text);
    m_Tools[k]->Invalidate();
  }
}

namespace {
// A coloured tool: its number in the table, 0 for none.
constexpr NumberField kColouredTool{.name = L"T", .min = 0, .max = 250, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("GraphicOptionsScreen", {&kColouredTool});
}  // namespace

int32_t GraphicOptionsScreen::ToolNumberOf(const PEGCHAR* text) {
  // Stays the result if StoreNumber leaves v alone; a null text is read as an empty one.
  int32_t v = 0;
  StoreNumber(kColouredTool, std::wstring_view(text ? text : L""), v);
  return v;
}

// False, with the first tool field that holds no tool number refused and given the focus, and
// nothing stored.
bool GraphicOptionsScreen::Store() {
  // A separate pass before the first write, so a refused field further down cannot leave the
  // options half changed.
  for (EditField* f : m_Tools) {
    const PEGCHAR* text = f->DataGet();
    if (CheckNumber(kColouredTool, std::wstring_view(text ? text : L"")).verdict != NumberCheck::Verdict::Refused)
      continue;
    // The dialog may be gone when the refusal returns. The field belongs to it, so the focus is
    // set only if the watch still finds the window.
    PegPresentationManager::Watch self(this);
    ShowRefusal(kColouredTool, nullptr);
    if (self.Get()) Presentation()->SetFocus(f);
    return false;
  }
  GraphicOptions& o = *m_Options;
  // Each selected button writes both flags of its pair, clearing what the former choice had set. A
  // group without a selection leaves its options as they were.
  if (m_OnlyRapid->IsSelected()) o.DrawRapid = 1, o.DrawWork = 0;
  if (m_OnlyWork->IsSelected()) o.DrawRapid = 0, o.DrawWork = 1;
  if (m_RapidWork->IsSelected()) o.DrawRapid = 1, o.DrawWork = 1;
  if (m_Programmed->IsSelected()) o.ProgrammedProfile = 1, o.WorkedProfile = 1;
  if (m_Worked->IsSelected()) o.ProgrammedProfile = 0, o.WorkedProfile = 1;
  if (m_FinishedDrawing->IsSelected()) o.MacroFinishedDrawing = 1, o.MacroAllMovements = 0;
  if (m_AllMovements->IsSelected()) o.MacroFinishedDrawing = 0, o.MacroAllMovements = 1;
  if (m_NoMacro->IsSelected()) o.MacroFinishedDrawing = 0, o.MacroAllMovements = 0;
  if (m_OriginYes->IsSelected()) o.OriginOffset = 1;
  if (m_OriginNo->IsSelected()) o.OriginOffset = 0;
  o.DrawTool = m_DrawTool->IsSelected() ? 1 : 0;
  m_Colors.enabled = m_ColorEnabled->IsSelected() ? 1 : 0;
  for (int k = 0; k < MainFrame::kToolColors; ++k) m_Colors.tool[k] = ToolNumberOf(m_Tools[k]->DataGet());
  // The save takes no table of its own, so the new one is handed to the frame first.
  g_MainFrame.SetToolColorTable(m_Colors);
  g_MainFrame.SaveToolColorTable();
  return true;
}

// Fixed places on the screen: right of each tool field at its middle, with the dialog at (35, 78).
// The kit repaints an invalidated area when the queue runs dry: what the show left to repaint is
// painted first, and nothing is invalidated after, so the lines stay on the screen.
void GraphicOptionsScreen::DrawSamples() {
  Presentation()->Redraw();
  gui::Screen()->BeginDraw(this);
  for (int k = 0; k < MainFrame::kToolColors; ++k) {
    const UCHAR c = static_cast<UCHAR>(m_Colors.color[k]);
    // Field k = 0 spans 132 to 156 in the dialog; its middle, 144, plus the dialog's 78 gives 222.
    // Fields end at 35 + 573 = 608, just left of the line.
    gui::Screen()->Line(this, 619, 222 + 30 * k, 730, 222 + 30 * k, PegColor(c, c), 5);
  }
  gui::Screen()->EndDraw();
}

SIGNED GraphicOptionsScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kBlank, k);
      // Queued rather than drawn here, so the base class handles the show first and its painting
      // does not cover the samples.
      MessageQueue()->Push(PegMessage(kMsgDrawSamples, this));
      return PegDecoratedWindow::Message(mesg);
    case kMsgDrawSamples:
      DrawSamples();
      return 0;
    case gui::MSG_KEY:
      if (mesg.iData == 658) {
        // A refused store posts nothing, which keeps the dialog open for a correction; the key is
        // consumed either way.
        if (Store()) MessageQueue()->Push(PegMessage(gui::MSG_OK, this, 1002, 1002));
        return 0;
      }
      return PegDecoratedWindow::Message(mesg);
    case kMsgControlEsc:
      MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, 1003, 1003));
      return 0;
    default:
      break;
  }
  // Maps a control id back to its field, 17 to index 8 and 25 to index 0, to colour the focused
  // field and turn it white again when it loses the focus.
  for (uint16_t n = kFirstToolId; n <= kLastToolId; ++n) {
    const int k = 25 - n;
    if (mesg.wType == gui::SignalType(n, gui::SIGNAL_FOCUS)) {
      m_Tools[k]->SetColor(0, PegColorDarkCyan);
      m_Tools[k]->Invalidate();
      return 0;
    }
    if (mesg.wType == gui::SignalType(n, gui::SIGNAL_FOCUS_LOST)) {
      m_Tools[k]->SetColor(0, PegColorWhite);
      m_Tools[k]->Invalidate();
      return 0;
    }
  }
  return PegDecoratedWindow::Message(mesg);
}
