// The manual-mode screen's object: construction and destruction sequences, the widget layout and
// the shown-axis table.
#include "ui/manual/ManualScreen.h"

#include <cstring>
#include <cwchar>

#include "core/GENM_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "motion/AxisSettings.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/TextReadout.h"

char g_ManualMacroText[kManualMacroTextSize] = {};
int32_t g_ManualMacroGNumber = 10;
int32_t g_RememberedTool = -1;
int32_t g_RememberedToolType = -1;

std::atomic<int32_t> ManualScreen::s_InstanceCount{0};
HANDLE ManualScreen::s_CycleThread = 0;

namespace {

constexpr uint16_t kLeft = gui::FF_NONE | gui::TJ_LEFT | gui::TT_COPY;      // 0x41
constexpr uint16_t kCentre = gui::FF_NONE | gui::TJ_CENTER | gui::TT_COPY;  // 0x81
constexpr uint16_t kRight = gui::FF_NONE | gui::TJ_RIGHT | gui::TT_COPY;    // 0x21
constexpr UCHAR kRowCellColour = 44;
constexpr UCHAR kPanelColour = 74;

// One axis row: label cell, value readout, radius cell and limit cell, with their ids.
struct RowLayout {
  uint16_t labelId, valueId, radiusId, limitId;
  int16_t top;
};
// Rows 1 to 6 from the top.
constexpr RowLayout kRowLayout[ManualScreen::kRows] = {
    {40, 35, 30, 29, 15}, {39, 34, 28, 27, 90},  {38, 33, 26, 25, 165},
    {37, 32, 23, 24, 240}, {36, 31, 22, 3, 315}, {6, 5, 4, 2, 390},
};

}  // namespace

void ManualScreen::PostTo(PegThing* target, uint16_t type) {
  PegMessage m(type, target);
  PegThing::MessageQueue()->Push(m);
}

void ManualScreen::PostToSelf(uint16_t type) { PostTo(m_Screen, type); }

ManualScreen::ManualScreen(int32_t x, int32_t y, MainWindow* mainWindow, int32_t isoMemo,
                           int32_t otUnlock, int32_t channel, uint8_t* openFlag, PegThing* opener,
                           uint8_t openLoop, ManualMachine& machine,
                           ManualChannel& iso, DialogMachine& dialogs)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
      m_Machine(machine),
      m_Iso(iso),
      m_Dialogs(dialogs),
      m_OpenerAlive(opener) {
  SetColor(0, 63);
  RemoveStatus(0x18);
  CreateWidgets();
  std::memset(static_cast<void*>(m_ToolTableCopy), 0, sizeof m_ToolTableCopy);
  m_BoxDone = CreateEventA(nullptr, FALSE, FALSE, "manual box");
  m_Channel = channel;
  m_IsoMemoMode = isoMemo;
  m_OtUnlockMode = otUnlock;
  m_MainWindow = mainWindow;
  m_OpenFlag = openFlag;
  m_Opener = opener;
  m_OpenedForOpenLoop = openLoop;
  m_Screen = this;
  ResetCorrectorDisplay();
  ReadStartParameters();
  SetFlag(plcbit::kManualMode, 1);
  m_MachineType = static_cast<int32_t>(g_MainFrame.GetMachineType());
  // The gear line shows only on machines whose PLC announces gears.
  if (Flag(plcbit::kGearShown) == 0) Remove(m_GearText, false);
  InitDisplays();
  if (m_MachineType == 1 || m_MachineType == 4)
    UpdateRadiusModeFromTool(g_RememberedTool == -1 || g_RememberedTool != m_Iso.GetActiveTool(m_Channel));
  else
    m_RightPanel->Remove(m_ToolOrientationText, false);
  if (m_OpenedForOpenLoop == 1) m_OtUnlockMode = 1;
  SwitchFeedModeForOverTravel();
  if (m_IsoMemoMode == 1) g_MainFrame.ClearProgramLines();
  m_Control.Configure(m_Channel, m_OtUnlockMode, m_MachineType);
  ++s_InstanceCount;
}

void ManualScreen::ReadStartParameters() {
  m_RecallProgramNumber = GenInt(gen::RECALL_PROGRAM);
  m_TouchProbeEnabled = GenInt(gen::TOUCH_PROBE_TYPE);
  m_MaxJogStep = GenInt(gen::MAX_JOG_STEP);
  m_Control.ComputeJogInhibit();
  const gen::Number bars[6] = {gen::SPINDLE_LOAD_SOURCE, gen::USER_LINE1_VALUE, gen::USER_LINE1_TAG,
                              gen::AXIS_LOAD_SOURCE,    gen::USER_LINE2_VALUE, gen::USER_LINE2_TAG};
  for (int i = 0; i < 6; ++i) m_BarParams[i] = Gen(bars[i]);
  m_PendingMFunction = m_Iso.GetPendingMFunction(m_Channel);
  m_Control.SetMFunctionPending(m_PendingMFunction != 0.0);
}

// In over-travel mode the axes jog in feed per minute: G94 now, G95 again at closing.
void ManualScreen::SwitchFeedModeForOverTravel() {
  if (m_OtUnlockMode != 1) return;
  if ((m_Iso.GetStatusBits(m_Channel, nullptr) & 2u) == 0) return;
  m_Iso.PostImmediateLine(m_Channel, "G94");
  m_FeedModeSwitched = 1;
  ManualControl::s_ManualFeed = 0.0;
}

ManualScreen::~ManualScreen() {
  // The worker ends before the object it works on goes: one that still runs (destroyed with its
  // parent at the program's end), and one that has left its loop but not yet posted its end to
  // this screen (an emergency ends it at once, and the screen may be closed meanwhile).
  if (s_CycleThread != 0) {
    m_CycleThreadRunning = 0;
    m_ModalChildOpen = 0;
    // A worker waiting for the answer to its box (the screen closed while the box was up, or
    // before the box came) gets none: it is woken, else this wait would never end.
    SetEvent(m_BoxDone);
    JoinCycleThread();
  }
  RestoreOverrideSelectors();
  // An opener closed before this screen (the editor of the memo, the run screen it repositions
  // for) gets neither its flag nor a message.
  const bool lost = m_OpenerAlive.Lost();
  if (m_OpenFlag && !lost) *m_OpenFlag = 0;
  if (m_OtUnlockMode == 1 && m_FeedModeSwitched == 1)
    m_Iso.PostImmediateLine(m_Channel, "G95");
  if (m_IsoLinesMemorised == 1 && m_IsoMemoMode == 1 && !lost) PostTo(m_Opener, MSG_LINES_MEMORISED);
  m_Machine.ExecM16FromManual(m_Channel);
  SetFlag(plcbit::kManualMode, 0);
  if (PegThing* run = m_ReturnScreen.load(); run && !lost)
    PostTo(run, MSG_REPOSITIONING_DONE);
  if (m_OpenedForOpenLoop == 1 && !lost) PostTo(m_Opener, MSG_OPEN_LOOP_DONE);
  if (m_BoxDone) CloseHandle(m_BoxDone);
  // The widgets taken off the screen at construction are not deleted with it.
  if (!m_GearText->Parent()) delete m_GearText;
  if (!m_ToolOrientationText->Parent()) delete m_ToolOrientationText;
  --s_InstanceCount;
}

void ManualScreen::RestoreOverrideSelectors() {
  for (int32_t a = 0; a < 8; ++a)
    m_Machine.SetAxisParam(a, axs::OVERRIDE, AxisParam(a, axp::POTENTIOMETER));
}

// ---- Layout -------------------------------------------------------------------------------------

void ManualScreen::CreateWidgets() {
  const int x = mReal.wLeft, y = mReal.wTop;
  auto at = [x, y](int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); };
  auto cell = [&](PegThing* parent, int l, int t, int r, int b, uint16_t id, uint16_t style,
                  UCHAR colour) {
    PegPrompt* p = new PegPrompt(at(l, t, r, b), nullptr, id, style);
    p->SetColor(0, colour);
    parent->Add(p, false);
    return p;
  };
  m_GearText = cell(this, 5, 453, 531, 492, 46, kLeft, 145);
  // Limit cells and radius cells of rows 6 and 5 and the lower readouts come first, as the
  // screen has always built them; the rest of the rows follow the panel.
  m_AxisLimitCells[5] = cell(this, 492, 420, 531, 449, 2, kLeft, PegColorLightGray);
  m_AxisLimitCells[4] = cell(this, 492, 345, 531, 374, 3, kLeft, PegColorLightGray);
  m_AxisRadiusCells[5] = cell(this, 492, 390, 531, 419, 4, kLeft, kRowCellColour);
  m_AxisValues[5] = new TextReadout(at(90, 390, 489, 449), nullptr, 5, &Font74);
  m_AxisValues[5]->SetColor(0, PegColorLightGray);
  Add(m_AxisValues[5], false);
  m_AxisLabels[5] = cell(this, 5, 390, 84, 449, 6, kCentre, PegColorLightGray);
  CreateRightPanel();
  CreateAxisRows();
}

// One text cell of the right panel: rectangle relative to the screen, id, justification, the
// colour it is created in, and its font and colours once the displays are set up (kKeepColour:
// the kit's own).
struct ManualScreen::PanelCell {
  PegPrompt* ManualScreen::*member;
  uint16_t id;
  int16_t left, top, right, bottom;
  uint16_t style;
  UCHAR created;
  PegFont* font;
  UCHAR background;
  int16_t text;
};

namespace {
constexpr int16_t kKeepColour = -1;
constexpr UCHAR kReadoutText = 51;
}  // namespace

// In creation order, which is the panel's drawing order; the jog mode light and the two load bars
// are created in their places below.
const ManualScreen::PanelCell ManualScreen::kPanelCells[] = {
    {&ManualScreen::m_ToolOrientationText, 58, 745, 333, 789, 352, kCentre, 84, &Font23, 168, kReadoutText},
    {&ManualScreen::m_ToolLengthText, 56, 549, 353, 690, 372, kCentre, 84, &Font23, 168, kReadoutText},
    {&ManualScreen::m_ToolRadiusText, 57, 549, 333, 690, 352, kCentre, 84, &Font23, 168, kReadoutText},
    {&ManualScreen::m_HCorrectorText, 55, 690, 296, 789, 330, kLeft, 44, &Font45, 168, kReadoutText},
    {&ManualScreen::m_StatusText3, 54, 745, 404, 789, 423, kCentre, 84, &Font23, 168, kReadoutText},
    {&ManualScreen::m_StatusText2, 52, 700, 404, 744, 423, kCentre, 84, &Font23, 168, kReadoutText},
    {&ManualScreen::m_StatusText1, 53, 700, 378, 744, 397, kCentre, 84, &Font23, 168, kReadoutText},
    {&ManualScreen::m_MLineText1, 49, 700, 428, 789, 447, kLeft, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_MLineText2, 50, 700, 447, 789, 466, kLeft, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_MLineText3, 51, 700, 467, 789, 486, kLeft, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_LoadAxisText2, 47, 549, 173, 688, 212, kLeft, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_LoadAxisText1, 48, 549, 45, 688, 84, kLeft, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_PendingMText, 45, 745, 378, 789, 397, kCentre, 84, &Font23, 168, kKeepColour},
    {&ManualScreen::m_DCorrectorText, 44, 549, 296, 648, 330, kLeft, 44, &Font45, 168, kReadoutText},
    {&ManualScreen::m_PlcText1, 41, 549, 233, 783, 252, kRight, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_PlcText2, 9, 549, 105, 783, 124, kRight, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_ModalText3, 42, 544, 467, 686, 486, kLeft, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_ModalText2, 43, 544, 447, 686, 466, kLeft, 44, &Font23, 168, kReadoutText},
    // the jog mode box holds the light; the lower and the upper load bar follow it
    {&ManualScreen::m_JogModeBox, 10, 549, 378, 691, 423, kRight, 44, &Font45, 51, PegColorBlack},
    {&ManualScreen::m_ModalText1, 14, 544, 428, 686, 447, kLeft, 44, &Font23, 168, kReadoutText},
    {&ManualScreen::m_OriginText, 15, 690, 259, 789, 293, kLeft, 44, &Font45, 168, kReadoutText},
    {&ManualScreen::m_ToolText, 16, 549, 259, 648, 293, kLeft, 44, &Font45, 168, kReadoutText},
    {&ManualScreen::m_SpindleOverrideText, 8, 689, 173, 783, 212, kRight, 145, &Font45, 168, kReadoutText},
    {&ManualScreen::m_SpindleSpeedText, 17, 604, 133, 783, 172, kRight, 44, &Font45, 168, kReadoutText},
    {&ManualScreen::m_SpindleLabel, 18, 549, 133, 603, 172, kLeft, 145, &Font45, 168, kReadoutText},
    {&ManualScreen::m_FeedOverrideText, 19, 689, 45, 783, 84, kRight, 145, &Font45, 168, kReadoutText},
    {&ManualScreen::m_FeedText, 20, 604, 5, 783, 44, kRight, 44, &Font45, 168, kReadoutText},
    {&ManualScreen::m_FeedLabel, 21, 549, 5, 603, 44, kLeft, 145, &Font45, 168, kReadoutText},
};

void ManualScreen::CreateRightPanel() {
  const int x = mReal.wLeft, y = mReal.wTop;
  auto at = [x, y](int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); };
  m_RightPanel = new PegWindow(at(537, 0, 799, 494), gui::FF_THICK);
  m_RightPanel->Id(7);
  m_RightPanel->SetColor(0, kPanelColour);
  PegWindow* panel = m_RightPanel;
  for (const PanelCell& c : kPanelCells) {
    PegPrompt* p = new PegPrompt(at(c.left, c.top, c.right, c.bottom), nullptr, c.id, c.style);
    p->SetColor(0, c.created);
    panel->Add(p, false);
    this->*c.member = p;
    if (c.member != &ManualScreen::m_JogModeBox) continue;
    m_JogModeLight = new PegLight(at(552, 381, 583, 412), 4);
    m_JogModeBox->Add(m_JogModeLight, false);
    m_LoadBar2 = new PegBitmapScale(at(557, 213, 776, 227), 0, 100, 10, 10, 0x0B60);
    panel->Add(m_LoadBar2, false);
    m_LoadBar1 = new PegBitmapScale(at(557, 85, 776, 99), 0, 100, 10, 10, 0x0B60);
    panel->Add(m_LoadBar1, false);
  }
  Add(m_RightPanel, false);
}

void ManualScreen::CreateAxisRows() {
  const int x = mReal.wLeft, y = mReal.wTop;
  auto at = [x, y](int l, int t, int r, int b) { return PegRect(x + l, y + t, x + r, y + b); };
  auto prompt = [&](int l, int t, int r, int b, uint16_t id, uint16_t style, UCHAR colour) {
    PegPrompt* p = new PegPrompt(at(l, t, r, b), nullptr, id, style);
    p->SetColor(0, colour);
    Add(p, false);
    return p;
  };
  // Radius and limit cells of rows 5 to 1 (ids 22 to 30).
  for (int row = 4; row >= 0; --row) {
    const RowLayout& r = kRowLayout[row];
    m_AxisRadiusCells[row] = prompt(492, r.top, 531, r.top + 29, r.radiusId, kLeft, kRowCellColour);
    if (row < 4)
      m_AxisLimitCells[row] =
          prompt(492, r.top + 30, 531, r.top + 59, r.limitId, kLeft, PegColorLightGray);
  }
  for (int row = 4; row >= 0; --row) {
    const RowLayout& r = kRowLayout[row];
    m_AxisValues[row] = new TextReadout(at(90, r.top, 489, r.top + 59), nullptr, r.valueId, &Font74);
    m_AxisValues[row]->SetColor(0, PegColorLightGray);
    Add(m_AxisValues[row], false);
  }
  for (int row = 4; row >= 0; --row) {
    const RowLayout& r = kRowLayout[row];
    m_AxisLabels[row] = prompt(5, r.top, 84, r.top + 59, r.labelId, kCentre, PegColorLightGray);
  }
}

void ManualScreen::InitDisplays() {
  SetFontsAndColours();
  CollectAxisWidgets();
  LoadBarPictures();
  InitAxisTables();
  m_Control.SetShownAxes(m_AxisCount, m_AxisChannel, m_AxisMachine, m_AxisVisible);
  ClearTexts();
}

void ManualScreen::SetFontsAndColours() {
  SetColor(0, PegColorBlack);
  m_RightPanel->SetColor(0, 168);
  m_RightPanel->RemoveStatus(0x40);
  for (int row = 0; row < kRows; ++row) {
    m_AxisValues[row]->SetTextColor(0, PegColorBlack);
    m_AxisValues[row]->SetTextColor(2, 51);
    m_AxisLabels[row]->SetFont(&Font74);
    m_AxisLabels[row]->SetColor(0, PegColorBlack);
    m_AxisLabels[row]->SetColor(2, 51);
    m_AxisLimitCells[row]->SetFont(&Font23);
    m_AxisLimitCells[row]->SetColor(0, PegColorBlack);
    m_AxisLimitCells[row]->SetColor(2, 9);
    m_AxisRadiusCells[row]->SetFont(&Font23);
    m_AxisRadiusCells[row]->SetColor(0, PegColorBlack);
    m_AxisRadiusCells[row]->SetColor(2, 51);
  }
  m_GearText->SetFont(&Font45);
  m_GearText->SetColor(0, PegColorBlack);
  m_GearText->SetColor(2, 82);
  for (const PanelCell& c : kPanelCells) {
    PegPrompt* p = this->*c.member;
    p->SetFont(c.font);
    p->SetColor(0, c.background);
    if (c.text != kKeepColour) p->SetColor(2, static_cast<UCHAR>(c.text));
  }
}

// The row arrays are filled by creation, row 1 at the top; nothing is left to collect but the
// check that every row has its four widgets.
void ManualScreen::CollectAxisWidgets() {
  for (int row = 0; row < kRows; ++row) {
    if (!m_AxisLabels[row] || !m_AxisValues[row] || !m_AxisLimitCells[row] ||
        !m_AxisRadiusCells[row])
      MainFrame::WriteStartUpLog(1, "ERROR: manual screen row widgets missing");
  }
}

void ManualScreen::InitAxisTables() {
  m_AxisCount = m_Iso.GetAxisCount(m_Channel);
  if (m_AxisCount > kRows) m_AxisCount = kRows;
  if (m_AxisCount < 0) m_AxisCount = 0;
  for (int row = 0; row < m_AxisCount; ++row) {
    const uint8_t letter = m_Iso.GetAxisLetter(m_Channel, row);
    std::swprintf(m_AxisLabelTexts[row], kTextSize, L"%lc:", static_cast<wchar_t>(letter));
    std::swprintf(m_AxisLetterTexts[row], kTextSize, L"%lc", static_cast<wchar_t>(letter));
    m_AxisChannel[row] = m_Iso.GetAxisIndexOfLetter(m_Channel, letter);
    m_AxisMachine[row] = m_Iso.GetMachineAxisOfLetter(m_Channel, letter);
    const int32_t machine = m_AxisMachine[row] >= 0 ? m_AxisMachine[row] : 0;
    m_AxisVisible[row] = static_cast<int32_t>(AxisParam(machine, axp::DISPLAY_ENABLE));
    m_AxisDecimals[row] = static_cast<int32_t>(AxisParam(machine, axp::DISPLAY_DECIMALS));
    m_AxisDisplayMode[row] = static_cast<int32_t>(AxisParam(machine, axp::DISPLAY_MODE));
  }
}
