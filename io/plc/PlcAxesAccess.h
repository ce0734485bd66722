// What the PLC runtime asks of the axes object: positions and states for its per-axis records
// and built-in logic, single-axis moves and stops, and axis settings by id.
//
// The runtime reaches the axes through this one seam, so that a test can stand in for the
// machine. The machine's own access forwards to g_CNC.Axes(); it refuses every axis outside
// 0-7 itself (reads 0, does nothing), whatever the axes object checks.
#pragma once

#include <cstdint>

class PlcAxesAccess {
 public:
  virtual ~PlcAxesAccess() = default;

  // The access that forwards to the machine's axes object.
  static PlcAxesAccess& Machine();

  virtual double GetAxisPosition(int32_t axis);
  virtual double GetFollowingError(int32_t axis);
  virtual int32_t IsAxisMoving(int32_t axis);
  virtual int32_t IsAxisMovingInQueue(int32_t axis);
  virtual void MoveAxisInChannel(int32_t axis, double speed, double acceleration,
                                 double deceleration, double target, int32_t a, int32_t b);
  virtual void StopAxisNoWait(int32_t axis);
  virtual void SetAxisParam(int32_t axis, int32_t id, double value);
  virtual double GetAxisParam(int32_t axis, int32_t id);
  virtual void SetAxisFault(int32_t axis);
  virtual int32_t GetAxisMoveDirection(int32_t axis);
  virtual double GetAxisCommandPosition(int32_t axis);
  virtual double GetAxisActualPosition(int32_t axis);
  virtual int32_t IsAxisAtPositiveLimit(int32_t axis);
  virtual int32_t IsAxisAtNegativeLimit(int32_t axis);
  virtual int32_t IsAxisCoupled(int32_t axis);
};
