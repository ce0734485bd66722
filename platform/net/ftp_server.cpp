#include "platform/net/ftp_server.h"

#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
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
// Account names are told apart by this many characters; this many accounts' answers are kept.
constexpr size_t kAccountChars = 64;
constexpr size_t kAccountsKept = 1024;
// Peer and kind pairs the log keeps apart.
constexpr size_t kLogKinds = 256;
// A transfer waits on the host this long at a time, between its looks at the clock and the stop.
constexpr int kTransferSliceMs = 5;
// An upload's end waits this long at most for the client's host to acknowledge the 226's first
// byte (a delayed acknowledgement takes up to 200 ms; a client gone answers at once).
constexpr int64_t kAckWaitMs = 1000;
constexpr char kBusy[] = "421 Too many connections.\r\n";

bool IsPowerOfTen(uint64_t n) {
  if (n < 10) return false;
  while (n % 10 == 0) n /= 10;
  return n == 1;
}

// A command line without the Telnet commands a client may put before it (RFC 854: "IAC IP" and
// "IAC DM" of an abort, option talk); "IAC IAC" stands for the byte 255.
std::string WithoutTelnet(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c != 0xFF) {
      out += line[i];
      continue;
    }
    if (i + 1 >= line.size()) break;
    const unsigned char command = static_cast<unsigned char>(line[i + 1]);
    if (command == 0xFF) {
      out += line[i];
      ++i;
    } else if (command >= 0xFB && command <= 0xFE) {
      i += 2;  // WILL, WONT, DO, DONT and their option
    } else {
      ++i;
    }
  }
  return out;
}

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

// The side file of an upload: ".<name>:UP<serial>", or "...A" for an APPE's joined file.
bool IsUploadSide(const char* name) {
  const char* colon = std::strrchr(name, ':');
  if (name[0] != '.' || !colon || std::strncmp(colon + 1, "UP", 2) != 0) return false;
  const char* c = colon + 3;
  if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  while (std::isdigit(static_cast<unsigned char>(*c))) ++c;
  return *c == '\0' || (c[0] == 'A' && c[1] == '\0');
}

// A folder's upload side files removed, and those of the folders below it, each folder once
// (a link inside the drive may lead back).
void RemoveUploadSides(const std::string& folder, std::set<std::string>* seen, std::vector<std::string>* removed) {
  std::string host;
  if (!krn::HostPath((folder + "\\").c_str(), &host) || !seen->insert(RealExisting(host)).second) return;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> below;
  do {
    const std::string name = entry.cFileName;
    const std::string path = folder + "\\" + name;
    if (name == "." || name == "..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      below.push_back(path);
    else if (IsUploadSide(name.c_str()) && krn::remove(path.c_str()) == 0)
      removed->push_back(path);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  for (const std::string& sub : below) RemoveUploadSides(sub, seen, removed);
}

}  // namespace

std::vector<std::string> FtpServerComponent::RemoveBrokenUploads(const std::string& folder) {
  std::string root = folder;
  while (root.size() > 2 && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  std::set<std::string> seen;
  std::vector<std::string> removed;
  RemoveUploadSides(root, &seen, &removed);
  return removed;
}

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
  Stage stage = Stage::Waiting;     // under the component's lock
  bool controlEnded = false;        // the client closed the control connection
  size_t replyBegun = 0;            // bytes of the next reply sent already (an upload's 226)
  int64_t loginDeadlineUs = 0;      // kernel clock: arrival + the login time-out
  int64_t idleDeadlineUs = 0;       // kernel clock: the last reply + the idle time-out
  int32_t failures = 0;
  int64_t answerUs = 0;             // kernel clock: when its failed login is answered (under the lock)
  std::atomic<bool> done{false};
  std::atomic<bool> evicted{false};  // its place went to another peer's connection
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
    const size_t begun = replyBegun < wire.size() ? replyBegun : 0;
    replyBegun = 0;
    return SendAll(control, wire.data() + begun, wire.size() - begun, Start().idleTimeoutMs, Run());
  }

  // The next command line without its line end; false when the connection ends or its time is
  // up ("421" told then). The time counts from the end of the last command (from the arrival
  // before the login), whatever bytes of the line have come meanwhile.
  // The first whole line of the bytes received, taken from them.
  bool TakeLine(std::string* line) {
    size_t end = pending.find('\n');
    if (end == std::string::npos) return false;
    *line = WithoutTelnet(pending.substr(0, end));
    pending.erase(0, end + 1);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
  }

  bool ReadLine(std::string* line) {
    for (;;) {
      if (TakeLine(line)) return true;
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
    owner->LeaveSession(peer);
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
    if (code == kGone) return false;
    if (code == 226) return Reply(226, "Transfer complete.");
    if (code == 452) return Reply(452, "Cannot write the file.");
    if (!Reply(426, "Connection closed; transfer aborted.")) return false;
    if (code == kAborted) return Reply(226, "Abort successful.");
    return true;
  }

  // The transfer's wait: until the data connection may move (forWrite: take bytes), at most one
  // slice, or the control connection brings an ABOR (kAborted). 0 to try again, or the code the
  // transfer ends with (426 once nothing has moved since stallUs). Other commands that come
  // meanwhile wait in `pending` for the transfer's end. An upload ends (426) with its control
  // connection; a download goes on to its end.
  static constexpr int kAborted = -1;
  static constexpr int kGone = -2;
  int WaitTransfer(Socket& data, bool forWrite, int64_t sinceUs) {
    const int64_t deadline = sinceUs + Start().idleTimeoutMs * 1000;
    for (;;) {
      const bool controlOpen = !controlEnded;
      if (!owner->m_Run || krn::IsStopRequested()) return 426;
      pollfd p[2] = {{data.Fd(), short(forWrite ? POLLOUT : POLLIN), 0}, {control.Fd(), POLLIN, 0}};
      const int r = ::poll(p, controlOpen ? 2 : 1, kTransferSliceMs);
      if (r < 0 && errno != EINTR) return 426;
      if (r > 0 && (p[1].revents & (POLLIN | POLLHUP | POLLERR)) && controlOpen) {
        const int look = LookAtControl(true);
        if (look == kAborted || (look != 0 && !forWrite)) return look;
      }
      if (r > 0 && p[0].revents) return 0;
      if (krn::NowUs() >= deadline) return 426;
    }
  }

  // What the control connection holds now, without a wait: 0 while it is open (the commands
  // that came are kept in `pending` for after the transfer), kAborted for an ABOR among them
  // (when it counts), 426 once the client has closed or reset it.
  int LookAtControl(bool abortCounts) {
    if (controlEnded) return 426;
    char buffer[512];
    for (;;) {
      const long n = control.Receive(buffer, sizeof buffer);
      if (n == Socket::kWouldBlock) break;
      if (n <= 0) {
        controlEnded = true;
        return 426;
      }
      if (pending.size() >= kLineChars * 4) break;
      pending.append(buffer, size_t(n));
    }
    std::string line;
    const std::string rest = pending;
    while (abortCounts && TakeLine(&line))
      if (Upper(line.substr(0, 4)) == "ABOR") return kAborted;
    pending = rest;
    return 0;
  }

  // The first byte of an upload's 226 and the client's host's acknowledgement of it: a client
  // that has closed or reset its control connection answers it with a reset (or its end shows),
  // one that holds the connection acknowledges it. True once it is acknowledged, or when
  // kAckWaitMs pass without a reset; false when the client has gone, or at a stop. An ABOR now
  // comes after the transfer's end and is answered as such.
  bool ClientHolds() {
    static const char kFirst = '2';
    if (!SendAll(control, &kFirst, 1, Start().idleTimeoutMs, Run())) return false;
    replyBegun = 1;
    const int64_t deadline = krn::NowUs() + kAckWaitMs * 1000;
    for (;;) {
      // The count first: a reset empties the queue, and the look after it sees the reset.
      const long unacknowledged = control.Unacknowledged();
      if (unacknowledged < 0 || control.PeerClosed() || LookAtControl(false) != 0) return false;
      if (unacknowledged == 0) return true;
      if (!owner->m_Run || krn::IsStopRequested()) return false;
      if (krn::NowUs() >= deadline) return true;
      pollfd p{control.Fd(), short(POLLIN | POLLRDHUP), 0};
      ::poll(&p, 1, 1);
    }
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
          if (std::strchr(entry.cFileName, ':')) continue;  // a side file of a save or an upload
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
      const int fd = ::fileno(f);
      off_t at = off_t(from);
      int64_t movedUs = krn::NowUs();
      for (;;) {
        // As much as the socket takes at once; 0 is the end of the file.
        const ssize_t n = ::sendfile(data.Fd(), fd, &at, size_t(1) << 30);
        if (n > 0) {
          movedUs = krn::NowUs();
          continue;
        }
        if (n == 0) return 226;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return 426;
        if (const int code = WaitTransfer(data, true, movedUs)) return code;
      }
    });
    std::fclose(f);
    return ok;
  }

  // The file's bytes appended to the stream; a missing file adds none when it may be missing.
  static bool CopyInto(FILE* out, const std::string& path, bool mayBeMissing) {
    FILE* in = krn::fopen(path.c_str(), "rb");
    if (!in) return mayBeMissing && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    std::vector<char> buffer(kReceiveChunk);
    bool ok = true;
    while (ok) {
      const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
      if (n == 0) break;
      ok = std::fwrite(buffer.data(), 1, n, out) == n;
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return ok;
  }

  // The received side file takes the target's place (APPE: a second side file of the target's
  // bytes as they are now and then the received ones), flushed to the disk before the name and
  // the folder after it, one upload of a target at a time, and only while the client holds its
  // control connection: 226 (its first byte sent), 452 with the target as it was, or kGone when
  // the client has gone after the 226 began (the target as it was, no more reply).
  int Commit(const std::string& received, const std::string& target, bool append) {
    std::string key;
    if (!krn::HostPath(target.c_str(), &key)) return 452;
    key = Upper(key);
    if (!owner->BeginCommit(key)) return 426;
    std::string from = received;
    bool ok = true;
    if (append) {
      from = krn::SideFilePath(target.c_str(), ("UP" + std::to_string(serial) + "A").c_str());
      FILE* joined = krn::fopen(from.c_str(), "wb");
      ok = joined && CopyInto(joined, target, true) && CopyInto(joined, received, false);
      ok = joined && std::fflush(joined) == 0 && ok;
      ok = joined && std::fclose(joined) == 0 && ok;
    }
    int code = ok && krn::SyncFile(from.c_str()) == 0 ? 226 : 452;
    if (code == 226 && (!ClientHolds() || !MoveFileExA(from.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)))
      code = kGone;
    if (code == 226) krn::SyncFolder(target.c_str());
    owner->EndCommit(key);
    if (append) krn::remove(code == 226 ? received.c_str() : from.c_str());
    return code;
  }

  // The upload goes to a side file of the target, which takes the target's place when the
  // transfer has ended as the protocol ends it well: the data connection closed while the
  // control connection is there to hear so. A client gone, an ABOR, a reset or a stop leave the
  // target as it was. Of two uploads to a name the last to end wins; an APPE adds to the file as
  // the uploads before it left it. No upload restarts: the part of a broken one is gone.
  bool Store(const std::string& arg, bool append) {
    std::string path;
    if (!PathOf(arg, &path)) return true;
    if (arg.empty() || IsFolder(path)) return Reply(553, "File name not allowed.");
    const std::string parent = path.substr(0, path.find_last_of('\\') + 1);
    if (!IsFolder(parent)) return Reply(553, "No such folder.");
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    if (!krn::IsFileName(name.c_str()) || name.size() > NAME_MAX) return Reply(553, "File name not allowed.");
    const int64_t from = restart;
    restart = 0;
    if (from > 0 && !append) return Reply(554, "Cannot restart an upload: send the whole file.");
    const std::string side = krn::SideFilePath(path.c_str(), ("UP" + std::to_string(serial)).c_str());
    FILE* f = krn::fopen(side.c_str(), "wb");
    if (!f) return Reply(553, "Cannot create the file.");
    int code = 0;
    const bool replied = WithData([&](Socket& data) {
      std::vector<char> buffer(kReceiveChunk);
      int64_t movedUs = krn::NowUs();
      for (;;) {
        long n = data.Receive(buffer.data(), buffer.size());
        if (n == Socket::kWouldBlock) {
          if ((code = WaitTransfer(data, false, movedUs)) != 0) return code;
          continue;
        }
        movedUs = krn::NowUs();
        if (n < 0) return code = 426;
        if (n == 0) break;
        if (std::fwrite(buffer.data(), 1, size_t(n), f) != size_t(n)) return code = 452;
      }
      if ((code = LookAtControl(true)) != 0) return code;
      const bool written = std::fflush(f) == 0 && !std::ferror(f);
      const bool closed = std::fclose(f) == 0;
      f = nullptr;
      return code = written && closed ? Commit(side, path, append) : 452;
    });
    if (f) std::fclose(f);
    if (code != 226) krn::remove(side.c_str());
    return replied;
  }

  // The callback judges the whole texts received, at once. A refusal is told when its answer
  // is due (the peer's and the account's delays), and the last one allowed closes the connection.
  bool Login(const std::string& password) {
    if (user.empty()) return Reply(503, "Login with USER first.");
    const std::string account = Upper(user.substr(0, kAccountChars));
    char folder[256] = {};
    const int64_t checkedUs = krn::NowUs();
    const int32_t result = Start().login ? Start().login(user, password, peer, folder) : 0;
    folder[255] = '\0';
    std::string h = folder;
    while (h.size() > 2 && (h.back() == '\\' || h.back() == '/')) h.pop_back();
    if (h.size() == 3 && h[1] == ':') h.pop_back();
    const bool refused = result != 3 || h.size() < 2 || h[1] != ':' || !IsFolder(h + "\\");
    if (refused) {
      owner->FailedLogin(this, account, checkedUs);
      owner->Note(peer, "FTP Server: failed login");
      if (!owner->AwaitAnswer(this)) return false;
      const bool last = ++failures >= Start().maxLoginFailures;
      if (last) owner->Note(peer, "FTP Server: connection closed after its failed logins");
      return Reply(530, "Not logged in.") && !last;
    }
    if (!owner->EnterSession(this, account)) {
      Reply(421, "Too many sessions of this address.");
      return false;
    }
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
    // Bulk work: woken by its connections, a session waits for the running thread's turn to end
    // rather than taking the core at once. A client on the same core (a CAM station's transfer)
    // then finds each reply when it waits for it; curl, finding the 229 there before it waits,
    // idles 200 ms before it opens the data connection.
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    if (!owner->TakeLoginSlot(this)) {
      if (owner->m_Run && !evicted) Reply(421, "Timeout.");
    } else if (Reply(220, Start().serverName + " ready.")) {
      std::string line;
      while (owner->m_Run && ReadLine(&line))
        if (!Command(line)) break;
      if (!loggedIn && owner->m_Run && krn::NowUs() >= loginDeadlineUs)
        owner->Note(peer, "FTP Server: connection closed, no login in time");
    }
    owner->Release(this);
    LogOut();
    passive.Close();
    // The handle stays until the listening thread reaps the session: it may still look at it.
    control.Shutdown();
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
  WriteCounts();
  std::lock_guard<std::mutex> hold(m_Lock);
  m_Peers.clear();
  m_PeerAccountFailures.clear();
  m_AccountAnswers.clear();
  m_Places = 0;
}

// Sessions that hold a place but whose peer has gone give it back (under m_Lock, the
// listening thread's).
void FtpServerComponent::DropGone() {
  for (auto& session : m_Sessions) {
    Session* s = session.get();
    if ((s->stage == Stage::Waiting || s->stage == Stage::Greeted) && s->control.PeerClosed()) ReleaseHeld(s);
  }
}

// The connection whose place a newcomer of the peer takes, or null (under m_Lock): the newest
// waiting one, else the newest greeted one, of the peer that holds the most not logged in, when
// that peer holds at least two more of them than the newcomer's.
FtpServerComponent::Session* FtpServerComponent::VictimFor(uint32_t peer) {
  auto holds = [](const Peer& p) { return int32_t(p.waiting.size()) + p.greeted; };
  const auto mine = m_Peers.find(peer);
  const int32_t own = mine == m_Peers.end() ? 0 : holds(mine->second);
  uint32_t most = 0;
  int32_t mostHeld = 0;
  for (const auto& [address, p] : m_Peers)
    if (address != peer && holds(p) > mostHeld) {
      most = address;
      mostHeld = holds(p);
    }
  if (mostHeld < own + 2) return nullptr;
  Peer& p = m_Peers[most];
  if (!p.waiting.empty()) return p.waiting.back();
  for (auto it = m_Sessions.rbegin(); it != m_Sessions.rend(); ++it)
    if ((*it)->peer == most && (*it)->stage == Stage::Greeted) return it->get();
  return nullptr;
}

// A new connection of the peer takes a place and waits for its greeting, unless the peer has too
// many waiting or every place is held by peers that hold no more than it does.
bool FtpServerComponent::Admit(Session* s) {
  Session* victim = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    Forget();
    if (m_Places >= m_Start.maxConnections ||
        int32_t(m_Peers[s->peer].waiting.size()) >= m_Start.maxWaitingPerPeer)
      DropGone();
    Peer& p = m_Peers[s->peer];
    if (int32_t(p.waiting.size()) >= m_Start.maxWaitingPerPeer) {
      Note(s->peer, "FTP Server: too many connections of one peer waiting for their greeting");
      return false;
    }
    if (m_Places >= m_Start.maxConnections) {
      victim = VictimFor(s->peer);
      if (!victim) {
        Note(s->peer, "FTP Server: too many connections");
        return false;
      }
      ReleaseHeld(victim);
      victim->evicted = true;
      Note(victim->peer, "FTP Server: connection before its login put out for another peer's");
    }
    p.waiting.push_back(s);
    s->stage = Stage::Waiting;
    ++m_Places;
  }
  if (victim) {
    victim->control.Send(kBusy, sizeof kBusy - 1);
    victim->control.Shutdown();
  }
  return true;
}

// Gives the session's place back (under m_Lock); nothing when it holds none.
void FtpServerComponent::ReleaseHeld(Session* s) {
  if (s->stage == Stage::Gone) return;
  auto found = m_Peers.find(s->peer);
  if (found != m_Peers.end()) {
    Peer& p = found->second;
    if (s->stage == Stage::Waiting) {
      for (auto it = p.waiting.begin(); it != p.waiting.end(); ++it)
        if (*it == s) {
          p.waiting.erase(it);
          break;
        }
    } else if (s->stage == Stage::Greeted) {
      --p.greeted;
      // A failure not answered yet keeps its login slot until its time.
      if (s->answerUs > krn::NowUs()) p.held.push_back(s->answerUs);
    }
  }
  s->stage = Stage::Gone;
  --m_Places;
  m_SlotFreed.notify_all();
}

void FtpServerComponent::Release(Session* s) {
  std::lock_guard<std::mutex> hold(m_Lock);
  ReleaseHeld(s);
}

// Waits until the connection is the peer's first waiting one and a login slot is free, and takes
// the slot; false at the deadline, a stop, the program's stop, the peer's leaving or the loss of
// its place.
bool FtpServerComponent::TakeLoginSlot(Session* s) {
  std::unique_lock<std::mutex> hold(m_Lock);
  for (;;) {
    if (s->stage != Stage::Waiting) return false;
    if (!m_Run || krn::IsStopRequested() || krn::NowUs() >= s->loginDeadlineUs) return false;
    Peer& p = m_Peers[s->peer];
    const int32_t taken = p.greeted + HeldSlots(p, krn::NowUs());
    if (taken < m_Start.maxLoginsPerPeer && !p.waiting.empty() && p.waiting.front() == s) {
      p.waiting.pop_front();
      ++p.greeted;
      s->stage = Stage::Greeted;
      m_SlotFreed.notify_all();  // the next one may have a slot too
      return true;
    }
    if (s->control.PeerClosed()) {
      ReleaseHeld(s);
      return false;
    }
    m_SlotFreed.wait_for(hold, kSlotLook);
  }
}

bool FtpServerComponent::BeginCommit(const std::string& target) {
  std::unique_lock<std::mutex> hold(m_Lock);
  while (m_Committing.count(target)) {
    if (!m_Run || krn::IsStopRequested()) return false;
    m_SlotFreed.wait_for(hold, kSlotLook);
  }
  m_Committing.insert(target);
  return true;
}

void FtpServerComponent::EndCommit(const std::string& target) {
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Committing.erase(target);
  }
  m_SlotFreed.notify_all();
}

// Login slots held by failures whose connections have gone (under m_Lock); those past drop.
int32_t FtpServerComponent::HeldSlots(Peer& p, int64_t now) {
  p.held.erase(std::remove_if(p.held.begin(), p.held.end(), [now](int64_t until) { return until <= now; }),
               p.held.end());
  return int32_t(p.held.size());
}

// The answer comes after the peer's answer before it, later by the delay of the peer's failures
// in a row, and no closer than the gap to the account's answer before it.
void FtpServerComponent::FailedLogin(Session* s, const std::string& account, int64_t now) {
  std::lock_guard<std::mutex> hold(m_Lock);
  Peer& p = m_Peers[s->peer];
  if (p.failures > 0 && now - p.lastFailureUs > kForgetFailuresUs) {
    p.failures = 0;
    for (auto f = m_PeerAccountFailures.begin(); f != m_PeerAccountFailures.end();)
      f = f->first.first == s->peer ? m_PeerAccountFailures.erase(f) : std::next(f);
  }
  const int32_t before = p.failures < 30 ? p.failures : 30;
  ++p.failures;
  p.lastFailureUs = now;
  if (m_PeerAccountFailures.size() < kAccountsKept * 4) ++m_PeerAccountFailures[{s->peer, account}];
  int64_t delayMs = m_Start.failedLoginDelayMs;
  for (int32_t i = 0; i < before && delayMs < m_Start.maxFailedLoginDelayMs; ++i) delayMs *= 2;
  if (delayMs > m_Start.maxFailedLoginDelayMs) delayMs = m_Start.maxFailedLoginDelayMs;
  int64_t due = (p.answerUs > now ? p.answerUs : now) + delayMs * 1000;
  if (m_AccountAnswers.size() >= kAccountsKept && !m_AccountAnswers.count(account)) {
    // Room for the account: the answers already past go, else the one due first.
    for (auto it = m_AccountAnswers.begin(); it != m_AccountAnswers.end();)
      it = it->second <= now ? m_AccountAnswers.erase(it) : std::next(it);
    if (m_AccountAnswers.size() >= kAccountsKept)
      m_AccountAnswers.erase(std::min_element(m_AccountAnswers.begin(), m_AccountAnswers.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; }));
  }
  int64_t& accountDue = m_AccountAnswers[account];
  if (accountDue + m_Start.accountGuessGapMs * 1000 > due) due = accountDue + m_Start.accountGuessGapMs * 1000;
  accountDue = due;
  p.answerUs = due;
  s->answerUs = due;
}

bool FtpServerComponent::AwaitAnswer(Session* s) {
  std::unique_lock<std::mutex> hold(m_Lock);
  for (;;) {
    if (!m_Run || krn::IsStopRequested() || s->stage == Stage::Gone) return false;
    if (krn::NowUs() >= s->answerUs) {
      s->answerUs = 0;
      return true;
    }
    // A client that has gone frees its place at once; its slot stays held (ReleaseHeld).
    if (s->control.PeerClosed()) {
      ReleaseHeld(s);
      return false;
    }
    m_SlotFreed.wait_for(hold, kSlotLook);
  }
}

// A login that succeeded: the session's place, the peer's count of sessions, and the peer's
// failures on this account taken back.
bool FtpServerComponent::EnterSession(Session* s, const std::string& account) {
  std::lock_guard<std::mutex> hold(m_Lock);
  if (s->stage != Stage::Greeted) return false;
  Peer& p = m_Peers[s->peer];
  if (p.loggedIn >= m_Start.maxSessions) {
    Note(s->peer, "FTP Server: too many sessions of one peer");
    return false;
  }
  ++p.loggedIn;
  --p.greeted;
  s->stage = Stage::LoggedIn;
  m_SlotFreed.notify_all();
  auto failed = m_PeerAccountFailures.find({s->peer, account});
  if (failed != m_PeerAccountFailures.end()) {
    p.failures = p.failures > failed->second ? p.failures - failed->second : 0;
    m_PeerAccountFailures.erase(failed);
  }
  return true;
}

void FtpServerComponent::LeaveSession(uint32_t peer) {
  std::lock_guard<std::mutex> hold(m_Lock);
  auto it = m_Peers.find(peer);
  if (it != m_Peers.end() && it->second.loggedIn > 0) --it->second.loggedIn;
}

// Peers with no connection in login or logged in, no login slot held and no recent failure are
// dropped, with their failures by account (under m_Lock); a table grown past its room keeps only
// the peers with connections or held slots. The accounts' answers past go too.
void FtpServerComponent::Forget() {
  const int64_t now = krn::NowUs();
  const bool crowded = m_Peers.size() > kPeersKept;
  for (auto it = m_Peers.begin(); it != m_Peers.end();) {
    Peer& p = it->second;
    const bool idle = p.greeted == 0 && p.waiting.empty() && p.loggedIn == 0 && HeldSlots(p, now) == 0 &&
                      p.answerUs <= now;
    if (idle && (crowded || p.failures == 0 || now - p.lastFailureUs > kForgetFailuresUs)) {
      const uint32_t peer = it->first;
      for (auto f = m_PeerAccountFailures.begin(); f != m_PeerAccountFailures.end();)
        f = f->first.first == peer ? m_PeerAccountFailures.erase(f) : std::next(f);
      it = m_Peers.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_AccountAnswers.begin(); it != m_AccountAnswers.end();)
    it = it->second <= now ? m_AccountAnswers.erase(it) : std::next(it);
}

void FtpServerComponent::WriteCount(const LogKind& kind) {
  char line[320];
  std::snprintf(line, sizeof line, "%s (peer %s, %llu times)", kind.text.c_str(), FormatAddress(kind.peer).c_str(),
                static_cast<unsigned long long>(kind.count));
  m_Start.log(line);
}

void FtpServerComponent::Note(uint32_t peer, const char* text) {
  if (!m_Start.log) return;
  std::lock_guard<std::mutex> hold(m_LogLock);
  LogKind* kind = nullptr;
  for (LogKind& k : m_LogKinds)
    if (k.peer == peer && k.text == text) kind = &k;
  if (!kind) {
    // Past the table every event is handed on as a first one: the controller's log keeps its
    // own bounded share of them, and a new kind of event is never hidden behind a flood.
    if (m_LogKinds.size() >= kLogKinds) {
      char line[320];
      std::snprintf(line, sizeof line, "%s (peer %s)", text, FormatAddress(peer).c_str());
      m_Start.log(line);
      return;
    }
    m_LogKinds.push_back(LogKind{peer, text, 0, 0});
    kind = &m_LogKinds.back();
  }
  ++kind->count;
  if (kind->count == 1) {
    char line[320];
    std::snprintf(line, sizeof line, "%s (peer %s)", text, FormatAddress(peer).c_str());
    m_Start.log(line);
    kind->written = 1;
  } else if (IsPowerOfTen(kind->count)) {
    WriteCount(*kind);
    kind->written = kind->count;
  }
}

void FtpServerComponent::WriteCounts() {
  if (!m_Start.log) return;
  std::lock_guard<std::mutex> hold(m_LogLock);
  for (LogKind& k : m_LogKinds) {
    if (k.count == k.written) continue;
    WriteCount(k);
    k.written = k.count;
  }
  m_LogKinds.clear();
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
    // One that has gone again already holds no place.
    if (client.PeerClosed()) continue;
    int on = 1;
    // The urgent byte of a Telnet abort ("IAC DM") stays in the command stream.
    setsockopt(client.Fd(), SOL_SOCKET, SO_OOBINLINE, &on, sizeof on);
    auto session = std::make_unique<Session>();
    session->owner = this;
    session->peer = client.PeerAddress();
    session->serial = ++m_NextSerial;
    session->loginDeadlineUs = krn::NowUs() + m_Start.loginTimeoutMs * 1000;
    session->control = std::move(client);
    Session* s = session.get();
    if (!Admit(s)) {
      s->control.Send(kBusy, sizeof kBusy - 1);
      continue;
    }
    m_Sessions.push_back(std::move(session));
    s->thread = std::thread([s] { s->Serve(); });
  }
  // Stopping (or a fatal error): every session ends, as the component's stop call promises.
  m_Run = false;
  Reap(true);
  m_Listening = false;
}

}  // namespace net
