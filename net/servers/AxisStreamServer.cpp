#include "net/servers/AxisStreamServer.h"

#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "platform/net/net.h"

namespace {

constexpr int64_t kClientWaitMs = 60000;
constexpr int64_t kRecordPauseMs = 25;
constexpr int64_t kIdlePauseMs = 10;

uint16_t PortOf(double value) {
  return (value > 0 && value < 65536) ? static_cast<uint16_t>(value) : uint16_t(3000);
}

// As inet_addr: a text that is no address gives all ones.
uint32_t AddressOf(const std::string& text) {
  uint32_t a = 0;
  return net::ParseAddress(text, &a) ? a : 0xFFFFFFFFu;
}

}  // namespace

AxisStreamServer::AxisStreamServer() {
  ++s_Instances;
  m_Port = PortOf(gen::Get(gen::STREAM_PORT));
  const int32_t n = gen::Int(gen::CHANNEL1_AXES);
  for (int32_t k = 0; k < AXES; ++k) {
    m_AxisSlot[k] = -1;
    for (int32_t j = 0; j < n && j < AXES; ++j) {
      if (gen::Get(static_cast<gen::Number>(gen::CHANNEL1_AXIS_FIRST + j)) == k) {
        m_AxisSlot[k] = j;
        break;
      }
    }
  }
}

AxisStreamServer::~AxisStreamServer() {
  m_Keep = false;
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
  }
  --s_Instances;
}

bool AxisStreamServer::ReadFtpConf() {
  FtpServerConf conf;
  if (!ReadFtpServerConf(kFtpConfPath, &conf)) return false;
  const std::string ip = DottedAddress(conf.address[FtpServerConf::IP]);
  const std::string mask = DottedAddress(conf.address[FtpServerConf::SUBMASK]);
  const std::string gateway = DottedAddress(conf.address[FtpServerConf::GATEWAY]);
  const std::string dns = DottedAddress(conf.address[FtpServerConf::DNS]);
  SetAddresses(ip.c_str(), mask.c_str(), gateway.c_str(), dns.c_str());
  return true;
}

void AxisStreamServer::SetAddresses(const char* ip, const char* mask, const char* gateway, const char* dns) {
  if (ip) m_Ip = ip;
  if (mask) m_Mask = mask;
  if (gateway) m_Gateway = gateway;
  if (dns) m_Dns = dns;
}

bool AxisStreamServer::SetupEther0() {
  if (!ReadFtpConf()) return false;
  if (m_Ip.empty() || m_Mask.empty() || m_Gateway.empty() || m_Dns.empty()) return false;
  if (!net::LookupDevice("ether0")) return true;
  net::DeviceConfig config;
  net::GetDeviceConfig("ether0", &config);
  net::BringDeviceDown("ether0");
  config.address = AddressOf(m_Ip);
  config.mask = AddressOf(m_Mask);
  net::SetDeviceConfig("ether0", config);
  net::Routes routes = net::GetRoutes();
  routes.gateway = AddressOf(m_Gateway);
  routes.gatewayDevice = "ether0";
  routes.dns[0] = AddressOf(m_Dns);
  net::SetRoutes(routes);
  net::BringDeviceUp("ether0");
  return true;
}

void AxisStreamServer::Start() {
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
    m_Thread = 0;
  }
  m_Thread = _beginthreadex(nullptr, 32000, &AxisStreamServer::ThreadProc, this, 0, nullptr);
}

unsigned AxisStreamServer::ThreadProc(void* self) { return static_cast<AxisStreamServer*>(self)->Run(); }

void AxisStreamServer::BuildRecord(char* out) {
  static const int32_t kCodes[AXES] = {88, 89, 58, 59, 58, 59, 58, 59};
  double values[AXES][2] = {};
  for (int32_t k = 0; k < AXES; ++k) {
    if (m_AxisSlot[k] < 0) continue;
    values[k][0] = g_CNC.Axes().GetAxisPosition(k);
    values[k][1] = g_CNC.Iso().Channel(1).GetTargetPosition(m_AxisSlot[k]);
  }
  int32_t at = std::snprintf(out, RECORD_CHARS, "SOH");
  for (int32_t k = 0; k < AXES; ++k)
    at += std::snprintf(out + at, size_t(RECORD_CHARS - at), " GS %d RS %d RS %f RS %f", k, kCodes[k],
                        values[k][0], values[k][1]);
  std::snprintf(out + at, size_t(RECORD_CHARS - at), " ETB\n");
}

unsigned AxisStreamServer::Run() {
  m_Running = true;
  const NetServicesConf services = ReadNetServicesConf();
  net::Socket listener = net::Listen(services.hostAddress, m_Port, 2);
  if (!listener.Valid()) {
    m_Running = false;
    return 0;
  }
  char record[RECORD_CHARS];
  char discard[4096];
  // The program's stop ends it as its own stop does: its waits end on it too.
  while (m_Keep && !krn::IsStopRequested()) {
    if (net::WaitReady(listener, false, 0, &m_Keep) != net::WaitResult::Ready) continue;
    net::Socket client = net::Accept(listener);
    if (!client.Valid()) {
      if (net::LastError() == 0) continue;
      break;
    }
    // No login guards the stream: only the allowed peers get it.
    if (!PeerAllowed(services, client.PeerAddress())) {
      krn::Console("stream: peer %s refused\n", net::FormatAddress(client.PeerAddress()).c_str());
      continue;
    }
    while (m_Keep) {
      BuildRecord(record);
      net::WaitReady(client, true, kClientWaitMs, &m_Keep);
      if (!net::SendAll(client, record, std::strlen(record), kClientWaitMs, &m_Keep)) break;
      net::WaitReady(client, false, kClientWaitMs, &m_Keep);
      if (!m_Keep) break;
      long n = client.Receive(discard, sizeof discard);
      if (n == 0) break;  // the client has gone
      if (n < 0) {
        krn::Console("errore\n");
        break;
      }
      if (!net::Pause(kRecordPauseMs, &m_Keep)) break;
    }
    client.Close();
    net::Pause(kIdlePauseMs, &m_Keep);
  }
  m_Running = false;
  return 0;
}
