// One DNC client's connection: its own thread receives a request frame, lets the protocol object
// handle it, sends the reply, and goes on until something fails; then it aborts the channels'
// transfers and closes the socket.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/dnc/DncEtherProtocol.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

class DncEtherSession {
 public:
  static constexpr int64_t WAIT_MS = 5000;

  explicit DncEtherSession(net::Socket socket);
  // Stops the connection thread (its waits end at once) and waits for it.
  virtual ~DncEtherSession();
  DncEtherSession(const DncEtherSession&) = delete;
  DncEtherSession& operator=(const DncEtherSession&) = delete;

  bool IsFinished() const { return m_Finished.load(); }

 private:
  static unsigned ThreadProc(void* self);
  unsigned Run();
  bool WaitReady(bool forWrite);
  bool Receive(int32_t* frameLength);
  bool Send(int32_t replyLength);

  net::Socket m_Socket;
  DncEtherProtocol* m_Protocol;
  uint8_t m_SendBuffer[DncEtherProtocol::FRAME_BYTES];
  uint8_t m_ReceiveBuffer[DncEtherProtocol::FRAME_BYTES];
  std::atomic<bool> m_Running{true};
  std::atomic<bool> m_Finished{false};
  HANDLE m_Thread = 0;
};
