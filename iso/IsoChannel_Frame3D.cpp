// 3D frame and head/table kinematics codes. Table 1 of the channel holds the head kinematics
// (file type 1), table 0 the table kinematics (file type 2); the files are
// C:\PAR\TBKIN\TBKIN<n>-<ISO number>.TXT with n the G word's sub-code (none counts as 1).
#include <cstdio>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"

namespace {

constexpr int32_t TABLE_HEAD = 1;
constexpr int32_t TABLE_TABLE = 0;
constexpr int32_t TYPE_HEAD = 1;
constexpr int32_t TYPE_TABLE = 2;

AXES_Module& Axes() { return g_CNC.Axes(); }

// A word value by letter among X, Y, Z (0, 1, 2); -1 for another letter.
int32_t XyzIndex(uint8_t letter) {
  return letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1;
}

}  // namespace

int32_t IsoChannel::ExecuteFrameCode(double g, int32_t immediate) {
  (void)immediate;
  int32_t n = TruncInt(g);
  bool alone = GetWordCount(m_BlockWords) == 1;
  switch (n) {
    case 60:
      if (!alone) return EXEC_INVALID;
      return ClearFrames() ? 0 : 1;
    case 61: return ExecuteG61();
    case 62: return alone ? ExecuteG62() : 3;
    case 66: return alone ? ExecuteG66() : 3;
    case 63:
    case 64:
    case 67:
    case 68:
    case 69:
    case 97:
    case 98:
    case 99: break;
    default: return -1;
  }
  if (!Axes().IsChannelMode()) return EXEC_NOT_AVAILABLE;
  switch (n) {
    case 63: return ExecuteG63();
    case 64: return alone ? ExecuteG64() : 3;
    case 67: return alone ? ExecuteG67() : 3;
    case 68: return ActivateHeadKinematics();
    case 69: return ActivateTableKinematics();
    case 97: return alone ? ExecuteG97() : 3;
    case 98: return ActivateHeadTcp();
    default: return ActivateTableTcp();
  }
}

// ---- Helpers ---------------------------------------------------------------------------------

// The kinematics file of sub-code digit n (0 counts as 1) of this channel.
void IsoChannel::KinematicsFileName(char* out, size_t size, int32_t n) const {
  std::snprintf(out, size, "C:\\PAR\\TBKIN\\TBKIN%d-%d.TXT", n == 0 ? 1 : n, m_IsoNumber);
}

int32_t IsoChannel::LoadKinematicsFile(int32_t table, int32_t n) {
  char path[64];
  KinematicsFileName(path, sizeof path, n);
  return Axes().LoadKinematicsTable(table, path, GetMachineAxis(0));
}

int32_t IsoChannel::KinematicsSubCode() const {
  return IsoModule::GetFractionDigit(m_BlockWords[0].value, 1);
}

// ORIGIN plus ORIGIN OFFSET of origin 1..250 for the machine axis of a letter; 0 otherwise.
double IsoChannel::OriginPoint(int32_t origin, uint8_t letter) const {
  int32_t m = GetMachineAxisOfLetter(letter);
  if (origin < 1 || origin > 250 || m < 0 || m >= CHANNEL_AXES) return 0.0;
  return g_CNC.GetParam(PAR_ORIGIN, origin - 1, m) +
         g_CNC.GetParam(PAR_ORIGIN_OFFSET, origin - 1, m);
}

double IsoChannel::LetterOffset(uint8_t letter) const {
  int32_t a = ChannelAxisOfLetter(letter);
  return a < 0 ? 0.0 : m_AxisOffset[a];
}

// The channel axes X, Y, Z, A, B, C as kinematic axes with the rotary values given.
void IsoChannel::SetKinematicAxesByLetter(double va, double vb, double vc) {
  Axes().SetKinematicAxes(GetMachineAxisOfLetter('X'), GetMachineAxisOfLetter('Y'),
                          GetMachineAxisOfLetter('Z'), GetMachineAxisOfLetter('A'),
                          GetMachineAxisOfLetter('B'), GetMachineAxisOfLetter('C'), va, vb, vc);
}

// The words of the group by letter; 0, or 4 for a letter outside `letters`.
int32_t IsoChannel::ReadFrameWords(const char* letters, double* values, bool* given) const {
  for (int32_t k = 0; letters[k]; ++k) values[k] = 0.0, given[k] = false;
  int32_t count = GetWordCount(m_BlockWords);
  for (int32_t i = 1; i < count; ++i) {
    int32_t k = 0;
    while (letters[k] && static_cast<uint8_t>(letters[k]) != m_BlockWords[i].letter) ++k;
    if (!letters[k]) return EXEC_NOT_AVAILABLE;
    values[k] = m_BlockWords[i].value;
    given[k] = true;
  }
  return 0;
}

// ---- G61: frame on ----------------------------------------------------------------------------

int32_t IsoChannel::ExecuteG61() {
  if (!Axes().IsChannelMode()) return EXEC_NOT_AVAILABLE;
  if (!ResetFrame()) return EXEC_STOPPED;
  const BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  if (count == 1) return LoadProgramFrame() ? 0 : 3;
  if (count < 4 || count > 7) return EXEC_INVALID;
  double t[3] = {}, r[3] = {};
  bool allZero = true;
  for (int32_t i = 1; i < count; ++i) {
    int32_t k = XyzIndex(w[i].letter);
    if (k < 0) return EXEC_NOT_AVAILABLE;
    (i <= 3 ? t : r)[k] = w[i].value;
    if (w[i].value != 0.0) allZero = false;
  }
  if (allZero && count == 7) return LoadOriginFrame() ? 0 : 3;
  if (count - 1 < 5) return AddFrameTransform(1, t[0], t[1], t[2], r[0], r[1], r[2]) ? 0 : 3;
  if (!AddFrameTransform(1, t[0], t[1], t[2], 0.0, 0.0, 0.0)) return EXEC_INVALID;
  if (!AddFrameTransform(1, 0.0, 0.0, 0.0, r[0], 0.0, 0.0)) return EXEC_INVALID;
  if (!AddFrameTransform(1, 0.0, 0.0, 0.0, 0.0, r[1], 0.0)) return EXEC_INVALID;
  if (!AddFrameTransform(1, 0.0, 0.0, 0.0, 0.0, 0.0, r[2])) return EXEC_INVALID;
  return EXEC_OK;
}

// ---- G62 and G66: clamp and unclamp --------------------------------------------------------------

int32_t IsoChannel::ExecuteG62() { return ExecuteClampWord(0, 62, 53, false); }

int32_t IsoChannel::ExecuteG66() { return ExecuteClampWord(1, 66, 52, true); }

// G62 (slot 0) and G66 (slot 1): on the machine, once the axes stand, the M function of the clamp
// or the unclamp (after the tilted plane, for G66). During a search the word is recorded for the
// replay after it; of both, the later one is recorded tenfold.
int32_t IsoChannel::ExecuteClampWord(int32_t slot, int32_t code, int32_t mFunction,
                                     bool loadPlane) {
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (!m_ExecutionActive) {
    const int32_t other = 1 - slot;
    if (m_ClampRecords[other] != 0) {
      m_ClampRecords[slot] = code * 10;
      m_ClampRecords[other] = code == 62 ? 66 : 62;
    } else {
      m_ClampRecords[slot] = code;
    }
    return EXEC_OK;
  }
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  if (loadPlane && !LoadPlane3D()) return EXEC_NOT_AVAILABLE;
  return g_CNC.Genm().ExecMFunction(m_Kind, mFunction) ? 4 : 0;
}

// ---- G63 and G64: both kinematics --------------------------------------------------------------

// Loads TBKIN1 and TBKIN2 so that table 1 holds the head and table 0 the table kinematics.
// 0 with the tables of the first and (or -1) the second file, or 4.
int32_t IsoChannel::LoadKinematicsPair(int32_t* first, int32_t* second) {
  int32_t m0 = GetMachineAxis(0);
  *second = -1;
  if (!LoadKinematicsFile(TABLE_HEAD, 1)) return EXEC_NOT_AVAILABLE;
  const int32_t type = Axes().GetKinematicsType(TABLE_HEAD, m0);
  if (type != TYPE_HEAD && type != TYPE_TABLE) return EXEC_NOT_AVAILABLE;
  // The first file's kinematics in its own table, the second file's in the other one.
  const bool headFirst = type == TYPE_HEAD;
  *first = headFirst ? TABLE_HEAD : TABLE_TABLE;
  const int32_t other = headFirst ? TABLE_TABLE : TABLE_HEAD;
  if (!headFirst && !LoadKinematicsFile(TABLE_TABLE, 1)) return EXEC_NOT_AVAILABLE;
  if (LoadKinematicsFile(other, 2)) {
    if (Axes().GetKinematicsType(other, m0) != (headFirst ? TYPE_TABLE : TYPE_HEAD))
      return EXEC_NOT_AVAILABLE;
    *second = other;
  }
  return 0;
}

// Runs one kinematics of the pair as the code 68/69 (positioning) or 98/99 (tool-centre point)
// with sub-code n and the words given.
int32_t IsoChannel::RunKinematicsAs(int32_t table, bool tcp, int32_t n, const BlockWord* words,
                                    int32_t wordCount) {
  bool head = table == TABLE_HEAD;
  double code = tcp ? (head ? 98.0 : 99.0) : (head ? 68.0 : 69.0);
  m_BlockWords[0].value = code + n / 10.0;
  for (int32_t i = 0; i < wordCount; ++i) m_BlockWords[1 + i] = words[i];
  SetWordCount(m_BlockWords, 1 + wordCount);
  if (tcp) return head ? ActivateHeadTcp() : ActivateTableTcp();
  return head ? ActivateHeadKinematics() : ActivateTableKinematics();
}

int32_t IsoChannel::ExecuteG64() {
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t first = -1, second = -1;
  if (int32_t r = LoadKinematicsPair(&first, &second)) return r;
  if (int32_t r = RunKinematicsAs(first, true, 1, nullptr, 0)) return r;
  if (second >= 0) return RunKinematicsAs(second, true, 2, nullptr, 0);
  return EXEC_OK;
}

// G63 A.. B..: each kinematics of the pair is positioned with the rotary words it uses.
int32_t IsoChannel::ExecuteG63() {
  int32_t count = GetWordCount(m_BlockWords);
  if (count < 2 || count > 3) return EXEC_INVALID;
  if (m_Kind != CH_GRAPHIC && WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t first = -1, second = -1;
  if (int32_t r = LoadKinematicsPair(&first, &second)) return r;
  BlockWord rotary[2] = {m_BlockWords[1], m_BlockWords[count == 3 ? 2 : 1]};
  int32_t m0 = GetMachineAxis(0);
  const int32_t tables[2] = {first, second};
  for (int32_t k = 0; k < 2; ++k) {
    if (tables[k] < 0) break;
    BlockWord used[2];
    int32_t n = 0;
    for (int32_t i = 0; i < count - 1; ++i)
      if (Axes().KinematicsUsesRotaryAxis(tables[k], m0, static_cast<char>(rotary[i].letter)))
        used[n++] = rotary[i];
    if (int32_t r = RunKinematicsAs(tables[k], false, k + 1, used, n)) return r;
  }
  return EXEC_OK;
}

// ---- G67 and G97 -------------------------------------------------------------------------------

int32_t IsoChannel::ExecuteG67() {
  if (m_Kind == CH_GRAPHIC) return ClearFrames() ? 0 : 1;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t m0 = GetMachineAxis(0);
  if (!Axes().UnprepareKinematics(TABLE_HEAD, m0)) return EXEC_NOT_AVAILABLE;
  if (!Axes().UnprepareKinematics(TABLE_TABLE, m0)) return EXEC_NOT_AVAILABLE;
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteG97() {
  m_ToolCentreSimulation[0] = m_ToolCentreSimulation[1] = 0;
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t m0 = GetMachineAxis(0);
  if (!Axes().DeactivateKinematics(TABLE_HEAD, m0)) return EXEC_NOT_AVAILABLE;
  if (!Axes().DeactivateKinematics(TABLE_TABLE, m0)) return EXEC_NOT_AVAILABLE;
  return EXEC_OK;
}

// ---- G68 and G69: positioning kinematics ----------------------------------------------------------

// The graphic channel shows a head as frame transforms: the G58 offsets of X, Y, Z, then the
// rotations -C about Z, -B about Y and -A about X.
int32_t IsoChannel::SimulateHeadKinematics() {
  if (plcbit::Flag(g_CNC.Plc(), plcbit::kAutoMode)) return 0;
  double v[6];
  bool given[6];
  if (ReadFrameWords("ABCXYZ", v, given)) return EXEC_NOT_AVAILABLE;
  if (!AddFrameTransform(1, LetterOffset('X'), LetterOffset('Y'), LetterOffset('Z'), 0.0, 0.0,
                         0.0))
    return EXEC_INVALID;
  if (given[2] && !AddFrameTransform(1, 0.0, 0.0, 0.0, 0.0, 0.0, -v[2])) return EXEC_INVALID;
  if (given[1] && !AddFrameTransform(1, 0.0, 0.0, 0.0, 0.0, -v[1], 0.0)) return EXEC_INVALID;
  if (given[0] && !AddFrameTransform(1, 0.0, 0.0, 0.0, -v[0], 0.0, 0.0)) return EXEC_INVALID;
  ConversionChange change(*this);
  for (uint8_t letter : {'X', 'Y', 'Z'}) {
    int32_t a = ChannelAxisOfLetter(letter);
    if (a >= 0) m_AxisOffset[a] = 0.0;
  }
  return 0;
}

// Loads the file of this group's sub-code into a table and checks its type.
int32_t IsoChannel::LoadCheckedKinematics(int32_t table, int32_t type) {
  if (!LoadKinematicsFile(table, KinematicsSubCode())) return EXEC_NOT_AVAILABLE;
  return Axes().GetKinematicsType(table, GetMachineAxis(0)) == type ? 0 : 4;
}

int32_t IsoChannel::ActivateHeadKinematics() {
  if (m_Kind == CH_GRAPHIC) return SimulateHeadKinematics();
  int32_t m0 = GetMachineAxis(0);
  if (Axes().GetKinematicsState(TABLE_TABLE, m0) == 2) return EXEC_NOT_AVAILABLE;
  if (!Axes().UnprepareKinematics(TABLE_HEAD, m0)) return EXEC_NOT_AVAILABLE;
  SetKinematicAxesByLetter(0.0, 0.0, 0.0);
  if (int32_t r = LoadCheckedKinematics(TABLE_HEAD, TYPE_HEAD)) return r;
  int32_t origin = Axes().GetKinematicsOriginNumber(TABLE_HEAD, m0);
  if (origin < 1 || origin > 250) return EXEC_NOT_AVAILABLE;
  Axes().SetKinematicsVectorA(TABLE_HEAD, m0, OriginPoint(origin, 'X'), OriginPoint(origin, 'Y'),
                              OriginPoint(origin, 'Z'));
  double v[6];
  bool given[6];
  if (ReadFrameWords("ABCXYZ", v, given)) return EXEC_NOT_AVAILABLE;
  int32_t frame = 0;
  if (int32_t r = ResetFrameForKinematics(&frame)) return r;
  double p[3] = {};
  if (m_ActiveOrigin >= 1 && m_ActiveOrigin <= 250) {
    p[0] = OriginPoint(m_ActiveOrigin, 'X') + LetterOffset('X');
    p[1] = OriginPoint(m_ActiveOrigin, 'Y') + LetterOffset('Y');
    p[2] = OriginPoint(m_ActiveOrigin, 'Z') + LetterOffset('Z');
  }
  bool words = GetWordCount(m_BlockWords) > 1;
  int32_t ok = words ? Axes().SetKinematicsMove(TABLE_HEAD, m0, v[0], v[1], v[2], p[0], p[1],
                                                p[2], v[3], v[4], v[5])
                     : Axes().PrepareKinematics(TABLE_HEAD, m0);
  if (!ok) return EXEC_NOT_AVAILABLE;
  Axes().UpdateKinematics(TABLE_HEAD, m0);
  if (frame) ApplyFrame();
  return 0;
}

// Motion synchronisation, then the frame reset with the tool length applied again; `frame`
// tells whether a frame was active. 0, or 1 when aborted.
int32_t IsoChannel::ResetFrameForKinematics(int32_t* frame) {
  if (WaitChannelMotionEnd()) return 1;
  *frame = Axes().IsFrameActive(GetMachineAxis(0));
  if (!ResetFrame()) return 1;
  SetLengthCorrector(m_LengthCorrector);
  return 0;
}

int32_t IsoChannel::ActivateTableKinematics() {
  if (m_Kind == CH_GRAPHIC) return 0;
  int32_t m0 = GetMachineAxis(0);
  if (Axes().GetKinematicsState(TABLE_HEAD, m0) == 2) return EXEC_NOT_AVAILABLE;
  if (!Axes().UnprepareKinematics(TABLE_TABLE, m0)) return EXEC_NOT_AVAILABLE;
  SetKinematicAxesByLetter(0.0, 0.0, 0.0);
  if (int32_t r = LoadCheckedKinematics(TABLE_TABLE, TYPE_TABLE)) return r;
  double v[4];
  bool given[4];
  if (ReadFrameWords("ABCL", v, given)) return EXEC_NOT_AVAILABLE;
  int32_t frame = 0;
  if (int32_t r = ResetFrameForKinematics(&frame)) return r;
  bool words = GetWordCount(m_BlockWords) > 1;
  int32_t ok = words ? Axes().SetKinematicsMove(TABLE_TABLE, m0, v[0], v[1], v[2], 0.0, 0.0, 0.0,
                                                v[3], v[3], v[3])
                     : Axes().PrepareKinematics(TABLE_TABLE, m0);
  if (!ok) return EXEC_NOT_AVAILABLE;
  Axes().UpdateKinematics(TABLE_TABLE, m0);
  if (frame) ApplyFrame();
  return 0;
}

// ---- G98 and G99: tool-centre-point control ---------------------------------------------------

// Rotary axes referred to the active origin; the file of this group's sub-code loaded, of the
// right type and allowing dynamic tool-centre-point control (manual with PLC flag 1.6).
int32_t IsoChannel::PrepareTcpTable(int32_t table, int32_t type) {
  SetKinematicAxesByLetter(-OriginPoint(m_ActiveOrigin, 'A'), -OriginPoint(m_ActiveOrigin, 'B'),
                           -OriginPoint(m_ActiveOrigin, 'C'));
  if (int32_t r = LoadCheckedKinematics(table, type)) return r;
  int32_t m0 = GetMachineAxis(0);
  bool manual = plcbit::Flag(g_CNC.Plc(), plcbit::kManualMode);
  int32_t allowed = manual ? Axes().IsDynamicTcpManAllowed(table, m0)
                           : Axes().IsDynamicTcpAutoAllowed(table, m0);
  return allowed ? 0 : 4;
}

int32_t IsoChannel::ActivateHeadTcp() {
  if (m_Kind == CH_GRAPHIC) {
    m_ToolCentreSimulation[0] = 1;
    return 0;
  }
  int32_t m0 = GetMachineAxis(0);
  if (Axes().GetKinematicsState(TABLE_TABLE, m0) == 1) return EXEC_NOT_AVAILABLE;
  if (!Axes().DeactivateKinematics(TABLE_HEAD, m0)) return EXEC_NOT_AVAILABLE;
  if (int32_t r = PrepareTcpTable(TABLE_HEAD, TYPE_HEAD)) return r;
  int32_t origin = Axes().GetKinematicsOriginNumber(TABLE_HEAD, m0);
  if (origin < 1 || origin > 250) return EXEC_NOT_AVAILABLE;
  Axes().SetKinematicsVectorC(TABLE_HEAD, m0, OriginPoint(origin, 'X'), OriginPoint(origin, 'Y'),
                              OriginPoint(origin, 'Z'));
  double v[3];
  bool given[3];
  if (ReadFrameWords("XYZ", v, given)) return EXEC_NOT_AVAILABLE;
  if (WaitChannelMotionEnd()) return 1;
  SetLengthCorrector(m_LengthCorrector);
  double o[3] = {OriginPoint(m_ActiveOrigin, 'X'), OriginPoint(m_ActiveOrigin, 'Y'),
                 OriginPoint(m_ActiveOrigin, 'Z')};
  bool words = GetWordCount(m_BlockWords) > 1;
  int32_t ok = words ? Axes().ActivateKinematicsWithPoint(TABLE_HEAD, m0, o[0], o[1], o[2], v[0],
                                                          v[1], v[2])
                     : Axes().ActivateKinematicsWithVector(TABLE_HEAD, m0, o[0], o[1], o[2]);
  return ok ? 0 : 4;
}

int32_t IsoChannel::ActivateTableTcp() {
  if (m_Kind == CH_GRAPHIC) {
    m_ToolCentreSimulation[1] = 1;
    return 0;
  }
  int32_t m0 = GetMachineAxis(0);
  int32_t headState = Axes().GetKinematicsState(TABLE_HEAD, m0);
  if (headState == 1) return EXEC_NOT_AVAILABLE;
  Axes().DeactivateChannelKinematics(m0);
  if (int32_t r = PrepareTcpTable(TABLE_TABLE, TYPE_TABLE)) return r;
  int32_t count = GetWordCount(m_BlockWords);
  double l = 0.0;
  for (int32_t i = 1; i < count; ++i) {
    if (m_BlockWords[i].letter != 'L') return EXEC_NOT_AVAILABLE;
    l = m_BlockWords[i].value;
  }
  if (WaitChannelMotionEnd()) return 1;
  SetLengthCorrector(m_LengthCorrector);
  int32_t ok = count > 1
                   ? Axes().ActivateKinematicsWithPoint(TABLE_TABLE, m0, 0.0, 0.0, 0.0, l, l, l)
                   : Axes().ActivateKinematicsWithVector(TABLE_TABLE, m0, 0.0, 0.0, 0.0);
  if (!ok) return EXEC_NOT_AVAILABLE;
  if (headState == 2) Axes().ActivateKinematics(TABLE_HEAD, m0);
  return 0;
}
