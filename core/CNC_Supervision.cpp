// Machine supervision and channel events of the CNC object.
#include "core/CNC.h"

// The alarms and warnings of the machine come with the machine functions.
void CNC::SuperviseMachine() {}

// Channel events are executed by the channel's service step.
void CNC::ExecChannelEvent(int32_t, int32_t) {}
