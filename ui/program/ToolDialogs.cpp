#include "ui/program/ToolDialogs.h"

#include <cstdlib>
#include <cwchar>
#include <vector>

#include "core/ToolRecord.h"
#include "platform/gui/PegScreen.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/program/FieldDialog.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

// A coloured tool: its number in the table, 0 for none.
constexpr NumberField kColouredTool{.name = L"T", .min = 0, .max = TOOL_RECORDS, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("ToolColorScreen", {&kColouredTool});

// ---- The tool orientation picture -------------------------------------------------------------
// Drawn once into an 8-bit bitmap: white lines on black, the codes' marks in 9 and 11; the code
// texts are written over it where each holder stands.

constexpr int kW = ToolTypeInfoDialog::kPictureWidth;
constexpr int kH = ToolTypeInfoDialog::kPictureHeight;
constexpr UCHAR kBlack = 0, kWhite = 15, kMarkA = 9, kMarkB = 11;

struct Canvas {
  std::vector<UCHAR> px = std::vector<UCHAR>(size_t(kW) * kH, kBlack);
  void Dot(int x, int y, UCHAR c) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) px[size_t(y) * kW + size_t(x)] = c;
  }
  void Line(int x0, int y0, int x1, int y1, UCHAR c, int dash = 0) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, step = 0;
    for (;;) {
      if (!dash || (step++ / dash) % 2 == 0) Dot(x0, y0, c);
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  void Box(int l, int t, int r, int b, UCHAR c, int dash = 0) {
    Line(l, t, r, t, c, dash);
    Line(r, t, r, b, c, dash);
    Line(r, b, l, b, c, dash);
    Line(l, b, l, t, c, dash);
  }
  // A tool holder at (x, y) whose insert points along (dx, dy) towards the part.
  void Holder(int x, int y, int dx, int dy) {
    Box(x - 8, y - 8, x + 8, y + 8, kWhite);
    Line(x + dx * 8, y + dy * 8, x + dx * 18, y + dy * 18, kMarkA);
    Dot(x + dx * 18, y + dy * 18, kMarkB);
  }
};

struct Label {
  int x, y;
  const PEGCHAR* text;
};

// Left: turning codes around the part's corner; right: grooving and boring codes.
const Label kLabels[] = {
    {40, 20, L"Q1"},   {150, 20, L"Q2"},  {260, 20, L"Q3"},  {20, 140, L"Q8"},  {290, 140, L"Q4"},
    {40, 265, L"Q7"},  {150, 265, L"Q6"}, {260, 265, L"Q5"}, {300, 20, L"Q0"},  {400, 20, L"Q21"},
    {480, 20, L"Q22"}, {560, 20, L"Q23"}, {370, 80, L"Q31"}, {370, 140, L"Q38"}, {370, 200, L"Q37"},
    {625, 80, L"Q33"}, {625, 140, L"Q34"}, {625, 200, L"Q35"}, {400, 265, L"Q27"}, {480, 265, L"Q26"},
    {560, 265, L"Q25"}, {330, 205, L"X+"}, {350, 265, L"Z+"},
};

const PegBitmap* OrientationPicture() {
  static Canvas canvas = [] {
    Canvas c;
    // The part: a dashed square in the middle of the left half.
    c.Box(115, 105, 215, 195, kWhite, 4);
    const int holders[][4] = {{60, 55, 1, 1},   {165, 55, 0, 1},  {270, 55, -1, 1}, {45, 150, 1, 0},
                              {285, 150, -1, 0}, {60, 245, 1, -1}, {165, 245, 0, -1}, {270, 245, -1, 1}};
    for (const auto& h : holders) c.Holder(h[0], h[1], h[2], h[3]);
    // Q0: a round marker; the insert symbol, a rhombus in a box.
    for (int a = 0; a < 8; ++a) c.Line(310 + (a % 2 ? 0 : 6), 45, 310, 45 + (a < 4 ? 6 : -6), kWhite);
    c.Box(5, 5, 35, 35, kWhite);
    c.Line(20, 8, 32, 20, kWhite);
    c.Line(32, 20, 20, 32, kWhite);
    c.Line(20, 32, 8, 20, kWhite);
    c.Line(8, 20, 20, 8, kWhite);
    // Right: the outlines of a groove and a bore with the holders around them.
    c.Box(430, 70, 600, 230, kWhite, 4);
    c.Box(470, 110, 560, 190, kWhite);
    const int grooves[][4] = {{415, 45, 1, 1},  {495, 45, 0, 1},  {575, 45, -1, 1}, {400, 90, 1, 0},
                              {400, 150, 1, 0}, {400, 210, 1, 0}, {620, 90, -1, 0}, {620, 150, -1, 0},
                              {620, 210, -1, 0}, {415, 250, 1, -1}, {495, 250, 0, -1}, {575, 250, -1, -1}};
    for (const auto& h : grooves) c.Holder(h[0], h[1], h[2], h[3]);
    c.Box(335, 5, 365, 35, kWhite);
    c.Box(345, 12, 355, 30, kWhite);
    // The axes: X+ up, Z+ to the right.
    c.Line(325, 290, 325, 215, kWhite);
    c.Line(325, 215, 320, 225, kWhite);
    c.Line(325, 215, 330, 225, kWhite);
    c.Line(325, 290, 395, 290, kWhite);
    c.Line(395, 290, 385, 285, kWhite);
    c.Line(395, 290, 385, 295, kWhite);
    return c;
  }();
  static PegBitmap bitmap = [] {
    PegBitmap b;
    b.uBitsPix = 8;
    b.wWidth = kW;
    b.wHeight = kH;
    b.pStart = canvas.px.data();
    return b;
  }();
  return &bitmap;
}

constexpr uint16_t kDrawSwatches = 0x4024;
constexpr UCHAR kHeaderGreen = 82;

PegRect FieldRect(int i) { return PegRect(274, 205 + 30 * i, 333, 229 + 30 * i); }

}  // namespace

// ---- ToolTypeInfoDialog -------------------------------------------------------------------------

ToolTypeInfoDialog::ToolTypeInfoDialog(int x, int y)
    : PegDecoratedWindow(PegRect(x, y, x + 689, y + 319), FF_RAISED) {
  Add(new PegTitle(PegTextThing::LookupString(1119)), false);
}

SIGNED ToolTypeInfoDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_CURRENT:
      return 0;
    case MSG_KEY:
      if (mesg.iData == KEY_ESC) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      if (mesg.iData == KEY_F9) MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

void ToolTypeInfoDialog::Draw() {
  PegDecoratedWindow::Draw();
  DrawPicture();
}

void ToolTypeInfoDialog::DrawPicture() {
  const PegPoint at = PictureCorner();
  BeginDraw();
  Screen()->Bitmap(this, at, OrientationPicture());
  for (const Label& l : kLabels)
    Screen()->DrawText(this, PegPoint{int16_t(at.x + l.x), int16_t(at.y + l.y)}, l.text,
                       PegColor(kWhite, kBlack, CF_NONE), &Font13);
  EndDraw();
}

// ---- ToolColorScreen ----------------------------------------------------------------------------

ToolColorScreen::ToolColorScreen() : PegDecoratedWindow(PegRect(200, 130, 599, 489), FF_RAISED) {
  Add(new PegTitle(PegTextThing::LookupString(968)), false);
  m_Header = new PegPrompt(PegRect(274, 170, 333, 199), L"T", 2, FF_THIN | TJ_CENTER);
  m_Header->SetColor(0, kHeaderGreen);
  m_Header->SetFont(&Font19);
  // Added from the bottom: Add puts a child first, and the tab order runs from the top.
  for (int i = MainFrame::kToolColors - 1; i >= 0; --i) {
    m_Fields[i] = new EditField(FieldRect(i), nullptr, uint16_t(3 + i), this);
    m_Fields[i]->SetFont(&Font19);
    Add(m_Fields[i], false);
  }
  Add(m_Header, false);
  LoadValues();
}

void ToolColorScreen::LoadValues() {
  m_Table = g_MainFrame.GetToolColorTable();
  for (int i = 0; i < MainFrame::kToolColors; ++i) {
    PEGCHAR text[16];
    std::swprintf(text, 16, L"%ld", long(m_Table.tool[i]));
    m_Fields[i]->DataSet(text);
  }
}

// The switch and the colours go back as they were. A field that holds no tool
// number (an empty one too) is refused (named, given the focus) and nothing is stored.
bool ToolColorScreen::StoreValues() {
  int32_t tools[MainFrame::kToolColors] = {};
  for (int i = 0; i < MainFrame::kToolColors; ++i) {
    const PEGCHAR* text = m_Fields[i]->DataGet();
    if (StoreNumber(kColouredTool, std::wstring_view(text ? text : L""), tools[i]).verdict ==
        NumberCheck::Verdict::Refused) {
      ShowRefusal(kColouredTool, nullptr);
      Presentation()->SetFocus(m_Fields[i]);
      return false;
    }
  }
  for (int i = 0; i < MainFrame::kToolColors; ++i) m_Table.tool[i] = tools[i];
  g_MainFrame.SetToolColorTable(m_Table);
  g_MainFrame.SaveToolColorTable();
  return true;
}

void ToolColorScreen::DrawSwatches() {
  BeginDraw();
  for (int i = 0; i < MainFrame::kToolColors; ++i) {
    const int y = 213 + 30 * i;
    Screen()->Line(this, 374, y, 565, y, PegColor(m_Table.color[i], m_Table.color[i], CF_NONE), 5);
  }
  EndDraw();
}

void ToolColorScreen::Draw() {
  PegDecoratedWindow::Draw();
  DrawSwatches();
}

SIGNED ToolColorScreen::Message(const PegMessage& mesg) {
  if (mesg.wType == kDrawSwatches) {
    DrawSwatches();
    return 0;
  }
  auto show = [this] {
    BlankSoftKeys();
    MessageQueue()->Push(PegMessage(kDrawSwatches, this));
  };
  // F9 stores the numbers and closes; Enter and Tab move between the fields; other keys do
  // nothing here.
  auto key = [this](int k) {
    if (k == KEY_F9 && StoreValues()) MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
    return k != KEY_TAB;
  };
  return FieldDialogMessage(*this, mesg, show, key, [this](int id) {
    return FieldFocus{id >= 3 && id < 3 + MainFrame::kToolColors ? m_Fields[id - 3] : nullptr};
  });
}
