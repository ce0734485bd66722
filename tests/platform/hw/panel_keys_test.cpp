// The simulated operator panel's keys on the PC keyboard: Ctrl+Alt combinations press the
// panel's keys on its inputs (PLC inputs 18-20 are panel bytes 1-3), and never reach the screens.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hw/SimPanelKeys.h"
#include "platform/kernel/hardware.h"

namespace {

constexpr uint32_t kCtrlAlt = krn::MOD_CTRL | krn::MOD_ALT;
constexpr uint16_t kX = 0x2D, kY = 0x15, kZ = 0x2C, kFour = 0x05, kPlus = 0x0D, kMinus = 0x0C,
                   kR = 0x13, kS = 0x1F, kH = 0x23, kQ = 0x10, kE = 0x12, kPageUp = 0xE049,
                   kPageDown = 0xE051;
constexpr int kEmergencyBit = 4 * 8 + 4;

// The PLC inputs 18-20 that the panel's bytes 1-3 become, as the (input byte, bit) pairs on.
std::vector<std::pair<int, int>> InputsOn(const hw::MachineIo& io) {
  std::vector<std::pair<int, int>> on;
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 8; ++b)
      if (io.GetPanelInput(i) & (1 << b)) on.emplace_back(18 + i, b);
  return on;
}

class PanelKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    io.SetPanelExtension(4, 0x10);  // the emergency button released
    io.SetPotentiometer(0, 225);    // the feed knob at 100 %
  }
  void Tap(uint16_t scan, uint32_t modifiers = kCtrlAlt) {
    keys.OnKey(scan, true, modifiers);
    keys.OnKey(scan, false, modifiers);
  }

  hw::MachineIo io;
  hw::SimPanelKeys keys{io, kEmergencyBit};
};

struct HeldCase {
  const char* name;
  uint16_t axisKey;  // 0: the axis at power-on
  uint16_t key;
  uint32_t modifiers;
  std::vector<std::pair<int, int>> inputs;  // the PLC inputs on while the key is held
};

TEST_F(PanelKeys, AHeldCombinationHoldsItsPanelKeyUntilReleased) {
  const uint32_t shift = kCtrlAlt | krn::MOD_SHIFT;
  const HeldCase cases[] = {
      {"X+ at power-on", 0, kPlus, kCtrlAlt, {{20, 0}}},
      {"X-", kX, kMinus, kCtrlAlt, {{20, 2}}},
      {"Y+", kY, kPlus, kCtrlAlt, {{19, 1}}},
      {"Y-", kY, kMinus, kCtrlAlt, {{20, 6}}},
      {"Z+", kZ, kPlus, kCtrlAlt, {{19, 0}}},
      {"Z-", kZ, kMinus, kCtrlAlt, {{20, 5}}},
      {"fourth+", kFour, kPlus, kCtrlAlt, {{18, 7}}},
      {"fourth-", kFour, kMinus, kCtrlAlt, {{20, 4}}},
      {"Y+ rapid", kY, kPlus, shift, {{19, 1}, {20, 1}}},
      {"rapid", 0, kR, kCtrlAlt, {{20, 1}}},
      {"cycle start", 0, kS, kCtrlAlt, {{18, 6}}},
      {"cycle stop", 0, kQ, kCtrlAlt, {{19, 2}}},
      {"cycle hold", 0, kH, kCtrlAlt, {{20, 3}}},
      {"AltGr for Alt", 0, kS, krn::MOD_CTRL | krn::MOD_ALTGR, {{18, 6}}},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    hw::MachineIo fresh;
    hw::SimPanelKeys panel(fresh, kEmergencyBit);
    auto on = [&] { return InputsOn(fresh); };
    if (c.axisKey) {
      EXPECT_TRUE(panel.OnKey(c.axisKey, true, kCtrlAlt));
      EXPECT_TRUE(panel.OnKey(c.axisKey, false, kCtrlAlt));
      EXPECT_TRUE(on().empty()) << "choosing the axis presses nothing";
    }
    EXPECT_TRUE(panel.OnKey(c.key, true, c.modifiers));
    EXPECT_EQ(on(), c.inputs);
    EXPECT_TRUE(panel.OnKey(c.key, true, c.modifiers));  // the keyboard's repeat
    EXPECT_EQ(on(), c.inputs);
    // The operator lets go of Ctrl and Alt first: the key's own release still ends it.
    EXPECT_TRUE(panel.OnKey(c.key, false, 0));
    EXPECT_TRUE(on().empty());
  }
}

TEST_F(PanelKeys, KeysWithoutCtrlAndAltAreTheScreens) {
  const uint32_t others[] = {0, krn::MOD_CTRL, krn::MOD_ALT, krn::MOD_SHIFT, krn::MOD_ALTGR,
                             krn::MOD_ALT | krn::MOD_SHIFT};
  for (uint32_t m : others) {
    SCOPED_TRACE(m);
    for (uint16_t scan : {kPlus, kS, kE, kPageUp, kX}) {
      EXPECT_FALSE(keys.OnKey(scan, true, m));
      EXPECT_FALSE(keys.OnKey(scan, false, m));
    }
  }
  // Keys the panel has no use for stay the screens' with Ctrl+Alt too (F9, Enter, A).
  for (uint16_t scan : {uint16_t(0x43), uint16_t(0x1C), uint16_t(0x1E)})
    EXPECT_FALSE(keys.OnKey(scan, true, kCtrlAlt));
  EXPECT_TRUE(InputsOn(io).empty());
  EXPECT_EQ(io.GetPotentiometer(0), 225);
  EXPECT_EQ(io.GetPanelExtension(4), 0x10);
}

TEST_F(PanelKeys, TheEmergencyButtonLatchesUntilPressedAgainAndAKeyRepeatDoesNotTurnIt) {
  keys.OnKey(kE, true, kCtrlAlt);
  keys.OnKey(kE, true, kCtrlAlt);  // repeat
  keys.OnKey(kE, false, kCtrlAlt);
  EXPECT_EQ(io.GetPanelExtension(4), 0x00) << "pressed: the button's contact opens";
  Tap(kE);
  EXPECT_EQ(io.GetPanelExtension(4), 0x10) << "released";
  hw::SimPanelKeys none(io, -1);
  EXPECT_TRUE(none.OnKey(kE, true, kCtrlAlt));  // the panel's key, though it has no button
  EXPECT_EQ(io.GetPanelExtension(4), 0x10);
}

TEST_F(PanelKeys, TheFeedKnobStepsTenPercentOfItsTravelBetweenItsEnds) {
  struct Step {
    uint16_t key;
    int taps;
    int reading;  // 0-225
  };
  const Step steps[] = {{kPageDown, 1, 203}, {kPageDown, 2, 158}, {kPageUp, 1, 180},
                        {kPageDown, 20, 0},  {kPageUp, 3, 68},    {kPageUp, 20, 225}};
  for (const Step& s : steps) {
    for (int i = 0; i < s.taps; ++i) Tap(s.key);
    EXPECT_EQ(io.GetPotentiometer(0), s.reading) << "after " << s.taps << " taps";
  }
}

// Keys given to the kernel: the panel's go no further, the others reach the screens' sink.
struct Sunk {
  std::vector<uint16_t> scans;
};
void Sink(const krn::KeyInput& key, void* context) {
  static_cast<Sunk*>(context)->scans.push_back(key.scanCode);
}

TEST_F(PanelKeys, InstalledItTakesItsCombinationsAheadOfTheScreens) {
  Sunk sunk;
  krn::SetKeySink(Sink, &sunk);
  keys.Install();
  krn::InjectKey(kS, true, kCtrlAlt);
  EXPECT_EQ(io.GetPanelInput(0), 0x40);
  krn::InjectKey(kS, false, 0);
  krn::InjectKey(kS, true, 0);  // a plain 's'
  krn::InjectKey(kS, false, 0);
  keys.Remove();
  krn::InjectKey(kS, true, kCtrlAlt);  // removed: the screens' again
  krn::SetKeySink(nullptr, nullptr);
  EXPECT_EQ(io.GetPanelInput(0), 0x00);
  EXPECT_EQ(sunk.scans, (std::vector<uint16_t>{kS, kS, kS}));
}

}  // namespace
