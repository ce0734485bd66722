// The operator panel on CAN bus 1, base identifier 16. It takes frame 16 (lamp bytes 0 and 1,
// and the next RGB LED bar byte when the frame has 3 bytes; bit 5 of byte 1 starts a bar frame)
// and answers with frame 16 (key, switch bytes 1-3, two potentiometers, selector, byte 4) and
// frame 17 (extension bytes 0-4). Its configuration reply has 7 bytes: the versions, then the
// key and switch bytes. The remote CNC card No. 1 may be built in: it then answers as a
// full-size card at the panel's base while the configuration says so (unit kind 7).
#pragma once

#include <atomic>
#include <optional>

#include "platform/hw/CanUnit.h"
#include "platform/hw/FullCardIo.h"

namespace hw {

class SimCanPanel : public CanUnit {
 public:
  static constexpr uint8_t kBase = 16;
  static constexpr int kLedBytes = 64;

  explicit SimCanPanel(CanBus& bus, MachineIo& io = Machine());
  SimCanPanel(CanBus& bus, const UnitWiring& builtInCard, MachineIo& io = Machine());

  bool HasBuiltInCard() const { return m_Card.has_value(); }
  // RGB LED bar bytes received since the last bar frame started.
  int LedByteCount() const { return m_LedCount; }
  uint8_t LedByte(int index) const;

 protected:
  void OnCyclic(const CanFrame& frame) override;
  void BuildReply(CanFrame* reply) override;

 private:
  void TakeOutputs(const CanFrame& frame);
  void SendInputs();
  bool CardActive() const;

  std::optional<FullCardIo> m_Card;
  std::atomic<uint8_t> m_Led[kLedBytes] = {};
  std::atomic<int> m_LedCount{0};
};

}  // namespace hw
