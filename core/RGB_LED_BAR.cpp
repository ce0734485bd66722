/*
 * Renders the machine state into an array of LED colours and hands it out byte by byte. Update
 * reads the state and chooses an effect with its parameters for each section; IsFrameDue opens a
 * frame, GetNextByte delivers it, and its last byte calls RunEffects, which draws the next frame
 * and lets Update in again. What is sent was therefore drawn at the end of the frame before. Init
 * must come first, since with an LED count of 0 the other steps of this cycle do nothing.
 */
#include "core/RGB_LED_BAR.h"

#include <cstdlib>
#include <cstring>

#include "core/CNC.h"
#include "core/GenmSupport.h"
#include "core/WarmUpCheck.h"
#include "io/plc/PlcBits.h"

using namespace genm;

namespace {

constexpr int32_t kMinPeriod = 130;
constexpr int32_t kSpindleLoadWord = 195;  // U195
constexpr int32_t kAxisLoadWord = 196;     // U196-U198: loads of three axes
constexpr int32_t kColourWord = 199;       // U199, then the second colour word U200

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

RGB_LED_BAR::RGB_LED_BAR() { m_Period = kMinPeriod; }

int32_t RGB_LED_BAR::Init(int32_t type, int32_t periodMs) {
  m_Type = type;
  // Types other than 1 and 2 leave the count at 0, which switches the bar off.
  m_LedCount = (type == 1 || type == 2) ? LED_BAR_LEDS : 0;
  m_Reversed = type == 2 ? 1 : 0;
  m_Period = periodMs < kMinPeriod ? kMinPeriod : periodMs;
  return 1;
}

int32_t RGB_LED_BAR::IsFrameDue() {
  if (m_LedCount == 0) return 0;
  uint32_t now = static_cast<uint32_t>(g_CNC.GetTimeMs());
  // The unsigned difference survives the wrap of the millisecond counter: from 0xFFFFFFF0 to 0x80
  // it is 144, so a period of 130 has passed.
  if (static_cast<int32_t>(now - m_LastFrameTime) < m_Period) return 0;
  m_LastFrameTime = now;
  m_ByteIndex = 0;
  m_FrameStarted = 1;
  return 1;
}

uint8_t RGB_LED_BAR::GetNextByte() {
  // Until Update has set a section count there is nothing drawn, and the index stays where it is.
  if (m_LedCount == 0 || m_ByteIndex >= m_LedCount || m_SectionCount == 0) return 0;
  uint8_t byte = m_Leds[m_Reversed ? m_LedCount - 1 - m_ByteIndex : m_ByteIndex];
  // Flag 40.7: the PLC program paints the whole bar in one colour.
  if (Flag(40, 7)) {
    // The first colour word wins unless it is 0. Only the byte sent changes, so the effects keep
    // running in m_Leds underneath.
    int32_t colour = U(kColourWord);
    byte = static_cast<uint8_t>((colour != 0 ? colour : U(kColourWord + 1)) & 0xFF);
  }
  if (++m_ByteIndex == m_LedCount) RunEffects();
  return byte;
}

void RGB_LED_BAR::SetLed(int32_t from, int32_t to, int32_t index, uint8_t colour) {
  // Positions outside the section or the array are dropped; DrawBar relies on this, as its last
  // step can land one past the end.
  if (index >= from && index < to && index >= 0 && index < LED_BAR_LEDS) m_Leds[index] = colour;
}

void RGB_LED_BAR::ClearAll() { std::memset(m_Leds, 0, sizeof m_Leds); }

void RGB_LED_BAR::SetEffect(int32_t section, int32_t effect) {
  if (section < 0 || section >= LED_BAR_SECTIONS) return;
  if (effect < 1 || effect > 5) effect = 0;
  // Update asks for its effects anew each time; leaving here when nothing changes keeps the
  // running light moving instead of restarting it.
  if (m_SectionEffect[section] == static_cast<uint32_t>(effect)) return;
  m_SectionEffect[section] = static_cast<uint32_t>(effect);
  // The whole bar is wiped, not just this section, because sections change their place and length
  // between modes.
  ClearAll();
  if (effect == 3) {
    m_RunningLight.position = 0;
    m_RunningLight.upwards = 1;
  }
}

void RGB_LED_BAR::RunEffects() {
  // Sections are drawn in ascending order, so a later one overwrites an earlier one where they
  // overlap.
  for (int32_t s = 0; s < m_SectionCount && s < LED_BAR_SECTIONS; ++s) {
    switch (m_SectionEffect[s]) {
      case 1:
        DrawBar(m_Bar);
        break;
      case 2:
        DrawFill(m_Fill);
        break;
      case 3:
        DrawRunningLight();
        break;
      case 4:
        DrawBar(m_Bars[0]);
        DrawBar(m_Bars[1]);
        break;
      case 5:
        for (const FillParams& f : m_Fills) DrawFill(f);
        break;
      default:
        break;
    }
  }
  // Set last: from here on Update may change the parameters that the drawing above has read.
  m_EffectsDone = 1;
}

// Green ramp up to 60 %, then 233 to 80 %, then 241, then 31.
void RGB_LED_BAR::DrawBar(const BarParams& bar) {
  // Example with from 0 and count 8: at 90 % LEDs 0 to 4 get 233, 5 and 6 get 241, and 7 gets 31.
  int32_t f = bar.from, c = bar.count, to = f + c;
  int32_t p = bar.percent > 100 ? 100 : bar.percent;
  for (int32_t i = f; i < to; ++i) SetLed(f, to, i, 0);
  if (p <= 0) return;
  if (p <= 60) {
    for (int32_t i = 1; i <= p; ++i)
      SetLed(f, to, f + c * i / 100, static_cast<uint8_t>(34 + 32 * i / 60));
    return;
  }
  int32_t c60 = c * 60 / 100;
  for (int32_t i = f; i <= f + c60; ++i) SetLed(f, to, i, 233);
  if (p <= 80) {
    for (int32_t i = 61; i <= p; ++i) SetLed(f, to, f + c60 + c * (i - 60) / 100 + 1, 241);
    return;
  }
  int32_t c80 = c * 80 / 100;
  for (int32_t i = f + c60 + 1; i <= f + c80; ++i) SetLed(f, to, i, 241);
  for (int32_t i = 81; i <= p; ++i) SetLed(f, to, f + c80 + c * (i - 80) / 100 + 1, 31);
}

void RGB_LED_BAR::DrawFill(const FillParams& fill) {
  uint8_t colour = (fill.blinking && !m_Blink) ? 0 : fill.colour;
  for (int32_t i = fill.from; i < fill.from + fill.count; ++i)
    SetLed(fill.from, fill.from + fill.count, i, colour);
}

// A window of size LEDs runs up and down the length, one LED per frame.
void RGB_LED_BAR::DrawRunningLight() {
  RunningLightParams& r = m_RunningLight;
  if (r.upwards) {
    ++r.position;
    // The test is >= because the size can grow between frames and leave the position beyond the
    // new turning point.
    if (r.position >= r.length - r.size) r.upwards = 0;
  } else {
    if (r.position > 0) --r.position;
    if (r.position <= 0) r.upwards = 1;
  }
  int32_t from = r.from, to = r.from + r.length;
  for (int32_t k = from; k < to; ++k) {
    // Rank 1 is the window's first LED. With three colours and size 9, ranks 1 to 3 get colour3, 4
    // to 6 colour2 and 7 to 9 colour1.
    int32_t rank = k + 1 - from - r.position;
    uint8_t colour = 0;
    if (rank >= 1 && rank <= r.size) {
      if (r.colour1 == r.colour2)
        colour = r.colour1;
      else if (rank <= r.size / 3)
        colour = r.colour3;
      else if (rank <= 2 * r.size / 3)
        colour = r.colour2;
      else
        colour = r.colour1;
    }
    SetLed(from, to, k, colour);
  }
}

void RGB_LED_BAR::ReadState() {
  m_Blink = Flag(1, 5);
  m_Alarm = Flag(0, 7);
  m_State41_1 = Flag(41, 1);
  m_SpindleRunning = Out(0, 0) || Out(0, 4);
  m_Cycle = plcbit::Flag(Plc(), plcbit::kAutoMode);
  m_State3_3 = Flag(3, 3);
  m_State3_4 = Flag(3, 4);
  m_State0_6 = Flag(0, 6);
  m_State3_0 = plcbit::Flag(Plc(), plcbit::kCycleStop);
  m_State1_6 = plcbit::Flag(Plc(), plcbit::kManualMode);
  m_State3_5 = Flag(3, 5);
  m_State41_2 = Flag(41, 2);
  m_WarmUpRunning = g_CNC.IsWarmUpRunning() ? 1 : 0;
  m_SpindleLoad = std::abs(U(kSpindleLoadWord));
  m_AxisLoad = 0;
  for (int32_t k = 0; k < 3; ++k)
    if (std::abs(U(kAxisLoadWord + k)) > m_AxisLoad) m_AxisLoad = std::abs(U(kAxisLoadWord + k));
  if (WarmUpCheck* warmUp = g_CNC.GetWarmUpCheck(); m_WarmUpRunning && warmUp) {
    int32_t status[10] = {};
    warmUp->GetStatus(status);
    uint32_t total = static_cast<uint32_t>(status[0]), done = static_cast<uint32_t>(status[1]);
    // With a total of 0 the previous progress stays; 30 done of 120 gives 25.
    if (total != 0) m_WarmUpProgress = Clamp(static_cast<int32_t>(done * 100u / total), 0, 100);
  }
  int32_t progress = ProgressForLedBar(Channel(CH_ISO1));
  // A negative result keeps the last progress shown.
  if (progress >= 0) m_ProgramProgress = progress;
}

// The three status pairs at the top of the bar.
void RGB_LED_BAR::SetStatusPairs() {
  uint8_t n = static_cast<uint8_t>(m_LedCount);
  bool cycleBlinks = m_Cycle && !(m_State3_3 && m_State3_4);
  // With 32 LEDs the pairs start at 26, 28 and 30, which leaves LEDs 0 to 25 to the other
  // sections. Colour 0 keeps a pair dark.
  m_Fills[0] = {static_cast<uint8_t>(n - 6), 2, static_cast<uint8_t>(m_Cycle ? 233 : 0),
                cycleBlinks ? 1 : 0};
  m_Fills[1] = {static_cast<uint8_t>(n - 4), 2, static_cast<uint8_t>(m_State41_1 ? 241 : 0), 1};
  bool stopped = (m_Cycle && !m_State3_3) || m_State0_6 || m_State3_0;
  m_Fills[2] = {static_cast<uint8_t>(n - 2), 2, static_cast<uint8_t>(stopped ? 31 : 0), 1};
  SetEffect(0, 5);
}

void RGB_LED_BAR::SetRunningLight(int32_t section, uint8_t from, uint8_t length, int32_t size) {
  uint8_t colour = 49;
  // The first state that holds decides the colour, so the automatic cycle outranks the others.
  if (m_Cycle)
    colour = 82;
  else if (m_State1_6)
    colour = 181;
  else if (m_State3_5)
    colour = 115;
  else if (m_State41_2)
    colour = 214;
  else if (m_WarmUpRunning)
    colour = 115;
  SetEffect(section, 3);
  RunningLightParams& r = m_RunningLight;
  r.colour1 = r.colour2 = r.colour3 = colour;
  r.from = from;
  r.length = length;
  r.size = static_cast<uint8_t>(size);
}

void RGB_LED_BAR::Update() {
  // After the first frame has started, this runs at most once per drawn frame; before that it is
  // free to run.
  if (m_LedCount == 0 || (m_FrameStarted && !m_EffectsDone)) return;
  m_EffectsDone = 0;
  ReadState();
  if (m_Alarm) {
    SetEffect(0, 2);
    m_Fill = {0, static_cast<uint8_t>(m_LedCount), 31, 1};
    m_SectionCount = 1;
    return;
  }
  SetStatusPairs();
  if (m_WarmUpRunning) {
    // The window's size shows the progress: 50 % gives 13 of 26 LEDs. The limits 1 and 25 keep one
    // LED lit and one free, so the light can still move.
    SetRunningLight(1, 0, 26, Clamp(26 * m_WarmUpProgress / 100, 1, 25));
    m_SectionCount = 2;
    return;
  }
  if (!m_SpindleRunning) {
    SetRunningLight(1, 0, 26, m_Cycle ? Clamp(26 * m_ProgramProgress / 100, 1, 25) : 10);
    m_SectionCount = 2;
    return;
  }
  // The spindle load takes LEDs 0 to 7 and the light the 18 after it; an axis load takes 8 to 15
  // and shortens the light to 10.
  uint8_t from = 8, length = 18;
  if (m_AxisLoad == 0) {
    SetEffect(1, 1);
    m_Bar = {0, 8, m_SpindleLoad};
  } else {
    SetEffect(1, 4);
    m_Bars[0] = {0, 8, m_SpindleLoad};
    m_Bars[1] = {8, 8, m_AxisLoad};
    from = 16;
    length = 10;
  }
  SetRunningLight(2, from, length,
                  m_Cycle ? Clamp(length * m_ProgramProgress / 100, 1, length - 1) : 3);
  m_SectionCount = 3;
}
