/*
 * Runs the FTP component on a thread of its own and answers its login and error callbacks.
 * Construction reads the settings, clears leftover uploads, records the addresses and may start
 * the thread at once. Stop and a fatal error only clear flags; Run sees them and stops the
 * component itself. The thread's handle is kept after a stop, and the next start or the destructor
 * waits on it before closing it. The account and home folder are shared with the login callback,
 * hence the lock around them.
 */
#include "net/servers/FtpServer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/PasswordFile.h"
#include "net/NetMachine.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/Ether0.h"
#include "platform/net/net.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr int64_t kPollMs = 10;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Equal lengths are what keeps b[i] in range below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A service account's password against its setting (salted hash of the upper-cased text).
bool ServicePasswordMatches(const char* key, const std::string& typed) {
  // Refused before the lookup, so an empty factory value could not match an empty password.
  if (typed.empty()) return false;
  passwords::Entries entries;
  passwords::Load(&entries);
  auto it = entries.find(key);
  // With no entry stored, the factory value is compared as plain text.
  if (it == entries.end()) return SameIgnoringCase(passwords::FactoryValue(key), typed);
  // The salt goes in front and keeps its case; the password is upper-cased, so "abc" and "ABC"
  // give the same hash.
  return passwords::Sha256Hex(it->second.salt + Upper(typed)) == it->second.hash;
}

}  // namespace

FtpServer::FtpServer(NetMachine& machine) : m_Machine(machine) { Init(); }

FtpServer::~FtpServer() {
  m_Running = false;
  m_Keep = false;
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    // The handle is unregistered while it is still open.
    m_Machine.Services().UnregisterThread(m_Thread);
    CloseHandle(m_Thread);
  }
  // Run does not stop the component when its start failed, so this covers that path too.
  m_Component.Stop();
}

void FtpServer::Init() {
  const bool read = ReadFtpServerConfig();
  if (!read) SetDefaults();
  // It needs the home folder, so it follows the reading, and it comes before the start, when this
  // server has no upload in progress.
  RemoveBrokenUploads();
  if (read) {
    m_ServerRun = true;
    ConfigureEther0();
    if (m_AutoStart == 1) StartFtpServer();
  } else {
    // Without the file no section is marked complete: the addresses on record stay, and the
    // hardware address still reaches the main frame.
    ConfigureEther0();
  }
}

// Uploads that a killed controller left unfinished leave hidden side files beside their
// targets: gone at the next start, with one line in the start-up log. The accounts' homes are on
// C: (the configured one may be elsewhere).
void FtpServer::RemoveBrokenUploads() {
  std::vector<std::string> folders = {"C:\\"};
  // A home such as "D:\ISO" adds a second folder; "C:\ISO" falls under the first, and a path
  // without a drive letter adds nothing.
  if (m_HomeDir.size() >= 2 && m_HomeDir[1] == ':' && std::toupper(static_cast<unsigned char>(m_HomeDir[0])) != 'C')
    folders.push_back(m_HomeDir);
  std::vector<std::string> removed;
  for (const std::string& folder : folders)
    for (const std::string& path : net::FtpServerComponent::RemoveBrokenUploads(folder)) removed.push_back(path);
  if (removed.empty()) return;
  char line[400];
  std::snprintf(line, sizeof line, "FTP Server: %zu side file(s) of uploads broken off by a stop removed (%s%s)",
                removed.size(), removed[0].c_str(), removed.size() > 1 ? ", ..." : "");
  m_Machine.Services().WriteStartUpLog(2, line);
}

bool FtpServer::ReadFtpServerConfig() {
  FtpServerConf conf;
  if (!ReadFtpServerConf(kFtpConfPath, &conf)) return false;
  m_Addresses = DottedAddresses(conf);
  // These become RecordOnEther0's marks: an address is recorded only if its section was complete.
  for (int s = 0; s < 4; ++s) m_SectionComplete[s] = conf.sectionComplete[s];
  m_UserName = conf.user;
  m_Password = conf.password;
  m_HomeDir = conf.homeDir;
  m_AutoStart = conf.autoStart;
  m_ConfigRead = true;
  return true;
}

void FtpServer::SetDefaults() {
  m_Addresses = {"192.168.1.50", "255.255.255.0", "0.0.0.0", "0.0.0.0"};
  m_HomeDir = "C:\\ISO";
}

void FtpServer::ConfigureEther0() {
  uint8_t mac[6] = {};
  if (RecordOnEther0(m_Addresses, m_SectionComplete, mac)) g_MainFrame.SetMacAddress(mac);
}

void FtpServer::StartFtpServer(const std::string& user, const std::string& password, const std::string& home) {
  if (m_Running) return;
  {
    // A stopping server's sessions may still be asking.
    std::lock_guard<std::mutex> hold(m_LoginLock);
    m_UserName = user;
    m_Password = password;
    m_HomeDir = home;
  }
  // Stays set, so a later start without arguments also works when the file was never read.
  m_AccountGiven = true;
  StartFtpServer();
}

void FtpServer::StartFtpServer() {
  if ((!m_ConfigRead && !m_AccountGiven) || m_Running) return;
  // A handle from an earlier run: waiting here lets that run finish stopping the component before
  // a new one starts it.
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    m_Machine.Services().UnregisterThread(m_Thread);
    CloseHandle(m_Thread);
    m_Thread = 0;
  }
  // Set before the thread exists: set afterwards, they could overwrite the false that a failed
  // start leaves.
  m_Running = true;
  m_ServerRun = true;
  m_Keep = true;
  m_Thread = _beginthreadex(nullptr, 32768, &FtpServer::ThreadProc, this, 0, nullptr);
  if (m_Thread)
    m_Machine.Services().RegisterThread(m_Thread, "FTP Server");
  else
    m_Running = false;  // no thread: the screens show the server stopped
}

// Returns without waiting: IsRunning is false at once, while the component may still be closing
// its sessions.
void FtpServer::Stop() {
  m_Running = false;
  m_Keep = false;
}

unsigned FtpServer::ThreadProc(void* self) { return static_cast<FtpServer*>(self)->Run(); }

unsigned FtpServer::Run() {
  // Read anew on each run, so a changed port counts from the next start.
  const NetServicesConf services = ReadNetServicesConf();
  net::FtpServerStart start;
  start.serverName = "FTP Server";
  start.address = services.hostAddress;
  start.controlPort = services.ftpControlPort;
  start.login = [this](const std::string& user, const std::string& password, uint32_t, char* home) {
    return CheckFtpLogin(user, password, home);
  };
  start.error = [this](int32_t fatal, const char* text) { OnFtpError(fatal, text); };
  // Failed logins, refusals and limits, counted by peer and kind.
  start.log = [this](const char* line) { m_Machine.Services().WriteNetworkLog(2, line); };
  if (!m_Component.Start(start)) {
    // A failed start is no running server.
    m_Running = false;
    return 1;
  }
  while (m_Running && !krn::IsStopRequested()) {
    // A fatal error clears m_ServerRun only; the change to "not running" is made here.
    if (!m_ServerRun) {
      m_Running = false;
      break;
    }
    net::Pause(kPollMs, &m_Keep);
  }
  m_Component.Stop();
  return 0;
}

int32_t FtpServer::CheckFtpLogin(const std::string& u, const std::string& p, char* home) {
  // A start from the settings screen may be replacing these strings while a session logs in.
  std::lock_guard<std::mutex> hold(m_LoginLock);
  const char* folder = nullptr;
  // An empty configured name is no account.
  if (!m_UserName.empty() && SameIgnoringCase(u, m_UserName) && SameIgnoringCase(p, m_Password))
    folder = m_HomeDir.c_str();
  else if (SameIgnoringCase(u, "TECHNICAL_SUPPORT") && ServicePasswordMatches(passwords::kFtpSupportKey, p))
    folder = "C:\\";
  else if (SameIgnoringCase(u, "PRODUCTION") && ServicePasswordMatches(passwords::kFtpProductionKey, p))
    folder = "C:\\PROD\\ARCHIVE";
  // 0 refuses the login. The configured account is tried first; if its name equals a service
  // account's and the password differs, the service account is still tried.
  if (!folder) return 0;
  // Fills all 255 bytes, padding with zeros, so `home` must hold 256; a longer folder is cut.
  std::strncpy(home, folder, 255);
  home[255] = '\0';
  return LOGIN_ACCEPTED;
}

void FtpServer::OnFtpError(int32_t fatal, const char* text) {
  if (!fatal) return;
  if (text && *text) {
    std::string first = text;
    // Only the first line is shown; without a line break find gives npos and the whole text stays.
    first = first.substr(0, first.find('\n'));
    g_MainFrame.ShowWarning(-1, first.c_str());
  }
  // The component is not stopped from inside its own callback: Run does that once the pause ends.
  m_ServerRun = false;
  m_Keep = false;
}
