// The PC's two interrupt controllers, the interrupt vectors and the delivery of requests that
// devices raise: fixed, fully nested priorities, masks, in-service bits and end of interrupt.
#include <mutex>

#include "platform/kernel/hw_ranges.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

constexpr int kMaster = 0;
constexpr int kSlave = 1;
constexpr int kCascadeLine = 2;
constexpr uint8_t kMasterMaskAtStart = static_cast<uint8_t>(~(1u << kCascadeLine));
// Lines in priority order: the slave's lines stand in for the master's line 2.
constexpr int kPriorityOrder[] = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15, 3, 4, 5, 6, 7};

struct Pic {
  uint8_t request = 0;    // IRR
  uint8_t inService = 0;  // ISR
  uint8_t mask = 0xFF;    // IMR
  bool readInService = false;
};

struct InterruptState {
  std::mutex mutex;
  Pic pic[2];
  InterruptHandler vectors[256] = {};
  bool dispatching = false;

  InterruptState() { pic[kMaster].mask = kMasterMaskAtStart; }
};

InterruptState& State() {
  static InterruptState* state = new InterruptState();  // device threads may outlive main
  return *state;
}

thread_local int t_interruptFrame = 0;

uint8_t Bit(int line) { return static_cast<uint8_t>(1u << line); }

// Anything in service at this level or above it holds the line back (fully nested mode).
bool ServiceBlocks(uint8_t inService, int line) {
  return (inService & ((Bit(line) << 1) - 1)) != 0;
}

bool Deliverable(const InterruptState& s, int irq) {
  const Pic& master = s.pic[kMaster];
  if (irq < 8) {
    return (master.request & Bit(irq)) && !(master.mask & Bit(irq)) &&
           !ServiceBlocks(master.inService, irq);
  }
  const Pic& slave = s.pic[kSlave];
  int line = irq - 8;
  return (slave.request & Bit(line)) && !(slave.mask & Bit(line)) &&
         !(master.mask & Bit(kCascadeLine)) && !ServiceBlocks(master.inService, kCascadeLine) &&
         !ServiceBlocks(slave.inService, line);
}

int NextDeliverable(const InterruptState& s) {
  for (int irq : kPriorityOrder)
    if (Deliverable(s, irq)) return irq;
  return -1;
}

// Takes the request; a line whose vector has no handler is dropped without going in service.
InterruptHandler Acknowledge(InterruptState& s, int irq) {
  Pic& pic = s.pic[irq < 8 ? kMaster : kSlave];
  int line = irq & 7;
  pic.request = static_cast<uint8_t>(pic.request & ~Bit(line));
  int vector = IrqVector(irq);
  InterruptHandler handler = vector >= 0 ? s.vectors[vector] : nullptr;
  if (!handler) return nullptr;
  pic.inService |= Bit(line);
  if (irq >= 8) s.pic[kMaster].inService |= Bit(kCascadeLine);
  return handler;
}

// True when nothing can be delivered; then this thread no longer delivers.
bool DispatchDone(InterruptState& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  if (NextDeliverable(s) >= 0) return false;
  s.dispatching = false;
  return true;
}

// One thread at a time delivers; others leave their request pending for it. Handlers run with
// interrupts off, as the processor enters an interrupt gate; interrupts are turned off only for
// a request to deliver, and a request is taken only with them off (it may have gone meanwhile).
// Threads the handlers resume run once the delivery is over.
void Dispatch() {
  InterruptState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.dispatching) return;
    s.dispatching = true;
  }
  detail::BeginDeferredWakes();
  while (!DispatchDone(s)) {
    DisableInterrupts();
    InterruptHandler handler = nullptr;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      int irq = NextDeliverable(s);
      if (irq >= 0) handler = Acknowledge(s, irq);
    }
    if (handler) handler();
    EnableInterrupts();
  }
  detail::EndDeferredWakes();
}

// OCW2: 0x20 clears the highest-priority bit in service, 0x60 + level that level's bit.
void EndOfInterrupt(Pic& pic, uint8_t command) {
  if ((command & 0xE0) == 0x20) {
    for (int line = 0; line < 8; ++line) {
      if (pic.inService & Bit(line)) {
        pic.inService = static_cast<uint8_t>(pic.inService & ~Bit(line));
        return;
      }
    }
  } else if ((command & 0xE0) == 0x60) {
    pic.inService = static_cast<uint8_t>(pic.inService & ~Bit(command & 7));
  }
}

void WriteCommand(Pic& pic, uint8_t value) {
  if (value & 0x10) return;  // initialisation words: the layer keeps the PC's set-up
  if ((value & 0x18) == 0x08) {
    if (value & 0x02) pic.readInService = (value & 0x01) != 0;  // OCW3: register to read
    return;
  }
  EndOfInterrupt(pic, value);
}

Pic& PicOf(InterruptState& s, uint16_t port) {
  return s.pic[(port & 0xFFFE) == PIC_SLAVE ? kSlave : kMaster];
}

}  // namespace

namespace detail {

bool IsPicPort(uint16_t port) {
  uint16_t base = static_cast<uint16_t>(port & 0xFFFE);
  return base == PIC_MASTER || base == PIC_SLAVE;
}

uint8_t PicRead(uint16_t port) {
  InterruptState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const Pic& pic = PicOf(s, port);
  if (port & 1) return pic.mask;
  return pic.readInService ? pic.inService : pic.request;
}

void PicWrite(uint16_t port, uint8_t value) {
  InterruptState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Pic& pic = PicOf(s, port);
    if (port & 1)
      pic.mask = value;
    else
      WriteCommand(pic, value);
  }
  Dispatch();
}

}  // namespace detail

int IrqVector(int irq) {
  if (irq < 0 || irq >= IRQ_LINES) return -1;
  return irq < 8 ? 0x08 + irq : 0x70 + (irq - 8);
}

bool GetInterruptVector(int vector, InterruptHandler* handler) {
  if (vector < 0 || vector > 255 || !handler) return false;
  InterruptState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  *handler = s.vectors[vector];
  return true;
}

bool SetInterruptVector(int vector, InterruptHandler handler) {
  if (vector < 0 || vector > 255) return false;
  InterruptState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.vectors[vector] = handler;
  return true;
}

bool IsIrqMasked(int irq) {
  if (irq < 0 || irq >= IRQ_LINES) return true;
  uint16_t port = irq < 8 ? PIC_MASTER + 1 : PIC_SLAVE + 1;
  return (InPortByte(port) & Bit(irq & 7)) != 0;
}

void MaskIrq(int irq) {
  if (irq < 0 || irq >= IRQ_LINES) return;
  uint16_t port = irq < 8 ? PIC_MASTER + 1 : PIC_SLAVE + 1;
  OutPortByte(port, static_cast<uint8_t>(InPortByte(port) | Bit(irq & 7)));
}

void UnmaskIrq(int irq) {
  if (irq < 0 || irq >= IRQ_LINES) return;
  uint16_t port = irq < 8 ? PIC_MASTER + 1 : PIC_SLAVE + 1;
  OutPortByte(port, static_cast<uint8_t>(InPortByte(port) & ~Bit(irq & 7)));
}

void EnterInterrupt() {
  ++t_interruptFrame;
  detail::BeginDeferredWakes();
}

void LeaveInterrupt() {
  if (t_interruptFrame == 0) return;
  --t_interruptFrame;
  detail::EndDeferredWakes();
}

bool InInterrupt() { return t_interruptFrame > 0; }

void RaiseIrq(int irq) {
  if (irq < 0 || irq >= IRQ_LINES || irq == kCascadeLine) return;
  InterruptState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pic[irq < 8 ? kMaster : kSlave].request |= Bit(irq & 7);
  }
  Dispatch();
}

void ResetInterrupts() {
  InterruptState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.pic[kMaster] = Pic{};
  s.pic[kSlave] = Pic{};
  s.pic[kMaster].mask = kMasterMaskAtStart;
  for (InterruptHandler& h : s.vectors) h = nullptr;
}

}  // namespace krn
