/*
 * Counts warnings by peer and kind and hands lines to a sink, which is the start-up log unless the
 * caller gives its own. Write reduces the text to a key and looks for the pair in the first table,
 * then for the kind in the second, and past both it just raises a common counter. Tell decides
 * whether a counted warning becomes a line, and WriteCounts adds the counts not yet told. One lock
 * covers both tables and stays held while the sink runs, so a sink must not call back into the
 * same object.
 */
#include "net/dnc/DncWarnings.h"

#include <cctype>
#include <cstdio>

#include "net/dnc/DncEtherProtocol.h"
#include "platform/net/net.h"

namespace {

// Dropping the digits gives "channel 1" and "channel 2" the same key.
std::string KeyOf(const char* text) {
  std::string key;
  for (const char* c = text; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) key += *c;
  return key;
}

// True for 10, 100, 1000 and so on, but not for 1, whose line the callers write themselves.
// Leaving early below 10 also keeps 0 out of the loop, which would not end for it.
bool IsPowerOfTen(uint64_t n) {
  if (n < 10) return false;
  while (n % 10 == 0) n /= 10;
  return n == 1;
}

void ToStartUpLog(void* services, const char* line) { LogDnc(*static_cast<ControllerServices*>(services), line, -1); }

}  // namespace

DncWarnings::DncWarnings(ControllerServices& services) : DncWarnings(&ToStartUpLog, &services, "DNC Ether.") {}

DncWarnings::DncWarnings(Sink write, void* context, const char* server)
    : m_Write(write), m_Context(context), m_Server(server) {}

void DncWarnings::WriteCount(const Kind& kind) {
  char line[320];
  std::snprintf(line, sizeof line, "%s (peer %s, %llu times)", kind.text.c_str(),
                net::FormatAddress(kind.peer).c_str(), static_cast<unsigned long long>(kind.count));
  m_Write(m_Context, line);
}

void DncWarnings::WriteOthers() {
  char line[96];
  std::snprintf(line, sizeof line, "%s: further warnings (%llu times)", m_Server.c_str(),
                static_cast<unsigned long long>(m_Others));
  m_Write(m_Context, line);
  m_OthersWritten = m_Others;
}

void DncWarnings::WriteOtherKind(const Kind& kind) {
  char line[320];
  std::snprintf(line, sizeof line, "%s (further peers, %llu times)", kind.text.c_str(),
                static_cast<unsigned long long>(kind.count));
  m_Write(m_Context, line);
}

DncWarnings::Kind* DncWarnings::Find(std::vector<Kind>& table, size_t most, bool byPeer, uint32_t peer,
                                      const std::string& key) {
  for (Kind& k : table)
    if (k.key == key && (!byPeer || k.peer == peer)) return &k;
  if (table.size() >= most) return nullptr;
  // The returned pointer holds only until the next kind is added, since push_back may move the
  // elements.
  table.push_back(Kind{peer, key, {}, 0, 0});
  return &table.back();
}

// The kind's first warning with the peer that gave it, then its counts.
void DncWarnings::Tell(Kind& kind, uint32_t peer, const char* text, bool byPeer) {
  kind.text = text;
  ++kind.count;
  if (kind.count == 1) {
    char line[320];
    std::snprintf(line, sizeof line, "%s (peer %s)", text, net::FormatAddress(peer).c_str());
    m_Write(m_Context, line);
    kind.written = 1;
  } else if (IsPowerOfTen(kind.count)) {
    if (byPeer)
      WriteCount(kind);
    else
      WriteOtherKind(kind);
    kind.written = kind.count;
  }
}

void DncWarnings::Write(uint32_t peer, const char* text) {
  std::lock_guard<std::mutex> lock(m_Lock);
  const std::string key = KeyOf(text);
  if (Kind* kind = Find(m_Kinds, MAX_KINDS, true, peer, key)) return Tell(*kind, peer, text, true);
  // Past the pairs: by kind, so that a new kind of fault is still told.
  if (Kind* kind = Find(m_OtherKinds, MAX_OTHER_KINDS, false, peer, key)) return Tell(*kind, peer, text, false);
  if (++m_Others == 1 || IsPowerOfTen(m_Others)) WriteOthers();
}

void DncWarnings::WriteCounts() {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (Kind& k : m_Kinds) {
    // A kind seen 25 times was last told at 10, so it is written once more; one seen once has had
    // its line.
    if (k.count == k.written) continue;
    WriteCount(k);
    k.written = k.count;
  }
  for (Kind& k : m_OtherKinds) {
    if (k.count == k.written) continue;
    WriteOtherKind(k);
    k.written = k.count;
  }
  if (m_Others != m_OthersWritten) WriteOthers();
}
