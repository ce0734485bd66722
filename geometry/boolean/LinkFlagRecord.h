// The link-flag record: while g_LinkFlagRecording holds 1, every link whose operation flags the
// engine sets ORs its four side flags into the four recorded bytes. The pocketing switches it on
// around one union to learn whether both groups lay on both sides of some link.
#pragma once

#include <cstdint>

extern uint8_t g_LinkFlagRecording;
extern uint8_t g_RecordedRightA;
extern uint8_t g_RecordedRightB;
extern uint8_t g_RecordedLeftA;
extern uint8_t g_RecordedLeftB;
