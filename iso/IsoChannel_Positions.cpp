// Position queries of a channel.
#include "core/CNC.h"
#include "iso/IsoChannel.h"

// The axes' target while idle; the run's own position while a program runs.
double IsoChannel::GetAxisPosition(int32_t axis) {
  if (axis < 0 || axis >= CHANNEL_AXES) return 0.0;
  if (m_RunRequested && m_ExecutionFlag == 0 && m_SearchPositionValid[axis])
    return m_SearchPositions[axis];
  if (m_RunRequested) return m_AxisRecords[axis].end;
  int32_t m = GetMachineAxis(axis);
  return m < 0 ? 0.0 : g_CNC.Axes().GetAxisPosition(m);
}
