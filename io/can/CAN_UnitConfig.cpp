// Configuration of the units on the CAN buses at start-up: the controllers come up at
// 500 kbit/s, each unit is sent its configuration frame (and told the speed it runs at from then
// on), and the replies fill in the node table and the configuration flags.
#include "core/params/CanParams.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/can/CanFields.h"
#include "io/can/CanHost.h"
#include "io/plc/PlcLayout.h"

namespace {

constexpr int32_t CAN_CONFIG_ERROR = 8;
constexpr double CONFIG_SPEED = 500.0;
constexpr uint8_t PANEL_BASE = 16;
constexpr uint8_t KIND_PANEL = 1;
constexpr uint8_t KIND_PANEL_WITH_CARD = 7;
constexpr uint8_t KIND_CARD = 6;
constexpr uint8_t REPLY_ACCEPTED = 0x5A;
constexpr uint8_t REPLY_RX_TIMEOUT = 0x40;
constexpr int32_t FRAMES_PER_BUS = 6;

// A speed other than 500 and 1000 counts as 500.
double NormalisedSpeed(double speed) { return speed == 1000.0 ? 1000.0 : 500.0; }

uint8_t EpldBits(int32_t frequency) {
  int32_t f = frequency < 0 ? 0 : frequency > 7 ? 7 : frequency;
  return static_cast<uint8_t>(f << 4);
}

// Card No. 1 on CAN 1 with base identifier 16 sits inside the panel.
bool CardBuiltIntoPanel() {
  return canp::Int(canp::CARD1_BASE_ID) == 16 && canp::Int(canp::CARD1_BUS) == 1;
}

// What the CAN parameters say of remote CNC card No. 1, 2 or 3.
struct CardParams {
  int32_t type;
  int32_t base;
  int32_t bus;
  canp::Number timeoutParam;
  canp::Number epldParam;
  int32_t encoderEntry;  // node entry whose encoder offset sets up the encoders; -1 none
};

CardParams CardNumber(int32_t number) {
  if (number == 1) {
    int32_t bus = canp::Int(canp::CARD1_BUS) - 1;
    bus = bus == 0 ? 0 : 1;
    return {canp::Int(canp::CARD1_TYPE),
            canp::Int(canp::CARD1_BASE_ID),
            bus,
            bus == 0 ? canp::BUS1_TIMEOUT : canp::BUS2_TIMEOUT,
            canp::CARD1_EPLD,
            1};
  }
  if (number == 2)
    return {canp::Int(canp::CARD2_TYPE),
            canp::Int(canp::CARD2_BASE_ID),
            1,
            canp::BUS2_TIMEOUT,
            canp::CARD2_EPLD,
            2};
  return {canp::Int(canp::CARD3_TYPE),
          canp::Int(canp::CARD3_BASE_ID),
          1,
          canp::BUS2_TIMEOUT,
          canp::CARD3_EPLD,
          -1};
}

// Clears what the configuration fills; the offsets stay.
void ClearUnitFields(CanNode& n) {
  n.kind = 0;
  n.bus = n.baseId = n.hwVersion = n.swVersion = n.dataKind = n.txCount = n.rxCount = 0;
  n.unitFlag = n.linkedFlag = 0;
}

void FillUnitFields(CanNode& n, int32_t kind, int32_t bus, int32_t base, uint8_t dataKind,
                    uint8_t tx, uint8_t rx) {
  n.kind = kind;
  n.bus = static_cast<uint8_t>(bus);
  n.baseId = static_cast<uint8_t>(base);
  n.hwVersion = n.swVersion = 0;
  n.dataKind = dataKind;
  n.txCount = tx;
  n.rxCount = rx;
  n.unitFlag = 1;
  n.linkedFlag = 0;
}

void SetSpeeds(double bus0, double bus1) {
  GetCanHost().SetCanParam(canp::BUS1_SPEED, bus0);
  GetCanHost().SetCanParam(canp::BUS2_SPEED, bus1);
}

}  // namespace

int32_t CAN_Module::ConfigCanUnits(int32_t cardType) {
  m_CardType = cardType;
  if (cardType == 0) return 0;
  for (int32_t bus = 0; bus < CAN_BUSES; ++bus) GetCanHost().ResetRemoteCounts(bus);
  PreloadOffsets();
  double speeds[CAN_BUSES] = {NormalisedSpeed(canp::Get(canp::BUS1_SPEED)),
                              NormalisedSpeed(canp::Get(canp::BUS2_SPEED))};
  if (!InitAtConfigSpeed(speeds[0], speeds[1])) return CAN_CONFIG_ERROR;
  int32_t entry = 0;
  int32_t sent = 0;
  ConfigPanel(speeds[0], &entry, &sent);
  for (int32_t number = 1; number <= 3; ++number) ConfigCard(number, speeds, &entry, &sent);
  int32_t replies = 0;
  CollectReplies(&replies);
  if (replies == sent) {
    ConfigMissing[0] = ConfigMissing[1] = 0;
  } else {
    if (ConfigMissing[0] == 0) ConfigMissing[1] = 1;
    GetCanHost().WriteStartUpLog(3, "CAN Init_Module: Config Missing");
  }
  SetSpeeds(speeds[0], speeds[1]);
  return 0;
}

// The units listen at 500 kbit/s until their configuration tells them otherwise.
int32_t CAN_Module::InitAtConfigSpeed(double speed1, double speed2) {
  SetSpeeds(CONFIG_SPEED, CONFIG_SPEED);
  if (Init_Module()) return 1;
  m_CardType = 0;
  InitError = 1;
  GetCanHost().WriteStartUpLog(3, "CAN Init_Module: HW Error");
  SetSpeeds(speed1, speed2);
  return 0;
}

void CAN_Module::ConfigPanel(double speed1, int32_t* entry, int32_t* sent) {
  CanMessage m;
  m.identifier = PANEL_BASE + 15;
  m.length = 8;
  m.data[0] = static_cast<uint8_t>(speed1 / 10);
  m.data[1] = static_cast<uint8_t>(canp::Int(canp::BUS1_TIMEOUT) / 10);
  m.data[2] = KIND_PANEL;
  m.data[3] = EpldBits(canp::Int(canp::PANEL1_EPLD));
  m.data[7] = static_cast<uint8_t>(gen::Int(gen::LED_BAR_TYPE));
  GetCanHost().SetRemoteExpected(0, 2);
  bool builtIn = CardBuiltIntoPanel();
  if (builtIn) {
    m.data[2] = KIND_PANEL_WITH_CARD;
    GetCanHost().AddRemoteExpected(0, 3);
    EncoderSetup(&m.data[3], &m.data[4], m_Nodes[0].encoderOffset);
  }
  CanNode& panel = m_Nodes[0];
  FillUnitFields(panel, canp::Int(canp::PANEL1_TYPE), 0, PANEL_BASE, m.data[2], 1, 2);
  *entry = 1;
  *sent = 1;
  SendMessage(0, m);
  if (builtIn) {
    CanNode& card = m_Nodes[1];
    card = panel;
    card.txCount = 2;
    card.rxCount = 3;
    card.unitFlag = 0;
    card.linkedFlag = 1;
    *entry = 2;
  }
  GetCanHost().WaitMs(50);
}

void CAN_Module::ConfigCard(int32_t number, const double speeds[2], int32_t* entry, int32_t* sent) {
  CardParams p = CardNumber(number);
  if (*entry >= CAN_NODES) return;
  if (p.base == 0) {
    ClearUnitFields(m_Nodes[(*entry)++]);
    return;
  }
  if ((number == 1 && CardBuiltIntoPanel()) || (p.type != 1 && p.type != 11)) return;
  CanMessage m;
  m.identifier = static_cast<uint8_t>(p.base + 15);
  m.data[0] = static_cast<uint8_t>(speeds[p.bus] / 10);
  m.data[1] = static_cast<uint8_t>(canp::Int(p.timeoutParam) / 10);
  bool full = p.type == 1;
  if (full) {
    m.length = 8;
    m.data[2] = KIND_CARD;
    m.data[3] = EpldBits(canp::Int(p.epldParam));
    if (p.encoderEntry > 0)
      EncoderSetup(&m.data[3], &m.data[4], m_Nodes[p.encoderEntry].encoderOffset);
  } else {
    m.length = 2;
  }
  GetCanHost().AddRemoteExpected(p.bus, full ? 3 : 2);
  FillUnitFields(m_Nodes[*entry], p.type, p.bus, p.base, KIND_CARD, 2, full ? 3 : 2);
  ++*sent;
  ++*entry;
  SendMessage(p.bus, m);
  GetCanHost().WaitMs(50);
}

// Per channel c the encoder of axis offset + c: mode 2 sets bit c and sends the axis's gain,
// mode 0 sends the gain alone, anything else (or no such axis) sends 0.
void CAN_Module::EncoderSetup(uint8_t* modeBits, uint8_t* settings, int32_t encoderOffset) {
  CanHost& host = GetCanHost();
  for (int32_t c = 0; c < 3; ++c) {
    int64_t axis = static_cast<int64_t>(encoderOffset) + c;
    settings[c] = 0;
    if (axis < 0 || axis >= PLC_AXES) continue;
    int32_t mode = host.GetPlcAnalogDrive(static_cast<int32_t>(axis));
    uint8_t gain = static_cast<uint8_t>(host.GetPlcAxisGain(static_cast<int32_t>(axis)));
    if (mode == 2) *modeBits = static_cast<uint8_t>(*modeBits | (1u << c));
    if (mode == 2 || mode == 0) settings[c] = gain;
  }
}

// Replies are matched to the node entries in the order they are read, not by identifier.
void CAN_Module::CollectReplies(int32_t* replies) {
  for (int32_t bus = 0; bus < CAN_BUSES; ++bus) {
    ConfigMissing[bus] = 1;
    ConfigBad[bus] = 0;
    UnitRxTimeout[bus] = 0;
  }
  for (int32_t bus = 0; bus < CAN_BUSES; ++bus) {
    for (int32_t i = 0; i < FRAMES_PER_BUS; ++i) {
      CanMessage reply;
      if (!ReceiveMessage(bus, &reply)) break;
      TakeConfigReply(bus, reply, bus == 0 && i == 0);
      ++*replies;
    }
  }
}

// The panel's first reply brings its key and switch bytes, valid before the first cycle.
void CAN_Module::TakeConfigReply(int32_t bus, const CanMessage& reply, bool first) {
  ConfigMissing[bus] = 0;
  if (reply.data[0] != REPLY_ACCEPTED) {
    ConfigBad[bus] = 1;
    GetCanHost().WriteStartUpLog(3, "CAN Init_Module: BAD Config");
    return;
  }
  CanHost& host = GetCanHost();
  if (first && reply.length == 7) {
    host.SetPlcTemporary(PLC_U_PANEL_KEY, reply.data[3]);
    for (int32_t k = 0; k < 3; ++k) host.SetPlcInputByte(18 + k, reply.data[4 + k]);
  }
  for (CanNode& n : m_Nodes) {
    if (n.unitFlag != 1 || n.linkedFlag != 0 || n.hwVersion != 0 || n.swVersion != 0) continue;
    n.hwVersion = reply.data[1] & 0x3F;
    n.swVersion = reply.data[2];
    break;
  }
  if (reply.data[1] & REPLY_RX_TIMEOUT) UnitRxTimeout[bus] = 1;
}
