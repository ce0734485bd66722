#include "core/MachineTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "core/CNC.h"
#include "core/ReplacementFile.h"
#include "core/TextLines.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoModule.h"
#include "platform/kernel/files.h"

namespace {

const char kPath[] = "C:\\SYS\\MACHINE_TIME.TXT";

constexpr int32_t kSaveEverySeconds = 300;

bool SpindleBusyElsewhere() {
  return g_CNC.IsWarmUpRunning() || g_CNC.Iso().Channel(1).IsInMacroCall();
}

}  // namespace

// File order; loading tests the keys in this same order.
const MachineTime::Key MachineTime::kKeys[7] = {
    {"#CNC_TIME_ON", &MachineTime::m_CncTimeOn},
    {"#MACHINE_TIME_ON", &MachineTime::m_MachineTimeOn},
    {"#SPINDLE_TIME_ON", &MachineTime::m_SpindleTimeOn},
    {"#SPINDLE_LAST_ABS_START_TIME", &MachineTime::m_SpindleLastStart},
    {"#SPINDLE_LAST_ABS_STOP_TIME", &MachineTime::m_SpindleLastStop},
    {"#SPINDLE_LAST_STARTED_TIME", &MachineTime::m_SpindleLastStarted},
    {"#SPINDLE_LAST_STOPPED_TIME", &MachineTime::m_SpindleLastStopped},
};

MachineTime::MachineTime() {
  m_LastUpdate = m_LastSave = g_CNC.GetTimeSeconds();
  m_CncTimeOn = m_MachineTimeOn = m_SpindleTimeOn = 0;
  m_SpindleLastStop = m_SpindleLastStart = 0;
  m_SpindleLastStopped = m_SpindleLastStarted = 0;
  m_SpindleState = 0;
}

// A line of another form (no key, no "=") is skipped and counted; the file's findings go to the
// start-up log once.
int32_t MachineTime::Load() {
  FILE* f = ReplacementFile::OpenRead(kPath);
  if (!f) return 0;
  TextFileFindings found;
  TextLineReader reader(f);
  while (reader.Next()) {
    if (found.CountLine(reader)) continue;
    const std::string& line = reader.Line();
    bool refused = false;
    if (!reader.TooLong() && ReadKeyLine(line.c_str(), &refused)) {
      ++found.values;
      if (refused) {
        const std::string what = "line " + std::to_string(reader.LineNumber()) + " \"" + line +
                                 "\" is not a count of seconds from 0 to 2147483647, 0 is used";
        g_CNC.ReportDamagedFile(kPath, what.c_str());
      }
    } else {
      found.Bad(reader.LineNumber());
    }
  }
  fclose(f);
  g_CNC.ReportFileFindings(kPath, found, static_cast<int32_t>(std::size(kKeys)), "machine-time keys");
  return 1;
}

// A value that is not a whole number of seconds within the counters' range is refused (the
// counter keeps 0), never clamped into it.
bool MachineTime::ReadKeyLine(const char* line, bool* refused) {
  for (const Key& key : kKeys) {
    std::string pattern = std::string(key.name) + " =";
    if (!std::strstr(line, pattern.c_str())) continue;
    const char* eq = std::strchr(line, '=');
    if (!eq) return false;
    int32_t value = 0;
    const bool ok = ParseInteger(eq + 1, &value) && value >= 0;
    this->*key.field = ok ? value : 0;
    if (refused) *refused = !ok;
    return true;
  }
  return false;
}

namespace {

// A counter stops at its largest value: it never wraps to a negative time. True when it stands
// there, so that time went uncounted.
bool AddSeconds(std::atomic<int32_t>& counter, int32_t dt) {
  const int32_t now = counter.load();
  const bool end = dt > std::numeric_limits<int32_t>::max() - now;
  counter = end ? std::numeric_limits<int32_t>::max() : now + dt;
  return end;
}

}  // namespace

// Once per counter and run: a line in the start-up log and a message.
void MachineTime::TellEnd(int32_t counter) {
  if (m_EndTold & (1 << counter)) return;
  m_EndTold |= 1 << counter;
  char text[160];
  std::snprintf(text, sizeof text, "CNC: machine time %s has reached its end, %ld s: it counts no further",
                kKeys[counter].name, static_cast<long>(std::numeric_limits<int32_t>::max()));
  g_CNC.WriteStartUpLog(3, text);
  char message[60];
  std::snprintf(message, sizeof message, "Machine time at its end: %s", kKeys[counter].name + 1);
  g_CNC.SetPendingMessage(message);
}

// The counting starts at the start-up: the time before (the object is built before the program
// clock runs) is no control-on time.
void MachineTime::Restart(int32_t now) { m_LastUpdate = m_LastSave = now; }

// At shut-down: the time since the last turn is counted and the counters saved.
void MachineTime::Finish() {
  Update();
  Save();
}

// Saved beside the old file and put in place whole, so a power loss never truncates it.
int32_t MachineTime::Save() {
  ReplacementFile file(kPath);
  if (!file.Open()) return 0;
  for (const Key& key : kKeys)
    file.Printf("%s = %ld\n", key.name, static_cast<long>((this->*key.field).load()));
  return file.Commit();
}

void MachineTime::Update() {
  int32_t now = g_CNC.GetTimeSeconds();
  int32_t dt = now - m_LastUpdate;
  if (dt > 0) {
    PLC_Module& plc = g_CNC.Plc();
    if (AddSeconds(m_CncTimeOn, dt)) TellEnd(0);
    if (plc.GetOutputBit(1, 4) && AddSeconds(m_MachineTimeOn, dt)) TellEnd(1);
    bool standing = !plc.GetOutputBit(0, 0) && !plc.GetOutputBit(0, 4);
    if (standing) {
      if (m_SpindleState == 1 && !SpindleBusyElsewhere()) {
        m_SpindleState = 0;
        OnSpindleStop();
      }
    } else {
      if (AddSeconds(m_SpindleTimeOn, dt)) TellEnd(2);
      if (m_SpindleState == 0 && !SpindleBusyElsewhere()) {
        m_SpindleState = 1;
        OnSpindleStartNow();
      }
    }
    plc.SetMachineTimeWord(0, m_CncTimeOn);
    plc.SetMachineTimeWord(1, m_MachineTimeOn);
    plc.SetMachineTimeWord(2, m_SpindleTimeOn);
    m_LastUpdate = now;
  }
  if (now - m_LastSave >= kSaveEverySeconds) {
    Save();
    m_LastSave = now;
  }
}

void MachineTime::OnSpindleStart(int32_t now) {
  if (m_SpindleLastStop > m_SpindleLastStart) {
    m_SpindleLastStopped = now - m_SpindleLastStop;
    if (m_SpindleLastStopped < 0) m_SpindleLastStopped = 0;
  }
  m_SpindleLastStart = now;
  Save();
}

void MachineTime::OnSpindleStartNow() { OnSpindleStart(g_CNC.GetTimeSeconds()); }

int32_t MachineTime::GetSecondsSinceSpindleStop() const {
  if (m_SpindleLastStart >= m_SpindleLastStop) return 0;
  int32_t idle = g_CNC.GetTimeSeconds() - m_SpindleLastStop;
  return idle < 0 ? 0 : idle;
}

void MachineTime::OnSpindleStop() {
  int32_t now = g_CNC.GetTimeSeconds();
  if (m_SpindleLastStart > m_SpindleLastStop) {
    m_SpindleLastStarted = now - m_SpindleLastStart;
    if (m_SpindleLastStarted < 0) m_SpindleLastStarted = 0;
  }
  m_SpindleLastStop = now;
  Save();
}
