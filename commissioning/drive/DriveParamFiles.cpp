/*
 * Builds the paths of the drive parameter files and moves values between such a file and the
 * parameter rows of the axis test screen. The reader takes each line as a hexadecimal number, an
 * equals sign and a decimal value, the shape the writer prints, so a saved file can be read back.
 * The family taken from the model text decides the file name, and a model of no known family gives
 * an empty path, which both functions refuse with 0.
 */
#include "commissioning/drive/DriveParamFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ReplacementFile.h"
#include "io/mlink/MLINK_Module.h"
#include "platform/kernel/files.h"
#include "ui/widgets/TableRows.h"

namespace {

constexpr const char* kFolder = "C:\\PAR\\DRIVE";
constexpr const char* kHeader = "Type axe=";
constexpr int kLine = 300;

const char* FamilyName(const char* modelText) {
  switch (MLinkDriveFamily(modelText)) {
    case MLINK_FAMILY_SJDE:
      return "SJDE";
    case MLINK_FAMILY_SGDH:
      return "SGDH";
    case MLINK_FAMILY_SGDV:
      return "SGDV";
    default:
      return nullptr;
  }
}

}  // namespace

std::string DriveParamFilePath(const char* modelText, int32_t axis) {
  const char* family = FamilyName(modelText);
  if (!family) return {};
  char path[256];
  // Axis 2 with an SGDV drive gives C:\PAR\DRIVE\2SGDVPAR.TXT.
  std::snprintf(path, sizeof path, "%s\\%ld%sPAR.TXT", kFolder, static_cast<long>(axis), family);
  return path;
}

std::string DriveParamDefaultPath(const char* modelText) {
  const char* family = FamilyName(modelText);
  if (!family) return {};
  char path[256];
  std::snprintf(path, sizeof path, "%s\\%sDEF.TXT", kFolder, family);
  return path;
}

int32_t ReadDriveParamFile(const std::string& path, DriveParamRow* const* rows, int32_t count) {
  if (path.empty()) return 0;
  FILE* in = krn::fopen(path.c_str(), "r");
  if (!in) return 0;
  char line[kLine + 1];
  while (krn::fgets(line, sizeof line, in)) {
    // The header names the drive the file was written for; it holds no parameter.
    if (std::strncmp(line, kHeader, std::strlen(kHeader)) == 0) continue;
    const char* equals = std::strchr(line, '=');
    if (!equals) continue;
    // Both conversions stop at the first character that does not fit: "10c=500 (name)" yields
    // number 0x10C and value 500, and the bracketed name is ignored.
    const unsigned long number = std::strtoul(line, nullptr, 16);
    // A value past 32 bits is refused: the row keeps what the drive holds.
    errno = 0;
    const long long read = std::strtoll(equals + 1, nullptr, 10);
    if (errno == ERANGE || read < INT32_MIN || read > INT32_MAX) continue;
    const auto value = static_cast<int32_t>(read);
    for (int32_t k = 0; k < count; ++k) {
      if (rows[k]->GetNumber() != number) continue;
      if (rows[k]->GetValue() != value) rows[k]->SetValue(value);
      break;
    }
  }
  std::fclose(in);
  return 1;
}

// Saved whole (core/ReplacementFile): a failed or broken-off save leaves the old file. The
// screen tells the operator of a failure.
int32_t WriteDriveParamFile(const std::string& path, const char* modelText,
                            DriveParamRow* const* rows, int32_t count) {
  if (path.empty()) return 0;
  ReplacementFile out(path.c_str());
  out.Open();
  out.Printf("%s%s\n", kHeader, modelText);
  for (int32_t k = 0; k < count; ++k) {
    char name[MLINK_PARAM_NAME] = {};
    const PEGCHAR* wide = rows[k]->GetName();
    // The loop ends one short of the zero-filled buffer, so the name stays terminated.
    for (int c = 0; c < MLINK_PARAM_NAME - 1 && wide && wide[c]; ++c)
      name[c] = wide[c] < 256 ? static_cast<char>(wide[c]) : '?';
    char text[kLine];
    std::snprintf(text, sizeof text, "%x=%ld (%s)\n", unsigned(rows[k]->GetNumber()),
                  static_cast<long>(rows[k]->GetValue()), name);
    // Passed through "%s" because a percent sign in a parameter name would otherwise be read as a
    // format.
    out.Printf("%s", text);
  }
  return out.Commit(false);
}
