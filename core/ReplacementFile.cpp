#include "core/ReplacementFile.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "core/CNC.h"
#include "platform/kernel/files.h"

namespace {

std::atomic<bool> g_KeepBackups{false};

// "C:\PAR\GENPAR.TXT" -> "C:\PAR\GENPAR.TMP": same folder, so a rename never crosses a drive.
void SiblingPath(const char* path, const char* extension, char* out, size_t size) {
  std::snprintf(out, size, "%s", path);
  char* slash = std::strrchr(out, '\\');
  char* dot = std::strrchr(out, '.');
  if (dot && (!slash || dot > slash)) *dot = '\0';
  std::strncat(out, extension, size - std::strlen(out) - 1);
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

ReplacementFile::ReplacementFile(const char* path, bool binary) : m_Binary(binary) {
  std::snprintf(m_Path, sizeof m_Path, "%s", path);
  SiblingPath(m_Path, ".TMP", m_TempPath, sizeof m_TempPath);
  SiblingPath(m_Path, ".BAK", m_BackupPath, sizeof m_BackupPath);
}

void ReplacementFile::SetKeepBackups(bool keep) { g_KeepBackups = keep; }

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
  if (!ok && report) g_CNC.ReportSaveFailure(m_Path);
  return ok ? 1 : 0;
}

// A new file is only written; one that replaces an old version reaches the disk, data and
// name, before the old version goes, so that a power cut cannot lose both.
bool ReplacementFile::Replace() {
  if (IsFolder(m_Path)) return false;
  if (SameAsFile()) return true;
  bool replacing = Exists(m_Path);
  bool hadOld = false;
  if (!WriteTemporary(replacing) || !PutInPlace(&hadOld)) {
    krn::remove(m_TempPath);
    return false;
  }
  if (hadOld) krn::SyncFolder(m_Path);
  if (hadOld && !g_KeepBackups) krn::remove(m_BackupPath);
  return true;
}

// The file holds exactly the new content (compared as text, as it would be read back).
bool ReplacementFile::SameAsFile() const {
  FILE* in = krn::fopen(m_Path, m_Binary ? "rb" : "r");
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

// The whole content in one write, flushed to the disk when asked.
bool ReplacementFile::WriteTemporary(bool sync) {
  FILE* out = krn::fopen(m_TempPath, m_Binary ? "wb" : "w");
  if (!out) return false;
  bool ok = std::fwrite(m_Content.data(), 1, m_Content.size(), out) == m_Content.size();
  ok = std::fflush(out) == 0 && !std::ferror(out) && ok;
  ok = std::fclose(out) == 0 && ok;
  return ok && (!sync || krn::SyncFile(m_TempPath) == 0);
}

// Old file aside, new file in; any failure leaves the old file in place.
bool ReplacementFile::PutInPlace(bool* hadOld) {
  *hadOld = Exists(m_Path);
  if (*hadOld) {
    if (Exists(m_BackupPath)) krn::remove(m_BackupPath);  // an older backup
    if (krn::rename(m_Path, m_BackupPath) != 0) return false;
  }
  if (krn::rename(m_TempPath, m_Path) != 0) {
    if (*hadOld) krn::rename(m_BackupPath, m_Path);
    return false;
  }
  return true;
}

FILE* ReplacementFile::OpenRead(const char* path, bool binary) {
  if (!Exists(path)) {
    char backup[264];
    SiblingPath(path, ".BAK", backup, sizeof backup);
    if (Exists(backup) && !IsFolder(backup)) krn::rename(backup, path);
  }
  return krn::fopen(path, binary ? "rb" : "r");
}
