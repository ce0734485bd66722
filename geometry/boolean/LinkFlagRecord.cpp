#include "geometry/boolean/LinkFlagRecord.h"

uint8_t g_LinkFlagRecording = 0;
uint8_t g_RecordedRightA = 0;
uint8_t g_RecordedRightB = 0;
uint8_t g_RecordedLeftA = 0;
uint8_t g_RecordedLeftB = 0;
