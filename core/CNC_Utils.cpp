// Small services of the CNC object: UTF-16 text files, strings, axis letters, the emergency
// flag, the real-time lock and a few queries for the information screens.
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "core/params/CanParams.h"
#include "motion/AXES_Module.h"
#include "platform/kernel/files.h"
#include "core/OperatorDisplay.h"

// Opening for reading takes two passes: the first checks that the file starts with the bytes FF
// FE, the second reopens it in the caller's mode. The returned stream therefore stands before the
// mark again, and the first character read from it is 0xFEFF. A mode with 'w' skips the check, as
// there is no content to test yet.
FILE* CNC::OpenUnicodeFile(const char* path, const char* mode) {
  if (std::strchr(mode, 'w')) return krn::fopen(path, mode);
  FILE* f = krn::fopen(path, "rb");
  if (!f) return nullptr;
  unsigned char bom[2] = {0, 0};
  size_t n = std::fread(bom, 1, 2, f);
  fclose(f);
  if (n != 2 || bom[0] != 0xFF || bom[1] != 0xFE) return nullptr;
  return krn::fopen(path, mode);
}

// 16-bit little-endian characters; a line feed ends the line and is stored as the terminator.
wchar_t* CNC::ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file) {
  int32_t count = 0;
  while (count < max) {
    int lo = std::fgetc(file);
    if (lo == EOF) break;
    int hi = std::fgetc(file);
    if (hi == EOF) break;
    // The line feed is looked for in the joined value, not in single bytes: 0A 00 ends the line,
    // while 0A 01 is the character 0x010A and is kept.
    wchar_t c = static_cast<wchar_t>(lo | (hi << 8));
    if (c == L'\n') {
      buffer[count++] = 0;
      return buffer;
    }
    buffer[count++] = c;
  }
  // Null means that no whole character was left; an empty line returns the buffer holding just the
  // terminator.
  if (count == 0) return nullptr;
  // A line cut by the limit or the end of the file is still terminated within the buffer.
  buffer[count < max ? count : max - 1] = 0;
  return buffer;
}

// Low byte first, as ReadUnicodeLine expects. Neither a byte order mark nor a line end is added:
// the text must bring them, and without a leading 0xFEFF OpenUnicodeFile refuses the file for
// reading.
void CNC::WriteUnicodeString(const wchar_t* text, FILE* file) {
  for (; *text; ++text) {
    unsigned c = static_cast<unsigned>(*text);
    std::fputc(static_cast<int>(c & 0xFF), file);
    std::fputc(static_cast<int>((c >> 8) & 0xFF), file);
  }
}

// Works in place, since the write position never passes the read position; returns the new length.
int32_t CNC::RemoveBlanks(char* s) {
  char* out = s;
  for (const char* in = s; *in; ++in)
    if (*in != ' ' && *in != '\t') *out++ = *in;
  *out = 0;
  return static_cast<int32_t>(out - s);
}

char* CNC::StrCpy(char* dst, const char* src) { return std::strcpy(dst, src); }

char* CNC::StrCat(char* dst, const char* src) { return std::strcat(dst, src); }

int32_t CNC::StrLen(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

signed char CNC::GetAxisByLetter(char letter) const {
  // The cast keeps the index at 0 to 255 where char is signed.
  return static_cast<signed char>(m_LetterToAxis[static_cast<uint8_t>(letter)]);
}

char CNC::GetAxisLetter(int32_t axis) const {
  return static_cast<char>(m_AxisLetter[static_cast<uint8_t>(axis)]);
}

int32_t CNC::GetAxisKeyCode(int32_t axis) const {
  switch (GetAxisLetter(axis)) {
    case 'X': return 73;
    case 'Y': return 74;
    case 'Z': return 75;
    default: return 63;
  }
}

void CNC::SetEmergency(int32_t on) {
  m_AxesModule.SetEmergency(on);
  m_EmergencyFlag = on;
}

// Either source is enough, so clearing m_EmergencyFlag does not end an emergency the axes module
// still reports.
int32_t CNC::IsEmergency() { return (m_AxesModule.IsEmergency() || m_EmergencyFlag) ? 1 : 0; }

void CNC::LockRealTime() {
  krn::DisableInterrupts();
  krn::LockScheduler();
}

// Releases in the reverse order of LockRealTime, so interrupts stay off until the scheduler is
// unlocked.
void CNC::UnlockRealTime() {
  krn::UnlockScheduler();
  krn::EnableInterrupts();
}

int32_t CNC::IsIsoEditorOpen() { return GetOperatorDisplay().GetEditorCount() >= 1 ? 1 : 0; }

// The panel's serial port is asked first and wins when both parameters are set.
int32_t CNC::GetCanConfigState() {
  if (GetParam(PAR_CAN, 0, canp::PANEL_SERIAL_PORT) > 0.0) return 1;
  if (GetParam(PAR_CAN, 0, canp::CARD_TYPE) > 0.0) return 2;
  return 0;
}

char* CNC::GetNetModeText(uint32_t value, char* out) {
  switch (value) {
    case 0: std::strcpy(out, "None"); break;
    case 0xFFFFFFFFu: std::strcpy(out, "BOOTP"); break;
    case 0xFEFFFFFFu: std::strcpy(out, "RARP"); break;
    case 0xFDFFFFFFu: std::strcpy(out, "DHCP"); break;
    default:
      std::sprintf(out, "%d.%d.%d.%d", static_cast<int>(value & 0xFF),
                   static_cast<int>((value >> 8) & 0xFF), static_cast<int>((value >> 16) & 0xFF),
                   static_cast<int>((value >> 24) & 0xFF));
  }
  return out;
}
