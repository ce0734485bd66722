// C:\PAR\NETSERVICES.TXT: where the controller's servers listen and whom the servers without a
// login (DNC, axis-position streaming) serve. "KEY=value" lines; a missing file, key or a
// malformed value keeps the default, so that nothing is exposed unless the user asks:
//   HOST_ADDRESS=127.0.0.1      the address every server binds
//   ALLOWED_PEERS=127.0.0.1     client addresses of the DNC and streaming servers, separated by
//                               blanks or commas; 0.0.0.0 admits any
//   FTP_CONTROL_PORT=21         the FTP server's control port (a free one runs without root)
//   STREAM_PORT=3001            the axis-position streaming server's port; without it the port
//                               of general parameter 216, + 1 while the DNC server runs too
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ControllerServices;

inline constexpr char kNetServicesPath[] = "C:\\PAR\\NETSERVICES.TXT";

struct NetServicesConf {
  std::string hostAddress = "127.0.0.1";
  std::vector<uint32_t> allowedPeers = {0x7F000001u};
  uint16_t ftpControlPort = 21;
  uint16_t streamPort = 0;  // 0: not set
};

// findings: each malformed value or unknown line with what is used instead (the start-up's
// report); the FTP settings screen's FTP_DEFAULT_USER and FTP_DEFAULT_PASSWORD lines live here too.
NetServicesConf ReadNetServicesConf(const char* path = kNetServicesPath, std::vector<std::string>* findings = nullptr);
bool PeerAllowed(const NetServicesConf& conf, uint32_t peer);
// A server that cannot listen on its port, at start-up: "<server>: cannot listen on
// <address>:<port> (<reason>)" on the console and as an error line of the start-up log.
void ReportNotListening(ControllerServices& services, const char* server, const std::string& address,
                        uint16_t port, int error);
// A server that takes its "ether0" settings from C:\PAR\FTPCONF.TXT and finds none: "<server>:
// not started: C:\PAR\FTPCONF.TXT cannot be read", the same two ways.
void ReportNoFtpConf(ControllerServices& services, const char* server);
