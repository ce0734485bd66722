// The automatic execution screen: its widgets, construction, destruction and drawing.
#include "ui/auto/IsoRunScreen.h"

#include <cstring>
#include <vector>

#include "ui/auto/AutoMachine.h"
#include "core/params/GeneralParams.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/ScreenThread.h"

std::atomic<int32_t> IsoRunScreen::s_InstanceCount{0};
HANDLE IsoRunScreen::s_RefreshThread = 0;
uint32_t IsoRunScreen::s_WaitClearTime = 0;

namespace {

constexpr UCHAR kScreenBackground = 168;
constexpr UCHAR kPanel = 236;
constexpr UCHAR kPanelText = 51;
constexpr UCHAR kCoordinateBackground = 87;
constexpr UCHAR kBarMargin = 217;
constexpr UCHAR kBarGreen = 82;

enum Just : uint16_t { L = gui::TJ_LEFT, R = gui::TJ_RIGHT, C = gui::TJ_CENTER };

}  // namespace

// One text field of the layout: rectangle relative to the screen, id, justification, font and
// its final colours.
struct IsoRunScreen::FieldRow {
  PegPrompt* IsoRunScreen::*member;
  uint16_t id;
  int left, top, right, bottom;
  uint16_t just;
  PegFont* font;
  UCHAR background, text;
};

// Rows 1 to 45 less the two load bars (rows 38 and 42, created in their place below).
const IsoRunScreen::FieldRow IsoRunScreen::kFields[] = {
    {&IsoRunScreen::m_QLine, 65, 750, 390, 794, 409, C, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_LLine, 63, 575, 410, 714, 429, C, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_RLine, 64, 575, 390, 714, 409, C, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_LengthCorrField, 61, 745, 330, 794, 359, L, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_LengthCorrLabel, 62, 715, 330, 744, 359, C, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_TimeToEndLine, 59, 575, 470, 794, 489, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_TotalTimeLine, 60, 575, 450, 794, 469, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_ModalCell3, 58, 512, 95, 556, 114, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_ModalCell2, 56, 460, 95, 504, 114, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_ModalCell1, 57, 408, 95, 452, 114, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_PathFeedField, 55, 627, 40, 794, 74, R, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_MLine2, 53, 408, 215, 567, 234, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_MLine1, 54, 408, 195, 567, 214, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_UserValue2Field, 51, 575, 240, 794, 259, R, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_UserValue1Field, 52, 575, 125, 794, 144, R, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_SpindleLoadField, 49, 597, 190, 720, 224, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_FeedLoadField, 50, 597, 75, 720, 109, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_UsedTimeLine, 48, 575, 430, 794, 449, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_ModalLine4, 47, 408, 115, 567, 134, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_LineNumberField, 46, 408, 5, 567, 24, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_Hold2Field, 44, 575, 332, 673, 351, C, &Font23, PegColorRed, PegColorBlack},
    {&IsoRunScreen::m_Hold1Field, 45, 575, 309, 673, 328, C, &Font23, PegColorRed, PegColorBlack},
    {&IsoRunScreen::m_RadiusCorrField, 41, 745, 300, 794, 329, L, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_RadiusCorrLabel, 42, 715, 300, 744, 329, C, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_ProgramNameLine, 40, 5, 5, 399, 24, L, &Font13, kPanelText, PegColorBlack},
    {&IsoRunScreen::m_FnField, 2, 408, 70, 567, 89, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_WaitField, 3, 575, 355, 673, 374, C, &Font23, PegColorRed, PegColorBlack},
    {&IsoRunScreen::m_CpField, 4, 408, 30, 567, 49, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_SvField, 5, 408, 50, 567, 69, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_RunStateField, 6, 575, 270, 673, 304, C, &Font33, kPanelText, PegColorBlack},
    {&IsoRunScreen::m_ModalLine3, 7, 408, 175, 567, 194, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_ModalLine2, 8, 408, 155, 567, 174, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_ModalLine1, 9, 408, 135, 567, 154, L, &Font23, kPanel, kPanelText},
    {&IsoRunScreen::m_OriginField, 10, 745, 360, 794, 389, L, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_OriginLabel, 11, 715, 360, 744, 389, C, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_ToolField, 12, 745, 270, 794, 299, L, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_ToolLabel, 13, 715, 270, 744, 299, C, &Font33, kPanel, kPanelText},
    // row 38: lower load bar
    {&IsoRunScreen::m_SpindleOverrideField, 14, 721, 190, 794, 224, R, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_SpindleSpeedField, 15, 627, 155, 794, 189, R, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_SpindleLabel, 16, 597, 155, 626, 189, L, &Font33, kPanel, kPanelText},
    // row 42: upper load bar
    {&IsoRunScreen::m_FeedOverrideField, 17, 721, 75, 794, 109, R, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_FeedField, 18, 627, 5, 794, 39, R, &Font33, kPanel, kPanelText},
    {&IsoRunScreen::m_FeedLabel, 19, 597, 5, 626, 39, L, &Font33, kPanel, kPanelText},
};
const int IsoRunScreen::kFieldCount = static_cast<int>(std::size(kFields));

namespace {

constexpr int kLowerBarBefore = 37;  // index in kFields of the row created after the lower bar
constexpr int kUpperBarBefore = 40;

// The coordinate table: six rows of letter, position and distance to go.
constexpr int kRowTop[6] = {30, 65, 100, 135, 170, 205};
constexpr int kColumn[3][2] = {{5, 54}, {55, 224}, {225, 399}};  // letter, first, second
constexpr uint16_t kColumnJust[3] = {L, R, R};
// Creation order (ids 20 to 37): column, row.
struct Cell {
  int column, row;
};
constexpr Cell kCellOrder[18] = {
    {2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1},  // ids 20..24
    {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1},  // ids 25..29
    {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1},  // ids 30..34
    {2, 0}, {1, 0}, {0, 0},                  // ids 35, 36, 37
};

// The eleven bar pictures (0 %, 10 % ... 100 %): a bar of ten cells between two margins.
struct BarPictureTable {
  std::vector<UCHAR> raw[11];
  std::vector<UCHAR> rle[11];
  PegBitmap bitmaps[11];
  BarPictureTable() {
    constexpr int kW = 220, kH = 15;
    for (int n = 0; n <= 10; ++n) {
      std::vector<UCHAR>& p = raw[n];
      p.assign(size_t(kW) * kH, PegColorBlack);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          UCHAR c = PegColorBlack;
          if (x < 10 || x >= kW - 10) {
            c = kBarMargin;
          } else if (y >= 1 && y <= 13) {
            int inner = x - 11;  // cells start after the frame's left line
            if (inner >= 0 && inner < 10 * 18 + 9 * 2) {
              int cell = inner / 20, offset = inner % 20;
              if (offset < 18) {
                UCHAR filled = cell < 6 ? kBarGreen : cell < 8 ? PegColorYellow : PegColorRed;
                c = cell < n ? filled : kBarMargin;
              }
            }
          }
          p[size_t(y) * kW + x] = c;
        }
      if (n == 0) {
        bitmaps[n] = gui::MakeBitmap(kW, kH, p.data(), BMF_RAW);
      } else {
        rle[n] = gui::RleEncode(p.data(), kW, kH);
        bitmaps[n] = gui::MakeBitmap(kW, kH, rle[n].data(), BMF_RLE);
      }
    }
  }
};

const BarPictureTable& BarPictures() {
  static const BarPictureTable table;
  return table;
}

}  // namespace

IsoRunScreen::DrawLock::DrawLock() { PegThing::Screen()->BeginDraw(nullptr); }
IsoRunScreen::DrawLock::~DrawLock() { PegThing::Screen()->EndDraw(); }

IsoRunScreen::IsoRunScreen(int x, int y, PegThing* parent, PegThing* notify, const char* path,
                           int32_t startLine, int32_t resumeA, int32_t resumeB,
                           uint8_t fromManual, AutoMachine& machine)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE), m_Machine(machine) {
  SetColor(0, PegColorLightGray);
  RemoveStatus(0x0018);
  CreateWidgets();
  for (int i = 0; i < 8; ++i) m_AxisLetters[i] = m_Machine.GetAxisLetter(1, i);
  for (int i = 0; i < 8; ++i) m_CentreLetters[i] = m_Machine.GetCentreLetter(1, i);
  const gen::Number barParams[6] = {gen::SPINDLE_LOAD_SOURCE, gen::USER_LINE1_VALUE,
                                    gen::USER_LINE1_TAG,      gen::AXIS_LOAD_SOURCE,
                                    gen::USER_LINE2_VALUE,    gen::USER_LINE2_TAG};
  for (int i = 0; i < 6; ++i) m_BarParams[i] = gen::Get(barParams[i]);
  m_NotifyWindow = notify;
  m_NotifyAlive = std::make_unique<PegPresentationManager::Watch>(notify);
  InitDisplays();
  m_Parent = parent;
  m_Self = this;
  m_CharWidth = TextWidth(L"A", &Font25);
  m_CharHeight = TextHeight(L"A", &Font25);
  m_ListingColumns = m_CharWidth > 0 ? 545 / m_CharWidth : 0;
  m_ListingRows = m_CharHeight > 0 ? 245 / m_CharHeight : 0;
  m_FromManual = fromManual;
  std::snprintf(m_ProgramPath, sizeof m_ProgramPath, "%s", path ? path : " ");
  m_StartLine = startLine;
  // The line typed in the editor serves this run only.
  m_SubProgramLine = g_MainFrame.GetEditorHandOver();
  g_MainFrame.ResetEditorHandOver();
  m_ResumeA = resumeA;
  m_ResumeB = resumeB;
  m_MachineType = static_cast<int32_t>(g_MainFrame.GetMachineType());
  if (m_MachineType != 1 && m_MachineType != 4) Remove(m_QLine, false);
  m_ResultBoxClosed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_WakeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ++s_InstanceCount;
}

PegPrompt* IsoRunScreen::AddField(int row) {
  const FieldRow& f = kFields[row];
  PegRect r(mReal.wLeft + f.left, mReal.wTop + f.top, mReal.wLeft + f.right, mReal.wTop + f.bottom);
  auto* p = new PegPrompt(r, L"", f.id, uint16_t(gui::FF_NONE | f.just | gui::TT_COPY));
  p->SetColor(0, PegColorLightGray);
  Add(p, false);
  this->*f.member = p;
  return p;
}

// Builds rows 1 to 65 of the layout in their order, then the fonts and colours.
void IsoRunScreen::CreateWidgets() {
  const int x = mReal.wLeft, y = mReal.wTop;
  auto bar = [&](int top) {
    auto* b = new PegBitmapScale(PegRect(x + 575, y + top, x + 794, y + top + 14), 0, 100, 10, 10,
                                 0x0B60);
    Add(b, false);
    return b;
  };
  for (int i = 0; i < kFieldCount; ++i) {
    if (i == kLowerBarBefore) m_LoadBar2 = bar(225);
    if (i == kUpperBarBefore) m_LoadBar1 = bar(110);
    AddField(i);
  }
  PegPrompt* cells[3][6] = {};
  uint16_t id = 20;
  for (const Cell& c : kCellOrder) {
    PegRect r(x + kColumn[c.column][0], y + kRowTop[c.row], x + kColumn[c.column][1],
              y + kRowTop[c.row] + 34);
    auto* p = new PegPrompt(r, L"", id++, uint16_t(gui::FF_NONE | kColumnJust[c.column] | gui::TT_COPY));
    p->SetColor(0, PegColorLightGray);
    Add(p, false);
    cells[c.column][c.row] = p;
  }
  m_Channel = 1;
  m_ScrollInfo = PegScrollInfo{0, 100, 0, 10, 10};
  m_ListingScroll = new PegVScroll(PegRect(x + 550, y + 245, x + 566, y + 489), &m_ScrollInfo, 0);
  Add(m_ListingScroll, false);
  m_CompileProgress = new PegProgressBar(PegRect(x + 200, y + 293, x + 599, y + 322), 0x1102, 0, 100, 0);
  Add(m_CompileProgress, false);
  Remove(m_CompileProgress, false);
  Remove(m_WaitField, false);
  Remove(m_Hold1Field, false);
  Remove(m_Hold2Field, false);
  m_CompileProgress->RemoveStatus(0x0040 | 0x0400);
  RemoveStatus(0x0400);
  SetColor(0, kScreenBackground);
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldRow& f = kFields[i];
    PegPrompt* p = this->*f.member;
    p->SetFont(f.font);
    p->SetColor(0, f.background);
    p->SetColor(2, f.text);
  }
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 6; ++row) {
      PegPrompt* p = cells[col][row];
      p->SetFont(&Font33);
      p->SetColor(0, kCoordinateBackground);
      p->SetColor(2, PegColorBlack);
      m_CoordinateFields[col * 6 + row] = p;
    }
  const BarPictureTable& pictures = BarPictures();
  for (int i = 0; i < 11; ++i) m_BarPictures[i] = pictures.bitmaps[i];
  for (PegBitmapScale* b : {m_LoadBar1, m_LoadBar2}) {
    b->RemoveStatus(0x0040);
    b->Invalidate();
    b->SetBitmap(&m_BarPictures[0]);
  }
}

IsoRunScreen::~IsoRunScreen() {
  // A refresh thread still running (the screen destroyed by other means than its own close)
  // ends before the screen goes.
  StopRefresh();
  // A simulation screen that outlives this one must not call back into it.
  if (m_SimulationOpen == 1 && m_SimulationScreen)
    if (auto* link = dynamic_cast<SimulationLink*>(m_SimulationScreen)) link->ForgetOpener();
  if (m_FromManual == 1 && m_NotifyWindow && !m_NotifyAlive->Lost())
    MessageQueue()->Push(PegMessage(kMsgRunScreenGone, m_NotifyWindow));
  if (PegThing* holder = m_CompileProgress->Parent()) holder->Remove(m_CompileProgress, false);
  delete m_CompileProgress;
  m_CompileProgress = nullptr;
  for (PegPrompt* p : {m_WaitField, m_Hold1Field, m_Hold2Field, m_QLine})
    if (!p->Parent()) delete p;
  if (screens::LiveCount("program.simulation") == 0) g_MainFrame.StartDeleteDrawMemory();
  ClearSimulationMode2Drawn();
  --s_InstanceCount;
  if (m_FromManual == 0) {
    PegThing* current = g_MainFrame.GetCurrentScreen();
    if (current && current != this)
      MessageQueue()->Push(PegMessage(gui::MSG_KEY, current, int16_t(659), 0));
  }
  if (m_OpenerFlag) *m_OpenerFlag = 0;
  for (char* line : m_ProgramLines) std::free(line);
  m_ProgramLines.clear();
  if (m_ResultBoxClosed) CloseHandle(m_ResultBoxClosed);
  if (m_WakeEvent) CloseHandle(m_WakeEvent);
}

void IsoRunScreen::StopRefresh() {
  m_Closing = 1;
  m_RefreshRunning = 0;
  if (m_ResultBoxClosed) SetEvent(m_ResultBoxClosed);
  if (m_WakeEvent) SetEvent(m_WakeEvent);
  ReleaseRefreshThread();
}

// Waits for the last refresh thread and forgets it.
void IsoRunScreen::ReleaseRefreshThread() { EndScreenThread(m_Machine, s_RefreshThread); }

// The listing is drawn by the refresh thread: a draw of the screen (a repaint of the panels
// asks for one) paints over it, draws the rows it last listed again at once (the run's last turn
// may be over, its result box coming, and the channel's program freed) and has the next turn
// list it again, or it stayed black while the line did not change (STOP, HOLD). After a failed
// compile no thread runs: the draw lists the fault.
void IsoRunScreen::Draw() {
  BeginDraw();
  PegWindow::Draw();
  DrawListedRows();
  m_RedrawAll = 1;
  if (!m_CompileFault.empty() && m_RefreshRunning == 0) ShowFaultListing();
  EndDraw();
}

void IsoRunScreen::QueueToSelf(uint16_t type) { MessageQueue()->Push(PegMessage(type, this)); }

void IsoRunScreen::SetFieldText(PegPrompt* field, const std::wstring& text) {
  SetFieldText(field, text.c_str());
}

// Sets the text and redraws the field (nothing is drawn while it is not on the screen).
void IsoRunScreen::SetFieldText(PegPrompt* field, const wchar_t* text) {
  field->DataSet(text);
  if (field->IsVisible()) field->Draw();
}

// Adds or removes an indicator field.
void IsoRunScreen::ShowField(PegPrompt* field, bool shown) {
  if (shown && field->Parent() != this) Add(field);
  if (!shown && field->Parent() == this) Remove(field);
}
