// One DNC client's connection: its own thread takes the request frames out of the byte stream
// the client sends, lets the protocol object handle each, sends its reply, and goes on until
// something fails; then it aborts the channels' transfers and closes the connection. A whole
// request must come within WAIT_MS of the connection's start and of each reply: a client that
// trickles its bytes holds the single place no longer than one that sends nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/dnc/DncEtherProtocol.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

class DncWarnings;
class NetMachine;

class DncEtherSession {
 public:
  static constexpr int64_t WAIT_MS = 5000;

  // `warnings` (the server's; none: one line per fault) counts the repeats of the client's faults.
  // `sinceUs` (kernel clock; 0: now): when the client connected, the start of its first request.
  DncEtherSession(NetMachine& machine, net::Socket socket, DncWarnings* warnings = nullptr, int64_t sinceUs = 0);
  // Stops the connection thread (its waits end at once) and waits for it.
  virtual ~DncEtherSession();
  DncEtherSession(const DncEtherSession&) = delete;
  DncEtherSession& operator=(const DncEtherSession&) = delete;

  bool IsFinished() const { return m_Finished.load(); }
  // The connection is over or ending: finished, failed, or its client has closed its end. Any
  // thread (the accept thread asks when another client arrives).
  bool IsEnding() const { return m_Finished.load() || !m_Running.load() || m_Socket.PeerClosed(); }
  uint32_t GetPeer() const { return m_Peer; }

 private:
  static unsigned ThreadProc(void* self);
  unsigned Run();
  void Log(const char* text);
  // A time-out is logged, or only told in *timedOut when that is given.
  bool WaitReady(bool forWrite, int64_t timeoutMs = WAIT_MS, bool* timedOut = nullptr);
  bool Receive(int32_t* frameLength);
  bool Send(int32_t replyLength);

  NetMachine& m_Machine;
  net::Socket m_Socket;
  uint32_t m_Peer = 0;
  DncWarnings* m_Warnings = nullptr;
  DncEtherProtocol* m_Protocol;
  uint8_t m_SendBuffer[DncEtherProtocol::FRAME_BYTES];
  // The bytes received and not yet served: a frame from the start, perhaps the next behind it.
  uint8_t m_ReceiveBuffer[DncEtherProtocol::FRAME_BYTES];
  int32_t m_Held = 0;
  // When the request being received had to begin: the connection's start or the last reply.
  int64_t m_RequestSinceUs = 0;
  std::atomic<bool> m_Running{true};
  std::atomic<bool> m_Finished{false};
  HANDLE m_Thread = 0;
};
