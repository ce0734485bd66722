// The RGB LED bar of the operator panel: 32 colour bytes rendered from the machine state and
// sent one byte per exchange with the panel unit by the CAN module.
//
// Update runs on the "Bios" thread; IsFrameDue and GetNextByte (which renders the next frame
// after the last byte) in the real-time cycle. The frame-started and effects-done words keep
// Update from changing the effect parameters while a frame is being sent.
#pragma once

#include <cstdint>

constexpr int32_t LED_BAR_LEDS = 32;
constexpr int32_t LED_BAR_SECTIONS = 10;

class RGB_LED_BAR {
 public:
  RGB_LED_BAR();
  virtual ~RGB_LED_BAR() = default;

  int32_t Init(int32_t type, int32_t periodMs);
  void Update();
  int32_t IsFrameDue();
  uint8_t GetNextByte();
  void SetEffect(int32_t section, int32_t effect);
  void RunEffects();
  void ClearAll();
  void SetLed(int32_t from, int32_t to, int32_t index, uint8_t colour);

  struct BarParams {
    uint8_t from, count;
    int32_t percent;
  };
  struct FillParams {
    uint8_t from, count, colour;
    int32_t blinking;
  };
  struct RunningLightParams {
    uint8_t colour1, colour2, colour3, from, length, size, position, upwards;
  };

  // State read from the machine once per frame.
  uint32_t m_Blink{};
  uint32_t m_Alarm{};
  uint32_t m_State41_1{};
  uint32_t m_SpindleRunning{};
  uint32_t m_Cycle{};
  uint32_t m_State3_3{}, m_State3_4{};
  uint32_t m_State0_6{}, m_State3_0{};
  uint32_t m_State1_6{}, m_State3_5{}, m_State41_2{};
  uint32_t m_WarmUpRunning{};
  int32_t m_SpindleLoad{};
  int32_t m_AxisLoad{};
  int32_t m_ProgramProgress{};
  int32_t m_WarmUpProgress{};
  uint32_t m_SectionEffect[LED_BAR_SECTIONS]{};
  int32_t m_Type{};
  int32_t m_SectionCount{};
  int32_t m_LedCount{};
  int32_t m_ByteIndex{};
  int32_t m_Period{};
  uint32_t m_LastFrameTime{};
  int32_t m_Reversed{};
  uint8_t m_Leds[LED_BAR_LEDS]{};
  int32_t m_FrameStarted{};
  volatile int32_t m_EffectsDone{};
  BarParams m_Bar{};
  FillParams m_Fill{};
  RunningLightParams m_RunningLight{};
  BarParams m_Bars[2]{};
  FillParams m_Fills[3]{};

 private:
  void ReadState();
  void DrawBar(const BarParams& bar);
  void DrawFill(const FillParams& fill);
  void DrawRunningLight();
  void SetStatusPairs();
  void SetRunningLight(int32_t section, uint8_t from, uint8_t length, int32_t size);
};
