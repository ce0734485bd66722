// An ordered list of connecting arcs, returned by value by the Fillets members.
#pragma once

#include <deque>

#include "geometry/Arc2DOriented.h"

class ArcList2D : public std::deque<Arc2DOriented> {
 public:
  ArcList2D();
  ArcList2D(const ArcList2D& other);
  ArcList2D& operator=(const ArcList2D& other);
  virtual ~ArcList2D();
};
