// The drive parameter files of C:\PAR\DRIVE: one per axis (<axis>SGDVPAR.TXT, <axis>SGDHPAR.TXT,
// <axis>SJDEPAR.TXT), written and read, and one default per drive family (SGDVDEF.TXT, ...), only
// read. They work on the drive-network axis test's parameter rows and never on the drive: the
// values reach the drive only when the operator writes them there. GUI thread.
#pragma once

#include <cstdint>
#include <string>

class DriveParamRow;

// The machine path of a family's file, empty when the model text names no known family.
std::string DriveParamFilePath(const char* modelText, int32_t axis);
std::string DriveParamDefaultPath(const char* modelText);

// Puts the values of the file's lines into the first `count` rows whose number they name (the
// first such row; a later line of the same number wins). Lines without "=" and the header line
// are skipped, numbers without a row ignored. 1 when the file was read, 0 when it cannot be
// opened (an empty path included).
int32_t ReadDriveParamFile(const std::string& path, DriveParamRow* const* rows, int32_t count);

// Writes the header "Type axe=<model>" and one line "%x=%ld (%s)" per row. 1 when every line
// reached the disk, 0 when the file cannot be opened or a line cannot be written.
int32_t WriteDriveParamFile(const std::string& path, const char* modelText,
                            DriveParamRow* const* rows, int32_t count);
