// The RGB LED bar: frames, byte order, the effects and the state they show.
#include <gtest/gtest.h>

#include <vector>

#include "tests/core/genm_rig.h"

namespace {

// Runs the LED bar on simulated ticks and checks the bytes it sends and the sections behind them.
// Update turns PLC bits and U variables into sections, each with an effect. IsFrameDue opens a
// frame, 32 GetNextByte calls drain it, and the next frame is rendered at its end. New state
// therefore shows one frame late, which is why the alarm test throws frames away.
class LedBarTest : public GenmRig {
 protected:
  RGB_LED_BAR& bar() { return g_CNC.LedBar(); }

  // One frame as the panel unit receives it: waits for the frame to be due, then 32 bytes.
  std::vector<int> Frame() {
    // A due answer also restarts the period, so the loop must stop at the first one. After 1000
    // ticks it gives up and the bytes are read anyway.
    for (int t = 0; t < 1000 && !bar().IsFrameDue(); ++t) krn::AdvanceTicks(1);
    std::vector<int> bytes;
    for (int i = 0; i < LED_BAR_LEDS; ++i) bytes.push_back(bar().GetNextByte());
    return bytes;
  }

  // The bar's own drawing of one bar graph over LEDs 0-7.
  void DrawBar(int percent) {
    bar().Init(1, 130);
    bar().SetEffect(0, 1);
    bar().m_Bar = {0, 8, percent};
    bar().m_SectionCount = 1;
    bar().RunEffects();
  }
};

TEST_F(LedBarTest, NoBarWithoutItsType) {
  for (int type : {0, 3}) {
    bar().Init(type, 130);
    krn::AdvanceTicks(500);
    EXPECT_EQ(bar().IsFrameDue(), 0);
    EXPECT_EQ(bar().GetNextByte(), 0);
    bar().Update();
    EXPECT_EQ(bar().m_SectionCount, 0);
  }
}

TEST_F(LedBarTest, PeriodIsAtLeast130Ms) {
  bar().Init(1, 50);
  EXPECT_EQ(bar().m_Period, 130);
  krn::AdvanceTicks(130);
  EXPECT_EQ(bar().IsFrameDue(), 1);
  // The call above restarted the period, so 129 ticks are one short.
  krn::AdvanceTicks(129);
  EXPECT_EQ(bar().IsFrameDue(), 0);
  krn::AdvanceTicks(1);
  EXPECT_EQ(bar().IsFrameDue(), 1);
  bar().Init(1, 200);
  EXPECT_EQ(bar().m_Period, 200);
}

TEST_F(LedBarTest, ReversedBarSendsTheLastLedFirst) {
  bar().Init(2, 130);
  for (int i = 0; i < LED_BAR_LEDS; ++i) bar().m_Leds[i] = static_cast<uint8_t>(100 + i);
  bar().m_SectionCount = 1;
  krn::AdvanceTicks(130);
  ASSERT_EQ(bar().IsFrameDue(), 1);
  EXPECT_EQ(bar().GetNextByte(), 131);
  EXPECT_EQ(bar().GetNextByte(), 130);
}

TEST_F(LedBarTest, BarGraphColours) {
  struct Case {
    int percent;
    std::vector<int> leds;
  };
  // 70 percent of 8 LEDs is 5.6, so six light up. At 30 percent three do, shaded by integer
  // division: 384 / 60 = 6 gives 40, 768 / 60 = 12 gives 46. Values above 100 draw as 100.
  const Case cases[] = {
      {70, {233, 233, 233, 233, 233, 241, 0, 0}},
      {30, {34 + 32 * 12 / 60, 34 + 32 * 24 / 60, 50, 0, 0, 0, 0, 0}},
      {100, {233, 233, 233, 233, 233, 241, 241, 31}},
      {150, {233, 233, 233, 233, 233, 241, 241, 31}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    DrawBar(c.percent);
    std::vector<int> leds(bar().m_Leds, bar().m_Leds + 8);
    EXPECT_EQ(leds, c.leds);
  }
}

TEST_F(LedBarTest, AlarmBlinksTheWholeBarInColour31) {
  bar().Init(1, 130);
  plc().SetFlagBit(0, 7, 1);
  plc().SetFlagBit(1, 5, 1);
  bar().Update();
  Frame();  // rendered at its end with the blink phase on
  std::vector<int> on = Frame();
  EXPECT_EQ(on, std::vector<int>(LED_BAR_LEDS, 31));
  plc().SetFlagBit(1, 5, 0);
  bar().Update();
  // This frame still carries the bytes rendered before flag 1.5 changed.
  Frame();
  EXPECT_EQ(Frame(), std::vector<int>(LED_BAR_LEDS, 0));
}

TEST_F(LedBarTest, StateIsTakenOncePerFrame) {
  bar().Init(1, 130);
  bar().Update();
  ASSERT_TRUE(bar().IsFrameDue() || (krn::AdvanceTicks(130), bar().IsFrameDue()));
  plc().SetFlagBit(0, 7, 1);
  bar().Update();  // a frame is being sent: nothing changes
  EXPECT_EQ(bar().m_Alarm, 0u);
  // Taking all 32 bytes ends the frame, and Update may take new state again.
  for (int i = 0; i < LED_BAR_LEDS; ++i) bar().GetNextByte();
  bar().Update();
  EXPECT_EQ(bar().m_Alarm, 1u);
}

TEST_F(LedBarTest, PlcColourReplacesEveryByte) {
  bar().Init(1, 130);
  bar().Update();
  plc().SetFlagBit(40, 7, 1);
  U(199) = 0;
  // The low byte is sent, so 0x1F7 becomes 0xF7. U(200) counts while U(199) is 0; a nonzero U(199)
  // wins.
  U(200) = 0x1F7;
  EXPECT_EQ(Frame(), std::vector<int>(LED_BAR_LEDS, 0xF7));
  U(199) = 66;
  EXPECT_EQ(Frame(), std::vector<int>(LED_BAR_LEDS, 66));
}

TEST_F(LedBarTest, RunningLightTurnsAtItsEnds) {
  bar().Init(1, 130);
  bar().SetEffect(0, 3);
  // A light of 10 LEDs over 26 can start at 0 to 16: step 16 reaches 16, step 17 turns back to 15,
  // step 32 is at 0 again.
  bar().m_RunningLight = {82, 82, 82, 0, 26, 10, 0, 1};
  bar().m_SectionCount = 1;
  std::vector<int> positions;
  for (int frame = 0; frame < 40; ++frame) {
    bar().RunEffects();
    positions.push_back(bar().m_RunningLight.position);
    int lit = 0;
    for (int i = 0; i < 26; ++i) lit += bar().m_Leds[i] == 82;
    EXPECT_EQ(lit, 10);
  }
  EXPECT_EQ(positions[0], 1);
  EXPECT_EQ(positions[15], 16);
  EXPECT_EQ(positions[16], 15);
  EXPECT_EQ(positions[31], 0);
  EXPECT_EQ(positions[32], 1);
}

TEST_F(LedBarTest, SpindleLoadAndProgramSections) {
  bar().Init(1, 130);
  plc().SetOutputBit(0, 0, 1);  // spindle running
  U(195) = -70;
  bar().Update();
  EXPECT_EQ(bar().m_SectionCount, 3);
  EXPECT_EQ(bar().m_SectionEffect[1], 1u);
  EXPECT_EQ(bar().m_Bar.percent, 70);
  EXPECT_EQ(bar().m_RunningLight.from, 8);
  EXPECT_EQ(bar().m_RunningLight.size, 3);
  bar().m_FrameStarted = 0;
  U(197) = -40;
  bar().Update();
  EXPECT_EQ(bar().m_SectionEffect[1], 4u);
  EXPECT_EQ(bar().m_Bars[1].percent, 40);
  // Two bars of 8 LEDs now fill 0 to 15, so the light gets the 10 LEDs from 16 up to the status
  // pairs at 26.
  EXPECT_EQ(bar().m_RunningLight.from, 16);
  EXPECT_EQ(bar().m_RunningLight.length, 10);
}

TEST_F(LedBarTest, StatusPairsAtTheTopOfTheBar) {
  bar().Init(1, 130);
  plc().SetFlagBit(1, 7, 1);  // cycle
  plc().SetFlagBit(41, 1, 1);
  bar().Update();
  EXPECT_EQ(bar().m_SectionCount, 2);
  EXPECT_EQ(bar().m_Fills[0].from, 26);
  EXPECT_EQ(bar().m_Fills[0].colour, 233);
  EXPECT_EQ(bar().m_Fills[0].blinking, 1);
  EXPECT_EQ(bar().m_Fills[1].colour, 241);
  EXPECT_EQ(bar().m_Fills[2].colour, 31);  // cycle without flag 3.3
  EXPECT_EQ(bar().m_RunningLight.colour1, 82);
}

}  // namespace
