// The DNC server: listens on the network settings' host address and the port of general
// parameter 216, serves one client at a time from the allowed peers (a second is refused at
// once), and deletes each connection once it has finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/kernel/kernel.h"

class DncEtherSession;

class DncEtherServer {
 public:
  DncEtherServer();
  // Stops the accept thread and every connection still held before the object goes.
  virtual ~DncEtherServer();
  DncEtherServer(const DncEtherServer&) = delete;
  DncEtherServer& operator=(const DncEtherServer&) = delete;

  // Reads FTPCONF.TXT's addresses and starts the accept thread; without the file, nothing.
  void Start();
  bool ReadFtpConf();

  bool IsStarted() const { return m_Thread != 0; }
  uint16_t GetPort() const { return m_Port; }
  // Connections held (0 or 1): a client is accepted only while none is.
  int32_t GetConnectionCount() const { return m_ConnectionCount.load(); }
  static int32_t GetInstanceCount() { return s_Instances.load(); }

 private:
  static unsigned ThreadProc(void* self);
  unsigned AcceptLoop();

  std::string m_Ip, m_Mask, m_Gateway, m_Dns;
  HANDLE m_Thread = 0;
  // Used by the accept thread only while it runs.
  std::deque<DncEtherSession*> m_Connections;
  std::atomic<int32_t> m_ConnectionCount{0};
  std::atomic<bool> m_Running{true};
  uint16_t m_Port = 3000;
  static inline std::atomic<int32_t> s_Instances{0};
};
