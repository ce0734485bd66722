#include "core/RGB_LED_BAR.h"

int32_t RGB_LED_BAR::Init(int32_t, int32_t) { return 1; }

void RGB_LED_BAR::Update() {}

int32_t RGB_LED_BAR::IsFrameDue() { return 0; }

uint8_t RGB_LED_BAR::GetNextByte() { return 0; }
