// PLC message table.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int32_t PLC_MESSAGES = 100;
constexpr int32_t PLC_MESSAGE_LOADED = 99;

// One entry of the PLC message table. Its state words are set by the channel's statements, shown
// by "Bios" and cleared by whichever thread clears the message line: atomic.
struct PlcMessage {
  int32_t id = 0;
  std::atomic<int32_t> active{0};
  std::atomic<int32_t> shownAsMessage{0};
  std::atomic<int32_t> shownAsAlarm{0};
  int32_t kind = 0;  // 0 message, any other alarm
  char text[70] = {};
  wchar_t wideText[71] = {};
};

// Used only by IsoChannel_PlcMessages.cpp and IsoChannel_Display.cpp.
struct ChannelMessages {
  int32_t m_MessageCount = 0;
  int32_t m_MessageEncoding = 0;
  PlcMessage m_Messages[PLC_MESSAGES];
};
