#include "net/servers/DncEtherServer.h"

#include <cstdio>

#include "core/params/GeneralParams.h"
#include "net/NetMachine.h"
#include "net/config/NetConfigFiles.h"
#include "net/dnc/DncEtherProtocol.h"
#include "net/servers/DncEtherSession.h"
#include "net/servers/ServerThread.h"

DncEtherServer::DncEtherServer(NetMachine& machine) : m_Machine(machine), m_Warnings(machine.Services()) {
  ++s_Instances;
  const double v = gen::Get(gen::STREAM_PORT);
  m_Port = (v > 0 && v < 65536) ? static_cast<uint16_t>(v) : uint16_t(3000);
}

DncEtherServer::~DncEtherServer() {
  m_Running = false;
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
  }
  // The accept thread has ended: a connection it still held is stopped here.
  for (DncEtherSession* s : m_Connections) delete s;
  m_Connections.clear();
  m_Warnings.WriteCounts();
  --s_Instances;
}

bool DncEtherServer::ReadFtpConf() {
  return ReadEtherAddresses(m_Machine.Services(), "DNC Ether.", &m_Addresses);
}

void DncEtherServer::Start() {
  if (m_Thread || !ReadFtpConf()) return;
  // The controller's "ether0" address is recorded, not the host's: the server listens on the
  // settings' host address.
  m_Services = ReadNetServicesConf();
  m_Thread = ListenAndRun(m_Machine.Services(), "DNC Ether.", m_Services, m_Port, BACKLOG, &m_Listener,
                          &DncEtherServer::ThreadProc, this);
}

unsigned DncEtherServer::ThreadProc(void* self) { return static_cast<DncEtherServer*>(self)->AcceptLoop(); }

void DncEtherServer::DeleteFinished() {
  for (size_t k = m_Connections.size(); k-- > 0;) {
    if (m_Connections[k]->IsFinished()) {
      delete m_Connections[k];
      m_Connections.erase(m_Connections.begin() + long(k));
    }
  }
}

// One client just accepted: held, queued, or closed at once (the socket goes with `client`).
void DncEtherServer::Take(net::Socket client) {
  const uint32_t peer = client.PeerAddress();
  if (!PeerAllowed(m_Services, peer)) {
    m_Warnings.Write(peer, "DNC Ether.: peer not allowed, refused!");
    return;
  }
  // Gone already (it connected and closed while it waited): nothing to serve.
  if (client.PeerClosed()) return;
  // The client held makes room when its connection is over or it has closed its end: a client
  // that reconnects at once is served, and one that dropped or failed holds up nobody.
  DeleteFinished();
  if (!m_Connections.empty() && m_Connections.front()->IsEnding()) {
    delete m_Connections.front();
    m_Connections.pop_front();
  }
  if (m_Waiting.Valid() && m_Waiting.PeerClosed()) m_Waiting.Close();
  GiveTurn();
  if (!QueueHasRoomFor(peer)) {
    m_Warnings.Write(peer, "DNC Ether.: place taken, no room to wait, refused!");
    CloseQuietly(client);
    return;
  }
  m_Queue.push_back(Queued{std::move(client), krn::NowUs()});
  GiveTurn();
}

// What the client has sent is read and dropped first: it sees the connection closed, not reset.
void DncEtherServer::CloseQuietly(net::Socket& client) {
  char discard[DncEtherProtocol::FRAME_BYTES];
  for (int k = 0; k < 16 && client.Receive(discard, sizeof discard) > 0; ++k) {
  }
  client.Close();
}

bool DncEtherServer::QueueHasRoomFor(uint32_t peer) const {
  if (m_Queue.size() >= MAX_WAITING) return false;
  size_t fromPeer = 0;
  for (const Queued& q : m_Queue)
    if (q.socket.PeerAddress() == peer) ++fromPeer;
  return fromPeer < MAX_WAITING_PER_PEER;
}

void DncEtherServer::GiveTurn() {
  const int64_t now = krn::NowUs();
  for (size_t k = m_Queue.size(); k-- > 0;) {
    Queued& q = m_Queue[k];
    const int64_t waitedMs = (now - q.sinceUs) / 1000;
    bool drop = q.socket.PeerClosed();
    if (!drop && !q.socket.HasInput() && waitedMs >= DncEtherSession::WAIT_MS) {
      m_Warnings.Write(q.socket.PeerAddress(), "Socket err: timeout (receive)!");
      drop = true;
    } else if (!drop && waitedMs >= TURN_WAIT_MS) {
      char line[96];
      std::snprintf(line, sizeof line, "DNC Ether.: place taken for %d s, waiting client closed!",
                    int(TURN_WAIT_MS / 1000));
      m_Warnings.Write(q.socket.PeerAddress(), line);
      drop = true;
    }
    if (!drop) continue;
    CloseQuietly(q.socket);
    m_Queue.erase(m_Queue.begin() + long(k));
  }
  while (m_Connections.empty() && !m_Waiting.Valid() && !m_Queue.empty()) {
    m_Waiting = std::move(m_Queue.front().socket);
    m_WaitingSinceUs = krn::NowUs();
    m_Queue.pop_front();
    ServeWaiting();
  }
}

// The client held that has sent nothing yet: its connection starts with its first bytes; one
// that has gone is dropped, and one silent for the connection's wait since it connected is
// closed as the connection would close it.
void DncEtherServer::ServeWaiting() {
  if (!m_Waiting.Valid()) return;
  if (m_Waiting.PeerClosed()) {
    m_Waiting.Close();
  } else if (m_Waiting.HasInput()) {
    m_Connections.push_back(new DncEtherSession(m_Machine, std::move(m_Waiting), &m_Warnings, m_WaitingSinceUs));
  } else if (krn::NowUs() - m_WaitingSinceUs >= DncEtherSession::WAIT_MS * 1000) {
    m_Warnings.Write(m_Waiting.PeerAddress(), "Socket err: timeout (receive)!");
    AbortAllMailboxes(m_Machine);
    m_Waiting.Close();
  }
}

unsigned DncEtherServer::AcceptLoop() {
  // Each pass looks for clients for a few milliseconds, then at the client held; the program's
  // stop ends it as its own stop does.
  while (m_Running && !krn::IsStopRequested()) {
    if (net::WaitReady(m_Listener, false, 0, &m_Running) == net::WaitResult::Ready) {
      // Every client waiting is taken in one pass, so a burst of connections never fills the
      // backlog.
      for (net::Socket client = net::Accept(m_Listener); client.Valid(); client = net::Accept(m_Listener))
        Take(std::move(client));
    }
    ServeWaiting();
    DeleteFinished();
    if (!m_Connections.empty() && m_Connections.front()->IsEnding() && !m_Queue.empty()) {
      delete m_Connections.front();
      m_Connections.pop_front();
    }
    GiveTurn();
    m_ConnectionCount = int32_t(m_Connections.size()) + (m_Waiting.Valid() ? 1 : 0);
    m_WaitingCount = int32_t(m_Queue.size());
  }
  m_Queue.clear();
  m_Waiting.Close();
  m_Listener.Close();
  return 0;
}
