#include "core/ReplacementFile.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "platform/kernel/files.h"

namespace {

std::atomic<bool> g_KeepBackups{false};
std::atomic<void (*)(const char*)> g_FailureReport{nullptr};

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\ISO\PART.ISO" -> "C:\ISO\PART.BAK": the names the machine's earlier saves used.
std::string OldSiblingPath(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('\\');
  const size_t dot = path.find_last_of('.');
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasDot ? path.substr(0, dot) : path) + extension;
}

// In text mode each line feed is stored as CR LF, as the drives' text streams store it.
std::string OnDisk(const std::string& content, bool binary) {
  if (binary) return content;
  std::string out;
  out.reserve(content.size() + content.size() / 16);
  for (char c : content) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

ReplacementFile::ReplacementFile(const char* path, bool binary)
    : m_Path(path), m_SidePath(krn::SideFilePath(path, "NEW")), m_Binary(binary) {}

void ReplacementFile::SetKeepBackups(bool keep) { g_KeepBackups = keep; }

void ReplacementFile::SetFailureReport(void (*report)(const char* path)) { g_FailureReport = report; }

bool ReplacementFile::Open() {
  m_Content.clear();
  m_Open = true;
  m_Failed = false;
  return true;
}

void ReplacementFile::Printf(const char* format, ...) {
  if (!m_Open || m_Failed) {
    m_Failed = true;
    return;
  }
  char line[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) {
    m_Failed = true;
  } else if (static_cast<size_t>(n) < sizeof line) {
    m_Content.append(line, static_cast<size_t>(n));
  } else {
    std::string longer(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(longer.data(), longer.size(), format, args);
    va_end(args);
    m_Content.append(longer.data(), static_cast<size_t>(n));
  }
}

void ReplacementFile::Write(const void* data, size_t size) {
  if (!m_Open || m_Failed) {
    m_Failed = true;
    return;
  }
  m_Content.append(static_cast<const char*>(data), size);
}

// A failed save of the machine's files is never silent: the start-up log and the operator hear
// of it.
int32_t ReplacementFile::Commit(bool report) {
  bool ok = m_Open && !m_Failed && Replace();
  m_Open = false;
  if (!ok && report) {
    if (auto* hear = g_FailureReport.load()) hear(m_Path.c_str());
  }
  return ok ? 1 : 0;
}

// The content reaches the disk before it takes its name, and the name change reaches it after,
// so that a power cut can leave neither a name without its data nor an old file lost (a first
// save too: its name must not come to the disk before its bytes).
bool ReplacementFile::Replace() {
  const char* path = m_Path.c_str();
  if (IsFolder(path)) return false;
  if (SameAsFile()) return true;
  const bool replacing = Exists(path);
  if (!WriteSideFile()) {
    krn::remove(m_SidePath.c_str());
    return false;
  }
  if (replacing && g_KeepBackups) KeepPrevious();
  if (!MoveFileExA(m_SidePath.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    krn::remove(m_SidePath.c_str());
    return false;
  }
  krn::SyncFolder(path);
  return true;
}

// The file holds exactly the new content (compared as text, as it would be read back).
bool ReplacementFile::SameAsFile() const {
  FILE* in = krn::fopen(m_Path.c_str(), m_Binary ? "rb" : "r");
  if (!in) return false;
  char buffer[8192];
  std::setvbuf(in, buffer, _IOFBF, sizeof buffer);
  size_t at = 0;
  bool same = true;
  char chunk[4096];
  while (same) {
    size_t n = std::fread(chunk, 1, sizeof chunk, in);
    if (n == 0) break;
    same = at + n <= m_Content.size() && std::memcmp(chunk, m_Content.data() + at, n) == 0;
    at += n;
  }
  same = same && !std::ferror(in) && at == m_Content.size();
  std::fclose(in);
  return same;
}

// The whole content in one write, flushed to the disk.
bool ReplacementFile::WriteSideFile() {
  const std::string bytes = OnDisk(m_Content, m_Binary);
  FILE* out = krn::fopen(m_SidePath.c_str(), "wb");
  if (!out) return false;
  std::setvbuf(out, nullptr, _IONBF, 0);  // one write of the whole content
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fflush(out) == 0 && !std::ferror(out) && ok;
  ok = std::fclose(out) == 0 && ok;
  return ok && krn::SyncFile(m_SidePath.c_str()) == 0;
}

// The old content keeps a second name; the old file itself is never moved away. A backup that
// cannot be made does not stop the save.
void ReplacementFile::KeepPrevious() {
  const std::string kept = krn::SideFilePath(m_Path.c_str(), "OLD");
  if (Exists(kept.c_str())) krn::remove(kept.c_str());
  CreateHardLinkA(kept.c_str(), m_Path.c_str(), nullptr);
}

FILE* ReplacementFile::OpenRead(const char* path, bool binary) { return krn::fopen(path, binary ? "rb" : "r"); }

std::vector<std::string> ReplacementFile::LeftoversOf(const char* path) {
  std::vector<std::string> found;
  if (Exists(path)) return found;
  const std::string p(path);
  for (const std::string& side : {krn::SideFilePath(path, "NEW"), krn::SideFilePath(path, "OLD"),
                                  OldSiblingPath(p, ".BAK"), OldSiblingPath(p, ".TMP")})
    if (side != p && Exists(side.c_str()) && !IsFolder(side.c_str())) found.push_back(side);
  return found;
}
