// Hardware access as the control program does it on the industrial PC: physical-memory windows
// below 1 MB, I/O ports, the PC's pair of interrupt controllers with the interrupt vectors, and
// the serial-port (COM) driver.
//
// Devices register on memory windows, port ranges and COM ports; the program only calls the
// accessors and never knows what answers. Every call may come from any thread. Interrupt
// handlers and COM callbacks run in the thread of whatever made them happen (the device that
// raised the line or delivered the bytes), handlers with interrupts off.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

namespace krn {

// ---- Devices on the keyboard ------------------------------------------------------------------
// A device that takes some of the PC keyboard's keys (the simulated operator panel): asked first
// with every key InjectKey delivers; true keeps the key from the hooks and the GUI.
typedef bool (*KeyFilter)(uint16_t scanCode, bool down, uint32_t modifiers, void* context);
// One filter; null removes it. A filter removed has finished running.
void SetKeyFilter(KeyFilter filter, void* context);

// ---- Device clocks ----------------------------------------------------------------------------
// A simulated device's periodic work (the field-bus board's network cycle), run by the timer tick
// thread at the device's own absolute deadlines: whole periods of the program clock (as the
// tick's, so a device of the timer period shares the tick's wake-up), after the tick when both
// fall due together. The thread sleeps to the nearest deadline of the tick and of
// every device. The cycle returns the period (us) to its next deadline; a deadline more than a
// period late drops the missed ones. On the manual clock the cycles run inside AdvanceTicks and
// AdvanceTimeUs, in deadline order, with the clock at each cycle's deadline. Cycles run outside
// the scheduler lock and may raise interrupts; they must not wait for a tick.
typedef int64_t (*DeviceCycle)(void* context);
// Returns the clock's id (> 0); the first deadline is the first whole period after now.
int AddDeviceClock(int64_t periodUs, DeviceCycle cycle, void* context);
// A clock removed has finished its cycle (unless called from that cycle); an unknown id is
// ignored. Clocks belong to their devices: Start and Shutdown keep them (no cycle runs while
// the layer is stopped), and a start counts their deadlines from its zero.
void RemoveDeviceClock(int id);

// ---- Devices on the memory and I/O buses ------------------------------------------------------
// A device behind a memory window or a port range; offsets count from the start of its range.
// Reads may have side effects (a data port that advances an address register), so a 16-bit
// access reaches the device whole; a device with byte registers only keeps the default pair.
class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual uint8_t Read8(uint32_t offset) = 0;
  virtual void Write8(uint32_t offset, uint8_t value) = 0;
  // Defaults: two byte accesses, low byte first.
  virtual uint16_t Read16(uint32_t offset);
  virtual void Write16(uint32_t offset, uint16_t value);
};

// ---- Physical memory below 1 MB ----------------------------------------------------------------
constexpr uint32_t PHYS_MEMORY_END = 0x100000;

// Maps a device at [base, base + size): false when the range is empty, reaches past 1 MB,
// overlaps another window, or the window table is full. The device must outlive the window.
bool AttachMemoryWindow(uint32_t base, uint32_t size, IoDevice* device);
// Removes every window of the device; false when it had none.
bool DetachMemoryWindow(IoDevice* device);
// Unmapped memory reads all ones and ignores writes, as an empty ISA slot does.
uint8_t ReadPhysByte(uint32_t address);
void WritePhysByte(uint32_t address, uint8_t value);
uint16_t ReadPhysWord(uint32_t address);
void WritePhysWord(uint32_t address, uint16_t value);

// ---- I/O ports -------------------------------------------------------------------------------
// The interrupt controllers' ports (0x20, 0x21, 0xA0, 0xA1) belong to the layer and cannot be
// attached; an unattached port reads all ones.
bool AttachPortRange(uint16_t first, uint16_t count, IoDevice* device);
bool DetachPortRange(IoDevice* device);
uint8_t InPortByte(uint16_t port);
void OutPortByte(uint16_t port, uint8_t value);
uint16_t InPortWord(uint16_t port);
void OutPortWord(uint16_t port, uint16_t value);

// ---- Interrupts ------------------------------------------------------------------------------
// Two 8259-style controllers: the master at ports 0x20/0x21, the slave at 0xA0/0xA1 on the
// master's line 2. Masks are written through 0x21/0xA1; an end of interrupt is 0x20
// (non-specific) or 0x60 + level (specific) to 0x20/0xA0. Priorities are fixed and fully nested:
// IRQ 0, 1, 8-15, 3-7. At start every line is masked except the cascade line 2.
typedef void (*InterruptHandler)();
constexpr int IRQ_LINES = 16;
constexpr uint16_t PIC_MASTER = 0x20;
constexpr uint16_t PIC_SLAVE = 0xA0;

// The protected-mode vector of an IRQ: 0x08-0x0F for IRQ 0-7, 0x70-0x77 for IRQ 8-15; -1 else.
int IrqVector(int irq);
// Handler of a vector 0-255 (null when none is set); false for a vector outside 0-255.
bool GetInterruptVector(int vector, InterruptHandler* handler);
bool SetInterruptVector(int vector, InterruptHandler handler);
// Read-modify-write of the controllers' mask registers.
void MaskIrq(int irq);
void UnmaskIrq(int irq);
bool IsIrqMasked(int irq);
// The interrupt frame of a handler: entry and exit; InInterrupt is true in between.
void EnterInterrupt();
void LeaveInterrupt();
bool InInterrupt();
// Devices: an edge on an IRQ line. The request is delivered once its line is unmasked, nothing
// of equal or higher priority is in service and interrupts are on (DisableInterrupts holds it
// back); the handler of its vector then runs with interrupts off in the delivering thread. A
// request whose vector has no handler is dropped.
void RaiseIrq(int irq);
// Tests: all handlers removed, nothing pending or in service, masks as at start.
void ResetInterrupts();

// ---- Serial ports COM1-COM4 ------------------------------------------------------------------
// The driver's callbacks, all given the context passed to ComOpen:
// - transmitReady: the transmitter can take more bytes; returns 1 when the owner wrote some;
// - bytesReceived: bytes arrived from the line;
// - lineStatus: a line event, with the 16550 line status bits (0x02 overrun, 0x04 parity,
//   0x08 framing, 0x10 break, 0x80 FIFO error);
// - modemStatus: a modem line changed, with the 16550 modem status bits (0-3 changes,
//   4-7 CTS, DSR, RI, DCD).
struct ComCallbacks {
  uint32_t size;  // sizeof(ComCallbacks): the driver refuses a descriptor of another size
  int (*transmitReady)(void* context);
  void (*bytesReceived)(void* context, const uint8_t* bytes, uint32_t count);
  void (*lineStatus)(void* context, uint8_t status);
  void (*modemStatus)(void* context, uint8_t status);
};
constexpr int COM_PORTS = 4;
// Line control word: bits 0-1 data bits (3 = 8 bits), bit 2 two stop bits, bits 3-5 parity,
// bit 8 DTR, bit 9 RTS. Status word: line status in the low byte, modem status in the high.
constexpr uint16_t COM_LINE_8N1 = 0x03;
constexpr uint16_t COM_LINE_FRAMING = 0x3F;
constexpr uint16_t COM_LINE_DTR = 0x100;
constexpr uint16_t COM_LINE_RTS = 0x200;

struct ComPort;  // an opened port; the driver's handle

// "COM1" to "COM4" (either case) → port identifier 1-4; 0 for any other name.
int ComResolvePort(const char* name);
// Opens a port: null when the identifier is unknown, the port is absent or already open, or
// the descriptor is not of this layer's size. The port stays open until ComClose.
ComPort* ComOpen(int port, const ComCallbacks* callbacks, void* context);
void ComClose(ComPort* port);
// Baud rates from 50 to 115200 that divide 115200 evenly are taken.
BOOL ComSetBaudRate(ComPort* port, uint32_t baud);
BOOL ComGetLineControl(ComPort* port, uint16_t* word);
BOOL ComSetLineControl(ComPort* port, uint16_t word);
// Reading the status clears the line status error bits, as the UART's register does.
BOOL ComGetStatus(ComPort* port, uint16_t* word);
// Hands bytes to the line; *written tells how many it took (the rest stays with the caller,
// who is told by transmitReady when the line can take more).
BOOL ComWrite(ComPort* port, const uint8_t* bytes, uint32_t count, uint32_t* written);

// The far end of a COM port: a device on the line.
class ComDevice {
 public:
  virtual ~ComDevice() = default;
  // Bytes the program sent, at the port's line settings; returns how many the line took.
  virtual uint32_t OnBytes(const uint8_t* bytes, uint32_t count, uint32_t baud,
                           uint16_t lineControl) = 0;
};
// Connects a device to a port (null disconnects); the device must outlive the connection.
void ComAttachDevice(int port, ComDevice* device);
// A port absent from the machine cannot be opened (all four are present at start).
void ComSetPresent(int port, bool present);
// From the device's side: bytes to the program, a line event, the modem lines, and the line
// ready for more bytes. Each runs the owner's callback at once, in the calling thread.
void ComDeliver(int port, const uint8_t* bytes, uint32_t count);
void ComSignalLine(int port, uint8_t lineStatus);
void ComSignalModem(int port, uint8_t modemStatus);
void ComSignalTransmitReady(int port);
// Tests: closes every port, disconnects every device, makes all four present.
void ComReset();

}  // namespace krn
