/*
 * Reads the file that says where the servers listen and which peers they serve, and words the
 * start-up messages of a server that cannot run. ReadNetServicesConf starts from the struct's
 * defaults and replaces a setting only when its value parses, so the result can be used whatever
 * the file holds. PeerAllowed then tests a client against the list read. The two Report functions
 * write the same line to the console and to the start-up log.
 */
#include "net/config/NetServicesConf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ControllerServices.h"
#include "net/config/NetConfigFiles.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

namespace {

// A text of white space alone gives the empty string; without the test for npos, substr would
// throw.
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
  // The whole text must be a number: "21x" leaves *end at "x" and gives 0. A value too large for
  // long comes back from strtol as the largest long and fails the upper limit.
  return (!value.empty() && *end == '\0' && port > 0 && port < 65536) ? uint16_t(port) : uint16_t(0);
}

}  // namespace

NetServicesConf ReadNetServicesConf(const char* path, std::vector<std::string>* findings) {
  NetServicesConf conf;
  FILE* f = krn::fopen(path, "r");
  // A missing file is no finding: the defaults are returned without a note.
  if (!f) return conf;
  auto note = [findings](const std::string& text) {
    if (findings) findings->push_back(text);
  };
  char line[512];
  int number = 0, settings = 0;
  // Lines of another form, and unknown keys, are told once each with their count: a file of
  // random bytes gives two lines, never one per line of it.
  int otherForm = 0, firstOtherForm = 0, unknown = 0, firstUnknown = 0;
  std::string firstUnknownKey;
  while (krn::fgets(line, sizeof line, f)) {
    ++number;
    const std::string at = " at line " + std::to_string(number);
    const char* eq = std::strchr(line, '=');
    if (!eq) {
      if (!Trim(line).empty() && otherForm++ == 0) firstOtherForm = number;
      continue;
    }
    // Counts lines with a "=", known key or not; the closing note about an empty file depends on
    // it.
    ++settings;
    const std::string key = Trim(std::string(line, size_t(eq - line)));
    const std::string value = Trim(eq + 1);
    // A repeated key replaces the earlier value if the new one is sound; a malformed one changes
    // nothing.
    if (key == "HOST_ADDRESS") {
      uint32_t a = 0;
      if (net::ParseAddress(value, &a))
        conf.hostAddress = value;
      else
        note("HOST_ADDRESS = " + value + at + " is no address, the servers listen on " + conf.hostAddress);
    } else if (key == "ALLOWED_PEERS") {
      // Collected apart from conf, so that one bad address drops the whole list and the peers held
      // so far stay.
      std::vector<uint32_t> peers;
      bool sound = true;
      size_t from = 0;
      while (from < value.size()) {
        size_t end = value.find_first_of(" ,\t", from);
        if (end == std::string::npos) end = value.size();
        // Two separators in a row give an empty piece, which is skipped: in "A, B" the comma at 1
        // ends A, the blank at 2 is an empty piece, and B starts at 3.
        if (end > from) {
          uint32_t a = 0;
          if (!net::ParseAddress(value.substr(from, end - from), &a)) sound = false;
          peers.push_back(a);
        }
        from = end + 1;
      }
      if (sound && !peers.empty())
        conf.allowedPeers = peers;
      else
        note("ALLOWED_PEERS = " + value + at + " holds no list of addresses, only 127.0.0.1 is served");
    } else if (key == "FTP_CONTROL_PORT") {
      if (uint16_t port = PortOf(value))
        conf.ftpControlPort = port;
      else
        note("FTP_CONTROL_PORT = " + value + at + " is refused (1 to 65535 expected), 21 is used");
    } else if (key == "STREAM_PORT") {
      if (uint16_t port = PortOf(value))
        conf.streamPort = port;
      else
        note("STREAM_PORT = " + value + at + " is refused (1 to 65535 expected), the default is used");
    } else if (key != "FTP_DEFAULT_USER" && key != "FTP_DEFAULT_PASSWORD") {
      // The two FTP_DEFAULT keys are left out above because ReadFtpFieldDefaults reads them from
      // this same file.
      if (unknown++ == 0) {
        firstUnknown = number;
        // Limits what a line of arbitrary content can put into the report; the value is not quoted
        // at all.
        firstUnknownKey = key.substr(0, 40);
      }
    }
  }
  std::fclose(f);
  // These notes have to wait until the file has been read, since their wording depends on the
  // final counts.
  if (otherForm == 1)
    note("line " + std::to_string(firstOtherForm) + " is no \"KEY=value\" line, it is skipped");
  else if (otherForm > 1)
    note(std::to_string(otherForm) + " lines that are no \"KEY=value\" lines are skipped, the first at line " +
         std::to_string(firstOtherForm));
  if (unknown == 1)
    note("line " + std::to_string(firstUnknown) + " holds no known setting (" + firstUnknownKey + "), it is skipped");
  else if (unknown > 1)
    note(std::to_string(unknown) + " lines that hold no known setting are skipped, the first at line " +
         std::to_string(firstUnknown) + " (" + firstUnknownKey + ")");
  // An empty file moves the FTP server back to port 21: the start-up says so.
  if (settings == 0)
    note("holds no setting, the defaults are used (the servers listen on " + conf.hostAddress +
         ", the FTP server on port " + std::to_string(conf.ftpControlPort) + ")");
  return conf;
}

bool PeerAllowed(const NetServicesConf& conf, uint32_t peer) {
  for (uint32_t a : conf.allowedPeers)
    if (a == 0 || a == peer) return true;
  return false;
}

void ReportNotListening(ControllerServices& services, const char* server, const std::string& address,
                        uint16_t port, int error) {
  // `error` is an errno value, which strerror turns into the reason. snprintf cuts an overlong
  // line instead of running past the buffer.
  char line[256];
  std::snprintf(line, sizeof line, "%s: cannot listen on %s:%u (%s)", server, address.c_str(), unsigned(port),
                std::strerror(error));
  krn::Console("\n%s\n", line);
  services.WriteStartUpLog(3, line);
}

void ReportNoFtpConf(ControllerServices& services, const char* server) {
  char line[256];
  // Names kFtpConfPath itself, so it suits only a server whose settings come from that file.
  std::snprintf(line, sizeof line, "%s: not started: %s cannot be read", server, kFtpConfPath);
  krn::Console("\n%s\n", line);
  services.WriteStartUpLog(3, line);
}
