// The infinite line through a point along a direction.
#pragma once

#include "geometry/pocket/PocketPoint.h"

struct PocketLine {
  PocketPoint point;
  PocketPoint direction;

  // Distance of q from the line.
  double Distance(const PocketPoint& q) const {
    PocketPoint d = direction;
    d.Normalize();
    PocketPoint foot = point + d * (q.Dot(d) - point.Dot(d));
    return foot.Distance(q);
  }
};
