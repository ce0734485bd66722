// The parameter screens' look-up of a program file, the channels' own.
#include "app/EngineScreenMachine.h"

#include "iso/IsoChannel.h"

int32_t EngineScreenMachine::FindProgramFile(char* out, const char* folder, const char* name) {
  return IsoChannel::FindProgramFile(out, folder, name);
}
