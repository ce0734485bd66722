// The storage of a program slot (source lines, block table, statement list) as the compiler and
// the screens use it, and the give-way of long loops on the kernel clock.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "iso/YieldPacer.h"
#include "tests/iso/IsoFixture.h"

namespace {

class ProgramStorage : public IsoFixture {};

std::string Stored(std::string line) {
  for (char& c : line)
    if (c == '\t') c = ' ';
  return line;
}

// Lines keep their text and their place however many there are: the copies lie in blocks of
// text, a very long line in one of its own, and a clear starts afresh.
TEST_F(ProgramStorage, LinesKeepTheirTextAcrossTextBlocks) {
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i)
    lines.push_back(std::string(static_cast<size_t>(i % 97), static_cast<char>('A' + i % 26)) +
                    "\t" + std::to_string(i));
  lines.insert(lines.begin() + 7000, std::string(100000, 'L'));
  lines.push_back("");
  ProgramSource src;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < lines.size(); ++i)
      ASSERT_EQ(i % 2 ? src.AddLine(lines[i].c_str())
                      : src.AddLine(lines[i].c_str(), lines[i].size()),
                1);
    ASSERT_EQ(src.GetLineCount(), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i)
      ASSERT_EQ(src.GetLine(static_cast<int>(i)), Stored(lines[i])) << i;
    EXPECT_EQ(src.GetLine(src.GetLineCount()), nullptr);
    src.Clear();
    EXPECT_EQ(src.GetLineCount(), 0);
    EXPECT_EQ(src.GetLine(0), nullptr);
  }
}

// Lines stored as a list and handed over whole read as lines added one by one; the source that
// gave them is left empty, and both go on storing lines where they should.
TEST_F(ProgramStorage, LinesHandedOverWholeKeepTheirTextAndPlace) {
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i)
    lines.push_back("G1\tX" + std::to_string(i) + std::string(static_cast<size_t>(i % 61), 'Y'));
  lines.insert(lines.begin() + 1234, std::string(40000, 'L'));
  ProgramSource given, slot;
  ASSERT_EQ(slot.AddLine("OLD LINE"), 1);
  ASSERT_EQ(given.AddLines(lines), 1);
  slot.TakeOver(given);
  EXPECT_EQ(given.GetLineCount(), 0);
  EXPECT_EQ(given.GetLine(0), nullptr);
  ASSERT_EQ(slot.GetLineCount(), static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(slot.GetLine(static_cast<int>(i)), Stored(lines[i])) << i;
  ASSERT_EQ(slot.AddLine("M30"), 1);
  ASSERT_EQ(given.AddLine("NEXT"), 1);
  EXPECT_STREQ(slot.GetLine(static_cast<int>(lines.size())), "M30");
  EXPECT_STREQ(slot.GetLine(static_cast<int>(lines.size()) - 1), Stored(lines.back()).c_str());
  EXPECT_STREQ(given.GetLine(0), "NEXT");
  std::string copy;
  ASSERT_TRUE(slot.CopyLine(0, copy));
  EXPECT_EQ(copy, Stored(lines[0]));
}

// Lines gathered and stored a run at a time read as lines added one by one, across runs full
// by their count or by their text, with a line longer than a whole run among them.
TEST_F(ProgramStorage, LinesStoredInRunsKeepTheirTextAndOrder) {
  std::vector<std::string> lines;
  for (int i = 0; i < 6000; ++i)
    lines.push_back("N" + std::to_string(i) + "\tX" + std::string(static_cast<size_t>(i % 200), 'Y'));
  lines.insert(lines.begin() + 2500, std::string(70000, 'L'));
  lines.insert(lines.begin() + 10, "");
  ProgramSource src;
  {
    SourceLineBatch batch(src);
    for (const std::string& line : lines) ASSERT_TRUE(batch.Add(line.data(), line.size()));
    EXPECT_LT(src.GetLineCount(), static_cast<int>(lines.size()));  // the last run is held
    ASSERT_TRUE(batch.Store());
    ASSERT_TRUE(batch.Store());  // nothing left to store
  }
  ASSERT_EQ(src.GetLineCount(), static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(src.GetLine(static_cast<int>(i)), Stored(lines[i])) << i;
}

// The run writes each block's time while a screen reads the table: the screen sees every other
// word of the entry as it was, and the time either as it was or as written, never a mix.
TEST_F(ProgramStorage, BlockTimesWrittenWhileAScreenReadsTheTable) {
  CompiledProgram p;
  const CompiledStatement record{1, 'G', 1.0};
  for (int b = 0; b < 2000; ++b) ASSERT_EQ(p.AddLineBlock(b + 7, &record, 1, true), 1);
  std::atomic<bool> done{false};
  std::thread screen([&] {
    while (!done.load()) {
      for (int b = 0; b < 2000; b += 37) {
        BlockEntry e = p.GetBlock(b);
        ASSERT_EQ(e.sourceLine, b + 7);
        ASSERT_EQ(e.statementCount, 1);
        ASSERT_EQ(e.firstStatement, b);
        ASSERT_TRUE(e.fourth == 0 || e.fourth == 3 * b + 1) << b << " " << e.fourth;
      }
    }
  });
  for (int b = 0; b < 2000; ++b) p.SetBlockTime(b, 3 * b + 1);
  p.SetBlockTime(2000, 5);  // past the table: nothing
  p.SetBlockTime(-1, 5);
  done = true;
  screen.join();
  for (int b = 0; b < 2000; ++b) EXPECT_EQ(p.GetBlock(b).fourth, 3 * b + 1);
}

// Records inserted anywhere (at the ends and the edges of the storage's segments) keep the
// list in order and shift the later blocks, as a plain list would.
TEST_F(ProgramStorage, InsertedStatementsKeepTheListInOrder) {
  CompiledProgram p;
  std::vector<CompiledStatement> list;
  std::vector<BlockEntry> blocks;
  for (int b = 0; b < 4000; ++b) {
    int n = b % 8;
    std::vector<CompiledStatement> records;
    for (int k = 0; k < n; ++k)
      records.push_back(
          {static_cast<uint8_t>(k == 0), static_cast<uint8_t>('A' + k), b + k * 0.25});
    blocks.push_back({b, n, static_cast<int32_t>(list.size()), 0});
    list.insert(list.end(), records.begin(), records.end());
    ASSERT_EQ(p.AddLineBlock(b, records.data(), n, true), 1);
  }
  for (int position : {0, 4095, 4096, 4097, 12287, 12288, 6000, static_cast<int>(list.size())}) {
    int block = 0;
    while (block + 1 < static_cast<int>(blocks.size()) &&
           blocks[block + 1].firstStatement <= position)
      ++block;
    CompiledStatement r{2, 'Q', -position - 0.5};
    ASSERT_EQ(p.InsertStatement(position, r, block), 1) << position;
    list.insert(list.begin() + position, r);
    blocks[block].statementCount += 1;
    for (size_t b = block + 1; b < blocks.size(); ++b) blocks[b].firstStatement += 1;
  }
  ASSERT_EQ(p.GetStatementCount(), static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    CompiledStatement s;
    ASSERT_EQ(p.GetStatement(static_cast<int>(i), &s), 1);
    ASSERT_EQ(Rec({s.flags, s.code, s.value}), Rec({list[i].flags, list[i].code, list[i].value}))
        << i;
  }
  for (size_t b = 0; b < blocks.size(); ++b) {
    BlockEntry e = p.GetBlock(static_cast<int>(b));
    ASSERT_EQ(e.statementCount, blocks[b].statementCount) << b;
    ASSERT_EQ(e.firstStatement, blocks[b].firstStatement) << b;
  }
  p.ClearStatements();
  p.ClearBlocks();
  EXPECT_EQ(p.GetStatementCount(), 0);
  EXPECT_EQ(p.GetBlockCount(), 0);
}

// A screen reads a slot while the compile thread fills it: every line and block it can count is
// there in full.
TEST_F(ProgramStorage, SlotReadWhileItIsFilled) {
  constexpr int kLines = 30000;
  ProgramSource src;
  CompiledProgram p;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < kLines; ++i) {
      src.AddLine(("N" + std::to_string(i)).c_str());
      CompiledStatement r{0, 'N', static_cast<double>(i)};
      p.AddLineBlock(i, &r, 1, true);
    }
    done = true;
  });
  int lines = 0, blocks = 0;
  std::string fault;
  while (fault.empty()) {
    bool finished = done;
    for (int n = src.GetLineCount(); lines < n && fault.empty(); ++lines)
      if (src.GetLine(lines) != "N" + std::to_string(lines))
        fault = "line " + std::to_string(lines);
    for (int n = p.GetBlockCount(); blocks < n && fault.empty(); ++blocks) {
      BlockEntry e = p.GetBlock(blocks);
      CompiledStatement s;
      if (e.sourceLine != blocks || !p.GetStatement(e.firstStatement, &s) || s.value != blocks)
        fault = "block " + std::to_string(blocks);
    }
    if (finished) break;
  }
  writer.join();
  EXPECT_EQ(fault, "");
  EXPECT_EQ(lines, kLines);
  EXPECT_EQ(blocks, kLines);
}

// The automatic screen reads the main slot while "Free Memory" clears it after a run: each read
// is a whole line of the program or nothing, never text freed meanwhile (AddressSanitizer and
// ThreadSanitizer see a read of a bare pointer into the slot).
TEST_F(ProgramStorage, SlotReadWhileItIsCleared) {
  constexpr int kLines = 4000, kRounds = 20;
  ProgramSource src;
  CompiledProgram p;
  auto fill = [&] {
    for (int i = 0; i < kLines; ++i) {
      src.AddLine(("G1 X" + std::to_string(i)).c_str());
      CompiledStatement r{0, 'X', static_cast<double>(i)};
      p.AddLineBlock(i, &r, 1, true);
    }
  };
  fill();
  std::atomic<int> rounds{0};
  std::thread freer([&] {
    for (int k = 0; k < kRounds; ++k) {
      src.Clear();
      p.ClearStatements();
      p.ClearBlocks();
      fill();
      rounds = k + 1;
    }
  });
  std::string fault, line;
  for (int i = 0; rounds < kRounds && fault.empty(); i = (i + 1) % kLines) {
    if (src.CopyLine(i, line) && line != "G1 X" + std::to_string(i)) fault = "line " + line;
    const BlockEntry e = p.GetBlock(i);
    if (e.sourceLine != 0 && e.sourceLine != i) fault = "block " + std::to_string(i);
  }
  freer.join();
  EXPECT_EQ(fault, "");
}

// Loading, compiling and clearing a long program give the processor away once an interval of
// the kernel clock has passed, not after every line.
TEST_F(ProgramStorage, LongLoopsGiveWayOncePerIntervalOfTheKernelClock) {
  YieldPacer pacer;
  auto yields = [&](int steps) {
    int due = 0;
    for (int i = 0; i < steps; ++i) due += pacer.Due() ? 1 : 0;
    return due;
  };
  EXPECT_EQ(yields(100000), 0);
  krn::AdvanceTimeUs(YieldPacer::kIntervalUs - 1);
  EXPECT_EQ(yields(1000), 0);
  krn::AdvanceTimeUs(1);
  EXPECT_EQ(yields(1000), 1);
  krn::AdvanceTimeUs(10 * YieldPacer::kIntervalUs);
  EXPECT_EQ(yields(1000), 1);
  EXPECT_EQ(yields(1000), 0);
}

}  // namespace
