// The program-line clipboard and the two background release jobs ("Del. mem. prog. ISO",
// "Del. mem. draw"), which free program memory off the GUI thread.
#include <cstdlib>
#include <cstring>

#include "ui/frame/FrameMachine.h"
#include "iso/CompiledProgram.h"
#include "iso/PathRecordQueue.h"
#include "iso/ProgramSource.h"
#include "iso/IsoModule.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr unsigned kJobStack = 32768;

unsigned ReleaseJobEntry(void* frame) {
  _endthreadex(static_cast<MainFrame*>(frame)->DeleteIsoProgramMemoryJob());
}

unsigned DrawReleaseEntry(void* frame) {
  _endthreadex(static_cast<MainFrame*>(frame)->DeleteDrawMemoryJob());
}

}  // namespace

// ---- Clipboard (GUI thread) --------------------------------------------------------------------

char* MainFrame::AllocLine(const char* text) {
  if (m_LineAllocsLeft == 0) return nullptr;
  if (m_LineAllocsLeft > 0) --m_LineAllocsLeft;
  size_t n = std::strlen(text);
  auto* line = static_cast<char*>(m_LinePool.Alloc(n + 1, 0));
  if (line) std::memcpy(line, text, n + 1);
  return line;
}

bool MainFrame::AppendProgramLine(const char* text, PegThing* returnTo) {
  char* line = AllocLine(text);
  if (!line) {
    ShowFileBox(1073, 294, returnTo);
    return false;
  }
  m_Clipboard.push_back(line);
  m_ClipboardBytes += static_cast<int32_t>(std::strlen(line));
  return true;
}

void MainFrame::ClearProgramLines() {
  if (m_Clipboard.empty()) return;
  while (!m_Clipboard.empty()) {
    std::free(m_Clipboard.front());
    m_Clipboard.pop_front();
    Sleep(0);
  }
  m_ClipboardBytes = 0;
}

const char* MainFrame::GetProgramLine(int32_t index) const {
  if (index < 0 || index >= GetProgramLineCount()) return nullptr;
  return m_Clipboard[static_cast<size_t>(index)];
}

// The first n entries belong to the editor now: they leave the list unfreed, also when a copy
// failed (a later clear would otherwise free the editor's lines).
void MainFrame::CopyProgramLines(PegThing* returnTo) {
  size_t n = m_Clipboard.size();
  m_ClipboardBytes = 0;
  for (size_t k = 0; k < n; ++k)
    if (!AppendProgramLine(m_Clipboard[k], returnTo)) break;
  m_Clipboard.erase(m_Clipboard.begin(), m_Clipboard.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---- Release jobs ------------------------------------------------------------------------------

void MainFrame::StartDeleteIsoProgramMemory() {
  if (m_ReleaseThread != 0) return;
  m_ReleaseRun = 1;
  {
    std::lock_guard<std::mutex> lock(m_ReleaseLock);
    if (!m_ReleaseWake) m_ReleaseWake = CreateEventA(nullptr, FALSE, FALSE, "Del. mem. wake");
  }
  m_ReleaseThread = _beginthreadex(nullptr, kJobStack, ReleaseJobEntry, this, 0, nullptr);
  if (m_ReleaseThread) FrameView().RegisterThread(m_ReleaseThread, "Del. mem. prog. ISO");
}

void MainFrame::QueueLinesForRelease(std::deque<char*>& lines) {
  HANDLE wake;
  {
    std::lock_guard<std::mutex> lock(m_ReleaseLock);
    m_ReleaseQueue.swap(lines);
    wake = m_ReleaseWake;
  }
  if (wake) SetEvent(wake);
  // 50 ms for the worker to take them first. A polling wait, not Sleep: on the manual clock
  // (nobody moves time for the GUI thread while a screen closes) it still ends.
  const int period = krn::GetTimerPeriod();
  krn::WaitForTicksOrStop(static_cast<uint32_t>(period > 0 && period < 50 ? 50 / period : 1));
}

// The lock is held only to move pointers, never while memory is released.
unsigned MainFrame::DeleteIsoProgramMemoryJob() {
  std::deque<char*> held;
  while (m_ReleaseRun.load()) {
    {
      std::lock_guard<std::mutex> lock(m_ReleaseLock);
      held.swap(m_ReleaseQueue);
      m_ReleaseHeld = held.size();
    }
    while (!held.empty()) {
      char* line;
      {
        std::lock_guard<std::mutex> lock(m_ReleaseLock);
        held.insert(held.end(), m_ReleaseQueue.begin(), m_ReleaseQueue.end());
        m_ReleaseQueue.clear();
        line = held.front();
        held.pop_front();
        m_ReleaseHeld = held.size();
      }
      std::free(line);
      Sleep(0);
    }
    // Asleep until lines are handed over or the frame ends: an idle job costs nothing.
    WaitForSingleObject(m_ReleaseWake, INFINITE);
  }
  return 0;
}

size_t MainFrame::GetPendingReleaseCount() {
  std::lock_guard<std::mutex> lock(m_ReleaseLock);
  return m_ReleaseQueue.size() + m_ReleaseHeld.load();
}

void MainFrame::StartDeleteDrawMemory() {
  if (m_DrawReleaseThread != 0) {
    WaitForSingleObject(m_DrawReleaseThread, INFINITE);
    FrameView().UnregisterThread(m_DrawReleaseThread);
    CloseHandle(m_DrawReleaseThread);
    m_DrawReleaseThread = 0;
  }
  m_DrawReleaseThread = _beginthreadex(nullptr, kJobStack, DrawReleaseEntry, this, 0, nullptr);
  if (m_DrawReleaseThread) FrameView().RegisterThread(m_DrawReleaseThread, "Del. mem. draw");
}

unsigned MainFrame::DeleteDrawMemoryJob() {
  std::lock_guard<std::mutex> lock(m_DrawReleaseLock);
  FrameMachine& machine = FrameView();
  constexpr int32_t kGraphic = 3;
  ExecutionPosition position;
  machine.GetExecutionPosition(kGraphic, &position);
  machine.PathRecords(kGraphic).Clear();
  if (position.slot >= 0 && position.slot < PROGRAM_SLOTS) {
    machine.Source(kGraphic, position.slot).Clear();
    machine.Program(kGraphic, position.slot).ClearStatements();
    machine.Program(kGraphic, position.slot).ClearBlocks();
  }
  ++m_DrawReleases;
  return 0;
}

void MainFrame::StopReleaseJobs() {
  m_ReleaseRun = 0;
  if (m_ReleaseThread) {
    SetEvent(m_ReleaseWake);
    WaitForSingleObject(m_ReleaseThread, INFINITE);
    FrameView().UnregisterThread(m_ReleaseThread);
    CloseHandle(m_ReleaseThread);
    m_ReleaseThread = 0;
  }
  if (m_DrawReleaseThread) {
    WaitForSingleObject(m_DrawReleaseThread, INFINITE);
    FrameView().UnregisterThread(m_DrawReleaseThread);
    CloseHandle(m_DrawReleaseThread);
    m_DrawReleaseThread = 0;
  }
  if (m_ReleaseWake) {
    CloseHandle(m_ReleaseWake);
    m_ReleaseWake = 0;
  }
  // Lines handed over after the job's last turn.
  for (char* line : m_ReleaseQueue) std::free(line);
  m_ReleaseQueue.clear();
  for (char* line : m_Clipboard) std::free(line);
  m_Clipboard.clear();
  m_ClipboardBytes = 0;
}
