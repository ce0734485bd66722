// Operator panel keys through the PLC cycle: key table per layout, shift and lower-case
// states, key repeat and click, panel input bits as keys, and the event ring.
#include <vector>

#include "tests/io/plc/PlcRig.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class PanelKeys : public PlcRig {
 protected:
  void Layout(int32_t layout) {
    Gen(49, layout);
    plc().Init_Module();
  }
  // Presses and releases key k (its number in U17), returning every code pushed meanwhile.
  std::vector<int32_t> Press(int32_t key) {
    U(17) = key;
    Tick();
    U(17) = 0;
    Tick();
    return PopAll();
  }
  std::vector<int32_t> PopAll() {
    std::vector<int32_t> codes;
    while (PlcProbe::EventRead() % 16 != PlcProbe::EventWrite()) codes.push_back(plc().PopEvent());
    return codes;
  }
  using Codes = std::vector<int32_t>;
};

TEST_F(PanelKeys, ShiftSelectsTheSecondCodeOnce) {
  EXPECT_EQ(Press(21), Codes{'X'});
  EXPECT_EQ(Press(63), Codes{});
  EXPECT_EQ(F(2, 3), 1);
  EXPECT_EQ(Press(21), Codes{'A'});
  EXPECT_EQ(F(2, 3), 0);
  EXPECT_EQ(Press(21), Codes{'X'});
}

TEST_F(PanelKeys, LowerCaseNeedsGeneralParameter88Bit11) {
  Press(63);
  EXPECT_EQ(Press(31), Codes{});  // 615: lower case on, nothing pushed
  EXPECT_EQ(F(19, 3), 1);
  EXPECT_EQ(Press(21), Codes{'X'});
  Gen(88, 2048);
  EXPECT_EQ(Press(21), Codes{'x'});
  Press(63);
  EXPECT_EQ(Press(21), Codes{'a'});
  Press(63);
  EXPECT_EQ(Press(7), Codes{});  // 614: lower case off
  EXPECT_EQ(F(19, 3), 0);
  EXPECT_EQ(Press(21), Codes{'X'});
  EXPECT_EQ(Press(7), Codes{604});
}

TEST_F(PanelKeys, ShiftedKey50PushesTheProgramCall) {
  Press(63);
  EXPECT_EQ(Press(50), (Codes{'[', 'P', '1', ']'}));
  EXPECT_EQ(Press(50), Codes{9});
}

// A held key repeats at 501 ms and then every 101 ms (the timer restarts at 400 ms).
TEST_F(PanelKeys, HeldKeyRepeats) {
  std::vector<int32_t> at;
  U(17) = 21;
  for (int32_t ms = 0; ms < 1000; ++ms) {
    Tick();
    for (int32_t code : PopAll()) {
      EXPECT_EQ(code, 'X');
      at.push_back(ms);
    }
  }
  EXPECT_EQ(at, (std::vector<int32_t>{0, 501, 602, 703, 804, 905}));
}

TEST_F(PanelKeys, ClickOutputPulsesOnEachPushAndStopsAtRelease) {
  U(17) = 21;
  Tick();
  EXPECT_EQ(O(0, 7), 1);
  Ticks(49);
  EXPECT_EQ(O(0, 7), 1);
  Tick();  // 51 ms of click
  EXPECT_EQ(O(0, 7), 0);
  Ticks(451);  // the repeat at 501 ms clicks again
  EXPECT_EQ(O(0, 7), 1);
  U(17) = 0;
  Tick();
  EXPECT_EQ(O(0, 7), 0);
}

TEST_F(PanelKeys, OtherKeyWhileOneIsHeldWaitsForTheRelease) {
  U(17) = 21;
  Tick();
  U(17) = 10;
  Ticks(600);
  EXPECT_EQ(PopAll(), Codes{'X'});
  U(17) = 0;
  Tick();
  EXPECT_EQ(Press(10), Codes{'S'});
}

struct LayoutCase {
  int32_t layout;
  int32_t key;
  bool shifted;
  int32_t code;
};

TEST_F(PanelKeys, KeyTableOfEachLayout) {
  const LayoutCase cases[] = {
      {0, 29, false, 'Y'},  {0, 37, false, 'Z'},    {0, 52, true, 'W'},   {0, 6, false, 10005},
      {1, 29, false, 'Z'},  {1, 37, false, 'W'},    {1, 52, true, 'Y'},   {4, 37, true, 'N'},
      {5, 29, false, 'Y'},  {7, 59, false, 612},    {8, 59, true, 612},   {8, 29, false, 'Z'},
      {0, 59, false, 600},  {9, 5, false, 655},     {9, 5, true, 10036},  {9, 7, false, 0},
      {9, 21, false, 'X'},  {10, 6, true, 10031},   {10, 29, false, 'Z'}, {3, 35, false, 'X'},
      {3, 21, true, ']'},   {3, 63, false, 656},    {3, 24, true, 612},   {11, 29, false, 'Y'},
      {-1, 45, true, 'Q'},  {0, 130, false, 10013}, {9, 140, true, 10023}, {3, 130, false, 0},
      {0, 19, true, 34},
  };
  for (const LayoutCase& c : cases) {
    Layout(c.layout);
    if (c.shifted) Press(c.layout == 3 ? 56 : 63);
    int32_t written = PlcProbe::EventWrite();
    Codes codes = Press(c.key);
    EXPECT_EQ(PlcProbe::EventWrite(), (written + 1) % 16) << c.layout << "/" << c.key;
    EXPECT_EQ(codes, Codes{c.code}) << "layout " << c.layout << " key " << c.key;
  }
}

TEST_F(PanelKeys, Layout2PushesZeroForEveryKey) {
  Layout(2);
  for (int32_t key : {21, 50, 59, 130}) {
    int32_t written = PlcProbe::EventWrite();
    EXPECT_EQ(Press(key), Codes{0});
    EXPECT_EQ(PlcProbe::EventWrite(), (written + 1) % 16);
  }
}

// The layout's key handling follows GEN 49 at once; its table only a new initialisation.
TEST_F(PanelKeys, LayoutChangeAfterStartUp) {
  Gen(49, 3);
  EXPECT_EQ(Press(56), Codes{});  // the shift key of layout 3
  EXPECT_EQ(F(2, 3), 1);
  EXPECT_EQ(Press(21), Codes{'A'});  // still the standard table
}

struct InputKeyCase {
  int32_t layout;
  int32_t byte, bit;
  int32_t code;
};

// Without a key in U17 the panel input bits (of the previous cycle's inputs) act as keys.
TEST_F(PanelKeys, PanelInputBitsAreKeys) {
  const InputKeyCase cases[] = {
      {0, 22, 3, 10011}, {0, 20, 7, 10012}, {0, 18, 1, 10013}, {0, 18, 0, 10014},
      {0, 18, 5, 10015}, {0, 18, 2, 10016}, {0, 18, 3, 10017}, {0, 18, 4, 10018},
      {0, 18, 6, 10021}, {0, 19, 2, 10022}, {0, 20, 3, 10023}, {2, 18, 6, 0},
      // Flags 23.6 and 23.7 (inputs 21.6 and 21.7 through the selector decoding) as well.
      {0, 21, 6, 10021}, {0, 21, 7, 10022}, {3, 21, 6, 10021}, {3, 21, 7, 10022},
  };
  for (const InputKeyCase& c : cases) {
    Layout(c.layout);
    Raw(c.byte, c.bit, true);
    Ticks(2);
    Raw(c.byte, c.bit, false);
    Ticks(2);
    EXPECT_EQ(PopAll(), Codes{c.code}) << c.layout << ": " << c.byte << "." << c.bit;
  }
}

TEST_F(PanelKeys, LaterPanelInputOverridesAnEarlierOne) {
  Raw(22, 3, true);
  Raw(18, 5, true);
  Ticks(2);
  EXPECT_EQ(PopAll(), Codes{10015});
}

// Keys 41 to 46 of layout 3 drive flag byte 19 and input bits instead of pushing codes.
TEST_F(PanelKeys, Layout3SwitchKeys) {
  Layout(3);
  U(47) = 1;
  U(17) = 41;
  Tick();
  EXPECT_EQ(F(19, 5), 1);
  U(17) = 42;
  Tick();
  EXPECT_EQ(F(19, 6), 1);
  EXPECT_EQ(F(19, 5), 1);  // from U47
  U(17) = 0;
  Tick();
  EXPECT_EQ(F(19, 5), 0);
  EXPECT_EQ(F(19, 6), 0);
  EXPECT_EQ(PopAll(), Codes{});
  U(17) = 45;  // becomes input 18.6, which reads as key 45 from the next cycle
  Tick();
  EXPECT_EQ(PlcProbe::HardwareInput()[18] & 0x40, 0x40);
  Tick();
  EXPECT_EQ(PopAll(), Codes{10021});
}

TEST_F(PanelKeys, Layouts5And6MirrorPanelBitsIntoFlags) {
  Layout(6);
  Raw(18, 7, true);
  Raw(20, 1, true);
  Tick();
  EXPECT_EQ(F(19, 7), 1);
  EXPECT_EQ(F(19, 5), 1);
  EXPECT_EQ(F(19, 6), 0);
  EXPECT_EQ(I(18, 7), 0);  // taken out of the cycle inputs
  EXPECT_EQ(I(20, 1), 0);
}

TEST_F(PanelKeys, EventRing) {
  EXPECT_EQ(plc().PopEvent(), 0);
  for (int32_t key : {2, 3, 4, 10, 11, 12, 13, 18, 19, 20, 21, 26, 27, 28, 29, 34}) {
    U(17) = key;
    Tick();
    U(17) = 0;
    Tick();
  }
  EXPECT_EQ(plc().PopEvent(), 0);  // 16 unread codes look like an empty ring
  U(17) = 21;
  Tick();
  EXPECT_EQ(plc().PopEvent(), 'X');
  EXPECT_EQ(plc().PopEvent(), 0);
}

}  // namespace
