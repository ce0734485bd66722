#include "core/ReplacementFile.h"

#include <cstdarg>
#include <cstring>

#include "platform/kernel/files.h"

namespace {

// "C:\PAR\GENPAR.TXT" -> "C:\PAR\GENPAR.TMP": same folder, so a rename never crosses a drive.
void SiblingPath(const char* path, const char* extension, char* out, size_t size) {
  std::snprintf(out, size, "%s", path);
  char* slash = std::strrchr(out, '\\');
  char* dot = std::strrchr(out, '.');
  if (dot && (!slash || dot > slash)) *dot = '\0';
  std::strncat(out, extension, size - std::strlen(out) - 1);
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

ReplacementFile::ReplacementFile(const char* path) {
  std::snprintf(m_Path, sizeof m_Path, "%s", path);
  SiblingPath(m_Path, ".TMP", m_TempPath, sizeof m_TempPath);
  SiblingPath(m_Path, ".BAK", m_BackupPath, sizeof m_BackupPath);
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Open() {
  Discard();
  m_Failed = false;
  m_File = krn::fopen(m_TempPath, "w");
  // Buffered: a file of 2000 lines goes out in a few writes; errors still show at the flush.
  if (m_File) std::setvbuf(m_File, nullptr, _IOFBF, 8192);
  return m_File != nullptr;
}

void ReplacementFile::Printf(const char* format, ...) {
  if (!m_File || m_Failed) {
    m_Failed = true;
    return;
  }
  va_list args;
  va_start(args, format);
  if (std::vfprintf(m_File, format, args) < 0) m_Failed = true;
  va_end(args);
}

int32_t ReplacementFile::Commit() {
  if (!m_File) return 0;
  if (std::fflush(m_File) != 0 || std::ferror(m_File)) m_Failed = true;
  if (std::fclose(m_File) != 0) m_Failed = true;
  m_File = nullptr;
  if (!m_Failed && !PutInPlace()) m_Failed = true;
  if (m_Failed) krn::remove(m_TempPath);
  return m_Failed ? 0 : 1;
}

// Old file aside, new file in, backup away; any failure leaves the old file in place.
bool ReplacementFile::PutInPlace() {
  bool hadOld = Exists(m_Path);
  if (hadOld) {
    if (Exists(m_BackupPath)) krn::remove(m_BackupPath);  // left by an earlier crash
    if (krn::rename(m_Path, m_BackupPath) != 0) return false;
  }
  if (krn::rename(m_TempPath, m_Path) != 0) {
    if (hadOld) krn::rename(m_BackupPath, m_Path);
    return false;
  }
  if (hadOld) krn::remove(m_BackupPath);
  return true;
}

void ReplacementFile::Discard() {
  if (!m_File) return;
  std::fclose(m_File);
  m_File = nullptr;
  krn::remove(m_TempPath);
}

FILE* ReplacementFile::OpenRead(const char* path) {
  if (!Exists(path)) {
    char backup[264];
    SiblingPath(path, ".BAK", backup, sizeof backup);
    if (Exists(backup)) krn::rename(backup, path);
  }
  return krn::fopen(path, "r");
}
