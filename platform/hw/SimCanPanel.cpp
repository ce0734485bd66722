/*
 * Answers the panel's own output frame with its two input frames and leaves other cyclic frames to
 * the built-in card while that is active. Signals live in the shared MachineIo; the LED bytes are
 * kept here in order of arrival.
 */
#include "platform/hw/SimCanPanel.h"

namespace hw {
namespace {

constexpr uint8_t kUnitKindWithCard = 7;
constexpr uint8_t kLedFrameStart = 0x20;

}  // namespace

SimCanPanel::SimCanPanel(CanBus& bus, MachineIo& io) : CanUnit(bus, kBase, io) {}

SimCanPanel::SimCanPanel(CanBus& bus, const UnitWiring& builtInCard, MachineIo& io)
    : CanUnit(bus, kBase, io) {
  m_Card.emplace(kBase, builtInCard, io);
}

uint8_t SimCanPanel::LedByte(int index) const {
  return index >= 0 && index < kLedBytes ? m_Led[index].load() : 0;
}

bool SimCanPanel::CardActive() const {
  const CanFrame& config = Configuration();
  // The length is tested first, so byte 2 counts only if the configuration frame carried it.
  return m_Card.has_value() && config.length >= 3 && config.data[2] == kUnitKindWithCard;
}

void SimCanPanel::OnCyclic(const CanFrame& frame) {
  // Panel and card share the base identifier, so a frame of 2 or 3 bytes there is taken as the
  // panel's.
  if (frame.id == kBase && (frame.length == 2 || frame.length == 3)) {
    TakeOutputs(frame);
    SendInputs();
  } else if (CardActive()) {
    m_Card->OnCyclic(frame, *this);
  }
}

void SimCanPanel::BuildReply(CanFrame* reply) {
  CanUnit::BuildReply(reply);
  reply->length = 7;
  reply->data[3] = Io().GetPanelKey();
  for (int k = 0; k < PANEL_INPUT_BYTES; ++k) reply->data[4 + k] = Io().GetPanelInput(k);
}

void SimCanPanel::TakeOutputs(const CanFrame& frame) {
  Io().SetPanelOutput(0, frame.data[0]);
  Io().SetPanelOutput(1, frame.data[1]);
  // The count is reset before the byte is stored, so an LED byte in the starting frame becomes
  // byte 0.
  if (frame.data[1] & kLedFrameStart) m_LedCount = 0;
  int n = m_LedCount;
  // After 64 bytes without a new start, further bytes are dropped.
  if (frame.length == 3 && n < kLedBytes) {
    m_Led[n] = frame.data[2];
    m_LedCount = n + 1;
  }
}

void SimCanPanel::SendInputs() {
  MachineIo& io = Io();
  uint8_t d[8] = {io.GetPanelKey(),    io.GetPanelInput(0),    io.GetPanelInput(1),
                  io.GetPanelInput(2), io.GetPotentiometer(0), io.GetPotentiometer(1),
                  io.GetSelector(),    io.GetPanelByte4()};
  Transmit(kBase, d, 8);
  for (int k = 0; k < PANEL_EXTENSION_BYTES; ++k) d[k] = io.GetPanelExtension(k);
  Transmit(kBase + 1, d, 5);
}

}  // namespace hw
