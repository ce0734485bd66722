// The channel's 3D frame (in the axes object for the ISO channels, in the channel's own FrameSet
// for the graphic channel) and the files in C:\TEMP that keep the 2D origin rotations, the
// tilted plane of an origin and the frame chains across a restart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "core/ReplacementFile.h"
#include "core/StartUpReport.h"
#include "core/TextLines.h"
#include "core/math/FrameSet.h"
#include "iso/FrameFileChecks.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "platform/kernel/files.h"

namespace {

constexpr const char* kTempFolder = "C:\\TEMP";
constexpr int32_t kOrigins = 250;
// What a stored rotation, plane or frame value may be: an angle within a turn each way, a plane's
// normal a unit vector's component, a vertex a coordinate within a kilometre of the machine zero.
constexpr double kMaxAngle = 360.0;
constexpr double kMaxNormal = 1.0 + 1e-6;
constexpr double kMaxCoordinate = 1.0e6;

const char* const kPlaneKeys[15] = {"#NORM_X",   "#NORM_Y",   "#NORM_Z",   "#ROT_X",  "#ROT_Y",
                                    "#ROT_Z",    "#ROT1_X",   "#ROT1_Z",   "#ROT2_Y", "#ROT2_Z",
                                    "#ROT3_X",   "#ROT3_Y",   "#VERTEX_X", "#VERTEX_Y",
                                    "#VERTEX_Z"};

double PlaneBound(int32_t k) { return k < 3 ? kMaxNormal : k < 12 ? kMaxAngle : kMaxCoordinate; }

AXES_Module& Axes() { return g_CNC.Axes(); }

void RotationsPath(char* out, size_t size, int32_t isoNumber) {
  std::snprintf(out, size, "%s\\%s-%ld.TXT", kTempFolder, "APP-ROT2D", static_cast<long>(isoNumber));
}

// The text after "=" as a number within the bound; the line's value text for a refusal.
bool TakeValue(const char* eq, double bound, double* out) {
  double v = 0.0;
  if (eq == nullptr || !ParseDecimal(eq + 1, &v) || !(std::fabs(v) <= bound)) return false;
  *out = v;
  return true;
}

std::string Refusal(int32_t line, const std::string& text, const char* instead) {
  std::string shown = text.substr(0, text.find_first_of("\r\n"));
  return "line " + std::to_string(line) + " \"" + shown + "\" refused, " + instead;
}

}  // namespace

void IsoChannel::FramePath(char* out, size_t size, const char* name, int32_t origin) const {
  std::snprintf(out, size, "%s\\%s-%03ld-%ld.TXT", kTempFolder, name, static_cast<long>(origin),
                static_cast<long>(m_IsoNumber));
}

// ---- Origin rotations (APP-ROT2D) ---------------------------------------------------------------

// The rotations of a file: a value that is not a number within a turn is refused (the origin
// keeps no rotation) and told in `found`, and so is each line of another form. A file that holds
// no rotation line (empty, random) or whose last line stops short of its end is refused whole
// (`rotations` then holds what its sound lines gave, for a save that repairs the file).
OriginRotationFile ReadOriginRotationFile(const char* path, double* rotations, std::vector<std::string>* found) {
  OriginRotationFile read;
  for (int32_t n = 0; n < kOrigins; ++n) rotations[n] = 0.0;
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return read;
  read.opened = true;
  auto note = [found](const std::string& text) {
    if (found) found->push_back(text);
  };
  TextLineReader lines(f);
  int32_t keyLines = 0, lastLine = 0, otherForm = 0, firstOtherForm = 0, lastOrigin = 0;
  bool lastEnded = true;
  while (lines.Next()) {
    const std::string& line = lines.Line();
    lastLine = lines.LineNumber();
    lastEnded = lines.Ended();
    lastOrigin = 0;
    const char* key = std::strstr(line.c_str(), "#ROT_ORG");
    if (key == nullptr) {
      if (!IsBlankLine(line) && otherForm++ == 0) firstOtherForm = lastLine;
      continue;
    }
    ++keyLines;
    long n = std::strtol(key + 8, nullptr, 10);
    double v = 0.0;
    if (n >= 1 && n <= kOrigins && TakeValue(std::strchr(line.c_str(), '='), kMaxAngle, &v)) {
      rotations[n - 1] = v;
      lastOrigin = static_cast<int32_t>(n);
    } else {
      if (n >= 1 && n <= kOrigins) read.refusedOrigins.push_back(static_cast<int32_t>(n));
      note(Refusal(lastLine, line, "no rotation used"));
    }
  }
  std::fclose(f);
  if (otherForm > 0)
    note(std::to_string(otherForm) + " line(s) that are not \"#ROT_ORGnnn = angle\" skipped, the first at line " +
         std::to_string(firstOtherForm));
  if (keyLines == 0) {
    read.refused = true;
    note(std::string(lastLine == 0 ? "is empty" : "holds no origin rotation") +
         ", not taken: no origin is rotated, G178 takes no angle from it");
  } else if (!lastEnded) {
    // The cut line's value may be cut too: it is not kept.
    if (lastOrigin > 0) rotations[lastOrigin - 1] = 0.0;
    read.refused = true;
    note("cut short at line " + std::to_string(lastLine) + ", not taken: no origin is rotated, G178 takes no angle from it");
  }
  return read;
}

// 0 when the file is missing, refused, or refuses the active origin's own line (a cycle must not
// take 0 for an angle it cannot read); the table then holds what was read soundly.
int32_t IsoChannel::LoadOriginRotations() {
  char path[MAX_PATH];
  RotationsPath(path, sizeof path, m_IsoNumber);
  std::vector<std::string> found;
  const OriginRotationFile read = ReadOriginRotationFile(path, m_OriginRotation, &found);
  if (!read.opened) return 0;
  if (read.refused)
    for (double& angle : m_OriginRotation) angle = 0.0;
  const bool activeRefused = std::find(read.refusedOrigins.begin(), read.refusedOrigins.end(), m_ActiveOrigin) !=
                             read.refusedOrigins.end();
  if (!read.refused && !activeRefused) {
    m_RefusedFileTold.clear();
    return 1;
  }
  // The finding of the file as a whole comes last; else the active origin's own line is told.
  std::string finding = found.empty() ? std::string("not taken") : found.back();
  if (!read.refused) {
    char key[32];
    std::snprintf(key, sizeof key, "#ROT_ORG%03ld", static_cast<long>(m_ActiveOrigin));
    for (const std::string& f : found)
      if (f.find(key) != std::string::npos) finding = f;
  }
  TellRefusedFile(path, finding);
  return 0;
}

// The whole table is written beside the old file and takes its place in one step: a save broken
// off loses no other origin's rotation. A table without rotations keeps one line, so that the
// file is never empty: an empty one is damage.
int32_t IsoChannel::SaveOriginRotations(int32_t origin, double angle) {
  if (origin < 1 || origin > kOrigins || !(std::fabs(angle) <= kMaxAngle)) return 0;
  char path[MAX_PATH];
  RotationsPath(path, sizeof path, m_IsoNumber);
  ReadOriginRotationFile(path, m_OriginRotation, nullptr);
  m_OriginRotation[origin - 1] = angle;
  ReplacementFile file(path);
  file.Open();
  bool any = false;
  for (int32_t n = 1; n <= kOrigins; ++n)
    if (m_OriginRotation[n - 1] != 0.0) {
      file.Printf("#ROT_ORG%03ld = %f\n", static_cast<long>(n), m_OriginRotation[n - 1]);
      any = true;
    }
  if (!any) file.Printf("#ROT_ORG%03ld = %f\n", 1L, 0.0);
  return file.Commit();
}

// A file a program asked for and could not take: one line in the start-up log and a message,
// once until a file of the channel is taken again.
void IsoChannel::TellRefusedFile(const char* path, const std::string& finding) {
  if (m_RefusedFileTold == path) return;
  m_RefusedFileTold = path;
  char text[480];
  std::snprintf(text, sizeof text, "ISO %ld: %s damaged: %s", static_cast<long>(m_IsoNumber), path, finding.c_str());
  g_CNC.WriteStartUpLog(3, text);
  const char* slash = std::strrchr(path, '\\');
  char message[60];
  std::snprintf(message, sizeof message, "Damaged, not taken: %s", slash ? slash + 1 : path);
  g_CNC.SetPendingMessage(message);
}

double IsoChannel::GetOriginRotation(int32_t origin) const {
  return (origin >= 1 && origin <= kOrigins) ? m_OriginRotation[origin - 1] : 0.0;
}

// ---- Tilted plane (APP-PLANE3D) -------------------------------------------------------------------

int32_t IsoChannel::SavePlane3D() {
  const Plane3DData& p = *g_CNC.Math().GetPlane3DData();
  const double values[15] = {p.NORM.x, p.NORM.y, p.NORM.z,  p.ROT_X,    p.ROT_Y,
                             p.ROT_Z,  p.ROT1_X, p.ROT1_Z,  p.ROT2_Y,   p.ROT2_Z,
                             p.ROT3_X, p.ROT3_Y, p.VERTEX.x, p.VERTEX.y, p.VERTEX.z};
  std::memcpy(m_Plane3D, values, sizeof m_Plane3D);
  char path[MAX_PATH];
  FramePath(path, sizeof path, "APP-PLANE3D", m_ActiveOrigin);
  ReplacementFile file(path);
  file.Open();
  for (int32_t k = 0; k < 15; ++k) file.Printf("%s = %f\n", kPlaneKeys[k], m_Plane3D[k]);
  return file.Commit();
}

// A plane file's values, from the flat plane on; a line whose value is not a number within its
// bound makes the file unreadable (told in `found` when given), and so does a file without any
// key (empty, random) or cut short: without its last line "#VERTEX_Z", or its last line without
// its end. False also when it cannot be opened.
bool ReadPlaneFile(const char* path, double* plane, std::vector<std::string>* found) {
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return false;
  auto note = [found](const std::string& text) {
    if (found) found->push_back(text);
  };
  double read[15] = {0.0, 0.0, 1.0};
  bool ok = true, lastEnded = true, lastKey = false;
  int32_t keyLines = 0, lastLine = 0;
  TextLineReader lines(f);
  while (lines.Next()) {
    const std::string& line = lines.Line();
    lastLine = lines.LineNumber();
    lastEnded = lines.Ended();
    for (int32_t k = 0; k < 15; ++k) {
      if (std::strstr(line.c_str(), kPlaneKeys[k]) == nullptr) continue;
      ++keyLines;
      if (k == 14) lastKey = true;
      if (!TakeValue(std::strchr(line.c_str(), '='), PlaneBound(k), &read[k])) {
        ok = false;
        note(Refusal(lines.LineNumber(), line, "the plane is not taken"));
      }
      break;
    }
  }
  std::fclose(f);
  if (keyLines == 0) {
    ok = false;
    note(std::string(lastLine == 0 ? "is empty" : "holds no plane value") + ", the plane is not taken");
  } else if (!lastEnded || !lastKey) {
    ok = false;
    note("cut short at line " + std::to_string(lastLine) + (lastKey ? "" : " (no #VERTEX_Z)") +
         ", the plane is not taken");
  }
  if (ok) std::memcpy(plane, read, sizeof read);
  return ok;
}

// A missing file keeps the plane in force; a file read starts from the flat plane; a damaged one
// changes nothing and is told.
int32_t IsoChannel::LoadPlane3D() {
  char path[MAX_PATH];
  FramePath(path, sizeof path, "APP-PLANE3D", m_ActiveOrigin);
  std::vector<std::string> found;
  if (ReadPlaneFile(path, m_Plane3D, &found)) {
    m_RefusedFileTold.clear();
    return 1;
  }
  if (!found.empty()) TellRefusedFile(path, found.back());
  return 0;
}

// The start-up's check of the channels' files in C:\TEMP: the origin rotations, the tilted
// planes and the frame chains.
void CheckChannelFrameFiles(StartUpReport& report) {
  WIN32_FIND_DATAA entry;
  char pattern[MAX_PATH];
  std::snprintf(pattern, sizeof pattern, "%s\\*.TXT", kTempFolder);
  HANDLE find = FindFirstFileA(pattern, &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s\\%s", kTempFolder, name.c_str());
    std::vector<std::string> found;
    if (name.rfind("APP-ROT2D-", 0) == 0) {
      double rotations[kOrigins];
      ReadOriginRotationFile(path, rotations, &found);
    } else if (name.rfind("APP-PLANE3D-", 0) == 0) {
      double plane[15];
      ReadPlaneFile(path, plane, &found);
    } else if (name.rfind("APP-ROT3D-", 0) == 0 || name.rfind("PRG-ROT3D-", 0) == 0) {
      FrameSet frames;
      static const std::string kNotAChain = "not a frame chain, not taken";
      if (!frames.ReadFile(0, path, &found) && found.empty()) found.push_back(kNotAChain);
    }
    for (const std::string& f : found) report.Damaged(path, f);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
}

// ---- Frames -------------------------------------------------------------------------------------

int32_t IsoChannel::EnableFrame() {
  if (m_Kind == CH_GRAPHIC) {
    m_FrameSet.Enable();
    return 1;
  }
  if (WaitChannelMotionEnd()) return 0;
  const int32_t axes[3] = {ChannelAxisOfLetter('X'), ChannelAxisOfLetter('Y'),
                           ChannelAxisOfLetter('Z')};
  int32_t m[3];
  for (int32_t k = 0; k < 3; ++k) {
    m[k] = axes[k] < 0 ? -1 : GetMachineAxis(axes[k]);
    if (m[k] < 0) return 0;
  }
  Axes().SetFrameAxes(m[0], m[1], m[2]);
  double origin[3] = {};
  int32_t n = m_ActiveOrigin;
  bool prepared = Axes().GetKinematicsState(0, m[0]) == 1 || Axes().GetKinematicsState(1, m[0]) == 1;
  for (int32_t k = 0; k < 3; ++k) {
    if (n >= 1 && n <= kOrigins)
      origin[k] = g_CNC.GetParam(PAR_ORIGIN, n - 1, m[k]) +
                  g_CNC.GetParam(PAR_ORIGIN_OFFSET, n - 1, m[k]);
    if (prepared) origin[k] += GetKinematicsOffset(axes[k]);
    origin[k] += GetToolLengthOffset(axes[k]);
  }
  return Axes().SetFrameOrigin(m[0], origin[0], origin[1], origin[2]) != 0 ? 1 : 0;
}

int32_t IsoChannel::DisableFrame() {
  if (WaitChannelMotionEnd()) return 0;
  if (m_Kind == CH_GRAPHIC) m_FrameSet.Disable();
  else Axes().ResetFrame(GetMachineAxis(0));
  return 1;
}

int32_t IsoChannel::ClearFrame() {
  if (WaitChannelMotionEnd()) return 0;
  if (m_Kind == CH_GRAPHIC) {
    m_FrameSet.Reset();
    TakeFrameSnapshot();
  } else {
    Axes().ClearFrame(GetMachineAxis(0));
  }
  return 1;
}

// The transform goes into `list` and into the applied list 2; both must have room, so that a
// full list changes neither list nor file.
int32_t IsoChannel::AddFrameTransform(int32_t list, double tx, double ty, double tz, double rx,
                                      double ry, double rz) {
  if (list < 0 || list >= FRAME_LISTS) return 0;
  DisableFrame();
  if (m_Kind == CH_GRAPHIC) {
    if (!m_FrameSet.AddTransform(FRAME_APPLIED_LIST, tx, ty, tz, rx, ry, rz)) return 0;
    EnableFrame();
    return TakeFrameSnapshot();
  }
  int32_t m0 = GetMachineAxis(0);
  if (m0 < 0 || !Axes().IsChannelMode()) return 0;
  const FrameData& data = Axes().Channel(Axes().GetAxisChannel(m0)).Frames().Data();
  if (data.count[list] >= FRAME_TRANSFORMS || data.count[FRAME_APPLIED_LIST] >= FRAME_TRANSFORMS)
    return 0;
  if (!Axes().AddFrameTransform(m0, list, tx, ty, tz, rx, ry, rz)) return 0;
  if (list != FRAME_APPLIED_LIST &&
      !Axes().AddFrameTransform(m0, FRAME_APPLIED_LIST, tx, ty, tz, rx, ry, rz))
    return 0;
  char path[MAX_PATH];
  if (list == 0) {
    FramePath(path, sizeof path, "APP-ROT3D", m_ActiveOrigin);
    if (!Axes().WriteFrameFile(m0, 0, path)) return 0;
  }
  FramePath(path, sizeof path, "PRG-ROT3D", m_ActiveOrigin);
  if (!Axes().WriteFrameFile(m0, FRAME_APPLIED_LIST, path)) return 0;
  return EnableFrame();
}

// A chain file that is there but not taken (damaged values, cut short, empty) is told.
int32_t IsoChannel::FrameFileRefused(const char* path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) TellRefusedFile(path, "not a frame chain, not taken");
  return 0;
}

int32_t IsoChannel::LoadProgramFrames() {
  if (m_Kind == CH_GRAPHIC) return 0;
  char path[MAX_PATH];
  FramePath(path, sizeof path, "PRG-ROT3D", m_ActiveOrigin);
  if (!Axes().ReadFrameFile(GetMachineAxis(0), FRAME_APPLIED_LIST, path)) return FrameFileRefused(path);
  return EnableFrame();
}

int32_t IsoChannel::LoadSetupFrames() {
  char path[MAX_PATH];
  FramePath(path, sizeof path, "APP-ROT3D", m_ActiveOrigin);
  if (m_Kind == CH_GRAPHIC) {
    if (!m_FrameSet.ReadFile(FRAME_APPLIED_LIST, path)) return FrameFileRefused(path);
    EnableFrame();
    return TakeFrameSnapshot();
  }
  if (!Axes().ReadFrameFile(GetMachineAxis(0), FRAME_APPLIED_LIST, path)) return FrameFileRefused(path);
  return EnableFrame();
}

void IsoChannel::TransformPointForDisplay(double* x, double* y, double* z, int32_t record) {
  if (m_Kind != CH_GRAPHIC) {
    double out[3] = {*x, *y, *z};
    Axes().FrameToMachine(out, GetMachineAxis(0), *x, *y, *z);
    *x = out[0], *y = out[1], *z = out[2];
    return;
  }
  PathRecord r;
  if (!m_PathRecords.At(record, r)) return;
  TransformPointThroughSnapshot(x, y, z, r.frameStamp);
}

void IsoChannel::TransformPointThroughSnapshot(double* x, double* y, double* z, int32_t snapshot) {
  if (m_Kind != CH_GRAPHIC) return;
  if (snapshot < 1 || snapshot > static_cast<int32_t>(m_FrameSnapshotData.size())) return;
  FramePoint p = FrameSet::Apply(m_FrameSnapshotData[snapshot - 1], *x, *y, *z, 0);
  *x = p.x, *y = p.y, *z = p.z;
}

void IsoChannel::InverseTransformPointForDisplay(double* x, double* y, double* z) {
  if (m_Kind != CH_GRAPHIC) {
    double out[3] = {*x, *y, *z};
    Axes().MachineToFrame(out, GetMachineAxis(0), *x, *y, *z);
    *x = out[0], *y = out[1], *z = out[2];
    return;
  }
  FramePoint p = m_FrameSet.InverseRotate(*x, *y, *z);
  *x = p.x, *y = p.y, *z = p.z;
}

int32_t IsoChannel::TakeFrameSnapshot() {
  if (m_Kind != CH_GRAPHIC) return 1;
  try {
    m_FrameSnapshotData.push_back(m_FrameSet.Data());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  m_FrameSnapshots = static_cast<int32_t>(m_FrameSnapshotData.size());
  return 1;
}

const std::vector<FrameData>& IsoChannel::GetFrameSnapshots() const {
  return m_FrameSnapshotData;
}

void IsoChannel::FreeFrameSnapshots() {
  if (m_Kind != CH_GRAPHIC) return;
  m_FrameSnapshotData.clear();
  m_FrameSnapshotData.shrink_to_fit();
  m_FrameSnapshots = 0;
}
