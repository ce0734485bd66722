// A CAN bus of the simulated machine: the card's controller and the remote units hang on it.
// Frames pass at once, to every other node that runs at the sender's bit rate; a frame sent by a
// node while it takes another (an answer) goes out after that one has reached every node, as
// on the wire. Traffic and attachment come from one thread at a time (the control's, or a
// test's between cycles).
#pragma once

#include <cstdint>

namespace hw {

struct CanFrame {
  uint16_t id = 0;  // 11-bit identifier
  bool remote = false;
  uint8_t length = 0;  // 0-8
  uint8_t data[8] = {};
};

class CanBusNode {
 public:
  virtual ~CanBusNode() = default;
  // A frame that another node sent.
  virtual void OnFrame(const CanFrame& frame) = 0;
  // Bit/s; 0 while the node is off the bus.
  virtual uint32_t BitRate() const = 0;
};

class CanBus {
 public:
  static constexpr int kMaxNodes = 8;

  bool Attach(CanBusNode* node);
  void Detach(CanBusNode* node);
  // Sends from a node at its bit rate (from null: at the given rate); returns how many nodes
  // received the frame (0 for an answer, which is only queued).
  int Send(const CanBusNode* from, const CanFrame& frame, uint32_t bitRate = 0);

 private:
  static constexpr int kMaxQueued = 32;

  struct Queued {
    const CanBusNode* from;
    CanFrame frame;
    uint32_t rate;
  };
  int Deliver(const Queued& q);

  CanBusNode* m_Nodes[kMaxNodes] = {};
  Queued m_Queue[kMaxQueued] = {};
  int m_QueueHead = 0;
  int m_QueueCount = 0;
  bool m_Delivering = false;
};

}  // namespace hw
