/*
 * Answers the binary request frames of a DNC client: it checks a frame, runs its records in order
 * against the machine and builds one reply frame. Init hands over the buffers and has to come
 * first; FindFrame can pick the expected frame out of several received together; ProcessFrame
 * checks length and CRC and lets DispatchRecords run the records. The handlers share m_ReadPos,
 * the place in the request, and m_ReplyLength, the end of the reply so far. Requests and replies
 * are built in private copies, and the reply reaches the send buffer only when it is complete.
 */
#include "net/dnc/DncEtherProtocol.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/RealTimeConvert.h"
#include "io/plc/PlcBits.h"
#include "iso/DncMailbox.h"
#include "net/NetMachine.h"
#include "net/dnc/DncWarnings.h"
#include "platform/kernel/kernel.h"

namespace {

// Table for the reflected polynomial 0xA001, worked out at compile time. Entry 1, for example,
// goes through eight shifts from 0x0001 by way of 0xA001 and 0xF001 to 0xC0C1.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
    table[i] = static_cast<uint16_t>(c);
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

// Parameters block of the reply to record 0: fixed sizes the clients size their tables by.
constexpr uint8_t kParameters[26] = {0, 8,  1, 0, 24, 0, 20, 0, 4, 0, 8, 0, 0x90, 0x01,
                                     50, 0, 3, 0, 10, 0, 5,  0, 4, 0, 0xF4, 0x01};

// Types that are recognised but have no handler. DispatchRecords treats them differently from
// unknown ones: these wait out the time limit, while an unknown type ends the request at once.
bool IsNotManaged(int32_t type) {
  return type == 2 || (type >= 4 && type <= 9) || (type >= 12 && type <= 15) || type == 22 ||
         type == 23;
}

}  // namespace

// CRC-16 as Modbus computes it, starting from 0xFFFF, which is also the result for no bytes. The
// frames carry it high byte first, unlike Modbus.
uint16_t DncCrc16(const uint8_t* bytes, size_t count) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < count; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ bytes[i]) & 0xFF]);
  return crc;
}

namespace {

void FormatDnc(char* line, size_t size, const char* text, int32_t type) {
  // A type of -1 means that the message concerns no particular record.
  if (type == -1)
    std::snprintf(line, size, "%s", text);
  else
    std::snprintf(line, size, "%s CMD: %d", text, type);
}

}  // namespace

void LogDnc(ControllerServices& services, const char* text, int32_t type) {
  char line[256];
  FormatDnc(line, sizeof line, text, type);
  services.WriteNetworkLog(2, line);
}

void DncEtherProtocol::Log(const char* text, int32_t type) {
  char line[256];
  FormatDnc(line, sizeof line, text, type);
  // The line is already formatted, so LogDnc gets -1 and adds no second "CMD:".
  if (m_Warnings)
    m_Warnings->Write(m_Peer, line);
  else
    LogDnc(m_Machine.Services(), line, -1);
}

// Takes every channel and not just the frame's: after a bad length or CRC the channel byte cannot
// be relied on.
void AbortAllMailboxes(NetMachine& machine) {
  for (int32_t k = 0; k < DncEtherProtocol::CHANNELS; ++k) machine.Mailbox(k).Abort();
}

// The two buffers stay the caller's and must outlive their use here. Both need `size` bytes, since
// ProcessFrame copies the whole receive buffer whatever the length of the frame.
void DncEtherProtocol::Init(uint8_t* send, uint8_t* receive, int32_t size) {
  m_Send = send;
  m_Receive = receive;
  m_BufferSize = size;
  m_Reply.assign(static_cast<size_t>(size), 0);
  m_Request.assign(static_cast<size_t>(size), 0);
}

// Low byte first, as Put32 and Get16 do: 400 goes out as 0x90, 0x01. Room is to be asked for
// beforehand.
void DncEtherProtocol::Put16(int32_t v) {
  Put8(v & 0xFF);
  Put8((v >> 8) & 0xFF);
}

void DncEtherProtocol::Put32(uint32_t v) {
  for (int k = 0; k < 4; ++k) Put8(static_cast<int32_t>((v >> (8 * k)) & 0xFF));
}

uint16_t DncEtherProtocol::Get16(int32_t at) const {
  return static_cast<uint16_t>(m_Request[static_cast<size_t>(at)] | (m_Request[static_cast<size_t>(at) + 1] << 8));
}

// False means that the request failed. A CRC error gives true with a reply length of 0, so the
// caller has to look at the length too before it sends.
bool DncEtherProtocol::ProcessFrame(int32_t* replyLength, int32_t frameLength) {
  *replyLength = 0;
  m_ReplyLength = 0;
  m_ReadPos = 0;
  // A frame holds at least its header and CRC and fits the buffers.
  if (frameLength < HEADER_BYTES + 2 || frameLength > m_BufferSize) {
    Log("DNC Ether.: out of range (receive buffer)!", -1);
    AbortAllMailboxes(m_Machine);
    return false;
  }
  std::memcpy(m_Request.data(), m_Receive, static_cast<size_t>(m_BufferSize));
  uint16_t crc = DncCrc16(m_Request.data(), static_cast<size_t>(frameLength - 2));
  // High byte first, as CheckStructChecksum writes it; all other numbers of the frame have the low
  // byte first.
  uint16_t sent = static_cast<uint16_t>((m_Request[static_cast<size_t>(frameLength - 2)] << 8) |
                                        m_Request[static_cast<size_t>(frameLength - 1)]);
  if (crc != sent) {
    Log("DNC Ether.: Checksum error!", -1);
    AbortAllMailboxes(m_Machine);
    return true;
  }
  if (!DispatchRecords(frameLength)) return false;
  std::memcpy(m_Send, m_Reply.data(), static_cast<size_t>(m_ReplyLength));
  *replyLength = m_ReplyLength;
  return true;
}

// Checks the header, takes the channel from it and starts the reply. Byte 6 must be 0, bytes 0 to
// 3 hold the sequence number and byte 7 the channel.
bool DncEtherProtocol::CheckHeader() {
  if (m_Request[6] != 0) return false;
  uint32_t sequence = static_cast<uint32_t>(m_Request[0]) | (static_cast<uint32_t>(m_Request[1]) << 8) |
                      (static_cast<uint32_t>(m_Request[2]) << 16) | (static_cast<uint32_t>(m_Request[3]) << 24);
  if (sequence != m_PrevSequence + 1) {
    char line[128];
    std::snprintf(line, sizeof line, "DNC Ether. header: worng type id - old = %u, actual = %u!", m_PrevSequence,
                  sequence);
    Log(line, -1);
    return false;
  }
  // Stored before the channel is checked, so a frame with a wrong channel still uses up its number
  // and the client goes on with the next one.
  m_PrevSequence = sequence;
  if (m_Request[7] >= CHANNELS) {
    Log("DNC Ether.: out of channel ISO!", -1);
    return false;
  }
  m_Channel = m_Request[7];
  m_ReadPos = HEADER_BYTES;
  m_ReplyLength = HEADER_BYTES;
  if (m_ReplyLength >= m_BufferSize) {
    Log("DNC Ether.: out of range (send buffer - check header 1)!", -1);
    return false;
  }
  // The reply repeats the request's header, sequence number and channel included; bytes 4 and 5
  // are overwritten with the reply's own length at the end.
  std::memcpy(m_Reply.data(), m_Request.data(), HEADER_BYTES);
  if (m_Machine.Mailbox(m_Channel).IsClosed()) {
    if (m_ReplyLength + 1 >= m_BufferSize) {
      Log("DNC Ether.: out of range (send buffer - check header 2)!", -1);
      return false;
    }
    // A closed mailbox is told by a record 23 ahead of the other answers; the request's records
    // are still run.
    Put8(23);
  }
  return true;
}

// The record's type byte and count field bytes lie before the CRC.
bool DncEtherProtocol::Fields(int32_t count, int32_t frameLength) {
  // With a frame of 19 bytes the CRC starts at 17, so a record at 8 with 8 field bytes just fits:
  // 8 + 1 + 8 = 17.
  if (m_ReadPos + 1 + count > frameLength - 2) {
    Log("DNC Ether.: out of range (receive buffer - record fields)!", m_Request[static_cast<size_t>(m_ReadPos)]);
    return false;
  }
  return true;
}

bool DncEtherProtocol::Room(int32_t more, const char* message) {
  // The reply has to stay below the buffer size, not merely reach it: with 100 bytes and 90 in
  // use, 9 more are granted and 10 refused.
  if (m_ReplyLength + more >= m_BufferSize) {
    Log(message, -1);
    return false;
  }
  return true;
}

bool DncEtherProtocol::CheckHeaderInit(int32_t frameLength) {
  if (!Fields(8, frameLength)) return false;
  // Type byte and 8 field bytes; the fields are checked for presence but not used.
  m_ReadPos += 9;
  // One type byte and the 26 parameter bytes.
  if (!Room(27, "DNC Ether.: out of range (send buffer -  check header init)!")) return false;
  Put8(0);
  for (uint8_t b : kParameters) Put8(b);
  return true;
}

// The reply record of 1 is its type and the 8 field bytes, as records 3 and 10 answer.
bool DncEtherProtocol::CheckInitOk(int32_t frameLength) {
  if (!Fields(8, frameLength)) return false;
  int32_t fields = m_ReadPos + 1;
  m_ReadPos += 9;
  if (!Room(9, "DNC Ether.: out of range (send buffer - check init ok)!")) return false;
  Put8(1);
  for (int32_t k = 0; k < 8; ++k) Put8(m_Request[static_cast<size_t>(fields + k)]);
  return true;
}

// Serves record 3 with input bytes and record 10 with flag bytes; the flags are answered under
// type 11. The reply is the type, the 8 request fields and the bytes asked for: first 4 and last 7
// give 1 + 8 + 4 = 13 bytes.
bool DncEtherProtocol::CheckImage(int32_t frameLength, bool flags) {
  if (!Fields(8, frameLength)) return false;
  int32_t fields = m_ReadPos + 1;
  m_ReadPos += 9;
  int32_t first = Get16(fields + 2);
  int32_t last = Get16(fields + 4);
  // The client names the bytes: only those of the image, first to last, come back.
  int32_t size = flags ? FLAG_BYTES : INPUT_BYTES;
  if (last < first || last >= size) {
    Log(flags ? "DNC Ether.: out of range (PLC image - CheckFlag)!"
                 : "DNC Ether.: out of range (PLC image - CheckStructInput)!",
           -1);
    return false;
  }
  int32_t count = last - first + 1;
  if (!Room(count + 9, flags ? "DNC Ether.: out of range (send buffer - CheckFlag)!"
                             : "DNC Ether.: out of range (send buffer - CheckStructInput)!"))
    return false;
  Put8(flags ? 11 : 3);
  for (int32_t k = 0; k < 8; ++k) Put8(m_Request[static_cast<size_t>(fields + k)]);
  for (int32_t b = first; b <= last; ++b) Put8(flags ? m_Machine.FlagByte(b) : m_Machine.InputByte(b));
  return true;
}

bool DncEtherProtocol::CheckStringDNC(int32_t frameLength) {
  if (!Fields(8, frameLength)) return false;
  // The length of the text is in field bytes 2 and 3; the text itself follows the 9 bytes of the
  // record.
  int32_t length = Get16(m_ReadPos + 3);
  m_ReadPos += 9;
  if (length > LINE_CHARS) {
    Log("DNC Ether.: out of range (string buffer - CheckStringDNC)!", -1);
    return false;
  }
  if (m_ReadPos + length > frameLength - 2) {
    Log("DNC Ether.: out of range (receive buffer - CheckStringDNC)!", -1);
    return false;
  }
  // Zero-filled and one longer than the limit checked above, so the line is terminated even at
  // full length.
  char line[LINE_CHARS + 1] = {};
  std::memcpy(line, m_Request.data() + m_ReadPos, static_cast<size_t>(length));
  m_ReadPos += length;
  // The record adds nothing to the reply; a client learns the mailbox's state with a record 18,
  // which may follow in the same frame.
  m_Machine.Mailbox(m_Channel).PutLine(line);
  return true;
}

bool DncEtherProtocol::CheckRequestString() {
  m_ReadPos += 1;
  if (!Room(2, "DNC Ether.: out of range (send buffer - CheckRequestString)!")) return false;
  Put8(18);
  Put8(m_Machine.Mailbox(m_Channel).GetState());
  return true;
}

bool DncEtherProtocol::CheckActualLine() {
  m_ReadPos += 1;
  if (!Room(5, "DNC Ether.: out of range (send buffer - CheckActualLine)!")) return false;
  const int32_t source = m_Machine.ExecutingSourceLine(m_Channel);
  Put8(22);
  // The reply has no negative numbers, so 0 stands for a line that is not known.
  Put32(source == -1 ? 0u : static_cast<uint32_t>(source));
  return true;
}

bool DncEtherProtocol::CheckStructChecksum() {
  if (!Room(2, "DNC Ether.: out of range (send buffer - CheckStructChecksum)!")) return false;
  // The length field holds the whole frame less 10, the same 10 that FindFrame adds back. A reply
  // of 10 bytes grows to 12 with its CRC and is sent with 2.
  int32_t payload = m_ReplyLength + 2 - 10;
  m_Reply[4] = static_cast<uint8_t>(payload & 0xFF);
  m_Reply[5] = static_cast<uint8_t>((payload >> 8) & 0xFF);
  // The length has to be in place by now, because the CRC covers it.
  uint16_t crc = DncCrc16(m_Reply.data(), static_cast<size_t>(m_ReplyLength));
  Put8(crc >> 8);
  Put8(crc & 0xFF);
  return true;
}

bool DncEtherProtocol::DispatchRecords(int32_t frameLength) {
  if (!CheckHeader()) {
    Log("DNC Ether.: header wrong!", m_Request[0]);
    AbortAllMailboxes(m_Machine);
    return false;
  }
  // The time limit runs for the request as a whole, not for each record.
  m_StartTime = m_Machine.Services().GetTimeMs();
  bool notManagedLogged = false;
  for (;;) {
    // Equality is enough: each handler checks its record against the start of the CRC before it
    // moves on, so m_ReadPos cannot jump past it. A frame without records gets its reply here at
    // once.
    if (m_ReadPos == frameLength - 2) {
      if (CheckStructChecksum()) return true;
      AbortAllMailboxes(m_Machine);
      return false;
    }
    int32_t type = m_Request[static_cast<size_t>(m_ReadPos)];
    bool ok = true;
    switch (type) {
      case 0: ok = CheckHeaderInit(frameLength); break;
      case 1: ok = CheckInitOk(frameLength); break;
      case 3: ok = CheckImage(frameLength, false); break;
      case 10: ok = CheckImage(frameLength, true); break;
      case 17: ok = CheckStringDNC(frameLength); break;
      case 18: ok = CheckRequestString(); break;
      // Accepted and skipped, without an answer.
      case 20:
        ok = Fields(8, frameLength);
        if (ok) m_ReadPos += 9;
        break;
      case 21: ok = CheckActualLine(); break;
      case 24:
        if (m_ReadPos + 1 >= m_BufferSize) {
          Log("DNC Ether.: out of range (send buffer)!", -1);
          return false;
        }
        m_ReadPos += 1;
        m_Machine.SetFlag(plcbit::kAbortRequest, true);
        break;
      default:
        if (IsNotManaged(type)) {
          // Not consumed: the request waits out its time limit, logging the record once.
          if (!notManagedLogged) {
            char line[80];
            std::snprintf(line, sizeof line, "DNC Ether.: command not managed. CMD %d", type);
            Log(line, -1);
            notManagedLogged = true;
          }
        } else {
          char line[80];
          // The cast shows types above 127 as negative numbers, 200 as -56.
          std::snprintf(line, sizeof line, "DNC Ether.: invalid command. CMD %d", static_cast<int8_t>(type));
          Log(line, -1);
          return false;
        }
    }
    if (!ok) {
      AbortAllMailboxes(m_Machine);
      return false;
    }
    if (ElapsedMs(m_StartTime, m_Machine.Services().GetTimeMs()) > TIMEOUT_MS) {
      Log("DNC Ether.: dead loop!", -1);
      return false;
    }
    // A connection being stopped, or the program's stop, does not wait out the time limit.
    if ((m_Run && !m_Run->load()) || krn::IsStopRequested()) return false;
    Sleep(0);
  }
}

// Looks for the intact frame with the next sequence number among frames received back to back, and
// moves it to the front of the buffer. If the last number was 5 and the buffer holds frame 5 with
// 12 bytes and frame 6 with 20, the search steps to 12 and returns frame 6 with *length 20. On
// false, buffer and length are unchanged. m_PrevSequence is left for CheckHeader to advance.
bool DncEtherProtocol::FindFrame(uint8_t* buffer, int32_t* length) {
  int32_t total = *length;
  std::vector<uint8_t> bytes(buffer, buffer + total);
  int32_t at = 0;
  while (at + HEADER_BYTES + 2 <= total) {
    const uint8_t* f = bytes.data() + at;
    uint32_t sequence = static_cast<uint32_t>(f[0]) | (static_cast<uint32_t>(f[1]) << 8) |
                        (static_cast<uint32_t>(f[2]) << 16) | (static_cast<uint32_t>(f[3]) << 24);
    // At least 10 even for a length field of 0, so the search always moves forward.
    int32_t size = (f[4] | (f[5] << 8)) + 10;
    // A frame that reaches beyond the received bytes is incomplete and ends the search.
    if (at + size > total) return false;
    uint16_t sent = static_cast<uint16_t>((f[size - 2] << 8) | f[size - 1]);
    if (DncCrc16(f, static_cast<size_t>(size - 2)) == sent && sequence == m_PrevSequence + 1) {
      std::memmove(buffer, f, static_cast<size_t>(size));
      *length = size;
      return true;
    }
    at += size;
    Sleep(0);
  }
  return false;
}
