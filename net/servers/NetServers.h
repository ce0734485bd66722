// The network server objects that the main menu creates: the FTP server configuration object
// (always), the axis-position streaming server and the DNC server (when general parameter 199
// asks for them).
#pragma once

#include "net/servers/AxisStreamServer.h"
#include "net/servers/DncEtherServer.h"
#include "net/servers/FtpServer.h"
