/*
 * Shows one PLC listing and lets the operator halt, step and run its program. Keys change
 * breakpoints and debug state through m_Machine; the timer then reads the machine back, and
 * FollowStep moves the run mark and the view to the block where execution stands. Keys leave their
 * wishes in m_RefreshRequest, m_RunRequest and m_FollowDelay, which later ticks use up. In the
 * followed file, line and channel, -2 means that nothing is followed; -1 as file means that there
 * is no listing to mark.
 */
#include "ui/service/plcdebug/PlcDebuggerScreen.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "ui/service/ServicePlcMachine.h"
#include "iso/IsoTypes.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegVScroll.h"
#include "platform/kernel/kernel.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/LineScrollInfo.h"

using namespace gui;

namespace {

constexpr UCHAR kStepColour = 51;
constexpr UCHAR kRunColour = 82;
// Counted in timer calls of 20 ms: 20 hold FollowStep back for about 400 ms, the 2 after a single
// step for about 40 ms.
constexpr int32_t kAddFollowDelay = 20;  // ticks for the channel to take up a change
constexpr int32_t kStepFollowDelay = 2;
constexpr DWORD kTakeUpMs = 50;


}  // namespace

PlcDebuggerScreen::PlcDebuggerScreen(int x, int y, PegThing* parent, uint8_t* openFlag,
                                     std::vector<PlcFileListing>* listings, ServicePlcMachine& machine)
    : TestScreenFrame<PlcDebuggerScreen>(x, y, parent, 3398, 1684, kTimer), m_Machine(machine), m_Listings(listings) {
  m_FileCounter = AddField(5, 109, 8);
  m_ProgramName = AddField(114, 438, 6);
  m_StopAt = AddField(443, 532, 5);
  m_LineCounter = AddField(537, 622, 4);
  m_BreakpointCount = AddField(627, 698, 3);
  m_RunStatus = AddField(703, 777, 2);
  PegScrollInfo info;
  info.wMin = 0;
  info.wMax = 100;
  info.wCurrent = 50;
  info.wStep = 10;
  info.wVisible = 10;
  m_ScrollBar = new PegVScroll(PegRect(x + 778, y + 40, x + 794, y + 489), &info);
  Add(m_ScrollBar, false);
  SetOpenFlag(openFlag);
  if (openFlag) *openFlag = 1;
  m_View = std::make_unique<PlcSourceView>(772, 449, x + 5, y + 41, this, listings, m_Machine);
  MarkBreakpoints();
}

PlcDebuggerScreen::~PlcDebuggerScreen() = default;

PegPrompt* PlcDebuggerScreen::AddField(int left, int right, uint16_t id) {
  const int x = mReal.wLeft, y = mReal.wTop;
  auto* p = new PegPrompt(PegRect(x + left, y + 11, x + right, y + 40), L" ", id, FF_THIN | TJ_CENTER | TT_COPY);
  p->SetColor(0, PegColorLightGray);
  p->SetFont(&Font16);
  Add(p, false);
  return p;
}

void PlcDebuggerScreen::SetField(PegPrompt* field, const wchar_t* text) {
  field->DataSet(text);
  if (field->IsVisible()) field->Draw();
}

int32_t PlcDebuggerScreen::SelectProgram(int32_t slot, int32_t channel) {
  const int32_t index = m_View->FindListing(slot, channel);
  if (index >= 0) m_View->SelectFile(index);
  return index;
}

void PlcDebuggerScreen::MarkBreakpoints() {
  if (!m_Listings) return;
  for (PlcFileListing& l : *m_Listings) {
    const PlcFileRecord r = l.GetRecord();
    for (int32_t j = 0; j < l.GetLineCount(); ++j)
      l.SetBreakpointMark(j, m_Machine.IsBreakpoint(r.GetChannel(), r.GetSlot(), j) ? 1 : 0);
  }
}

// Takes a snapshot of the view's file and line with the program's slot and channel. On false the
// fields may be unset and must not be read. The listing pointer goes into the vector, so it holds
// only while no listing is added or removed.
bool PlcDebuggerScreen::GetShown(Shown* s) {
  if (!m_Listings || m_Listings->empty()) return false;
  s->file = m_View->GetCurrentFile();
  if (s->file < 0 || s->file >= int32_t(m_Listings->size())) return false;
  s->listing = &(*m_Listings)[size_t(s->file)];
  s->line = m_View->GetCurrentLine();
  const PlcFileRecord r = s->listing->GetRecord();
  s->slot = r.GetSlot();
  s->channel = r.GetChannel();
  return true;
}

bool PlcDebuggerScreen::IsHalted(const Shown& s) {
  const int32_t ch = s.channel;
  return m_Machine.IsProgramExecuting(ch, s.slot) && m_Machine.GetDebugState(ch, s.slot) != 0;
}

void PlcDebuggerScreen::ReadPosition(int32_t channel, int32_t* block, int32_t* slot) {
  // SLOT_PLC becomes -1, the number the file records use for the SYS-PLC program; otherwise
  // comparisons with Shown::slot would not match there.
  ExecutionPosition p;
  m_Machine.GetExecutionPosition(channel, &p);
  *block = p.block;
  *slot = p.slot == SLOT_PLC ? -1 : p.slot;
}

void PlcDebuggerScreen::RedrawView() {
  if (IsVisible()) m_View->Redraw();
}

void PlcDebuggerScreen::Draw() {
  TestScreenFrame<PlcDebuggerScreen>::Draw();
  m_View->Redraw();
}

void PlcDebuggerScreen::UpdateScrollBar() {
  Shown s;
  if (!GetShown(&s)) return;
  const PegScrollInfo info = LineScrollInfo(s.listing->GetLineCount() - 1, s.line);
  m_ScrollBar->Reset(&info);
}

// ---- Breakpoints ---------------------------------------------------------------------------------

void PlcDebuggerScreen::AddBreakpoint() {
  Shown s;
  if (!GetShown(&s)) return;
  // A synchronous PLC scan must end within its period: it is never halted.
  if (s.channel == 0 && m_Machine.IsPlcSynchronous()) return;
  const int32_t ch = s.channel;
  if (m_Machine.IsBreakpoint(ch, s.slot, s.line)) return;
  m_Machine.AddBreakpoint(ch, s.slot, s.line);
  // The machine may refuse the breakpoint, so the line is marked only after it reads back as set.
  if (!m_Machine.IsBreakpoint(ch, s.slot, s.line)) return;  // ten per program
  s.listing->SetBreakpointMark(s.line, 1);
  RedrawView();
  UpdateScrollBar();
  m_FollowDelay = kAddFollowDelay;
}

void PlcDebuggerScreen::RemoveBreakpoint() {
  Shown s;
  if (!GetShown(&s)) return;
  const int32_t ch = s.channel;
  if (!m_Machine.IsBreakpoint(ch, s.slot, s.line)) return;
  m_Machine.RemoveBreakpoint(ch, s.slot, s.line);
  // The channel gets 50 ms to drop the breakpoint. If it is still listed after that, the mark
  // stays, so the listing agrees with the machine.
  krn::SleepOrStop(kTakeUpMs);
  if (m_Machine.IsBreakpoint(ch, s.slot, s.line)) return;
  s.listing->SetBreakpointMark(s.line, 0);
  RedrawView();
  UpdateScrollBar();
}

void PlcDebuggerScreen::RemoveAllBreakpoints() {
  Shown s;
  if (!GetShown(&s)) return;
  m_Machine.ClearBreakpoints(s.channel, s.slot);
  s.listing->ClearBreakpointMarks();
  RedrawView();
  UpdateScrollBar();
}

// ---- Step, run, abort -------------------------------------------------------------------------

bool PlcDebuggerScreen::GetHaltedHere(Shown* s) {
  // Step, run and abort all pass through here. The program must be executing with a debug state
  // other than 0, and the channel must stand in this very slot; with another program's listing
  // shown, the keys command nothing.
  if (!GetShown(s) || !IsHalted(*s)) return false;
  int32_t block = 0, slot = 0;
  ReadPosition(s->channel, &block, &slot);
  return slot == s->slot;
}

void PlcDebuggerScreen::SingleStep() {
  Shown s;
  // m_StepPending swallows further step keys until FollowStep takes over a new position or stops
  // following, or the run or abort key clears it.
  if (m_StepPending || !GetHaltedHere(&s)) return;
  // Mark 2 hides the line from FindRunMark, which looks for 1, while the step is under way. With
  // no halted line the index is -1, which SetRunMark ignores.
  s.listing->SetRunMark(s.listing->FindRunMark(), 2);
  m_Machine.DebugStep(s.channel, s.slot);
  m_FollowDelay = kStepFollowDelay;
  m_RefreshRequest = true;
  m_StepPending = true;
  m_FollowOwnProgramOnly = false;
}

void PlcDebuggerScreen::RunContinuous() {
  Shown s;
  if (!GetHaltedHere(&s)) return;
  s.listing->SetRunMark(s.listing->FindRunMark(), 0);
  m_Machine.DebugRun(s.channel, s.slot);
  m_FollowDelay = kAddFollowDelay;
  m_FollowOwnProgramOnly = false;
  m_RunRequest = true;
  m_View->ResetFollow();
  RedrawView();
  UpdateScrollBar();
}

void PlcDebuggerScreen::AbortExecution() {
  Shown s;
  if (!GetHaltedHere(&s) || s.file != m_FollowedFile) return;
  s.listing->SetRunMark(s.listing->FindRunMark(), 0);
  m_Machine.DebugStop(s.channel, s.slot);
  m_FollowDelay = kAddFollowDelay;
  m_FollowOwnProgramOnly = false;
  m_RefreshRequest = true;
  // Forgetting the position makes the next halt count as new, even on the same line.
  m_FollowedLine = m_FollowedFile = -2;
  m_View->ResetFollow();
  UpdateScrollBar();
  RedrawView();
}

// ---- Following the halted program ------------------------------------------------------------

// A mark goes only into a listing that exists: a halt in a program without a listing marks nothing.
void PlcDebuggerScreen::ClearFollowedMark() {
  if (m_FollowedFile >= 0 && m_FollowedFile < int32_t(m_Listings->size()) && m_FollowedLine != -2)
    (*m_Listings)[size_t(m_FollowedFile)].SetRunMark(m_FollowedLine, 0);
}

// Chooses the listing and line for FollowStep; x is the slot where the channel stands, and a
// target of -1 means no listing. With a breakpoint in that program, a halt leads to its own
// listing even if another is shown. Once Tab has set m_FollowOwnProgramOnly, only a halt in the
// shown program counts. Otherwise the shown file stays the target and the line stays as it was.
void PlcDebuggerScreen::WorkOutTarget(const Shown& s, int32_t* target, int32_t* targetLine, int32_t* block) {
  const int32_t ch = s.channel;
  int32_t x = 0;
  ReadPosition(ch, block, &x);
  const int32_t b = *block;
  *target = -1;
  *targetLine = m_FollowedLine;
  if (m_Machine.GetBreakpointCount(ch, x) >= 1 && !m_FollowOwnProgramOnly) {
    if (m_Machine.GetDebugState(ch, x) == 0) {
      *target = s.file;
      if (m_RunRequest) {
        *targetLine = b;
        m_RunRequest = false;
      }
    } else {
      *target = x == s.slot ? s.file : m_View->FindListing(x, s.channel);
      *targetLine = b;
      // Running on may halt at the same line again, as with one breakpoint in a loop. With
      // m_FollowedLine and b both 7, FollowStep would see no change and not restore the mark that
      // RunContinuous cleared; -2 forces a difference.
      if (m_RunRequest && m_FollowedLine == b) m_FollowedLine = -2;
      m_RunRequest = false;
    }
  } else if (m_FollowOwnProgramOnly) {
    if (x == s.slot && m_Machine.GetDebugState(ch, x) != 0) {
      *target = s.file;
      *targetLine = b;
    }
  } else {
    *target = s.file;
    if (!m_Machine.IsProgramExecuting(ch, s.slot)) m_RunRequest = false;
  }
}

void PlcDebuggerScreen::FollowStep() {
  Shown s;
  if (!GetShown(&s)) return;
  if (m_FollowDelay > 0) {
    --m_FollowDelay;
    return;
  }
  const int32_t ch = s.channel;
  const bool requested = m_RefreshRequest || m_RunRequest;
  // Comes down to this: a request is open, or the program is executing and halted.
  const bool following = (m_Machine.IsProgramExecuting(ch, s.slot) || requested) &&
                         (m_Machine.GetDebugState(ch, s.slot) != 0 || requested);
  if (following) {
    int32_t target = -1, targetLine = -2, block = 0;
    WorkOutTarget(s, &target, &targetLine, &block);
    // Acts only when channel, file or line differ from what is already followed, so a program
    // standing still is not marked and shown anew every 20 ms.
    if ((target != -1 || m_RefreshRequest) &&
        (m_FollowedChannel != s.channel || m_FollowedFile != target || m_FollowedLine != targetLine)) {
      if (m_FollowedFile != target) m_View->ResetFollow();
      // The old mark must go before the members below are overwritten, since ClearFollowedMark
      // finds it through them.
      if (m_FollowedFile != -2) ClearFollowedMark();
      m_FollowedChannel = s.channel;
      m_FollowedFile = target;
      m_FollowedLine = block;
      if (target >= 0 && target < int32_t(m_Listings->size())) {
        PlcFileListing& l = (*m_Listings)[size_t(target)];
        if (block - 1 >= 0) l.SetRunMark(block - 1, 0);
        l.SetRunMark(block, 1);
        m_View->ShowExecution(target, block);
      }
      m_RefreshRequest = false;
      m_StepPending = false;
    }
  }
  // A refresh request that led to no new position still gets one redraw and is then used up, so it
  // cannot keep the following alive.
  if (m_RefreshRequest) {
    RedrawView();
    m_RefreshRequest = false;
  }
  if (following) return;
  if (m_FollowedFile != -2 && m_FollowedLine != -2 && m_FollowedChannel != -2) {
    ClearFollowedMark();
    RedrawView();
  }
  m_FollowedFile = m_FollowedLine = m_FollowedChannel = -2;
  m_StepPending = false;
}

// ---- Status -----------------------------------------------------------------------------------

int32_t PlcDebuggerScreen::GetRunStatus(const PlcFileRecord& record) {
  const int32_t ch = record.GetChannel();
  const int32_t slot = record.GetSlot();
  if (slot == -1) {
    // For the SYS-PLC program a change of the toggle bit counts before the executing flag: to 1 it
    // reports running, to 0 halted or neither, by the debug state. Without a change the flag
    // decides, as for a macro. The call stores the bit, so a second call right after it may answer
    // differently.
    const int32_t bit = m_Machine.GetPlcToggleBit(ch);
    if (bit != s_LastToggleBit) {
      s_LastToggleBit = bit;
      if (bit == 1) return 2;
      return m_Machine.GetDebugState(ch, -1) != 0 ? 1 : 3;
    }
  }
  if (m_Machine.IsProgramExecuting(ch, slot)) return m_Machine.GetDebugState(ch, slot) != 0 ? 1 : 2;
  return 3;
}

void PlcDebuggerScreen::UpdateStatus() {
  Shown s;
  if (!GetShown(&s)) return;
  wchar_t text[128];
  const PlcFileRecord record = s.listing->GetRecord();
  std::wstring name;
  // Going through unsigned char keeps bytes above 127 from turning negative when widened.
  for (const char* c = record.GetDisplayName(); *c; ++c) name += wchar_t(static_cast<unsigned char>(*c));
  SetField(m_ProgramName, name.c_str());
  std::swprintf(text, 128, L"%ld / %ld", long(s.line + 1), long(s.listing->GetLineCount()));
  SetField(m_LineCounter, text);
  std::swprintf(text, 128, L"Bkpt: %ld", long(m_Machine.GetBreakpointCount(s.channel, s.slot)));
  SetField(m_BreakpointCount, text);
  std::swprintf(text, 128, L"File: %ld / %ld", long(s.file + 1), long(m_Listings->size()));
  SetField(m_FileCounter, text);
  int32_t block = 0, slot = 0;
  ReadPosition(s.channel, &block, &slot);
  const int32_t status = GetRunStatus(record);
  if (status == 1 || status == 2) {
    m_RunStatus->SetColor(0, status == 1 ? kStepColour : kRunColour);
    SetField(m_RunStatus, status == 1 ? L"STEP" : L"RUN");
    // While execution stands in another slot, the last line stored at the end of this method is
    // shown instead. Blocks count from 0 and the display from 1: block 6 gives 7.
    std::swprintf(text, 128, L"Stop at: %ld", long(slot == s.slot ? block + 1 : s_LastStopLine));
    SetField(m_StopAt, text);
  } else {
    m_RunStatus->SetColor(0, PegColorLightGray);
    SetField(m_RunStatus, L" ");
    SetField(m_StopAt, L" ");
  }
  if (slot == s.slot) s_LastStopLine = block + 1;
}

// ---- Find ---------------------------------------------------------------------------------------

void PlcDebuggerScreen::SearchText(const Shown& s) {
  // Searches from the line after the current one to the end, then from the top up to the line
  // before it, case-sensitively. With 10 lines and index 5 it tries 6 to 9, then 0 to 4. The
  // current line is not tried, and without a hit the view stays.
  const int32_t count = s.listing->GetLineCount();
  auto hit = [&](int32_t j) {
    PlcListingLine line;
    return s.listing->GetLine(j, line) && std::strstr(line.GetText(), m_FindText) != nullptr;
  };
  int32_t found = -1;
  for (int32_t j = s.line + 1; j < count && found < 0; ++j)
    if (hit(j)) found = j;
  for (int32_t j = 0; s.line > 0 && j < s.line && found < 0; ++j)
    if (hit(j)) found = j;
  if (found < 0) return;
  m_View->GotoLine(found);
  RedrawView();
}

void PlcDebuggerScreen::Find() {
  Shown s;
  if (!GetShown(&s)) return;
  m_FindLine = 0;
  m_FindDialog = new FindDialog(200, 175, this, m_FindText, &m_FindLine, 1104);
  Presentation()->Add(m_FindDialog);
  const std::optional<SIGNED> result = RunOverInPlace(this, m_FindDialog);
  if (!result) return;
  m_FindDialog = nullptr;
  if (*result == ID_OK) {
    // Search text wins over a line number. The number counts from 1, so 12 goes to index 11.
    if (m_FindText[0]) {
      SearchText(s);
    } else if (m_FindLine > 0) {
      m_View->GotoLine(m_FindLine - 1);
      RedrawView();
    }
  }
  RedrawView();
  g_MainFrame.ShowScreen(this);
}

// ---- Messages -----------------------------------------------------------------------------------

void PlcDebuggerScreen::SwitchProgram(bool previous) {
  if (!m_Listings || m_Listings->empty()) return;
  // Keeps OnTimer from following or updating the status until the switch and its wait are over.
  m_Busy = true;
  previous ? m_View->PreviousFile() : m_View->NextFile();
  RedrawView();
  UpdateScrollBar();
  krn::SleepOrStop(kTakeUpMs);
  // From now on a halt in another program does not pull the view away; a step, run or abort that
  // is carried out lifts this.
  m_FollowOwnProgramOnly = true;
  m_Busy = false;
}

void PlcDebuggerScreen::OnShow() {
  SetTimer(kTimer, TICKS_PER_SECOND / 50, TICKS_PER_SECOND / 50);  // every GUI tick
  MessageQueue()->Push(PegMessage(kRedrawMessage, this));
}

void PlcDebuggerScreen::OnTimer(uint16_t /*id*/) {
  if (m_Busy) return;
  m_View->OnTimer();
  FollowStep();
  // Comes last so that it shows the file and line FollowStep may just have moved to.
  UpdateStatus();
}

bool PlcDebuggerScreen::OnKey(int32_t key) {
  // True means the key is used up. Without listings only Esc, F10 and F11 are left to the frame.
  if (!m_Listings || m_Listings->empty()) return key != KEY_ESC && key != KEY_F1 + 9 && key != KEY_F1 + 10;
  bool moved = false;
  switch (key) {
    case KEY_F1: AddBreakpoint(); break;
    case KEY_F1 + 1: RemoveBreakpoint(); break;
    case KEY_F1 + 2: RemoveAllBreakpoints(); break;
    case KEY_F1 + 3: SingleStep(); break;
    case KEY_F1 + 4:
      RunContinuous();
      m_StepPending = false;
      break;
    case KEY_F1 + 5:
      m_View->ToggleWatchRows();
      RedrawView();
      UpdateScrollBar();
      break;
    case KEY_F1 + 6: Find(); break;
    case KEY_F1 + 7:
      AbortExecution();
      m_StepPending = false;
      break;
    case KEY_PAGE_UP: moved = m_View->PageUp(); break;
    case KEY_PAGE_DOWN: moved = m_View->PageDown(); break;
    case KEY_UP: moved = m_View->LineUp(); break;
    case KEY_DOWN: moved = m_View->LineDown(); break;
    case KEY_ESC:
    case KEY_F1 + 9:
    case KEY_F1 + 10:
      return false;  // the frame's close, main menu and next screen
    default:
      break;  // the confirm key included: nothing
  }
  if (moved) {
    RedrawView();
    UpdateScrollBar();
  }
  return true;
}

SIGNED PlcDebuggerScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_KEY:
      // Tab is taken here because OnKey gets only the key code and could not see Shift.
      if (mesg.iData == KEY_TAB) {
        SwitchProgram((mesg.lData & KEY_SHIFT_FLAG) != 0);
        return 0;
      }
      break;
    case MSG_CURRENT:
      RedrawView();
      UpdateScrollBar();
      break;
    case kRedrawMessage:
      RedrawView();
      UpdateScrollBar();
      return 0;
    default:
      break;
  }
  return TestScreenFrame<PlcDebuggerScreen>::Message(mesg);
}
