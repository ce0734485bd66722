// The machine's own files in a backup: which ones the machine reads at start-up (by name), and
// whether a file's bytes are sound as its kind, so that a restore can be refused before it
// writes anything.
#pragma once

#include <string>

namespace backup {

enum class Kind {
  Numbered,  // "NNN = value" lines: general, axis, CAN, I/O, origins, user, maintenance files
  Tool,      // "KEY =value" lines: the tool files NNNTLPAR.TXT
  Other,     // any other file (PLC programs, drive and kinematics files, fonts, pictures)
};

// The kind of a file of C:\PAR by its bare name.
Kind KindOf(const std::string& name);

// A system program of C:\PLC ("SYS-PLC", "SYS-M06-1", ...), which the channels run by name.
bool IsSystemProgram(const std::string& name);

enum class Fault {
  None,
  Empty,    // no bytes where the machine has some, or a parameter file without one value
  NotText,  // bytes that no text file of the machine holds
  BadLine,  // a line that is not of the file's form
};

// What is wrong with `bytes` as a file named `name`; `liveHasBytes`: the file it would replace
// holds something.
Fault Check(const std::string& name, const std::string& bytes, bool liveHasBytes);

// The whole content of a machine file; false when it cannot be opened or read to its end.
bool ReadWhole(const char* path, std::string* bytes);

}  // namespace backup
