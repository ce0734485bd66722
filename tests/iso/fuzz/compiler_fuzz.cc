// libFuzzer target: arbitrary bytes as the lines of a program, compiled as a main program and
// as an M macro (with the label pass), then read back as word groups and blocks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "iso/IsoModule.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/FuzzMachine.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

IsoChannel* g_Channel = nullptr;

void SetGen(int n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); }

std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') lines.emplace_back();
    else lines.back() += static_cast<char>(data[i]);
  }
  return lines;
}

// Every group of every block, as the program run and the block reader read them.
void ReadBack(IsoChannel& ch, int slot) {
  BlockWord words[BLOCK_WORDS];
  int blocks = ch.Program(slot).GetBlockCount();
  for (int b = 0; b < blocks; ++b) {
    for (int first = 0, r, turns = 0; turns < 64; first = r, ++turns) {
      r = ch.ReadBlockWords(slot, b, first, words, IsoChannelProbe::Modal(ch).m_MotionCode, ch.GetAxisRecords(), 0);
      if (r <= 0) break;
    }
    for (int first = 0, r, turns = 0; turns < 64; first = r, ++turns) {
      r = ch.ReadBlock(slot, b, first, words);
      if (r <= 0) break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzMachine("compiler");
  g_CNC.SetAxisLetters();
  SetGen(190, 8);
  for (int i = 0; i < 8; ++i) SetGen(191 + i, i);
  SetGen(67, 0);
  SetGen(68, 1);
  SetGen(65, 2);
  SetGen(88, 0x10000);  // no look-ahead: a reset leaves the channel in program mode G24
  g_Channel = &g_CNC.Iso().Channel(1);
  g_Channel->Init(1, 1, 0);
  g_Channel->Close();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IsoChannel& ch = *g_Channel;
  // Rapid moves would wait for the axes' real-time cycle, which does not run here: each input
  // starts from a reset channel in G24 and G1.
  ch.ResetState(-1, 0, 0, 0);
  ch.GetBlockContext()->Reset();
  std::vector<std::string> lines = SplitLines(data, size);
  for (int slot : {SLOT_MAIN, 5}) {
    ch.ClearSlot(slot);
    for (const std::string& l : lines) ch.Source(slot).AddLine(l.c_str());
    int r = ch.CompileProgram(slot, 0, slot == SLOT_MAIN ? 0 : 2);
    if (r < 0 || r > static_cast<int>(lines.size()) + 3) std::abort();
    if (r == 0) ReadBack(ch, slot);
  }
  return 0;
}
