// The DNC server: listens on the network settings' host address and the port of general
// parameter 216, serves one client at a time from the allowed peers (a second is refused at
// once, unless the one served has gone), and deletes each connection once it has finished. A
// client's connection thread starts with its first bytes: one that connects and drops costs
// no thread. The channels, the PLC image and the log are the NetMachine's.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "net/config/NetServicesConf.h"
#include "net/dnc/DncWarnings.h"
#include "net/servers/Ether0.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

class DncEtherSession;
class NetMachine;

class DncEtherServer {
 public:
  // Connections the host holds until the accept thread takes them (all of them in each pass):
  // room for a burst while that thread waits for the processor, as a full backlog makes the
  // host drop a connection attempt, which the client repeats only a second later.
  static constexpr int BACKLOG = 256;

  explicit DncEtherServer(NetMachine& machine);
  // Stops the accept thread and every connection still held before the object goes, and writes
  // the counts of the repeated warnings.
  virtual ~DncEtherServer();
  DncEtherServer(const DncEtherServer&) = delete;
  DncEtherServer& operator=(const DncEtherServer&) = delete;

  // Reads FTPCONF.TXT's addresses, listens and starts the accept thread; without the file,
  // nothing. A port that cannot be listened on is reported on the console and in the log.
  void Start();
  bool ReadFtpConf();

  bool IsStarted() const { return m_Thread != 0; }
  uint16_t GetPort() const { return m_Port; }
  // Clients held (0 or 1), waiting for their first bytes or served: a client is accepted only
  // while none is.
  int32_t GetConnectionCount() const { return m_ConnectionCount.load(); }
  static int32_t GetInstanceCount() { return s_Instances.load(); }

 private:
  static unsigned ThreadProc(void* self);
  unsigned AcceptLoop();
  void Take(net::Socket client);
  void DeleteFinished();
  void ServeWaiting();

  NetMachine& m_Machine;
  EtherAddresses m_Addresses;
  NetServicesConf m_Services;
  net::Socket m_Listener;
  HANDLE m_Thread = 0;
  // Used by the accept thread only while it runs.
  std::deque<DncEtherSession*> m_Connections;
  // The client accepted that has sent nothing yet, and since when (kernel clock).
  net::Socket m_Waiting;
  int64_t m_WaitingSinceUs = 0;
  std::atomic<int32_t> m_ConnectionCount{0};
  std::atomic<bool> m_Running{true};
  uint16_t m_Port = 3000;
  DncWarnings m_Warnings;
  static inline std::atomic<int32_t> s_Instances{0};
};
