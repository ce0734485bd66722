// The serial-port driver: ports COM1-COM4 with the owner's callbacks, and the devices on their
// lines. Callbacks run in the thread of the side that caused them, never under the driver's lock.
#include <cctype>
#include <mutex>

#include "platform/kernel/hardware.h"

namespace krn {

// Carries bytes and status between the owner of an open port and the device attached to its line.
// One table behind a single mutex holds the ports, the devices and the presence flags, and the
// pointer an owner gets from ComOpen refers straight into it. ComWrite passes the owner's bytes to
// the device; ComDeliver and the ComSignal functions go the other way, into the owner's callbacks.
// Both directions copy what they need under the mutex and call out after releasing it, so a
// callback or a device may itself call the driver.
struct ComPort {
  int id = 0;
  bool open = false;
  ComCallbacks callbacks{};
  void* context = nullptr;
  uint32_t baud = 9600;
  uint16_t lineControl = COM_LINE_8N1;
  uint8_t lineStatus = 0;
  uint8_t modemStatus = 0;
};

namespace {

constexpr uint8_t kLineIdle = 0x60;    // transmitter holding register and shift register empty
// 0x02 + 0x04 + 0x08 + 0x10 + 0x80. The idle bits 0x60 lie outside this mask, so neither a
// signalled error nor a status read changes them.
constexpr uint8_t kLineErrors = 0x9E;  // overrun, parity, framing, break, FIFO error
constexpr uint8_t kModemChanges = 0x0F;
constexpr uint32_t kMaxBaud = 115200;

struct ComState {
  std::mutex mutex;
  ComPort ports[COM_PORTS];
  ComDevice* devices[COM_PORTS] = {};
  bool present[COM_PORTS] = {true, true, true, true};

  ComState() {
    for (int i = 0; i < COM_PORTS; ++i) ports[i].id = i + 1;
  }
};

// Allocated once and never freed, so the mutex and the ComPort pointers held by owners stay valid
// during program exit.
ComState& State() {
  static ComState* state = new ComState();
  return *state;
}

bool ValidId(int port) { return port >= 1 && port <= COM_PORTS; }

// The owner's callbacks and context of an open port, copied under the lock.
struct Owner {
  ComCallbacks callbacks{};
  void* context = nullptr;
  bool open = false;
};

// A port number out of range yields open == false, so callers need only that one test.
Owner OwnerOf(int port) {
  if (!ValidId(port)) return Owner{};
  ComState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const ComPort& p = s.ports[port - 1];
  return Owner{p.callbacks, p.context, p.open};
}

}  // namespace

int ComResolvePort(const char* name) {
  if (!name) return 0;
  // The tests stop at the first mismatch, so a short name is not read past its terminator: "CO"
  // fails at its third character, the zero.
  if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(name[2])) != 'M' || name[3] < '1' || name[3] > '4' ||
      name[4] != '\0')
    return 0;
  return name[3] - '0';
}

ComPort* ComOpen(int port, const ComCallbacks* callbacks, void* context) {
  if (!ValidId(port) || !callbacks || callbacks->size != sizeof(ComCallbacks)) return nullptr;
  ComState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  ComPort& p = s.ports[port - 1];
  if (!s.present[port - 1] || p.open) return nullptr;
  // Settings of an earlier owner do not carry over: each opening starts at 9600 baud, 8N1. The
  // reset also zeroes id, which ComWrite uses as the index id - 1, so it has to be set again.
  p = ComPort{};
  p.id = port;
  p.open = true;
  p.callbacks = *callbacks;
  p.context = context;
  p.lineStatus = kLineIdle;
  return &p;
}

void ComClose(ComPort* port) {
  if (!port) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  // The record is a table slot and is not freed. A call with this pointer finds open false and
  // returns FALSE, until the port is opened again at the same address.
  port->open = false;
  port->callbacks = ComCallbacks{};
  port->context = nullptr;
}

namespace {
// An operation on an open port, under the ports' lock; FALSE for no port or a closed one.
template <class Operation>
BOOL OnOpenPort(ComPort* port, Operation operation) {
  if (!port) return FALSE;
  std::lock_guard<std::mutex> lock(State().mutex);
  if (!port->open) return FALSE;
  // The mutex is held here and is not recursive, so an operation must not call another driver
  // function.
  operation(*port);
  return TRUE;
}
}  // namespace

BOOL ComSetBaudRate(ComPort* port, uint32_t baud) {
  // The lower bound comes first, so zero never reaches the division. 9600 passes (115200 / 9600 =
  // 12); 56000 leaves a remainder of 3200 and is refused.
  if (baud < 50 || baud > kMaxBaud || kMaxBaud % baud != 0) return FALSE;
  return OnOpenPort(port, [&](ComPort& p) { p.baud = baud; });
}

BOOL ComGetLineControl(ComPort* port, uint16_t* word) {
  if (!word) return FALSE;
  return OnOpenPort(port, [&](ComPort& p) { *word = p.lineControl; });
}

BOOL ComSetLineControl(ComPort* port, uint16_t word) {
  return OnOpenPort(port, [&](ComPort& p) { p.lineControl = word; });
}

BOOL ComGetStatus(ComPort* port, uint16_t* word) {
  if (!word) return FALSE;
  return OnOpenPort(port, [&](ComPort& p) {
    *word = static_cast<uint16_t>(p.lineStatus | (p.modemStatus << 8));
    // Cleared under the same lock as the read, so an error signalled in between cannot be lost. A
    // line status of 0x62 is reported once as 0x62 and then stays 0x60.
    p.lineStatus = static_cast<uint8_t>(p.lineStatus & ~kLineErrors);
    p.modemStatus = static_cast<uint8_t>(p.modemStatus & ~kModemChanges);
  });
}

// A line with nothing on it takes every byte, as a UART sends into an open connector.
BOOL ComWrite(ComPort* port, const uint8_t* bytes, uint32_t count, uint32_t* written) {
  if (!port || (!bytes && count > 0) || !written) return FALSE;
  ComDevice* device = nullptr;
  uint32_t baud = 0;
  uint16_t lineControl = 0;
  {
    ComState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!port->open) return FALSE;
    device = s.devices[port->id - 1];
    baud = port->baud;
    lineControl = port->lineControl;
  }
  // The device is not called for a count of 0. Its answer is capped at count below: 12 taken out
  // of 10 bytes is reported as 10.
  uint32_t taken = device && count > 0 ? device->OnBytes(bytes, count, baud, lineControl) : count;
  *written = taken < count ? taken : count;
  return TRUE;
}

void ComAttachDevice(int port, ComDevice* device) {
  if (!ValidId(port)) return;
  ComState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.devices[port - 1] = device;
}

void ComSetPresent(int port, bool present) {
  if (!ValidId(port)) return;
  ComState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.present[port - 1] = present;
}

void ComDeliver(int port, const uint8_t* bytes, uint32_t count) {
  Owner owner = OwnerOf(port);
  if (owner.open && owner.callbacks.bytesReceived && bytes && count > 0)
    owner.callbacks.bytesReceived(owner.context, bytes, count);
}

void ComSignalLine(int port, uint8_t lineStatus) {
  if (!ValidId(port)) return;
  {
    ComState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ComPort& p = s.ports[port - 1];
    // Errors add up until ComGetStatus reads them: 0x60, then overrun 0x02 and framing 0x08, gives
    // 0x6A.
    if (p.open) p.lineStatus |= static_cast<uint8_t>(lineStatus & kLineErrors);
  }
  // The status is stored before the callback runs, so an owner that calls ComGetStatus from it
  // already sees the event.
  Owner owner = OwnerOf(port);
  if (owner.open && owner.callbacks.lineStatus)
    owner.callbacks.lineStatus(owner.context, lineStatus);
}

void ComSignalModem(int port, uint8_t modemStatus) {
  if (!ValidId(port)) return;
  {
    ComState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ComPort& p = s.ports[port - 1];
    if (p.open) p.modemStatus = modemStatus;
  }
  Owner owner = OwnerOf(port);
  if (owner.open && owner.callbacks.modemStatus)
    owner.callbacks.modemStatus(owner.context, modemStatus);
}

void ComSignalTransmitReady(int port) {
  Owner owner = OwnerOf(port);
  if (owner.open && owner.callbacks.transmitReady) owner.callbacks.transmitReady(owner.context);
}

void ComReset() {
  ComState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (int i = 0; i < COM_PORTS; ++i) {
    s.ports[i] = ComPort{};
    // The default record has id 0, which would not match its slot.
    s.ports[i].id = i + 1;
    s.devices[i] = nullptr;
    s.present[i] = true;
  }
}

}  // namespace krn
