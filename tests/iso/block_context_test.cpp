// The block context: the checks of the canned-cycle scan, the answers of the manager as the
// channel sees them, and the owned manager and analyser.
#include "app/MachiningCycles.h"
#include "iso/ArcBlockAnalyzer.h"
#include "tests/iso/IsoFixture.h"

namespace {

class BlockContextTest : public IsoFixture {
 protected:
  void SetUp() override {
    InstallMachiningCycles(g_CNC);  // the canned-cycle manager comes from the drilling cycles
    IsoFixture::SetUp();
    ch = &Open(1);
    programs = &ch->Program(0);
  }
  // A block of n records ('A' + k, value k) as block 0 of the main slot.
  void MakeBlock(int n) {
    CompiledProgram& p = ch->Program(SLOT_MAIN);
    p.ClearBlocks();
    p.ClearStatements();
    for (int k = 0; k < n; ++k)
      p.AddStatement(CompiledStatement{0, static_cast<uint8_t>('A' + k % 26), double(k)});
    p.AddBlock(3, n, 0, 0);
  }
  IsoChannel* ch = nullptr;
  CompiledProgram* programs = nullptr;
  BlockWord w[BLOCK_WORDS + 1] = {};
};

// A block that exists and holds 1 to 40 records is copied and handed on; anything else is
// refused before the manager sees it, and the caller's record and toggle stay as they were.
TEST_F(BlockContextTest, ScanChecksTheSlotTheBlockAndItsSize) {
  struct Case {
    int records, slot, block, expected;
  } cases[] = {
      {1, SLOT_MAIN, 0, 1},      {40, SLOT_MAIN, 0, 1},      {0, SLOT_MAIN, 0, 2},
      {41, SLOT_MAIN, 0, 2},     {3, SLOT_MAIN, 1, 2},       {3, SLOT_MAIN, -1, 2},
      {3, -1, 0, 2},             {3, PROGRAM_SLOTS, 0, 2},
  };
  BlockContext* context = ch->GetBlockContext();
  ASSERT_NE(context->GetCycleManager(), nullptr);
  for (const Case& c : cases) {
    MakeBlock(c.records);
    w[0] = BlockWord{0x0C, 'X', 1.5};
    int toggle = 0;
    EXPECT_EQ(context->ScanCannedCycle(c.slot, c.block, 0, &toggle, programs, w), c.expected)
        << c.records << " records, slot " << c.slot << ", block " << c.block;
    EXPECT_EQ(toggle, 0);
    EXPECT_EQ(w[0].flags, 0x0C);
    EXPECT_EQ(w[0].letter, 'X');
  }
}

TEST_F(BlockContextTest, ScanCopiesTheBlockEntryAndItsWords) {
  MakeBlock(40);
  BlockContext* context = ch->GetBlockContext();
  int toggle = 0;
  ASSERT_EQ(context->ScanCannedCycle(SLOT_MAIN, 0, 0, &toggle, programs, w), 1);
  const BlockEntry& e = context->GetBlockEntry();
  EXPECT_EQ(e.sourceLine, 3);
  EXPECT_EQ(e.statementCount, 40);
  EXPECT_EQ(context->GetWords()[0].code, 'A');
  EXPECT_EQ(context->GetWords()[39].code, 'A' + 39 % 26);
  EXPECT_EQ(context->GetWords()[39].value, 39.0);
}

// The manager's scan: 1 took the block (one empty record, toggle flipped, 0), 3 error (2),
// anything else runs the block (1). Its dispatch: 1 ran (0), 3 error (2), else 1.
TEST(BlockContextResults, ManagerAnswersAreMapped) {
  struct Case {
    int r, scan, dispatch;
  } cases[] = {{1, 0, 0}, {3, 2, 2}, {0, 1, 1}, {2, 1, 1}, {4, 1, 1}, {-1, 1, 1}};
  for (const Case& c : cases) {
    BlockWord record[2] = {{0x0B, 'G', 81.0}, {0, 'X', 1.0}};
    int toggle = 0;
    EXPECT_EQ(BlockContext::TakeScanResult(c.r, &toggle, record), c.scan) << c.r;
    EXPECT_EQ(BlockContext::TakeDispatchResult(c.r), c.dispatch) << c.r;
    if (c.r == 1) {
      EXPECT_EQ(record[0].flags, 4);  // one record, no flags
      EXPECT_EQ(GetWordCount(record), 1);
      EXPECT_EQ(record[0].letter, 0);
      EXPECT_EQ(toggle, 1);
      BlockContext::TakeScanResult(c.r, &toggle, record);
      EXPECT_EQ(toggle, 0);
    } else {
      EXPECT_EQ(record[0].flags, 0x0B);
      EXPECT_EQ(record[0].letter, 'G');
      EXPECT_EQ(toggle, 0);
    }
  }
}

// Without manager and analyser every block runs normally and arcs are not checked.
TEST_F(BlockContextTest, WithoutManagerBlocksRunNormally) {
  BlockContext empty;
  MakeBlock(3);
  int toggle = 0;
  EXPECT_EQ(empty.ScanCannedCycle(SLOT_MAIN, 0, 0, &toggle, programs, w), 1);
  EXPECT_EQ(empty.ScanCannedCycle(SLOT_MAIN, 5, 0, &toggle, programs, w), 2);
  EXPECT_EQ(empty.RunCannedCycle(), 1);
  empty.Reset();
  // An arc group without an axis word: the analyser would refuse it.
  BlockWord arc[2] = {{0, 'G', 2.0}, {0, 'M', 3.0}};
  SetWordCount(arc, 2);
  EXPECT_EQ(empty.AnalyseArc(arc, 1, ch->GetAxisRecords()), 0);
  EXPECT_NE(ch->GetBlockContext()->AnalyseArc(arc, 1, ch->GetAxisRecords()), 0);
}

// The channel's manager leaves a block without a canned cycle to the channel and takes a block
// that programs one (its record then holds one empty word and the toggle flips).
TEST_F(BlockContextTest, ChannelManagerTakesOnlyCannedBlocks) {
  MakeBlock(2);
  BlockContext* context = ch->GetBlockContext();
  context->Reset();
  int toggle = 0;
  EXPECT_EQ(context->ScanCannedCycle(SLOT_MAIN, 0, 0, &toggle, programs, w), 1);
  EXPECT_EQ(context->RunCannedCycle(), 1);
  EXPECT_EQ(toggle, 0);
  CompiledProgram& p = ch->Program(SLOT_MAIN);
  p.ClearBlocks();
  p.ClearStatements();
  p.AddStatement(CompiledStatement{CS_GROUP, 'G', 81.0});
  p.AddStatement(CompiledStatement{0, 'Z', -5.0});
  p.AddStatement(CompiledStatement{0, 'R', 2.0});
  p.AddBlock(3, 3, 0, 0);
  EXPECT_EQ(context->ScanCannedCycle(SLOT_MAIN, 0, 1, &toggle, programs, w), 0);
  EXPECT_EQ(toggle, 1);
  EXPECT_EQ(w[0].letter, 0);
}

// A second Create replaces (and frees: the leak checker watches) the manager and the analyser.
TEST_F(BlockContextTest, CreateReplacesManagerAndAnalyser) {
  BlockContext context;
  context.Create(ch, CH_ISO1);
  ASSERT_NE(context.GetCycleManager(), nullptr);
  ASSERT_NE(context.GetArcAnalyzer(), nullptr);
  EXPECT_EQ(context.GetCycleManager()->GetKind(), CH_ISO1);
  IsoChannel& graphic = g_CNC.Iso().Channel(CH_GRAPHIC);
  context.Create(&graphic, CH_GRAPHIC);
  ASSERT_NE(context.GetCycleManager(), nullptr);
  EXPECT_EQ(context.GetCycleManager()->GetKind(), CH_GRAPHIC);
  EXPECT_EQ(context.GetCycleManager()->GetChannel(), &graphic);
  EXPECT_NE(context.GetArcAnalyzer(), nullptr);
}

}  // namespace
