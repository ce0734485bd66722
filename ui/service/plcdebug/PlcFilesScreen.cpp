/*
 * Lists the SYS programs loaded in three channels and opens the debugger on the chosen one. The
 * first build message fills m_Records and the list rows, then BuildListings turns the source of
 * each program into an annotated listing. The debugger works directly on m_Listings, so this
 * screen must outlive it; hence Esc is swallowed while it is open, and the destructor deletes it
 * first. Refresh writes run state and breakpoint count into the rows once the list is built.
 */
#include "ui/service/plcdebug/PlcFilesScreen.h"

#include <cstring>
#include <string>

#include "ui/service/ServicePlcMachine.h"
#include "iso/IsoTypes.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegVertList.h"
#include "ui/frame/MainFrame.h"
#include "ui/service/plcdebug/PlcDebuggerScreen.h"
#include "ui/widgets/TableRows.h"
#include "ui/frame/WideText.h"

using namespace gui;

namespace {

constexpr int32_t kChannels = 3;
constexpr int32_t kMacroSlots = 90;
// The graphic channel compiles each line on its own, in its immediate slot.
constexpr int32_t kScratchChannel = 3;
// One below PlcFileRecord::kDisplayNameSize, which also holds the terminator.
constexpr size_t kDisplayNameLength = 100;



}  // namespace

PlcFilesScreen::PlcFilesScreen(int x, int y, PegThing* parent, uint8_t* openFlag, ServicePlcMachine& machine)
    : TestScreenFrame<PlcFilesScreen>(x, y, parent, 3372, 2736, kTimer), m_Machine(machine), m_Parent(parent) {
  struct Heading {
    uint16_t id;
    int left, right, text;
  } const headings[] = {{2, 643, 762, 3056}, {3, 543, 642, 3055}, {4, 21, 542, 3054}};
  for (const Heading& h : headings) {
    auto* p = new PegPrompt(PegRect(x + h.left, y + 50, x + h.right, y + 79), PegTextThing::LookupString(h.text), h.id,
                            FF_THIN | TJ_CENTER);
    p->SetColor(0, 82);
    p->SetFont(&Font16);
    Add(p, false);
  }
  m_FileList = new PegVertList(PegRect(x + 20, y + 80, x + 779, y + 445), 0, FF_THIN);
  m_FileList->SetScrollMode(1);
  SetOpenFlag(openFlag);
  if (openFlag) *openFlag = 1;
}

PlcFilesScreen::~PlcFilesScreen() {
  // The debugger reads the listings and clears the flag: at the end of the run it goes first.
  if (m_DebuggerOpen && m_Debugger) {
    g_MainFrame.UnregisterScreen(m_Debugger, 0);
    delete m_Debugger;
  }
  // Not yet added to the screen when it goes before its first build.
  if (!m_ListBuilt) delete m_FileList;
}

void PlcFilesScreen::OnShow() { MessageQueue()->Push(PegMessage(kBuildMessage, this)); }

void PlcFilesScreen::BuildList() {
  for (int32_t c = 0; c < kChannels; ++c) {
    for (int32_t slot = -1; slot < kMacroSlots; ++slot) {
      if (!m_Machine.IsMacroLoaded(c, slot)) continue;
      const char* name = m_Machine.GetProgramName(c, slot == -1 ? SLOT_PLC : slot);
      // The shown name starts at the first upper-case SYS: a program "C:\SYS\M80.TXT" appears as
      // "SYS\M80.TXT". Programs without it get no row and cannot be debugged here.
      const char* sys = name ? std::strstr(name, "SYS") : nullptr;
      if (!sys) continue;
      const std::string display = std::string(sys).substr(0, kDisplayNameLength);
      m_LastRow = new PlcDebugLineRow(uint16_t(m_RowCount));
      m_LastRow->SetText(WideText(display.c_str()).c_str());
      m_FileList->AddToEnd(m_LastRow, false);
      // Row and record are added together, so the list's selected index is also the index into
      // m_Records.
      m_Records.emplace_back(slot, display.c_str(), name, c, m_LastRow);
      ++m_RowCount;
    }
  }
  if (m_RowCount > 0) m_FileList->SetSelected(0);
  m_FileList->Invalidate();
  Add(m_FileList);
  m_ListBuilt = true;
  // The arrows choose the row the debugger opens on, the selected row shown as the list's focus.
  if (g_MainFrame.GetCurrentScreen() == this) g_MainFrame.FocusObject(m_FileList);
}

void PlcFilesScreen::BuildListings() {
  const int32_t scratch = kScratchChannel;
  for (const PlcFileRecord& record : m_Records) {
    PlcFileListing listing(record);
    const int32_t ch = record.GetChannel();
    const int32_t programSlot = record.GetProgramSlot();
    const int32_t lines = m_Machine.GetSourceLineCount(ch, programSlot);
    for (int32_t n = 0; n < lines; ++n) {
      // A fresh compiler for every line: nothing of the line before carries over.
      m_Machine.Close(scratch);
      // Without a working scratch channel the build ends: this program and those after it keep
      // their rows but get no listing.
      if (!m_Machine.Init(scratch, kScratchChannel, 1, 0)) return;
      m_Machine.ClearStatements(scratch, SLOT_IMMEDIATE);
      m_Machine.ClearBlocks(scratch, SLOT_IMMEDIATE);
      std::string text;
      if (!m_Machine.GetSourceLine(ch, programSlot, n, 1, text)) continue;
      PlcListingLine line;
      line.SetText(text.c_str());
      line.SetChannel(record.GetChannel());
      line.FindWatches(m_Machine, scratch, SLOT_IMMEDIATE);
      listing.AddLine(line);
    }
    m_Listings.push_back(listing);
  }
}

int32_t PlcFilesScreen::GetRunState(const PlcFileRecord& record) {
  // Returns -1 when the program is not executing, 0 when it runs and otherwise its debug state.
  // For the SYS-PLC program a changed toggle bit is looked at first; the last bit is kept per
  // channel, so the rows of different channels do not disturb each other.
  const int32_t c = record.GetChannel();
  const int32_t slot = record.GetSlot();
  if (slot == -1 && c >= 0 && c < kChannels) {
    const int32_t bit = m_Machine.GetPlcToggleBit(c);
    if (bit != m_LastToggleBit[c]) {
      m_LastToggleBit[c] = bit;
      if (bit == 1) return 0;
      const int32_t state = m_Machine.GetDebugState(c, -1);
      return m_Machine.IsProgramExecuting(c, -1) && state != 0 ? state : -1;
    }
  }
  if (!m_Machine.IsProgramExecuting(c, slot)) return -1;
  return m_Machine.GetDebugState(c, slot);
}

void PlcFilesScreen::Refresh() {
  if (!m_ListBuilt) return;
  for (const PlcFileRecord& record : m_Records) {
    PlcDebugLineRow* row = record.GetRow();
    if (!row) continue;
    row->SetRunState(GetRunState(record));
    // The number handed to the row is the program's breakpoint count, not a line of its source.
    row->SetLineNumber(m_Machine.GetBreakpointCount(record.GetChannel(), record.GetSlot()));
    row->Redraw();
  }
}

void PlcFilesScreen::RemoveAllBreakpoints() {
  if (m_Records.empty()) return;
  for (int32_t c = 0; c < kChannels; ++c) m_Machine.ClearAllBreakpoints(c);
  // The marks in the listings are separate from the machine's breakpoints and would otherwise
  // still show in the debugger.
  for (PlcFileListing& l : m_Listings) l.ClearBreakpointMarks();
}

void PlcFilesScreen::OpenDebugger() {
  if (m_Records.empty()) return;
  // Only one debugger is created at a time. The first key press opens it on the selected program;
  // a later one just shows it again, whatever row is selected by then.
  if (PlcDebuggerScreen::GetInstanceCount() == 0) {
    m_Debugger = new PlcDebuggerScreen(0, 35, m_Parent, &m_DebuggerOpen, &m_Listings, m_Machine);
    // The record's slot and channel are passed on, not the index, since a record may have no
    // listing and the two vectors then differ.
    const int index = m_FileList->GetSelectedIndex();
    if (index >= 0 && index < int(m_Records.size()))
      m_Debugger->SelectProgram(m_Records[size_t(index)].GetSlot(), m_Records[size_t(index)].GetChannel());
    m_Parent->Add(m_Debugger);
    g_MainFrame.SetCurrentScreen(m_Debugger);
    return;
  }
  if (!m_DebuggerOpen) return;
  g_MainFrame.ShowScreen(m_Debugger);
  MessageQueue()->Push(PegMessage(MSG_CURRENT, m_Debugger));
}

bool PlcFilesScreen::OnKey(int32_t key) {
  switch (key) {
    case KEY_F1:
      RemoveAllBreakpoints();
      return true;
    case KEY_F1 + 7:
    case KEY_ENTER:
      OpenDebugger();
      return true;
    case KEY_ESC:
      return m_DebuggerOpen != 0;  // the listings live on under the debugger
    case KEY_UP:
    case KEY_DOWN:
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN:
      if (m_ListBuilt) m_FileList->Message(PegMessage(MSG_KEY, m_FileList, int16_t(key)));
      return true;
    default:
      return !IsFrameKey(key);
  }
}

SIGNED PlcFilesScreen::Message(const PegMessage& mesg) {
  if (mesg.wType == kBuildMessage) {
    // OnShow posts the build message each time, so the flag keeps the rows from being added twice.
    // BuildList goes first because BuildListings walks m_Records.
    if (!m_ListBuilt) {
      BuildList();
      BuildListings();
    }
    return 0;
  }
  return TestScreenFrame<PlcFilesScreen>::Message(mesg);
}
