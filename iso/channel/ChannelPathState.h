// Path records of the moves for the graphics and the time estimate.
#pragma once

#include <cstdint>

#include "iso/PathRecordQueue.h"

struct ChannelPathState {
  PathRecordQueue m_PathRecords;
  int32_t m_PathRecordsOff = 0;
  PathRecord m_CurrentPathRecord;
  // Holes the cycles marked in the path records, and holes made by kind.
  int32_t m_DrillingMarks = 0;
  int32_t m_OperationCounts[CYCLE_OPERATIONS] = {};
};
