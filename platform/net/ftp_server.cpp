#include "platform/net/ftp_server.h"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace net {

namespace {

constexpr size_t kLineChars = 1024;
constexpr int64_t kDataConnectMs = 30000;
// Uploads are received in pieces of this size (the file's writes bypass the stream's buffer).
constexpr size_t kReceiveChunk = 256 * 1024;
// A peer's failed logins are forgotten after this long without another.
constexpr int64_t kForgetFailuresUs = 600LL * 1000000;
constexpr size_t kPeersKept = 1024;
// A connection waiting for its greeting looks at its slot, its deadline and the stop this often.
constexpr auto kSlotLook = std::chrono::milliseconds(5);

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// The real host path of the deepest existing folder or file on the way to a host path.
std::string RealExisting(std::string host) {
  for (;;) {
    char real[PATH_MAX];
    if (::realpath(host.c_str(), real)) return real;
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    host.erase(slash);
  }
}

}  // namespace

struct FtpServerComponent::Session {
  FtpServerComponent* owner = nullptr;
  Socket control;
  Socket passive;
  uint32_t peer = 0;
  uint64_t serial = 0;              // order of arrival
  std::string user;
  bool loggedIn = false;
  std::string home;                 // machine path of the home folder, no trailing separator
  std::vector<std::string> cwd;     // below home
  std::string renameFrom;
  int64_t restart = 0;
  std::string pending;              // bytes received after the last command line
  int64_t loginDeadlineUs = 0;      // kernel clock: arrival + the login time-out
  int64_t idleDeadlineUs = 0;       // kernel clock: the last reply + the idle time-out
  bool greeted = false;             // holds one of the peer's login slots
  int32_t failures = 0;
  std::atomic<bool> done{false};
  std::thread thread;

  const FtpServerStart& Start() const { return owner->m_Start; }
  std::atomic<bool>* Run() const { return &owner->m_Run; }

  // Each reply ends a command: the idle time starts again from it.
  bool Reply(int code, const std::string& text) {
    idleDeadlineUs = krn::NowUs() + Start().idleTimeoutMs * 1000;
    char line[kLineChars + 16];
    std::snprintf(line, sizeof line, "%03d %s", code, text.c_str());
    if (Start().replyLog) Start().replyLog(line);
    std::string wire = std::string(line) + "\r\n";
    return SendAll(control, wire.data(), wire.size(), Start().idleTimeoutMs, Run());
  }

  // The next command line without its line end; false when the connection ends or its time is
  // up ("421" told then). The time counts from the end of the last command (from the arrival
  // before the login), whatever bytes of the line have come meanwhile.
  bool ReadLine(std::string* line) {
    for (;;) {
      size_t end = pending.find('\n');
      if (end != std::string::npos) {
        *line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line->empty() && line->back() == '\r') line->pop_back();
        return true;
      }
      if (pending.size() > kLineChars) return false;
      const int64_t leftUs = (loggedIn ? idleDeadlineUs : loginDeadlineUs) - krn::NowUs();
      const WaitResult w = leftUs > 0 ? WaitReady(control, false, (leftUs + 999) / 1000, Run()) : WaitResult::Timeout;
      if (w == WaitResult::Timeout) {
        Reply(421, "Timeout.");
        return false;
      }
      if (w != WaitResult::Ready) return false;
      char buffer[512];
      long n = control.Receive(buffer, sizeof buffer);
      if (n == Socket::kWouldBlock) continue;
      if (n <= 0) return false;
      pending.append(buffer, size_t(n));
    }
  }

  void LogOut() {
    if (!loggedIn) return;
    loggedIn = false;
    --owner->m_LoggedIn;
    owner->LeaveSession(peer, user);
  }

  // The folders below home that a client path names, or false when it leaves home or is no
  // plain path: "/" and "\" separate, a leading one starts at home.
  bool Resolve(const std::string& arg, std::vector<std::string>* out) const {
    for (unsigned char c : arg)
      if (c < 0x20 || c == 0x7F || c == ':') return false;
    std::vector<std::string> parts;
    if (arg.empty() || (arg[0] != '/' && arg[0] != '\\')) parts = cwd;
    size_t at = 0;
    while (at <= arg.size()) {
      size_t end = arg.find_first_of("/\\", at);
      if (end == std::string::npos) end = arg.size();
      std::string part = arg.substr(at, end - at);
      at = end + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
        continue;
      }
      parts.push_back(part);
    }
    *out = parts;
    return true;
  }

  std::string MachinePath(const std::vector<std::string>& parts) const {
    std::string path = home;
    for (const std::string& p : parts) path += "\\" + p;
    if (parts.empty()) path += "\\";
    return path;
  }

  // The machine path stays inside home on the host too (no link leads out of it).
  bool Contained(const std::string& machinePath) const {
    std::string homeHost, host;
    if (!krn::HostPath((home + "\\").c_str(), &homeHost) || !krn::HostPath(machinePath.c_str(), &host))
      return false;
    const std::string base = RealExisting(homeHost);
    const std::string real = RealExisting(host);
    return real == base || (real.size() > base.size() && real.compare(0, base.size(), base) == 0 &&
                            (base == "/" || real[base.size()] == '/'));
  }

  // The machine path of a client path inside home, or false (550 sent).
  bool PathOf(const std::string& arg, std::string* path, std::vector<std::string>* parts = nullptr) {
    std::vector<std::string> p;
    if (!Resolve(arg, &p)) {
      Reply(550, "Permission denied.");
      return false;
    }
    *path = MachinePath(p);
    if (!Contained(*path)) {
      Reply(550, "Permission denied.");
      return false;
    }
    if (parts) *parts = p;
    return true;
  }

  static bool IsFolder(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  static bool IsFile(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::string ClientPath(const std::vector<std::string>& parts) const {
    std::string p;
    for (const std::string& s : parts) p += "/" + s;
    return p.empty() ? "/" : p;
  }

  static std::string Quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  }

  bool OpenPassive(bool extended) {
    passive = net::Listen(FormatAddress(control.LocalAddress()), 0, 1);
    if (!passive.Valid()) return Reply(425, "Cannot open data connection.");
    const uint32_t a = control.LocalAddress();
    const uint16_t port = passive.LocalPort();
    char text[96];
    if (extended) {
      std::snprintf(text, sizeof text, "Entering Extended Passive Mode (|||%u|).", port);
      return Reply(229, text);
    }
    std::snprintf(text, sizeof text, "Entering Passive Mode (%u,%u,%u,%u,%u,%u).", a >> 24, (a >> 16) & 0xFF,
                  (a >> 8) & 0xFF, a & 0xFF, port >> 8, port & 0xFF);
    return Reply(227, text);
  }

  // The data connection of the last PASV, from the control connection's peer only.
  Socket AcceptData() {
    Socket data;
    const int64_t deadline = krn::NowUs() + kDataConnectMs * 1000;
    while (passive.Valid() && krn::NowUs() < deadline) {
      if (WaitReady(passive, false, kDataConnectMs, Run()) != WaitResult::Ready) break;
      Socket s = net::Accept(passive);
      if (!s.Valid()) {
        if (LastError() == 0) continue;
        break;
      }
      if (s.PeerAddress() == peer) {
        data = std::move(s);
        break;
      }
    }
    passive.Close();
    return data;
  }

  // 150, the data connection, the transfer, then 226 or the failure's reply.
  template <typename Transfer>
  bool WithData(Transfer transfer) {
    if (!passive.Valid()) return Reply(425, "Use PASV first.");
    if (!Reply(150, "Opening data connection.")) return false;
    Socket data = AcceptData();
    if (!data.Valid()) return Reply(425, "Cannot open data connection.");
    int code = transfer(data);
    data.Close();
    if (code == 226) return Reply(226, "Transfer complete.");
    if (code == 452) return Reply(452, "Cannot write the file.");
    return Reply(426, "Connection closed; transfer aborted.");
  }

  std::string ListLine(const std::string& folder, const WIN32_FIND_DATAA& entry, bool names) const {
    if (names) return std::string(entry.cFileName) + "\r\n";
    struct _stat st{};
    _stat((folder + "\\" + entry.cFileName).c_str(), &st);
    const bool dir = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool readOnly = entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    std::time_t when = std::time_t(st.st_modified);
    std::tm t{};
    gmtime_r(&when, &t);
    const std::time_t now = std::time_t(krn::LocalEpochSeconds());
    char date[32];
    if (now - when < 180LL * 86400 && when <= now + 86400)
      std::strftime(date, sizeof date, "%b %e %H:%M", &t);
    else
      std::strftime(date, sizeof date, "%b %e  %Y", &t);
    char line[MAX_PATH + 96];
    std::snprintf(line, sizeof line, "%s 1 cnc cnc %12lld %s %s\r\n",
                  dir ? "drwxr-xr-x" : (readOnly ? "-r--r--r--" : "-rw-r--r--"),
                  static_cast<long long>(dir ? 0 : st.st_size), date, entry.cFileName);
    return line;
  }

  bool List(const std::string& argument, bool names) {
    // Options such as "-a" or "-l" are the client's habit: the listing is always the long one.
    std::string arg = argument;
    while (!arg.empty() && arg[0] == '-') {
      size_t space = arg.find(' ');
      arg = space == std::string::npos ? "" : arg.substr(space + 1);
    }
    std::string path;
    if (!PathOf(arg, &path)) return true;
    std::string text;
    if (IsFolder(path)) {
      WIN32_FIND_DATAA entry;
      std::string folder = path;
      if (folder.back() == '\\') folder.pop_back();
      HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0) continue;
          text += ListLine(folder, entry, names);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
      }
    } else if (IsFile(path)) {
      WIN32_FIND_DATAA entry;
      HANDLE find = FindFirstFileA(path.c_str(), &entry);
      if (find != INVALID_HANDLE_VALUE) {
        const std::string folder = path.substr(0, path.find_last_of('\\'));
        text += ListLine(folder, entry, names);
        FindClose(find);
      }
    } else {
      return Reply(550, "No such file or folder.");
    }
    return WithData([&](Socket& data) {
      return SendAll(data, text.data(), text.size(), Start().idleTimeoutMs, Run()) ? 226 : 426;
    });
  }

  bool Retrieve(const std::string& arg) {
    std::string path;
    if (!PathOf(arg, &path)) return true;
    if (!IsFile(path)) return Reply(550, "No such file.");
    FILE* f = krn::fopen(path.c_str(), "rb");
    if (!f) return Reply(550, "Cannot open the file.");
    struct _stat st{};
    const int64_t from = restart;
    restart = 0;
    if (from > 0 && (_stat(path.c_str(), &st) != 0 || from > st.st_size)) {
      std::fclose(f);
      return Reply(554, "Cannot restart there.");
    }
    bool ok = WithData([&](Socket& data) {
      return SendFileFrom(data, f, from, Start().idleTimeoutMs, Run()) ? 226 : 426;
    });
    std::fclose(f);
    return ok;
  }

  bool Store(const std::string& arg, bool append) {
    std::string path;
    if (!PathOf(arg, &path)) return true;
    if (arg.empty() || IsFolder(path)) return Reply(553, "File name not allowed.");
    const std::string parent = path.substr(0, path.find_last_of('\\') + 1);
    if (!IsFolder(parent)) return Reply(553, "No such folder.");
    const bool resume = restart > 0 && !append;
    FILE* f = krn::fopen(path.c_str(), append ? "ab" : (resume ? "r+b" : "wb"));
    if (f && resume && std::fseek(f, long(restart), SEEK_SET) != 0) {
      std::fclose(f);
      f = nullptr;
    }
    restart = 0;
    if (!f) return Reply(553, "Cannot create the file.");
    bool ok = WithData([&](Socket& data) {
      std::vector<char> buffer(kReceiveChunk);
      for (;;) {
        long n = data.Receive(buffer.data(), buffer.size());
        if (n == Socket::kWouldBlock) {
          if (WaitReady(data, false, Start().idleTimeoutMs, Run()) != WaitResult::Ready) return 426;
          continue;
        }
        if (n < 0) return 426;
        if (n == 0) break;
        if (std::fwrite(buffer.data(), 1, size_t(n), f) != size_t(n)) return 452;
      }
      return std::fflush(f) == 0 ? 226 : 452;
    });
    std::fclose(f);
    return ok;
  }

  // The callback judges the whole texts received. A refusal is told after the peer's delay,
  // and the last one allowed closes the connection.
  bool Login(const std::string& password) {
    if (user.empty()) return Reply(503, "Login with USER first.");
    char folder[256] = {};
    const int32_t result = Start().login ? Start().login(user, password, peer, folder) : 0;
    folder[255] = '\0';
    std::string h = folder;
    while (h.size() > 2 && (h.back() == '\\' || h.back() == '/')) h.pop_back();
    if (h.size() == 3 && h[1] == ':') h.pop_back();
    if (result != 3 || h.size() < 2 || h[1] != ':' || !IsFolder(h + "\\")) {
      const int64_t delayMs = owner->FailedLogin(peer);
      if (!Pause(delayMs, Run())) return false;
      const bool last = ++failures >= Start().maxLoginFailures;
      return Reply(530, "Not logged in.") && !last;
    }
    if (!owner->EnterSession(peer, user)) {
      Reply(421, "Too many sessions of this user.");
      return false;
    }
    owner->LeaveLogin(peer, serial, true);
    greeted = false;
    home = h;
    cwd.clear();
    loggedIn = true;
    ++owner->m_LoggedIn;
    return Reply(230, "SuperUser logged in, proceed.");
  }

  // One command; false ends the connection.
  bool Command(const std::string& line) {
    size_t space = line.find(' ');
    const std::string verb = Upper(line.substr(0, space));
    const std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "USER") {
      if (loggedIn) return Reply(503, "Already logged in.");
      user = arg;
      return Reply(331, "User name okay, need password.");
    }
    if (verb == "PASS") return Login(arg);
    if (verb == "QUIT") {
      Reply(221, "Goodbye.");
      return false;
    }
    if (verb == "NOOP") return Reply(200, "OK.");
    if (verb == "SYST") return Reply(215, "UNIX Type: L8");
    if (verb == "FEAT") {
      idleDeadlineUs = krn::NowUs() + Start().idleTimeoutMs * 1000;
      if (Start().replyLog) Start().replyLog("211 Features:");
      static const char kFeatures[] = "211-Features:\r\n PASV\r\n EPSV\r\n SIZE\r\n MDTM\r\n REST STREAM\r\n211 End\r\n";
      return SendAll(control, kFeatures, sizeof kFeatures - 1, Start().idleTimeoutMs, Run());
    }
    if (!loggedIn) return Reply(530, "Not logged in.");
    std::string path;
    std::vector<std::string> parts;
    if (verb == "PWD" || verb == "XPWD") return Reply(257, Quoted(ClientPath(cwd)) + " is the current folder.");
    if (verb == "CWD" || verb == "XCWD" || verb == "CDUP" || verb == "XCUP") {
      if (!PathOf(verb == "CDUP" || verb == "XCUP" ? ".." : arg, &path, &parts)) return true;
      if (!IsFolder(path)) return Reply(550, "No such folder.");
      cwd = parts;
      return Reply(250, "Folder changed.");
    }
    if (verb == "TYPE") {
      const std::string t = Upper(arg);
      if (t == "A" || t == "A N" || t == "I" || t == "L 8") return Reply(200, "Type set.");
      return Reply(504, "Type not supported.");
    }
    if (verb == "MODE") return Upper(arg) == "S" ? Reply(200, "Mode set.") : Reply(504, "Mode not supported.");
    if (verb == "STRU") return Upper(arg) == "F" ? Reply(200, "Structure set.") : Reply(504, "Structure not supported.");
    if (verb == "PASV") return OpenPassive(false);
    if (verb == "EPSV") return Upper(arg) == "ALL" ? Reply(200, "EPSV ALL accepted.") : OpenPassive(true);
    if (verb == "PORT" || verb == "EPRT") return Reply(502, "Passive mode only.");
    if (verb == "LIST") return List(arg, false);
    if (verb == "NLST") return List(arg, true);
    if (verb == "RETR") return Retrieve(arg);
    if (verb == "STOR") return Store(arg, false);
    if (verb == "APPE") return Store(arg, true);
    if (verb == "REST") {
      char* end = nullptr;
      long long at = std::strtoll(arg.c_str(), &end, 10);
      if (arg.empty() || *end || at < 0) return Reply(501, "Bad position.");
      restart = at;
      return Reply(350, "Restarting at " + std::to_string(at) + ".");
    }
    if (verb == "SIZE" || verb == "MDTM") {
      if (!PathOf(arg, &path)) return true;
      struct _stat st{};
      if (!IsFile(path) || _stat(path.c_str(), &st) != 0) return Reply(550, "No such file.");
      if (verb == "SIZE") return Reply(213, std::to_string(st.st_size));
      std::time_t when = std::time_t(st.st_modified);
      std::tm t{};
      gmtime_r(&when, &t);
      char text[32];
      std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &t);
      return Reply(213, text);
    }
    if (verb == "DELE") {
      if (!PathOf(arg, &path)) return true;
      return IsFile(path) && DeleteFileA(path.c_str()) ? Reply(250, "File deleted.") : Reply(550, "Cannot delete.");
    }
    if (verb == "MKD" || verb == "XMKD") {
      if (!PathOf(arg, &path, &parts)) return true;
      if (parts.empty() || !CreateDirectoryA(path.c_str(), nullptr)) return Reply(550, "Cannot create the folder.");
      return Reply(257, Quoted(ClientPath(parts)) + " created.");
    }
    if (verb == "RMD" || verb == "XRMD") {
      if (!PathOf(arg, &path, &parts)) return true;
      if (parts.empty() || !RemoveDirectoryA(path.c_str())) return Reply(550, "Cannot remove the folder.");
      return Reply(250, "Folder removed.");
    }
    if (verb == "RNFR") {
      if (!PathOf(arg, &path, &parts)) return true;
      if (parts.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Reply(550, "No such file or folder.");
      renameFrom = path;
      return Reply(350, "Ready for the new name.");
    }
    if (verb == "RNTO") {
      const std::string from = renameFrom;
      renameFrom.clear();
      if (from.empty()) return Reply(503, "RNFR first.");
      if (!PathOf(arg, &path, &parts)) return true;
      if (parts.empty() || !MoveFileA(from.c_str(), path.c_str())) return Reply(550, "Cannot rename.");
      return Reply(250, "Renamed.");
    }
    if (verb == "ABOR") return Reply(226, "Nothing to abort.");
    if (verb == "ALLO") return Reply(202, "No storage to allocate.");
    return Reply(502, "Command not implemented.");
  }

  void Serve() {
    greeted = owner->TakeLoginSlot(peer, serial, loginDeadlineUs);
    if (!greeted) {
      if (owner->m_Run) Reply(421, "Timeout.");
      owner->LeaveLogin(peer, serial, false);
    } else if (Reply(220, Start().serverName + " ready.")) {
      std::string line;
      while (owner->m_Run && ReadLine(&line))
        if (!Command(line)) break;
    }
    if (greeted) owner->LeaveLogin(peer, serial, true);
    LogOut();
    passive.Close();
    control.Close();
    done = true;
  }
};

FtpServerComponent::FtpServerComponent() = default;

FtpServerComponent::~FtpServerComponent() { Stop(); }

bool FtpServerComponent::Start(const FtpServerStart& start) {
  Stop();
  m_Start = start;
  m_Listener = net::Listen(start.address, start.controlPort, 64);
  if (!m_Listener.Valid()) {
    if (m_Start.error) {
      char text[256];
      std::snprintf(text, sizeof text, "Fatal FTP error: cannot listen on %s port %u (%s)\nThe server is stopped.",
                    start.address.c_str(), unsigned(start.controlPort), std::strerror(LastError()));
      m_Start.error(1, text);
    }
    return false;
  }
  m_Port = m_Listener.LocalPort();
  m_Run = true;
  m_Listening = true;
  m_Thread = std::thread([this] { Listen(); });
  return true;
}

void FtpServerComponent::Stop() {
  {
    // Under the lock: a connection about to wait for its greeting sees the flag or the signal.
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Run = false;
  }
  m_SlotFreed.notify_all();
  if (m_Thread.joinable()) m_Thread.join();
  m_Listener.Close();
  m_Listening = false;
  std::lock_guard<std::mutex> hold(m_Lock);
  m_Peers.clear();
  m_Accounts.clear();
}

// A new connection of the peer waits for its greeting, unless the peer has too many waiting.
bool FtpServerComponent::Admit(uint32_t peer, uint64_t serial) {
  std::lock_guard<std::mutex> hold(m_Lock);
  Forget();
  Peer& p = m_Peers[peer];
  if (int32_t(p.waiting.size()) >= m_Start.maxWaitingPerPeer) return false;
  p.waiting.push_back(serial);
  return true;
}

// Waits until the connection is the peer's first waiting one and a login slot is free, and takes
// the slot; false at the deadline, a stop or the program's stop (the connection still counts as
// waiting then).
bool FtpServerComponent::TakeLoginSlot(uint32_t peer, uint64_t serial, int64_t deadlineUs) {
  std::unique_lock<std::mutex> hold(m_Lock);
  for (;;) {
    if (!m_Run || krn::IsStopRequested() || krn::NowUs() >= deadlineUs) return false;
    Peer& p = m_Peers[peer];
    if (p.greeted < m_Start.maxLoginsPerPeer && !p.waiting.empty() && p.waiting.front() == serial) {
      p.waiting.pop_front();
      ++p.greeted;
      m_SlotFreed.notify_all();  // the next one may have a slot too
      return true;
    }
    m_SlotFreed.wait_for(hold, kSlotLook);
  }
}

void FtpServerComponent::LeaveLogin(uint32_t peer, uint64_t serial, bool greeted) {
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    Peer& p = m_Peers[peer];
    if (greeted) {
      --p.greeted;
    } else {
      for (auto it = p.waiting.begin(); it != p.waiting.end(); ++it)
        if (*it == serial) {
          p.waiting.erase(it);
          break;
        }
    }
  }
  m_SlotFreed.notify_all();
}

// Counts a failed login of the peer; the delay before its answer.
int64_t FtpServerComponent::FailedLogin(uint32_t peer) {
  std::lock_guard<std::mutex> hold(m_Lock);
  Peer& p = m_Peers[peer];
  const int32_t before = p.failures < 30 ? p.failures : 30;
  ++p.failures;
  p.lastFailureUs = krn::NowUs();
  int64_t delay = m_Start.failedLoginDelayMs;
  for (int32_t i = 0; i < before && delay < m_Start.maxFailedLoginDelayMs; ++i) delay *= 2;
  return delay < m_Start.maxFailedLoginDelayMs ? delay : m_Start.maxFailedLoginDelayMs;
}

bool FtpServerComponent::EnterSession(uint32_t peer, const std::string& user) {
  std::lock_guard<std::mutex> hold(m_Lock);
  int32_t& n = m_Accounts[{peer, Upper(user)}];
  if (n >= m_Start.maxSessions) return false;
  ++n;
  m_Peers[peer].failures = 0;
  return true;
}

void FtpServerComponent::LeaveSession(uint32_t peer, const std::string& user) {
  std::lock_guard<std::mutex> hold(m_Lock);
  auto it = m_Accounts.find({peer, Upper(user)});
  if (it != m_Accounts.end() && --it->second <= 0) m_Accounts.erase(it);
}

// Peers with no connection in login and no recent failure are dropped (under m_Lock); a table
// grown past its room keeps only the peers with connections in login.
void FtpServerComponent::Forget() {
  const int64_t now = krn::NowUs();
  const bool crowded = m_Peers.size() > kPeersKept;
  for (auto it = m_Peers.begin(); it != m_Peers.end();) {
    const Peer& p = it->second;
    const bool idle = p.greeted == 0 && p.waiting.empty();
    if (idle && (crowded || p.failures == 0 || now - p.lastFailureUs > kForgetFailuresUs))
      it = m_Peers.erase(it);
    else
      ++it;
  }
}

void FtpServerComponent::Reap(bool all) {
  for (auto it = m_Sessions.begin(); it != m_Sessions.end();) {
    if (all || (*it)->done) {
      if ((*it)->thread.joinable()) (*it)->thread.join();
      it = m_Sessions.erase(it);
    } else {
      ++it;
    }
  }
}

void FtpServerComponent::Listen() {
  while (m_Run) {
    Reap(false);
    WaitResult w = WaitReady(m_Listener, false, 0, &m_Run);
    if (w == WaitResult::Stopped) break;
    if (w != WaitResult::Ready) continue;
    Socket client = net::Accept(m_Listener);
    if (!client.Valid()) {
      if (LastError() == 0 || LastError() == EMFILE || LastError() == ENFILE) continue;
      if (m_Start.error) {
        std::string text = std::string("Fatal FTP error: accept failed (") + std::strerror(LastError()) + ")";
        m_Start.error(1, text.c_str());
      }
      break;
    }
    const uint32_t peer = client.PeerAddress();
    const uint64_t serial = ++m_NextSerial;
    if (int32_t(m_Sessions.size()) >= m_Start.maxConnections || !Admit(peer, serial)) {
      static const char kBusy[] = "421 Too many connections.\r\n";
      client.Send(kBusy, sizeof kBusy - 1);
      continue;
    }
    auto session = std::make_unique<Session>();
    session->owner = this;
    session->peer = peer;
    session->serial = serial;
    session->loginDeadlineUs = krn::NowUs() + m_Start.loginTimeoutMs * 1000;
    session->control = std::move(client);
    Session* s = session.get();
    m_Sessions.push_back(std::move(session));
    s->thread = std::thread([s] { s->Serve(); });
  }
  // Stopping (or a fatal error): every session ends, as the component's stop call promises.
  m_Run = false;
  Reap(true);
  m_Listening = false;
}

}  // namespace net
