// The simulation screen's preparation: the options, then the graphic channel compiles and runs
// the program (progress and errors come back as 0x401D), and at its end the screen takes over
// the channel's path records and extents. GUI thread.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "iso/PathRecordQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegProgressBar.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/GraphicOptionsScreen.h"
#include "ui/program/SimulationScreen.h"
#include "ui/program/graphics/GraphicOptions.h"
#include "iso/IsoModule.h"

namespace {
// Text ids must stay non-zero, since OnPrepareProgress reads a text of 0 as "no error".
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTextWrongChannel = 351;
constexpr int32_t kTextInitError = 401;
constexpr int32_t kTextNoMemory = 294;
constexpr int32_t kTextSyntaxError = 502;
constexpr int32_t kTextToolRadius = 378;
constexpr int32_t kTextFileOpening = 359;
constexpr int32_t kTextDataSetting = 374;
constexpr int32_t kTextGenericError = 396;
constexpr int32_t kTextNoProgram = 432;
constexpr int32_t kTextLineNo = 409;
constexpr int32_t kTextParNo = 410;
// Result of the options dialog that lets the preparation go on; any other answer counts as a
// cancel.
constexpr SIGNED kConfirmed = 1002;

}  // namespace

// The parent test makes repeated calls harmless: the bar is added only while detached and removed
// only while attached.
void SimulationScreen::ShowProgress(bool shown) {
  if (shown && !m_Progress->Parent()) Add(m_Progress);
  if (!shown && m_Progress->Parent()) Remove(m_Progress);
}

// Mode 2 without a path skips the options and goes on as if they were confirmed.
void SimulationScreen::OnPrepare() {
  m_OptionsShown = 1;
  SIGNED answer = kConfirmed;
  if (!(m_Mode == 2 && m_PathList.empty())) {
    PegPresentationManager::Watch self(this);  // the screen may be closed while the options run
    answer = RunOptionsDialog();
    if (!self.Get()) return;
    g_MainFrame.ShowScreen(this);
  }
  // After a cancel, a path taken over earlier is shown again in the isometric view; without one
  // there is nothing to set up.
  if (answer != kConfirmed) {
    if (m_PathTakenOver) {
      SetupAxes();
      UpdateSoftKeys();
      SetViewMode(0);
      Redraw();
    }
    return;
  }
  // A path already in the list needs no new run, so changed options only cost a redraw; zoom and
  // rotation fall back to the isometric fit.
  if (!m_PathList.empty()) {
    SetViewMode(0);
    UpdateSoftKeys();
    Redraw();
    return;
  }
  ShowProgress(true);
  m_Preparing = 1;
  m_Progress->Update(0);
  // With m_ReusePath set and SimulationPathDrawn at 1 the compile is skipped, as it is without
  // program lines. The flag is cleared before a run and set again only in TakeOverPath, so after a
  // failed run the next opening compiles again.
  if (m_Lines && !m_Lines->empty() && (!m_ReusePath || SimulationPathDrawn == 0)) {
    SimulationPathDrawn = 0;
    std::vector<std::string> lines(m_Lines->begin(), m_Lines->end());
    m_Machine.StartGraphCompile(kGraphic, m_Path.empty() ? nullptr : m_Path.c_str(), 1,
                                static_cast<PegThing*>(this), &lines, 0);
    return;
  }
  // The path the graphic channel still holds for the opener is taken over without a new run.
  OnPrepareProgress(PegMessage(kMsgProgress, this, 0, 0));
}

// Stage 1 only moves the bar and may come many times; every other stage ends the preparation. 0 is
// success, negative values are errors, and codes without a case, such as -9, give the generic text
// without a line number.
void SimulationScreen::OnPrepareProgress(const PegMessage& mesg) {
  const int16_t stage = mesg.iData;
  if (stage == 1) {
    m_Progress->Update(mesg.lData);
    return;
  }
  m_Preparing = 0;
  int32_t text = 0;
  bool withLine = false;
  switch (stage) {
    case 0:
      TakeOverPath();
      break;
    case -1: text = kTextWrongChannel; break;
    case -2: text = kTextInitError; break;
    case -3: text = kTextNoMemory; break;
    case -4: text = kTextInitError; break;
    case -5: text = kTextSyntaxError, withLine = true; break;
    case -6: text = kTextToolRadius, withLine = true; break;
    case -7: text = kTextFileOpening; break;
    case -8: text = kTextDataSetting, withLine = true; break;
    case -10: text = kTextGenericError, withLine = true; break;
    default: text = kTextGenericError; break;
  }
  // BuildErrorLineText can open a box of its own, so the watch is asked after it and again after
  // the main box, before any member is touched.
  if (text != 0) {
    PegPresentationManager::Watch self(this);  // the screen may be closed while a box runs
    std::wstring extra;
    if (withLine) BuildErrorLineText(extra);
    if (!self.Get()) return;
    g_MainFrame.ShowMessageBox(kTitleWarning, text, this, extra.c_str());
    if (!self.Get()) return;
  }
  // BuildErrorLineText sets this flag when the failing line lies in the program this screen was
  // opened with.
  if (m_CloseAfterError) PostToSelf(gui::MSG_CLOSE);
  if (!m_Preparing) PostToSelf(gui::MSG_CURRENT);
}

void SimulationScreen::TakeOverPath() {
  ShowProgress(false);
  // An (empty) drawing may still be ending: the list changes only while none runs.
  StopDrawCycle();
  SetupAxes();
  UpdateSoftKeys();
  PathRecordQueue& queue = m_Machine.PathRecords(kGraphic);
  m_PathList.views.push_front(queue.TakeView());
  // The records stay the channel's as it recorded them: the working copy of each takes the
  // directions (CopyRecord), so a second opening on the same records corrects nothing twice.
  m_SwapArcs = m_Directions[0] * m_Directions[1] != 1 ? 1 : 0;
  // Extents are copied by channel axis, not by view axis; m_Axes maps between the two.
  for (int a = 0; a < CHANNEL_AXES; ++a) {
    m_Extents.minimum[a] = queue.m_Minimum[a];
    m_Extents.maximum[a] = queue.m_Maximum[a];
  }
  for (int op = 0; op < CYCLE_OPERATIONS; ++op)
    m_Extents.operations[op] = m_Machine.GetOperationCount(kGraphic, static_cast<CycleOperation>(op));
  // Negating a range also swaps its ends: 10..40 becomes -40..-10. The old minimum is saved first
  // because it is overwritten before the maximum needs it. An axis without points, its minimum
  // above its maximum, stays that way, and ViewExtents still recognises it.
  for (int i = 0; i < (m_TwoAxis ? 2 : 3); ++i) {
    if (m_Directions[i] != -1) continue;
    const int a = m_Axes[i];
    const double mn = m_Extents.minimum[a];
    m_Extents.minimum[a] = -m_Extents.maximum[a];
    m_Extents.maximum[a] = -mn;
  }
  if (m_Mode == 2) SimulationMode2Drawn = 1;
  // The second axis is made symmetric about 0 by its larger magnitude, so -5..30 becomes -30..30
  // and the fit centres on 0.
  if (m_TwoAxis) {
    const int a = m_Axes[1];
    const double m = std::max(std::fabs(m_Extents.maximum[a]), std::fabs(m_Extents.minimum[a]));
    m_Extents.minimum[a] = -m;
    m_Extents.maximum[a] = m;
  }
  SimulationPathDrawn = 1;
  m_PathTakenOver = 1;
  // The isometric view fits itself to m_Extents through m_Axes, so both must be final by now.
  SetViewMode(0);
  m_Preparing = 0;
  // s_SavedView outlives the single screen: the first one in mode 0 keeps the fresh fit, later
  // ones get the stored view. The matrices follow SetViewMode because it resets the rotations and
  // would overwrite them.
  if (m_Mode == 0) {
    if (s_SavedView.firstTime) {
      s_SavedView.firstTime = 0;
    } else {
      SetViewMode(s_SavedView.viewMode);
      m_MainView.SetMatrix(s_SavedView.main);
      m_TriadView.SetMatrix(s_SavedView.triad);
      m_GridView.SetMatrix(s_SavedView.grid);
      m_Grid = s_SavedView.grid_;
    }
  }
}

void SimulationScreen::BuildErrorLineText(std::wstring& extra) {
  ExecutionPosition pos;
  const int32_t index = m_Machine.GetDisplayPosition(kGraphic, &pos);
  const long line = static_cast<long>(index) + 1;
  const bool macroLine = m_Mode == 0 && m_Opener && m_Opener->IsMacroCallLine(index);
  const char* name = m_Machine.GetProgramName(kGraphic, pos.slot);
  wchar_t buffer[300];
  // Without a program name no line can be given: this box comes first, then the caller still shows
  // the error itself with an empty extra text.
  if (!name || !*name) {
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextNoProgram, this, L" ");
    if (!self.Get()) return;
    m_CloseAfterError = 0;
    extra.clear();
    return;
  }
  const std::wstring lineNo = PegTextThing::LookupString(kTextLineNo);
  // Drives do not tell letter case apart.
  if (strcasecmp(name, m_Path.c_str()) == 0) {
    // A parameter number is added only for a macro call line and a non-zero parameter. The format
    // puts no space between the line number and the parameter text.
    const int32_t parameter = m_Machine.GetCycleErrorParameter(kGraphic);
    if (macroLine && parameter != 0)
      std::swprintf(buffer, 300, L"%ls %ld%ls %ld", lineNo.c_str(), line,
                    PegTextThing::LookupString(kTextParNo), static_cast<long>(parameter));
    else
      std::swprintf(buffer, 300, L"%ls %ld", lineNo.c_str(), line);
    // The opener gets the one-based line, and the caller then posts the close.
    if (m_Mode == 0 && m_Opener) m_Opener->SetGotoLine(static_cast<int32_t>(line));
    m_CloseAfterError = 1;
  } else {
    // An error in another program, such as a called one, names its line but leaves the screen open
    // and the opener's goto line alone.
    std::swprintf(buffer, 300, L"%ls %ld", lineNo.c_str(), line);
    m_CloseAfterError = 0;
  }
  extra = buffer;
}

// The dialog works on g_GraphicOptions through the pointer, and Execute returns only once it has
// been answered.
SIGNED SimulationScreen::RunOptionsDialog() {
  auto* dialog = new GraphicOptionsScreen(35, 78, &g_GraphicOptions);
  Presentation()->Add(dialog);
  return dialog->Execute();
}
