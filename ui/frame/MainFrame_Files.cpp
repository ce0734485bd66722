// The frame's shared small files: PLC tags, the active macro list, the tool colour table, the
// last open program, number-pair files and the two machine parameter sets.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/params/ParamSource.h"
#include "ui/frame/FrameMachine.h"
#include "core/ReplacementFile.h"
#include "core/StartUpReport.h"
#include "core/TextLines.h"
#include "core/params/AxisParams.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegTextThing.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/SharedFiles.h"

namespace {

constexpr const char* kLastOpenPath = "C:\\SYS\\CNC_DATA.TXT";
constexpr const char* kToolColorPath = "C:\\PAR\\TABLE_TOOL_COLOR.TXT";
constexpr const char* kManualListPath = "C:\\PAR\\MANUAL_LIST_ACTIVE.BIN";
constexpr int32_t kFixedToolColors[MainFrame::kToolColors] = {12, 38, 44, 185, 76, 92, 108, 140, 156};

// A wide path narrowed to 8 bits into a buffer of 256; false (nothing stored) when it has 256
// characters or more.
bool NarrowPath(const wchar_t* path, char* out) {
  if (!path || std::wcslen(path) >= 256) return false;
  size_t i = 0;
  for (; path[i]; ++i) out[i] = static_cast<char>(path[i] & 0xFF);
  out[i] = '\0';
  return true;
}

}  // namespace

// ---- Last open program -------------------------------------------------------------------------

void MainFrame::SetLastOpenFile(const wchar_t* path) {
  if (!NarrowPath(path, m_LastOpenFile)) return;
  SaveLastOpenFile();
}

void MainFrame::SaveLastOpenFile() {
  ReplacementFile file(kLastOpenPath);
  file.Open();
  file.Printf("Last_open_file=%s\n", m_LastOpenFile);
  file.Commit(false);
}

namespace {

// Only the line end is dropped: a path written without a final line feed keeps its last
// character. False when the file holds no path that fits; damaged (when given) tells a file
// that is there but holds no "Last_open_file=<path>" line, or a path with a control character.
bool ReadLastOpenFile(char* out, size_t size, bool* damaged = nullptr) {
  out[0] = '\0';
  if (damaged) *damaged = false;
  FILE* in = ReplacementFile::OpenRead(kLastOpenPath);
  if (!in) return false;
  char line[557] = {};
  bool read = krn::fgets(line, sizeof line, in) != nullptr;
  std::fclose(in);
  char* value = read ? std::strchr(line, '=') : nullptr;
  size_t n = 0;
  if (value) {
    ++value;
    n = std::strlen(value);
    if (n > 0 && value[n - 1] == '\n') value[--n] = '\0';
    if (n > 0 && value[n - 1] == '\r') value[--n] = '\0';
    for (size_t k = 0; k < n; ++k)
      if (static_cast<unsigned char>(value[k]) < 0x20) {
        value = nullptr;
        break;
      }
  }
  if (!value || n >= size || std::strncmp(line, "Last_open_file=", 15) != 0) {
    if (damaged) *damaged = read || !value;
    return false;
  }
  std::memcpy(out, value, n + 1);
  return true;
}

}  // namespace

void MainFrame::LoadLastOpenFile() { ReadLastOpenFile(m_LastOpenFile, sizeof m_LastOpenFile); }

// ---- PLC tags ----------------------------------------------------------------------------------

void MainFrame::LoadSysTags() {
  char path[64];
  std::snprintf(path, sizeof path, "%s\\%s", "C:\\PLC", "SYS-TAG");
  FILE* in = krn::fopen(path, "r");
  if (!in) return;
  char line[301];
  while (krn::fgets(line, sizeof line, in)) {
    // A tag has at most five characters; a shorter line keeps its line feed.
    if (std::strlen(line) > 5) line[5] = '\0';
    m_SysTags.emplace_back(line);
  }
  std::fclose(in);
}

const char* MainFrame::GetSysTag(int32_t n) const {
  if (n <= 0 || n > static_cast<int32_t>(m_SysTags.size())) return nullptr;
  return m_SysTags[static_cast<size_t>(n - 1)].c_str();
}

// ---- Active macro list -------------------------------------------------------------------------

void MainFrame::SaveManualListActive() {
  char path[256];
  if (std::snprintf(path, sizeof path, "%s", kManualListPath) >= 256) return;
  ReplacementFile file(path, true);
  file.Open();
  auto put32 = [&file](int32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    file.Write(b, 4);
  };
  put32(0);
  put32(static_cast<int32_t>(m_ManualList.size()));
  for (const ManualListRecord& r : m_ManualList) {
    put32(r.id);
    file.Write(&r.flag, 1);
    size_t captionLength = std::wcslen(r.caption) + 1;
    put32(static_cast<int32_t>(captionLength));
    for (size_t i = 0; i < captionLength; ++i) {
      uint8_t c[2] = {uint8_t(r.caption[i]), uint8_t(uint32_t(r.caption[i]) >> 8)};
      file.Write(c, 2);
    }
    size_t textLength = std::strlen(r.text) + 1;
    put32(static_cast<int32_t>(textLength));
    file.Write(r.text, textLength);
  }
  file.Commit(false);
}

namespace {

// Every caption and text read is terminated, whatever length the bytes give (at most 301
// units, the buffers' size). A record cut short or of impossible lengths ends the list: the
// records before it are kept.
void ParseManualList(const std::string& bytes, std::vector<MainFrame::ManualListRecord>* out,
                     std::vector<std::string>* findings) {
  size_t at = 0;
  auto take = [&](void* data, size_t size) {
    if (bytes.size() - at < size) return false;
    std::memcpy(data, bytes.data() + at, size);
    at += size;
    return true;
  };
  auto get32 = [&](int32_t* v) {
    uint8_t b[4];
    if (!take(b, 4)) return false;
    *v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
  };
  int32_t reserved = 0, count = 0;
  const bool head = get32(&reserved) && get32(&count) && count >= 0;
  int32_t k = 0;
  for (; head && k < count; ++k) {
    MainFrame::ManualListRecord r;
    int32_t captionLength = 0, textLength = 0;
    if (!get32(&r.id) || !take(&r.flag, 1) || !get32(&captionLength)) break;
    if (captionLength < 0 || captionLength > 301) break;
    bool ok = true;
    for (int32_t i = 0; i < captionLength && ok; ++i) {
      uint8_t c[2];
      ok = take(c, 2);
      r.caption[i] = static_cast<wchar_t>(c[0] | c[1] << 8);
    }
    if (!ok || !get32(&textLength) || textLength < 0 || textLength > 301) break;
    if (!take(r.text, static_cast<size_t>(textLength))) break;
    r.caption[300] = L'\0';
    r.text[300] = '\0';
    out->push_back(r);
  }
  const bool trailing = head && k == count && at < bytes.size();
  if (findings && !head) findings->emplace_back("its head is cut short or wrong, the active macro list is empty");
  if (findings && head && k < count)
    findings->push_back("record " + std::to_string(k + 1) + " of " + std::to_string(count) +
                        " is cut short or wrong, the " + std::to_string(k) + " record(s) before it are used");
  if (findings && trailing) findings->emplace_back("bytes after its last record are skipped");
}

// False when the file cannot be opened or read to its end.
bool ReadManualList(std::vector<MainFrame::ManualListRecord>* out, std::vector<std::string>* findings) {
  FILE* in = ReplacementFile::OpenRead(kManualListPath, true);
  if (!in) return false;
  std::string bytes;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
  const bool read = !std::ferror(in);
  std::fclose(in);
  if (!read) return false;
  ParseManualList(bytes, out, findings);
  return true;
}

}  // namespace

std::vector<std::string> CheckManualListBytes(const std::string& bytes) {
  std::vector<MainFrame::ManualListRecord> records;
  std::vector<std::string> findings;
  ParseManualList(bytes, &records, &findings);
  return findings;
}

void MainFrame::LoadManualListActive() {
  std::vector<ManualListRecord> records;
  ReadManualList(&records, nullptr);
  for (ManualListRecord& r : records) {
    r.item = new PegPrompt(0, 0, r.caption, static_cast<uint16_t>(r.id), 0xa041);
    m_ManualList.push_back(r);
  }
}

// Items that no screen has taken die with their records.
void MainFrame::ClearManualList() {
  for (ManualListRecord& r : m_ManualList)
    if (r.item && !r.item->Parent()) delete r.item;
  m_ManualList.clear();
}

// ---- Tool colour table -------------------------------------------------------------------------

namespace {

// "1" or "0" for the tool colours' switch, then one tool number a line for each colour (any
// 32-bit number the options dialog stores). A value of another form is refused and its entry
// keeps its default (off, no tool).
// False when the file cannot be opened.
bool ReadToolColorFile(MainFrame::ToolColorTable* table, std::vector<std::string>* findings) {
  FILE* in = ReplacementFile::OpenRead(kToolColorPath);
  if (!in) return false;
  auto note = [findings](const std::string& text) {
    if (findings) findings->push_back(text);
  };
  char line[254];
  int32_t lines = 0;
  for (; lines <= MainFrame::kToolColors && krn::fgets(line, sizeof line, in); ++lines) {
    line[std::strcspn(line, "\r\n")] = '\0';
    int32_t v = 0;
    const bool number = ParseInteger(line, &v);
    if (lines == 0) {
      table->enabled = number && v == 1 ? 1 : 0;
      if (!number || (v != 0 && v != 1)) note(std::string("line 1 = ") + line + " is not 0 or 1, the tool colours are off");
    } else if (number) {
      table->tool[lines - 1] = v;
    } else {
      note("line " + std::to_string(lines + 1) + " = " + line + " is no 32-bit integer, no tool takes colour " +
           std::to_string(lines));
    }
  }
  std::fclose(in);
  if (lines < MainFrame::kToolColors + 1)
    note("holds " + std::to_string(lines) + " of its " + std::to_string(MainFrame::kToolColors + 1) +
         " lines, the colours after them take no tool");
  return true;
}

}  // namespace

void MainFrame::LoadToolColorTable() {
  m_ToolColors = ToolColorTable();
  for (int k = 0; k < kToolColors; ++k) m_ToolColors.color[k] = kFixedToolColors[k];
  ReadToolColorFile(&m_ToolColors, nullptr);
}

// The start-up's check of the frame's stored files: the tool colour table, the active macro
// list, and the last open program (missing with a save's side files beside it).
void CheckFrameFiles(StartUpReport& report) {
  std::vector<std::string> found;
  MainFrame::ToolColorTable colours;
  if (ReadToolColorFile(&colours, &found))
    for (const std::string& f : found) report.Damaged(kToolColorPath, f);
  found.clear();
  std::vector<MainFrame::ManualListRecord> records;
  if (ReadManualList(&records, &found))
    for (const std::string& f : found) report.Damaged(kManualListPath, f);
  char program[256];
  bool damaged = false;
  if (ReadLastOpenFile(program, sizeof program, &damaged) && program[0])
    report.Missing(program, "the automatic screen opens no program");
  if (damaged)
    report.Damaged(kLastOpenPath, "holds no \"Last_open_file=<path>\" line, the automatic screen opens no program");
}

void MainFrame::SaveToolColorTable() {
  ReplacementFile file(kToolColorPath);
  file.Open();
  file.Printf("%d\n", m_ToolColors.enabled ? 1 : 0);
  for (int k = 0; k < kToolColors; ++k) file.Printf("%ld\n", static_cast<long>(m_ToolColors.tool[k]));
  file.Commit(false);
}

// ---- Number pairs ------------------------------------------------------------------------------

bool LoadNumberPairsFile(const char* path, std::vector<std::pair<double, double>>* pairs) {
  FILE* in = krn::fopen(path, "r");
  if (!in) return false;
  char line[300];
  while (krn::fgets(line, sizeof line, in)) {
    char* semicolon = std::strchr(line, ';');
    if (!semicolon) break;
    *semicolon = '\0';
    pairs->emplace_back(std::strtod(line, nullptr), std::strtod(semicolon + 1, nullptr));
  }
  std::fclose(in);
  return true;
}

// ---- Machine parameter sets --------------------------------------------------------------------

bool MainFrame::SetMillingDefaults(PegThing* returnTo) { return SetMachineSet(false, returnTo); }

bool MainFrame::SetLatheDefaults(PegThing* returnTo) { return SetMachineSet(true, returnTo); }

// General parameters first (saved), then axis parameter 56 of axis 0 (saved); nothing is applied.
bool MainFrame::SetMachineSet(bool lathe, PegThing* returnTo) {
  struct Value {
    int32_t number;
    double milling;
    double lathe;
    bool inLathe;
  };
  static constexpr Value kSet[] = {
      {49, 0, 1, true},  {59, 4, 2, true},   {65, 2, 0, true},  {66, 1, 1, true},
      {67, 0, 1, true},  {68, 1, 0, true},   {69, -1, 1, true}, {190, 5, 3, true},
      {191, 0, 0, true}, {192, 1, 2, true},  {193, 2, 4, true}, {194, 3, 0, false},
      {195, 4, 0, false},
  };
  for (const Value& v : kSet) {
    if (lathe && !v.inLathe) continue;
    FrameView().SetParam(PAR_GENERAL, 0, v.number, lathe ? v.lathe : v.milling);
  }
  if (FrameView().SaveParamFile(PAR_GENERAL) != 1) {
    ShowFileBox(1098, 482, returnTo);
    return false;
  }
  FrameView().SetParam(PAR_AXIS, 0, axp::DIAMETER, lathe ? 1 : 0);
  if (FrameView().SaveParamFile(PAR_AXIS) != 1) {
    ShowFileBox(1098, 482, returnTo);
    return false;
  }
  return true;
}

void MainFrame::ShowFileBox(int32_t title, int32_t text, PegThing* returnTo) {
  m_LastFileBox = {title, text};
  ShowMessageBox(title, text, returnTo, PegTextThing::LookupString(651));
}
