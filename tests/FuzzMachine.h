// What the fuzz targets share: the kernel started with the manual clock on a fresh machine root
// under /tmp, and the input bytes written as a machine file.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

// `name` tells the target's roots apart (/tmp/cnc-fuzz-<name>-XXXXXX).
inline void StartFuzzMachine(const char* name) {
  krn::Start({.manualClock = true});
  std::string pattern = std::string("/tmp/cnc-fuzz-") + name + "-XXXXXX";
  krn::SetRoot(mkdtemp(pattern.data()));
}

// The bytes as the whole file at the machine path; a file that cannot be written ends the run.
inline void WriteFuzzFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = krn::fopen(path, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
