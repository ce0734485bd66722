// Statement timers, bit filters and the pulse counter of a channel. The statements only set up
// and read the records; the timers run down and the filters follow their bits when the PLC image
// of the channel is updated before each scan of its PLC program.
#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"

namespace {

// State bits of a statement timer. kRunning is the present condition and kRunningBefore the one
// noted at the last update; kStarted and kEnded are edges formed from the two and last until the
// next update. kHold freezes the time left.
constexpr uint8_t kRunning = 0x01, kRunningBefore = 0x02, kStarted = 0x04, kEnded = 0x08,
                  kHold = 0x10;
constexpr uint8_t ST_TIMGET = 59, ST_TIMEND = 60;

double Now() { return g_CNC.GetTimeMs() / 1000.0; }

// Timer or filter number 1..100 as an index, -1 outside.
int32_t RecordIndex(double n) {
  int32_t k = TruncInt(n);
  return (k >= 1 && k <= 100) ? k - 1 : -1;
}

int32_t FilterKind(uint8_t letter) {
  switch (letter) {
    case 'I': return 1;
    case 'O': return 2;
    case 'F': return 3;
    default: return 0;
  }
}

// The sizes bound the one-based bit numbers: 24 * 8 = 192 for I, 160 for O and 400 for F.
int32_t KindBytes(int32_t kind) { return kind == 1 ? 24 : kind == 2 ? 20 : 50; }

int32_t ReadBit(int32_t kind, int32_t byte, int32_t bit) {
  PLC_Module& plc = g_CNC.Plc();
  if (kind == 1) return plc.GetInputBit(byte, bit);
  if (kind == 2) return plc.GetOutputBit(byte, bit);
  return plc.GetFlagBit(byte, bit);
}

}  // namespace

int32_t IsoChannel::ExecuteTimerStatement(uint8_t code) {
  double n = 0.0;
  if (code == ST_TIMGET || code == ST_TIMEND) {
    if (ReadStatementWord(2, &n, 0)) return EXEC_INVALID;
    int32_t k = RecordIndex(n);
    if (k < 0) return EXEC_INVALID;
    // TIMEND reads an edge, which is gone after the next update; TIMGET reads a level, which stays
    // while the timer runs.
    uint8_t bit = code == ST_TIMGET ? kRunning : kEnded;
    return WriteStatementTarget((m_Timers[k].state & bit) ? 1.0 : 0.0);
  }
  double a = 0.0, b = 0.0, c = 0.0;
  if (ReadStatementWord(1, &n, 0) || ReadStatementWord(2, &a, 0)) return EXEC_INVALID;
  if (code == ST_TIMSET && (ReadStatementWord(3, &b, 0) || ReadStatementWord(4, &c, 0)))
    return EXEC_INVALID;
  int32_t k = RecordIndex(n);
  if (k < 0) return EXEC_INVALID;
  StatementTimer& t = m_Timers[k];
  if (code == ST_TIMRES) {
    if (a == 0.0) return EXEC_OK;
    t.remaining = 0.0;
    // Both bits go together: the next update then finds no change and sets no kEnded, so a reset
    // timer is not taken for one that ran out.
    t.state &= static_cast<uint8_t>(~(kRunning | kRunningBefore));
    return EXEC_OK;
  }
  // TIMSET n, time a, start b, hold c.
  if (TruncInt(c) & 1) t.state |= kHold;
  else t.state &= static_cast<uint8_t>(~kHold);
  // The hold bit has been stored by now, so a statement with start 0 can still hold or release a
  // running timer. A nonzero start loads the full time again on each execution.
  if (b == 0.0) return EXEC_OK;
  t.lastUpdate = Now();
  t.remaining = a;
  t.state |= kRunning;
  return EXEC_OK;
}

void IsoChannel::UpdateStatementTimers() {
  for (StatementTimer& t : m_Timers) {
    if (t.state & kRunning) {
      double now = Now();
      // Moving lastUpdate along makes the difference below zero, and the held time is not charged
      // on release: with 5.0 s left and 3 s of hold, 5.0 s are still left.
      if (t.state & kHold) t.lastUpdate = now;
      t.remaining -= now - t.lastUpdate;
      t.lastUpdate = now;
      if (t.remaining <= 0.0) {
        t.remaining = 0.0;
        t.state &= static_cast<uint8_t>(~kRunning);
      }
    }
    bool running = t.state & kRunning;
    // An edge appears in the one update where running differs from the noted state. The old edges
    // are cleared first, so kStarted and kEnded are not set together.
    bool changed = running != static_cast<bool>(t.state & kRunningBefore);
    t.state &= static_cast<uint8_t>(~(kStarted | kEnded | kRunningBefore));
    if (changed) t.state |= running ? kStarted : kEnded;
    if (running) t.state |= kRunningBefore;
  }
}

int32_t IsoChannel::ExecuteFilter() {
  double f = 0.0, v = 0.0, c = 0.0;
  if (ReadStatementWord(2, &f, 0) || ReadStatementWord(3, &v, 0) || ReadStatementWord(4, &c, 0))
    return EXEC_INVALID;
  int32_t k = RecordIndex(f);
  if (k < 0) return EXEC_INVALID;
  // Word 3 is used twice: ReadStatementWord gave its value in v, while the raw word names the bit
  // to follow. EvaluateWord leaves the words of a statement unresolved, so letter and number are
  // still here.
  const BlockWord& w = m_BlockWords[3];
  int32_t b = TruncInt(w.value);
  int32_t kind = (w.flags & BW_VARIABLE) ? FilterKind(w.letter) : 0;
  if (kind == 0 || b < 1 || (b - 1) / 8 >= KindBytes(kind)) return EXEC_INVALID;
  // Bit numbers count from 1: 8 is byte 0 bit 7, 9 is byte 1 bit 0.
  int32_t byte = (b - 1) / 8, bit = (b - 1) % 8;
  BitFilter& flt = m_Filters[k];
  if (flt.bitNumber != b || flt.kind != kind || flt.byte != byte || flt.bit != bit ||
      flt.time != c) {
    // UpdateBitFilters skips a record whose bitNumber is 0, so the number is cleared before the
    // other fields change and set again last.
    flt.bitNumber = 0;
    flt.kind = kind;
    flt.byte = byte;
    flt.bit = bit;
    flt.time = c;
    uint8_t raw = static_cast<uint8_t>(TruncInt(v) & 1);
    // Bit 0 is the filtered value, bit 1 the last raw one. Both start from the present value (1
    // gives 3), so a new filter answers at once without waiting out its time.
    flt.state = static_cast<uint8_t>(raw | (raw << 1));
    flt.start = Now();
    flt.bitNumber = b;
  }
  return WriteStatementTarget((flt.state & 1) ? 1.0 : 0.0);
}

void IsoChannel::UpdateBitFilters() {
  for (BitFilter& f : m_Filters) {
    if (f.bitNumber == 0 || f.kind < 1 || f.kind > 3 || f.byte >= KindBytes(f.kind)) continue;
    uint8_t bit = static_cast<uint8_t>(ReadBit(f.kind, f.byte, f.bit) & 1);
    double now = Now();
    // A raw change only restarts the clock; the filtered value follows once the bit has stayed the
    // same for longer than time, in seconds. With 0.5, a pulse of 0.2 s does not get through.
    if (bit != ((f.state >> 1) & 1)) {
      f.state = static_cast<uint8_t>((f.state & 1) | (bit << 1));
      f.start = now;
    } else if (now - f.start > f.time) {
      f.state = static_cast<uint8_t>((f.state & 2) | bit);
    }
  }
}

void IsoChannel::ResetTimersAndFilters() {
  for (StatementTimer& t : m_Timers) t = StatementTimer{};
  for (BitFilter& f : m_Filters) f = BitFilter{};
}

// COUNT hands a pulse-counting job to the PLC runtime: M-function record 1 for the PLC channel,
// 2 for ISO 1, 3 for ISO 2; words U30.., U39.., U104.. hold its input and output numbers.
int32_t IsoChannel::ExecuteCount() {
  if (m_Kind == CH_GRAPHIC || m_Kind < CH_PLC) return EXEC_INVALID;
  static const int32_t kBase[3] = {30, 39, 104};
  PLC_Module& plc = g_CNC.Plc();
  int32_t record = m_Kind + 1;
  // Cleared ahead of the checks, so a refused COUNT, or one with a zero number, does not leave the
  // status of an earlier job standing.
  plc.SetMFunctionStatus(record, 0);
  const BlockWord& target = m_BlockWords[1];
  const BlockWord& source = m_BlockWords[2];
  if (target.letter != 'O' || source.letter != 'I') return EXEC_INVALID;
  double o = target.value, i = source.value;
  if (o <= 0.0 || i <= 0.0) return EXEC_OK;
  int32_t out = TruncInt(o), in = TruncInt(i);
  if ((out - 1) / 8 > 19 || (in - 1) / 8 > 23) return EXEC_INVALID;
  // On the PLC channel the output number goes to U34 and the input number to U33. The record is
  // set after both, so the job finds its numbers in place.
  plc.SetTemporary(kBase[m_Kind] + 4, out);
  plc.SetTemporary(kBase[m_Kind] + 3, in);
  plc.SetMFunction(record, 1);
  return EXEC_OK;
}
