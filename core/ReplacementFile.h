// A text file saved beside its final name and put in place only when every write succeeded,
// so that a crash, a power cut or a full disk during a save never leaves a truncated parameter
// file.
//
// The content is gathered in memory and written in one piece to "<name>.TMP"; when it replaces
// an old version it is flushed to the disk. The drives' rename never replaces an existing file,
// so the old file is renamed to ".BAK", the new one renamed into place, the folder flushed, and
// only then the backup dropped. A crash between the two renames leaves only the backup, which OpenRead puts back
// before reading. A file whose content would not change is not written at all, and a folder in
// the file's place is never touched.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class ReplacementFile {
 public:
  // path: the machine path of the file to replace ("C:\PAR\GENPAR.TXT").
  // binary: the content is written untranslated (no CR before a line feed).
  explicit ReplacementFile(const char* path, bool binary = false);
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Starts a new content.
  bool Open();
  // Formatted text appended to the content (in text mode: each line feed is stored as CR LF).
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Bytes appended to the content as they are.
  void Write(const void* data, size_t size);
  // 1 when the file holds the content afterwards (saved, or already the same); otherwise 0 and
  // the old file stays as it was.
  // report: a failure is logged and shown (the files of the operator interface fail quietly).
  int32_t Commit(bool report = true);

  // Opens a file saved this way for reading in text mode, first restoring the old file when a
  // save was interrupted between its renames.
  static FILE* OpenRead(const char* path, bool binary = false);

  // While set (the start-up), a save that replaces a file keeps the previous version as its
  // ".BAK" instead of dropping it.
  static void SetKeepBackups(bool keep);

 private:
  bool Replace();
  bool SameAsFile() const;
  bool WriteTemporary(bool sync);
  bool PutInPlace(bool* hadOld);

  char m_Path[260];
  char m_TempPath[264];
  char m_BackupPath[264];
  std::string m_Content;
  bool m_Binary = false;
  bool m_Open = false;
  bool m_Failed = false;
};
