// The network server objects that the main menu creates: the FTP server configuration object
// (always), the axis-position streaming server and the DNC server (when general parameter 199
// asks for them). The FTP server is still its least: it opens no socket.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/servers/AxisStreamServer.h"
#include "net/servers/DncEtherServer.h"

class FtpServer {
 public:
  FtpServer() = default;
};
