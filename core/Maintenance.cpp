#include "core/Maintenance.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ParamFileChecks.h"
#include "core/ParamValue.h"
#include "core/ReplacementFile.h"
#include "core/StartUpFindings.h"
#include "core/TextLines.h"
#include "platform/kernel/files.h"

namespace {

// First parameter of warm-up programs 1-4; step i holds its four values from base + 4 i.
const int32_t kProgramBase[WARMUP_LEVELS] = {5, 50, 95, 140};

}  // namespace

Maintenance::Maintenance(StartUpFindings& findings) : m_Findings(findings) {
  std::snprintf(m_Path, sizeof m_Path, "%s\\%s", "C:\\PAR", "MAINTENANCEPAR.TXT");
  ClearTable();
  ClearState();
}

void Maintenance::ClearTable() { std::memset(m_Table, 0, sizeof m_Table); }

void Maintenance::ClearState() { std::memset(&m_WarmUp, 0, sizeof m_WarmUp); }

double Maintenance::GetValue(int32_t n) const {
  return n >= 0 && n < MAINTENANCE_PARAMS ? m_Table[n] : 0.0;
}

void Maintenance::SetValue(double value, int32_t n) {
  if (n >= 0 && n < MAINTENANCE_PARAMS) m_Table[n] = value;
}

uint8_t Maintenance::Load() {
  if (ReadFile()) return 1;
  if (GetFileAttributesA(m_Path) != INVALID_FILE_ATTRIBUTES) {  // there but unreadable
    m_Findings.NoteUnreadFile(m_Path, 9, 0);
    return 0;
  }
  return SaveFile();
}

// "NNN = value" lines; a number out of range is logged and ends the file, any other line is
// skipped and counted, and the file's findings go to the start-up log once.
uint8_t Maintenance::ReadFile() {
  FILE* in = ReplacementFile::OpenRead(m_Path);
  if (!in) return 0;
  paramfiles::NumberedLines lines(MAINTENANCE_PARAMS);
  {
    TextLineReader reader(in);
    paramfiles::ReadNumberedLines(
        reader, &lines, [this](long n, double value) { m_Table[n] = value; },
        [this] { m_Findings.WriteStartUpLog(3, "CNC_StartUp: MAINTENANCE Param File out of Range"); });
    std::fclose(in);
  }
  // As the numbered parameter files: the numbers a file cut at a line end lacks are told.
  if (!m_Findings.ReportFileFindings(m_Path, lines.found, MAINTENANCE_PARAMS)) {
    const std::string missing = lines.NotRead();
    if (!missing.empty()) m_Findings.ReportMissingParams(m_Path, missing.c_str());
  }
  return 1;
}

// Each value in the text that reads back as the same double.
uint8_t Maintenance::SaveFile() {
  ReplacementFile out(m_Path);
  if (!out.Open()) return 0;
  for (int32_t n = 0; n < MAINTENANCE_PARAMS; ++n)
    out.Printf("%03.0f = %s\n", static_cast<double>(n), ExactValueText(m_Table[n]).c_str());
  return static_cast<uint8_t>(out.Commit());
}

void Maintenance::ApplyTable() {
  WarmUpData& w = m_WarmUp;
  w.value210 = TruncToInt32(m_Table[210]);
  w.value212 = TruncToInt32(m_Table[212]);
  w.value214 = TruncToInt32(m_Table[214]);
  w.value218 = TruncToInt32(m_Table[218]);
  w.value220 = TruncToInt32(m_Table[220]);
  w.enable = TruncToInt32(m_Table[0]);
  w.value200 = TruncToInt32(m_Table[200]);
  w.toolNumber = TruncToInt32(m_Table[195]);
  w.value211 = m_Table[211];
  w.value213 = m_Table[213];
  w.value215 = m_Table[215];
  w.value217 = m_Table[217];
  w.value219 = m_Table[219];
  w.value221 = m_Table[221];
  w.value222 = m_Table[222];
  w.speedLimit = m_Table[1];
  ApplyPrograms();
  for (int32_t level = 0; level < WARMUP_LEVELS; ++level) w.idleHours[level] = m_Table[190 + level];
  w.value201 = m_Table[201];
}

void Maintenance::ApplyPrograms() {
  for (int32_t p = 0; p < WARMUP_LEVELS; ++p) {
    WarmUpProgram& program = m_WarmUp.programs[p];
    for (int32_t i = 0; i < WARMUP_STEPS; ++i) {
      const double* step = &m_Table[kProgramBase[p] + 4 * i];
      program.speed[i] = step[0];
      program.runTime[i] = step[1];
      program.pauseTime[i] = step[2];
      program.repetitions[i] = step[3];
    }
  }
}
