#include "net/servers/AxisStreamServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/params/GeneralParams.h"
#include "net/NetMachine.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/servers/Ether0.h"
#include "net/servers/ServerThread.h"
#include "platform/net/net.h"

namespace {

constexpr int64_t kRecordPauseMs = 25;
// The answer wait looks this often whether another client waits for the stream.
constexpr int64_t kAnswerLookMs = 100;

uint16_t PortOf(double value) {
  return (value > 0 && value < 65536) ? static_cast<uint16_t>(value) : uint16_t(3000);
}

// A console line begins with its line end, as every line of the controller's does: one that ends
// with it instead would be glued to the line before ("Emergency on: A009 ...").
void ToConsole(void*, const char* line) { krn::Console("\n%s", line); }

}  // namespace

AxisStreamServer::AxisStreamServer(NetMachine& machine)
    : m_Machine(machine), m_Warnings(&ToConsole, nullptr, "stream") {
  ++s_Instances;
  m_Services = ReadNetServicesConf();
  m_Port = PortOf(gen::Get(gen::STREAM_PORT));
  // Both servers enabled: the DNC server keeps 216's port, which its peers rely on.
  if (m_Services.streamPort != 0)
    m_Port = m_Services.streamPort;
  else if (gen::Bit(gen::SCREENSHOT_OPTIONS, gen::kDncServerOn))
    m_Port = m_Port == 65535 ? uint16_t(65534) : uint16_t(m_Port + 1);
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
  m_Warnings.WriteCounts();
  --s_Instances;
}

bool AxisStreamServer::ReadFtpConf() {
  EtherAddresses a;
  if (!ReadEtherAddresses(m_Machine.Services(), "Axis stream", &a)) return false;
  SetAddresses(a.ip.c_str(), a.mask.c_str(), a.gateway.c_str(), a.dns.c_str());
  return true;
}

void AxisStreamServer::SetAddresses(const char* ip, const char* mask, const char* gateway, const char* dns) {
  if (ip) m_Addresses.ip = ip;
  if (mask) m_Addresses.mask = mask;
  if (gateway) m_Addresses.gateway = gateway;
  if (dns) m_Addresses.dns = dns;
}

bool AxisStreamServer::SetupEther0() {
  if (!ReadFtpConf()) return false;
  const EtherAddresses& a = m_Addresses;
  if (a.ip.empty() || a.mask.empty() || a.gateway.empty() || a.dns.empty()) return false;
  const bool all[FtpServerConf::ADDRESSES] = {true, true, true, true};
  uint8_t mac[6] = {};
  RecordOnEther0(a, all, mac);
  return true;
}

void AxisStreamServer::Start() {
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
    m_Thread = 0;
  }
  m_Thread = ListenAndRun(m_Machine.Services(), "Axis stream", m_Services, m_Port, kServerBacklog, &m_Listener,
                          &AxisStreamServer::ThreadProc, this);
}

unsigned AxisStreamServer::ThreadProc(void* self) { return static_cast<AxisStreamServer*>(self)->Run(); }

void AxisStreamServer::BuildRecord(char* out) {
  static const int32_t kCodes[AXES] = {88, 89, 58, 59, 58, 59, 58, 59};
  double values[AXES][2] = {};
  for (int32_t k = 0; k < AXES; ++k) {
    if (m_AxisSlot[k] < 0) continue;
    values[k][0] = m_Machine.AxisPosition(k);
    values[k][1] = m_Machine.TargetPosition(m_AxisSlot[k]);
  }
  int32_t at = std::snprintf(out, RECORD_CHARS, "SOH");
  for (int32_t k = 0; k < AXES; ++k)
    at += std::snprintf(out + at, size_t(RECORD_CHARS - at), " GS %d RS %d RS %f RS %f", k, kCodes[k],
                        values[k][0], values[k][1]);
  std::snprintf(out + at, size_t(RECORD_CHARS - at), " ETB\n");
}

unsigned AxisStreamServer::Run() {
  m_Running = true;
  // The program's stop ends it as its own stop does: its waits end on it too.
  while (m_Keep && !krn::IsStopRequested()) {
    if (net::WaitReady(m_Listener, false, 0, &m_Keep) != net::WaitResult::Ready) continue;
    net::Socket client = net::Accept(m_Listener);
    if (!client.Valid()) {
      if (net::LastError() == 0) continue;
      krn::Console("\nstream: accept failed (%s), streaming ends", std::strerror(net::LastError()));
      break;
    }
    // No login guards the stream: only the allowed peers get it.
    if (!PeerAllowed(m_Services, client.PeerAddress())) {
      Warn(client, "refused, not an allowed peer");
      continue;
    }
    // The next client is taken as soon as this one has gone.
    Serve(client);
    client.Close();
  }
  m_Listener.Close();
  m_Running = false;
  return 0;
}

void AxisStreamServer::Warn(const net::Socket& client, const char* format, ...) {
  char text[256] = "stream: ";
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + 8, sizeof text - 8, format, args);
  va_end(args);
  m_Warnings.Write(client.PeerAddress(), text);
}

void AxisStreamServer::Serve(net::Socket& client) {
  char record[RECORD_CHARS];
  char discard[4096];
  while (m_Keep) {
    BuildRecord(record);
    // A client whose socket cannot take a record does not read what it is sent.
    if (!net::SendAll(client, record, std::strlen(record), CONTENDED_WAIT_MS, &m_Keep)) {
      const int error = net::LastError();
      if (!m_Keep) return;
      if (error == ETIMEDOUT)
        Warn(client, "does not read the records, closed");
      else
        Warn(client, "errore, send failed (%s), closed", std::strerror(error));
      return;
    }
    if (!WaitForAnswer(client)) return;
    long n = client.Receive(discard, sizeof discard);
    if (n == 0) return;  // the client has gone
    if (n < 0 && n != net::Socket::kWouldBlock) {
      Warn(client, "errore, receive failed (%s), closed", std::strerror(net::LastError()));
      return;
    }
    if (!net::Pause(kRecordPauseMs, &m_Keep)) return;
  }
}

bool AxisStreamServer::WaitForAnswer(net::Socket& client) {
  const int64_t since = krn::NowUs();
  for (;;) {
    const int64_t waitedMs = (krn::NowUs() - since) / 1000;
    if (waitedMs >= ANSWER_WAIT_MS) break;
    switch (net::WaitReady(client, false, std::min(kAnswerLookMs, ANSWER_WAIT_MS - waitedMs), &m_Keep)) {
      case net::WaitResult::Ready:
        return true;
      case net::WaitResult::Stopped:
        return false;
      case net::WaitResult::Error:
        Warn(client, "errore, wait failed (%s), closed", std::strerror(net::LastError()));
        return false;
      case net::WaitResult::Timeout:
        break;
    }
    // The only slot is not held against a client waiting for it.
    if ((krn::NowUs() - since) / 1000 >= CONTENDED_WAIT_MS &&
        net::WaitReady(m_Listener, false, 0, &m_Keep) == net::WaitResult::Ready) {
      Warn(client, "no answer within %d s while another client waits, closed", int(CONTENDED_WAIT_MS / 1000));
      return false;
    }
  }
  Warn(client, "errore, no answer within %d s, closed", int(ANSWER_WAIT_MS / 1000));
  return false;
}
