// The FTP server's settings that the server tests start from: the operator's account at
// 192.168.1.50, its home C:\ISO.
#pragma once

#include <cstdint>

#include "net/config/NetConfigFiles.h"

namespace net_test {

inline FtpServerConf OperatorFtpConf(int32_t autoStart) {
  FtpServerConf conf;
  const int32_t ip[4] = {192, 168, 1, 50};
  for (int i = 0; i < 4; ++i) conf.address[FtpServerConf::IP][i] = ip[i];
  conf.user = "Operator";
  conf.password = "Secret9";
  conf.homeDir = "C:\\ISO";
  conf.autoStart = autoStart;
  return conf;
}

}  // namespace net_test
