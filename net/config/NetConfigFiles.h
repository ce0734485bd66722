// C:\PAR\FTPCONF.TXT (the "ether0" addresses, the configured FTP account, the server's automatic
// start) and C:\PAR\FTPCLIENTUSER.TXT (the FTP client's server, account and local folder): one
// writer and one reader each, shared by the servers and the screens. The files keep their
// clear-text format; they are created readable by their owner only, and their contents go to
// no log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kFtpConfPath[] = "C:\\PAR\\FTPCONF.TXT";
inline constexpr char kFtpClientConfPath[] = "C:\\PAR\\FTPCLIENTUSER.TXT";

// What the file does not provide reads as 0 and the empty text.
struct FtpServerConf {
  enum Address { IP, SUBMASK, GATEWAY, DNS, ADDRESSES };
  int32_t address[ADDRESSES][4] = {};
  bool sectionComplete[ADDRESSES] = {};  // the section's end marker was read
  std::string user;                      // at most 39 characters
  std::string password;                  // at most 39 characters
  std::string homeDir;
  int32_t autoStart = 0;
  bool configRead = false;
};

struct FtpClientConf {
  int32_t address[4] = {};
  std::string user;
  std::string password;
  std::string localDir;
};

inline constexpr size_t kConfNameChars = 39;

// False when the file cannot be opened (the values stay as they were); true otherwise, with what
// was read before a fault or the end of the file. An octet that is no number from 0 to 255 is
// refused (its address section counts as incomplete, so the server leaves ether0's setting as
// it is); a missing home or local folder is C:\ISO. findings: what the file lacks or holds
// wrongly, each with what is used instead (the start-up's report).
bool ReadFtpServerConf(const char* path, FtpServerConf* conf, std::vector<std::string>* findings = nullptr);
bool ReadFtpClientConf(const char* path, FtpClientConf* conf, std::vector<std::string>* findings = nullptr);
// True when the whole file was written.
bool WriteFtpServerConf(const char* path, const FtpServerConf& conf);
bool WriteFtpClientConf(const char* path, const FtpClientConf& conf);

// "%d.%d.%d.%d".
std::string DottedAddress(const int32_t octets[4]);

// What the settings screen saves for an empty user name or password field: the keys
// FTP_DEFAULT_USER and FTP_DEFAULT_PASSWORD of C:\PAR\NETSERVICES.TXT ("KEY=value" lines), else
// the factory values. Neither is ever shown or logged.
struct FtpFieldDefaults {
  std::string user = "USER";
  std::string password = "KORVE";
};
inline constexpr char kNetServicesSettingsPath[] = "C:\\PAR\\NETSERVICES.TXT";
FtpFieldDefaults ReadFtpFieldDefaults(const char* path = kNetServicesSettingsPath);

class StartUpReport;
// The start-up's check of FTPCONF.TXT, FTPCLIENTUSER.TXT and NETSERVICES.TXT (registered by the
// program before the start, core/StartUpReport.h): each finding, with what is used instead.
void CheckNetworkSettingsFiles(StartUpReport& report);
