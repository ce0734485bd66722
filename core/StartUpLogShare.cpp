/*
 * Turns text into one printable log line and decides which peer lines are written and which only
 * counted. Offer cuts the peer off a line, finds its kind by the text without digits, and passes
 * the line on or raises a count, told at 10, 100, 1000 and so on. Counts between those steps wait
 * for Summaries, so it has to run before Reset, which drops them.
 */
#include "core/StartUpLogShare.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace startuplog {

std::string PrintableText(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char escaped[8];
    const char* piece = escaped;
    if (c >= 0x20 && c < 0x7F) {
      escaped[0] = static_cast<char>(c);
      escaped[1] = 0;
    } else {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    }
    const size_t add = std::strlen(piece);
    // An escape goes in whole or not at all. The dots come on top of the cap, so a cut text can
    // reach 403 characters.
    if (out.size() + add > kMaxText) {
      out += "...";
      break;
    }
    out += piece;
  }
  return out;
}

}  // namespace startuplog

namespace {

constexpr const char kPeerMark[] = " (peer ";

bool IsPowerOfTen(uint64_t n) {
  // Zero must be turned away here, as the loop below would never end on it.
  if (n < 10) return false;
  while (n % 10 == 0) n /= 10;
  return n == 1;
}

std::string WithoutDigits(const std::string& text) {
  std::string key;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) key += c;
  return key;
}

}  // namespace

// The pointer goes into m_Kinds and holds only until another kind is added or Reset runs.
NetworkLogShare::Kind* NetworkLogShare::KindOf(const std::string& key, const std::string& text) {
  for (Kind& k : m_Kinds)
    if (k.key == key) return &k;
  if (m_Kinds.size() >= KINDS) return nullptr;
  m_Kinds.push_back(Kind{});
  m_Kinds.back().key = key;
  m_Kinds.back().text = text;
  return &m_Kinds.back();
}

std::vector<std::string> NetworkLogShare::Offer(const std::string& line) {
  const size_t mark = line.rfind(kPeerMark);
  std::string text = line, address;
  if (mark != std::string::npos) {
    text = line.substr(0, mark);
    const size_t from = mark + std::strlen(kPeerMark);
    // With neither "," nor ")" after the mark, the length wraps to a huge value and substr takes
    // the rest of the line.
    address = line.substr(from, line.find_first_of(",)", from) - from);
  }
  Kind* kind = m_Used < SHARE ? KindOf(WithoutDigits(text), text) : nullptr;
  if (kind == nullptr) {
    ++m_Over;
    if (!IsPowerOfTen(m_Over)) return {};
    m_OverTold = m_Over;
    return {OverflowSummary()};
  }
  Peer* peer = nullptr;
  for (Peer& p : kind->named)
    if (p.address == address) peer = &p;
  if (peer == nullptr && kind->named.size() < PEERS_NAMED) {
    kind->named.push_back(Peer{address, 0});
    peer = &kind->named.back();
  }
  if (peer != nullptr && peer->lines < LINES_PER_PEER) {
    ++peer->lines;
    ++m_Used;
    return {line};
  }
  // Named peers past their three lines are counted here too, so morePeers can hold them as well.
  ++kind->more;
  if (!address.empty() && !kind->morePeersFull) {
    kind->morePeers.insert(address);
    kind->morePeersFull = kind->morePeers.size() >= PEERS_COUNTED;
  }
  if (!IsPowerOfTen(kind->more)) return {};
  kind->told = kind->more;
  ++m_Used;
  return {Summary(*kind)};
}

std::string NetworkLogShare::Summary(const Kind& kind) {
  std::string line = kind.text + " ... " + std::to_string(kind.more) + " more not written";
  if (kind.morePeersFull)
    line += " (from " + std::to_string(PEERS_COUNTED) + " or more peers)";
  else if (!kind.morePeers.empty())
    line += " (from " + std::to_string(kind.morePeers.size()) + " peer(s))";
  return line;
}

std::string NetworkLogShare::OverflowSummary() const {
  return "Network: ... " + std::to_string(m_Over) +
         " more line(s) of peers not written, their share of this log is full";
}

std::vector<std::string> NetworkLogShare::Summaries() {
  std::vector<std::string> lines;
  for (Kind& k : m_Kinds) {
    // A summary gives the whole count, not its growth: with 10 told and 37 counted, the line says
    // 37.
    if (k.more == k.told) continue;
    lines.push_back(Summary(k));
    k.told = k.more;
  }
  if (m_Over != m_OverTold) {
    lines.push_back(OverflowSummary());
    m_OverTold = m_Over;
  }
  return lines;
}

void NetworkLogShare::Reset() {
  m_Kinds.clear();
  m_Used = 0;
  m_Over = m_OverTold = 0;
}
