/*
 * Reports whether FTPCONF.TXT can be opened for reading, without reading its contents.
 */
#include "net/servers/NetServers.h"

#include <cstdio>

#include "platform/kernel/files.h"

bool AxisStreamServer::SetupEther0() {
  FILE* f = krn::fopen("C:\\PAR\\FTPCONF.TXT", "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}
