// The FTP server component: a small RFC 959 server on the host's sockets. Passive data
// connections only (PASV, EPSV), accepted from the control connection's peer alone. Each
// connection logs in through the login callback, which names its home folder (a machine path);
// the session never leaves that folder: ".." above it, a drive letter, a control character or
// a link that leads out of it is refused. "/" names the home folder.
//
// Start and Stop from one thread; the callbacks run on the component's threads, several at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/net.h"

namespace net {

struct FtpServerStart {
  std::string serverName = "FTP Server";
  std::string address = "127.0.0.1";
  uint16_t controlPort = 21;  // 0: the host picks one (ControlPort tells which)
  int32_t maxSessions = 8;
  int64_t idleTimeoutMs = 300000;  // kernel clock
  // Called for each password a client sends: 3 accepts it with full rights and the machine
  // path written to home (256 characters) as the session's folder; anything else refuses it.
  std::function<int32_t(const char* user, const char* password, uint32_t peer, char* home)> login;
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
  void Listen();
  void Reap(bool all);

  FtpServerStart m_Start;
  Socket m_Listener;
  std::atomic<uint16_t> m_Port{0};
  std::atomic<bool> m_Run{false};
  std::atomic<bool> m_Listening{false};
  std::atomic<int32_t> m_LoggedIn{0};
  std::thread m_Thread;
  // The listening thread's: the sessions, each with its thread.
  std::list<std::unique_ptr<Session>> m_Sessions;
};

}  // namespace net
