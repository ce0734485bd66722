// Path records of the moves for the graphics and the time estimate.
#pragma once

#include <cstdint>

#include "iso/PathRecordQueue.h"

struct ChannelPathState {
  PathRecordQueue m_PathRecords;
  int32_t m_PathRecordsOff = 0;
  PathRecord m_CurrentPathRecord;
};
