#include "io/mlink/MLINK_Module.h"

int32_t MLINK_Module::Init_Module() { return 0; }

void MLINK_Module::Stop() {}

void MLINK_Module::GetNetStatus(MLINK_NetStatus*) {}

int32_t MLINK_Module::GetNetWord(uint32_t*) { return 0; }

void MLINK_Module::TakeStationRequests(const MLINK_StationData*) {}

void MLINK_Module::PostDriverAlarm(int32_t) {}

void MLINK_Module::RestartAxis(int32_t) {}

int32_t MLINK_Module::StartNetwork(int32_t) { return 0; }

int32_t MLINK_Module::RestartNetwork() { return 0; }
