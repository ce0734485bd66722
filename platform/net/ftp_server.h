// The FTP server component: a small RFC 959 server on the host's sockets. Passive data
// connections only (PASV, EPSV), accepted from the control connection's peer alone. Each
// connection logs in through the login callback, which names its home folder (a machine path);
// the session never leaves that folder: ".." above it, a drive letter, a control character or
// a link that leads out of it is refused. "/" names the home folder. Downloads go from the file
// to the data connection by the host's sendfile. The ASCII type moves the bytes as stored: the
// controller's text files already end their lines with CR LF, the network's form.
//
// Start and Stop from one thread; the callbacks run on the component's threads, several at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/net/net.h"

namespace net {

struct FtpServerStart {
  std::string serverName = "FTP Server";
  std::string address = "127.0.0.1";
  uint16_t controlPort = 21;  // 0: the host picks one (ControlPort tells which)
  // Connections at once; one more is told "421" and closed at once.
  int32_t maxConnections = 64;
  // Sessions logged in with one user name from one peer address.
  int32_t maxSessions = 32;
  // Connections of one peer greeted and not logged in yet; later ones wait for their greeting
  // (up to maxWaitingPerPeer of them, then "421"), so that strangers hold only their own slots.
  int32_t maxLoginsPerPeer = 4;
  int32_t maxWaitingPerPeer = 16;
  // Kernel clock. A connection not logged in loginTimeoutMs after its arrival is closed; a
  // session is closed idleTimeoutMs after the end of its last command (bytes of an unfinished
  // line do not count).
  int64_t loginTimeoutMs = 30000;
  int64_t idleTimeoutMs = 300000;
  // A failed login is answered after a delay that starts at failedLoginDelayMs for a peer's
  // first failure and doubles with each further one up to maxFailedLoginDelayMs (a login of
  // the peer that succeeds starts it again); maxLoginFailures failures close the connection.
  int64_t failedLoginDelayMs = 1000;
  int64_t maxFailedLoginDelayMs = 8000;
  int32_t maxLoginFailures = 3;
  // Called for each password a client sends, with the whole texts received (a NUL byte in them
  // stays): 3 accepts it with full rights and the machine path written to home (256
  // characters) as the session's folder; anything else refuses it.
  std::function<int32_t(const std::string& user, const std::string& password, uint32_t peer, char* home)> login;
  // Each reply as "code text", its first line for a reply of several.
  std::function<void(const char* line)> replyLog;
  // fatal 1: the server cannot go on (its listening thread has ended); the text begins
  // "Fatal FTP error" or "Non-fatal FTP error" and may run over several lines.
  std::function<void(int32_t fatal, const char* text)> error;
};

class FtpServerComponent {
 public:
  FtpServerComponent();
  ~FtpServerComponent();
  FtpServerComponent(const FtpServerComponent&) = delete;
  FtpServerComponent& operator=(const FtpServerComponent&) = delete;

  // Listens and starts the listening thread; false (after a fatal error report) when the
  // control port cannot be had.
  bool Start(const FtpServerStart& start);
  // Ends every connection and thread; no callback runs once it has returned.
  void Stop();
  bool IsListening() const { return m_Listening.load(); }
  uint16_t ControlPort() const { return m_Port.load(); }
  // Connections logged in now.
  int32_t LoggedInSessions() const { return m_LoggedIn.load(); }

  struct Session;

 private:
  // What the component keeps of one peer address (under m_Lock).
  struct Peer {
    int32_t greeted = 0;           // connections greeted and not logged in
    std::deque<uint64_t> waiting;  // connections waiting for their greeting, first come first
    int32_t failures = 0;
    int64_t lastFailureUs = 0;
  };

  void Listen();
  void Reap(bool all);
  bool Admit(uint32_t peer, uint64_t serial);
  bool TakeLoginSlot(uint32_t peer, uint64_t serial, int64_t deadlineUs);
  void LeaveLogin(uint32_t peer, uint64_t serial, bool greeted);
  int64_t FailedLogin(uint32_t peer);
  bool EnterSession(uint32_t peer, const std::string& user);
  void LeaveSession(uint32_t peer, const std::string& user);
  void Forget();

  FtpServerStart m_Start;
  Socket m_Listener;
  std::atomic<uint16_t> m_Port{0};
  std::atomic<bool> m_Run{false};
  std::atomic<bool> m_Listening{false};
  std::atomic<int32_t> m_LoggedIn{0};
  std::thread m_Thread;
  // The listening thread's: the sessions, each with its thread.
  std::list<std::unique_ptr<Session>> m_Sessions;
  uint64_t m_NextSerial = 0;
  std::mutex m_Lock;
  std::condition_variable m_SlotFreed;
  std::map<uint32_t, Peer> m_Peers;
  // Sessions logged in, by peer and upper-cased user name.
  std::map<std::pair<uint32_t, std::string>, int32_t> m_Accounts;
};

}  // namespace net
