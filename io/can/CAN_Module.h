// The CAN module: the operator panel and up to three remote CNC cards on the two CAN buses of
// the PC's CAN card (two controllers in BasicCAN mode, polled), or the panel alone on a serial
// line. It configures the units once at start-up, exchanges the remote records with them four
// times per real-time cycle, keeps the node table of the CAN device test screen and reports
// each bus's state as a bit word for the supervision.
//
// Contexts: configuration, Init_Module and Stop on the start-up/stop thread; CycleStart and
// CycleStep in the real-time cycle; GetBusErrorBits and ClearErrorFlags from the "Bios" and
// channel threads at any time (the flags are whole 32-bit words, status reads have no side
// effect).
#pragma once

#include <atomic>
#include <cstdint>

#include "io/can/RemoteRecords.h"
#include "io/can/SerialLine.h"

constexpr int32_t CAN_NODES = 6;
constexpr int32_t CAN_BUSES = 2;

// One frame of the units' protocol: identifiers 0-255 (the top three bits of the 11-bit
// identifier are always 0).
struct CanMessage {
  uint8_t identifier = 0;
  uint8_t remote = 0;  // 1 = remote frame
  uint8_t length = 0;  // 0-8
  uint8_t data[8] = {};
};
static_assert(sizeof(CanMessage) == 11);

struct CanBusTiming {
  uint8_t acceptanceCode = 0;
  uint8_t acceptanceMask = 0;
  uint8_t busTiming0 = 0;
  uint8_t busTiming1 = 0;
};

// The four time words of a node entry, in high-resolution counts (µs): the current cycle's
// transmit and receive time (zeroed by the real-time cycle) and their maxima.
enum CanNodeTime : int32_t {
  CAN_TIME_TX = 0,
  CAN_TIME_RX = 1,
  CAN_TIME_TX_MAX = 2,
  CAN_TIME_RX_MAX = 3,
};

// One configured unit function, as the CAN device test screen shows it.
struct CanNode {
  int32_t kind = 0;    // 0 empty, 1 full-size unit, 11 small card; the panel: CAN parameter 10
  uint8_t bus = 0;     // CAN 1/2 as 0/1; the serial unit: COM port - 1
  uint8_t baseId = 0;  // 16, 32, 48 … on CAN; 0 on the serial link
  uint8_t hwVersion = 0;
  uint8_t swVersion = 0;  // 16 or more: the panel takes an RGB LED bar byte
  uint8_t dataKind = 0;   // CAN: 1 panel, 7 panel with card, 6 card; serial: 3 or 7
  uint8_t txCount = 0;    // frames per cycle (CAN), bytes per exchange (serial)
  uint8_t rxCount = 0;
  uint32_t unitFlag = 0;    // the entry stands for a physical unit ("F")
  uint32_t linkedFlag = 0;  // second entry of a panel with a built-in card ("L")
  // Where the unit's data sit in the remote records; negative = not mapped.
  int32_t digitalInputOffset = 0;
  int32_t digitalOutputOffset = 0;
  int32_t encoderOffset = 0;
  int32_t analogInputOffset = 0;
  int32_t analogOutputOffset = 0;
  int32_t times[4] = {};  // indexed by CanNodeTime
};

class CAN_Module {
 public:
  CAN_Module();
  virtual ~CAN_Module();
  CAN_Module(const CAN_Module&) = delete;
  CAN_Module& operator=(const CAN_Module&) = delete;

  // ---- Module ----
  int32_t Init_Module();
  void Stop();
  void CycleStart(RemoteInputRecord* in, RemoteOutputRecord* out);
  void CycleStep(int32_t phase, RemoteOutputRecord* out);
  uint16_t GetBusErrorBits(int32_t bus);
  void ClearErrorFlags();
  // The node table as a screen shows it: copied whole while the real-time cycle, which writes
  // the times, is held off.
  void CopyNodes(CanNode (&nodes)[CAN_NODES]) const;
  // The transfer-time maxima of every node back to 0; the times themselves stay.
  void ResetNodeMaxTimes();
  // Width in bits of remote encoder counter `encoder` (0-7) as the unit that delivers it counts:
  // 15 for the small card, 16 for the full-size unit and the serial panel, and 16 for a counter
  // no unit delivers (it stays 0). Read by the real-time cycle; the table is set at start-up.
  int32_t GetEncoderBits(int32_t encoder) const;

  // ---- Configuration of the units (once, at start-up) ----
  int32_t ConfigCanUnits(int32_t cardType);
  int32_t ConfigSerialUnit(int32_t port);

  // ---- Controller access ----
  uint32_t RegisterAddress(int32_t bus, uint32_t segment, int32_t reg);
  void WriteRegister(int32_t bus, int32_t reg, uint8_t value);
  uint8_t ReadRegister(int32_t bus, int32_t reg);
  int32_t InitController(uint32_t segment);
  int32_t ResetBus(int32_t bus);
  int32_t ConfigureBus(int32_t bus, CanBusTiming timing);
  int32_t StartBus(int32_t bus);
  int32_t SendMessage(int32_t bus, CanMessage message);
  int32_t ReceiveMessage(int32_t bus, CanMessage* message);

  // ---- Exchange of one real-time cycle ----
  void CanCycleStart(RemoteInputRecord* in, RemoteOutputRecord* out);
  void CanCycleStep(int32_t phase, RemoteOutputRecord* out);
  void SerialCycleStart(RemoteInputRecord* in, RemoteOutputRecord* out);
  void SerialCycleStep(int32_t phase, RemoteOutputRecord* out);

  // ---- Fields, public for the CAN device test screen and the real-time cycle ----
  CanNode m_Nodes[CAN_NODES];
  SerialLine m_Serial;
  int32_t m_CardType = 0;     // CAN parameter 0; 0 = no CAN card (or it failed)
  int32_t m_SerialPort = 0;   // CAN parameter 5; 0 = no serial link (or it failed)
  double m_TickPeriod = 0.0;  // ms
  double m_SerialTime = 0.0;  // ms of tick time since the last serial exchange
  int64_t m_PollStamp = 0;    // counter value of the last serial poll
  std::atomic<uint32_t> InitError{0};
  std::atomic<uint32_t> TxTimeout[CAN_BUSES] = {};
  std::atomic<uint32_t> ConfigMissing[CAN_BUSES] = {};
  std::atomic<uint32_t> ConfigBad[CAN_BUSES] = {};
  std::atomic<uint32_t> UnitRxTimeout[CAN_BUSES] = {};
  uint32_t m_Segment = 0;
  uint8_t m_RxScratch[CAN_BUSES][10] = {};  // identifier, descriptor, data of the frame being read

 private:
  // Steps of the configuration on CAN.
  void PreloadOffsets();
  int32_t InitAtConfigSpeed(double speed1, double speed2);
  void ConfigPanel(double speed1, int32_t* entry, int32_t* sent);
  void ConfigCard(int32_t number, const double speeds[2], int32_t* entry, int32_t* sent);
  void CollectReplies(int32_t* replies);
  void TakeConfigReply(int32_t bus, const CanMessage& reply, bool first);
  void EncoderSetup(uint8_t* modeBits, uint8_t* settings, int32_t encoderOffset);
  // Steps of the CAN exchange.
  void ReceiveFrames(int32_t bus, RemoteInputRecord* in, RemoteOutputRecord* out);
  void DecodeFrame(int32_t bus, const CanMessage& m, int32_t time, RemoteInputRecord* in,
                   RemoteOutputRecord* out);
  bool DecodePanel(const CanMessage& m, RemoteInputRecord* in);
  bool DecodeFullCard(int32_t entry, const CanMessage& m, RemoteInputRecord* in,
                      RemoteOutputRecord* out);
  bool DecodeSmallCard(int32_t entry, const CanMessage& m, RemoteInputRecord* in,
                       RemoteOutputRecord* out);
  void SendPanelFrame(RemoteOutputRecord* out);
  void SendCardFrame(int32_t entry, int32_t phase, RemoteOutputRecord* out);
  CanMessage BuildCardFrame(const CanNode& node, int32_t phase, const RemoteOutputRecord* out);
  CanMessage FullCardOutputs(const CanNode& node, const RemoteOutputRecord* out);
  CanMessage FullCardAnalog(const CanNode& node, const RemoteOutputRecord* out);
  CanMessage SmallCardOutputs(const CanNode& node, const RemoteOutputRecord* out);
  CanMessage SmallCardAnalog(const CanNode& node, const RemoteOutputRecord* out);
  void AddTime(CanNode& node, int32_t which, int64_t counts);
  // Steps of the serial link.
  void FillSerialEntries(int32_t port);
  void SendSerialConfig();
  void TakeSerialConfigReply();
  void PutSerialFrame(RemoteOutputRecord* out);
  void DecodeSerialReply(RemoteInputRecord* in, RemoteOutputRecord* out);
  void DecodeSerialPanelPart(RemoteInputRecord* in, RemoteOutputRecord* out);
};

int32_t Config_Remote_Data(int32_t cardType, int32_t serialPort, double tickPeriodMs);
