#include "net/servers/DncEtherSession.h"

#include <cstdio>
#include <cstring>

DncEtherSession::DncEtherSession(net::Socket socket) : m_Socket(std::move(socket)) {
  std::memset(m_SendBuffer, 0, sizeof m_SendBuffer);
  std::memset(m_ReceiveBuffer, 0, sizeof m_ReceiveBuffer);
  m_Protocol = new DncEtherProtocol();
  m_Protocol->Init(m_SendBuffer, m_ReceiveBuffer, DncEtherProtocol::FRAME_BYTES);
  m_Protocol->SetRunFlag(&m_Running);
  m_Thread = _beginthreadex(nullptr, 32768, &DncEtherSession::ThreadProc, this, 0, nullptr);
  if (!m_Thread) {
    // No thread to serve it: the client sees the connection close.
    m_Socket.Close();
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
      AbortAllMailboxes();
      break;
    }
    int32_t replyLength = 0;
    if (!m_Protocol->ProcessFrame(&replyLength, frameLength)) {
      AbortAllMailboxes();
      break;
    }
    if (!Send(replyLength)) {
      m_Running = false;
      AbortAllMailboxes();
      break;
    }
    Sleep(0);
  }
  AbortAllMailboxes();
  m_Socket.Close();
  m_Finished = true;
  return 0;
}

bool DncEtherSession::WaitReady(bool forWrite) {
  switch (net::WaitReady(m_Socket, forWrite, WAIT_MS, &m_Running)) {
    case net::WaitResult::Ready:
      return true;
    case net::WaitResult::Timeout:
      LogDnc(forWrite ? "Socket err: timeout (send)!" : "Socket err: timeout (receive)!", -1);
      return false;
    case net::WaitResult::Error: {
      char line[64];
      std::snprintf(line, sizeof line, "Socket err: code %d", net::LastError());
      LogDnc(line, -1);
      return false;
    }
    case net::WaitResult::Stopped:
      break;
  }
  return false;
}

bool DncEtherSession::Receive(int32_t* frameLength) {
  int32_t count = 0;
  uint8_t work[DncEtherProtocol::FRAME_BYTES];
  for (;;) {
    if (!WaitReady(false)) return false;
    long n = m_Socket.Receive(work, sizeof work);
    if (n == net::Socket::kWouldBlock) continue;
    if (n == 0) return false;
    if (n < 0) {
      char line[64];
      std::snprintf(line, sizeof line, "Socket err: code %d (receive)", net::LastError());
      LogDnc(line, -1);
      return false;
    }
    if (count + n > DncEtherProtocol::FRAME_BYTES) {
      LogDnc("Socket err: out of buffer", -1);
      return false;
    }
    std::memcpy(m_ReceiveBuffer + count, work, size_t(n));
    count += int32_t(n);
    if (count > DncEtherProtocol::HEADER_BYTES) {
      const int32_t expected = int32_t(m_ReceiveBuffer[4] | m_ReceiveBuffer[5] << 8) + 10;
      if (count == expected) {
        *frameLength = count;
        return true;
      }
      int32_t found = count;
      if (m_Protocol->FindFrame(m_ReceiveBuffer, &found)) {
        *frameLength = found;
        return true;
      }
      char line[96];
      std::snprintf(line, sizeof line, "Socket err. (receive): byte send: %d, receive %d!", expected, count);
      LogDnc(line, -1);
      return false;
    }
    Sleep(0);
  }
}

bool DncEtherSession::Send(int32_t replyLength) {
  if (!WaitReady(true)) return false;
  if (replyLength <= 0) return false;
  long n = m_Socket.Send(m_SendBuffer, size_t(replyLength));
  if (n == -1) {
    char line[64];
    std::snprintf(line, sizeof line, "Socket err: code %d (send)", net::LastError());
    LogDnc(line, -1);
    return false;
  }
  return n == replyLength;
}
