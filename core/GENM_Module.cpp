#include "core/GENM_Module.h"

int32_t GENM_Module::Init_Module() { return 1; }

void GENM_Module::Stop() {}

void GENM_Module::StopAllSpindles() {}
