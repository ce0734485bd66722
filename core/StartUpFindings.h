// What a file reader of the start-up tells of its file: a file that is there but cannot be read,
// the lines it found damaged or skipped, and a line of the start-up log. The CNC object hands it
// to the readers it owns (the maintenance table), which so never reach the CNC object.
#pragma once

#include <cstdint>

struct TextFileFindings;

class StartUpFindings {
 public:
  virtual ~StartUpFindings() = default;
  virtual void NoteUnreadFile(const char* path, int32_t code, int32_t index) = 0;
  // True when the file was found damaged (and counted); its full form holds `fullLines` lines
  // "NNN = value".
  virtual bool ReportFileFindings(const char* path, const TextFileFindings& found, int32_t fullLines) = 0;
  // The numbers a file lacks ("101-149"), counted as damaged.
  virtual void ReportMissingParams(const char* path, const char* numbers) = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;
};
