// A file saved whole: a crash, a power cut, a kill or a full disk during a save leaves either the
// old file or the new one under its name, never a part of one and never none.
//
// The content is gathered in memory and written in one piece to a side file beside the final
// name (krn::SideFilePath "NEW": hidden, with a ':' that no user file's name can hold), flushed to
// the disk, and renamed over the old file in one step; the folder
// is then flushed. A file whose content would not change is not written at all, a folder in the
// file's place is never touched, and no other file beside it is ever touched or taken for its own.
// A file that holds passwords is its owner's alone, side file and all (krn::IsSecretFileName).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

  // Opens a file saved this way for reading (text mode unless binary). Nothing beside it is
  // taken in its place.
  static FILE* OpenRead(const char* path, bool binary = false);

  // What lies beside a file that is missing and may hold its text: the side files of a save
  // (this one's, and the "<stem>.TMP" and "<stem>.BAK" of the machine's earlier saves, which set
  // the old file aside before the new one was in place). Empty when the file exists.
  static std::vector<std::string> LeftoversOf(const char* path);

  // While set (the start-up), a save that replaces a file keeps the previous version beside it
  // as krn::SideFilePath "OLD" (a second name of the old content, made before the new one takes
  // its place).
  static void SetKeepBackups(bool keep);

  // Who hears of a failed save that reports (the CNC object installs its start-up log and
  // operator message as it is built; nullptr: nobody).
  static void SetFailureReport(void (*report)(const char* path));

 private:
  bool Replace();
  bool SameAsFile() const;
  bool WriteSideFile();
  void KeepPrevious();

  std::string m_Path;
  std::string m_SidePath;
  std::string m_Content;
  bool m_Binary = false;
  bool m_Open = false;
  bool m_Failed = false;
};
