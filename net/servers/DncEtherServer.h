// The DNC server: listens on the network settings' host address and the port of general
// parameter 216, serves one client at a time from the allowed peers, and deletes each
// connection once it has finished. A client that finds the place taken waits its turn, up to
// TURN_WAIT_MS, and the place goes to the longest waiting: a peer that reconnects at once queues
// behind the others. A client's connection thread starts with its first bytes: one that
// connects and drops costs no thread. The channels, the PLC image and the log are the
// NetMachine's.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "net/config/NetServicesConf.h"
#include "net/dnc/DncWarnings.h"
#include "net/servers/Ether0.h"
#include "net/servers/ServerThread.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

class DncEtherSession;
class NetMachine;

class DncEtherServer {
 public:
  // The accept thread takes all the connections held in each pass.
  static constexpr int BACKLOG = kServerBacklog;
  // Clients waiting for the place, in all and from one peer (further ones are refused at once),
  // and how long one waits before it is closed. Each must also send its first bytes within the
  // connection's silence limit (DncEtherSession::WAIT_MS) of connecting.
  static constexpr size_t MAX_WAITING = 16;
  static constexpr size_t MAX_WAITING_PER_PEER = 4;
  static constexpr int64_t TURN_WAIT_MS = 15000;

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
  // Clients waiting for their turn.
  int32_t GetWaitingCount() const { return m_WaitingCount.load(); }
  static int32_t GetInstanceCount() { return s_Instances.load(); }

 private:
  static unsigned ThreadProc(void* self);
  unsigned AcceptLoop();
  void Take(net::Socket client);
  void DeleteFinished();
  void ServeWaiting();
  // The queue's clients that have gone or waited too long are closed; the longest waiting one
  // takes a free place.
  void GiveTurn();
  bool QueueHasRoomFor(uint32_t peer) const;
  static void CloseQuietly(net::Socket& client);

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
  // The clients waiting for the place, the longest waiting first, and since when they connected;
  // one that takes the place has the silence limit from then on.
  struct Queued {
    net::Socket socket;
    int64_t sinceUs;
  };
  std::deque<Queued> m_Queue;
  std::atomic<int32_t> m_ConnectionCount{0};
  std::atomic<int32_t> m_WaitingCount{0};
  std::atomic<bool> m_Running{true};
  uint16_t m_Port = 3000;
  DncWarnings m_Warnings;
  static inline std::atomic<int32_t> s_Instances{0};
};
