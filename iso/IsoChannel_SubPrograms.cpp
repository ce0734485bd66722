// Sub-program calls (M98, the profile programs of G164 and G272), returns (M99) and program
// chaining (M97).
#include <cstring>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "platform/kernel/files.h"

namespace {

constexpr const char* kCalledFolder = "C:\\ISO\\TORCALL";

// A program name from program text names one file of the folders searched: no wildcards, no
// way up or across folders.
bool UsableName(const char* name) {
  if (name[0] == 0) return false;
  return std::strpbrk(name, "*?\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}

}  // namespace

// The file of a called or chained program: the running program's folder, then (callerFolder)
// the folder of the program that called it, then C:\ISO\TORCALL. 1 found.
int32_t IsoChannel::FindCalledProgram(char* path, const char* name, bool callerFolder) {
  char folder[MAX_PATH];
  if (GetFolderOfPath(folder, GetProgramName(m_ExecPos.slot)) == nullptr)
    return FindProgramFile(path, kCalledFolder, name);
  if (FindProgramFile(path, folder, name)) return 1;
  if (callerFolder && m_CallDepth >= 1 &&
      GetFolderOfPath(folder, GetProgramName(m_CallStack[m_CallDepth - 1].slot)) != nullptr &&
      FindProgramFile(path, folder, name))
    return 1;
  return FindProgramFile(path, kCalledFolder, name);
}

// Loaded and compiled whole into the slot; 0 ok, 3 failed.
int32_t IsoChannel::LoadCalledProgram(int32_t slot, const char* path) {
  if (!LoadProgramFile(slot, path)) return EXEC_INVALID;
  return CompileProgram(slot, 2, 3) == 0 ? 0 : 3;
}

// Opened to be read line by line by the run; 0 ok, 3 failed (no file, or not one line).
int32_t IsoChannel::OpenCalledProgram(int32_t slot, const char* path, ExecutionPosition* pos) {
  ClearSlot(slot);
  std::snprintf(m_ProgramNames[slot], sizeof m_ProgramNames[slot], "%s", path);
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return EXEC_INVALID;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size <= 0 || size >= INT32_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return EXEC_INVALID;
  }
  pos->file = f;
  pos->fileSize = static_cast<int32_t>(size) + 1;
  pos->bytesRead = 0;
  return 0;
}

int32_t IsoChannel::CallSubProgram(int32_t number, int32_t returnAfter) {
  if (m_DncMode) return EXEC_INVALID;
  char name[320];
  if (number == 0)
    std::snprintf(name, sizeof name, "%s", m_TextOperand);
  else
    std::snprintf(name, sizeof name, "P%ld", static_cast<long>(number));
  char path[MAX_PATH];
  if (!UsableName(name) || !FindCalledProgram(path, name, true)) return EXEC_INVALID;
  if (m_CallDepth >= CALL_STACK) return EXEC_INVALID;
  int32_t slot = SLOT_FIRST_CALL + m_CallDepth;
  ExecutionPosition pos;
  pos.block = 0;
  pos.slot = slot;
  pos.inMacro = m_ExecPos.inMacro;
  pos.callKind = 1;
  if (RunsLineByLine() ? OpenCalledProgram(slot, path, &pos) : LoadCalledProgram(slot, path))
    return EXEC_INVALID;
  if (!PushCallFrame(pos, returnAfter)) {
    if (pos.file != nullptr) std::fclose(pos.file);
    return EXEC_INVALID;
  }
  return 0;
}

int32_t IsoChannel::ExecuteM98() {
  int32_t r = CallSubProgram(TruncInt(m_BlockWords[1].value), 1);
  // A search for a line of the called program goes on inside it.
  if (r == 0 && m_ExecutionActive == 1 && m_ExecPos.slot == SLOT_FIRST_CALL &&
      m_CalledSearchLine > 0)
    m_ExecutionActive = 0;
  return r;
}

// Returns from a called program; with nothing to return to the channel is aborted.
int32_t IsoChannel::ExecuteM99() {
  if (PopCallFrame()) return EXEC_OK;
  if (m_CallDepth > 0) return EXEC_INVALID;
  Abort();
  return m_Kind == CH_GRAPHIC ? 0 : 3;
}

// The chained program takes the running one's place as a main program: it ends with M30, and
// the call stack is left as it is.
int32_t IsoChannel::ExecuteM97() {
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (RunsLineByLine()) return EXEC_INVALID;
  int32_t n = TruncInt(m_BlockWords[1].value);
  if (n == 0) {
    int32_t i = gen::Int(gen::CHAIN_INDEX);
    n = TruncInt(gen::Get(gen::At(gen::CHAIN_FIRST, i)));
    if (n == 0) return EXEC_OK;
  }
  if (n < 0) return EXEC_INVALID;
  char name[32], path[MAX_PATH];
  std::snprintf(name, sizeof name, "P%ld", static_cast<long>(n));
  if (!FindCalledProgram(path, name, false)) return EXEC_INVALID;
  int32_t slot = m_ExecPos.slot == SLOT_MAIN ? SLOT_MAIN + 1 : SLOT_MAIN;
  if (!LoadProgramFile(slot, path) || CompileProgram(slot, 2, 0) != 0) return EXEC_INVALID;
  SetExecutionPosition(0, slot, m_ExecPos.inMacro, 1, 0, nullptr, 0, 0);
  return EXEC_OK;
}
