// The DNC server's request/reply frames: one request from the client, checked (CRC, sequence,
// channel) and executed record by record, answered by one reply, or by none when anything is
// wrong (the connection then ends). One object per connection, used only by its thread; it reads
// and feeds the channels through the network services' NetMachine.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class ControllerServices;
class DncWarnings;
class NetMachine;

// CRC-16/MODBUS (reflected 0xA001, initial 0xFFFF, no final XOR); frames carry it high byte first.
uint16_t DncCrc16(const uint8_t* bytes, size_t count);
// Level-2 line of the network's share of the start-up log: "<text> CMD: <type>", or the text
// alone when type is -1.
void LogDnc(ControllerServices& services, const char* text, int32_t type);
// Aborts the DNC transfers of channels 0, 1 and 2.
void AbortAllMailboxes(NetMachine& machine);

class DncEtherProtocol {
 public:
  static constexpr int32_t FRAME_BYTES = 1514;
  static constexpr int32_t HEADER_BYTES = 8;
  static constexpr int32_t CHANNELS = 3;
  static constexpr int32_t LINE_CHARS = 300;
  // The controller's image sizes that records 3 and 10 may read.
  static constexpr int32_t INPUT_BYTES = 24;
  static constexpr int32_t FLAG_BYTES = 50;
  static constexpr int32_t TIMEOUT_MS = 5000;

  explicit DncEtherProtocol(NetMachine& machine) : m_Machine(machine) {}
  virtual ~DncEtherProtocol() = default;
  DncEtherProtocol(const DncEtherProtocol&) = delete;
  DncEtherProtocol& operator=(const DncEtherProtocol&) = delete;

  // The connection's send and receive buffers (size bytes each).
  void Init(uint8_t* send, uint8_t* receive, int32_t size);
  // Handles the frame at the start of the receive buffer. True: the reply (*replyLength bytes,
  // 0 after a CRC error) stands at the start of the send buffer; false: no reply.
  bool ProcessFrame(int32_t* replyLength, int32_t frameLength);
  // Looks through *length received bytes for the next frame in sequence with a sound CRC; moves
  // it to the start of the buffer and sets *length to its size.
  bool FindFrame(uint8_t* buffer, int32_t* length);

  // The connection's run flag: cleared, a request waiting on an unmanaged record ends.
  void SetRunFlag(const std::atomic<bool>* run) { m_Run = run; }
  // The connection's client and the server's warnings, which count the repeats of its faults
  // (none: every fault is a line of its own).
  void SetPeer(uint32_t peer, DncWarnings* warnings) {
    m_Peer = peer;
    m_Warnings = warnings;
  }

  uint32_t PreviousSequence() const { return m_PrevSequence; }

 private:
  void Log(const char* text, int32_t type);
  bool DispatchRecords(int32_t frameLength);
  bool CheckHeader();
  bool Fields(int32_t count, int32_t frameLength);
  bool Room(int32_t more, const char* message);
  bool CheckHeaderInit(int32_t frameLength);
  bool CheckInitOk(int32_t frameLength);
  bool CheckImage(int32_t frameLength, bool flags);
  bool CheckStringDNC(int32_t frameLength);
  bool CheckRequestString();
  bool CheckActualLine();
  bool CheckStructChecksum();
  void Put8(int32_t v) { m_Reply[static_cast<size_t>(m_ReplyLength++)] = static_cast<uint8_t>(v); }
  void Put16(int32_t v);
  void Put32(uint32_t v);
  uint16_t Get16(int32_t at) const;

  NetMachine& m_Machine;
  uint8_t* m_Send = nullptr;
  uint8_t* m_Receive = nullptr;
  std::vector<uint8_t> m_Reply;
  std::vector<uint8_t> m_Request;
  int32_t m_ReplyLength = 0;
  int32_t m_ReadPos = 0;
  int32_t m_BufferSize = 0;
  int32_t m_StartTime = 0;
  uint8_t m_Channel = 1;
  uint32_t m_PrevSequence = 0;
  const std::atomic<bool>* m_Run = nullptr;
  uint32_t m_Peer = 0;
  DncWarnings* m_Warnings = nullptr;
};
