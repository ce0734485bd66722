// Access to the interface board: parameter computation, memory test, opening sequence and the
// per-cycle transfer, against the simulated board.
#include "tests/io/mlink/MLinkRig.h"

namespace {

class MLinkBoard : public MLinkRig {
 protected:
  static constexpr uint32_t kBase = MLINK_BOARD_ADDRESS;

  // The configuration block the driver builds: protocol word, stations, cycle, per-station
  // value and frame size.
  static void Config(uint16_t c[MLINK_CONFIG_WORDS], uint16_t c0, uint16_t stations,
                     uint16_t cycle, uint16_t perStation, uint16_t frame) {
    uint16_t words[MLINK_CONFIG_WORDS] = {c0, 1, stations, cycle, perStation, frame, 0, 1, 1, 0xF};
    std::copy(words, words + MLINK_CONFIG_WORDS, c);
  }

  int32_t OpenWith(uint16_t stations, uint16_t frame = 17) {
    uint16_t c[MLINK_CONFIG_WORDS];
    Config(c, 0xC009, stations, 4000, 240, frame);
    uint8_t addresses[MLINK_MAX_STATIONS + 1] = {0xFF};
    for (int n = 1; n <= stations; ++n) addresses[n] = static_cast<uint8_t>(0x40 + n);
    return MLinkBoardOpen(&handle, kBase, c, addresses);
  }

  // The host's side of one cycle as the driver does it, for station 1: its command frame (the
  // code, a position in bytes 4-7) into the slot and the answer of the cycle before out, the
  // buffers handed back; then the chip's network cycle.
  void HostCycle(uint8_t code, int32_t position = 0) {
    uint8_t command[16] = {code};
    for (int k = 0; k < 4; ++k) command[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(position) >> (8 * k));
    command[12] = 0xB3;
    uint16_t words[8];
    for (int k = 0; k < 8; ++k) words[k] = static_cast<uint16_t>(command[2 * k] | (command[2 * k + 1] << 8));
    MLinkBoardBeginTransfer(&handle);
    MLinkWriteStationCommand(&handle, 1, words, 8);
    if (MLinkReadStationResponse(&handle, 1, words, 8) == 8)
      for (int k = 0; k < 8; ++k) {
        response[2 * k] = static_cast<uint8_t>(words[k]);
        response[2 * k + 1] = static_cast<uint8_t>(words[k] >> 8);
      }
    MLinkBoardEndTransfer(&handle);
    board.RunCycle();
  }
  // Repeats a command until the drive reports it completed.
  bool Until(uint8_t code) {
    for (int k = 0; k < 20; ++k) {
      HostCycle(code);
      if (response[0] == code && (response[3] & 1)) return true;
    }
    return false;
  }

  MLINK_BoardHandle handle = {};
  uint8_t response[16] = {};
};

TEST_F(MLinkBoard, ParameterComputationChecksProtocolMemoryAndStationLoad) {
  struct Case {
    const char* what;
    uint16_t c0, stations, cycle, perStation, frame;
    int32_t result;
    uint16_t word13;  // communication word 13, checked when the result is 0
  } cases[] = {
      {"protocol bits", 0xC00B, 2, 2000, 240, 17, -2, 0},
      {"buffer mode 2", 0xC209, 2, 2000, 240, 17, -3, 0},
      {"30 stations of 17 bytes", 0x8009, 30, 2000, 130, 17, 0, 18 * 31 + 1 + 32},
      {"buffer memory too small", 0x8009, 30, 2000, 130, 64, -9, 0},
      {"6 x 240 bytes at 2000", 0xC009, 6, 2000, 240, 17, -12, 0},
      {"5 x 240 bytes at 2000", 0xC009, 5, 2000, 240, 17, 0, 18 * 6 + 1 + 32},
      {"first protocol", 0xC010, 30, 1000, 130, 17, 0, 0},
  };
  for (const Case& c : cases) {
    uint16_t config[MLINK_CONFIG_WORDS], s[MLINK_SYSTEM_WORDS] = {}, comm[MLINK_COMM_WORDS] = {};
    Config(config, c.c0, c.stations, c.cycle, c.perStation, c.frame);
    EXPECT_EQ(MLinkBoardComputeParams(config, s, comm), c.result) << c.what;
    if (c.result != 0) continue;
    EXPECT_EQ(comm[13], c.word13) << c.what;
    EXPECT_EQ(s[0], (c.c0 & 0xDBFF) | 0x00C0) << c.what;
    if ((c.c0 & 1) == 0) {
      EXPECT_EQ(s[2], 0x780);
      EXPECT_EQ(comm[10], 0x300);
    }
  }
}

TEST_F(MLinkBoard, MemoryTestFindsOneBadWord) {
  EXPECT_EQ(MLinkBoardRamTest(kBase, 0, MLINK_BUFFER_WORDS, 0x5AA5), 0);
  EXPECT_EQ(board.BufferWord(2047), 0x5AA5);
  board.SetStuckWord(1000, 0x5AA4);
  EXPECT_EQ(MLinkBoardRamTest(kBase, 0, MLINK_BUFFER_WORDS, 0x5AA5), -11);
  board.SetFaults(hw::SimMlinkBoard::kNeverReady);
  EXPECT_EQ(MLinkBoardRamTest(kBase, 0, MLINK_BUFFER_WORDS, 0), -5);
}

TEST_F(MLinkBoard, OpeningStopsAtTheFirstStepTheChipRefuses) {
  struct Case {
    uint32_t fault;
    int32_t result;
  } cases[] = {
      {hw::SimMlinkBoard::kNoFault, 0},         {hw::SimMlinkBoard::kNeverReady, -5},
      {hw::SimMlinkBoard::kSystemNotTaken, -6}, {hw::SimMlinkBoard::kCommNotTaken, -7},
      {hw::SimMlinkBoard::kParamError, -4},     {hw::SimMlinkBoard::kStartNotTaken, -8},
  };
  for (const Case& c : cases) {
    board.SetFaults(c.fault);
    EXPECT_EQ(OpenWith(3), c.result) << c.fault;
    EXPECT_EQ(board.IsRunning(), c.result == 0) << c.fault;
  }
  handle.magic = 0;
  uint16_t s[MLINK_SYSTEM_WORDS] = {}, comm[MLINK_COMM_WORDS] = {};
  EXPECT_EQ(MLinkBoardReset(&handle), -1);
  EXPECT_EQ(MLinkBoardSetSystemParams(&handle, s), -1);
  EXPECT_EQ(MLinkBoardSetCommParams(&handle, comm), -1);
  EXPECT_EQ(MLinkBoardStart(&handle), -1);
}

TEST_F(MLinkBoard, OpeningLaysStationHeadersAndTheMasterSlot) {
  ASSERT_EQ(OpenWith(3), 0);
  EXPECT_EQ(handle.slotWords, 9);
  EXPECT_EQ(handle.dataWords, 8);
  EXPECT_EQ(handle.responseBase0, 9 * 4);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(board.BufferWord(9 * n), 0x0300 | (0x40 + n)) << n;
  EXPECT_EQ(board.BufferWord(0), 0x0800 | 0xFF);
  EXPECT_EQ(board.BufferWord(1), 4000);
  EXPECT_EQ(board.BufferWord(2), 240);
}

TEST_F(MLinkBoard, ResponseSlotWithoutAnswerLeavesTheBufferUntouched) {
  ASSERT_EQ(OpenWith(2), 0);
  uint16_t words[8];
  std::fill(words, words + 8, 0xAAAA);
  board.SetBufferWord(handle.responseBase0 + 9 * 1, 0x00FF);
  MLinkBoardBeginTransfer(&handle);
  EXPECT_EQ(MLinkReadStationResponse(&handle, 1, words, 8), -24);
  for (uint16_t w : words) EXPECT_EQ(w, 0xAAAA);
  // A slot with an answer is read and marked "no answer" for the next cycle.
  board.SetBufferWord(handle.responseBase0 + 9 * 2, 0x0342);
  board.SetBufferWord(handle.responseBase0 + 9 * 2 + 1, 0x1234);
  EXPECT_EQ(MLinkReadStationResponse(&handle, 2, words, 16), 8);
  EXPECT_EQ(words[0], 0x1234);
  EXPECT_EQ(board.BufferWord(handle.responseBase0 + 9 * 2), 0x00FF);
  MLinkBoardEndTransfer(&handle);
}

TEST_F(MLinkBoard, CommandWordsGoBehindTheSlotHeader) {
  ASSERT_EQ(OpenWith(2), 0);
  uint16_t words[16];
  for (int k = 0; k < 16; ++k) words[k] = static_cast<uint16_t>(0x100 + k);
  EXPECT_EQ(MLinkWriteStationCommand(&handle, 2, words, 16), 8);
  EXPECT_EQ(board.BufferWord(18), 0x0342);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(board.BufferWord(19 + k), 0x100 + k);
  EXPECT_EQ(board.BufferWord(27), 0x0000);
}

TEST_F(MLinkBoard, ErrorRegisterIsMaskedAndClearedByReading) {
  ASSERT_EQ(OpenWith(1), 0);
  board.RaiseErrors(0xFFFF);
  EXPECT_EQ(MLinkBoardReadErrors(&handle), 0xDE0C);
  EXPECT_EQ(MLinkBoardReadErrors(&handle), 0);
}

// Guards the fault where a network cycle the host had not yet taken (the driver late on a loaded
// host) still moved the drives: a drive in speed control ran on at its last reference while the
// control stood, ahead of what the control then commanded. The machine waits for the host: such
// a cycle exchanges nothing and moves no drive, and the host's next transfer lets it go on.
TEST_F(MLinkBoard, ACycleTheHostHasNotTakenYetMovesNoDrive) {
  ASSERT_EQ(OpenWith(1), 0);
  hw::SimServoDrive drive(hw::DriveFamily::SGDV, 0x41);
  ASSERT_TRUE(board.Attach(&drive));
  ASSERT_TRUE(Until(0x0E));  // CONNECT
  ASSERT_TRUE(Until(0x23));  // SENS_ON
  ASSERT_TRUE(Until(0x31));  // SV_ON
  ASSERT_TRUE(drive.IsServoOn());
  for (int k = 0; k < 3; ++k) HostCycle(0x34, 100000);  // towards a target far off
  const int64_t at = drive.Position();
  const uint32_t exchanges = drive.ExchangeCount(), late = board.LateCycles();
  EXPECT_GT(at, 0);
  board.RunCycle();
  board.RunCycle();
  EXPECT_EQ(board.LateCycles(), late + 2);
  EXPECT_EQ(drive.Position(), at);
  EXPECT_EQ(drive.ExchangeCount(), exchanges);
  HostCycle(0x34, 100000);
  EXPECT_GT(drive.Position(), at);
  EXPECT_EQ(drive.ExchangeCount(), exchanges + 1);
  EXPECT_EQ(board.LateCycles(), late + 2);
  board.Detach(&drive);
}

}  // namespace
