// The software limits a commissioning tool's path must keep to: before it moves, a tool checks
// the whole span each axis is to cover against the limits the axes hold (the enabled ones, while
// the limits are on), and refuses a path that would leave them, naming the axis and the limit.
//
// Uses: CommissioningAxes (the limits' settings, their switch, the axis letters).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TravelRefusal {
  int32_t axis = -1;
  bool positive = true;  // the + limit (the path's high end) or the − limit
  double limit = 0.0;    // the limit, in programmed coordinates
  double reach = 0.0;    // where the path would have gone
};

class CommissioningAxes;

class TravelLimits {
 public:
  explicit TravelLimits(CommissioningAxes& axes) : m_Axes(axes) {}

  // The first limit the span [low, high] of the axis reaches past; none when it stays inside.
  std::optional<TravelRefusal> CheckTravel(int32_t axis, double low, double high) const;
  // "Axis X would travel to 510.000, past its software limit + 500.000: nothing was moved."
  std::wstring TravelRefusalText(const TravelRefusal& refusal) const;

 private:
  CommissioningAxes& m_Axes;
};
