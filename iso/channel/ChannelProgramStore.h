// Program slots: source lines, compiled programs and their names.
#pragma once

#include <cstdint>
#include <vector>

#include "iso/CompiledProgram.h"
#include "iso/IsoTypes.h"
#include "iso/ProgramSource.h"

struct ChannelProgramStore {
  ProgramSource m_Sources[PROGRAM_SLOTS];
  CompiledProgram m_Programs[PROGRAM_SLOTS];
  char m_ProgramNames[PROGRAM_SLOTS][256];
  char m_UserFileNames[10][256];
};
