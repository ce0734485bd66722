// libFuzzer target: arbitrary bytes as one of the frame files of C:\TEMP (the first byte picks
// which): a frame chain read into a frame set and applied to points, the origin rotations and
// the tilted plane of an origin read by a channel.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/CNC.h"
#include "core/math/FrameSet.h"
#include "iso/IsoModule.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/FuzzMachine.h"

namespace {

IsoChannel* g_Channel = nullptr;

void UseFrameChain(const uint8_t* data, size_t size) {
  WriteFuzzFile("C:\\TEMP\\APP-ROT3D-000-1.TXT", data, size);
  FrameSet frames;
  for (int32_t list = 0; list < FRAME_LISTS; ++list)
    frames.ReadFile(list, "C:\\TEMP\\APP-ROT3D-000-1.TXT");
  frames.Enable();
  frames.TransformPoint(1.0, 2.0, 3.0);
  frames.TransformToolVector();
  frames.InverseRotate(1.0, 0.0, 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzMachine("frames");
  _mkdir("C:\\TEMP");
  g_CNC.SetAxisLetters();
  g_Channel = &g_CNC.Iso().Channel(1);
  g_Channel->Init(1, 1, 0);
  g_Channel->Close();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0: UseFrameChain(data + 1, size - 1); break;
    case 1:
      WriteFuzzFile("C:\\TEMP\\APP-ROT2D-1.TXT", data + 1, size - 1);
      g_Channel->LoadOriginRotations();
      break;
    default:
      WriteFuzzFile("C:\\TEMP\\APP-PLANE3D-000-1.TXT", data + 1, size - 1);
      g_Channel->LoadPlane3D();
      break;
  }
  return 0;
}
