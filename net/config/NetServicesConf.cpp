#include "net/config/NetServicesConf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/CNC.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

namespace {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// 1-65535, else 0.
uint16_t PortOf(const std::string& value) {
  char* end = nullptr;
  long port = std::strtol(value.c_str(), &end, 10);
  return (!value.empty() && *end == '\0' && port > 0 && port < 65536) ? uint16_t(port) : uint16_t(0);
}

}  // namespace

NetServicesConf ReadNetServicesConf(const char* path) {
  NetServicesConf conf;
  FILE* f = krn::fopen(path, "r");
  if (!f) return conf;
  char line[512];
  while (krn::fgets(line, sizeof line, f)) {
    const char* eq = std::strchr(line, '=');
    if (!eq) continue;
    const std::string key = Trim(std::string(line, size_t(eq - line)));
    const std::string value = Trim(eq + 1);
    if (key == "HOST_ADDRESS") {
      uint32_t a = 0;
      if (net::ParseAddress(value, &a)) conf.hostAddress = value;
    } else if (key == "ALLOWED_PEERS") {
      std::vector<uint32_t> peers;
      bool sound = true;
      size_t at = 0;
      while (at < value.size()) {
        size_t end = value.find_first_of(" ,\t", at);
        if (end == std::string::npos) end = value.size();
        if (end > at) {
          uint32_t a = 0;
          if (!net::ParseAddress(value.substr(at, end - at), &a)) sound = false;
          peers.push_back(a);
        }
        at = end + 1;
      }
      if (sound && !peers.empty()) conf.allowedPeers = peers;
    } else if (key == "FTP_CONTROL_PORT") {
      if (uint16_t port = PortOf(value)) conf.ftpControlPort = port;
    } else if (key == "STREAM_PORT") {
      if (uint16_t port = PortOf(value)) conf.streamPort = port;
    }
  }
  std::fclose(f);
  return conf;
}

bool PeerAllowed(const NetServicesConf& conf, uint32_t peer) {
  for (uint32_t a : conf.allowedPeers)
    if (a == 0 || a == peer) return true;
  return false;
}

void ReportNotListening(const char* server, const std::string& address, uint16_t port, int error) {
  char line[256];
  std::snprintf(line, sizeof line, "%s: cannot listen on %s:%u (%s)", server, address.c_str(), unsigned(port),
                std::strerror(error));
  krn::Console("\n%s\n", line);
  g_CNC.WriteStartUpLog(3, line);
}
