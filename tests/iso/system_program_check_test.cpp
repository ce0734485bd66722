// A system program's bytes compiled as its channel compiles it at loading, on a channel of its own
// (IsoChannel::CheckSystemProgram): the shipped PLC program compiles, the same program cut inside
// a line or inside an IF block and random bytes do not, and the machine's channels are untouched.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/TestPaths.h"
#include "tests/iso/IsoFixture.h"

namespace {

class SystemProgramCheck : public IsoFixture {
 protected:
  static std::string Shipped(const char* name) {
    std::ifstream in(std::string(CNC_TEST_DATA_DIR) + "/C/PLC/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The text up to the end of the first line holding `text`, and `more` characters after it.
  static std::string CutAfter(const std::string& program, const char* text, size_t more = 0) {
    const size_t at = program.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return program.substr(0, program.find('\n', at) + 1 + more);
  }
};

TEST_F(SystemProgramCheck, TheFilesNameSaysItsChannelAndSlot) {
  const struct {
    const char* name;
    int32_t found, kind, slot;
  } names[] = {{"SYS-PLC-0", 1, CH_PLC, SLOT_PLC},   {"SYS-PLC-2", 1, CH_ISO2, SLOT_PLC},
               {"SYS-PLC", 1, CH_ISO1, SLOT_PLC},     {"sys-plc-0 press.txt", 1, CH_PLC, SLOT_PLC},
               {"SYS-PLC.TXT", 1, CH_ISO1, SLOT_PLC}, {"SYS-M06-1", 1, CH_ISO1, 6},
               {"SYS-M3-2", 1, CH_ISO2, 3},           {"SYS-M18", 1, CH_ISO1, 18},
               {"SYS-MSG-0", 0, 0, 0},                {"SYS-TAG", 0, 0, 0},
               {"GENPAR.TXT", 0, 0, 0}};
  for (const auto& n : names) {
    int32_t kind = -9, slot = -9;
    EXPECT_EQ(IsoChannel::SystemProgramOfFile(n.name, &kind, &slot), n.found) << n.name;
    if (!n.found) continue;
    EXPECT_EQ(kind, n.kind) << n.name;
    EXPECT_EQ(slot, n.slot) << n.name;
  }
}

// The builder's fault: 4,096 random bytes named as a PLC program passed the restore's check.
TEST_F(SystemProgramCheck, ABrokenProgramDoesNotCompileAndNothingOfTheMachineChanges) {
  IsoChannel& plc = Open(CH_PLC);
  ASSERT_EQ(plc.LoadProgramFile(SLOT_PLC, "C:\\PLC\\NONE"), 0);
  plc.Source(SLOT_PLC).AddLine("[U200]=1");
  const int32_t before = plc.Source(SLOT_PLC).GetLineCount();
  const std::string program = Shipped("SYS-PLC-0");
  ASSERT_FALSE(program.empty());
  std::string random;
  for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  const struct {
    const char* label;
    const char* name;
    std::string bytes;
    bool compiles;
  } cases[] = {
      {"the shipped program", "SYS-PLC-0", program, true},
      {"cut at a line end outside a block", "SYS-PLC-0", CutAfter(program, "[F103]=OR[F102]"), true},
      {"cut inside an IF block", "SYS-PLC-0", CutAfter(program, "IF [I34]=1 THEN"), false},
      {"cut inside a line", "SYS-PLC-0", CutAfter(program, "[F102]=OR[O14]", 9), false},
      {"random bytes", "SYS-PLC-0", random, false},
      {"random bytes as a macro", "SYS-M06-1", random, false},
      {"the shipped macro", "SYS-M06-1", Shipped("SYS-M06-1"), true},
  };
  for (const auto& c : cases) {
    const int32_t r = IsoChannel::CheckSystemProgram(c.name, c.bytes);
    if (c.compiles) {
      EXPECT_EQ(r, 0) << c.label;
    } else {
      EXPECT_GT(r, 0) << c.label;
    }
  }
  EXPECT_EQ(IsoChannel::CheckSystemProgram("SYS-MSG-0", random), -1);
  EXPECT_EQ(plc.Source(SLOT_PLC).GetLineCount(), before);
  EXPECT_STREQ(plc.Source(SLOT_PLC).GetLine(0), "[U200]=1");
}

}  // namespace
