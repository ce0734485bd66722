// libFuzzer target: arbitrary bytes as one of the machine's configuration files (the first
// byte picks which), loaded as the start-up loads it: read, range-checked, corrected and
// applied to the modules, so that every conversion of a loaded value runs under the sanitizers.
// The passwords' settings are also saved and read again: what was read must come back as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/CNC.h"
#include "core/PasswordFile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/FuzzMachine.h"

namespace {

struct Target {
  const char* path;
  int32_t code;  // 0: the machine-time file; PAR_PASSWORDS: the passwords' settings
};

const Target kTargets[] = {
    {"C:\\PAR\\GENPAR.TXT", PAR_GENERAL},  {"C:\\PAR\\0AXEPAR.TXT", PAR_AXIS},
    {"C:\\PAR\\CANPAR.TXT", PAR_CAN},      {"C:\\PAR\\001TLPAR.TXT", PAR_TOOLS},
    {"C:\\PAR\\MAINTENANCEPAR.TXT", PAR_MAINTENANCE}, {"C:\\PAR\\USRPAR.TXT", PAR_USER},
    {"C:\\PAR\\ORGPAR.TXT", PAR_ORIGIN},   {"C:\\SYS\\MACHINE_TIME.TXT", 0},
    {passwords::kPath, PAR_PASSWORDS},
};

// The steps of the start-up that read and convert the loaded values.
void LoadAsAtStartUp(int32_t code) {
  CNC& cnc = g_CNC;
  cnc.LoadParamFile(code);
  cnc.CheckParamRanges(code);
  if (code == PAR_GENERAL) cnc.CorrectGeneralParams();
  if (code == PAR_AXIS) {
    cnc.CorrectAxisParams();
    cnc.FillPlcAxisWords();
    cnc.ConfigureMLink();
    cnc.SetAxisLetters();
  }
  cnc.ApplyParamFile(code);
  if (code == PAR_GENERAL) cnc.SetRapidRampStep();
}

// Read, saved, read again: every setting read comes back unchanged.
void RoundTripPasswords() {
  passwords::Entries read;
  if (!passwords::Load(&read)) return;
  if (!passwords::Save(read, false)) return;
  passwords::Entries again;
  if (!passwords::Load(&again) || again.size() != read.size()) std::abort();
  for (const auto& [name, e] : read) {
    auto it = again.find(name);
    if (it == again.end() || it->second.salt != e.salt || it->second.hash != e.hash) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzMachine("params");
  _mkdir("C:\\PAR");
  _mkdir("C:\\SYS");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Target& t = kTargets[data[0] % (sizeof kTargets / sizeof kTargets[0])];
  WriteFuzzFile(t.path, data + 1, size - 1);
  if (t.code == 0)
    g_CNC.InitMachineTime();
  else if (t.code == PAR_PASSWORDS)
    RoundTripPasswords();
  else
    LoadAsAtStartUp(t.code);
  return 0;
}
