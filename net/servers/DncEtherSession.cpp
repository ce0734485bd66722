#include "net/servers/DncEtherSession.h"

#include <cstdio>
#include <cstring>

#include "net/NetMachine.h"
#include "net/dnc/DncWarnings.h"

DncEtherSession::DncEtherSession(NetMachine& machine, net::Socket socket, DncWarnings* warnings, int64_t sinceUs)
    : m_Machine(machine), m_Socket(std::move(socket)), m_Warnings(warnings) {
  m_Peer = m_Socket.PeerAddress();
  m_RequestSinceUs = sinceUs > 0 ? sinceUs : krn::NowUs();
  std::memset(m_SendBuffer, 0, sizeof m_SendBuffer);
  std::memset(m_ReceiveBuffer, 0, sizeof m_ReceiveBuffer);
  m_Protocol = new DncEtherProtocol(m_Machine);
  m_Protocol->Init(m_SendBuffer, m_ReceiveBuffer, DncEtherProtocol::FRAME_BYTES);
  m_Protocol->SetRunFlag(&m_Running);
  m_Protocol->SetPeer(m_Peer, m_Warnings);
  m_Thread = _beginthreadex(nullptr, 32768, &DncEtherSession::ThreadProc, this, 0, nullptr);
  if (!m_Thread) {
    // No thread to serve it: the client sees the connection close.
    m_Socket.Shutdown();
    m_Running = false;
    m_Finished = true;
  }
}

DncEtherSession::~DncEtherSession() {
  m_Running = false;
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
  }
  delete m_Protocol;
}

unsigned DncEtherSession::ThreadProc(void* self) { return static_cast<DncEtherSession*>(self)->Run(); }

unsigned DncEtherSession::Run() {
  while (m_Running) {
    int32_t frameLength = 0;
    if (!Receive(&frameLength)) {
      m_Running = false;
      AbortAllMailboxes(m_Machine);
      break;
    }
    int32_t replyLength = 0;
    if (!m_Protocol->ProcessFrame(&replyLength, frameLength)) {
      m_Running = false;
      AbortAllMailboxes(m_Machine);
      break;
    }
    if (!Send(replyLength)) {
      m_Running = false;
      AbortAllMailboxes(m_Machine);
      break;
    }
    // The frame is served: what came behind it is the start of the next, due within WAIT_MS.
    m_RequestSinceUs = krn::NowUs();
    m_Held -= frameLength;
    std::memmove(m_ReceiveBuffer, m_ReceiveBuffer + frameLength, size_t(m_Held));
    Sleep(0);
  }
  AbortAllMailboxes(m_Machine);
  // The handle itself goes with the object: the accept thread may still look at it.
  m_Socket.Shutdown();
  m_Finished = true;
  return 0;
}

void DncEtherSession::Log(const char* text) {
  if (m_Warnings)
    m_Warnings->Write(m_Peer, text);
  else
    LogDnc(m_Machine.Services(), text, -1);
}

bool DncEtherSession::WaitReady(bool forWrite, int64_t timeoutMs, bool* timedOut) {
  switch (net::WaitReady(m_Socket, forWrite, timeoutMs, &m_Running)) {
    case net::WaitResult::Ready:
      return true;
    case net::WaitResult::Timeout:
      if (timedOut) {
        *timedOut = true;
        return false;
      }
      Log(forWrite ? "Socket err: timeout (send)!" : "Socket err: timeout (receive)!");
      return false;
    case net::WaitResult::Error: {
      char line[64];
      std::snprintf(line, sizeof line, "Socket err: code %d", net::LastError());
      Log(line);
      return false;
    }
    case net::WaitResult::Stopped:
      break;
  }
  return false;
}

// TCP delivers a byte stream: a frame may come in pieces, and several may come in one read. The
// header gives the frame's length (at most the protocol's largest frame); the bytes are gathered
// until the frame is whole, and the ones behind it wait for the next call.
bool DncEtherSession::Receive(int32_t* frameLength) {
  for (;;) {
    if (m_Held >= DncEtherProtocol::HEADER_BYTES) {
      const int32_t expected = int32_t(m_ReceiveBuffer[4] | m_ReceiveBuffer[5] << 8) + 10;
      if (expected > DncEtherProtocol::FRAME_BYTES) {
        char line[96];
        std::snprintf(line, sizeof line, "Socket err. (receive): byte send: %d, receive %d!", expected, m_Held);
        Log(line);
        return false;
      }
      if (m_Held >= expected) {
        *frameLength = expected;
        return true;
      }
    }
    // The request's time is what is left of WAIT_MS since it had to begin; a request still
    // incomplete then ends the connection, however its bytes trickle in.
    // Past it, one look still takes bytes that wait already.
    const int64_t leftMs = WAIT_MS - (krn::NowUs() - m_RequestSinceUs) / 1000;
    bool timedOut = false;
    if (!WaitReady(false, leftMs > 0 ? leftMs : 0, &timedOut) && !timedOut) return false;
    if (timedOut) {
      char line[96];
      std::snprintf(line, sizeof line, "Socket err: request incomplete after %d s (%d bytes)!", int(WAIT_MS / 1000),
                    m_Held);
      Log(m_Held > 0 ? line : "Socket err: timeout (receive)!");
      return false;
    }
    long n = m_Socket.Receive(m_ReceiveBuffer + m_Held, size_t(DncEtherProtocol::FRAME_BYTES - m_Held));
    if (n == net::Socket::kWouldBlock) continue;
    if (n == 0) return false;
    if (n < 0) {
      char line[64];
      std::snprintf(line, sizeof line, "Socket err: code %d (receive)", net::LastError());
      Log(line);
      return false;
    }
    m_Held += int32_t(n);
  }
}

bool DncEtherSession::Send(int32_t replyLength) {
  if (!WaitReady(true)) return false;
  if (replyLength <= 0) return false;
  long n = m_Socket.Send(m_SendBuffer, size_t(replyLength));
  if (n == -1) {
    char line[64];
    std::snprintf(line, sizeof line, "Socket err: code %d (send)", net::LastError());
    Log(line);
    return false;
  }
  return n == replyLength;
}
