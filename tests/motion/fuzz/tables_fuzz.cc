// libFuzzer target: arbitrary bytes as a kinematics table (C:\PAR\TBKIN\...) or one of an axis's
// compensation tables (pitch error, thermal, map; the first byte picks which), read as the
// machine reads them and then used: the kinematics prepared, activated and moved, the
// compensation terms of the axis computed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "motion/kinematics/HeadTableKinematics.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/FuzzMachine.h"

namespace {

void UseKinematics(const uint8_t* data, size_t size) {
  WriteFuzzFile("C:\\PAR\\TBKIN\\TBKIN1-1.TXT", data, size);
  HeadTableKinematics k;
  const int32_t axes[6] = {0, 1, 2, 3, 4, 5};
  k.SetKinematicAxes(axes);
  if (!k.ReadFile("C:\\PAR\\TBKIN\\TBKIN1-1.TXT")) return;
  k.SetTool(2, 100.0, 'Z');
  k.Prepare();
  k.Activate();
  k.SetWorkPoint(10.0, -20.0, 30.0, 45.0, 30.0, 15.0);
  k.ComputeDisplacement();
  double x, y, z;
  k.GetDisplacement(x, y, z);
}

// Axis 0 with every compensation table switched on (AXIS 49) and map 1 following axis 1.
void UseCompensation(int kind, const uint8_t* data, size_t size) {
  static const char* const kPaths[] = {"C:\\PAR\\0AXEPERR.TXT", "C:\\PAR\\0AXETCMP.TXT",
                                       "C:\\PAR\\0AXEMAP1.TXT"};
  WriteFuzzFile(kPaths[kind], data, size);
  AXES_Module& axes = g_CNC.Axes();
  if (kind == 0) axes.LoadAxePerr(0);
  if (kind == 1) axes.LoadAxeTcmp(0);
  if (kind == 2) axes.LoadAxeMap(0);
  axes.GetPitchErrorCorrection(0);
  axes.GetCorrectionTermC(0);
  axes.GetMapCorrection(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzMachine("tables");
  _mkdir("C:\\PAR");
  _mkdir("C:\\PAR\\TBKIN");
  _mkdir("C:\\SYS");
  g_CNC.SetDefaultParams(PAR_GENERAL);
  g_CNC.SetDefaultParams(PAR_AXIS);
  g_CNC.SetParam(PAR_AXIS, 0, 49, 1 + 2 + 16);
  g_CNC.SetParam(PAR_AXIS, 0, 125, 2);
  g_CNC.Axes().Init_Module(1, 4.0);
  g_CNC.ApplyParamFile(PAR_AXIS);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int kind = data[0] % 4;
  if (kind == 3)
    UseKinematics(data + 1, size - 1);
  else
    UseCompensation(kind, data + 1, size - 1);
  return 0;
}
