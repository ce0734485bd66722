// Keyboard hooks and the key sink; storage events.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/platform/kernel/test_root.h"
#include "tests/platform/kernel/Eventually.h"

namespace {

using krn_test::Eventually;

// Injects keys and storage changes and records what the hooks and the key sink receive. A key
// passes the scan hook first, then gets its character from the US layout, then passes the
// character hook, and ends at the sink; a hook may edit the record, and later stages see the edit.
// The logging callbacks find their log through the context pointer given at registration. Sink and
// hooks keep that pointer, so they must be released before the log goes out of scope.
struct KeyLog {
  std::vector<krn::KeyEvent> scan;
  std::vector<krn::KeyEvent> character;
  std::vector<krn::KeyInput> sink;
};

int LogScan(void* record, void* context) {
  // The record is copied, so the log keeps the values as they were at this stage even if a later
  // one changes them.
  static_cast<KeyLog*>(context)->scan.push_back(*static_cast<krn::KeyEvent*>(record));
  return 1;
}

int LogChar(void* record, void* context) {
  static_cast<KeyLog*>(context)->character.push_back(*static_cast<krn::KeyEvent*>(record));
  return 1;
}

void LogSink(const krn::KeyInput& key, void* context) {
  static_cast<KeyLog*>(context)->sink.push_back(key);
}

// As a German layout hook: Y and Z swap.
int SwapYZ(void* record, void* context) {
  // The second test must be an else: with two separate ifs, 0x15 would become 0x2C and be turned
  // straight back.
  auto* key = static_cast<krn::KeyEvent*>(record);
  if (key->scanCode == 0x15) {
    key->scanCode = 0x2C;
  } else if (key->scanCode == 0x2C) {
    key->scanCode = 0x15;
  }
  return 1;
}

// As the character hook: capitals, and modifier bit 7 added.
int Capitalise(void* record, void* context) {
  auto* key = static_cast<krn::KeyEvent*>(record);
  // Key releases are left alone, and so is anything but a lower-case letter. For q the sum is 'q'
  // - 'a' + 'A' = 'Q'.
  if (key->keyDown && key->character >= 'a' && key->character <= 'z') {
    key->character = static_cast<uint8_t>(key->character - 'a' + 'A');
    key->modifiers |= 128;
  }
  return 1;
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    krn::Start({.manualClock = true});
    krn::SetKeySink(LogSink, &log_);
  }
  void TearDown() override {
    // Detached here because log_ is destroyed with the fixture after TearDown.
    krn::SetKeySink(nullptr, nullptr);
    krn::Shutdown();
  }
  KeyLog log_;
};

TEST_F(KeyboardTest, KeyReachesTheSinkWithItsUsCharacter) {
  krn::InjectKey(0x1E, true, 0);
  krn::InjectKey(0x1E, false, 0);
  ASSERT_EQ(log_.sink.size(), 2u);
  EXPECT_TRUE(log_.sink[0].down);
  EXPECT_EQ(log_.sink[0].scanCode, 0x1E);
  EXPECT_EQ(log_.sink[0].character, 'a');
  EXPECT_FALSE(log_.sink[1].down);
  // A release carries no character, only its scan code.
  EXPECT_EQ(log_.sink[1].character, 0);
}

TEST_F(KeyboardTest, ShiftSelectsTheUpperCharacter) {
  krn::InjectKey(0x0A, true, krn::MOD_SHIFT);
  ASSERT_EQ(log_.sink.size(), 1u);
  EXPECT_EQ(log_.sink[0].character, '(');
  EXPECT_EQ(log_.sink[0].modifiers, krn::MOD_SHIFT);
}

TEST_F(KeyboardTest, HooksRunInOrderWithTheirCodes) {
  ASSERT_EQ(krn::SetEventHook(krn::EVENT_KEY_SCAN, LogScan, &log_, 1), 1);
  ASSERT_EQ(krn::SetEventHook(krn::EVENT_KEY_CHAR, LogChar, &log_, 1), 1);
  krn::InjectKey(0x2C, true, krn::MOD_CTRL);
  ASSERT_EQ(log_.scan.size(), 1u);
  EXPECT_EQ(log_.scan[0].code, krn::EVENT_KEY_SCAN);
  EXPECT_EQ(log_.scan[0].keyDown, 1u);
  // The scan hook runs before the layout is consulted, so there is no character yet.
  EXPECT_EQ(log_.scan[0].character, 0);
  EXPECT_EQ(log_.scan[0].modifiers, krn::MOD_CTRL);
  ASSERT_EQ(log_.character.size(), 1u);
  EXPECT_EQ(log_.character[0].code, krn::EVENT_KEY_CHAR);
  EXPECT_EQ(log_.character[0].character, 26);  // Ctrl+Z's control character
}

TEST_F(KeyboardTest, ScanHookRewriteChoosesTheCharacter) {
  krn::SetEventHook(krn::EVENT_KEY_SCAN, SwapYZ, nullptr, 1);
  krn::InjectKey(0x2C, true, 0);
  ASSERT_EQ(log_.sink.size(), 1u);
  // The injected 0x2C is Z on the US layout. The hook rewrites it to 0x15 before the lookup, so
  // scan code and character both become those of Y.
  EXPECT_EQ(log_.sink[0].scanCode, 0x15);
  EXPECT_EQ(log_.sink[0].character, 'y');
}

TEST_F(KeyboardTest, CharacterHookEditsWhatTheSinkGets) {
  krn::SetEventHook(krn::EVENT_KEY_CHAR, Capitalise, nullptr, 1);
  krn::InjectKey(0x10, true, 0);
  ASSERT_EQ(log_.sink.size(), 1u);
  EXPECT_EQ(log_.sink[0].character, 'Q');
  // The key was injected without modifiers, so 128 is purely the bit the hook added.
  EXPECT_EQ(log_.sink[0].modifiers, 128u);
}

TEST_F(KeyboardTest, RemovedHooksNoLongerRun) {
  krn::SetEventHook(krn::EVENT_KEY_SCAN, LogScan, &log_, 1);
  // The last argument adds a hook with 1 and removes it with 0. Removal returns 1 when the hook
  // was there and 0 when there was nothing left to remove.
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_KEY_SCAN, LogScan, &log_, 0), 1);
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_KEY_SCAN, LogScan, &log_, 0), 0);
  krn::InjectKey(0x1E, true, 0);
  EXPECT_TRUE(log_.scan.empty());
  EXPECT_EQ(log_.sink.size(), 1u);
}

TEST(ScanCodeTest, UsLayoutOfSetOne) {
  EXPECT_EQ(krn::ScanCodeToChar(0x02, 0), '1');
  EXPECT_EQ(krn::ScanCodeToChar(0x02, krn::MOD_SHIFT), '!');
  EXPECT_EQ(krn::ScanCodeToChar(0x0C, 0), '-');
  EXPECT_EQ(krn::ScanCodeToChar(0x1C, 0), 13);
  EXPECT_EQ(krn::ScanCodeToChar(0x01, 0), 27);
  EXPECT_EQ(krn::ScanCodeToChar(0x0E, 0), 8);
  EXPECT_EQ(krn::ScanCodeToChar(0x28, krn::MOD_SHIFT), '"');
  // Ctrl: a letter's control character, Enter and Esc their own, anything else none.
  EXPECT_EQ(krn::ScanCodeToChar(0x1E, krn::MOD_CTRL), 1);  // Ctrl+A
  EXPECT_EQ(krn::ScanCodeToChar(0x2C, krn::MOD_CTRL | krn::MOD_SHIFT), 26);  // Ctrl+Shift+Z
  EXPECT_EQ(krn::ScanCodeToChar(0x1C, krn::MOD_CTRL), 13);
  EXPECT_EQ(krn::ScanCodeToChar(0x01, krn::MOD_CTRL), 27);
  EXPECT_EQ(krn::ScanCodeToChar(0x02, krn::MOD_CTRL), 0);
  EXPECT_EQ(krn::ScanCodeToChar(0x2B, 0), '\\');
  EXPECT_EQ(krn::ScanCodeToChar(0x32, krn::MOD_SHIFT), 'M');
  EXPECT_EQ(krn::ScanCodeToChar(0x35, 0), '/');
  EXPECT_EQ(krn::ScanCodeToChar(0x39, 0), ' ');
  EXPECT_EQ(krn::ScanCodeToChar(0x4A, 0), '-');
  EXPECT_EQ(krn::ScanCodeToChar(0x4E, 0), '+');
  EXPECT_EQ(krn::ScanCodeToChar(0x3B, 0), 0);  // F1
  EXPECT_EQ(krn::ScanCodeToChar(0x2A, 0), 0);  // left Shift
  // A code with the 0xE0 prefix must not be cut to its low byte and looked up as a keypad key.
  EXPECT_EQ(krn::ScanCodeToChar(0xE048, 0), 0);
}

// The counters are atomic because on the real clock the hook may run on another thread while the
// test polls them.
struct StorageLog {
  std::atomic<int> inserted{0};
  std::atomic<int> removed{0};
};

int LogStorage(void* record, void* context) {
  auto* event = static_cast<krn::StorageEvent*>(record);
  auto* log = static_cast<StorageLog*>(context);
  EXPECT_EQ(event->code, krn::EVENT_STORAGE);
  if (event->type == 1) ++log->inserted;
  if (event->type == 2) ++log->removed;
  return 1;
}

TEST(StorageTest, NotifyFiresTheHookWithItsType) {
  krn::Start({.manualClock = true});
  StorageLog log;
  ASSERT_EQ(krn::SetEventHook(krn::EVENT_STORAGE, LogStorage, &log, 1), 1);
  krn::NotifyStorage(true);
  krn::NotifyStorage(false);
  EXPECT_EQ(log.inserted.load(), 1);
  EXPECT_EQ(log.removed.load(), 1);
  krn::Shutdown();
  // Shutdown drops the hooks, so this call must leave the count at 1.
  krn::NotifyStorage(true);  // hooks forgotten
  EXPECT_EQ(log.inserted.load(), 1);
}

TEST(StorageTest, RealClockWatchesDriveDFolder) {
  krn_test::TestRoot root;
  StorageLog log;
  krn::Start();
  // Registered before the folder is made, so that its appearance cannot be missed.
  krn::SetEventHook(krn::EVENT_STORAGE, LogStorage, &log, 1);
  std::filesystem::create_directory(root.host("D"));
  EXPECT_TRUE(Eventually([&] { return log.inserted.load() == 1; }));
  std::filesystem::remove(root.host("D"));
  EXPECT_TRUE(Eventually([&] { return log.removed.load() == 1; }));
  // Stops the watching before log and root are destroyed; the hook still points at log.
  krn::Shutdown();
}

}  // namespace
