// A text file saved beside its final name and put in place only when every write succeeded,
// so that a crash or a full disk during a save never leaves a truncated parameter file.
//
// The drives' rename never replaces an existing file, so the old file is first renamed to
// ".BAK", the new one renamed into place and the backup removed. A crash between the two
// renames leaves only the backup, which OpenRead puts back before reading.
#pragma once

#include <cstdint>
#include <cstdio>

class ReplacementFile {
 public:
  // path: the machine path of the file to replace ("C:\PAR\GENPAR.TXT").
  explicit ReplacementFile(const char* path);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file; false when it cannot be created (the old file is untouched).
  bool Open();
  // Formatted write in text mode; a failure is remembered and makes Commit fail.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // 1 when every write, the flush, the close and the renames succeeded; otherwise 0, the
  // temporary file is removed and the old file stays as it was.
  int32_t Commit();

  // Opens a file saved this way for reading in text mode, first restoring the old file when a
  // save was interrupted between its renames.
  static FILE* OpenRead(const char* path);

 private:
  bool PutInPlace();
  void Discard();

  char m_Path[260];
  char m_TempPath[264];
  char m_BackupPath[264];
  FILE* m_File = nullptr;
  bool m_Failed = false;
};
