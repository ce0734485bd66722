// The machine's own files in a backup: the list of each backup folder's files (size and checksum)
// that a backup writes beside them, and the checks of a file's bytes as its kind, so that a
// restore can be refused before it writes anything.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class MenuMachine;

namespace backup {

// ---- The list of a backup folder ----------------------------------------------------------------

// Beside the files of each folder a backup writes: hidden, so that the folder copies and the
// restores of backups made before it pass it by.
inline constexpr char kListName[] = ".BACKUP.LST";

struct ListEntry {
  uint64_t size = 0;
  uint32_t checksum = 0;
};
// By file name, as the backup wrote it.
using List = std::map<std::string, ListEntry>;

// CRC-32 (the polynomial of zip and Ethernet) of the bytes.
uint32_t Checksum(const std::string& bytes);
ListEntry EntryOf(const std::string& bytes);

// The list's text: "BACKUP LIST", one "<size> <checksum, 8 hex digits> <name>" line per file,
// "END <files>".
std::string ListText(const List& list);
// The list of a text; false when the text is not a whole list (it is then not used).
bool ParseList(const std::string& text, List* list);
// The list of a backup folder; false when it has none, or none that is whole.
bool ReadList(const char* folder, List* list);

// ---- The files' kinds ---------------------------------------------------------------------------

enum class Kind {
  Parameters,  // a numbered parameter, maintenance or tool file of C:\PAR
  MacroList,   // C:\PAR\MANUAL_LIST_ACTIVE.BIN
  PlcProgram,  // a file of C:\PLC that may be a system program (its channel's PLC program or an
               // M-function macro): the machine's compiler says which
  Drive,       // a drive's parameter file of C:\PAR\DRIVE, <axis><family>PAR.TXT
  DriveDefaults,  // a drive family's defaults, <family>DEF.TXT
  Kinematics,  // a kinematics table of C:\PAR\TBKIN
  Picture,     // a picture of C:\PLC\IMGBIN, <name>.bin
  Other,       // any other file (the .BIN channel configuration files, fonts, settings, texts)
};

// A file of C:\PLC that the machine reads by name ("SYS-PLC-0", "SYS-M06-1", "SYS-MSG-0", ...).
bool IsSystemProgram(const std::string& name);

// The kind of the file `name` that a restore writes into the live folder `live` ("C:\PAR", ...).
Kind KindOf(const std::string& live, const std::string& name);

// What is wrong with a file's bytes as its kind.
struct Fault {
  enum What {
    None,
    Empty,         // no bytes where the machine has some, or a file without one entry
    NotText,       // bytes that no text file of the machine holds
    BadLine,       // a line that is not of the file's form (`line`)
    CutShort,      // its last line stops short (`line`)
    Missing,       // entries its kind must hold are not there (`entries`)
    OutOfRange,    // a number past the file's range (`line`)
    Refused,       // a value the machine refuses
    DoesNotCompile,  // a PLC program its channel does not compile (`line`, 0 when not known)
    NotItsForm,    // not of its kind's form or size
    Changed,       // not as it was backed up (its size or checksum is not the list's)
  };
  What what = None;
  int32_t line = 0;
  std::string entries;
};

// One check per kind; `liveHasBytes`: the file it would replace holds something.
Fault CheckParameters(const std::string& name, const std::string& bytes);
Fault CheckMacroList(const std::string& bytes);
Fault CheckPlcProgram(MenuMachine& machine, const std::string& name, const std::string& bytes);
Fault CheckDrive(const std::string& name, const std::string& bytes);
Fault CheckDriveDefaults(const std::string& bytes);
Fault CheckKinematics(const std::string& bytes);
Fault CheckPicture(const std::string& bytes);
Fault CheckByKind(MenuMachine& machine, const std::string& live, const std::string& name, const std::string& bytes,
                  bool liveHasBytes);

// The whole content of a machine file; false when it cannot be opened or read to its end.
bool ReadWhole(const char* path, std::string* bytes);

}  // namespace backup
