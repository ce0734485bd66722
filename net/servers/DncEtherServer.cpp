#include "net/servers/DncEtherServer.h"

#include <cstdio>

#include "core/params/GeneralParams.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/dnc/DncEtherProtocol.h"
#include "net/servers/DncEtherSession.h"
#include "platform/net/net.h"

DncEtherServer::DncEtherServer() {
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
  --s_Instances;
}

bool DncEtherServer::ReadFtpConf() {
  FtpServerConf conf;
  if (!ReadFtpServerConf(kFtpConfPath, &conf)) return false;
  m_Ip = DottedAddress(conf.address[FtpServerConf::IP]);
  m_Mask = DottedAddress(conf.address[FtpServerConf::SUBMASK]);
  m_Gateway = DottedAddress(conf.address[FtpServerConf::GATEWAY]);
  m_Dns = DottedAddress(conf.address[FtpServerConf::DNS]);
  return true;
}

void DncEtherServer::Start() {
  if (m_Thread || !ReadFtpConf()) return;
  m_Thread = _beginthreadex(nullptr, 32000, &DncEtherServer::ThreadProc, this, 0, nullptr);
}

unsigned DncEtherServer::ThreadProc(void* self) { return static_cast<DncEtherServer*>(self)->AcceptLoop(); }

unsigned DncEtherServer::AcceptLoop() {
  // The controller's "ether0" address is recorded, not the host's: the server binds the
  // settings' host address.
  const NetServicesConf services = ReadNetServicesConf();
  net::Socket listener = net::Listen(services.hostAddress, m_Port, 2);
  if (!listener.Valid()) return 0;
  // Each pass looks for a client for a few milliseconds, then for finished connections; the
  // program's stop ends it as its own stop does.
  while (m_Running && !krn::IsStopRequested()) {
    if (net::WaitReady(listener, false, 0, &m_Running) == net::WaitResult::Ready) {
      net::Socket client = net::Accept(listener);
      if (client.Valid()) {
        const uint32_t peer = client.PeerAddress();
        if (!PeerAllowed(services, peer)) {
          char line[96];
          std::snprintf(line, sizeof line, "DNC Ether.: peer %s refused!", net::FormatAddress(peer).c_str());
          LogDnc(line, -1);
        } else if (m_Connections.empty()) {
          m_Connections.push_back(new DncEtherSession(std::move(client)));
        }
        // Otherwise a second client: closed without a word as `client` goes.
      }
    }
    for (size_t k = m_Connections.size(); k-- > 0;) {
      if (m_Connections[k]->IsFinished()) {
        delete m_Connections[k];
        m_Connections.erase(m_Connections.begin() + long(k));
      }
    }
    m_ConnectionCount = int32_t(m_Connections.size());
  }
  return 0;
}
