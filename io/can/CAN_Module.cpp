#include "io/can/CAN_Module.h"

int32_t CAN_Module::Init_Module() { return 1; }

void CAN_Module::Stop() {}

void CAN_Module::CycleStart(RemoteInputRecord*, RemoteOutputRecord*) {}

void CAN_Module::CycleStep(int32_t, RemoteOutputRecord*) {}

uint16_t CAN_Module::GetBusErrorBits(int32_t) { return 0; }

void CAN_Module::ClearErrorFlags() {}

int32_t Config_Remote_Data(int32_t, int32_t, double) { return 0; }
